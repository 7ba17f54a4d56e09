/*
 * Runs the hero screen: worn set, artifact slots, filtered pack, power number, badges and the
 * stage model. Listeners set up in Awake raise flags, and HandleChanges turns them into redraws at
 * the end of the frame, once RoleManager has recomputed. RefreshPack stores the chosen page and
 * part, which later redraws pass back in. The power tip compares RoleManager's last shown values
 * with the new ones, so that baseline may be replaced only after the tip has read it. Deferred
 * callbacks that touch the panel hold a Ref and check it first, because the panel can be destroyed
 * before they run.
 */
#include "heroes/RolePanel.h"

#include <algorithm>
#include <cmath>

#include "battle/skills/ObjectPool.h"
#include "battle/view/FightTip.h"
#include "battle/view/PlayerShow.h"
#include "engine/anim/Animator.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "equipment/EquipData.h"
#include "equipment/EquipItem.h"
#include "equipment/EquipManager.h"
#include "equipment/EquipOperationPanel.h"
#include "equipment/EquipPackViews.h"
#include "framework/VrelExtend.h"
#include "framework/events/GameEvent.h"
#include "framework/tools/ExTools.h"
#include "heroes/ArtifactManager.h"
#include "heroes/ArtifactViews.h"
#include "heroes/JobPage.h"
#include "heroes/PlayerInfoPanel.h"
#include "heroes/RoleManager.h"
#include "heroes/RolePanelChange.h"
#include "heroes/RoleStarUpPanel.h"
#include "meta/daily/GuideManager.h"
#include "player/Backpack.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/ReuseScrollRect.h"
#include "ui/framework/Tips.h"
#include "ui/framework/UIManager.h"
#include "ui/mainscene/MainUINode.h"
#include "ui/mainscene/RedPointsManager.h"

using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::UiNode;
using engine::Vector2;
using Vrel::ExTools;
using Vrel::VrelExtend;

namespace {

// The constant exists for its initializer, which registers the two statics while the program's
// globals are being set up.
[[maybe_unused]] const bool kKept =
    engine::StateRegistry::Keep(engine::StateLayer::Game, "RolePanel::calls", RolePanel::calls) &&
    engine::StateRegistry::Keep(engine::StateLayer::Game, "RolePanel::instance", RolePanel::instance);

constexpr const char* kPowerLabel = FightTip::kPowerLabel;
// The tutorial's steps the screen takes part in.
constexpr int kEquipGuideStep = 126, kLinkGuideStep = 123, kArtifactGuideStep = 120;
// The main scene's bottom-bar index of the hero page.
constexpr int32_t kHeroPage = 1;

// A gate nobody has assigned counts as open, so the feature behind it shows.
bool Gate(const std::function<bool()>& gate) { return !gate || gate(); }

// Can be null; the callers test it and then show no badge.
RedPointsManager* Badges() { return RedPointsManager::instance.get(); }

bool InGuide(int step, int progress) { return GuideManager::AtStage(step, progress); }

} // namespace

void RolePanel::Fields(engine::FieldVisitor& v) {
    BaseUIForm::Fields(v);
    v("currentPage", currentPage);
    v("equipPartPage", equipPartPage);
    v("fightNum", fightNum);
    v("pageSprites", pageSprites);
    v("partSprites", partSprites);
}

void RolePanel::Awake() {
    BaseUIForm::Awake();
    instance.Claim(this);
    // The listeners and the hook below capture this handle and not `this`: one that fires after
    // the panel is gone finds null and does nothing.
    Ref<RolePanel> self(this);
    // Makes a listener that raises one flag, chosen by pointer to member. Drawing is left to
    // HandleChanges, so ten events in a frame lead to one redraw.
    auto flag = [self](bool RolePanel::*field) {
        return [self, field](Vrel::GameEvent&) {
            if (RolePanel* p = self.get()) p->*field = true;
        };
    };
    // The handles are kept because OnDestroy has to give the same ones back for removal.
    auto on = [this](const char* name, Vrel::EventCallback cb) {
        listeners_.push_back(VrelExtend::AddEventListener(gameObject(), name, std::move(cb), 0));
    };
    on(EquipManager::kChangeEvent, flag(&RolePanel::haveEquipItemChange));
    on("ActivationEquipAttribute", flag(&RolePanel::haveActiveAttribute));
    on("ChangeArtifact", flag(&RolePanel::haveArtifactItemChange));
    on("ArtifactItemChange", flag(&RolePanel::haveArtifactItemChange));
    on("EquipItemRedPointRefresh", flag(&RolePanel::haveRefreshRedPoint));
    // An item change raises two flags: one has the artifact cells redrawn, the other the badges
    // and an open consumables page. For AdventureExp the star-up button and its lock are checked
    // at once, without waiting for the end of the frame.
    on("AddUserItem", [self](Vrel::GameEvent& e) {
        RolePanel* p = self.get();
        if (!p) return;
        p->haveArtifactItemChange = true;
        p->haveItemChange = true;
        if (const auto* id = e.Arg<ItemType>(0); id && *id == ItemType::AdventureExp) p->SetRoleUpBtns();
    });
    on(RoleManager::kStarUpEvent, [self](Vrel::GameEvent& e) {
        RolePanel* p = self.get();
        const bool* worn = e.Arg<bool>(0);
        if (p) p->haveRoleStarChange = worn && *worn;
    });
    // After the attribute recompute (order 100), so the redraw reads this frame's values.
    hook_.Ensure(
        engine::FramePhase::EndOfFrame,
        [self] {
            if (RolePanel* p = self.get()) p->HandleChanges();
        },
        200);
}

// The flags report only what changes from now on, so the first drawing is done here directly.
void RolePanel::Start() {
    ReStart();
    RefreshRoleUpRedPoint();
    RefreshRedPoint();
    RefreshArtifactRedPoint();
    SetMiddleBtn();
    SetRoleUpBtns();
    SetArtifactBtns();
}

void RolePanel::OnDestroy() {
    for (const auto& l : listeners_) VrelExtend::RemoveEventListener(gameObject(), l);
    listeners_.clear();
    hook_.Remove();
    // The power number's count-up is targeted at this panel, so this stops it along with the
    // panel.
    engine::Tweens::Kill(this);
    instance.Release(this);
}

// One open operation out of the four is enough to show the button.
void RolePanel::SetMiddleBtn() {
    kit::Show(middleBtn, GuideManager::IsOpenEquipAwaken() || GuideManager::IsOpenEquipResolve() ||
                             GuideManager::IsOpenEquipReset() || GuideManager::IsOpenEquipLink());
}

// The button and its lock are shown in turn, never both, from a single reading of the gate.
void RolePanel::SetRoleUpBtns() {
    const bool open = Gate(calls.isOpenRoleUp);
    kit::Show(roleUpBtn, open);
    kit::Show(roleUpLockBtn, !open);
}

void RolePanel::SetArtifactBtns() {
    const bool open = Gate(calls.isOpenArtifact);
    for (const auto& b : artifactBtnList) kit::Show(b, open);
}

void RolePanel::ReStart() {
    Ref<RolePanel> self(this);
    // The pack is drawn in a zero-delay call, while the rest of the screen is filled directly
    // below. The part highlight has to be hidden before the pack is drawn, since showsAllParts
    // reads its active state.
    VrelExtend::DelayCall(
        this, 0,
        [self] {
            if (RolePanel* p = self.get()) {
                kit::Show(p->goSelectDownBg, false);
                p->RefreshPackShow();
            }
        },
        false);
    GetalreadyEquipItems(false);
    GetEquipArtifact();
    RefreshBaseAttributeText();
    UserDataManager* user = UserDataManager::instance();
    // A count of 1 still hides the button, and so does missing user data.
    kit::Show(resolveBtn, user && user->UserPlayEndLessCount.Value() > 1);
    if (PlayerShowManager* shows = PlayerShowManager::Instance.get()) {
        shows->SetIsNeedMergeMesh();
        shows->Check(EquipManager::EquippedLook());
    }
    // A rebuilt model comes without its jiggle bones: they are collected after the rebuild.
    CollectAtkDrag();
    RefreshRoleUpRedPoint();
    // What the screen shows now is the baseline for the next power tip.
    RoleManager::Instance().GetCurAttributeVal();
}

void RolePanel::RefreshPackShow() {
    RefreshPack(0, 0);
    const EquippedMap set = EquipManager::EquippedEquipment();
    auto weapon = set.find(EquipPart::Weapon);
    auto row = weapon != set.end() && weapon->second ? weapon->second->StaticInfo() : nullptr;
    // Hundreds of the profession are the page: 201 / 100 gives page 2 and 303 gives page 3.
    // Without a worn weapon, page 0 drawn above stays.
    if (row) RefreshPack(row->profession / 100, 0);
}

// The part highlight doubles as the filter's state: while it is hidden, or when there is none, the
// pack shows all parts.
bool RolePanel::showsAllParts() const {
    const GameObject* down = goSelectDownBg.get();
    return !down || !down->activeSelf();
}

// Moves both highlights, sets the caption, then shows either the consumables or the equipment
// list. The indices are stored first because ShowRedPoint reads currentPage and HandleChanges
// later passes both back in to redraw the same view.
void RolePanel::RefreshPack(int page, int partIndex) {
    currentPage = page;
    equipPartPage = partIndex;
    // The page tabs are pages 0..3 and then 5.
    const size_t tab = page == kConsumePage ? 4 : static_cast<size_t>(std::clamp(page, 0, 3));
    if (GameObject* up = goSelectUpBg.get(); up && tab < pageTabs.size() && pageTabs[tab]) {
        auto* rect = up->GetComponent<engine::RectTransform>();
        const engine::RectTransform* from = pageTabs[tab].get();
        if (rect) {
            // Only x follows the tab; y stays the highlight's own. Its width is the tab's plus 3,
            // so a tab 100 wide gets a highlight of 103.
            rect->setAnchoredPosition({from->anchoredPosition().x, rect->anchoredPosition().y});
            rect->setSizeDelta({from->sizeDelta().x + 3, rect->sizeDelta().y});
        }
        if (auto* img = up->GetComponent<engine::Image>(); img && tab < pageSprites.size())
            img->setSprite(pageSprites[tab]);
    }
    // Placed even while hidden. Whether it is visible is decided by the click handlers and
    // ReStart, because that also switches the filter.
    if (GameObject* down = goSelectDownBg.get();
        down && partIndex >= 0 && static_cast<size_t>(partIndex) < partButtons.size()) {
        auto* rect = down->GetComponent<engine::RectTransform>();
        const engine::RectTransform* from = partButtons[static_cast<size_t>(partIndex)].get();
        if (rect && from) rect->setAnchoredPosition({from->anchoredPosition().x, rect->anchoredPosition().y});
        if (auto* img = down->GetComponent<engine::Image>(); img && static_cast<size_t>(partIndex) < partSprites.size())
            img->setSprite(partSprites[static_cast<size_t>(partIndex)]);
    }
    GameObject* up = goSelectUpBg.get();
    engine::Transform* upT = up ? up->transform() : nullptr;
    // Children are found by position: 0 belongs to the page of all equipment and 1 to the other
    // pages. The count is checked first, so a highlight with fewer children gives an empty Ref.
    auto child = [upT](int i) {
        return Ref<GameObject>(upT && upT->childCount() > i ? upT->GetChild(i)->gameObject() : nullptr);
    };
    auto* upImg = up ? up->GetComponent<engine::Image>() : nullptr;
    // A null key hides the caption; any other key shows it with the text looked up for that key.
    auto caption = [this](const char* key) {
        if (engine::Text* t = selectUpCaption.get()) {
            t->gameObject()->SetActive(key != nullptr);
            if (key) t->setText(VrelExtend::ToText(key));
        }
    };
    // The consumables have a view of their own, so this branch hides the equipment list and the
    // part filter and returns before the list is filled.
    if (page == kConsumePage) {
        kit::Show(child(0), false);
        kit::Show(child(1), true);
        if (upImg) upImg->setEnabled(false);
        caption("外部角色_切页按钮_消耗品");
        if (auto* v = equipPackView.get()) v->gameObject()->SetActive(false);
        kit::Show(equipPartFilter, false);
        kit::Show(consumeView, true);
        GetConsumeItem();
        ShowRedPoint();
        return;
    }
    ShowRedPoint();
    if (page == 0) {
        kit::Show(child(0), true);
        kit::Show(child(1), false);
        if (upImg) upImg->setEnabled(false);
        caption("外部角色_切页按钮_所有装备");
    } else {
        kit::Show(child(0), false);
        kit::Show(child(1), true);
        // On the profession pages the highlight's own image shows and the caption is off; the
        // other two kinds of page do the reverse.
        if (upImg) upImg->setEnabled(true);
        caption(nullptr);
    }
    kit::Show(equipPartFilter, true);
    kit::Show(consumeView, false);
    if (EquipPackView* v = equipPackView.get()) {
        // The consumables page switches the view off, so it has to be switched on again when an
        // equipment page follows.
        v->gameObject()->SetActive(true);
        v->Init(page, partIndex, showsAllParts());
    }
}

void RolePanel::OnChangeEquipPackClick(int page) {
    ExTools::ButtonClickSound("small_tag");
    // The part filter carries over to the new page.
    RefreshPack(page, equipPartPage);
}

void RolePanel::OnChangeEquipPartClick(int partIndex) {
    ExTools::ButtonClickSound("small_tag");
    // Shown before RefreshPack, which asks showsAllParts. In the other order the first click on a
    // part would still pass "all parts" to the pack.
    kit::Show(goSelectDownBg, true);
    RefreshPack(currentPage, partIndex);
}

void RolePanel::OnSelectEquipPartClick() {
    ExTools::ButtonClickSound("button_tag");
    // Hiding the highlight is what selects all parts. equipPartPage keeps its number, which then
    // only places the hidden highlight.
    kit::Show(goSelectDownBg, false);
    RefreshPack(currentPage, equipPartPage);
}

// Fills the cells of the worn set and then the power number. `showAni` allows the equip animation
// and the count-up: ReStart passes false, so opening the screen plays neither, and HandleChanges
// passes true.
void RolePanel::GetalreadyEquipItems(bool showAni) {
    // One remembered uuid for each cell, 0 for an empty one. Resizing keeps the ones already
    // known.
    shownUuids_.resize(alreadyEquipItems.size(), 0);
    for (const auto& [part, piece] : EquipManager::EquippedEquipment()) {
        // Part 1 belongs to cell 0. A part without a cell in the layout is skipped.
        const int index = static_cast<int>(part) - 1;
        if (index < 0 || static_cast<size_t>(index) >= alreadyEquipItems.size()) continue;
        EquipItem* cell = alreadyEquipItems[static_cast<size_t>(index)].get();
        if (!cell) continue;
        int32_t& shown = shownUuids_[static_cast<size_t>(index)];
        if (!piece) {
            cell->gameObject()->SetActive(false);
            shown = 0;
            continue;
        }
        // Fresh means the cell was hidden or held another uuid, so redrawing the same piece plays
        // no animation. It must be worked out before the cell is activated and `shown` is
        // overwritten.
        const bool fresh = !cell->gameObject()->activeSelf() || shown != piece->uuid;
        cell->gameObject()->SetActive(true);
        cell->Init(piece, true, false, true, false, false, true);
        if (showAni && fresh) cell->PlayEquipAni();
        shown = piece->uuid;
    }
    // Parts the set leaves out show empty.
    std::vector<bool> worn(alreadyEquipItems.size(), false);
    for (const auto& [part, piece] : EquipManager::EquippedEquipment())
        if (const int i = static_cast<int>(part) - 1; piece && i >= 0 && static_cast<size_t>(i) < worn.size())
            worn[static_cast<size_t>(i)] = true;
    for (size_t i = 0; i < worn.size(); ++i)
        if (!worn[i] && alreadyEquipItems[i]) {
            alreadyEquipItems[i]->gameObject()->SetActive(false);
            // With the uuid cleared too, the next piece put here counts as fresh, even if it is
            // the one just taken off.
            shownUuids_[i] = 0;
        }

    const int power = RoleManager::Instance().GetFight();
    // Stops a count-up still running, which would otherwise go on writing its old numbers over the
    // new one.
    engine::Tweens::Kill(this);
    // Only a rise is counted up: 1200 to 1500 runs through the numbers between, while a drop to
    // 900 is written at once.
    if (showAni && power > fightNum) {
        const int from = fightNum;
        Ref<RolePanel> self(this);
        // The getter and the setter share this float, and both are still called after this method
        // has returned.
        auto counter = std::make_shared<float>(static_cast<float>(from));
        engine::Tweens::To<float>([counter] { return *counter; },
                                  [self, counter](const float& value) {
                                      *counter = value;
                                      if (RolePanel* p = self.get()) p->WriteFight(static_cast<int>(value));
                                  },
                                  static_cast<float>(power), kCountUpSeconds)
            ->SetUpdate(true)
            .SetTarget(this)
            .OnComplete([self, power] {
                // Writes the integer itself at the end, because the running value is a float that
                // is cut to an int and may not land exactly on it.
                if (RolePanel* p = self.get()) p->WriteFight(power);
            });
    } else {
        WriteFight(power);
    }
    // Stored at once and not when the count-up ends, so a call that interrupts it compares with
    // the true power and not with a number halfway.
    fightNum = power;
}

void RolePanel::WriteFight(int value) {
    if (engine::Text* t = txtFighting.get()) t->setText(VrelExtend::ToText(kPowerLabel) + std::to_string(value));
}

void RolePanel::RefreshBaseAttributeText() {
    const auto& a = *RoleManager::Instance().finalCharacterAttributes;
    using A = SkillAttribute;
    // The order has to match baseAttributeList. It differs from GetNewAttributeVal, where attack
    // comes before max HP.
    const float values[] = {a[A::MaxHp], a[A::Attack], a[A::PhysicalDefense], a[A::MagicDefense]};
    for (size_t i = 0; i < baseAttributeList.size() && i < std::size(values); ++i)
        if (engine::Text* t = baseAttributeList[i].get()) t->setText(PlayerInfoPanel::NearestText(values[i]));
}

void RolePanel::GetEquipArtifact() {
    const auto equipped = ArtifactManager::GetEquippedArtifact();
    for (size_t i = 0; i < artifacts.size(); ++i) {
        Artifact* cell = artifacts[i].get();
        if (!cell) continue;
        // Slots are filled by position. One beyond the equipped list gets null data, but it is
        // still initialised and can still be tapped.
        std::shared_ptr<ArtifactDynamicData> data = i < equipped.size() ? equipped[i] : nullptr;
        // The data is captured by value, so each cell opens with its own artifact. An assigned
        // calls.openArtifact takes over completely; without it the artifact screen opens and is
        // not told which slot was tapped.
        auto open = [data] {
            ExTools::ButtonClickSound("button_click_2");
            if (calls.openArtifact) {
                calls.openArtifact(data);
                return;
            }
            if (UIManager* ui = UIManager::Instance(); !ui || !ui->OpenUIForms(UIPanelType::ArtifactPanel))
                engine::Log::Error("RolePanel: the artifact screen (panel type 4) did not open");
        };
        cell->Init(data, open, false, data == nullptr, false, false, false, 1, data != nullptr, false);
        cell->RefreshShow();
    }
}

void RolePanel::CheckArtifactGuide() {
    // The guide needs an artifact that can be unlocked and a cell to point at.
    if (ArtifactManager::GetCanUnlockArtifactList().empty() || artifacts.empty()) return;
    Ref<RolePanel> self(this);
    // The first cell is looked up again after the delay and not captured now, as the panel or the
    // cell may be gone by then.
    VrelExtend::DelayCall(
        this, 0.2f,
        [self] {
            RolePanel* p = self.get();
            Artifact* first = p && !p->artifacts.empty() ? p->artifacts.front().get() : nullptr;
            if (first) GuideManager::SetGuideStep(kArtifactGuideStep, first->gameObject());
        },
        false);
}

void RolePanel::GetConsumeItem() {
    // The bag's own page lists the same items: its cells are recycled and made again.
    if (ItemPage* page = consumePage.get()) page->ResetItem();
    UserDataManager* user = UserDataManager::instance();
    // Missing user data counts as an empty bag, so the placeholder shows.
    kit::Show(consumeNullImg, !user || user->GetAllItemTypes().empty());
}

// Shows the change between the last shown values and the present ones. fightTipPool is a queue of
// the tips on screen, oldest in front: below kMaxTips a new tip comes from the object pool, and at
// the limit the front one is moved to the back and used again.
void RolePanel::ShowFightTip() {
    GameObject* canvas = GameObject::Find("Canvas");
    engine::Transform* parent = canvas ? canvas->transform() : transform();
    FightTip* tip = nullptr;
    // A tip whose animation ended is back in the pool (inactive): it no longer counts as queued,
    // and may be handed out again without being queued twice.
    std::erase_if(fightTipPool, [](const Ref<FightTip>& t) { return !t || !t->gameObject()->activeSelf(); });
    if (static_cast<int>(fightTipPool.size()) < kMaxTips) {
        ObjectPool* pool = ObjectPool::GetInstance();
        GameObject* go = pool ? pool->GetObj(FightTip::kPoolName) : nullptr;
        tip = go ? go->GetComponent<FightTip>() : nullptr;
        if (!tip) {
            engine::Log::Error("RolePanel: no \"FightTip\" in the pool");
            // An object without the component goes back to the pool; returning without this would
            // leave it taken out for good.
            if (go && pool) pool->RecycleObj(go);
            return;
        }
        fightTipPool.push_back(Ref<FightTip>(tip));
    } else {
        // The oldest starts again as the newest, so no more than three are ever on screen.
        tip = fightTipPool.front().get();
        fightTipPool.pop_front();
        fightTipPool.push_back(Ref<FightTip>(tip));
        // Activating a tip that is already active changes nothing, so it is switched off first to
        // make the activation happen again.
        tip->gameObject()->SetActive(false);
        tip->gameObject()->SetActive(true);
    }
    EngineHelper::MyUISetParent(tip->gameObject(), parent);
    tip->transform()->setLocalPosition({0, 0, 0});
    // Last among its siblings, so it is drawn over tips already on screen.
    tip->transform()->SetAsLastSibling();
    RoleManager& role = RoleManager::Instance();
    // curAttributeVal must still hold the old values here; HandleChanges puts off replacing them
    // for this reason.
    tip->Init(role.curAttributeVal, role.GetNewAttributeVal());
}

void RolePanel::RefreshRoleUpRedPoint() {
    RedPointsManager* b = Badges();
    // The gate is part of the condition so that no badge shows while the star-up is still locked.
    kit::Show(roleStarUpRedPoint, b && Gate(calls.isOpenRoleUp) && b->IsHaveRoleUpLvRedPoint());
}

void RolePanel::RefreshRedPoint() {
    RedPointsManager* b = Badges();
    // A count of 0 hides the point, and so does a missing badge manager.
    const int green = b ? b->IsOnceUpgradeGreenPoint() : 0;
    kit::Show(onceUpgradeGreenPoint, green > 0);
    if (engine::Text* t = onceUpgradeGreenCount.get()) t->setText(std::to_string(green));
    kit::Show(equipUpRedPoint, b && b->IsHaveEquipAwakenRedPoint());
    kit::Show(onceEquipRedPoint, false);
}

void RolePanel::RefreshArtifactRedPoint() {
    RedPointsManager* b = Badges();
    const bool on = b && b->IsHaveArtifactRedPoint();
    kit::Show(goLeftArtifactRedPoint, on);
    kit::Show(goRightArtifactRedPoint, on);
}

void RolePanel::ShowRedPoint() {
    // Being on the consumables page puts its badge out; on other pages the badge is left as it is.
    if (currentPage == kConsumePage) kit::Show(consumeRedPoint, false);
}

// Called at the end of each frame, it compares the main scene's page with the one seen last and
// acts only when the hero page comes into view or leaves it.
void RolePanel::FollowPage() {
    MainUINode* main = MainUINode::instance.get();
    if (!main) return;
    const bool shown = main->currentPageId == kHeroPage;
    // shownPage_ is negative until the first look, then 1 for the hero page and 0 for another one.
    // The first look therefore always counts as a change.
    if (shownPage_ == static_cast<int>(shown)) return;
    const bool first = shownPage_ < 0;
    shownPage_ = shown;
    IsShowAtkDrag(shown);
    if (!shown) {
        PlayEmptyAni();
        return;
    }
    PlayAni();
    // Left out when the hero page is the first page seen; later returns to it ask for the artifact
    // guide.
    if (!first) CheckArtifactGuide();
}

// Turns the raised flags into redraws. Several blocks share a flag, so the order matters: the
// large block reads the artifact and attribute flags but leaves them raised for their own blocks
// further down, which clear them.
void RolePanel::HandleChanges() {
    FollowPage();
    // During a try-out this block is passed over and haveEquipItemChange and haveRoleStarChange
    // stay as they are, so a raised one leads to the redraw once the try-out is over.
    if ((haveEquipItemChange || haveArtifactItemChange || haveActiveAttribute || haveRoleStarChange) &&
        !GameManager::isInTryOut) {
        RefreshPack(currentPage, equipPartPage);
        GetalreadyEquipItems(true);
        RefreshBaseAttributeText();
        haveEquipItemChange = false;
        haveRoleStarChange = false;
        SetMiddleBtn();
        RoleManager& role = RoleManager::Instance();
        const std::vector<int> now = role.GetNewAttributeVal();
        const int shownPower = role.curAttributeVal.empty() ? 0 : role.curAttributeVal.front();
        // Power alone decides: a change that leaves it equal, such as one attribute traded for
        // another, shows no tip and leaves the baseline where it was. An empty baseline counts as
        // power 0.
        if (!now.empty() && now.front() != shownPower) {
            ShowFightTip();
            // The baseline moves on 0.1 seconds later, after the tip has been given the old
            // values. Doing it before ShowFightTip would leave the tip with no difference to show.
            // The callback goes through the singleton, so it needs no handle to the panel.
            VrelExtend::DelayCall(
                this, 0.1f, [] { RoleManager::Instance().GetCurAttributeVal(); }, false);
        }
    }
    if (haveActiveAttribute) {
        // Needed for a try-out, where the block above did not run; otherwise it writes the same
        // numbers again.
        RefreshBaseAttributeText();
        haveActiveAttribute = false;
    }
    if (haveItemChange) {
        RefreshArtifactRedPoint();
        haveItemChange = false;
        // The cells are remade only while their page is open, since RefreshPack fills them
        // whenever the page is opened.
        if (currentPage == kConsumePage) GetConsumeItem();
        ShowRedPoint();
        RefreshRoleUpRedPoint();
    }
    if (haveArtifactItemChange) {
        haveArtifactItemChange = false;
        RefreshArtifactRedPoint();
        GetEquipArtifact();
        SetArtifactBtns();
        MainUINode* main = MainUINode::instance.get();
        // The guide points at a cell of this screen, so it is asked for only while the hero page
        // is the current one.
        if (main && main->currentPageId == kHeroPage)
            if (UIManager* ui = UIManager::Instance()) {
                Ref<RolePanel> self(this);
                ui->AddAction(
                    [self] {
                        // The UI manager holds this action and may run it after the panel is gone,
                        // hence the check of the handle.
                        if (RolePanel* p = self.get()) p->CheckArtifactGuide();
                    },
                    0);
            }
    }
    if (haveRefreshRedPoint) {
        haveRefreshRedPoint = false;
        RefreshRedPoint();
    }
}

void RolePanel::PlayEquipUpgrade() {
    GameObject* effect = upgradeParticle.get();
    if (!effect || upgradeShowing_) return;
    // Raised before the zero-delay call and not when the effect appears, so a second request in
    // between is turned away as well. The inner callback lowers it one second after the effect was
    // shown.
    upgradeShowing_ = true;
    Ref<RolePanel> self(this);
    VrelExtend::DelayCall(
        this, 0,
        [self] {
            RolePanel* p = self.get();
            if (!p) return;
            kit::Show(p->upgradeParticle, true);
            VrelExtend::DelayCall(
                p, 1,
                [self] {
                    if (RolePanel* q = self.get()) {
                        kit::Show(q->upgradeParticle, false);
                        q->upgradeShowing_ = false;
                    }
                },
                false);
        },
        false);
}

void RolePanel::OnClick_AkeyToStrengthen() {
    if (EquipManager::QuickUpgrade()) {
        ExTools::ButtonClickSound("yijianqianghua");
        RefreshRedPoint();
        PlayEquipUpgrade();
    } else {
        ExTools::ButtonFailSound("button_fail");
    }
    // The guide closes whether or not an upgrade took place, so a failed try does not leave the
    // player stuck in the step.
    if (InGuide(kEquipGuideStep, 5)) GuideManager::CloseAll();
}

void RolePanel::OnClick_AkeyToEquipment() {
    RolePanelChange* change = RolePanelChange::Instance.get();
    JobPage* jobs = change ? change->jobPage.get() : nullptr;
    // The profession chosen on the job page wins; without that page the one in use now is
    // equipped.
    const RoleProfession profession = jobs ? jobs->selectJob() : EquipManager::GetCurProfession();
    if (EquipManager::QuickEquip(profession)) {
        ExTools::ButtonClickSound("button_click_2");
        RefreshRedPoint();
    } else {
        ExTools::ButtonFailSound("button_fail");
    }
    if (InGuide(kEquipGuideStep, 4)) {
        GuideManager::CloseAll();
        // A result of -1 ends the guide here; any other moves it on to the quick-upgrade button,
        // where OnClick_AkeyToStrengthen closes it.
        if (EquipManager::IsEquipmentUpgrade() != -1)
            GuideManager::SetGuideStep(kEquipGuideStep, btnAkeyEquipUpgrade.get());
    }
}

// The common way in for the operation buttons; `tab` is an EquipOperationType as a number. When
// the panel does not open, that is logged and no tab is set.
void RolePanel::OpenOperation(int tab) {
    UIManager* ui = UIManager::Instance();
    auto* panel = ui ? ui->OpenUIForms<EquipOperationPanel>(UIPanelType::EquipOperationPanel) : nullptr;
    if (!panel) {
        engine::Log::Error("RolePanel: the equipment operation panel did not open");
        return;
    }
    panel->InitShowAll();
    panel->SetType(tab);
}

void RolePanel::OnAwakenClick() {
    ExTools::ButtonClickSound("button_click_1");
    OpenOperation(static_cast<int>(EquipOperationType::Awaken));
}

void RolePanel::OnResolveClick() {
    ExTools::ButtonClickSound("button_click_1");
    OpenOperation(static_cast<int>(EquipOperationType::Resolve));
}

void RolePanel::OnRestClick() {
    ExTools::ButtonClickSound("button_click_1");
    OpenOperation(static_cast<int>(EquipOperationType::Reset));
}

void RolePanel::OnLinkClick() {
    ExTools::ButtonClickSound("button_click_1");
    OpenOperation(static_cast<int>(EquipOperationType::Link));
}

void RolePanel::OnClick_EquippedWithAdvanced() {
    ExTools::ButtonClickSound("button_click_1");
    // The tab used when no gate is open and the link guide is not running.
    int tab = static_cast<int>(EquipOperationType::Awaken);
    if (InGuide(kLinkGuideStep, 1)) {
        tab = static_cast<int>(EquipOperationType::Link);
    } else {
        // The lowest open gate wins: with 2 and 3 open, tab 2 is chosen. The gate number is passed
        // on as the tab, so both must use the same numbering.
        for (int t = 1; t <= 4; ++t)
            if (GuideManager::IsOpenEquipGate(t)) {
                tab = t;
                break;
            }
    }
    OpenOperation(tab);
}

void RolePanel::OnClick_OpenRoleStarUpPanel() {
    ExTools::ButtonClickSound("button_click_2");
    RoleStarUpPanel::OpenForEquippedHero();
}

void RolePanel::OnClick_PlayerInfo() {
    ExTools::ButtonClickSound("button_click_1");
    PlayerInfoPanel::Open();
}

void RolePanel::ShowAttributeDesc(int index) {
    ExTools::ButtonClickSound("button_click_2");
    if (index < 0 || static_cast<size_t>(index) >= baseAttributeList.size() || !baseAttributeList[index]) return;
    // The index counts from 0 and the text keys from 1, so index 0 shows "equip_type_1". The
    // bubble is attached to the attribute's own text, which is why an empty entry was turned away
    // above.
    if (UIManager* ui = UIManager::Instance())
        ui->ShowBubble(2, "equip_type_" + std::to_string(index + 1), baseAttributeList[index]->gameObject(),
                       BubbleDir::Up, 350, TextAnchor::MiddleCenter);
}

void RolePanel::PlaySwitchProfessionParticle() {
    kit::Show(switchProfessionParticle, true);
    ExTools::ButtonClickSound("ui_change");
    Ref<RolePanel> self(this);
    VrelExtend::DelayCall(
        this, 1,
        [self] {
            if (RolePanel* p = self.get()) kit::Show(p->switchProfessionParticle, false);
        },
        false);
    // At progress 1 of this step OnClick_EquippedWithAdvanced opens the Link tab directly,
    // whichever gates are open.
    if (GuideManager::IsOpenEquipLink()) GuideManager::SetGuideStep(kLinkGuideStep, equipOperationBtn.get());
    RefreshRoleUpRedPoint();
}

void RolePanel::CollectAtkDrag() {
    // The hair and the cloak of the model shown on the stage jiggle.
    if (engine::Transform* stage = modelStage.get())
        for (PlayerShow* show : stage->gameObject()->GetComponentsInChildren<PlayerShow>(true)) {
            // The drag turns the model now shown.
            if (auto* drag = stage->gameObject()->GetComponent<DragRorationPlayer>())
                drag->tagret = Ref<engine::Transform>(show->transform());
            // Added only where the node has none: this method runs again at each restart and page
            // change, and bones would otherwise pile up on the same node.
            for (engine::Transform* node : {show->HearNode.get(), show->ShanshenNode.get()})
                if (node && !node->gameObject()->GetComponent<SoxAtkDrag>())
                    node->gameObject()->AddComponent<SoxAtkDrag>();
        }
    // Built anew with inactive children included, so bones of a model that was replaced do not
    // stay in the list.
    soxAtkDragTransforms.clear();
    for (SoxAtkDrag* bone : GetComponentsInChildren<SoxAtkDrag>(true))
        soxAtkDragTransforms.push_back(Ref<SoxAtkDrag>(bone));
}

void RolePanel::IsShowAtkDrag(bool show) {
    // Collected first, so that a model changed since the last call has its bones switched too.
    CollectAtkDrag();
    for (const auto& b : soxAtkDragTransforms)
        if (SoxAtkDrag* bone = b.get()) bone->setEnabled(show);
}

// FollowPage plays this state when the hero page is left and PlayAni's when it comes into view.
// Both do nothing without an animator.
void RolePanel::PlayEmptyAni() {
    if (engine::Animator* a = animator.get()) a->Play("Nothing");
}

void RolePanel::PlayAni() {
    if (engine::Animator* a = animator.get()) a->Play("RolePanel");
}
