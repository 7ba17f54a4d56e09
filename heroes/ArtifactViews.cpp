/*
 * Builds and draws the artifact cell, and runs the pop-up that shows artifacts by animation. A
 * cell gets its record through Init, which decides which layers are visible, and then redraws
 * itself from the record. After that it follows the artifact screen's events, comparing its own
 * record with the screen's static selection. The pop-up reuses the same cells: the first artifact
 * plays alone, the others follow as a group, and the panel then closes itself. Its steps are
 * chained by tween callbacks, and a show counter tells callbacks of an earlier show that they are
 * out of date.
 */
#include "heroes/ArtifactViews.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/VrelExtend.h"
#include "framework/events/GameEvent.h"
#include "framework/text/StaticText.h"
#include "framework/tools/ExTools.h"
#include "heroes/ArtifactManager.h"
#include "heroes/ArtifactPanel.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/RepeatButton.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPanelType.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::Tweens;
using engine::UiNode;
using engine::UiTweens;
using engine::Vector2;
using engine::Vector3;

namespace {

using UiSprite::kWhite;
const engine::Color kTitleColour{0.9647f, 0.95683f, 0.972549f, 1.0f};

// Takes a null transform and does nothing, so callers can pass on the result of an optional widget
// without a check of their own.
void SetScale(engine::Transform* t, float s) {
    if (t) t->setLocalScale({s, s, s});
}

} // namespace

// The order of the children matters, since later ones lie over earlier ones: the frame comes
// before the icon, the lock after the mask, and the extra tap area last. A new layer has to be
// inserted at its drawing depth, not simply added at the end.
Artifact* BuildArtifactCell(UiNode& parent, const std::string& name, Vector2 pos) {
    UiNode cell = parent.Child(name);
    cell.Corner(TextAnchor::MiddleCenter, {200, 200}, pos);
    auto* a = cell.Add<Artifact>();
    UiNode self = cell.Child("btn_self");
    // Alpha 0 keeps the image invisible; it is there to give the button a surface to tap.
    self.Stretch().Image(kWhite, {1, 1, 1, 0}).Button();
    kit::Bind(a->btn_self, self);
    kit::Bind(a->img_unequip, cell.Child("img_unequip").Stretch().Image(kWhite, {0.3f, 0.3f, 0.3f, 1}));
    kit::Bind(a->img_effect,
              cell.Child("img_effect").Stretch(-20, -20, -20, -20).Image(kWhite, {1, 0.9f, 0.4f, 0.4f}).NoRaycast());
    a->img_effect->SetActive(false);
    kit::Bind(a->img_selectEff,
              cell.Child("img_selectEff").Stretch(-12, -12, -12, -12).Image(kWhite, {1, 1, 0.6f, 0.5f}).NoRaycast());
    kit::Bind(a->img_outline, cell.Child("img_outline").Stretch().Image().NoRaycast());
    a->img_outlineNoLv =
        Ref<engine::Image>(cell.Child("img_outlineNoLv").Stretch().Image().NoRaycast().Get<engine::Image>());
    a->img_artifact =
        Ref<engine::Image>(cell.Child("img_artifact").Stretch(20, 20, 20, 20).Image().NoRaycast().Get<engine::Image>());
    kit::Bind(a->txt_level, cell.Child("txt_level").Corner(TextAnchor::LowerCenter, {180, 36}, {0, 8}).Text("", 24));
    UiNode stars = cell.Child("starGroup");
    stars.Corner(TextAnchor::UpperCenter, {180, 32}, {0, -4}).Horizontal(4, {}, TextAnchor::MiddleCenter);
    kit::Bind(a->starGroup, stars);
    for (int i = 0; i < Artifact::kStars; ++i)
        a->starlists.push_back(Ref<engine::Image>(
            stars.Child("star" + std::to_string(i)).Element(28, 28).Image().NoRaycast().Get<engine::Image>()));
    kit::Bind(a->img_equip, cell.Child("img_equip")
                                .Corner(TextAnchor::UpperLeft, {40, 40})
                                .Image(kWhite, {0.3f, 0.9f, 0.3f, 1})
                                .NoRaycast());
    kit::Bind(a->mask, cell.Child("mask").Stretch().Image(kWhite, {0, 0, 0, 0.5f}).NoRaycast());
    kit::Bind(a->img_lock, cell.Child("img_lock").Corner(TextAnchor::MiddleCenter, {64, 64}).Image(kWhite).NoRaycast());
    UiNode nameGo = cell.Child("go_artifactName");
    nameGo.Corner(TextAnchor::LowerCenter, {260, 48}, {0, -56}).Image(kWhite, {0, 0, 0, 0.6f}).NoRaycast();
    kit::Bind(a->go_artifactName, nameGo);
    kit::Bind(a->txt_name, nameGo.Child("txt_name").Stretch().Text("", 28));
    kit::Bind(a->redPoint, cell.Child("redPoint")
                               .Corner(TextAnchor::UpperRight, {28, 28})
                               .Image(kWhite, {0.9f, 0.1f, 0.1f, 1})
                               .NoRaycast());
    // Qualities count from 1 and the vectors from 0, so quality 3 finds its frame at index 2,
    // which is "UI/Artifact/frame_lv_3". RefreshShow subtracts the one.
    for (int q = 1; q <= 4; ++q) {
        a->qualitySprites.push_back("UI/Artifact/frame_lv_" + std::to_string(q));
        a->qualityNoLvSprites.push_back("UI/Artifact/frame_" + std::to_string(q));
    }
    // The order is fixed by RefreshStars: index 0 is the unlit star, index 1 the lit one.
    a->startSprites = {"UI/Artifact/star_empty", "UI/Artifact/star_lit"};
    // Over everything: a filled slot's own tap area.
    UiNode extra = cell.Child("extraBtn");
    extra.Stretch().Image(kWhite, {1, 1, 1, 0}).Button();
    extra.Add<RepeatButton>();
    kit::Bind(a->extraBtn, extra);
    // Stays off until ShowExtraBtn; while active it would lie over btn_self and take its taps.
    extra.go()->SetActive(false);
    return a;
}

namespace {

std::shared_ptr<GameObject> BuildArtifactTip() {
    UiNode root;
    ArtifactTip* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::ArtifactTip, root, p);
    UiNode body = root.Child(BaseUIForm::kMainChild);
    body.Stretch().Group();
    UiNode title = body.Child("go_title");
    title.Corner(TextAnchor::MiddleCenter, {700, 90}, {0, 320});
    kit::Bind(p->go_title, title);
    kit::Bind(p->txt_title, title.Child("txt_title").Stretch().Text("", 48));
    UiNode plate = body.Child("go_name");
    plate.Corner(TextAnchor::MiddleCenter, {420, 80}, {0, -200}).Image(kWhite, {0.1f, 0.1f, 0.15f, 0.9f});
    kit::Bind(p->go_name, plate);
    kit::Bind(p->txt_name, plate.Child("txt_name").Stretch().Text("", 36));
    UiNode point = body.Child("lightPoint");
    point.Corner(TextAnchor::MiddleCenter, {10, 10}, {0, -420});
    kit::Bind(p->lightPoint, point);
    for (int i = 0; i < ArtifactTip::kCells; ++i) {
        // Centres the row on x = 0 with 240 between neighbours; four cells, for example, would
        // stand at -360, -120, 120 and 360. The light gets the same place as its cell and is
        // created first, so it glows from behind.
        const Vector2 pos{(static_cast<float>(i) - (ArtifactTip::kCells - 1) * 0.5f) * 240.0f, 60.0f};
        p->lights.push_back(Ref<engine::Image>(body.Child("light" + std::to_string(i))
                                                   .Corner(TextAnchor::MiddleCenter, {240, 240}, pos)
                                                   .Image(kWhite, {1, 0.95f, 0.6f, 0.5f})
                                                   .NoRaycast()
                                                   .Get<engine::Image>()));
        p->artifacts.push_back(Ref<Artifact>(BuildArtifactCell(body, "artifact" + std::to_string(i), pos)));
    }
    root.go()->SetActive(false);
    return tpl;
}

} // namespace

// ---- Artifact ----

void Artifact::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("qualitySprites", qualitySprites);
    v("qualityNoLvSprites", qualityNoLvSprites);
    v("startSprites", startSprites);
    v("isShowLock", isShowLock);
    v("inList", inList);
    v("isShowRedPoint", isShowRedPoint);
    v("isSelect", isSelect);
}

// Visibility is settled first and drawing comes after, because RefreshShow gives a sprite only to
// an active frame and RefreshStars leaves an inactive star group alone. Calling RefreshShow
// earlier would leave the art of the previous record on a reused cell.
void Artifact::Init(std::shared_ptr<ArtifactDynamicData> data, std::function<void()> onClick, bool /*isShowEff*/,
                    bool UnEquip, bool showLock, bool list, bool showName, float scale, bool outlineHaslvBG,
                    bool showRedPoint) {
    artifactDynamic = std::move(data);
    isShowLock = showLock;
    inList = list;
    // The selection glow belongs to the artifact screen's list on its upgrade page.
    const bool selected = inList && ShowsSelection() && ArtifactPanel::OnPage(ArtifactPanelType::Upgrade);
    kit::Show(img_selectEff, selected);
    // A selected list cell ignores the scale passed in. The pop-up's cells are not list cells, so
    // they keep the starting scale their animation needs.
    SetScale(transform(), selected ? kSelectedScale : scale);
    if (auto* b = btn_self ? btn_self->GetComponent<engine::Button>() : nullptr) {
        // A cell can be given another record later; without the clearing, a tap would also run the
        // action of the earlier one. With a null onClick the button is left without a listener.
        b->onClick.RemoveAllListeners();
        if (onClick) b->onClick.AddListener(std::move(onClick));
    }
    kit::Show(img_equip,
              inList && ArtifactPanel::OnPage(ArtifactPanelType::Info) && artifactDynamic && artifactDynamic->isEquip);
    kit::Show(img_unequip, UnEquip);
    if (auto* i = img_artifact.get()) i->gameObject()->SetActive(!UnEquip);
    // Only a first setting: RefreshShow replaces it with the real lock state once the record and
    // its table row are found.
    kit::Show(img_lock, !UnEquip);
    if (auto* i = img_outline.get()) i->gameObject()->SetActive(!UnEquip && outlineHaslvBG);
    kit::Show(starGroup, !UnEquip && outlineHaslvBG);
    // At most one of the two frames is on. An empty cell with outlineHaslvBG set shows neither.
    if (auto* i = img_outlineNoLv.get()) i->gameObject()->SetActive(!outlineHaslvBG);
    kit::Show(go_artifactName, showName);
    if (showName && artifactDynamic)
        if (auto* t = txt_name.get())
            if (auto row = artifactDynamic->StaticInfo()) t->setText(Vrel::StaticText::GetText(row->Name()));
    if (!UnEquip) RefreshShow();
    // Has to be stored before RefreshRedPoint, which reads the member and not the parameter.
    isShowRedPoint = showRedPoint;
    RefreshRedPoint();
}

void Artifact::RefreshShow() {
    if (!artifactDynamic) return;
    auto row = artifactDynamic->StaticInfo();
    if (!row) {
        engine::Log::Error("Artifact: record " + artifactDynamic->IdStr() + " has no table row; nothing drawn");
        return;
    }
    if (auto* i = img_artifact.get()) i->setSprite(row->Icon());
    // A quality of 0 turns into a huge index here, fails the size check below, and the frame keeps
    // the sprite it had.
    const size_t q = static_cast<size_t>(row->quality - 1);
    auto frame = [q](engine::Image* image, const std::vector<std::string>& sprites) {
        if (image && image->gameObject()->activeSelf() && q < sprites.size()) image->setSprite(sprites[q]);
    };
    frame(img_outline.get(), qualitySprites);
    frame(img_outlineNoLv.get(), qualityNoLvSprites);
    if (auto* t = txt_level.get()) t->setText("Lv:" + std::to_string(artifactDynamic->Lv()));
    // The lock needs both the caller's wish and a record not yet owned. The pop-up passes showLock
    // as false, so its cells show no lock whatever isHave says.
    const bool locked = isShowLock && !artifactDynamic->isHave;
    kit::Show(img_lock, locked);
    kit::Show(mask, locked);
    RefreshStars();
}

void Artifact::RefreshStars() {
    if (!artifactDynamic || !starGroup || !starGroup->activeSelf() || startSprites.size() < 2) return;
    const int rank = artifactDynamic->Rank();
    // Rank 3 lights stars 0, 1 and 2 and sets the others to the unlit sprite; rank 0 lights none,
    // and a rank above the number of stars lights them all. The index is cast to int so that the
    // comparison stays signed.
    for (size_t i = 0; i < starlists.size(); ++i)
        if (auto* s = starlists[i].get()) s->setSprite(startSprites[static_cast<int>(i) < rank ? 1 : 0]);
}

// The dot is kept off the selected cell. CanOperation is asked last, so it is not run for cells
// that could not show the dot anyway.
void Artifact::RefreshRedPoint() {
    kit::Show(redPoint, isShowRedPoint && !isSelect && artifactDynamic && artifactDynamic->CanOperation());
}

// The handlers capture a Ref and test it on each event, so one that fires after the cell is gone
// does nothing. They carry no record: each cell works out for itself whether the event concerns
// it.
void Artifact::Awake() {
    HideExtraBtn();
    Ref<Artifact> self(this);
    using Vrel::VrelExtend;
    // Each list cell hears a change of selection, so the old one shrinks and loses its glow in the
    // same event in which the new one gains it. On the info page the glow is simply cleared.
    VrelExtend::AddEventListener(this, ArtifactPanel::kSelectEvent, [self](Vrel::GameEvent&) {
        Artifact* a = self.get();
        if (!a || !a->inList) return;
        if (ArtifactPanel::OnPage(ArtifactPanelType::Upgrade)) {
            // Set before RefreshRedPoint, which hides the dot on the strength of this flag.
            a->isSelect = a->ShowsSelection();
            a->RefreshRedPoint();
            a->ShowSelected(a->isSelect);
        } else {
            a->ShowSelected(false);
        }
    });
    VrelExtend::AddEventListener(this, ArtifactPanel::kEquipEvent, [self](Vrel::GameEvent&) {
        if (Artifact* a = self.get())
            kit::Show(a->img_equip, a->inList && ArtifactPanel::OnPage(ArtifactPanelType::Info) && a->artifactDynamic &&
                                        a->artifactDynamic->isEquip);
    });
    VrelExtend::AddEventListener(this, ArtifactPanel::kRefreshStarEvent, [self](Vrel::GameEvent&) {
        Artifact* a = self.get();
        if (a && a->inList) a->RefreshStars();
    });
    // Not limited to list cells: the large cell showing the selection loses its lock too. isHave
    // is not read again; the event itself counts as the unlock.
    VrelExtend::AddEventListener(this, ArtifactPanel::kUnlockEvent, [self](Vrel::GameEvent&) {
        Artifact* a = self.get();
        if (!a || !a->ShowsSelection()) return;
        kit::Show(a->img_lock, false);
        kit::Show(a->mask, false);
    });
    VrelExtend::AddEventListener(this, ArtifactPanel::kUpgradeEvent, [self](Vrel::GameEvent&) {
        Artifact* a = self.get();
        // ShowsSelection is false for a cell without a record, which is why artifactDynamic is
        // used here without a test of its own.
        if (a && a->ShowsSelection())
            if (auto* t = a->txt_level.get()) t->setText("Lv:" + std::to_string(a->artifactDynamic->Lv()));
    });
}

// Compares ids and not pointers, so two record objects with the same id count as the same
// artifact. With no selection the answer is false.
bool Artifact::ShowsSelection() const {
    auto selection = ArtifactPanel::Selection();
    return artifactDynamic && selection && artifactDynamic->Id() == selection->Id();
}

// Switching off returns to kListScale, not to the scale given to Init, so this suits list cells
// only; the select handler checks inList before calling it.
void Artifact::ShowSelected(bool on) {
    kit::Show(img_selectEff, on);
    SetScale(transform(), on ? kSelectedScale : kListScale);
}

// Both actions replace those of the previous call, so a slot can be refilled without stacking
// them. The click action is captured by value and may be empty; the sound, if wanted, comes after
// it.
void Artifact::ShowExtraBtn(std::function<void()> action, bool haveSound, bool openLongPress,
                            std::function<void()> longPressAct) {
    GameObject* go = extraBtn.get();
    if (!go) return;
    go->SetActive(true);
    if (auto* b = go->GetComponent<engine::Button>()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([action = std::move(action), haveSound] {
            if (action) action();
            if (haveSound) Vrel::ExTools::ButtonClickSound("button_click_3");
        });
    }
    if (auto* hold = go->GetComponent<RepeatButton>()) {
        // openLongPress only switches the component; longPressAct is stored in either case.
        hold->setEnabled(openLongPress);
        // A hold opens once; the repeats would open it again and again.
        hold->type = 2;
        hold->invokeOnce = true;
        hold->onClickDown.RemoveAllListeners();
        hold->onRelease.RemoveAllListeners();
        hold->invokeAct = std::move(longPressAct);
    }
}

void Artifact::HideExtraBtn() {
    GameObject* go = extraBtn.get();
    if (!go) return;
    go->SetActive(false);
    if (auto* b = go->GetComponent<engine::Button>()) b->onClick.RemoveAllListeners();
}

void Artifact::SelectAnim() {
    engine::Transform* t = transform();
    // The sequence below is tagged with this transform, so a quick second tap finds and ends the
    // running one instead of letting two fight over the scale.
    Tweens::Kill(t);
    auto seq = Tweens::NewSequence();
    seq->Append(Tweens::Scale(t, Vector3{1.09f, 0.94f, 1}, 0.07f))
        .AppendInterval(0.07f)
        .Append(Tweens::Scale(t, Vector3{0.94f, 1.03f, 1}, 0.07f))
        .AppendInterval(0.07f)
        .Append(Tweens::Scale(t, Vector3{1.02f, 0.99f, 1}, 0.04f))
        .AppendInterval(0.03f)
        .Append(Tweens::Scale(t, 1.0f, 0.03f));
    Ref<engine::Transform> target(t);
    // Cut off midway, the cell could stay squashed, for example at 0.94 by 1.03; this brings it
    // back to 1. The target is held by Ref because the kill may come when the transform is already
    // gone.
    seq->OnKill([target] { SetScale(target.get(), 1); });
    seq->SetUpdate(true).SetTarget(t);
}

// Run on a short-lived copy that flies to the slot, destroys itself and uncovers the real cell in
// go, which the caller should have hidden. Only y moves, so x must already be right. With a start
// of -300 and a target of 100, it drops to -310 and rises to 110. The whole takes 0.35 seconds,
// within ArtifactPanel::kEquipMaskSeconds.
void Artifact::WuhuQiFei(Vector3 targetVec, GameObject* go) {
    engine::Transform* t = transform();
    ArtifactTip::ResetAllAlpha(starGroup.get(), 0);
    SetScale(t, 1.3f);
    Vector3 p = t->localPosition();
    p.y -= 10;
    t->setLocalPosition(p);
    Ref<Artifact> self(this);
    Ref<GameObject> slot(go);
    auto move = Tweens::LocalMoveY(t, targetVec.y + 10, 0.2f);
    move->SetEase(engine::Ease::InOutQuart);
    auto seq = Tweens::NewSequence();
    seq->AppendInterval(0.1f)
        .Append(Tweens::Scale(t, 1.4f, 0.2f))
        .Join(move)
        .Append(Tweens::Scale(t, 1.0f, 0.05f))
        .AppendCallback([self, slot] {
            if (Artifact* a = self.get()) {
                ArtifactTip::ResetAllAlpha(a->starGroup.get(), 1);
                engine::Object::Destroy(a->gameObject());
            }
            // Tested apart from the copy, so the slot is uncovered even when the copy has already
            // gone.
            if (GameObject* g = slot.get()) {
                g->SetActive(true);
                if (auto* real = g->GetComponent<Artifact>()) StarAnim(real->starlists);
            }
        });
    seq->SetUpdate(true).SetTarget(t);
}

void Artifact::StarAnim(const std::vector<Ref<engine::Image>>& stars) {
    for (size_t i = 0; i < stars.size(); ++i) {
        engine::Image* star = stars[i].get();
        if (!star) continue;
        engine::Transform* t = star->transform();
        const float y = t->localPosition().y;
        auto seq = Tweens::NewSequence();
        seq->AppendInterval(0.05f * static_cast<float>(i))
            .Append(Tweens::LocalMoveY(t, y + 5, 0.1f))
            .Join(Tweens::Scale(t, 1.1f, 0.1f))
            .Append(Tweens::LocalMoveY(t, y, 0.08f))
            .Join(Tweens::Scale(t, 1.0f, 0.08f));
        seq->SetUpdate(true).SetTarget(t);
    }
}

// Like the flying cell, the star owns its end: it destroys its own object after 0.37 seconds, the
// same length as ArtifactPanel::kRankUpMaskSeconds. Callers must not keep a plain pointer to it
// beyond that.
void ArtifactStar::Init(Vector3 targetVec) {
    engine::Transform* t = transform();
    Ref<ArtifactStar> self(this);
    auto move = Tweens::LocalMoveY(t, targetVec.y, 0.2f);
    move->SetEase(engine::Ease::Linear);
    auto seq = Tweens::NewSequence();
    seq->AppendInterval(0.1f)
        .Append(Tweens::Scale(t, 1.5f, 0.2f))
        .Join(move)
        .AppendInterval(0.02f)
        .Append(Tweens::Scale(t, 1.0f, 0.05f))
        .AppendCallback([self] {
            if (ArtifactStar* s = self.get()) engine::Object::Destroy(s->gameObject());
        });
    seq->SetUpdate(true).SetTarget(t);
}

// ---- ArtifactTip ----

void ArtifactTip::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

// show_ numbers the shows. SingleAnim, GroupAnim and NextAnim remember the number they started
// with and do nothing once it has changed, so the increment has to stand before StopTweens.
void ArtifactTip::OpenUIAnim() {
    // The steps of a show cut short complete here; the bump keeps them from closing this panel.
    ++show_;
    StopTweens(true);
    gameObject()->SetActive(true);
}

// Increments first for the same reason as opening does. It returns 0 because the panel is already
// inactive and there is no closing animation to wait for.
float ArtifactTip::CloseUIAnim() {
    ++show_;
    StopTweens(true);
    gameObject()->SetActive(false);
    return 0.0f;
}

void ArtifactTip::ResetAllAlpha(GameObject* go, float endval) {
    if (!go) return;
    for (auto* image : go->GetComponentsInChildren<engine::Image>()) image->setAlpha(endval);
}

// The fades are tagged with go and not with each image, so stopping them by target takes go.
void ArtifactTip::SetAllAlpha(GameObject* go, float endval, float time) {
    if (!go) return;
    for (auto* image : go->GetComponentsInChildren<engine::Image>())
        UiTweens::Fade(image, endval, time)->SetUpdate(true).SetTarget(go);
}

// The returned panel may already be closing again, since Init closes it when the list holds no
// artifact; null means that it did not open.
ArtifactTip* ArtifactTip::Open(const std::vector<std::shared_ptr<ArtifactDynamicData>>& used) {
    UIManager* ui = UIManager::GetInstance();
    // A shown panel of the set is not opened again; closed, it hides at once and is reused.
    ui->CloseUIForms(UIPanelType::ArtifactTip);
    auto* tip = ui->OpenUIForms<ArtifactTip>(UIPanelType::ArtifactTip);
    if (tip) tip->Init(used);
    return tip;
}

// Null entries, such as empty slots, are dropped first. From {A, null, B, C}, A plays alone and
// NextAnim then shows B and C together; with A alone there is no NextAnim and the panel closes
// after it.
void ArtifactTip::Init(const std::vector<std::shared_ptr<ArtifactDynamicData>>& used) {
    ++show_;
    NextAnim = nullptr;
    std::vector<std::shared_ptr<ArtifactDynamicData>> list;
    for (const auto& a : used)
        if (a) list.push_back(a);
    if (list.empty()) {
        engine::Log::Error("ArtifactTip: no artifact to show; closing");
        Close();
        return;
    }
    // The panel is reused, and a finished SingleAnim leaves the plate at scale 1.25 and the plate
    // and name at alpha 0. These lines undo that before the next show.
    SetScale(go_name ? go_name->transform() : nullptr, 1);
    SetScale(go_title ? go_title->transform() : nullptr, 1);
    if (auto* plate = go_name ? go_name->GetComponent<engine::Image>() : nullptr)
        plate->setColor(engine::Color::white());
    if (auto* t = txt_name.get()) t->setColor(engine::Color::white());
    if (auto* t = txt_title.get()) t->setColor(kTitleColour);
    if (list.size() > 1) {
        // Copied into the callback, because the caller's vector may be gone by the time the first
        // animation ends.
        std::vector<std::shared_ptr<ArtifactDynamicData>> rest(list.begin() + 1, list.end());
        Ref<ArtifactTip> self(this);
        const int show = show_;
        NextAnim = [self, show, rest] {
            if (ArtifactTip* p = self.get(); p && p->show_ == show) p->InitAnim(rest, false);
        };
    }
    InitAnim({list.front()}, true);
}

// The list must not be empty, as the first phase reads its front. Init guarantees this: it returns
// early on an empty list and makes NextAnim only when there is a remainder.
void ArtifactTip::InitAnim(const std::vector<std::shared_ptr<ArtifactDynamicData>>& list, bool isfirst) {
    kit::Show(go_title, !isfirst);
    if (auto* t = txt_title.get())
        t->setText(Vrel::StaticText::GetText(list.size() > 1 ? "神器界面_超成功" : "神器界面_成功"));
    kit::Show(go_name, isfirst);
    if (isfirst)
        if (auto* t = txt_name.get())
            if (auto row = list.front()->StaticInfo()) t->setText(Vrel::StaticText::GetText(row->Name()));
    for (const auto& cell : artifacts)
        if (cell) ResetAllAlpha(cell->gameObject(), 1);
    // lightPoint, the lights and the cells share one parent, so their local positions can be
    // mixed: the lights start here and GroupAnim sends them to the cells' positions.
    const Vector3 from = lightPoint ? lightPoint->transform()->localPosition() : Vector3{0, 0, 0};
    for (size_t i = 0; i < artifacts.size(); ++i) {
        Artifact* cell = artifacts[i].get();
        engine::Image* light = i < lights.size() ? lights[i].get() : nullptr;
        if (!cell) continue;
        const bool shown = i < list.size();
        cell->gameObject()->SetActive(shown);
        if (light) light->gameObject()->SetActive(shown && !isfirst);
        if (!shown) continue;
        if (isfirst) {
            // The scale is where the animation begins: 0.5 for the single artifact, which is
            // visible at once, and 0 for the group, whose cells pop up behind their lights. Only
            // the group has names, stars and the levelled frame on its cells.
            cell->Init(list[i], nullptr, false, false, false, false, false, 0.5f, false, false);
        } else {
            cell->Init(list[i], nullptr, false, false, false, false, true, 0.0f, true, false);
            if (light) {
                light->setAlpha(0);
                SetScale(light->transform(), 0.2f);
                light->transform()->setLocalPosition(from);
            }
        }
    }
    if (isfirst)
        SingleAnim();
    else
        GroupAnim(static_cast<int>(list.size()));
}

void ArtifactTip::SingleAnim() {
    Artifact* cell = artifacts.empty() ? nullptr : artifacts[0].get();
    if (!cell || !go_name) return;
    engine::Transform* c = cell->transform();
    engine::Transform* plate = go_name->transform();
    Ref<ArtifactTip> self(this);
    const int show = show_;
    auto seq = Tweens::NewSequence();
    seq->AppendInterval(0.2f)
        .Append(Tweens::Scale(c, 1.15f, 0.2f))
        .Join(Tweens::Scale(plate, 1.25f, 0.3f))
        .Append(Tweens::Scale(c, 0.96f, 0.05f))
        .Append(Tweens::Scale(c, 1.0f, 0.05f))
        .AppendInterval(0.2f);
    if (auto* image = go_name->GetComponent<engine::Image>()) seq->Append(UiTweens::Fade(image, 0, 0.1f));
    if (auto* t = txt_name.get()) seq->Join(UiTweens::Fade(t, 0, 0.1f));
    seq->AppendCallback([self, show] {
        ArtifactTip* p = self.get();
        if (!p || p->show_ != show) return;
        if (p->NextAnim) {
            // Moved out and cleared before the call, so it can run only once. The explicit null is
            // needed because a moved-from std::function has no specified content.
            auto next = std::move(p->NextAnim);
            p->NextAnim = nullptr;
            next();
        } else {
            p->Close();
        }
    });
    seq->SetUpdate(true).SetTarget(gameObject());
}

void ArtifactTip::GroupAnim(int n) {
    Ref<ArtifactTip> self(this);
    const int show = show_;
    for (int i = 0; i < n && i < static_cast<int>(artifacts.size()); ++i) {
        Artifact* cell = artifacts[static_cast<size_t>(i)].get();
        engine::Image* light = static_cast<size_t>(i) < lights.size() ? lights[static_cast<size_t>(i)].get() : nullptr;
        if (!cell) continue;
        engine::Transform* c = cell->transform();
        if (light) {
            engine::Transform* l = light->transform();
            auto move = Tweens::LocalMove(l, c->localPosition(), 0.3f);
            auto grow = Tweens::Scale(l, 1.0f, 0.15f);
            auto fade = UiTweens::Fade(light, 1.0f, 0.2f);
            auto fly = Tweens::NewSequence();
            // Joined, so the three start together and each keeps its own length: the light is
            // full-sized after 0.15 seconds, opaque after 0.2 and in place after 0.3.
            for (const engine::TweenPtr& t : {engine::TweenPtr(move), engine::TweenPtr(grow), engine::TweenPtr(fade)}) {
                t->SetEase(engine::Ease::OutQuart);
                fly->Join(t);
            }
            fly->SetUpdate(true).SetTarget(gameObject());
        }
        auto seq = Tweens::NewSequence();
        // Cell 0 starts as the lights arrive and each next one 0.1 seconds later, so cell 2 waits
        // 0.5. Growing and settling takes another 0.5 seconds.
        seq->AppendInterval(0.3f + 0.1f * static_cast<float>(i))
            .Append(Tweens::Scale(c, 1.15f, 0.34f))
            .Append(Tweens::Scale(c, 0.96f, 0.08f))
            .Append(Tweens::Scale(c, 1.0f, 0.08f));
        if (light) seq->Append(UiTweens::Fade(light, 0, 0.05f)).Join(Tweens::Scale(light->transform(), 0.2f, 0.05f));
        // Only the last cell closes the panel. It starts latest, so the others have finished by
        // then; with three lit cells this comes after about 1.15 seconds.
        if (i == n - 1)
            seq->AppendInterval(0.1f).AppendCallback([self, show] {
                if (ArtifactTip* p = self.get(); p && p->show_ == show) p->Close();
            });
        seq->SetUpdate(true).SetTarget(gameObject());
    }
}

void RegisterArtifactViewTemplates() {
    // Hands over the builder under the path of the same panel type that ArtifactTip::Open asks
    // for, so this has to run before the first Open.
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::ArtifactTip), BuildArtifactTip);
}

KIT_WIDGET_TYPE_OPS(Artifact)
