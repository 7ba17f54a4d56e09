/*
 * Shows the chapter map: it builds the room nodes and lines, keeps them in step with the saved
 * map, scrolls to the row the player can enter and plays the opening animation. Start builds the
 * grid through GetMapInfo; later the refresh event leads to OnRefreshMapRoomInfo, which updates
 * the nodes, then the panel, and may start a Transfer. The nodes hold copies of the map's cells,
 * so RefreshRoomState has to run before anything that asks GetCanPassRow. Delayed calls and tweens
 * hold a Ref to the panel and test it, as the panel can be gone when they run. While scrollHeld_
 * is set, a tween owns the scroll position and the automatic scrolling stays away.
 */
#include "map/chapter/GameMapPanel.h"

#include <algorithm>
#include <cmath>

#include "battle/BattleDataManager.h"
#include "battle/screens/BattleGamePanel.h"
#include "battle/screens/ControlPanel.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "framework/VrelExtend.h"
#include "framework/events/GameEvent.h"
#include "framework/text/TextFormat.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "heroes/ArtifactManager.h"
#include "map/arena/MapManager.h"
#include "map/chapter/MapRoomViews.h"
#include "map/chapter/MapScreenParts.h"
#include "map/chapter/PlayerMapManager.h"
#include "meta/daily/GuideManager.h"
#include "meta/modes/ChallengeEffectItem.h"
#include "meta/modes/ChallengeModeManager.h"
#include "meta/modes/EndLessDeepManager.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "run/RoomEventManager.h"
#include "ui/framework/UIManager.h"

using engine::GameObject;
using engine::Ref;
using mapscreen::Entry;
using mapscreen::InBattleGuide;

namespace {

GameSchemaType Mode() { return GameManager::gameSchemaType; }

// Locked means the current canvas group stops blocking raycasts, so its controls get no clicks.
// Each Lock(true) needs a later Lock(false); the tweens here give it in OnComplete.
void Lock(bool locked) {
    if (UIManager* ui = UIManager::GetInstance()) ui->ChangeCurrentCanvasGroupBlocksRaycasts(!locked);
}

} // namespace

// The message names are strings looked up at run time, so renaming a method here must leave its
// string matching what the sender uses.
void GameMapPanel::Describe(engine::ComponentTypeInfo& info) {
    info.Inherits<BaseUIForm>()
        .Message("StartMapOpen", &GameMapPanel::StartMapOpen)
        .Message("EndMapOpen", &GameMapPanel::EndMapOpen)
        .Message("OnOpenCloseTuLie", &GameMapPanel::OnOpenCloseTuLie)
        .Message("OnEffcctTypeClick", &GameMapPanel::OnEffcctTypeClick)
        .Message("OnCutlinePanelClick", &GameMapPanel::OnCutlinePanelClick);
}

void GameMapPanel::Fields(engine::FieldVisitor& v) {
    BaseUIForm::Fields(v);
    v("rowCount", rowCount);
    v("columnCount", columnCount);
    v("spritesBtnTulie", spritesBtnTulie);
    v("transferSpeed", transferSpeed);
    v("isTuLieOpen", isTuLieOpen);
    v("startGoTuliePosition", startGoTuliePosition);
    v("endGoTuliePosition", endGoTuliePosition);
    v("topMapSprites", topMapSprites);
    v("middleSprites", middleSprites);
    v("openAnimTime", openAnimTime);
}

// Claims the singleton first, then hooks up events, buttons and scrolling. The lambdas capture a
// Ref instead of `this`, so a late call on a destroyed panel does nothing.
void GameMapPanel::Awake() {
    instance.Claim(this);
    BaseUIForm::Awake();
    Ref<GameMapPanel> self(this);
    Vrel::VrelExtend::AddEventListener(
        this, PlayerMapManager::kRefreshEvent,
        [self](Vrel::GameEvent& e) {
            // An event without a row argument is passed on as -1, which refreshes the map but
            // starts no transfer.
            const int* row = e.Arg<int>(0);
            if (GameMapPanel* p = self.get()) p->OnRefreshMapRoomInfo(row ? *row : -1);
        },
        0);
    Vrel::VrelExtend::AddEventListener(
        this, "PlayChooseLevelGuideAnim",
        [self](Vrel::GameEvent&) {
            if (GameMapPanel* p = self.get())
                Vrel::VrelExtend::DelayCall(
                    p, 0.1f,
                    [self] {
                        if (GameMapPanel* q = self.get()) q->ChooseLevelGuide();
                    },
                    false);
        },
        1);
    // A button that is not set is skipped, so a layout without it still works.
    auto bind = [this](const Ref<engine::Button>& b, void (GameMapPanel::*fn)()) {
        if (engine::Button* button = b.get()) BindClick(button->gameObject(), this, fn);
    };
    bind(btn_Tulie, &GameMapPanel::OnOpenCloseTuLie);
    bind(btn_endLessEffect, &GameMapPanel::OnEffcctTypeClick);
    bind(btn_NewTulie, &GameMapPanel::OnCutlinePanelClick);
    if (engine::ScrollRect* s = scrollRect.get())
        s->onValueChanged.AddListener([self](engine::Vector2) {
            if (GameMapPanel* p = self.get()) p->OnValueChange();
        });
}

// Passes itself to Release, the counterpart of the Claim in Awake.
void GameMapPanel::OnDestroy() { instance.Release(this); }

void GameMapPanel::Start() {
    // Read by OpenGameMapAnim, which plays the scroll sound only once this is set.
    isPlayOpenAnimSound = true;
    RefreshBackgrounds();
    RefreshChallengeEffects();
    GetMapInfo();
}

// The open flag is written before the HUD refresh, so the refresh runs with the new state already
// in place. OnDisable keeps the same order.
void GameMapPanel::OnEnable() {
    if (BattleDataManager* run = BattleDataManager::instance.get()) run->isGameMapOpen = true;
    if (BattleGamePanel* hud = BattleGamePanel::instance.get()) hud->RefreshArtifactBtnStatus();
}

void GameMapPanel::OnDisable() {
    if (BattleDataManager* run = BattleDataManager::instance.get()) run->isGameMapOpen = false;
    if (BattleGamePanel* hud = BattleGamePanel::instance.get()) hud->RefreshArtifactBtnStatus();
    // The artifact check waits 0.1 s and then looks at whether the panel is active again, so
    // closing and quickly reopening the map does not trigger it.
    Ref<GameMapPanel> self(this);
    Vrel::VrelExtend::DelayCall(
        this, 0.1f,
        [self] {
            if (GameMapPanel* p = self.get()) p->CheckIsFirstUseArtifact();
        },
        false);
}

// Picks one index for both sprite lists: entry 0 serves the endless, challenge and small game
// modes, and a normal run uses its chapter number, so chapter 2 takes entry 2. The battle guide is
// tested first and overrides the mode with entry 1. A mode not named here leaves the index at -1
// and the pictures unchanged.
void GameMapPanel::RefreshBackgrounds() {
    int index = -1;
    if (InBattleGuide())
        index = 1;
    else if (Mode() == GameSchemaType::EndlessDeepSchema || Mode() == GameSchemaType::ChallengeModeSchma ||
             Mode() == GameSchemaType::SmallGameModeSchma)
        index = 0;
    else if (Mode() == GameSchemaType::NormalSchema)
        index = RoomEventManager::curChapter();
    if (index < 0) return;
    if (engine::Image* top = mapBgTop.get()) top->setSprite(Entry(topMapSprites, index));
    if (engine::Image* middle = mapBgMiddle.get()) middle->setSprite(Entry(middleSprites, index));
}

// Outside challenge mode the effect list is empty, so all cards are hidden. With two effects and
// four cards, the first two are initialised and shown and the others hidden; effects beyond the
// number of cards are not displayed.
void GameMapPanel::RefreshChallengeEffects() {
    const std::vector<int32_t> effects = Mode() == GameSchemaType::ChallengeModeSchma
                                             ? ChallengeModeManager::ChallengeModeUserEffects()
                                             : std::vector<int32_t>{};
    for (size_t i = 0; i < challengeEffectItems.size(); ++i) {
        ChallengeEffectItem* card = challengeEffectItems[i].get();
        if (!card) continue;
        const bool shown = i < effects.size();
        kit::Show(card->gameObject(), shown);
        if (shown) card->Init(effects[i]);
    }
}

// Rebuilds the whole map: old nodes go, the grid is created, sizes are set, and the states and the
// panel follow. The order matters, since the sizes need rowCount and the panel needs the refreshed
// states.
void GameMapPanel::GetMapInfo() {
    for (const Ref<engine::Transform>& parent : {roomsParent, lineParentTrans}) {
        engine::Transform* t = parent.get();
        if (!t) continue;
        // The children are collected before any is destroyed, because immediate destruction shifts
        // the child indexes the first loop walks over.
        std::vector<GameObject*> doomed;
        for (int i = 0; i < t->childCount(); ++i) doomed.push_back(t->GetChild(i)->gameObject());
        // At once: the new nodes are built in the same frame.
        for (GameObject* child : doomed) engine::Object::DestroyImmediate(child);
    }
    currentMapInfos =
        PlayerMapManager::CreateOneMap(RoomEventManager::curChapter(), RoomEventManager::curFloor(),
                                       PlayerMapManager::maxColumnNum, roomsParent.get(), lineParentTrans.get());
    rowCount = static_cast<int>(currentMapInfos.size());
    // An empty grid has no row 0 to measure, so it counts as zero columns.
    columnCount = rowCount > 0 ? static_cast<int>(currentMapInfos[0].size()) : 0;
    // The height grows with the row count: 15 rows give 15 times kRowSpacing plus 87. The scroll
    // content below takes the same height but keeps its own width.
    const engine::Vector2 size{kMapWidth, kRowSpacing * static_cast<float>(rowCount) + 87};
    if (engine::Image* middle = mapBgMiddle.get())
        if (auto* rect = middle->GetComponent<engine::RectTransform>()) rect->setSizeDelta(size);
    // The scroll content is the map picture's height.
    if (engine::ScrollRect* s = scrollRect.get())
        if (engine::RectTransform* content = s->content.get()) content->setSizeDelta({content->sizeDelta().x, size.y});
    for (const auto& line : PlayerMapManager::mapLineImages())
        if (MapLineImage* l = line.get()) l->RefreshLineState();
    if (GameMapBoxItem* box = gameMapBoxItem.get()) box->Init();
    RefreshRoomState();
    RefreshPanel();
}

// Gives the 0-based index of the lowest row with an enterable room. 0 is also the answer when no
// room can be entered or the grid is empty, so callers that index the grid must still check its
// size.
int GameMapPanel::GetCanPassRow() const {
    for (size_t r = 0; r < currentMapInfos.size(); ++r)
        for (const auto& node : currentMapInfos[r])
            if (node && node->oneRoomData.roomState == RoomState::CanPass) return static_cast<int>(r);
    return 0;
}

// Copies the current cells into the nodes, then redraws each node against the enterable row.
// During the battle guide it also moves the guide on when certain rows are reached.
void GameMapPanel::RefreshRoomState() {
    // The nodes keep copies of their cells: take the map's current states first.
    if (const PlayerMapManager::Grid* map = PlayerMapManager::CurrentMap())
        for (auto& row : currentMapInfos)
            for (auto& node : row)
                if (OneMapRoomInfo* n = node.get()) {
                    const int r = n->oneRoomData.row, c = n->oneRoomData.column;
                    // The bounds test covers a node whose row or column does not fit the current
                    // map; such a node keeps its old cell.
                    if (r >= 0 && r < map->XSize() && c >= 0 && c < map->YSize()) n->oneRoomData = (*map)(r, c);
                }
    // Must follow the copy loop, since it reads the states stored in the nodes.
    const int canPassRow = GetCanPassRow();
    for (auto& row : currentMapInfos)
        for (auto& node : row)
            if (OneMapRoomInfo* n = node.get()) n->RefreshRoom(canPassRow);
    if (!InBattleGuide()) return;
    // The index is 0-based, so this is the seventh row. It returns before the camp search, so step
    // 104 is not overwritten by step 103.
    if (canPassRow == 6) {
        GuideManager::SetGuideStep(104, nullptr);
        return;
    }
    // Skips an empty grid, for which the row is 0 but there is nothing to index. The guide points
    // at the first camp room of the row.
    if (canPassRow < static_cast<int>(currentMapInfos.size()))
        for (const auto& node : currentMapInfos[static_cast<size_t>(canPassRow)])
            if (node && node->oneRoomData.roomType == RoomType::CampRoom) {
                GuideManager::SetGuideStep(103, node->gameObject());
                break;
            }
}

// The battle guide always uses the title of chapter 1, whatever the mode. A normal run appends the
// chapter number to the key, so chapter 2 reads "章节信息_名称_2". Modes without a case keep the title
// they had.
void GameMapPanel::SetTitle() {
    Ref<engine::Text> title = txt_chapterName;
    if (InBattleGuide()) {
        Vrel::ExTools::AutoToText(title.get(), "章节信息_名称_1");
        return;
    }
    switch (Mode()) {
    case GameSchemaType::NormalSchema:
        Vrel::ExTools::AutoToText(title.get(), "章节信息_名称_" + std::to_string(RoomEventManager::curChapter()));
        break;
    case GameSchemaType::EndlessDeepSchema:
        // This title joins two texts and the depth number, so it is built in a callback. The
        // callback holds only the text's Ref and does nothing once the text is gone.
        Vrel::ExTools::ToDynamicText(title.get(), [title] {
            if (engine::Text* t = title.get())
                t->setText(Vrel::VrelExtend::ToText("深渊模式_标题") + " " +
                           Vrel::TextFormat::Format(Vrel::VrelExtend::ToText("深渊模式_层数"),
                                                    EndLessDeepManager::EndLessDeepdifficulty()));
        });
        break;
    case GameSchemaType::ChallengeModeSchma: Vrel::ExTools::AutoToText(title.get(), "挑战模式_地图标题"); break;
    case GameSchemaType::SmallGameModeSchma: Vrel::ExTools::AutoToText(title.get(), "小酒馆_界面_大标题"); break;
    default: break;
    }
}

// Brings the buttons, title, row counter and scroll position up to date with the mode and the
// nodes. It changes no room state, so RefreshRoomState goes first in both callers.
void GameMapPanel::RefreshPanel() {
    kit::Show(btn_NewTulie, Mode() != GameSchemaType::SmallGameModeSchma);
    // Special mode leaves this button as it is; every other mode sets it, and only the endless
    // mode outside the battle guide shows it.
    if (Mode() != GameSchemaType::SpecialModeSchema)
        kit::Show(btn_endLessEffect, Mode() == GameSchemaType::EndlessDeepSchema && !InBattleGuide());
    SetTitle();
    MapManager* arena = MapManager::instance.get();
    // Shown while no arena map is in use: either there is no arena manager or its current map id
    // is 0.
    kit::Show(startGameBg, !arena || arena->curMapId == 0);
    // The row index is 0-based and the display counts from 1: index 4 of 15 rows reads 5/15.
    if (engine::Text* layer = txt_layer.get())
        layer->setText(Vrel::TextFormat::Format("<color=#FCFCFC>{0}</color>", GetCanPassRow() + 1) + "/" +
                       Vrel::TextFormat::Format("<color=#4DF2FC>{0}</color>", rowCount));
    AutoScrollRect();
    if (GameMapBoxItem* box = gameMapBoxItem.get()) box->RefreshItem();
}

// Turns row `f` of `n` into a scroll position from 0 (bottom) to 1 (top). Rows 0 to 2 of a longer
// map stay at 0 and the last two rows go to 1. Between them, f = 5 and n = 15 give 1/15/20 + 4/12,
// about 0.337. The test n > 3 keeps the divisor n - 3 positive.
float GameMapPanel::AutoScrollValue(int f, int n) {
    float v = 0;
    if (f >= 3 && n > 3)
        v = (1.0f / static_cast<float>(n)) / 20.0f + static_cast<float>(f - 1) / static_cast<float>(n - 3);
    // Comes last so that it overrides the formula: with 15 rows, 13 and 14 give 1 while 12 still
    // gives about 0.92.
    if (f > n - 3) v = 1;
    return v;
}

float GameMapPanel::ScrollValue() const {
    engine::ScrollRect* s = scrollRect.get();
    return s ? s->verticalNormalizedPosition() : 0.0f;
}

// Stops the scroll's own movement first, as leftover speed would carry the content away from the
// new position. Values outside 0 to 1 are clamped.
void GameMapPanel::SetScrollValue(float value) {
    if (engine::ScrollRect* s = scrollRect.get()) {
        s->StopMovement();
        s->setVerticalNormalizedPosition(std::clamp(value, 0.0f, 1.0f));
    }
}

// Computes the position now but sets it from a delayed call, and checks it once more half a second
// later. Both steps test scrollHeld_ when they run, not when they are queued, so a transfer
// started in between is respected.
void GameMapPanel::AutoScrollRect() {
    const float v = AutoScrollValue(GetCanPassRow(), rowCount);
    Ref<GameMapPanel> self(this);
    Vrel::VrelExtend::DelayCall(
        this, 0.0f,
        [self, v] {
            GameMapPanel* p = self.get();
            if (!p) return;
            // A transfer or the tour owns the scroll while it runs.
            if (!p->scrollHeld_) p->SetScrollValue(v);
            engine::Log::Debug("计算地图值：" + std::to_string(v));
            engine::Log::Debug("真实地图值：" + std::to_string(p->ScrollValue()));
            p->InitGoTulie();
            Vrel::VrelExtend::DelayCall(
                p, 0.5f,
                [self, v] {
                    GameMapPanel* q = self.get();
                    if (!q) return;
                    engine::Log::Debug("真实地图值：" + std::to_string(q->ScrollValue()));
                    // Corrects only a clear overshoot upwards: for a target of 0.34, a position of
                    // 0.5 is set back and 0.4 is left alone. A position below the target is also
                    // left.
                    if (!q->scrollHeld_ && q->ScrollValue() > v + 0.1f) q->SetScrollValue(v);
                },
                false);
        },
        false);
}

// Puts the legend into its closed state directly, without an animator trigger. Sprite entry 1 is
// the closed button and entry 0 the open one, as in OnOpenCloseTuLie.
void GameMapPanel::InitGoTulie() {
    isTuLieOpen = false;
    kit::Show(goTulie, false);
    if (engine::Button* b = btn_Tulie.get())
        if (auto* image = b->GetComponent<engine::Image>()) image->setSprite(Entry(spritesBtnTulie, 1));
}

void GameMapPanel::OnOpenCloseTuLie() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    isTuLieOpen = !isTuLieOpen;
    if (engine::Animator* a = animatorTuLi.get()) a->SetTrigger(isTuLieOpen ? "trunOn" : "trunOff");
    // The clips carry no curves: the legend's visibility follows the state here.
    kit::Show(goTulie, isTuLieOpen);
    if (engine::Button* b = btn_Tulie.get())
        if (auto* image = b->GetComponent<engine::Image>())
            image->setSprite(Entry(spritesBtnTulie, isTuLieOpen ? 0 : 1));
}

// Scrolling closes an open legend. The early return keeps the many scroll events that follow from
// setting the trigger again.
void GameMapPanel::OnValueChange() {
    if (!isTuLieOpen) return;
    isTuLieOpen = false;
    if (engine::Animator* a = animatorTuLi.get()) a->SetTrigger("trunOff");
    kit::Show(goTulie, false);
}

void GameMapPanel::OnEffcctTypeClick() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    if (UIManager* ui = UIManager::GetInstance()) ui->OpenUIForms(UIPanelType::EndLessEffectDescPanel);
}

void GameMapPanel::OnCutlinePanelClick() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    if (UIManager* ui = UIManager::GetInstance()) ui->OpenUIForms(UIPanelType::CutlinePanel);
}

// States first, then the panel, then the scroll, because the panel's row counter reads the
// refreshed nodes. Row 0 and the -1 of an event without a row start no transfer.
void GameMapPanel::OnRefreshMapRoomInfo(int transferRow) {
    RefreshRoomState();
    RefreshPanel();
    if (transferRow > 0) Transfer(transferRow);
}

// Scrolls evenly to the given row with input locked, and on the last row goes on to enter the boss
// room. The row's choose buttons are disabled before the scroll starts.
void GameMapPanel::Transfer(int transferRow) {
    Lock(true);
    if (transferRow < static_cast<int>(currentMapInfos.size()))
        for (const auto& node : currentMapInfos[static_cast<size_t>(transferRow)])
            if (OneMapRoomInfo* n = node.get())
                if (n->chooseBtn) n->chooseBtn->setEnabled(false);
    const int rows = rowCount;
    // With 15 rows, row 7 gives 7/14 = 0.5 and row 14 gives 1. A map of one row has no distance to
    // divide by and stays at 0.
    const float target = rows > 1 ? static_cast<float>(transferRow) / static_cast<float>(rows - 1) : 0.0f;
    const float current = ScrollValue();
    // transferSpeed is scroll range per second: from 0.25 to 0.5 at speed 0.5 takes half a second.
    // The lower bound avoids dividing by zero when the speed is 0.
    const float duration = std::fabs(target - current) / std::max(transferSpeed, 0.0001f);
    // Set before the tween starts, so the delayed steps of AutoScrollRect do not pull the scroll
    // back while it runs.
    scrollHeld_ = true;
    Ref<GameMapPanel> self(this);
    engine::Tweens::To<float>([self] { return self ? self->ScrollValue() : 0.0f; },
                              [self](const float& v) {
                                  if (GameMapPanel* p = self.get()) p->SetScrollValue(v);
                              },
                              target, duration)
        ->SetEase(engine::Ease::Linear)
        .SetUpdate(true)
        .SetTarget(this)
        .OnComplete([self, transferRow, rows] {
            GameMapPanel* p = self.get();
            if (!p) return;
            p->scrollHeld_ = false;
            Lock(false);
            // Only the top row goes further; any other transfer ends with the map unlocked for the
            // player to choose.
            if (transferRow != rows - 1) return;
            Vrel::VrelExtend::DelayCall(
                p, 0.5f,
                [transferRow] {
                    // The map is fetched again after the delay, because it may have been replaced
                    // or dropped in the meantime.
                    const PlayerMapManager::Grid* map = PlayerMapManager::CurrentMap();
                    if (!map || transferRow >= map->XSize()) return;
                    for (int c = 0; c < map->YSize(); ++c)
                        if ((*map)(transferRow, c).roomType == RoomType::BossRoom) {
                            RoomEventManager::Instance().EnterIntoOneRoom((*map)(transferRow, c));
                            return;
                        }
                    engine::Log::Error("GameMapPanel: the transfer row " + std::to_string(transferRow) +
                                       " has no boss room to enter");
                },
                false);
        });
}

// Plays the guide's tour: jumps to the top of the map, then scrolls down to the bottom in two
// seconds with input locked. The guide's target is the first real room of the enterable row and
// stays null when there is none.
void GameMapPanel::ChooseLevelGuide() {
    SetScrollValue(1);
    Lock(true);
    const int frontier = GetCanPassRow();
    GameObject* target = nullptr;
    if (frontier < static_cast<int>(currentMapInfos.size()))
        for (const auto& node : currentMapInfos[static_cast<size_t>(frontier)])
            if (node && node->oneRoomData.roomType != RoomType::Null) {
                target = node->gameObject();
                break;
            }
    GuideManager::SetTarget(target, false, 3, 0, false, 0);
    scrollHeld_ = true;
    Ref<GameMapPanel> self(this);
    // The target is held by Ref for the length of the tour, as its node can be destroyed by a
    // rebuild before the callback gets it.
    Ref<GameObject> held(target);
    engine::Tweens::To<float>([self] { return self ? self->ScrollValue() : 0.0f; },
                              [self](const float& v) {
                                  if (GameMapPanel* p = self.get()) p->SetScrollValue(v);
                              },
                              0.0f, 2.0f)
        ->SetEase(engine::Ease::Linear)
        .SetUpdate(true)
        .SetTarget(this)
        .OnComplete([self, held] {
            if (GameMapPanel* p = self.get()) p->scrollHeld_ = false;
            Lock(false);
            GuideManager::GuideChooseLevelAnimCallBack(held.get());
        });
}

// The panel receives the drag itself and hands all three phases to the scroll view, so a drag that
// starts on the panel still scrolls the map. Begin, move and end belong together; dropping one
// would leave the scroll view with an incomplete drag.
void GameMapPanel::OnBeginDrag(engine::PointerEventData& e) {
    if (engine::ScrollRect* s = scrollRect.get()) s->OnBeginDrag(e);
}
void GameMapPanel::OnDrag(engine::PointerEventData& e) {
    if (engine::ScrollRect* s = scrollRect.get()) s->OnDrag(e);
}
void GameMapPanel::OnEndDrag(engine::PointerEventData& e) {
    if (engine::ScrollRect* s = scrollRect.get()) s->OnEndDrag(e);
}

// The title is hidden for the opening and comes back in EndMapOpen.
void GameMapPanel::OpenUIAnim() {
    kit::Show(goTitle, false);
    OpenGameMapAnim();
}

// Clears isStartMapOpen so that LateUpdate leaves the scales alone until the StartMapOpen message
// arrives.
void GameMapPanel::OpenGameMapAnim() {
    isStartMapOpen = false;
    if (engine::Animator* a = animatorTuLi.get()) a->Play(kOpenState, 0, 0);
    if (isPlayOpenAnimSound) Vrel::MusicManager::PlaySoundMustPlay("Sound/scroll");
}

void GameMapPanel::StartMapOpen() { isStartMapOpen = true; }

// Ends the unrolling: with the flag cleared LateUpdate stops, and both scales are put to exactly
// 1, since the last frame may have stopped short of it.
void GameMapPanel::EndMapOpen() {
    isStartMapOpen = false;
    if (engine::Transform* frame = gameMapOne.get()) frame->setLocalScale({1, 1, 1});
    if (engine::Transform* content = gameMapTwo.get()) content->setLocalScale({1, 1, 1});
    kit::Show(goTitle, true);
    if (engine::Animator* a = animatorTuLi.get()) a->Play(kTitleState, 1, 0);
}

void GameMapPanel::UnrollFrame() {
    engine::Transform* frame = gameMapOne.get();
    engine::Animator* a = animatorTuLi.get();
    if (!frame || !a) return;
    // The clip carries no curves: the frame unrolls with the opening state's progress.
    const engine::AnimatorStateInfo state = a->GetCurrentAnimatorStateInfo(0);
    // The lower bound of 0.05 keeps the frame from collapsing to nothing, and the upper one holds
    // it at full height once the progress passes 1. In any other animator state the scale is left
    // as it is.
    if (state.IsName(kOpenState)) frame->setLocalScale({1, std::clamp(state.normalizedTime, 0.05f, 1.0f), 1});
}

// Scales the content by the inverse of the frame's height scale, so the two multiply to 1: a frame
// at 0.25 gets a content scale of 4. UnrollFrame runs first so that the inverse uses this frame's
// value. A height near zero falls back to 1 instead of dividing.
void GameMapPanel::LateUpdate() {
    if (!isStartMapOpen) return;
    UnrollFrame();
    engine::Transform* frame = gameMapOne.get();
    engine::Transform* content = gameMapTwo.get();
    if (!frame || !content) return;
    const float y = frame->localScale().y;
    content->setLocalScale({1, y > 0.0001f ? 1.0f / y : 1.0f, 1});
}

// Opens the control panel once, the first time the map is closed with an artifact equipped. A slot
// of 0 counts as empty. The stored flag ends all later checks, and a map that is open again by now
// postpones the matter to its next closing.
void GameMapPanel::CheckIsFirstUseArtifact() {
    if (GuideManager::isFirstUseArtifact() || gameObject()->activeInHierarchy()) return;
    bool any = false;
    for (int32_t slot : ArtifactManager::EquipSlots()) any = any || slot != 0;
    if (!any) return;
    if (UIManager* ui = UIManager::GetInstance())
        if (auto* panel = ui->OpenUIForms<ControlPanel>(UIPanelType::ControlPanel)) panel->Init();
    GuideManager::SetFirstUseArtifact(true);
}
