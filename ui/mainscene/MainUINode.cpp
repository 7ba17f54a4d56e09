/*
 * Switches the main scene's pages and keeps its top bar and bottom buttons current. A tap on an
 * open bottom button goes to MainUINode, which makes the pages between the old and the new one
 * visible, slides their shared parent and has the bar restyle its buttons and move the highlight.
 * When the highlight arrives, the pages left behind are hidden and only the current one takes
 * touches. Events for badges and counters only set a flag, which LateUpdate turns into one
 * refresh. The first page is chosen by a delayed call from Start, once the bar and the page list
 * are filled in.
 */
#include "ui/mainscene/MainUINode.h"

#include "ui/mainscene/MainScenePopupSources.h"

#include <algorithm>
#include <map>
#include <string>

#include "battle/skills/ObjectPool.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/VrelExtend.h"
#include "framework/events/GameEvent.h"
#include "framework/save/DataCoder.h"
#include "framework/text/TextFormat.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "meta/modes/EndLessDeepManager.h"
#include "meta/modes/screens/EndlessDeepChoosePanel.h"
#include "player/AddPowerPanel.h"
#include "player/ItemType.h"
#include "player/LevelPanels.h"
#include "player/LevelTable.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "run/GameOverPanel.h"
#include "services/cloud/VrelGameService.h"
#include "ui/framework/BaseUIForm.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/Tips.h"
#include "ui/framework/UIManager.h"
#include "ui/mainscene/MainScenePopupSources.h"
#include "ui/mainscene/RedPointsManager.h"
#include "ui/startup/ScreenAdaptive.h"

using engine::GameObject;
using engine::Ref;

namespace {

// The channels are 0 to 255 values divided down to the 0 to 1 range, so 148 becomes about 0.58.
const engine::Color kSelectedLabel{255 / 255.0f, 231 / 255.0f, 148 / 255.0f, 1.0f};

} // namespace

// ---- BottomBtn ----

void BottomBtn::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    // Besides the base's fields only the index is visited. Selection, lock and badge state are
    // worked out again at run time.
    v("idx", idx);
}

// Called from both Awake and Start. The flag is set only once a button was found, so Start can
// still bind what Awake missed, and a button bound in Awake does not get a second handler.
void BottomBtn::BindButton() {
    if (clickBound_) return;
    if (auto* b = button.get()) {
        BindClick(b->gameObject(), this, &BottomBtn::SelectBtn);
        clickBound_ = true;
    }
}

void BottomBtn::Awake() {
    BindButton();
    Ref<BottomBtn> self(this);
    for (const char* name : kRefreshEvents)
        Vrel::VrelExtend::AddEventListener(this, name, [self](Vrel::GameEvent&) {
            // The handler holds a Ref, not a bare pointer, and asks it again on each event.
            // Several events in one frame still end in one refresh, done by LateUpdate.
            if (auto* b = self.get()) b->IsHaveRefreshRedPoint = true;
        });
}

void BottomBtn::Start() {
    // A button built in place is handed its widget after the component woke.
    BindButton();
    lastTime = engine::Time::time();
}

void BottomBtn::Update() {
    // Only button 0 polls. The others wait for one of the events or for a change of selection.
    if (idx != 0) return;
    const float now = engine::Time::time();
    if (now - lastTime <= kChestRefreshSeconds) return;
    lastTime = now;
    IsHaveRefreshRedPoint = true;
}

void BottomBtn::LateUpdate() {
    if (!IsHaveRefreshRedPoint) return;
    // Cleared before the refresh, so a request raised while the rules are being asked is kept for
    // the next LateUpdate.
    IsHaveRefreshRedPoint = false;
    RefreshRedPoint();
}

void BottomBtn::OnDestroy() {
    for (const char* name : kRefreshEvents) Vrel::VrelExtend::RemoveEventListener(this, std::string(name));
}

// Starts from no badge at all and lets the rule for this index switch one on. A selected button, a
// missing RedPointsManager or an index without a rule (page 2) therefore clears whatever was shown
// before.
void BottomBtn::RefreshRedPoint() {
    bool red = false, fresh = false;
    int32_t green = 0;
    RedPointsManager* rules = RedPointsManager::instance.get();
    if (rules && !isSelect) {
        switch (idx) {
        case 0: red = rules->BoxPanelCutPageRedPoint(); break;
        case 1: {
            // One number carries three kinds of badge: two special values stand for the red and
            // the new badge, and the number itself is the green count. The max turns a negative
            // value into 0, so it never reaches the green badge as a count; 3 is passed on as 3.
            const int32_t n = rules->RolePanelCutPageRedPoint();
            red = n == RedPointsManager::kRedBadge;
            fresh = n == RedPointsManager::kNewBadge;
            green = std::max(n, 0);
            break;
        }
        // A locked building button shows no badge, whatever its rule says.
        case 3: red = isOpen && rules->BuildingPanelRedPoint(); break;
        case 4: red = rules->CardViewEquipHaveRedPoint(); break;
        default: break;
        }
    }
    kit::Show(goRedPoint, red);
    kit::Show(goNewRedPoint, fresh);
    if (auto* g = goGreenPoint.get()) g->RefreshGreenPointNum(green);
}

// Changes no state of its own. The selected look comes back through MainUINode and MoveSelectBg,
// which call Select on one button and NoSelect on the rest.
void BottomBtn::SelectBtn() {
    if (idx == kLockableIdx && !isOpen) {
        Vrel::ExTools::FailButtonSound();
        // The number of runs still to play, filled into the bubble text: after 1 run it is 4 - 1 =
        // 3.
        const int32_t missing = 4 - MainUINode::PlayedEndlessRuns();
        const std::string words = Vrel::TextFormat::Format(Vrel::VrelExtend::ToText("领地_设施_未解锁"), missing);
        if (auto* ui = UIManager::GetInstance())
            ui->ShowBubbleByStr(1, words, gameObject(), BubbleDir::Up, 350, engine::TextAnchor::MiddleCenter);
        return;
    }
    Vrel::ExTools::ButtonAnimation(gameObject());
    if (auto* node = MainUINode::instance.get()) node->SelectBottomBtn(idx);
}

void BottomBtn::Select() {
    // Set before RefreshRedPoint, which reads it to take the badges off. The button also stops
    // being clickable, so the page already shown cannot be chosen again by a tap.
    isSelect = true;
    if (auto* b = button.get()) b->setInteractable(false);
    kit::Show(selectIcon, true);
    kit::Show(noSelectIcon, false);
    if (auto* t = text.get()) t->setColor(kSelectedLabel);
    RefreshRedPoint();
}

void BottomBtn::NoSelect() {
    isSelect = false;
    if (auto* b = button.get()) b->setInteractable(true);
    kit::Show(selectIcon, false);
    kit::Show(noSelectIcon, true);
    if (auto* t = text.get()) t->setColor(engine::Color::white());
    RefreshRedPoint();
}

// Sets the lock state that SelectBtn and the building page's badge rule read. The button stays
// clickable while locked, because SelectBtn answers the tap with the bubble.
void BottomBtn::RefreshBtnState(bool open) {
    isOpen = open;
    kit::Show(img_lock, !open);
}

void BottomBtn::LockAnim(float waitTime) {
    if (auto* b = button.get()) b->setInteractable(false);
    if (auto* ui = UIManager::GetInstance()) ui->ChangeCurrentCanvasGroupBlocksRaycasts(false);
    Ref<BottomBtn> self(this);
    // Clickability follows isSelect at the time of release, so a button selected during the wait
    // stays unclickable. The form's raycasts come back even when the button is null.
    auto release = [](BottomBtn* b) {
        if (b)
            if (auto* bt = b->button.get()) bt->setInteractable(!b->isSelect);
        if (auto* ui = UIManager::GetInstance()) ui->ChangeCurrentCanvasGroupBlocksRaycasts(true);
    };
    // The lock is released even when the button went away meanwhile.
    Vrel::VrelExtend::DelayCall(
        nullptr, waitTime,
        [self, release] {
            BottomBtn* b = self.get();
            // Only the building button goes on to the second stage, as it is the only one with a
            // lock to open.
            if (!b || b->idx != kLockableIdx) {
                release(b);
                return;
            }
            Vrel::VrelExtend::DelayCall(
                nullptr, kUnlockClipSeconds,
                [self, release] {
                    if (BottomBtn* lb = self.get()) lb->RefreshBtnState(true);
                    release(self.get());
                },
                false);
        },
        false);
}

// ---- MainUIButtonNode ----

BottomBtn* MainUIButtonNode::BottomButton(int32_t idx) {
    MainUIButtonNode* bar = instance.get();
    // The index is a position in the list, not the button's idx field. The two agree as long as
    // the list is filled in idx order.
    if (!bar || idx < 0 || idx >= static_cast<int32_t>(bar->bottomBtnsList.size())) return nullptr;
    return bar->bottomBtnsList[idx].get();
}

void MainUIButtonNode::Awake() {
    instance.Claim(this);
    BindButtons();
    // Only a flag: many item changes in one frame make one refresh.
    Ref<MainUIButtonNode> self(this);
    Vrel::VrelExtend::AddEventListener(this, "AddUserItem", [self](Vrel::GameEvent& e) {
        const ItemType* type = e.Arg<ItemType>(0);
        if (!type) return;
        // Only these three item types change something RefreshPanel draws; other items leave the
        // bar alone.
        if (*type == ItemType::Coin || *type == ItemType::Diamond || *type == ItemType::AdventureExp)
            if (auto* bar = self.get()) bar->isHaveRrfreshPanel = true;
    });
}

void MainUIButtonNode::LateUpdate() {
    if (!isHaveRrfreshPanel) return;
    isHaveRrfreshPanel = false;
    RefreshPanel();
}

// A bar built in place gets its buttons after the component woke: bound at start then.
void MainUIButtonNode::BindButtons() {
    if (buttonsBound_) return;
    // Pairs each button with its handler. One bound button is enough to mark the whole set as
    // done, so all five must be assigned before the call that finds the first of them.
    const std::pair<Ref<engine::Button>*, void (MainUIButtonNode::*)()> binds[] = {
        {&btnLv, &MainUIButtonNode::OnClick_Lv},
        {&btnAddCoin, &MainUIButtonNode::OnAddCoinClick},
        {&btnDiamond, &MainUIButtonNode::OnAddDiamondClick},
        {&btnAddPower, &MainUIButtonNode::OnAddPowerClick},
        {&btnSetting, &MainUIButtonNode::OnOpenSettingClick},
    };
    bool any = false;
    for (const auto& [button, fn] : binds)
        if (auto* b = button->get()) {
            BindClick(b->gameObject(), this, fn);
            any = true;
        }
    buttonsBound_ = any;
}

void MainUIButtonNode::RefreshPanel() {
    if (auto* t = coinNum.get())
        t->setText(EngineHelper::LongNumberShow(UserDataManager::GetItemCount(ItemType::Coin)));
    if (auto* t = diamondNum.get()) t->setText(std::to_string(UserDataManager::GetItemCount(ItemType::Diamond)));
    UserDataManager* profile = UserDataManager::instance();
    // Without a profile the bar shows level 1 with no experience.
    const int32_t level = profile ? profile->UserAccountLv.Value() : 1;
    const int32_t experience = profile ? profile->UserCurrentExperience.Value() : 0;
    if (auto* t = accountLv.get()) t->setText(std::to_string(level));
    // A level without a row (past the table's end) shows a full bar of what is held.
    auto row = UserDataManager::GetLvData(level);
    const int32_t required = row ? row->account : experience;
    if (auto* slider = lvSlider.get()) {
        // The range is at least 0 to 1, so a requirement of 0 does not leave the slider with an
        // empty range. The text below still prints the real requirement.
        slider->setRange(0, static_cast<float>(std::max(required, 1)));
        slider->SetValueWithoutNotify(static_cast<float>(experience));
    }
    if (auto* t = lvSliderText.get()) t->setText(std::to_string(experience) + "/" + std::to_string(required));
}

void MainUIButtonNode::OnClick_Lv() {
    auto* ui = UIManager::GetInstance();
    // Without a UIManager the panel stays null and only the counters are refreshed.
    if (auto* panel = ui ? ui->OpenUIForms<LevelExplainPanel>(UIPanelType::LevelExplainPanel) : nullptr) panel->Init();
    RefreshPanel();
}

void MainUIButtonNode::OnAddCoinClick() {
    // The page is selected before the event goes out, so listeners find the chest page already
    // current. The diamond handler keeps the same order.
    if (auto* node = MainUINode::instance.get()) node->SelectBottomBtn(kChestPage);
    Vrel::VrelExtend::SendEvent(nullptr, kAddCoinEvent);
    RefreshPanel();
}

void MainUIButtonNode::OnAddDiamondClick() {
    if (auto* node = MainUINode::instance.get()) node->SelectBottomBtn(kChestPage);
    Vrel::VrelExtend::SendEvent(nullptr, kAddDiamondEvent);
    RefreshPanel();
}

void MainUIButtonNode::OnAddPowerClick() {
    auto* ui = UIManager::GetInstance();
    if (auto* panel = ui ? ui->OpenUIForms<AddPowerPanel>(UIPanelType::AddPowerPanel) : nullptr) panel->Init();
}

void MainUIButtonNode::OnDestroy() { instance.Release(this); }

void MainUIButtonNode::Start() {
    BindButtons();
    // On the diamond-paying channel diamonds are not bought from the bar.
    const bool diamondShop = GameManager::channelType != kDiamondChannel;
    kit::Show(addDiamondGo, diamondShop);
    if (auto* b = btnDiamond.get()) b->setInteractable(diamondShop);
    RefreshPanel();
    RefreshBtnState();
}

void MainUIButtonNode::RefreshBtnState() {
    for (auto& ref : bottomBtnsList) {
        BottomBtn* b = ref.get();
        if (!b) continue;
        // Compares the button's own idx, not its place in the list. At the default limit of 4, the
        // building button is locked after 3 runs and open after 4.
        const bool open = b->idx != BottomBtn::kLockableIdx ||
                          MainUINode::PlayedEndlessRuns() >= MainUINode::buildingPanelOpenMinLimit;
        b->RefreshBtnState(open);
    }
}

// Restyles the buttons and slides the highlight. It also times the end of the page switch:
// MainUINode::OnPageChanged runs on arrival and hides the other pages, so each path through here
// has to lead to it.
void MainUIButtonNode::MoveSelectBg(int32_t index) {
    selectIdx = index;
    BottomBtn* target = nullptr;
    for (auto& ref : bottomBtnsList) {
        BottomBtn* b = ref.get();
        if (!b) continue;
        if (b->idx == index) {
            b->Select();
            target = b;
        } else {
            b->NoSelect();
        }
    }
    auto arrived = [] {
        // The node is looked up on arrival, since it may be gone by then. OnPageChanged reads the
        // current page itself, so if a second page was chosen during the slide, that newer page is
        // the one left visible.
        if (auto* node = MainUINode::instance.get()) node->OnPageChanged();
    };
    auto* bg = img_selectBg.get();
    if (!bg || !target) {
        // With nothing to slide, a plain delay of the same length stands in, so the pages are
        // still hidden only after their own slide has had its time.
        Vrel::VrelExtend::DelayCall(this, MainUINode::kSlideSeconds, arrived, true);
        return;
    }
    const engine::Vector3 from = bg->transform()->position();
    // Takes only the x of the button's world position; the highlight keeps its own height.
    const engine::Vector3 to{target->transform()->position().x, from.y, 0};
    engine::Tweens::Move(bg->transform(), to, MainUINode::kSlideSeconds)->SetTarget(bg).OnComplete(arrived);
}

void MainUIButtonNode::OnOpenSettingClick() {
    if (auto* ui = UIManager::GetInstance()) ui->OpenUIForms(UIPanelType::SettingPanel);
}

// ---- MainUINode ----

int32_t MainUINode::PlayedEndlessRuns() {
    UserDataManager* profile = UserDataManager::instance();
    return profile ? profile->UserPlayEndLessCount.Value() : 0;
}

void MainUINode::Awake() {
    instance.Claim(this);
    FitToCanvas();
    // Warm the bubble pool so the first bubble needs no instantiation.
    if (ObjectPool* pool = ObjectPool::GetInstance()) {
        // Both bubbles are taken before either goes back. Recycling the first one early could hand
        // the same object out again and leave the pool with one bubble instead of two.
        GameObject* a = pool->GetObj(BubbleItem::kPoolName);
        GameObject* b = pool->GetObj(BubbleItem::kPoolName);
        if (a) pool->RecycleObj(a);
        if (b) pool->RecycleObj(b);
    }
}

void MainUINode::Start() {
    BindI18nTexts(gameObject());
    ++GameManager::enterMainUiNum;
    // GameManager has set its hand-over flags for this load by now.
    MainScenePopupSources::CopyHandOverFlags();
    ReportScore();
    Ref<MainUINode> self(this);
    // The start page is chosen in a delayed call instead of here. The pop-up check comes after it,
    // so the queue starts with the start page already selected.
    Vrel::VrelExtend::DelayCall(
        this, 0,
        [self] {
            if (auto* n = self.get()) {
                n->SelectStartPage();
                n->EndlessLayerListRefreshed();
            }
        },
        false);
}

void MainUINode::ReportScore() {
    const int32_t layer = EndLessDeepManager::EndLessDeepdifficulty();
    // The layer is the one now being faced, so the cleared count is one less: at layer 5 the board
    // gets 4, and at layer 1 nothing is sent.
    if (layer > 1) VrelGameService::ReportScore("Abyss Layer", layer - 1);
    std::map<std::string, int32_t> kept;
    const char* key = GameOverEndLessPanel::kReportScoreBackupKey;
    // A missing key is normal and leaves the map empty, so the loop sends nothing. A key that
    // exists but does not read is logged, and none of its values go out.
    if (Vrel::DataCoder::HasKey(key) && !Vrel::DataCoder::LoadValue(key, kept)) {
        engine::Log::Error(std::string("MainUINode: the saved board values \"") + key + "\" do not read; none re-sent");
        return;
    }
    for (const auto& [board, score] : kept) VrelGameService::ReportScore(board, score);
}

// Coming back from a try-out leads to page 1, modes 2 to 4 lead to page 3 and anything else to
// page 2. The hand-over values are reset afterwards so that they do not steer the next entry.
void MainUINode::SelectStartPage() {
    if (GameManager::isGoInTryOut) {
        SelectBottomBtnNoSound(1);
        GameManager::isGoInTryOut = false;
    } else {
        const int mode = GameManager::goGameSchemaType;
        SelectBottomBtnNoSound(mode >= 2 && mode <= 4 ? 3 : 2);
    }
    GameManager::goGameSchemaType = 1;
    GameManager::goSpecialMode = 0;
}

void MainUINode::SelectBottomBtn(int32_t idx) {
    Vrel::MusicManager::PlaySoundMustPlay("Sound/button_tag");
    SelectBottomBtnNoSound(idx);
}

void MainUINode::SelectBottomBtnNoSound(int32_t idx) {
    const int32_t pages = static_cast<int32_t>(pageCanvasGroupList.size());
    if (idx < 0 || idx >= pages) {
        engine::Log::Error("MainUINode: no page " + std::to_string(idx));
        return;
    }
    // ShowPage needs the old page, so it runs before currentPageId is overwritten. The new id must
    // in turn be in place before the bar or OnPageChanged runs, because hiding the other pages
    // relies on it.
    ShowPage(currentPageId, idx);
    currentPageId = idx;
    if (auto* bar = mainUIButtonNode.get())
        bar->MoveSelectBg(idx);
    else
        OnPageChanged();
    SwitchPanel(idx);
}

// Shows every page the slide passes over. Going from 1 to 3 makes 1, 2 and 3 visible and hides 0
// and 4. Touches are not handed over here; that waits for HideAllPageUnless.
void MainUINode::ShowPage(int32_t curPage, int32_t targetPage) {
    const int32_t lo = std::min(curPage, targetPage), hi = std::max(curPage, targetPage);
    for (int32_t i = 0; i < static_cast<int32_t>(pageCanvasGroupList.size()); ++i)
        if (auto* g = pageCanvasGroupList[i].get()) g->setAlpha(i >= lo && i <= hi ? 1.0f : 0.0f);
}

float MainUINode::PageOffsetX(int32_t idx, float parentWidth, int32_t pages) {
    // With 5 pages in a parent 3600 wide, page 2 gives -360 - 3600 * 2 / 5 = -1800. The max avoids
    // a division by zero when there are no pages.
    return -kLayoutWidth / 2 - parentWidth * static_cast<float>(idx) / static_cast<float>(std::max(1, pages));
}

void MainUINode::SwitchPanel(int32_t idx) {
    auto* parent = panelParent.get();
    if (!parent) return;
    auto* rt = dynamic_cast<engine::RectTransform*>(parent->transform());
    const float w = rt ? rt->rect().width : 0.0f;
    const float x = PageOffsetX(idx, w, static_cast<int32_t>(pageCanvasGroupList.size()));
    engine::Tweens::LocalMoveX(parent->transform(), x, kSlideSeconds)->SetUpdate(true).SetTarget(parent);
}

void MainUINode::FitToCanvas() {
    auto* rt = dynamic_cast<engine::RectTransform*>(transform());
    engine::RectTransform* layer = rt ? rt->parentRect() : nullptr;
    if (!layer) return;
    const engine::Vector2 canvas = layer->rect().size();
    // Remembered even when the size is unusable, so LateUpdate does not try again each frame but
    // waits until the size changes.
    fittedTo_ = canvas;
    if (canvas.x <= 0 || canvas.y <= 0) return;
    // The same split between phones and wide screens as the canvas adaptation.
    const bool wide = canvas.y / canvas.x < ScreenAdaptive::kWideRatio;
    // On a 1080 x 2400 phone canvas the scale is 1080 / 720 = 1.5 and the layout height 2400 / 1.5
    // = 1600, which fills the screen once scaled. On a wide canvas the height stays 1280 and the
    // sides are left over.
    const float scale = wide ? canvas.y / kLayoutHeight : canvas.x / kLayoutWidth;
    rt->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->setPivot({0.5f, 0.5f});
    rt->setSizeDelta({kLayoutWidth, wide ? kLayoutHeight : canvas.y / scale});
    rt->setAnchoredPosition({0, 0});
    rt->setLocalScale({scale, scale, 1});
}

void MainUINode::LateUpdate() {
    auto* rt = dynamic_cast<engine::RectTransform*>(transform());
    engine::RectTransform* layer = rt ? rt->parentRect() : nullptr;
    if (layer && layer->rect().size() != fittedTo_) FitToCanvas();
}

void MainUINode::EndlessLayerListRefreshed() {
    // A passed layer's claim on the endless list starts the pop-up queue at the end of its sequence.
    const int32_t layer = EndLessDeepManager::EndLessDeepdifficulty();
    // Both conditions are needed: without a live list there is nobody to start the queue later, so
    // it is started here even with a reward waiting.
    if (EndLessLayerScrollRect::Instance.get() &&
        EndLessDeepManager::LayerState(layer) == EndLessDiffState::RewardWaiting)
        return;
    if (auto* ui = UIManager::GetInstance()) ui->ReturnMainSceneCheckEnter();
}

void MainUINode::EnterMainNode() {
    // The purchase restore of the first entry joins with the shop's restore.
    if (PlayedEndlessRuns() != 0) return;
    auto* bar = mainUIButtonNode.get();
    // The first button in the list is the chest's. It has no lock to open, so LockAnim only holds
    // input for 0.8 seconds.
    if (bar && !bar->bottomBtnsList.empty())
        if (BottomBtn* chest = bar->bottomBtnsList[0].get()) chest->LockAnim(0.8f);
}

void MainUINode::OnPageChanged() { HideAllPageUnless(currentPageId); }

void MainUINode::HideAllPageUnless(int32_t page) {
    for (int32_t i = 0; i < static_cast<int32_t>(pageCanvasGroupList.size()); ++i) {
        auto* g = pageCanvasGroupList[i].get();
        if (!g) continue;
        g->setAlpha(i == page ? 1.0f : 0.0f);
        g->setBlocksRaycasts(i == page);
    }
}

namespace {
// The class's own statics start over on Engine::Reset.
[[maybe_unused]] const bool kClassStateKept = engine::StateRegistry::Add(
    engine::StateLayer::Game, "MainUINode limits", [] { MainUINode::buildingPanelOpenMinLimit = 4; });
} // namespace

KIT_WIDGET_TYPE_OPS(MainUIButtonNode)
