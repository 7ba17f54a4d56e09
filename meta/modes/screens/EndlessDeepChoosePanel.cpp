/*
 * Builds and drives the endless mode's page: a ladder of layer cards, highest on top, with the
 * start, help and leaderboard buttons. BuildOn makes the objects; the panel's Init calls the
 * list's Init, which reads the saved states, builds the cards a frame later and plays what is due.
 * A layer with a waiting reward runs the pass sequence, whose claim leads to the list's Init again
 * with true, and that round unlocks the next layer. Input is blocked by counted locks meanwhile,
 * and the end of each sequence gives its lock back.
 */
#include "meta/modes/screens/EndlessDeepChoosePanel.h"

#include <algorithm>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "equipment/EquipManager.h"
#include "framework/VrelExtend.h"
#include "framework/save/DataCoder.h"
#include "framework/text/TextFormat.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "heroes/ProfessionManager.h"
#include "heroes/RoleManager.h"
#include "meta/daily/AchievementManager.h"
#include "meta/daily/PassCardData.h"
#include "meta/modes/EndLessDeepManager.h"
#include "meta/modes/ModeRewardTables.h"
#include "player/RewardDisplay.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "services/analytics/EventTracker.h"
#include "services/cloud/VrelGameService.h"
#include "ui/framework/CommonDialogs.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/Tips.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::UiNode;

namespace {

constexpr const char* kMaxScoreKey = "EndLessMaxScore";
constexpr float kCardHeight = 240;
// Tints of the card's images (the darker one for cleared layers).
const engine::Color kDark{0xBA / 255.0f, 0xBA / 255.0f, 0xBA / 255.0f, 1};
// The layer number's colour per theme.
const engine::Color kThemeColours[] = {
    {0.95f, 0.9f, 0.7f, 1}, {0.7f, 0.9f, 1, 1}, {0.8f, 1, 0.75f, 1}, {1, 0.75f, 0.7f, 1}, {0.9f, 0.8f, 1, 1}};
// The card floor's colour per theme, indexed by subject - 1 like kThemeColours. Both need five
// entries for as long as Init clamps the theme to 1..5.
const engine::Color kThemeFloors[] = {{0.35f, 0.3f, 0.22f, 1},
                                      {0.2f, 0.3f, 0.42f, 1},
                                      {0.22f, 0.36f, 0.24f, 1},
                                      {0.42f, 0.22f, 0.2f, 1},
                                      {0.3f, 0.24f, 0.4f, 1}};

// The clips whose absence was reported: one quiet line per clip, not one per card.
std::set<std::string>& ReportedClips() {
    static std::set<std::string> clips;
    // A function-local static is set up once, so the clearing hook is registered on the first call
    // only, however many cards ask for the set.
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Add(engine::StateLayer::Game, "EndLessLayerItem reported clips", [] { clips.clear(); });
    return clips;
}

UIManager* Ui() { return UIManager::GetInstance(); }

} // namespace

// ---- EndLessLayerItem ----

void EndLessLayerItem::Init(int32_t layer, EndLessDiffState state) {
    difficult = layer;
    endLessDiffState = state;
    // Layer 0, the base item, has no row; it falls back to theme 1 and a recommended power of 0.
    auto row = layer > 0 ? EndLessDeepManager::GetEndLessStaticInfo(layer) : nullptr;
    // The theme indexes the two colour arrays, so a table value outside 1..5 must be pulled in
    // here. A subject of 9 is drawn as theme 5.
    subject = row ? std::clamp(row->subject, 1, 5) : 1;
    if (auto* floor = gameObject()->GetComponent<engine::Image>())
        floor->setColor(kThemeFloors[static_cast<size_t>(subject - 1)]);
    const bool base = state == EndLessDiffState::Extra;
    const bool cleared = state == EndLessDiffState::Cleared;
    // The layer being played and the layer whose reward waits look alike: larger, marked as
    // selected and with the challenge label. At most one of cleared and current is true; locked
    // layers and those still to unlock are neither.
    const bool current = state == EndLessDiffState::RewardWaiting || state == EndLessDiffState::Selectable;
    if (!base) {
        // The chest preview opens a panel that is not built yet: the button stays hidden.
        kit::Show(btn_box, false);
        kit::Show(stamp, cleared);
        kit::Show(go_fight, current);
        kit::Show(goSelect, current);
        // Only a cleared card drops its power text; the layers still ahead keep showing theirs.
        kit::Show(goPower, !cleared);
        const float scale = current ? 0.85f : 0.68f;
        if (auto* t = transform()) t->setLocalScale({scale, scale, 1});
        if (cleared)
            SetDark();
        else if (current)
            SetWhite();
        if (engine::CanvasGroup* g = canvasGroup.get()) g->setAlpha(1);
    } else if (engine::CanvasGroup* g = canvasGroup.get()) {
        // The base item stays active but fully transparent, so it still takes up its place at the
        // foot of the column.
        g->setAlpha(0);
    }
    if (engine::Text* power = txt_Power.get()) {
        const int32_t recommended = row ? row->power : 0;
        // The callback holds a Ref to the text and a copy of the number. It touches neither this
        // item nor the row, and does nothing once the text is gone.
        Ref<engine::Text> target(power);
        Vrel::ExTools::ToDynamicText(power, [target, recommended] {
            if (engine::Text* t = target.get())
                t->setText(Vrel::VrelExtend::ToText("深渊模式_提示_推荐战斗力") + ":" + std::to_string(recommended));
        });
    }
    if (engine::Text* number = txt_Layer.get()) {
        number->setText(std::to_string(layer));
        if (layer > 0) number->setColor(kThemeColours[static_cast<size_t>(subject - 1)]);
    }
}

// Starts from the theme's floor colour and not from the one on screen, so a second call does not
// darken the card further. Theme 1's red goes from 0.35 to 0.35 * 186 / 255, about 0.26.
void EndLessLayerItem::SetDark() {
    if (auto* floor = gameObject()->GetComponent<engine::Image>()) {
        engine::Color c = kThemeFloors[static_cast<size_t>(subject - 1)];
        floor->setColor({c.r * kDark.r, c.g * kDark.g, c.b * kDark.b, 1});
    }
    if (engine::Image* box = img_Box.get()) box->setColor(kDark);
}

// Only the chest picture needs resetting: Init has already given the floor its full theme colour.
void EndLessLayerItem::SetWhite() {
    if (engine::Image* box = img_Box.get()) box->setColor(engine::Color::white());
}

void EndLessLayerItem::RefreshShowType(float size, float alpha) {
    if (auto* t = transform()) t->setLocalScale({size, size, 1});
    if (engine::CanvasGroup* g = canvasGroup.get()) g->setAlpha(alpha);
}

// Stands in for playing a clip and then calling back. The callers put the rest of their sequence
// in `end`, so it has to be called even though nothing plays; otherwise the input lock they run
// under would stay held.
void EndLessLayerItem::PlayClip(const std::string& clip, void (EndLessLayerItem::*end)()) {
    // The cards carry no animator yet: every clip is missing, and its end follows in the next frame.
    if (ReportedClips().insert(clip).second)
        engine::Log::Info("EndLessLayerItem: no clip \"" + clip + "\" on the layer cards; its end follows at once");
    // The card can be destroyed by a rebuild before the call comes, so the callback goes through a
    // Ref and not through `this`.
    Ref<EndLessLayerItem> self(this);
    Vrel::VrelExtend::DelayCall(
        this, 0.0f,
        [self, end] {
            if (EndLessLayerItem* item = self.get()) (item->*end)();
        },
        false);
}

// Redraws the card as selectable first, so that it already has its final look when the clip's end
// hands input back.
void EndLessLayerItem::PlayUnlockAnim() {
    Init(difficult, EndLessDiffState::Selectable);
    PlayClip("CloundAnimation", &EndLessLayerItem::UnlockAnimEndCallBack);
}

void EndLessLayerItem::UnlockAnimEndCallBack() {
    // Gives back the lock taken in the list's Init, which UnLockLayer leaves held while a card is
    // being unlocked.
    if (EndLessLayerScrollRect* l = list.get()) l->LockInput(true);
    // The notice of the layer's new effect waits for its panel: none is queued.
    if (UIManager* ui = Ui()) ui->ReturnMainSceneCheckEnter();
}

// Shows the cleared stamp a moment after the start and lets PassAniOver go on with the claim. The
// stamp's callback checks the card again because the claim leads to a rebuild that replaces it.
void EndLessLayerItem::StartPassAni() {
    Ref<EndLessLayerItem> self(this);
    Vrel::VrelExtend::DelayCall(
        this, 0.05f,
        [self] {
            if (EndLessLayerItem* item = self.get()) kit::Show(item->stamp, true);
        },
        false);
    PlayClip("PassAni", &EndLessLayerItem::PassAniOver);
}

void EndLessLayerItem::PassAniOver() {
    Vrel::MusicManager::PlaySoundMustPlay("Sound/pass");
    // This returns the lock RefreshData took for the waiting layer. It comes before the claim,
    // since the rebuild that follows takes a lock of its own.
    if (EndLessLayerScrollRect* l = list.get()) l->LockInput(true);
    GetLeyarReward(difficult);
}

// Claims the layer's reward, reports the progress and has the ladder rebuilt, which is what starts
// the unlocking of the next layer. Without a grant nothing is reported and the list is rebuilt
// straight away.
void EndLessLayerItem::GetLeyarReward(int32_t difficulty) {
    // Read before the claim because the claim may move the current layer on. The leaderboard gets
    // this earlier number, while the achievement below uses the number after the claim minus one:
    // a move from 5 to 6 reports 5 in both places.
    const int32_t layerBefore = EndLessDeepManager::EndLessDeepdifficulty();
    auto granted = EndLessDeepManager::ClaimLayerReward(difficulty, ChestGrant::GrantUnits);
    Ref<EndLessLayerScrollRect> owner = list;
    // Holds the list and not this card: the rebuild ends in CreateItems, which destroys every
    // card, this one included.
    auto rebuild = [owner] {
        if (EndLessLayerScrollRect* l = owner.get()) l->Init(true);
    };
    if (!granted) {
        rebuild();
        return;
    }
    VrelGameService::ReportScore("Abyss Layer", layerBefore);
    if (UserDataManager* user = UserDataManager::instance()) user->UnLockPassCard(PassCardType::Tower);
    AchievementManager::EqualAchievementValue(AchievementType::TowerLayer,
                                              EndLessDeepManager::EndLessDeepdifficulty() - 1);
    ProfessionManager::RefreshOpenStatus();
    EquipManager::RefreshEquipLinkFrameState();
    // The reward pop-up shows what was granted; the list is rebuilt when it closes.
    if (granted->empty())
        Vrel::VrelExtend::DelayCall(this, 0.0f, rebuild, false);
    else
        ChestGrant::ShowGranted(*granted, rebuild);
}

// ---- EndLessLayerScrollRect ----

void EndLessLayerScrollRect::Awake() { Instance.Claim(this); }

void EndLessLayerScrollRect::OnDestroy() {
    // A list destroyed mid-sequence gives its counts back.
    while (heldLocks > 0) LockInput(true);
    Instance.Release(this);
}

// The flag is the raycast state and not a wish to lock: false blocks input and adds a lock, true
// gives one back. A release with no lock held is dropped, so the list never returns more than it
// took. Opening with a waiting layer and nothing to unlock counts 1 in RefreshData, 2 in Init, 1
// again in UnLockLayer and 0 in PassAniOver.
void EndLessLayerScrollRect::LockInput(bool locked) {
    if (!locked) {
        ++heldLocks;
    } else {
        if (heldLocks == 0) return;
        --heldLocks;
    }
    if (UIManager* ui = Ui()) ui->ChangeCurrentCanvasGroupBlocksRaycasts(locked);
}

// Refreshes the data at once and builds the cards a frame later, so between the two
// endLessLayerItems is empty while the state list is already filled. getReward is true when a
// claim caused the rebuild, and adds the settling movement before the unlock.
void EndLessLayerScrollRect::Init(bool getReward) {
    endLessLayerItems.clear();
    isGetReward = getReward;
    RefreshData();
    kit::Show(backToTopBtn, false);
    Ref<EndLessLayerScrollRect> self(this);
    Vrel::VrelExtend::DelayCall(
        this, 0.0f,
        [self] {
            EndLessLayerScrollRect* l = self.get();
            if (!l) return;
            l->CreateItems(static_cast<int32_t>(l->difficultDatas.size()));
            // Covers the settling and the unlock. Both paths below must reach UnLockLayer, which
            // returns this lock or leaves that to the end of the unlock sequence.
            l->LockInput(false);
            if (!l->isGetReward) {
                l->UnLockLayer();
                return;
            }
            // After the reward show the ladder settles back for half a second.
            engine::RectTransform* view = l->viewTrans.get();
            // The shift is relative and is taken back by the same 250 below, so the ladder ends
            // where CreateItems scrolled it unless something else moves it meanwhile.
            if (view) view->setAnchoredPosition(view->anchoredPosition() + engine::Vector2{0, 250});
            Vrel::VrelExtend::DelayCall(
                l, 0.5f,
                [self] {
                    EndLessLayerScrollRect* list = self.get();
                    if (!list) return;
                    if (engine::RectTransform* v = list->viewTrans.get())
                        v->setAnchoredPosition(v->anchoredPosition() - engine::Vector2{0, 250});
                    list->UnLockLayer();
                },
                false);
        },
        false);
}

// Fills two parallel lists, layer numbers and states, from the highest shown layer down to 0. The
// cards are later created in the same order, so one index fits all three lists.
void EndLessLayerScrollRect::RefreshData() {
    const int32_t current = EndLessDeepManager::EndLessDeepdifficulty();
    // On a new save layer 1 is still locked and no earlier claim could open it, so it is opened
    // here.
    if (current == 1 && EndLessDeepManager::LayerState(1) == EndLessDiffState::Locked)
        EndLessDeepManager::SetLayerState(1, EndLessDiffState::Selectable);
    difficultDatas.clear();
    endLessDiffStates.clear();
    // Shows up to two layers past the current one without passing kMaxDiff. With current at 5 the
    // lists run 7, 6, 5 down to 0: eight entries, the current one at index 2.
    for (int32_t layer = std::min(current, EndLessDeepManager::kMaxDiff - 2) + 2; layer >= 0; --layer) {
        difficultDatas.push_back(layer);
        endLessDiffStates.push_back(layer == 0 ? EndLessDiffState::Extra : EndLessDeepManager::LayerState(layer));
    }
    auto waiting = std::find(endLessDiffStates.begin(), endLessDiffStates.end(), EndLessDiffState::RewardWaiting);
    Ref<EndLessLayerScrollRect> self(this);
    if (waiting != endLessDiffStates.end()) {
        // The cards do not exist yet, so the position is kept and turned into a card when the
        // delay is over. The first match is the highest waiting layer.
        const auto index = static_cast<size_t>(waiting - endLessDiffStates.begin());
        // Blocks input from now until PassAniOver. If no card is found after the delay, the
        // callback has to return this lock itself or the page would stay blocked.
        LockInput(false);
        Vrel::VrelExtend::DelayCall(
            this, kPassDelay,
            [self, index] {
                EndLessLayerScrollRect* l = self.get();
                if (!l) return;
                EndLessLayerItem* card =
                    index < l->endLessLayerItems.size() ? l->endLessLayerItems[index].get() : nullptr;
                if (card) {
                    card->StartPassAni();
                } else {
                    engine::Log::Error("EndLessLayerScrollRect: no card for the waiting layer; its lock is released");
                    l->LockInput(true);
                }
            },
            false);
        return;
    }
    // Otherwise the main page's entry starts the pop-up queue itself (MainUINode); a claim's
    // sequence starts it once the next layer is unlocked.
}

// Unlocks the topmost layer marked ToUnlock, if it has a card. It must be called with the lock
// from Init held: it returns that lock when there is nothing to unlock, and otherwise passes it on
// to UnlockAnimEndCallBack.
void EndLessLayerScrollRect::UnLockLayer() {
    auto it = std::find(endLessDiffStates.begin(), endLessDiffStates.end(), EndLessDiffState::ToUnlock);
    const auto index = static_cast<size_t>(it - endLessDiffStates.begin());
    EndLessLayerItem* card =
        it != endLessDiffStates.end() && index < endLessLayerItems.size() ? endLessLayerItems[index].get() : nullptr;
    if (!card) {
        LockInput(true);
        return;
    }
    *it = EndLessDiffState::Selectable;
    // The list's copy and the saved state change together, so the next RefreshData does not find
    // the layer still to be unlocked. The save goes by the current layer number, so the card being
    // unlocked has to be the current layer's.
    EndLessDeepManager::SetLayerState(EndLessDeepManager::EndLessDeepdifficulty(), EndLessDiffState::Selectable);
    card->PlayUnlockAnim();
}

// Replaces all cards with `count` new ones; count must not exceed the two data lists, which are
// indexed without a check. Without a content node no card is made, and UnLockLayer then simply
// returns the lock.
void EndLessLayerScrollRect::CreateItems(int32_t count) {
    engine::RectTransform* view = viewTrans.get();
    if (!view) return;
    // Counting down keeps the remaining indices valid even if a destroyed child leaves the parent
    // at once.
    for (int i = view->childCount() - 1; i >= 0; --i) engine::Object::Destroy(view->GetChild(i)->gameObject());
    endLessLayerItems.clear();
    UiNode content(view->gameObject());
    for (int32_t i = 0; i < count; ++i) {
        UiNode card = content.Child("layer_" + std::to_string(difficultDatas[static_cast<size_t>(i)]));
        card.Element(-1, kCardHeight).Image(UiSprite::kWhite, kThemeFloors[0]).Group();
        auto* item = card.Add<EndLessLayerItem>();
        // The card needs its list for the callbacks that return locks and start the rebuild.
        item->list = Ref<EndLessLayerScrollRect>(this);
        kit::Bind(item->canvasGroup, card);
        kit::Bind(item->txt_Layer,
                  card.Child("txt_Layer").Corner(TextAnchor::MiddleLeft, {160, 120}, {30, 0}).Text("", 64));
        kit::Bind(item->txt_Power,
                  card.Child("txt_Power").Corner(TextAnchor::LowerCenter, {420, 50}, {0, 14}).Text("", 26));
        // goPower is the power text's own object, so hiding it hides the text.
        kit::Bind(item->goPower, UiNode(item->txt_Power.get() ? item->txt_Power->gameObject() : nullptr));
        kit::Bind(item->img_Box,
                  card.Child("img_Box").Corner(TextAnchor::MiddleRight, {120, 120}, {-40, 0}).Image(UiSprite::kWhite));
        kit::Bind(item->btn_box,
                  card.Child("btn_box").Corner(TextAnchor::MiddleRight, {140, 140}, {-30, 0}).Button().Active(false));
        kit::Bind(item->goSelect, card.Child("goSelect")
                                      .Corner(TextAnchor::MiddleCenter, {560, 8}, {0, -100})
                                      .Image(UiSprite::kWhite, {1, 0.85f, 0.3f, 1})
                                      .NoRaycast());
        kit::Bind(item->go_fight, card.Child("go_fight")
                                      .Corner(TextAnchor::UpperCenter, {200, 44}, {0, -10})
                                      .Text("深渊模式_挑战中", 26)
                                      .NoRaycast());
        kit::Bind(item->stamp, card.Child("stamp")
                                   .Corner(TextAnchor::MiddleCenter, {180, 80})
                                   .Text("深渊模式_已通关", 34, TextAnchor::MiddleCenter, {1, 0.4f, 0.3f, 1})
                                   .NoRaycast()
                                   .Active(false));
        // Runs after the bindings because Init shows, hides and colours the parts bound above.
        item->Init(difficultDatas[static_cast<size_t>(i)], endLessDiffStates[static_cast<size_t>(i)]);
        // Appended in data order, which keeps a card's index equal to that of its layer and state.
        endLessLayerItems.emplace_back(item);
    }
    BaskToTopSimple();
}

void EndLessLayerScrollRect::BackToTop() {
    Vrel::ExTools::ButtonClickSound("button_click_1");
    kit::Show(backToTopBtn, false);
    BaskToTopSimple();
}

void EndLessLayerScrollRect::BaskToTopSimple() {
    // The current layer's card sits in view: it is the third from the top below layer 160.
    auto* scroll = viewTrans.get() ? viewTrans->gameObject()->GetComponentInParent<engine::ScrollRect>() : nullptr;
    const auto count = static_cast<float>(difficultDatas.size());
    // Fewer than two cards leave nothing to scroll and would make the divisor below zero.
    if (!scroll || count < 2) return;
    const int32_t current = EndLessDeepManager::EndLessDeepdifficulty();
    // Position 1 is the top of the list. With current at 5 there are eight cards, so index 2 gives
    // 1 - 2 / 7, about 0.71; at kMaxDiff the current card is the first and the position is 1.
    const float index = current < EndLessDeepManager::kMaxDiff ? 2.0f : 0.0f;
    scroll->setVerticalNormalizedPosition(1.0f - index / (count - 1.0f));
}

// ---- EndlessDeepChoosePanel ----

void EndlessDeepChoosePanel::Awake() { instance.Claim(this); }

void EndlessDeepChoosePanel::OnDestroy() { instance.Release(this); }

void EndlessDeepChoosePanel::Start() {
    // The effect list's panel is not built: its button stays hidden.
    kit::Show(effectBtn, false);
}

void EndlessDeepChoosePanel::Init() {
    // Each showing allows one start again; without this reset the button would stay dead after the
    // first run.
    starting_ = false;
    if (UIDataManager* hub = UIDataManager::Instance()) hub->IsCanAutoOpenGift.SetValue(false);
    if (EndLessLayerScrollRect* list = endLessLayerScrollRect.get()) list->Init(false);
    if (engine::Text* best = txt_BestScore.get()) {
        // The best score is loaded inside the callback, so each run of it shows the value saved at
        // that moment.
        Ref<engine::Text> target(best);
        Vrel::ExTools::ToDynamicText(best, [target] {
            if (engine::Text* t = target.get())
                t->setText(Vrel::VrelExtend::ToText("深渊模式_提示_最高积分") + ":" +
                           std::to_string(Vrel::DataCoder::LoadValue<int32_t>(kMaxScoreKey)));
        });
    }
}

// Starts the run when the hero power reaches the current layer's limit, otherwise explains the
// limit in a bubble at the button. With a limit of 1200, a power of 1200 starts and 1199 does not.
void EndlessDeepChoosePanel::OnStartEndLessClick() {
    // One start per showing: a second tap before the scene changes would start the run again.
    if (starting_) return;
    const int32_t layer = EndLessDeepManager::EndLessDeepdifficulty();
    // Having cleared the top layer is only logged; the start goes on and replays that layer.
    if (layer == EndLessDeepManager::kMaxDiff && EndLessDeepManager::LayerState(layer) == EndLessDiffState::Cleared)
        engine::Log::Debug("打过最高层数了");
    auto row = EndLessDeepManager::GetEndLessStaticInfo(layer);
    // A layer without a row has a limit of 0.
    const int32_t limit = row ? row->powerLimit : 0;
    if (RoleManager::Instance().GetFight() >= limit) {
        GameManager* runs = GameManager::instance.get();
        if (!runs) {
            engine::Log::Error("EndlessDeepChoosePanel: no GameManager; the endless run cannot start");
            return;
        }
        // Set only once the run can really start, so a missing GameManager or too little power
        // leaves the button usable for another try.
        starting_ = true;
        Vrel::ExTools::ButtonClickSound("battle_start");
        // The play count is read before the start call below, so it is the count as it stood
        // before this run.
        if (UserDataManager* user = UserDataManager::instance(); user && user->UserPlayEndLessCount.Value() == 1)
            EventTracker::TrackEvent("Guide", "第二次挑战zoze");
        runs->EndLessDeepStartGame();
        return;
    }
    Vrel::ExTools::ButtonFailSound("button_fail");
    if (UIManager* ui = Ui())
        ui->ShowBubbleByStr(1, Vrel::TextFormat::Format(Vrel::VrelExtend::ToText("战斗力限制"), limit), startBtn.get(),
                            BubbleDir::Down, 350, TextAnchor::MiddleCenter);
}

void EndlessDeepChoosePanel::OnPlayDesClick() {
    Vrel::ExTools::ButtonClickSound("button_click_3");
    UIManager* ui = Ui();
    // Without a UI manager, or when the dialog does not open, the tap only makes its sound.
    if (auto* dialog = ui ? ui->OpenUIForms<CommonBigTipsPanel>(UIPanelType::CommonBigTipsPanel) : nullptr)
        dialog->Init(Vrel::VrelExtend::ToText("深渊模式_玩法说明_标题"),
                     Vrel::VrelExtend::ToText("深渊模式_玩法说明_内容"));
}

void EndlessDeepChoosePanel::OnShowLeaderboardsClick() {
    Vrel::ExTools::ButtonClickSound("button_click_3");
    if (GameManager* runs = GameManager::instance.get()) runs->ShowLeaderboard(0);
}

// Builds the whole page under `block` and returns its panel, or null without a block. It only
// creates and wires the objects; the cards appear when Init is called on the result.
EndlessDeepChoosePanel* EndlessDeepChoosePanel::BuildOn(GameObject* block) {
    if (!block) return nullptr;
    UiNode root(block);
    auto* p = root.Add<EndlessDeepChoosePanel>();
    UiNode list = root.Child("endLessLayerScrollRect");
    list.Corner(TextAnchor::UpperCenter, {820, 900}, {0, -20}).Image(UiSprite::kWhite, {0, 0, 0, 0.25f}).Mask();
    // The cards go into the content node that Scroll returns. BaskToTopSimple searches upwards
    // from that node for the ScrollRect, so the content has to stay beneath it.
    UiNode content = list.Scroll(true);
    content.Vertical(10, {}, TextAnchor::UpperCenter, true, false).Fit(false, true);
    auto* scroll = list.Add<EndLessLayerScrollRect>();
    kit::Bind(scroll->viewTrans, content);
    kit::Bind(scroll->backToTopBtn, list.Child("backToTopBtn")
                                        .Corner(TextAnchor::LowerRight, {90, 90}, {-10, 10})
                                        .Image(UiSprite::kWhite, {0.9f, 0.8f, 0.4f, 1})
                                        .Button([scroll] { scroll->BackToTop(); })
                                        .Active(false));
    p->endLessLayerScrollRect = Ref<EndLessLayerScrollRect>(scroll);
    kit::Bind(
        p->txt_BestScore,
        root.Child("txt_BestScore").Corner(TextAnchor::LowerCenter, {600, 50}, {0, 200}).Text("", 28).NoRaycast());
    // Makes one text button under root. The lambda captures root by reference and so must not
    // outlive BuildOn; the tap handlers passed to it capture only the panel pointer, by value.
    auto button = [&](const char* name, TextAnchor at, engine::Vector2 size, engine::Vector2 offset, const char* key,
                      std::function<void()> onTap) {
        UiNode b = root.Child(name);
        b.Corner(at, size, offset).Image(UiSprite::kWhite, {0.85f, 0.6f, 0.2f, 1}).Button(std::move(onTap));
        // The label's text stays empty here; the text key is carried only in the child's name, so
        // renaming the child loses it.
        b.Child("I18n_" + std::string(key))
            .Stretch()
            .Text("", 30, TextAnchor::MiddleCenter, engine::Color::black())
            .NoRaycast();
        return Ref<GameObject>(b.go());
    };
    p->startBtn = button("startBtn", TextAnchor::LowerCenter, {340, 110}, {0, 70}, "深渊模式_开始挑战",
                         [p] { p->OnStartEndLessClick(); });
    p->desBtn = button("desBtn", TextAnchor::LowerLeft, {150, 80}, {20, 80}, "深渊模式_玩法说明_标题",
                       [p] { p->OnPlayDesClick(); });
    p->listBtn = button("listBtn", TextAnchor::LowerRight, {150, 80}, {-20, 80}, "深渊模式_排行榜",
                        [p] { p->OnShowLeaderboardsClick(); });
    p->effectBtn = button("effectBtn", TextAnchor::LowerRight, {150, 80}, {-20, 180}, "深渊模式_凝视", [] {});
    kit::Show(p->effectBtn, false);
    return p;
}
