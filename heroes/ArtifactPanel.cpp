/*
 * Runs the artifact screen with its info and upgrade pages and the pop-up for a single artifact,
 * and builds the object templates for both and for the list cell. Taps go to a handler, which
 * changes the records through ArtifactManager and then calls RefreshAll, so what is shown is read
 * back from the records and not tracked separately. The page, the selection and the sorted list
 * are shared by all handlers of the screen. Steps 2 to 7 of the guide are woven through these
 * handlers, each moving the highlight to the next control. The templates must be registered before
 * a screen is opened, and the child names they use are looked up again at run time.
 */
#include "heroes/ArtifactPanel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingScrollList.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/VrelExtend.h"
#include "framework/tools/ExTools.h"
#include "heroes/ArtifactManager.h"
#include "heroes/ArtifactViews.h"
#include "heroes/RolePanel.h"
#include "meta/daily/GuideManager.h"
#include "player/ItemManager.h"
#include "player/ItemTables.h"
#include "player/PlayerTips.h"
#include "player/UserDataManager.h"
#include "services/analytics/EventTracker.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/PanelTemplates.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::Tweens;
using engine::UiNode;
using engine::Vector2;
using engine::Vector3;
using Data = std::shared_ptr<ArtifactDynamicData>;

namespace {

using UiSprite::kWhite;
constexpr const char* kControllerPath = "UI/Animators/ArtifactPanel";
constexpr const char* kCellPath = "UI/Artifact/ArtifactCell";

std::string Local(const std::string& key) { return Vrel::VrelExtend::ToText(key); }

int64_t Held(ItemType type) { return UserDataManager::GetItemCount(type); }

// A price of type None counts as not held, so a missing cost never looks affordable. A real item
// type with num 0 does count as held.
bool Holds(const ResourceItem& price) { return price.itemType != ItemType::None && Held(price.itemType) >= price.num; }

// An unset image is skipped silently. An item without a row is logged, and the image keeps the
// sprite it had.
void SetItemIcon(const Ref<engine::Image>& image, ItemType type) {
    engine::Image* i = image.get();
    if (!i) return;
    if (auto row = ItemManager::GetOneItem(type))
        i->setSprite(row->Icon());
    else
        engine::Log::Error("ArtifactPanel: price item " + std::to_string(static_cast<int32_t>(type)) +
                           " has no item row; no icon");
}

// Earlier listeners are removed first, so one tap runs one function however often the button is
// set up.
void SetButton(const Ref<engine::Button>& button, std::function<void()> fn) {
    if (engine::Button* b = button.get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(std::move(fn));
    }
}

// The tab's selected or unselected children.
void ShowTab(GameObject* tab, bool selected) {
    // The child names here and in SetTabText must match the ones BuildArtifactPanel gives the
    // tabs. A child that is not found is skipped without a log.
    if (!tab) return;
    for (const char* name : {"img_select", "txt_select"})
        if (engine::Transform* c = tab->transform()->Find(name)) c->gameObject()->SetActive(selected);
    for (const char* name : {"img_unselect", "txt_unselect"})
        if (engine::Transform* c = tab->transform()->Find(name)) c->gameObject()->SetActive(!selected);
}

// Writes the caption into both the selected and the unselected text, so switching tabs needs no
// new text, just ShowTab.
void SetTabText(GameObject* tab, const std::string& text) {
    if (!tab) return;
    for (const char* name : {"txt_select", "txt_unselect"})
        if (engine::Transform* c = tab->transform()->Find(name))
            if (auto* t = c->gameObject()->GetComponent<engine::Text>()) t->setText(text);
}

// Stops at the first artifact that can be unlocked, levelled or ranked up. Each call fetches the
// whole sorted list, so it belongs in refreshes, not in per-frame code.
bool AnyCanOperate() {
    for (const Data& d : ArtifactManager::GetAllArtifactBySort())
        if (d && d->CanOperation()) return true;
    return false;
}

// Nothing reads this value: initialising it is what registers the callback that resets the panel's
// static open state.
[[maybe_unused]] const bool kKept =
    engine::StateRegistry::Add(engine::StateLayer::Game, "ArtifactPanel statics", [] { ArtifactPanel::ResetOpen(); });

} // namespace

// ---- ArtifactPanel ----

void ArtifactPanel::Describe(engine::ComponentTypeInfo& info) {
    info.Inherits<BaseUIForm>();
    // Makes the method callable by name, which is how the unlock animation reports its end. The
    // animator trigger set in OnUnlockClick has the same name but is a separate thing.
    info.Message<ArtifactPanel>("UnlockArtifact", &ArtifactPanel::UnlockArtifact);
}

// False also when no panel holds the instance, so callers need not check first whether the screen
// is open.
bool ArtifactPanel::OnPage(ArtifactPanelType type) {
    ArtifactPanel* p = instance.get();
    return p && p->curPanelType == type;
}

Data ArtifactPanel::Selection() {
    ArtifactPanel* p = instance.get();
    return p ? p->curArtifast : nullptr;
}

// Opens the screen with an optional selection. The selection is parked in statics before
// OpenUIForms because Display may run inside that call and take it from there. Display clears
// openPending_, and that flag is how this method knows afterwards whether the selection still has
// to be applied.
ArtifactPanel* ArtifactPanel::Open(Data selectArtifact) {
    openWith_ = std::move(selectArtifact);
    openPending_ = true;
    UIManager* ui = UIManager::GetInstance();
    auto* p = ui ? ui->OpenUIForms<ArtifactPanel>(UIPanelType::ArtifactPanel) : nullptr;
    if (!p) {
        // Both statics are cleared on failure, otherwise the next opening without a selection
        // would pick up this old one.
        openPending_ = false;
        openWith_ = nullptr;
        engine::Log::Error("ArtifactPanel: the artifact screen could not open");
        return nullptr;
    }
    // Shown already: no Display came to take the selection.
    if (openPending_) {
        openPending_ = false;
        p->Init(std::exchange(openWith_, nullptr));
    }
    return p;
}

void ArtifactPanel::Display() {
    BaseUIForm::Display();
    // Opened by panel type alone (no Open), the screen still fills itself.
    openPending_ = false;
    // The exchange leaves openWith_ empty, so a selection is used once. With a null one Init keeps
    // the artifact that was selected before.
    Init(std::exchange(openWith_, nullptr));
}

void ArtifactPanel::Awake() {
    BaseUIForm::Awake();
    // A panel that cannot claim the instance stops here, with no texts set and no buttons wired.
    if (!instance.Claim(this)) return;
    curPanelType = ArtifactPanelType::Info;
    // Artifact 1 is the default selection until Open or a tap in the list names another one.
    curArtifast = ArtifactManager::GetArtifactData(1);
    const std::string title = Local("神器界面_标题_神器");
    Vrel::ExTools::SetText(txt_one, title + "1");
    Vrel::ExTools::SetText(txt_two, title + "2");
    if (!gro_btn_types.empty()) SetTabText(gro_btn_types[0].get(), Local("神器界面_标题_神器信息"));
    if (gro_btn_types.size() > 1) SetTabText(gro_btn_types[1].get(), Local("神器界面_标题_神器强化"));
    // The listeners capture this Ref and test it on each call, so one that fires after the panel
    // is gone does nothing.
    Ref<ArtifactPanel> self(this);
    // The tab index is cast to ArtifactPanelType, so the order of gro_btn_types must follow the
    // enum values: the info tab first, then the upgrade tab. RefreshAll compares the same two
    // numbers to mark the selected tab.
    for (size_t i = 0; i < gro_btn_types.size(); ++i)
        if (auto* b = gro_btn_types[i] ? gro_btn_types[i]->GetComponent<engine::Button>() : nullptr)
            b->onClick.AddListener([self, i] {
                if (ArtifactPanel* p = self.get()) p->OnTabTap(static_cast<ArtifactPanelType>(i));
            });
    SetButton(btn_upgrade, [self] {
        if (ArtifactPanel* p = self.get()) p->OnUpgradeClick();
    });
    SetButton(btn_jiesuo, [self] {
        if (ArtifactPanel* p = self.get()) p->OnUnlockClick();
    });
    SetButton(btn_info, [self] {
        if (ArtifactPanel* p = self.get()) p->OnInfoClick();
    });
    SetButton(btn_close, [self] {
        if (ArtifactPanel* p = self.get()) p->Close();
    });
    if (engine::RecyclingScrollList* l = listComponent.get()) {
        // Set here, ahead of the first SetCount in Init, so the list already knows how to fill its
        // cells when it gets a length.
        l->renderCell = [self](GameObject* cell, int index) {
            if (ArtifactPanel* p = self.get()) p->RenderCell(cell, index);
        };
    }
}

void ArtifactPanel::OnDestroy() {
    instance.Release(this);
    BaseUIForm::OnDestroy();
}

void ArtifactPanel::Close() {
    Vrel::ExTools::CloseButtonSound();
    // Sent before the base class closes the form, so listeners hear of the change while the panel
    // is still up.
    Vrel::VrelExtend::SendEvent(nullptr, kChangeEvent);
    BaseUIForm::Close();
}

bool ArtifactPanel::GuideAt(int progress) const { return GuideManager::AtStage(kGuideStep, progress); }

// A stage of the running guide: the highlight moves on, the guide is not started again.
void ArtifactPanel::GuideTo(int progress, GameObject* target) {
    // The new step is stored before the highlight moves. The steps handled here run as follows: 2
    // opens on the upgrade page, 3 waits for the unlock, 4 for the tab change, 5 for equipping, 6
    // for the info button of a slot, and 7 ends the guide.
    GuideManager::progress = progress;
    GuideManager::SetTarget(target, true, 1, 1.0f, true, 0);
}

void ArtifactPanel::SendEvents(std::initializer_list<const char*> names) {
    for (const char* name : names) Vrel::VrelExtend::SendEvent(nullptr, name);
}

// Prepares the page for display and rebuilds the list. A null argument keeps the current
// selection, which is what a tab change relies on.
void ArtifactPanel::Init(Data selectArtifact) {
    if (selectArtifact) curArtifast = std::move(selectArtifact);
    // The guide overrides both the page and the requested selection: it shows the first artifact
    // that can be unlocked and points at the unlock button. If none can be unlocked, the selection
    // stays.
    if (GuideAt(2)) {
        curPanelType = ArtifactPanelType::Upgrade;
        auto can = ArtifactManager::GetCanUnlockArtifactList();
        if (!can.empty()) curArtifast = can.front();
        GuideTo(3, btn_jiesuo ? btn_jiesuo->gameObject() : nullptr);
    }
    if (!curArtifast) curArtifast = ArtifactManager::GetArtifactData(1);
    kit::Show(upBtnRedPoint, curPanelType == ArtifactPanelType::Info && AnyCanOperate());
    kit::Show(img_mask, false);
    // The sorted list is fetched here and not in RefreshAll, so cells keep their places while the
    // player equips or upgrades. The new order shows after a tab change or a reopening.
    showList = ArtifactManager::GetAllArtifactBySort();
    if (engine::RecyclingScrollList* l = listComponent.get()) {
        // Going through 0 makes the second call a real change of count even when the new list is
        // as long as the old one.
        l->SetCount(0);
        l->SetCount(static_cast<int>(showList.size()));
        l->ScrollToIndex(0);
    }
    RefreshAll();
}

// Brings everything visible in line with the records and curPanelType. Handlers call it after each
// change; it does not fetch the list again or alter the scroll position.
void ArtifactPanel::RefreshAll() {
    const bool info = curPanelType == ArtifactPanelType::Info;
    kit::Show(go_info, info);
    kit::Show(go_upgrade, !info);
    if (info)
        RefreshInfoPage();
    else
        RefreshUpgradePage();
    for (size_t i = 0; i < gro_btn_types.size(); ++i)
        ShowTab(gro_btn_types[i].get(), static_cast<int>(i) == static_cast<int>(curPanelType));
    // The dot invites the player to the upgrade page, so it is hidden while that page is open.
    kit::Show(upBtnRedPoint, info && AnyCanOperate());
    RefreshListRedPoints();
    // Sent last, when the pages and red points already show the new state.
    SendEvents({kSelectEvent, kEquipEvent});
}

void ArtifactPanel::RefreshInfoPage() {
    Vrel::ExTools::SetText(txt_attributeTitle, Local("神器界面_标题_总属性加成"));
    // Type 1 sums the base values and type 2 the growth, over all owned artifacts and not just the
    // equipped ones.
    const auto base = ArtifactManager::GetAllArtifactEffect(1);
    const auto extra = ArtifactManager::GetAllArtifactEffect(2);
    for (size_t i = 0; i < kValues; ++i) {
        if (i < baseAttrTxts.size()) Vrel::ExTools::SetText(baseAttrTxts[i], "+" + std::to_string(base[i]));
        if (i < extraAttrTxts.size()) Vrel::ExTools::SetText(extraAttrTxts[i], "+" + std::to_string(extra[i]));
    }
    const auto equipped = ArtifactManager::GetEquippedArtifact();
    Ref<ArtifactPanel> self(this);
    // Cell i stands for equip slot i. GetEquippedArtifact has null entries for empty slots, so an
    // artifact in the second slot stays there when the first is empty.
    for (size_t i = 0; i < artifacts.size(); ++i) {
        Artifact* cell = artifacts[i].get();
        if (!cell) continue;
        const Data data = i < equipped.size() ? equipped[i] : nullptr;
        if (!data) {
            // An empty slot is still initialised, so a cell whose artifact was just taken down
            // drops its old content, and its extra buttons are hidden.
            cell->Init(nullptr, nullptr, false, true, false, false, false, 1, true, false);
            cell->HideExtraBtn();
            continue;
        }
        cell->Init(data, nullptr, false, false, false, false, false, 1, true, false);
        // The first callback takes the artifact down, the second opens its info pop-up. Both
        // capture the record shown now, so the cells must be refreshed whenever the slots change.
        cell->ShowExtraBtn(
            [self, data] {
                ArtifactPanel* p = self.get();
                // At guide step 6 the artifact may not be taken down, since the step waits for a
                // tap on the info button of an equipped one.
                if (!p || p->GuideAt(6)) return;
                Vrel::ExTools::ButtonClickSound();
                ArtifactManager::TakeDownArtifact(data);
                p->RefreshAll();
            },
            false, true,
            [self, data] {
                ArtifactPanel* p = self.get();
                if (p && p->GuideAt(6)) {
                    // Opening the info pop-up completes the last step handled here, so the guide
                    // is closed before the pop-up appears.
                    GuideManager::progress = 7;
                    GuideManager::CloseAll();
                }
                ArtifactInfoPanel::Open(data);
            });
    }
}

// Fills the upgrade page for the selection. Three states lead to different content: not owned,
// owned with something left to buy, and at the top level or rank. Level and rank are judged
// separately.
void ArtifactPanel::RefreshUpgradePage() {
    const Data sel = curArtifast;
    auto row = sel ? sel->StaticInfo() : nullptr;
    if (!sel || !row) {
        engine::Log::Error("ArtifactPanel: the selection has no artifact row; the upgrade page is left as it was");
        return;
    }
    if (sel->isHave) {
        const std::string lv = "Lv:" + std::to_string(sel->Lv());
        Vrel::ExTools::SetText(txt_attrTitle, Vrel::VrelExtend::ToText("神器界面_标题_属性加成"));
        if (engine::Text* t = txt_attrTitle.get()) {
            // The title is read back from the component and its placeholder filled in, so "{0}"
            // becomes "Lv:7" for level 7. A translation without the placeholder gets the level
            // appended after a space.
            std::string title = t->text();
            const size_t at = title.find("{0}");
            t->setText(at == std::string::npos ? title + " " + lv : title.replace(at, 3, lv));
        }
        const auto base = sel->BaseValue();
        const auto extra = sel->ExtraValue();
        for (size_t i = 0; i < kValues; ++i) {
            if (i < txt_baseVals.size()) Vrel::ExTools::SetText(txt_baseVals[i], "+" + std::to_string(base[i]));
            if (i < txt_extralVals.size()) Vrel::ExTools::SetText(txt_extralVals[i], "+" + std::to_string(extra[i]));
        }
    } else {
        // An artifact that is not owned shows zeros, although its row has base values for rank 1.
        Vrel::ExTools::SetText(txt_attrTitle, Local("神器界面_标题_神器未解锁"));
        for (auto* texts : {&txt_baseVals, &txt_extralVals})
            for (const auto& t : *texts) Vrel::ExTools::SetText(t, "0");
    }

    // Level-up block.
    engine::Button* up = btn_upgrade.get();
    // Lv() is at least 1, so an artifact not owned yet shows the price from level 1 to 2.
    if (sel->Lv() < row->maxLv) {
        const ResourceItem price = ArtifactManager::GetUpgradeCost(row->quality, sel->Lv());
        SetItemIcon(img_upgradeCost, price.itemType);
        Vrel::ExTools::SetText(txt_upgradeCount,
                               std::to_string(Held(price.itemType)) + "/" + std::to_string(price.num));
        // Ownership is tested as well as the price, because the price is shown before the unlock
        // too.
        const bool can = sel->isHave && Holds(price);
        kit::Show(go_select, can);
        kit::Show(go_unselect, !can);
        // The button stays tappable when the price is not held; the overlay shows that state, and
        // OnUpgradeClick does the refusing. It is disabled at the top level alone.
        if (up) up->setInteractable(true);
        if (auto* i = img_upgradeCost.get()) i->gameObject()->SetActive(true);
    } else {
        kit::Show(go_select, false);
        kit::Show(go_unselect, true);
        if (up) up->setInteractable(false);
        if (auto* i = img_upgradeCost.get()) i->gameObject()->SetActive(false);
        Vrel::ExTools::SetText(txt_upgradeCount, "");
    }

    // Selection block.
    Vrel::ExTools::SetText(txt_artifactName, Local(sel->Name()));
    // The text key holds the id and the rank, so artifact 3 at rank 2 reads "artifact_desc_3_2"
    // and the description changes with each rank.
    Vrel::ExTools::SetText(txt_desc, Local(sel->SkillDesc()));
    if (Artifact* big = artifact.get()) big->Init(sel, nullptr, false, false, true, false, false, 1, true, false);
    const bool best = sel->isHave && sel->Rank() >= sel->MaxRank;
    kit::Show(go_bestRank, best);
    kit::Show(go_rank, !best);
    if (engine::Button* b = btn_jiesuo.get()) b->setInteractable(!best);
    // At the top rank there is no further price, as the rank table ends with the step from 4 to 5.
    // The rank block is hidden by now, so its old content does not matter.
    if (best) return;
    // One block serves both purchases: the unlock price while not owned, the price of the next
    // rank afterwards. OnUnlockClick chooses in the same way, and the two must stay in step or the
    // shown price would differ from the paid one.
    const ResourceItem price =
        sel->isHave ? ArtifactManager::GetUpRankCost(sel->Id(), sel->Rank()) : row->unlockNeedItem;
    const int64_t held = Held(price.itemType);
    SetItemIcon(img_costType, price.itemType);
    Vrel::ExTools::SetText(txt_prog, std::to_string(held) + "/" + std::to_string(price.num));
    // A price of 0 or less fills the bar and avoids a division by zero. Otherwise the share held
    // is shown: 30 of 40 gives 0.75, and 50 of 40 is held at 1.
    if (engine::Slider* s = slider.get())
        s->setValue(price.num <= 0 || held >= price.num ? 1.0f
                                                        : static_cast<float>(held) / static_cast<float>(price.num));
    kit::Show(img_selectEff, Holds(price));
    // The button carries two captions, unlock and rank up, and exactly one of them is switched on.
    if (auto* t = txt_unlock.get()) t->gameObject()->SetActive(!sel->isHave);
    if (auto* t = txt_rank.get()) t->gameObject()->SetActive(sel->isHave);
}

// Called by the list for each cell it fills. An index outside showList is ignored.
void ArtifactPanel::RenderCell(GameObject* cell, int index) {
    auto* a = cell ? cell->GetComponentInChildren<Artifact>() : nullptr;
    if (!a || index < 0 || index >= static_cast<int>(showList.size())) return;
    const Data data = showList[static_cast<size_t>(index)];
    Ref<ArtifactPanel> self(this);
    auto tap = [self, data] {
        if (ArtifactPanel* p = self.get()) p->OnListTap(data);
    };
    // The last argument is the same page test that RefreshListRedPoints applies to visible cells,
    // so a cell scrolled in later agrees with its neighbours.
    a->Init(data, tap, false, false, true, true, false, Artifact::kListScale, true,
            curPanelType == ArtifactPanelType::Upgrade);
    // The same tap function goes to the cell and to its first extra button, so either one leads to
    // OnListTap.
    a->ShowExtraBtn(tap, false, true, [data] { ArtifactInfoPanel::Open(data); });
}

void ArtifactPanel::RefreshListRedPoints() {
    engine::RecyclingScrollList* l = listComponent.get();
    if (!l) return;
    // Covers just the cells on screen; the others get their red point setting from RenderCell when
    // they are filled.
    for (int index : l->visibleIndices())
        if (GameObject* cell = l->CellAt(index))
            if (auto* a = cell->GetComponentInChildren<Artifact>()) {
                a->isShowRedPoint = curPanelType == ArtifactPanelType::Upgrade;
                a->RefreshRedPoint();
            }
}

// On the upgrade page a tap selects. On the info page it toggles equipping: an equipped artifact
// is taken down, an owned one goes into a free slot, and one not owned just gives the failure
// sound.
void ArtifactPanel::OnListTap(const Data& data) {
    if (!data) return;
    if (curPanelType == ArtifactPanelType::Upgrade) {
        Vrel::ExTools::ButtonClickSound();
        curArtifast = data;
        if (Artifact* big = artifact.get()) big->SelectAnim();
        RefreshAll();
    } else if (!data->isHave) {
        Vrel::ExTools::ButtonFailSound();
    } else if (data->isEquip) {
        Vrel::ExTools::ButtonClickSound();
        ArtifactManager::TakeDownArtifact(data);
        RefreshAll();
    } else {
        Vrel::ExTools::ButtonClickSound();
        // The mask takes all taps for a moment, so a second tap cannot change the slots while the
        // artifact flies in.
        ShowMask(kEquipMaskSeconds, nullptr);
        // The slots must be read before EquipArtifact runs. That call fills the first empty slot,
        // so the first null found here tells where the artifact will land: with {A, null} the slot
        // is 1.
        const auto equipped = ArtifactManager::GetEquippedArtifact();
        const auto empty = std::find(equipped.begin(), equipped.end(), nullptr);
        if (empty != equipped.end()) {
            if (GuideAt(5)) {
                GuideTo(6, artifactGroup_go.get());
                EventTracker::TrackEvent("Guide", "完成装备神器指引");
            }
            const int slot = static_cast<int>(empty - equipped.begin());
            ArtifactManager::EquipArtifact(data);
            // Runs after the artifact is in its slot, because the animation copies the cell that
            // shows it.
            EquipAnim(slot);
        } else {
            Vrel::ExTools::ButtonFailSound();
            PlayerTips::ShowTip(Local("飘分提示_神器装备超出"));
        }
        RefreshAll();
    }
    if (curPanelType == ArtifactPanelType::Info) Vrel::VrelExtend::SendEvent(nullptr, kEquipEvent);
    Vrel::VrelExtend::SendEvent(nullptr, kSelectEvent);
}

// Flies a copy of the slot cell into place while the real cell is hidden.
void ArtifactPanel::EquipAnim(int slot) {
    // The slot cell must show the new artifact before it is copied, or the copy would carry the
    // empty slot.
    RefreshInfoPage();
    if (slot < 0 || slot >= static_cast<int>(artifacts.size())) return;
    Artifact* real = artifacts[static_cast<size_t>(slot)].get();
    GameObject* parent = artifactGroup_go.get();
    if (!real || !parent) return;
    GameObject* copy = engine::Instantiate(real->gameObject(), parent->transform());
    auto* flier = copy ? copy->GetComponent<Artifact>() : nullptr;
    // Leaving here keeps the real cell visible, since it is hidden further down, once the copy is
    // known to work.
    if (!flier) return;
    flier->HideExtraBtn();
    const Vector3 rest = real->transform()->localPosition();
    real->gameObject()->SetActive(false);
    // The copy starts 35 units below the resting place. It gets the real cell's local position,
    // which holds because the template builds the slot cells under this same group.
    copy->transform()->setLocalPosition({rest.x, rest.y - 35, rest.z});
    flier->WuhuQiFei(rest, real->gameObject());
}

// Blocks input for the given time, then runs the optional callback. If the panel is gone by then,
// the callback is dropped too.
void ArtifactPanel::ShowMask(float seconds, std::function<void()> after) {
    kit::Show(img_mask, true);
    Ref<ArtifactPanel> self(this);
    Tweens::Timer(seconds)
        ->OnComplete([self, after = std::move(after)] {
            ArtifactPanel* p = self.get();
            if (!p) return;
            // The mask goes before the callback runs, so the callback may put up a new one.
            kit::Show(p->img_mask, false);
            if (after) after();
        })
        .SetUpdate(true)
        .SetTarget(gameObject());
}

void ArtifactPanel::OnTabTap(ArtifactPanelType type) {
    Vrel::ExTools::ButtonClickSound();
    // A tap on the open tab ends here, so it neither rebuilds the list nor advances the guide.
    if (type == curPanelType) return;
    if (GuideAt(4)) GuideTo(5, guideArtifactTrans.get());
    curPanelType = type;
    // Null keeps the selection across pages. The list is sorted anew and scrolls back to its
    // start.
    Init(nullptr);
}

// Runs a value text from the old number up to the new one. Equal numbers leave the text alone.
void ArtifactPanel::CountUp(const Ref<engine::Text>& text, int from, int to) {
    engine::Text* t = text.get();
    if (!t || from == to) return;
    // RefreshAll has already written the final number, so the old one is put back at once to avoid
    // a flash of the result.
    t->setText("+" + std::to_string(from));
    Ref<engine::Text> target(t);
    // The running value is shared by the getter and the setter, which go on being called after
    // this function has returned.
    auto value = std::make_shared<float>(static_cast<float>(from));
    Tweens::To<float>([value] { return *value; },
                      [value, target](const float& v) {
                          *value = v;
                          // Shown rounded down: on the way from 120 to 150, a value of 134.6 reads
                          // "+134". The completion callback then writes the exact end value.
                          if (engine::Text* x = target.get())
                              x->setText("+" + std::to_string(static_cast<int>(std::floor(v))));
                      },
                      static_cast<float>(to), kCountUpSeconds)
        ->OnComplete([target, to] {
            if (engine::Text* x = target.get()) x->setText("+" + std::to_string(to));
        })
        .SetUpdate(true)
        .SetTarget(t);
}

void ArtifactPanel::OnUpgradeClick() {
    const Data sel = curArtifast;
    auto row = sel ? sel->StaticInfo() : nullptr;
    // The button can be tapped in states where nothing may be bought, so ownership and level are
    // tested again here.
    if (!sel || !row || !sel->isHave || sel->Lv() >= row->maxLv) return;
    const ResourceItem price = ArtifactManager::GetUpgradeCost(row->quality, sel->Lv());
    if (!Holds(price)) return;
    // The old values are taken before the payment, because PayAndUpgrade changes this same record
    // and they could not be read afterwards.
    const auto oldBase = sel->BaseValue();
    const auto oldExtra = sel->ExtraValue();
    if (!ArtifactManager::PayAndUpgrade(sel)) return;
    Vrel::ExTools::ButtonClickSound("uplv");
    // Must come before the count-up, as it writes the final numbers and would overwrite a running
    // start value.
    RefreshAll();
    const auto base = sel->BaseValue();
    const auto extra = sel->ExtraValue();
    for (size_t i = 0; i < kValues; ++i) {
        // Just the values that grew are animated. The growth part is multiplied by the level, so a
        // growth of 10 runs from 30 to 40 when the level goes from 3 to 4.
        if (i < txt_baseVals.size() && base[i] > oldBase[i]) CountUp(txt_baseVals[i], oldBase[i], base[i]);
        if (i < txt_extralVals.size() && extra[i] > oldExtra[i]) CountUp(txt_extralVals[i], oldExtra[i], extra[i]);
    }
    Vrel::VrelExtend::SendEvent(nullptr, kUpgradeEvent);
}

// Handles both purchases of the shared button: the unlock while the artifact is not owned, a
// rank-up once it is. The two then finish differently, with a timed mask for the rank-up and the
// animator for the unlock.
void ArtifactPanel::OnUnlockClick() {
    const Data sel = curArtifast;
    auto row = sel ? sel->StaticInfo() : nullptr;
    if (!sel || !row) return;
    // At the top rank there is nothing to buy: refused before any payment.
    if (sel->isHave && sel->Rank() >= sel->MaxRank) {
        Vrel::ExTools::ButtonFailSound();
        return;
    }
    const ResourceItem price =
        sel->isHave ? ArtifactManager::GetUpRankCost(sel->Id(), sel->Rank()) : row->unlockNeedItem;
    if (!Holds(price)) return;
    // Remembered before paying, because a successful unlock makes the artifact owned and the test
    // below would then take it for a rank-up.
    const bool owned = sel->isHave;
    if (!(owned ? ArtifactManager::PayAndUpRank(sel) : ArtifactManager::PayAndUnlock(sel))) return;
    Vrel::ExTools::ButtonClickSound("upstar");
    if (owned) {
        // This is the rank just reached. Markers count from 0, so reaching rank 3 places the star
        // at child 2.
        const int rank = sel->Rank();
        GameObject* stars = starGroup.get();
        GameObject* tpl = go_starEff.get();
        if (stars && tpl && rank >= 1 && rank <= stars->transform()->childCount()) {
            const Vector3 at = stars->transform()->GetChild(rank - 1)->localPosition();
            if (GameObject* star = engine::Instantiate(tpl, stars->transform())) {
                star->SetActive(true);
                // The star starts 15 units below its marker, and its component is given the marker
                // position.
                star->transform()->setLocalPosition({at.x, at.y - 15, at.z});
                if (auto* s = star->GetComponent<ArtifactStar>()) s->Init(at);
            }
        }
        // The glow and the button are switched off while the star animation plays; the masked wait
        // ends with the callback below.
        kit::Show(img_selectEff, false);
        if (engine::Button* b = btn_jiesuo.get()) b->setInteractable(false);
        Ref<ArtifactPanel> self(this);
        ShowMask(kRankUpMaskSeconds, [self] {
            ArtifactPanel* p = self.get();
            if (!p) return;
            // Order matters here: RefreshAll comes after the glow and the button are turned on, so
            // that it can turn them off again when the top rank is reached or the next price is
            // not held.
            kit::Show(p->img_selectEff, true);
            if (engine::Button* b = p->btn_jiesuo.get()) b->setInteractable(true);
            p->RefreshAll();
            Vrel::VrelExtend::SendEvent(nullptr, kRefreshStarEvent);
        });
        return;
    }
    // The page is not refreshed yet; that waits for UnlockArtifact, which comes at the end of the
    // animation.
    if (auto* anim = GetComponent<engine::Animator>()) anim->SetTrigger("UnlockArtifact");
    if (GuideAt(3)) {
        // The tutorial keeps no record of finished steps yet: the finish is told each time.
        EventTracker::TrackEvent("Guide", "完成神器解锁");
        GuideTo(4, gro_btn_types.empty() ? nullptr : gro_btn_types[0].get());
    }
    // Without an animator the end of the animation comes at once.
    if (!GetComponent<engine::Animator>()) UnlockArtifact();
}

// Second half of an unlock, run when the animation ends: the page now shows the artifact as owned
// and the light behind it comes on.
void ArtifactPanel::UnlockArtifact() {
    RefreshAll();
    kit::Show(effectBgLight, curArtifast && curArtifast->isHave);
    Vrel::VrelExtend::SendEvent(nullptr, kUnlockEvent);
}

void ArtifactPanel::OnInfoClick() {
    Vrel::ExTools::ButtonClickSound();
    ArtifactInfoPanel::Open(curArtifast);
}

// ---- ArtifactInfoPanel ----

void ArtifactInfoPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

// The data is handed over after opening, on every call, so a pop-up that is already up changes to
// the new artifact. Returns null when it could not open.
ArtifactInfoPanel* ArtifactInfoPanel::Open(Data data) {
    UIManager* ui = UIManager::GetInstance();
    auto* p = ui ? ui->OpenUIForms<ArtifactInfoPanel>(UIPanelType::ArtifactInfoPanel) : nullptr;
    if (p) p->Init(std::move(data));
    return p;
}

void ArtifactInfoPanel::Awake() {
    BaseUIForm::Awake();
    // The button is found by name, so it must match the name BuildArtifactInfoPanel gives it.
    // Without such a child no close handler is bound.
    if (engine::Transform* close = transform()->FindDeep("BtnClose"))
        BindClick(close->gameObject(), this, &ArtifactInfoPanel::Close);
}

void ArtifactInfoPanel::Close() {
    Vrel::ExTools::CloseButtonSound();
    BaseUIForm::Close();
}

void ArtifactInfoPanel::Init(Data data) {
    curData = std::move(data);
    auto row = curData ? curData->StaticInfo() : nullptr;
    // Covers both missing data and a record without a row. The texts keep what they showed before.
    if (!row) {
        engine::Log::Error("ArtifactInfoPanel: no artifact row to show");
        return;
    }
    if (Artifact* cell = artifact.get())
        cell->Init(curData, nullptr, false, false, false, false, false, 0.6f, true, false);
    Vrel::ExTools::SetText(txt_artifactName, Local(curData->Name()));
    Vrel::ExTools::SetText(txt_useCount, Local(row->Describe()));
    // Lists the effect text of each rank and not just the current one. For artifact 2 the keys run
    // from "artifact_desc_2_1" upwards, the same keys SkillDesc uses for a single rank.
    for (size_t i = 0; i < descList.size(); ++i)
        Vrel::ExTools::SetText(descList[i], Local("artifact_desc_" + curData->IdStr() + "_" + std::to_string(i + 1)));
}

// ---- templates ----

namespace {

UiNode Label(UiNode& parent, const std::string& name, Vector2 size, Vector2 at, int textSize) {
    UiNode n = parent.Child(name);
    // Labels let taps through, so one lying over a button does not swallow them.
    n.Corner(TextAnchor::MiddleCenter, size, at).Text("", textSize).NoRaycast();
    return n;
}

Ref<engine::Text> LabelRef(UiNode& parent, const std::string& name, Vector2 size, Vector2 at, int textSize = 30) {
    return Ref<engine::Text>(Label(parent, name, size, at, textSize).Get<engine::Text>());
}

// The label may be empty; some buttons below get their captions as separate children instead.
Ref<engine::Button> ButtonRef(UiNode& parent, const std::string& name, Vector2 size, Vector2 at,
                              const std::string& label) {
    UiNode b = parent.Child(name);
    b.Corner(TextAnchor::MiddleCenter, size, at).Image(kWhite, {0.85f, 0.55f, 0.12f, 1}).Button();
    b.Child("label").Stretch().Text(label, 30).NoRaycast();
    return Ref<engine::Button>(b.Get<engine::Button>());
}

// Four value texts in a column, attack first.
std::vector<Ref<engine::Text>> ValueColumn(UiNode& parent, const std::string& prefix, float x, float top) {
    std::vector<Ref<engine::Text>> out;
    // Rows are 60 units apart going down, so a top of 450 gives 450, 390, 330 and 270. The order
    // must match the value arrays, which the refresh methods write by index.
    for (int i = 0; i < ArtifactPanel::kValues; ++i)
        out.push_back(
            LabelRef(parent, prefix + std::to_string(i), {220, 50}, {x, top - 60.0f * static_cast<float>(i)}));
    return out;
}

std::shared_ptr<GameObject> BuildCellTemplate() {
    UiNode root;
    auto tpl = UiNode::Template("ArtifactCell", &root);
    root.Size(200, 200);
    // The artifact cell is a child of the template root, which is why the list code searches the
    // children for the component.
    BuildArtifactCell(root, "cell", {0, 0});
    return tpl;
}

// Builds the whole screen and binds its parts to the panel's fields. PanelRoot sets both body and
// p, so neither may be used before that call.
std::shared_ptr<GameObject> BuildArtifactPanel() {
    UiNode body;
    ArtifactPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::ArtifactPanel, body, p, 1040, 1800);
    if (auto* anim = tpl->AddComponent<engine::Animator>()) {
        anim->controllerPath = kControllerPath;
        // Unscaled time keeps the unlock animation, and with it the refresh at its end,
        // independent of the game's time scale.
        anim->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    }
    // Tabs.
    for (int i = 0; i < 2; ++i) {
        // The two tabs are centred at x -170 and 170. Their four child names are the ones ShowTab
        // and SetTabText look for.
        UiNode tab = body.Child("tab" + std::to_string(i));
        tab.Corner(TextAnchor::UpperCenter, {300, 90}, {-170.0f + 340.0f * static_cast<float>(i), -30})
            .Image(kWhite, {0.25f, 0.28f, 0.36f, 1})
            .Button();
        tab.Child("img_select").Stretch().Image(kWhite, {0.95f, 0.75f, 0.2f, 1}).NoRaycast();
        tab.Child("img_unselect").Stretch().Image(kWhite, {0.3f, 0.32f, 0.4f, 1}).NoRaycast();
        tab.Child("txt_select").Stretch().Text("", 34).NoRaycast();
        tab.Child("txt_unselect").Stretch().Text("", 34).NoRaycast();
        p->gro_btn_types.push_back(Ref<GameObject>(tab.go()));
    }
    UiNode red = body.Child("upBtnRedPoint");
    // The upgrade tab spans x 20 to 320, so a dot at 300 sits near its right edge.
    red.Corner(TextAnchor::UpperCenter, {28, 28}, {300, -30}).Image(kWhite, {0.9f, 0.1f, 0.1f, 1}).NoRaycast();
    kit::Bind(p->upBtnRedPoint, red);

    // Info page.
    UiNode info = body.Child("go_info");
    info.Corner(TextAnchor::UpperCenter, {1000, 1200}, {0, -140});
    kit::Bind(p->go_info, info);
    p->txt_attributeTitle = LabelRef(info, "txt_attributeTitle", {800, 60}, {0, 540}, 36);
    p->baseAttrTxts = ValueColumn(info, "baseAttr", -200, 450);
    p->extraAttrTxts = ValueColumn(info, "extraAttr", 200, 450);
    UiNode group = info.Child("artifactGroup_go");
    group.Corner(TextAnchor::MiddleCenter, {800, 300}, {0, -50});
    kit::Bind(p->artifactGroup_go, group);
    // The highlight targets of guide steps 5 and 6 are both this group in the template.
    kit::Bind(p->guideArtifactTrans, group);
    // The position in this vector is the slot number, so slot 0 lies at x -200 under the first
    // title and slot 1 at 200 under the second.
    for (int i = 0; i < ArtifactManager::kSlotCount; ++i)
        p->artifacts.push_back(Ref<Artifact>(
            BuildArtifactCell(group, "slot" + std::to_string(i), {-200.0f + 400.0f * static_cast<float>(i), 0})));
    p->txt_one = LabelRef(info, "txt_one", {300, 50}, {-200, 130});
    p->txt_two = LabelRef(info, "txt_two", {300, 50}, {200, 130});

    // Upgrade page.
    UiNode upg = body.Child("go_upgrade");
    upg.Corner(TextAnchor::UpperCenter, {1000, 1200}, {0, -140});
    kit::Bind(p->go_upgrade, upg);
    UiNode light = upg.Child("effectBgLight");
    light.Corner(TextAnchor::MiddleCenter, {360, 360}, {0, 380}).Image(kWhite, {1, 0.95f, 0.6f, 0.3f}).NoRaycast();
    kit::Bind(p->effectBgLight, light);
    // Starts dark and is lit by UnlockArtifact.
    light.go()->SetActive(false);
    p->artifact = Ref<Artifact>(BuildArtifactCell(upg, "artifact", {0, 380}));
    UiNode stars = upg.Child("starGroup");
    stars.Corner(TextAnchor::MiddleCenter, {300, 40}, {0, 250});
    kit::Bind(p->starGroup, stars);
    // Empty markers, 60 units apart from x -120, one for each star. A rank-up reads its star
    // position from them by index.
    for (int i = 0; i < Artifact::kStars; ++i)
        stars.Child("pos" + std::to_string(i))
            .Corner(TextAnchor::MiddleCenter, {10, 10}, {-120.0f + 60.0f * static_cast<float>(i), 0});
    // Placed beside starGroup and not in it, as a child of the group would be counted as a marker.
    // It stays inactive, and each copy is switched on separately.
    UiNode starEff = upg.Child("go_starEff");
    starEff.Corner(TextAnchor::MiddleCenter, {40, 40}).Image(kWhite, {1, 0.9f, 0.3f, 1}).NoRaycast();
    starEff.Add<ArtifactStar>();
    kit::Bind(p->go_starEff, starEff);
    starEff.go()->SetActive(false);
    p->txt_artifactName = LabelRef(upg, "txt_artifactName", {700, 60}, {0, 190}, 40);
    p->txt_desc = LabelRef(upg, "txt_desc", {900, 110}, {0, 110}, 28);
    p->txt_attrTitle = LabelRef(upg, "txt_attrTitle", {800, 56}, {0, 20}, 34);
    p->txt_baseVals = ValueColumn(upg, "baseVal", -200, -50);
    p->txt_extralVals = ValueColumn(upg, "extraVal", 200, -50);

    UiNode rank = upg.Child("go_rank");
    rank.Corner(TextAnchor::MiddleCenter, {460, 200}, {-250, -340});
    kit::Bind(p->go_rank, rank);
    kit::Bind(p->img_costType, rank.Child("img_costType").Corner(TextAnchor::MiddleLeft, {64, 64}).Image().NoRaycast());
    UiNode bar = rank.Child("slider");
    bar.Corner(TextAnchor::MiddleCenter, {300, 30}, {40, 40}).Image(kWhite, {0.2f, 0.2f, 0.25f, 1});
    UiNode fill = bar.Child("Fill");
    fill.Stretch().Image(kWhite, {0.95f, 0.75f, 0.2f, 1}).NoRaycast();
    auto* s = bar.Add<engine::Slider>();
    kit::Bind(s->fillRect, fill);
    // The slider is used as a progress bar, so the player cannot drag it.
    s->setInteractable(false);
    p->slider = Ref<engine::Slider>(s);
    p->txt_prog = LabelRef(rank, "txt_prog", {300, 40}, {40, 0}, 26);
    p->btn_jiesuo = ButtonRef(rank, "btn_jiesuo", {260, 80}, {40, -60}, "");
    UiNode glow = rank.Child("img_selectEff");
    // The glow covers the button but lets taps through to it.
    glow.Corner(TextAnchor::MiddleCenter, {280, 100}, {40, -60}).Image(kWhite, {1, 1, 0.6f, 0.35f}).NoRaycast();
    kit::Bind(p->img_selectEff, glow);
    // Both captions lie on the one button, and RefreshUpgradePage shows the fitting one. Their
    // names are the prefix plus the text key, while the texts themselves start empty.
    if (GameObject* b = p->btn_jiesuo ? p->btn_jiesuo->gameObject() : nullptr) {
        UiNode bn(b);
        kit::Bind(
            p->txt_unlock,
            bn.Child(std::string(BaseUIForm::kI18nPrefix) + "神器界面_按钮_解锁").Stretch().Text("", 30).NoRaycast());
        kit::Bind(
            p->txt_rank,
            bn.Child(std::string(BaseUIForm::kI18nPrefix) + "神器界面_按钮_升星").Stretch().Text("", 30).NoRaycast());
    }
    UiNode best = upg.Child("go_bestRank");
    // Same size and place as go_rank, so at the top rank this notice takes its spot.
    best.Corner(TextAnchor::MiddleCenter, {460, 200}, {-250, -340}).Image(kWhite, {0.95f, 0.75f, 0.2f, 0.5f});
    best.Child(std::string(BaseUIForm::kI18nPrefix) + "神器界面_最高星级").Stretch().Text("", 32).NoRaycast();
    kit::Bind(p->go_bestRank, best);

    UiNode lvBlock = upg.Child("lvBlock");
    lvBlock.Corner(TextAnchor::MiddleCenter, {460, 200}, {250, -340});
    kit::Bind(p->img_upgradeCost,
              lvBlock.Child("img_upgradeCost").Corner(TextAnchor::MiddleLeft, {64, 64}, {0, 40}).Image().NoRaycast());
    p->txt_upgradeCount = LabelRef(lvBlock, "txt_upgradeCount", {300, 40}, {40, 40}, 26);
    p->btn_upgrade = ButtonRef(lvBlock, "btn_upgrade", {260, 80}, {40, -40}, "");
    if (GameObject* b = p->btn_upgrade ? p->btn_upgrade->gameObject() : nullptr) {
        UiNode bn(b);
        // The two overlays show whether the upgrade can be bought. The caption is added after them
        // so that they do not lie over it.
        p->go_select =
            Ref<GameObject>(bn.Child("go_select").Stretch().Image(kWhite, {0.3f, 0.8f, 0.3f, 0.4f}).NoRaycast().go());
        p->go_unselect =
            Ref<GameObject>(bn.Child("go_unselect").Stretch().Image(kWhite, {0.4f, 0.4f, 0.4f, 0.6f}).NoRaycast().go());
        bn.Child(std::string(BaseUIForm::kI18nPrefix) + "神器界面_按钮_升级").Stretch().Text("", 30).NoRaycast();
    }
    p->btn_info = ButtonRef(upg, "btn_info", {80, 80}, {200, 380}, "?");

    // The list of all artifacts under both pages.
    UiNode view = body.Child("list");
    view.Corner(TextAnchor::LowerCenter, {1000, 300}, {0, 120}).Image(kWhite, {0, 0, 0, 0.25f});
    view.Scroll(false, true);
    auto* l = view.Add<engine::RecyclingScrollList>();
    // The cell template is loaded by path while this panel is built, so its registration has to
    // come first.
    l->cellTemplate = Ref<GameObject>(engine::Resources::Load(kCellPath));
    l->cellSize = {130, 260};
    l->spacing = {10, 0};
    l->padding = {10, 10, 20, 20};
    l->horizontal = true;
    l->columns = 1;
    kit::Bind(p->list, view);
    p->listComponent = Ref<engine::RecyclingScrollList>(l);

    kit::Bind(p->btn_close, kit::CloseButton(body, "btn_close"));
    // Added as the last child so that it lies over everything, the close button included. Its
    // image is fully transparent but still takes taps, so NoRaycast must not be added here.
    UiNode mask = body.Child("img_mask");
    mask.Stretch().Image(kWhite, {0, 0, 0, 0});
    kit::Bind(p->img_mask, mask);
    mask.go()->SetActive(false);
    return tpl;
}

std::shared_ptr<GameObject> BuildArtifactInfoPanel() {
    UiNode body;
    ArtifactInfoPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::ArtifactInfoPanel, body, p, 900, 1000);
    p->artifact = Ref<Artifact>(BuildArtifactCell(body, "artifact", {0, 330}));
    p->txt_artifactName = LabelRef(body, "txt_artifactName", {700, 60}, {0, 200}, 40);
    p->txt_useCount = LabelRef(body, "txt_useCount", {800, 60}, {0, 130}, 28);
    // One line per rank, 80 units apart from y 50 down to -270. Init fills them by index, so the
    // first line is rank 1.
    for (int i = 0; i < ArtifactTableInfo::kRanks; ++i)
        p->descList.push_back(
            LabelRef(body, "desc" + std::to_string(i), {820, 70}, {0, 50.0f - 80.0f * static_cast<float>(i)}, 26));
    // Awake looks for exactly this name to bind the closing.
    kit::CloseButton(body, "BtnClose");
    return tpl;
}

} // namespace

void InstallArtifactPanel() {
    // The role panel opens this screen through the hook, so this must run before the hook is used.
    RolePanel::calls.openArtifact = [](const Data& data) { ArtifactPanel::Open(data); };
}

// Registers the three builders under the paths they are loaded by. The cell path must be known by
// the time the panel is built, since that builder loads the cell template.
void RegisterArtifactPanelTemplates() {
    engine::Resources::RegisterTemplate(kCellPath, BuildCellTemplate);
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::ArtifactPanel), BuildArtifactPanel);
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::ArtifactInfoPanel), BuildArtifactInfoPanel);
}
