/*
 * Runs the event dialog from the first line of its description to the passing of the room. Init
 * loads an event and shows its text, typed or at once; both ways lead to TextDesEnd, which opens
 * either the choices or the end screen, depending on the event's type. A refresh event sends the
 * same panel through Init again with the next event id. Leaving applies the numbers drawn for the
 * end screen and then passes the room. The counter shown_, raised by each Init, lets late text
 * callbacks and repeated leave taps be told apart from current ones.
 */
#include "run/EventCommonPanel.h"

#include "battle/BattleDataManager.h"
#include "battle/cards/CardManager.h"
#include "battle/screens/OpenBoxPanel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Typewriter.h"
#include "engine/ui/UiBuilder.h"
#include "framework/VrelExtend.h"
#include "framework/save/DataCoder.h"
#include "framework/text/TextFormat.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "run/ChoiceItem.h"
#include "run/RoomEventManager.h"
#include "run/RoomTables.h"
#include "run/ShopRoomPanel.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/PanelTemplates.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UiAnimWidgets.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Ref;

namespace {

// Decides whether the description is typed out: story and event rooms type it, other rooms show it
// in full at once.
bool TypesInRoom() {
    const RoomType room = RoomEventManager::Instance().playerEnterOneRoomData.Value().roomType;
    return room == RoomType::StoryRoom || room == RoomType::EventRoom;
}

// Gives null when there is no UI manager, so callers test the result before using the panel.
template <class P> P* OpenPanel(UIPanelType type) {
    UIManager* ui = UIManager::GetInstance();
    return ui ? ui->OpenUIForms<P>(type) : nullptr;
}

} // namespace

void EventCommonPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void EventCommonPanel::Fields(engine::FieldVisitor& v) {
    BaseUIForm::Fields(v);
    v("eventType", eventType);
    v("eventID", eventID);
    v("printDelay", printDelay);
    v("endRewardNumbers", endRewardNumbers);
}

void EventCommonPanel::Awake() {
    BaseUIForm::Awake();
    // The callbacks below hold this Ref instead of the bare pointer and test it when they run,
    // since they may be called after the panel is gone.
    Ref<EventCommonPanel> self(this);
    if (GameObject* skip = btn_endTyping.get()) BindClick(skip, this, &EventCommonPanel::OnBreakDescTypeing);
    if (GameObject* leave = btn_leave.get()) BindClick(leave, this, &EventCommonPanel::OnLeaveClick);
    if (engine::Typewriter* tw = typewriter.get())
        tw->onComplete.AddListener([self] {
            if (EventCommonPanel* p = self.get()) p->TextDesEnd();
        });
    Vrel::VrelExtend::AddEventListener(this, kRefreshEvent, [self](Vrel::GameEvent& e) {
        const int* next = e.Arg<int>(0);
        // Only the dialog on screen: a parked copy of the panel keeps its listener.
        EventCommonPanel* shown = self.get();
        if (!next || !shown || !shown->gameObject()->activeInHierarchy()) return;
        // The id is copied here because the argument belongs to the event, while the blank
        // animation may call show later.
        const int id = *next;
        auto show = [self, id] {
            if (EventCommonPanel* p = self.get()) p->Init(id);
        };
        // With a JumpAni the change of event is left to its blank animation; without one the next
        // event is shown immediately.
        if (JumpAni* blank = JumpAni::Instance.get())
            blank->ShowBlankAni(show, kBlankTime, kBlankHold);
        else
            show();
    });
}

// Entry point for the first event and for each one that follows in the same dialog. Raising shown_
// first cuts off the reward lines of the former event and lets the new end screen be left once.
void EventCommonPanel::Init(int _eventID) {
    ++shown_;
    eventID = _eventID;
    RoomEventManager& rooms = RoomEventManager::Instance();
    rooms.currentEventID = eventID;
    // The id is noted before its row is looked up, so an event without a row is listed too, and an
    // event shown twice is listed twice.
    rooms.oneEventRoomEventIDs.push_back(eventID);
    auto event = EventStaticInfo::Find(eventID);
    if (!event) {
        // The room controller opens only events with a row; a next event without one ends the room.
        engine::Log::Error("EventCommonPanel: event " + std::to_string(eventID) + " has no row; the room is passed");
        Close();
        rooms.PassOneRoom(-1, false);
        return;
    }
    // The type must be set before InitPanel, which can run straight through to TextDesEnd, where
    // the type picks the next screen.
    eventType = event->type;
    InitPanel();
    if (BattleDataManager* run = BattleDataManager::instance.get()) {
        // These counters go up when the event is shown, whatever the player does afterwards.
        // Events 10402 to 10404 share one counter.
        if (eventID == 10508) run->BattleEvent10508Num.SetValue(run->BattleEvent10508Num.Value() + 1);
        if (eventID >= 10402 && eventID <= 10404)
            run->BattleEventEatSuccessNum.SetValue(run->BattleEventEatSuccessNum.Value() + 1);
    }
    PlayRoomSound(*event);
}

// Sound type 1 stops the room music and plays the event's sound, 0 plays that sound as the room
// music, and -1 stops the music. Another value leaves the music as it is.
void EventCommonPanel::PlayRoomSound(const EventStaticInfo& event) const {
    Vrel::MusicManager* music = Vrel::MusicManager::instance.get();
    switch (event.soundType) {
    case 1:
        if (music) music->StopRoomMusic();
        Vrel::MusicManager::PlaySoundMustPlay(event.SoundName());
        break;
    case 0:
        if (music) music->PlayRoomMusic(event.SoundName(), true);
        break;
    case -1:
        if (music) music->StopRoomMusic();
        break;
    default: break;
    }
}

// Clears what a former event left on the panel before filling in the new one, because follow-up
// events reuse the same widgets.
void EventCommonPanel::InitPanel() {
    // Every slot is switched off, since ShowChoices later takes the active slots as the choices to
    // slide in. A slot left on would appear with its old text.
    for (const auto& item : choiceItemsList)
        if (ChoiceItem* c = item.get()) c->gameObject()->SetActive(false);
    auto event = EventStaticInfo::Find(eventID);
    if (engine::Image* img = img_title.get()) {
        auto icon = event ? event->TitleIcon() : nullptr;
        img->setSprite(icon);
        img->gameObject()->SetActive(icon != nullptr);
    }
    Vrel::ExTools::AutoToText(txt_title.get(), RoomEventManager::GetEventTitleTextID(eventID));
    kit::Show(goEndReward, false);
    kit::Show(goChoice, false);
    const std::string description = Vrel::VrelExtend::ToText(RoomEventManager::GetEventNameTextID(eventID));
    // This has to be cleared before the text starts: while it is set TextDesEnd returns at once,
    // and the new event would get neither choices nor an end screen.
    typingDone_ = false;
    engine::Typewriter* tw = typewriter.get();
    if (TypesInRoom() && tw) {
        kit::Show(btn_endTyping, true);
        // printDelay is seconds per character, so 0.05 gives 20 characters per second. Zero or
        // less would divide badly and is replaced by a rate of 1000.
        tw->charactersPerSecond = printDelay > 0 ? 1.0f / printDelay : 1000.0f;
        // Unscaled time keeps the text typing even when the game's time scale is zero.
        tw->useUnscaledTime = true;
        tw->Play(description);
        return;
    }
    // Without typing there is no completion callback to wait for, so the next step is called
    // directly.
    Vrel::ExTools::SetText(txt_des.get(), description);
    TextDesEnd();
}

// A tap during typing only skips the text. Otherwise it goes to TextDesEnd, which does nothing if
// it has already run for this event.
void EventCommonPanel::OnBreakDescTypeing() {
    if (engine::Typewriter* tw = typewriter.get(); tw && tw->isPlaying())
        tw->Skip();
    else
        TextDesEnd();
}

// Can be reached from the typewriter, the skip button or InitPanel; typingDone_ lets only the
// first call for each event through. End and Shop events go to the end screen, Settlement and None
// show nothing more, and the other types get choices only if ShowsChoices agrees.
void EventCommonPanel::TextDesEnd() {
    if (typingDone_) return;
    typingDone_ = true;
    kit::Show(btn_endTyping, false);
    auto event = EventStaticInfo::Find(eventID);
    if (!event) return;
    switch (eventType) {
    case EventType::End:
    case EventType::Shop: EndEvnet(); break;
    case EventType::Settlement:
    case EventType::None: break;
    default:
        if (EventStaticInfo::ShowsChoices(eventType)) ShowChoices(*event);
        break;
    }
}

// Covers hidden slots as well, and changes only the buttons: the choices stay visible.
void EventCommonPanel::LockChoices() {
    for (const auto& ref : choiceItemsList)
        if (ChoiceItem* c = ref.get())
            if (engine::Button* b = c->button.get()) b->setInteractable(false);
}

void EventCommonPanel::ShowChoices(const EventStaticInfo& event) {
    kit::Show(goChoice, true);
    // Choices beyond the available slots are logged and dropped: with four slots, an event with
    // five choices shows the first four.
    if (event.choiceText.size() > choiceItemsList.size())
        engine::Log::Error("EventCommonPanel: event " + std::to_string(eventID) + " has " +
                           std::to_string(event.choiceText.size()) + " choices; the dialog holds " +
                           std::to_string(choiceItemsList.size()));
    for (size_t i = 0; i < event.choiceText.size() && i < choiceItemsList.size(); ++i) {
        ChoiceItem* item = choiceItemsList[i].get();
        if (!item) continue;
        item->gameObject()->SetActive(true);
        // The event a choice leads to is settled here, when the choice is shown, not when it is
        // tapped.
        item->Init(event.GetEventChoiceIDForWeight(static_cast<int>(i)), static_cast<int>(i), eventID);
    }
    // Each choice starts one kChoiceStep after the one before. With three choices the slides get
    // delays of 1, 2 and 3 steps, and then all three buttons are given the full 3 steps, so none
    // is set to open ahead of the last slide.
    float delay = 0;
    std::vector<ChoiceItem*> active;
    for (const auto& ref : choiceItemsList) {
        ChoiceItem* item = ref.get();
        if (!item || !item->gameObject()->activeSelf()) continue;
        delay += kChoiceStep;
        item->ShowNode(delay);
        active.push_back(item);
    }
    for (ChoiceItem* item : active) item->OpenButton(delay);
}

// Fills the end screen: the label of the leave button, one line per reward, and a picture when
// there is no reward. Lines of an earlier event are removed first.
void EventCommonPanel::EndEvnet() {
    kit::Show(goEndReward, true);
    kit::Show(goChoice, false);
    RoomEventManager::Instance().SetEventLv(eventID);
    auto event = EventStaticInfo::Find(eventID);
    if (!event) return;
    // The first choice text of an end event labels the leave button: an entry of 305 reads the key
    // UI_event_text_305.
    if (event->choiceText.empty())
        Vrel::ExTools::SetText(txt_endChioce.get(), kNoLeaveText);
    else
        Vrel::ExTools::AutoToText(txt_endChioce.get(), "UI_event_text_" + std::to_string(event->choiceText.front()));
    if (GameObject* parent = endConent.get()) {
        // The template line lives under the same parent as its copies, so it is spared. The others
        // are collected before removal, to keep the child indexes steady, and hidden first, so
        // they are out of sight even if Destroy finishes later.
        std::vector<GameObject*> old;
        engine::Transform* t = parent->transform();
        for (int c = 0; c < t->childCount(); ++c) old.push_back(t->GetChild(c)->gameObject());
        for (GameObject* go : old)
            if (go != goTxtOneEndReward.get()) {
                go->SetActive(false);
                engine::Object::Destroy(go);
            }
    }
    kit::Show(goNullImage, event->rewardType.empty());
    // The numbers are drawn once and kept, because the lines display them and OnLeaveClick applies
    // them. A second draw could give the hero something other than what was shown.
    endRewardNumbers = DrawOutcomeNumbers(*event);
    GameObject* tpl = goTxtOneEndReward.get();
    if (!tpl) return;
    // The template itself stays hidden; each copy is switched on after it is made.
    tpl->SetActive(false);
    const Ref<EventCommonPanel> self(this);
    const int shown = shown_;
    for (size_t i = 0; i < event->rewardType.size(); ++i) {
        GameObject* line = engine::Instantiate(tpl, endConent.get() ? endConent->transform() : nullptr);
        if (!line) continue;
        line->SetActive(true);
        auto* text = line->GetComponentInChildren<engine::Text>();
        if (!text) continue;
        const Ref<engine::Text> target(text);
        // The callback may run again after the line, the panel or the event has changed, so all
        // three are checked. A line made while shown_ was 3 writes nothing once Init has raised it
        // to 4.
        Vrel::ExTools::ToDynamicText(text, [self, target, shown, i] {
            EventCommonPanel* p = self.get();
            engine::Text* t = target.get();
            if (p && t && p->shown_ == shown) t->setText(p->GetEndRewardTextID(i));
        });
    }
}

// Returns the finished reward text, not an id. Reward type value 5 reads UI_event_reward_5 and is
// formatted with the number from ShownNumber, or returned as it stands if there is none. An index
// past the rewards gives an empty string, and a missing drawn number counts as 0.
std::string EventCommonPanel::GetEndRewardTextID(size_t index) const {
    auto event = EventStaticInfo::Find(eventID);
    if (!event || index >= event->rewardType.size()) return {};
    const int value = static_cast<int>(event->rewardType[index]);
    const std::string text = Vrel::VrelExtend::ToText("UI_event_reward_" + std::to_string(value));
    const int drawn = index < endRewardNumbers.size() ? endRewardNumbers[index] : 0;
    const std::optional<int> number = ShownNumber(*event, index, drawn);
    return number ? Vrel::TextFormat::Format(text, *number) : text;
}

void EventCommonPanel::OnLeaveClick() {
    // Once per end screen: a second tap while the dialog closes gives nothing.
    if (left_ == shown_ || eventType == EventType::None || !goEndReward.get() || !goEndReward->activeSelf()) return;
    // Storing the counter instead of a flag needs no reset: the next Init raises shown_, and the
    // two differ again.
    left_ = shown_;
    // eventID and endRewardNumbers are still read after this call, so closing must not clear them.
    Close();
    Vrel::ExTools::ButtonClickSound("button_cancle");
    auto event = EventStaticInfo::Find(eventID);
    {
        // The outcomes land with the room's pass: a kill between them would apply them again.
        Vrel::DataCoder::Group together;
        // An event without a row yields an empty Outcome: nothing is revealed, but the room is
        // still passed.
        Outcome outcome = event ? ApplyOutcomes(*event, endRewardNumbers) : Outcome{};
        if (!outcome.cells.empty()) {
            if (auto* reveal = OpenPanel<OpenBoxPanel>(UIPanelType::OpenBoxPanel))
                reveal->Init(outcome.cells, nullptr, true);
        } else {
            engine::Log::Debug("没有奖励");
        }
        // This call has to stay inside the braces, where the group that ties it to the outcomes is
        // still open.
        RoomEventManager::Instance().PassOneRoom(outcome.transferRow, true);
    }
    // The event has passed the room; the shop opens over the refreshed map and its leave only
    // closes it.
    if (event && event->type == EventType::Shop)
        if (auto* shop = OpenPanel<ShopRoomPanel>(UIPanelType::ShopRoomPanel))
            shop->Init(event->GetEventSceneRoomID(1, eventID), true);
}

// Stops the room music so that the event's track does not play on after the dialog is hidden.
float EventCommonPanel::Hiding() {
    if (Vrel::MusicManager* music = Vrel::MusicManager::instance.get()) music->StopRoomMusic();
    return BaseUIForm::Hiding();
}

// ---- template ----

namespace {

using UiSprite::kWhite;
// This sets how many choices an event can show, as ShowChoices stops at the number of slots built.
constexpr int kChoiceSlots = 4;

std::shared_ptr<GameObject> BuildEventCommonPanel() {
    using engine::TextAnchor;
    using engine::UiNode;
    UiNode body;
    EventCommonPanel* p = nullptr;
    // PanelRoot fills in body and p, which the lines below build on and bind to.
    auto tpl = kit::PanelRoot(UIPanelType::EventCommonPanel, body, p, 0, 0);
    body.Image(kWhite, {0.06f, 0.05f, 0.08f, 0.92f});

    UiNode title = body.Child("txt_title").Corner(TextAnchor::UpperCenter, {900, 90}, {0, -120}).Text("", 46);
    title.NoRaycast().Outline();
    kit::Bind(p->txt_title, title);
    UiNode picture = body.Child("img_title").Corner(TextAnchor::UpperCenter, {860, 420}, {0, -230}).Image("");
    picture.NoRaycast();
    kit::Bind(p->img_title, picture);
    UiNode des = body.Child("txt_des").Corner(TextAnchor::MiddleCenter, {900, 360}, {0, 120}).Text("", 32);
    des.NoRaycast();
    kit::Bind(p->txt_des, des);
    // The typewriter sits on the node of txt_des, the same text InitPanel sets directly when
    // nothing is typed.
    p->typewriter = Ref<engine::Typewriter>(des.Add<engine::Typewriter>());
    // The whole description is the skip button while it types.
    UiNode skip = body.Child("btn_endTyping").Corner(TextAnchor::MiddleCenter, {1080, 1100}, {0, 0});
    // Alpha 0 keeps the button invisible while it covers the description.
    skip.Image("", {1, 1, 1, 0}).Button();
    kit::Bind(p->btn_endTyping, skip);

    UiNode choices = body.Child("goChoice").Corner(TextAnchor::LowerCenter, {900, 640}, {0, 120});
    kit::Bind(p->goChoice, choices);
    for (int i = 0; i < kChoiceSlots; ++i) {
        UiNode slot = choices.Child("ChoiceItem" + std::to_string(i));
        // Slots are 130 high and 150 apart, at y = -10, -160, -310 and -460, which leaves 20
        // between neighbours.
        slot.Corner(TextAnchor::UpperCenter, {860, 130}, {0, -10.0f - 150.0f * static_cast<float>(i)});
        p->choiceItemsList.emplace_back(BuildChoiceItem(slot));
    }

    // Takes the same place as goChoice. InitPanel hides both and only one is shown afterwards, so
    // they do not overlap.
    UiNode end = body.Child("goEndReward").Corner(TextAnchor::LowerCenter, {900, 640}, {0, 120});
    kit::Bind(p->goEndReward, end);
    UiNode lines = end.Child("endConent").Corner(TextAnchor::UpperCenter, {860, 440}, {0, 0});
    lines.Vertical(12, {}, TextAnchor::UpperCenter);
    kit::Bind(p->endConent, lines);
    // The template line is a child of the list it is copied into, which is why EndEvnet must skip
    // it when clearing.
    UiNode line = lines.Child("goTxtOneEndReward").Size(860, 56).Element(860, 56);
    line.Child("txt").Stretch().Text("", 32).NoRaycast();
    kit::Bind(p->goTxtOneEndReward, line);
    UiNode none = end.Child("goNullImage").Corner(TextAnchor::UpperCenter, {200, 200}, {0, -100}).Image(kWhite);
    none.NoRaycast();
    kit::Bind(p->goNullImage, none);
    UiNode leave = end.Child("btn_leave").Corner(TextAnchor::LowerCenter, {520, 130}, {0, 20});
    leave.Image("UI/Common/btn_green", {0.3f, 0.7f, 0.4f, 1}).Button();
    kit::Bind(p->btn_leave, leave);
    UiNode leaveText = leave.Child("txt_endChioce").Stretch().Text("", 34);
    leaveText.NoRaycast().Outline();
    kit::Bind(p->txt_endChioce, leaveText);
    return tpl;
}

} // namespace

void RegisterEventCommonPanelTemplate() {
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::EventCommonPanel), BuildEventCommonPanel);
}
