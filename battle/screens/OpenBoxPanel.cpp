/*
 * Shows a list of rewards as cells, animates them in and calls the opener back when the reveal
 * ends. Init builds the cells under Content and starts the clip, whose event runs AniCallBack to
 * fly them in; the skip button appears after the last flight. A cell being taken reports through
 * CellTaken and CheckIsNull, and the latter ends the reveal on the last one. The three ways out,
 * CheckIsNull, ClosePanel and Close, each empty callBack before running it, so one Init leads to
 * at most one call.
 */
#include "battle/screens/OpenBoxPanel.h"

#include "battle/cards/CardManager.h"
#include "battle/cards/PropManager.h"
#include "battle/screens/ItemShowLayout.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "player/UserDataManager.h"
#include "run/RoomEventManager.h"
#include "run/SettlementItem.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Ref;

namespace {

void PlayOnStrip(GameTimePoint point) {
    if (ItemShowLayout* strip = ItemShowLayout::instance.get()) strip->SetAllItemStatusByGameTimePoint(point);
}

// The strip's moment of the fight room being rewarded; false for other rooms.
bool RoomPoint(GameTimePoint normal, GameTimePoint elite, GameTimePoint boss, GameTimePoint& out) {
    using RT = RoomEventManager::RoomType;
    // For other room types out is left untouched, so callers must test the result before using it.
    switch (RoomEventManager::Instance().playerEnterOneRoomData.Value().roomType) {
    case RT::NormalRoom: out = normal; return true;
    case RT::EliteRoom: out = elite; return true;
    case RT::BossRoom: out = boss; return true;
    default: return false;
    }
}

} // namespace

void OpenBoxPanel::Describe(engine::ComponentTypeInfo& info) {
    info.Inherits<BaseUIForm>();
    // The clip's events reach the panel by these strings, so they must keep the clip's spelling,
    // including the differing capital B.
    info.Message<OpenBoxPanel>("AniCallBack", &OpenBoxPanel::AniCallBack);
    info.Message<OpenBoxPanel>("AniCallback_Sound", &OpenBoxPanel::AniCallback_Sound);
}

void OpenBoxPanel::Awake() {
    BaseUIForm::Awake();
    animator = Ref<engine::Animator>(gameObject()->GetComponent<engine::Animator>());
    // The skip button goes through Close, which raises the strip's moment and plays the button
    // sound, unlike the exits used by cells.
    BindClick(breakReward.get(), this, &OpenBoxPanel::Close);
}

// Rebuilds the panel for a new list. The old cells must go before new ones are made, because
// CellCount reads the children of Content. A callback left from an earlier Init is replaced
// without being called, and onCellTaken is cleared, so a caller has to set it after this returns.
void OpenBoxPanel::Init(const std::vector<ItemInfo>& items, std::function<void()> _callBack, bool isShow) {
    Vrel::MusicManager::PlaySoundMustPlay("Sound/reward_bg");
    if (engine::Animator* a = animator.get())
        a->Play(kOpenState, 0, isShow ? 0.0f : kCommonStart);
    else
        engine::Log::Error("OpenBoxPanel: no animator; the cells never fly in");
    ShowSettlementBG(isShow);
    Emtpy();
    callBack = std::move(_callBack);
    onCellTaken = nullptr;
    GameObject* tpl = ItemPrefabs.get();
    GameObject* row = Content.get();
    if (!tpl || !row) {
        engine::Log::Error("OpenBoxPanel: no cell template or cell row; no rewards shown");
        return;
    }
    for (size_t position = 0; position < items.size(); ++position) {
        const ItemInfo& info = items[position];
        GameObject* go = engine::Instantiate(tpl, static_cast<engine::Transform*>(nullptr));
        auto* cell = go->GetComponent<SettlementItem>();
        EngineHelper::MyUISetParent(go, row->transform());
        go->transform()->setLocalScale({1, 1, 1});
        // The template is inactive, and so is its copy until this call.
        go->SetActive(true);
        if (!cell) {
            engine::Log::Error("OpenBoxPanel: the cell template has no SettlementItem");
            continue;
        }
        // The index in the caller's list, which stays valid as cells are taken in any order;
        // CellTaken hands it back.
        cell->position = static_cast<int>(position);
        switch (info.settlementItemType) {
        case SettlementItemType::Object: cell->Init(this, info.num, info.itemType); break;
        case SettlementItemType::Skill:
        case SettlementItemType::AllSkillChooseOne: cell->Init(this, info.skillTypes, info.settlementItemType); break;
        case SettlementItemType::Prop:
        case SettlementItemType::RemoveCurse: cell->Init(this, info.settlementItemType, info.propTypes); break;
        // Other types get just the link to the panel; none of the cell's Init overloads runs for
        // them.
        default: cell->parent = Ref<OpenBoxPanel>(this); break;
        }
    }
    // The small backdrop is for a single cell or none. CheckIsNull compares with 3 instead, since
    // the cell being taken is still counted there.
    kit::Show(bg, CellCount() < 2);
}

std::vector<SettlementItem*> OpenBoxPanel::OpenCells() const {
    std::vector<SettlementItem*> open;
    GameObject* row = Content.get();
    if (!row) return open;
    for (int i = 0; i < row->transform()->childCount(); ++i) {
        GameObject* child = row->transform()->GetChild(i)->gameObject();
        // Destroyed children and cells already taken may still hang under the row, so both are
        // filtered out.
        auto* cell = child->IsDestroyed() ? nullptr : child->GetComponent<SettlementItem>();
        if (cell && !cell->taken()) open.push_back(cell);
    }
    return open;
}

// Unlike OpenCells, this also counts a child that has no SettlementItem, so the two can differ.
int OpenBoxPanel::CellCount() const {
    GameObject* row = Content.get();
    if (!row) return 0;
    int n = 0;
    for (int i = 0; i < row->transform()->childCount(); ++i) {
        GameObject* child = row->transform()->GetChild(i)->gameObject();
        if (child->IsDestroyed()) continue;
        const auto* cell = child->GetComponent<SettlementItem>();
        if (!cell || !cell->taken()) ++n;
    }
    return n;
}

// Flies the cells in one after another. Cell i waits 0.1 s times i, then moves for 0.15 s and
// scales for 0.05 s: the third (i = 2) starts at 0.2 s and lands at 0.4 s. The list is collected
// anew on each event, leaving out destroyed children.
void OpenBoxPanel::AniCallBack() {
    itemList.clear();
    if (GameObject* row = Content.get())
        for (int i = 0; i < row->transform()->childCount(); ++i) {
            GameObject* child = row->transform()->GetChild(i)->gameObject();
            if (!child->IsDestroyed()) itemList.emplace_back(child);
        }
    const int count = static_cast<int>(itemList.size());
    // Copied so that the tween callbacks capture no pointer to the panel, which may be gone when
    // they run.
    const Ref<GameObject> skip = breakReward;
    for (int i = 0; i < count; ++i) {
        GameObject* cell = itemList[static_cast<size_t>(i)].get();
        // The inner node is animated rather than the cell, because the row's horizontal layout
        // decides where the cell itself sits.
        engine::Transform* nodeT = cell ? cell->transform()->Find(kCellNode) : nullptr;
        if (!nodeT) continue;
        GameObject* node = nodeT->gameObject();
        auto* group = node->GetComponent<engine::CanvasGroup>();
        if (!group) group = node->AddComponent<engine::CanvasGroup>();
        // A fly-in still running from an earlier event ends where it belongs before this one starts.
        engine::Tweens::Kill(node, true);
        // Read only after the kill above: in mid-flight it would give a point below the resting
        // place, and the cell would end there.
        const engine::Vector3 home = nodeT->localPosition();
        nodeT->setLocalPosition(home - engine::Vector3{0, kFlyDrop, 0});
        nodeT->setLocalScale({0.95f, 0.95f, 0.95f});
        // Invisible and deaf to touches until its turn; the callback after the wait shows it in
        // one step, and touches return only when the sequence ends.
        group->setAlpha(0);
        group->setBlocksRaycasts(false);
        const Ref<GameObject> held(node);
        const Ref<engine::CanvasGroup> heldGroup(group);
        const bool last = i == count - 1;
        // Runs on unscaled time and has the node as its target, which is how the kill above finds
        // it when the event comes again.
        auto seq = engine::Tweens::NewSequence();
        seq->AppendInterval(kFlyStep * static_cast<float>(i))
            .AppendCallback([heldGroup] {
                if (engine::CanvasGroup* g = heldGroup.get()) g->setAlpha(1);
            })
            .Append(engine::Tweens::LocalMove(nodeT, home, 0.15f))
            .Append(engine::Tweens::Scale(nodeT, 1.0f, 0.05f))
            .SetEase(engine::Ease::Linear)
            .SetUpdate(true)
            .SetTarget(node)
            // Ended or killed, the cell is left in place and takes touches.
            .OnKill([held, heldGroup, home, last, skip] {
                // The node may have been destroyed by the time the sequence ends, hence the
                // references that are checked again here.
                if (GameObject* n = held.get()) {
                    n->transform()->setLocalPosition(home);
                    n->transform()->setLocalScale({1, 1, 1});
                }
                if (engine::CanvasGroup* g = heldGroup.get()) {
                    g->setAlpha(1);
                    g->setBlocksRaycasts(true);
                }
                // The skip button waits for the last cell, so the reveal cannot be skipped through
                // it before then. While BattleGuideRuns is true it stays hidden.
                if (last && !UserDataManager::BattleGuideRuns()) kit::Show(skip, true);
            });
    }
}

void OpenBoxPanel::AniCallback_Sound() { Vrel::MusicManager::PlaySoundMustPlay("Sound/ui_success"); }

void OpenBoxPanel::CellTaken(int position) {
    if (onCellTaken) onCellTaken(position);
}

// Runs while the cell being taken still counts, so 1 means that none will be left. With two cells,
// taking the first gives 2: the small backdrop appears for the one remaining and the panel stays
// open. Taking the second gives 1 and ends the reveal.
void OpenBoxPanel::CheckIsNull() {
    const int count = CellCount();
    kit::Show(bg, count < 3);
    if (count == 1 && gameObject()->activeInHierarchy()) {
        auto done = std::move(callBack);
        // A moved-from std::function has no guaranteed content, so it is emptied by hand. Doing
        // this before the call keeps a callback that re-enters the panel from running twice.
        callBack = nullptr;
        if (done) done();
        // The base version is called on purpose: this class's Close would add the strip's moment
        // and the cancel sound.
        BaseUIForm::Close();
    }
}

// Ends the reveal whatever cells remain, without sound or strip moment. An inactive panel ignores
// the call and keeps its callback.
void OpenBoxPanel::ClosePanel() {
    if (!gameObject()->activeInHierarchy()) return;
    auto done = std::move(callBack);
    callBack = nullptr;
    if (done) done();
    BaseUIForm::Close();
}

void OpenBoxPanel::OpenUIAnim() {
    GameTimePoint point{};
    // Only normal, elite and boss rooms have such a moment; elsewhere the panel opens without
    // touching the strip.
    if (RoomPoint(GameTimePoint::SettlementOpenNormal, GameTimePoint::SettlementOpenElite,
                  GameTimePoint::SettlementOpenBoss, point))
        PlayOnStrip(point);
    BaseUIForm::OpenUIAnim();
}

float OpenBoxPanel::CloseUIAnim() {
    // Running tweens are brought to their end before the panel is hidden at once; there is no
    // closing animation, hence the 0.
    StopTweens(true);
    gameObject()->SetActive(false);
    return 0;
}

void OpenBoxPanel::Close() {
    UIManager* ui = UIManager::GetInstance();
    GameTimePoint point{};
    // The moment is held back while the manager reports a same panel, and is still raised when
    // there is no manager.
    if (!(ui && ui->CheckHasSamePanel(this)) &&
        RoomPoint(GameTimePoint::SettlementDoneNormal, GameTimePoint::SettlementDoneElite,
                  GameTimePoint::SettlementDoneBoss, point))
        PlayOnStrip(point);
    Vrel::ExTools::ButtonClickSound("button_cancle");
    auto done = std::move(callBack);
    callBack = nullptr;
    // The opener hears of the end before the base class closes the panel, so during this call the
    // closing has not begun.
    if (done) done();
    BaseUIForm::Close();
}

void OpenBoxPanel::ShowSettlementBG(bool isShow) {
    kit::Show(SettlementBG, isShow);
    kit::Show(commonBG, !isShow);
}

void OpenBoxPanel::Emtpy() {
    if (GameObject* row = Content.get()) {
        // Children are gathered first, since destroying them during the walk would shift the
        // indices and skip some.
        std::vector<GameObject*> doomed;
        for (int i = 0; i < row->transform()->childCount(); ++i)
            doomed.push_back(row->transform()->GetChild(i)->gameObject());
        // At once: the new cells are counted in the same frame.
        for (GameObject* child : doomed) engine::Object::DestroyImmediate(child);
    }
    itemList.clear();
    // Hidden again until AniCallBack has flown in the last of the new cells.
    kit::Show(breakReward, false);
}

// ---- templates ----

namespace {

using UiSprite::kWhite;

// Builds the cell that Init copies. The outer object has a fully transparent image so the button
// has an area to touch, while the visible parts take no raycasts. The template sits beside
// Content, not in it, so it is never counted as a reward.
void BuildCell(engine::UiNode& body, OpenBoxPanel* p) {
    using engine::TextAnchor;
    using engine::UiNode;
    UiNode cell = body.Child("ItemPrefabs");
    cell.Corner(TextAnchor::MiddleCenter, {220, 300}).Element(220, 300).Image("", {1, 1, 1, 0}).Button();
    UiNode node = cell.Child(OpenBoxPanel::kCellNode);
    node.Stretch().Image(kWhite, {0.22f, 0.2f, 0.3f, 1}).NoRaycast().Group();
    UiNode icon = node.Child("ItemIcon");
    icon.Corner(TextAnchor::UpperCenter, {150, 150}, {0, -30}).Image().NoRaycast();
    UiNode name = node.Child("ItemName");
    name.Corner(TextAnchor::LowerCenter, {210, 90}, {0, 16}).Text("", 26).NoRaycast();
    auto* item = cell.Add<SettlementItem>();
    kit::Bind(item->ItemIcon, icon);
    kit::Bind(item->ItemName, name);
    cell.go()->SetActive(false);
    kit::Bind(p->ItemPrefabs, cell);
}

std::shared_ptr<GameObject> BuildOpenBoxPanel(UIPanelType type) {
    using engine::TextAnchor;
    using engine::UiNode;
    UiNode root;
    OpenBoxPanel* p = nullptr;
    auto tpl = kit::PanelRoot(type, root, p);
    auto* animator = root.Add<engine::Animator>();
    // The panel pauses the game: its clip and its events run on real time.
    animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    animator->controllerPath = OpenBoxPanel::kControllerPath;
    UiNode body = root.Child(BaseUIForm::kMainChild);
    body.Stretch();

    UiNode settlement = body.Child("SettlementBG");
    settlement.Corner(TextAnchor::MiddleCenter, {1080, 900}).Image(kWhite, {0.3f, 0.22f, 0.08f, 0.92f});
    kit::Bind(p->SettlementBG, settlement);
    UiNode common = body.Child("commonBG");
    common.Corner(TextAnchor::MiddleCenter, {1080, 900}).Image(kWhite, {0.12f, 0.14f, 0.2f, 0.92f});
    kit::Bind(p->commonBG, common);
    UiNode few = body.Child("bg");
    few.Corner(TextAnchor::MiddleCenter, {760, 420}).Image(kWhite, {0, 0, 0, 0.35f}).NoRaycast();
    kit::Bind(p->bg, few);
    UiNode title = body.Child("I18n_奖励_标题");
    title.Corner(TextAnchor::MiddleCenter, {800, 80}, {0, 330}).Text("", 44).NoRaycast();

    UiNode content = body.Child("Content");
    // Cells are 220 wide and 30 apart with 10 of padding at each end: four need 990 of the 1040,
    // five would need 1240.
    content.Corner(TextAnchor::MiddleCenter, {1040, 340}).Horizontal(30, {10, 10, 10, 10}, TextAnchor::MiddleCenter);
    kit::Bind(p->Content, content);
    BuildCell(body, p);

    UiNode skip = body.Child("breakReward");
    skip.Corner(TextAnchor::MiddleCenter, {240, 90}, {0, -330}).Image(kWhite, {0.85f, 0.55f, 0.12f, 1}).Button();
    skip.Child("I18n_通用_跳过").Stretch().Text("", 32).NoRaycast();
    // Starts hidden, as the fly-in decides when it may appear.
    skip.go()->SetActive(false);
    kit::Bind(p->breakReward, skip);
    root.go()->SetActive(false);
    return tpl;
}

} // namespace

void RegisterOpenBoxPanelTemplates() {
    // Both panel types share one builder; type is captured by value, so each registered function
    // keeps its own.
    for (UIPanelType type : {UIPanelType::OpenBoxPanel, UIPanelType::OpenBoxPanel2})
        engine::Resources::RegisterTemplate(UIPanelTypePath(type), [type] { return BuildOpenBoxPanel(type); });
}
