/*
 * Fills and runs one choice button of an event: it shows the choice's text and price, tests
 * whether the hero can meet it, and acts on the tap. Init reads the event's row, has Evaluate
 * weigh the requirement against a snapshot of the hero and run, and passes the result to
 * RefreshItemState for colours and layout. The tap locks the dialog's choices and goes by event
 * type to the next event, a battle or a mini game. A battle loads a frame later through
 * ArenaEntry, or the room is passed when it has no stage or arena.
 */
#include "run/ChoiceItem.h"

#include <cmath>

#include "battle/BattleDataManager.h"
#include "battle/cards/CardManager.h"
#include "battle/screens/BtnItemAni.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "battle/units/RoomTally.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/VrelExtend.h"
#include "framework/text/TextFormat.h"
#include "framework/tools/ExTools.h"
#include "map/arena/MapManager.h"
#include "meta/daily/GuideManager.h"
#include "meta/modes/ChallengeModeManager.h"
#include "meta/modes/DiceMinGamePanel.h"
#include "meta/modes/EndLessDeepManager.h"
#include "player/UserDataManager.h"
#include "run/ArenaEntry.h"
#include "run/EventCommonPanel.h"
#include "run/GameManager.h"
#include "run/GamePaiPanel.h"
#include "run/RoomEventManager.h"
#include "run/RoomTables.h"
#include "ui/framework/BaseUIForm.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UiSprites.h"

using engine::Ref;
using R = ChoiceReachType;

namespace {

// One look of the button, as hex colours that GetColor converts when they are applied.
struct Scheme {
    const char* shadow;
    const char* back;
    const char* front;
    const char* outline;
};
// Choices take these looks in turn. ApplyScheme and Init both count modulo 3, so adding a row here
// means changing both divisors.
constexpr Scheme kSchemes[] = {
    {"51401D", "DBA959", "C7913C", "96633D"},
    {"1A3B54", "4D97BE", "418BB6", "346789"},
    {"1b523f", "41B196", "36A187", "2B806F"},
};
constexpr Scheme kGrey = {"363636", "999999", "818181", "342e2e"};
constexpr const char* kReachOutline = "141111";

void Tint(const Ref<engine::Image>& image, const char* hex) {
    if (engine::Image* i = image.get()) i->setColor(Vrel::ExTools::GetColor(hex));
}
// A text without an Outline component is left alone; BuildChoiceItem gives its three texts one.
void OutlineTo(const Ref<engine::Text>& text, const char* hex) {
    if (engine::Text* t = text.get())
        if (auto* o = t->gameObject()->GetComponent<engine::Outline>()) o->effectColor = Vrel::ExTools::GetColor(hex);
}

// A localised key, formatted with a number when there is one; redone on a language change.
void BindText(engine::Text* text, const std::string& key, bool hasNumber, int number) {
    if (!text) return;
    if (!hasNumber) {
        Vrel::ExTools::AutoToText(text, key);
        return;
    }
    // The callback outlives this call, so it holds its own copies of the key and number and
    // reaches the text through a Ref that is checked on each run.
    const Ref<engine::Text> target(text);
    Vrel::ExTools::ToDynamicText(text, [target, key, number] {
        if (engine::Text* t = target.get())
            Vrel::ExTools::SetText(t, Vrel::TextFormat::Format(Vrel::VrelExtend::ToText(key), number));
    });
}

// Works in 64 bits because the product can pass the 32-bit limit before the division: 300 times
// 7,500,000 is 2,250,000,000. The division cuts off the fraction, so 333 per mille of 150 is 49.
int64_t PerMille(int64_t value, int64_t base) { return value * base / 1000; }

} // namespace

// A snapshot of what requirements are tested against. Without a hero or a run, the matching fields
// keep the struct's defaults.
ChoiceReachContext ChoiceReachContext::Current() {
    ChoiceReachContext c;
    if (CharacterBase* hero = CharacterManager::ControlledHero()) {
        c.skillMaxHp = hero->GetAttributesValue(SkillAttribute::MaxHp, false);
        c.baseMaxHp = hero->GetBaseValue(SkillAttribute::MaxHp);
        c.curHp = hero->CurHp();
    }
    if (BattleDataManager* run = BattleDataManager::instance.get()) c.medals = run->BattleMedal.Value();
    c.holdsCurse = !CardManager::GetCharacterProp(PropProperty::Curse).empty();
    return c;
}

// Works from its two arguments alone, with no look at the live game, so a result depends on
// nothing but the reach and the context. Cases write just what differs from the defaults of
// ChoiceReachState.
ChoiceReachState ChoiceItem::Evaluate(const ChoiceReach& reach, const ChoiceReachContext& c) {
    ChoiceReachState s;
    // Percent kinds store per mille: a value of 250 is a share of 0.25.
    const float share = static_cast<float>(reach.value) / 1000.0f;
    auto number = [&s](int n) {
        s.hasNumber = true;
        s.number = n;
    };
    switch (reach.chiceType) {
    case R::NoCondition: s.showFront = false; break;
    case R::HideCondition:
    case R::GainCurse:
    case R::GainProp: break;
    case R::SpendMedals:
        number(reach.value);
        s.canChoose = c.medals >= reach.value;
        break;
    case R::SpendHpPercent: {
        const float cost = share * c.skillMaxHp;
        number(engine::Mathf::RoundToInt(cost));
        // Strictly greater, so paying leaves the hero alive. A share of 0.25 of 200 max HP costs
        // 50: a hero with 50 HP is refused, one with 51 is not.
        s.canChoose = c.curHp > cost;
        break;
    }
    // Taken from the base max HP, while the HP cost and the gains below use the value from
    // GetAttributesValue.
    case R::ReduceMaxHpPercent: number(engine::Mathf::RoundToInt(share * c.baseMaxHp)); break;
    case R::SpendRandomCurse:
        number(reach.value);
        s.canChoose = c.holdsCurse;
        break;
    case R::SpendMedalPercent: {
        // The share in per mille; the least it asks for is that share of 150 medals.
        const int least = static_cast<int>(PerMille(reach.value, 150));
        // With 200 per mille the least is 30. A run with 400 medals can choose and sees 80, its
        // own share; a run with 20 medals cannot and sees the 30 it would need.
        s.canChoose = c.medals >= least;
        number(s.canChoose ? static_cast<int>(PerMille(reach.value, c.medals)) : least);
        break;
    }
    case R::GainMedals: number(reach.value); break;
    case R::GainHpPercent:
    case R::GainMaxHpPercent: number(engine::Mathf::RoundToInt(share * c.skillMaxHp)); break;
    // An unknown kind is only flagged here; Init then stops before it writes any text.
    default: s.known = false; break;
    }
    return s;
}

// The enum's number is part of the text key, so renumbering ChoiceReachType would point choices at
// other texts.
std::string ChoiceItem::CostKey(const ChoiceReach& reach) {
    return "UI_event_cost_" + std::to_string(static_cast<int>(reach.chiceType));
}

void ChoiceItem::Describe(engine::ComponentTypeInfo& info) { info.Inherits<engine::Component>(); }

void ChoiceItem::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("nextEventID", nextEventID);
    v("currentEventID", currentEventID);
    v("currentEventType", currentEventType);
    v("showType", showType);
    v("oldPos", oldPos);
}

void ChoiceItem::Awake() {
    // Keeps the resting place before a slide moves the node; ShowNode needs it as the place to
    // slide to.
    if (engine::GameObject* node = moveNode.get()) oldPos = node->transform()->localPosition();
    if (engine::Button* b = button.get()) {
        Ref<ChoiceItem> self(this);
        OnButtonClick(b->gameObject(), [self] {
            if (ChoiceItem* c = self.get()) c->OnChoiceClick();
        });
    }
}

bool ChoiceItem::interactable() const {
    engine::Button* b = button.get();
    return b && b->interactable();
}

// Colours the three layers and the text outlines. The requirement text keeps one dark outline in
// the three normal looks and changes with the grey one alone.
void ChoiceItem::ApplyScheme(bool grey) {
    const Scheme& s = grey ? kGrey : kSchemes[showType % 3];
    Tint(img_BgShadow, s.shadow);
    Tint(img_BgBack, s.back);
    Tint(img_BgFront, s.front);
    OutlineTo(txt_choice, s.outline);
    OutlineTo(txt_choiceLong, s.outline);
    OutlineTo(txt_choiceReach, grey ? kGrey.outline : kReachOutline);
}

void ChoiceItem::Init(int nextChoiceId, int choiceIndex, int _currentEventID) {
    // Touch and colour are reset before the row is read, because the item may still be grey and
    // locked from an earlier choice. The early returns below therefore leave it usable.
    if (engine::Button* b = button.get()) b->setInteractable(true);
    nextEventID = nextChoiceId;
    // Turns the position into a look: choices 0, 1 and 2 differ, and choice 3 looks like choice 0
    // again.
    showType = choiceIndex % 3;
    ApplyScheme(false);
    currentEventID = _currentEventID;
    auto event = EventStaticInfo::Find(currentEventID);
    if (!event) {
        engine::Log::Error("ChoiceItem: event " + std::to_string(currentEventID) + " has no row");
        return;
    }
    currentEventType = event->type;
    const auto index = static_cast<size_t>(choiceIndex);
    if (index >= event->choiceText.size() || index >= event->choiceReach.size()) {
        // The table check reports such rows; the button shows no text and stays usable.
        engine::Log::Error("table/table_event row " + std::to_string(currentEventID) + " field choiceReach: choice " +
                           std::to_string(choiceIndex) + " has no text or requirement");
        return;
    }
    const std::string textKey = "UI_event_text_" + std::to_string(event->choiceText[index]);
    const ChoiceReach& reach = event->choiceReach[index];
    const ChoiceReachState state = Evaluate(reach, ChoiceReachContext::Current());
    // The event type and next event are already set here, so the button still works although its
    // texts stay as they were.
    if (!state.known) return;
    BindText(txt_choice.get(), textKey, false, 0);
    BindText(txt_choiceLong.get(), textKey, false, 0);
    if (state.showFront) {
        // These kinds name a condition without an amount, so their text is bound without a number.
        if (reach.chiceType == R::HideCondition || reach.chiceType == R::GainCurse || reach.chiceType == R::GainProp)
            BindText(txt_choiceReach.get(), CostKey(reach), false, 0);
        else
            BindText(txt_choiceReach.get(), CostKey(reach), state.hasNumber, state.number);
    }
    // Comes last because it may grey the button over the normal look set at the start.
    RefreshItemState(state.canChoose, state.showFront);
}

// Switches between two layouts: the short text with the requirement under it, or the long text
// alone when there is no requirement to show. A choice that cannot be met turns grey and ignores
// taps.
void ChoiceItem::RefreshItemState(bool isCanChoice, bool isShowimg_BgFront) {
    if (engine::Button* b = button.get()) b->setInteractable(isCanChoice);
    if (!isCanChoice) ApplyScheme(true);
    kit::Show(img_BgFront, isShowimg_BgFront);
    kit::Show(txt_choice, isShowimg_BgFront);
    kit::Show(txt_choiceReach, isShowimg_BgFront);
    kit::Show(txt_choiceLong, !isShowimg_BgFront);
    // The long text takes over the outline after any change to grey, so it matches the look now in
    // use.
    if (!isShowimg_BgFront)
        if (engine::Text* c = txt_choice.get())
            if (auto* from = c->gameObject()->GetComponent<engine::Outline>())
                if (engine::Text* l = txt_choiceLong.get())
                    if (auto* to = l->gameObject()->GetComponent<engine::Outline>())
                        to->effectColor = from->effectColor;
}

// Relies on oldPos, so Awake must have run before.
void ChoiceItem::ShowNode(float delayTime) { SlideNodeIn(moveNode.get(), oldPos, oldPos.x, delayTime); }

void ChoiceItem::OpenButton(float delayTime) {
    engine::Button* b = button.get();
    if (!b) return;
    // The state is read before the lock and put back after the delay, so a choice that Init found
    // out of reach stays locked. Call this after Init, which sets that state.
    const bool was = b->interactable();
    b->setInteractable(false);
    const Ref<engine::Button> held(b);
    Vrel::VrelExtend::DelayCall(
        this, delayTime,
        [held, was] {
            if (engine::Button* btn = held.get()) btn->setInteractable(was);
        },
        false);
}

// Picks the chapter whose room table the event's battle is drawn from, by game mode; modes not
// listed use chapter 1.
int ChoiceItem::EventBattleChapter() {
    switch (GameManager::gameSchemaType) {
    case GameSchemaType::ChallengeModeSchma: {
        const std::vector<int32_t> chapters = ChallengeModeManager::ChallengeModeMapChapter();
        // A segment is 20 rows of the challenge map: rows 0 to 19 give 0, and row 45 gives 2, the
        // third chapter in the list.
        const int segment = RoomEventManager::Instance().playerEnterOneRoomData.Value().row / 20;
        if (segment >= 0 && segment < static_cast<int>(chapters.size())) return chapters[static_cast<size_t>(segment)];
        engine::Log::Error("ChoiceItem: the challenge map has no chapter for segment " + std::to_string(segment) +
                           "; chapter 1 is used");
        return 1;
    }
    case GameSchemaType::EndlessDeepSchema: return EndLessDeepManager::EndLessEnterChapter();
    case GameSchemaType::NormalSchema: return RoomEventManager::curChapter();
    default: return 1;
    }
}

// Goes from event to room to stage, with 0 standing for a missing link, then closes the dialog and
// loads the arena on the next frame.
void ChoiceItem::StartEventBattle() {
    RoomEventManager& rooms = RoomEventManager::Instance();
    RoomPass::Current().passed = false;
    auto event = EventStaticInfo::Find(currentEventID);
    const int roomID = event ? event->GetEventSceneRoomID(EventBattleChapter(), currentEventID) : 0;
    auto room = RoomStaticInfo::Find(roomID);
    rooms.enterSceneID = room ? room->GetRoomSceneStageID() : 0;
    if (UIManager* ui = UIManager::GetInstance()) ui->CloseUIForms(UIPanelType::EventCommonPanel);
    if (rooms.enterSceneID == 0) {
        engine::Log::Error("ChoiceItem: the battle of event " + std::to_string(currentEventID) + " (room " +
                           std::to_string(roomID) + ") has no stage; the room is passed");
        // Passing the room keeps the run going; the dialog is already closed, so stopping here
        // would leave the player with nothing to tap.
        rooms.PassOneRoom(-1, false);
        return;
    }
    // Copied so that the delayed callback needs neither this item nor a later value of
    // enterSceneID.
    const int stage = rooms.enterSceneID;
    // Next frame: the tap finishes before the arena loads.
    Vrel::VrelExtend::DelayCall(
        this, 0,
        [stage] {
            // The guide moves on before the load, because ArenaEntry reads the guide's steps to
            // decide on the curtain and on who takes over the entry.
            if (UserDataManager::BattleGuideRuns())
                if (UserDataManager* user = UserDataManager::instance(); user && user->GuideMaxLineStep.Value() == 6)
                    GuideManager::SetGuideStep(7);
            MapManager* arena = MapManager::instance.get();
            if (!arena) {
                engine::Log::Error("ChoiceItem: an event battle needs the battle room's arena; none is loaded");
                RoomEventManager::Instance().PassOneRoom(-1, false);
                return;
            }
            ArenaEntry::Load(*arena, stage, 2);
        },
        false);
}

// Gives the hero the buffs listed in the next event's row. An id of 0, an unknown event or a
// missing hero adds none.
void ChoiceItem::AddNextEventBuffs(int eventID) {
    auto next = eventID != 0 ? EventStaticInfo::Find(eventID) : nullptr;
    CharacterBase* hero = CharacterManager::ControlledHero();
    if (!next || !hero) return;
    for (int32_t buff : next->buff) hero->AddBuff(buff, hero, hero->gameObject(), false);
}

void ChoiceItem::OnChoiceClick() {
    // Checked again here, so a click that arrives while the button is locked does nothing.
    if (!interactable()) return;
    Vrel::ExTools::ButtonClickSound("button_click_3");
    if (auto* dialog = GetComponentInParent<EventCommonPanel>(true)) dialog->LockChoices();
    // Both ids are copied before anything is sent: if the refresh calls Init on this item, the
    // fields change, and the buffs at the end must still belong to the event chosen here.
    const int next = nextEventID;
    const int current = currentEventID;
    switch (currentEventType) {
    case EventType::Choice:
    case EventType::End:
        Vrel::VrelExtend::SendEvent(this, EventCommonPanel::kRefreshEvent, Vrel::MakeEventArgs(next));
        break;
    case EventType::Fight:
    case EventType::EliteLevel:
    case EventType::SpecialMode: StartEventBattle(); break;
    case EventType::CardMiniGame: {
        UIManager* ui = UIManager::GetInstance();
        // A break here skips the mini game but not the buffs after the switch.
        if (!ui) break;
        ui->CloseUIForms(UIPanelType::EventCommonPanel);
        if (auto* game = ui->OpenUIForms<GamePaiPanel>(UIPanelType::GamePaiPanel)) game->Init(current);
        break;
    }
    case EventType::DiceMiniGame: {
        UIManager* ui = UIManager::GetInstance();
        if (!ui) break;
        ui->CloseUIForms(UIPanelType::EventCommonPanel);
        if (auto* game = ui->OpenUIForms<DiceMinGamePanel>(UIPanelType::DiceMinGamePanel))
            game->Init(current, DiceMinGameType::Greater, false);
        break;
    }
    default: break;
    }
    // Runs after the switch for every event type, battles and mini games included.
    AddNextEventBuffs(next);
}

// Builds the button's parts under moveNode, so ShowNode slides them together while the parent
// keeps its place.
ChoiceItem* BuildChoiceItem(engine::UiNode& parent) {
    using engine::UiNode;
    UiNode move = parent.Child("moveNode").Stretch();
    UiNode shadow = move.Child("img_BgShadow").Stretch(0, 0, 8, -8).Image(UiSprite::kWhite);
    shadow.NoRaycast();
    // The back carries the button and is the part that takes touches. The layers and texts over it
    // are set to NoRaycast so that they do not catch the tap.
    UiNode back = move.Child("img_BgBack").Stretch().Image(UiSprite::kWhite).Button();
    UiNode front = move.Child("img_BgFront").Stretch(0, 0, 0, 60).Image(UiSprite::kWhite);
    front.NoRaycast();
    UiNode text = move.Child("txt_choice").Stretch(20, 20, 6, 60).Text("", 34);
    text.NoRaycast().Outline();
    UiNode reach = move.Child("txt_choiceReach").Stretch(20, 20, 60, 6).Text("", 28);
    reach.NoRaycast().Outline();
    UiNode longText = move.Child("txt_choiceLong").Stretch(20, 20, 6, 6).Text("", 34);
    longText.NoRaycast().Outline();
    // The item sits on the parent itself, and the binds below fill the references that Awake, Init
    // and RefreshItemState use.
    auto* item = parent.Ensure<ChoiceItem>();
    kit::Bind(item->moveNode, move);
    kit::Bind(item->img_BgShadow, shadow);
    kit::Bind(item->img_BgBack, back);
    kit::Bind(item->img_BgFront, front);
    kit::Bind(item->button, back);
    kit::Bind(item->txt_choice, text);
    kit::Bind(item->txt_choiceReach, reach);
    kit::Bind(item->txt_choiceLong, longText);
    return item;
}

KIT_WIDGET_TYPE_OPS(ChoiceItem)
