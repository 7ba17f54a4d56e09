/*
 * Builds the hero selection grid and handles what a tap on a cell leads to. Build lays out one
 * hidden cell per listed hero plus an inactive pop-up template; a later Init pairs the cells with
 * their records and shows those that have one. A cell draws itself from its record's open state,
 * and a tap on a locked or unlocked one makes the page clone the template over it. The pop-up
 * reads the original cell's state, offers play or trial, and sends a play choice back through the
 * page to EquipManager. The worn hero is not stored here but read from EquipManager each time, so
 * the selection flags are redrawn after a change.
 */
#include "heroes/JobPage.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "equipment/EquipManager.h"
#include "equipment/EquipPage.h"
#include "framework/VrelExtend.h"
#include "framework/text/TextFormat.h"
#include "framework/tools/ExTools.h"
#include "heroes/ProfessionManager.h"
#include "heroes/RolePanelChange.h"
#include "meta/daily/GuideManager.h"
#include "services/net/DayImpression.h"
#include "services/analytics/EventTracker.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::UiNode;
using Vrel::ExTools;
using Vrel::VrelExtend;

namespace {

using UiSprite::kWhite;
// Canvas units. The pop-up is 250 + 200 = 450 high: 20 above the cell copy, 250 for the copy, 160
// for the buttons and 10 below them, which leaves a gap of 10.
constexpr float kCellW = 200, kCellH = 250, kCellGap = 20;
constexpr int kColumns = 3;
constexpr float kPopupW = kCellW + 40, kPopupH = kCellH + 200;
// The tutorial's hero trial step: the pointer at the try button, then the pop-up held open.
constexpr int kTryGuideStep = 116, kTryGuidePointProgress = 4, kTryGuideHoldProgress = 5;

bool IsHero(int32_t profession) {
    return std::ranges::find(RoleProfessions::All, profession) != std::end(RoleProfessions::All);
}

// True in a frame where the mouse button or a finger goes up. A cancelled touch counts too, so an
// interrupted tap still ends as a release.
bool PointerReleased() {
    if (engine::Input::GetMouseButtonUp(0)) return true;
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
        const auto phase = engine::Input::GetTouch(i).phase;
        if (phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Canceled) return true;
    }
    return false;
}

// Unscaled height in the rect's own units; 0 for null or for a transform without a rect. Callers
// multiply by the canvas scale to get world units.
float HeightOf(const engine::Transform* t) {
    auto* rt = dynamic_cast<const engine::RectTransform*>(t);
    return rt ? rt->rect().height : 0;
}

// The seam starts over on Engine::Reset.
[[maybe_unused]] const bool kCallsKept =
    engine::StateRegistry::Add(engine::StateLayer::Game, "JobPage::calls", [] { JobPage::calls = {}; });

} // namespace

// ---- page ----

int32_t JobPage::selectJob() const { return EquipManager::curProfession(); }

// An id outside RoleProfessions::All stops here and never reaches EquipManager, so the hero worn
// before stays.
void JobPage::setSelectJob(int32_t profession) {
    if (!IsHero(profession)) {
        engine::Log::Error("JobPage: " + std::to_string(profession) + " is no hero; the worn hero stays");
        return;
    }
    EquipManager::SwitchProfession(profession);
}

// Can run again on a built page: it drops open pop-ups, rebinds each cell to its record and
// redraws the flags. Null records and heroes without a cell are skipped.
void JobPage::Init() {
    ClearAllShowSelectPage();
    // Holds the cells already given a record. It filters out repeated rows here and tells the loop
    // below which cells to hide.
    std::set<const JobSelectItem*> bound;
    for (const auto& record : ProfessionManager::GetAllProfessionData()) {
        auto* cell = record ? CellOf(record->Profession()) : nullptr;
        // A hero listed twice shows its first row.
        if (!cell || !bound.insert(cell).second) continue;
        // The cell is activated before its Init, because Init may start the unlock clip on the
        // cell's animator.
        kit::Show(Ref<GameObject>(cell->gameObject()), true);
        cell->Init(this, record);
    }
    // A hero the table does not list has no cell to show.
    for (const auto& ref : jobList)
        if (auto* cell = ref.get(); cell && !bound.contains(cell))
            kit::Show(Ref<GameObject>(cell->gameObject()), false);
    SetSelectJob();
}

void JobPage::SetSelectJob() {
    const int32_t current = selectJob();
    for (const auto& ref : jobList)
        if (auto* cell = ref.get()) cell->SetSelectJob(cell->jobType == current);
}

// If the switch is refused, the flags are still redrawn from the hero actually worn, so they can't
// show a choice that did not happen.
void JobPage::SetTarget(int32_t profession) {
    setSelectJob(profession);
    SetSelectJob();
}

JobSelectItem* JobPage::CellOf(int32_t profession) const {
    for (const auto& ref : jobList)
        if (auto* cell = ref.get(); cell && cell->jobType == profession) return cell;
    return nullptr;
}

// Clones the template for one hero. Without a cell or a template it logs and opens nothing.
void JobPage::SetSelectShow(int32_t profession) {
    auto* cell = CellOf(profession);
    auto* tpl = selectInfoShow.get();
    if (!cell || !tpl) {
        engine::Log::Error("JobPage: no " + std::string(cell ? "pop-up template" : "cell") + " for hero " +
                           std::to_string(profession) + "; no pop-up opens");
        return;
    }
    GameObject* popup = engine::Instantiate(tpl, transform(), false);
    if (!popup) return;
    // The last sibling is drawn on top, so the pop-up covers the cells.
    popup->transform()->SetAsLastSibling();
    // Activating the clone wakes its script, which binds the buttons and starts the pulse before
    // Init fills in the hero.
    popup->SetActive(true);
    // The template's pivot lies at the centre of its cell copy, so placing the pop-up at the
    // cell's position puts the copy right over the cell.
    popup->transform()->setPosition(cell->transform()->position());
    if (auto* script = popup->GetComponent<SelectPageScript>()) script->Init(this, cell);
    KeepOnScreen(cell->transform(), popup->transform());
}

// An assigned content wins; otherwise the content of the enclosing scroll view is used. With
// neither the result is null and KeepOnScreen moves nothing.
engine::Transform* JobPage::MovedContent() const {
    if (auto* c = content.get()) return c;
    auto* scroll = GetComponentInParent<engine::ScrollRect>();
    return scroll ? static_cast<engine::Transform*>(scroll->content.get()) : nullptr;
}

// Scrolls the list up when the cell sits too low for the pop-up to fit above the bottom edge of
// the screen.
void JobPage::KeepOnScreen(const engine::Transform* cell, const engine::Transform* popup) {
    auto* moved = MovedContent();
    auto* canvas = GetComponentInParent<engine::Canvas>();
    canvas = canvas ? canvas->rootCanvas() : nullptr;
    if (!moved || !canvas) return;
    const auto* canvasT = canvas->transform();
    // The template's height and the margin are canvas units; positions are world units.
    const float scale = canvasT->lossyScale().y;
    // The lowest world y the cell may have: the canvas's bottom edge plus the pop-up's height and
    // margin. Say the canvas is centred at 0, 2000 high at scale 0.01, the pop-up 450 and the
    // margin 50: -10 + 5 = -5. A cell at -7 then moves the content up by 2.
    const float threshold =
        canvasT->position().y - HeightOf(canvasT) * scale / 2 + (HeightOf(popup) + kPopupMargin) * scale;
    const float cellY = cell->position().y;
    if (cellY >= threshold) return;
    // An earlier move or leftover scroll inertia would pull against the new tween, so both end
    // before the target is worked out from the current position.
    engine::Tweens::Kill(moved);
    if (auto* scroll = GetComponentInParent<engine::ScrollRect>()) scroll->StopMovement();
    engine::Tweens::MoveY(moved, moved->position().y + std::fabs(cellY - threshold), kContentMoveTime)
        ->SetEase(engine::Ease::Linear)
        .SetUpdate(true);
}

// The search includes inactive objects, so it also finds the template, which must survive for the
// next pop-up.
void JobPage::ClearAllShowSelectPage() {
    const auto* tpl = selectInfoShow.get();
    for (auto* script : GetComponentsInChildren<SelectPageScript>(true)) {
        auto* go = script->gameObject();
        if (go == tpl || go->IsDestroyed()) continue;
        // Deactivating first hides the pop-up at once and runs OnDisable, which ends its pulse.
        go->SetActive(false);
        engine::Object::Destroy(go);
    }
}

// ---- cell ----

void JobSelectItem::Describe(engine::ComponentTypeInfo& info) {
    info.Message<JobSelectItem>("Ani_Callback", &JobSelectItem::Ani_Callback);
}

// Visits the hero id and icon paths but not the record; Ani_Callback counts on a copied cell
// having no record.
void JobSelectItem::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("jobType", jobType);
    v("bigIconSprites", bigIconSprites);
}

// Empty when the equipment page has no header for the hero; CheckState then leaves the text as it
// is.
std::string JobSelectItem::ClassTextKey(int32_t profession) {
    // The equipment page's header names the heroes the same way.
    EquipPage::HeaderLook look;
    return EquipPage::HeaderOf(profession, look) ? look.nameKey : std::string();
}

// The kinds and the numbers in the keys do not line up: kind 1 uses text 5 and kind 3 uses text 1.
// For other kinds the null makes Init keep the text set when the cell was built.
const char* JobSelectItem::UnlockTextKey(int32_t kind) {
    switch (kind) {
    case 1: return "装备信息_提示_解锁信息5";
    case 2: return "装备信息_提示_解锁信息2";
    case 3: return "装备信息_提示_解锁信息1";
    default: return nullptr;
    }
}

// A cell without a record reports 0, the same value CheckState falls back to for an unknown state.
int32_t JobSelectItem::State() const { return dynamicData ? dynamicData->open : 0; }

// The look is set before the table row is checked, so a hero with a missing or short row still
// shows its state.
void JobSelectItem::Init(JobPage* page, std::shared_ptr<ProfessionDynamicData> record) {
    manager = Ref<JobPage>(page);
    dynamicData = std::move(record);
    CheckState();
    auto row = dynamicData ? dynamicData->StaticInfo() : nullptr;
    if (!row) return;
    if (auto* icon = iconObject ? iconObject->GetComponent<engine::Image>() : nullptr) icon->setSprite(row->Icon());
    if (row->unlock.size() < 2) {
        engine::Log::Error("JobSelectItem: hero " + std::to_string(jobType) + " in " +
                           ProfessionManager::kTableProfession + " has no [kind, value] unlock; no unlock text");
        return;
    }
    // An unlock of [2, 30], for example, picks the text for kind 2 and formats 30 into it.
    const char* key = UnlockTextKey(row->unlock[0]);
    auto* text = unlockText.get();
    if (!key || !text) return;
    const int32_t value = row->unlock[1];
    // The callback holds a Ref, so a run after the text object is gone does nothing. The key
    // points to a string literal and outlives the callback.
    Ref<engine::Text> target(text);
    ExTools::ToDynamicText(text, [target, key, value] {
        if (auto* t = target.get()) t->setText(Vrel::TextFormat::Format(VrelExtend::ToText(key), value));
    });
}

// Redraws the whole look from the current state. It runs again after the unlock clip, so it resets
// each part instead of relying on the earlier look.
void JobSelectItem::CheckState() {
    if (auto* tips = tipsText.get()) {
        tips->gameObject()->SetActive(true);
        if (const auto key = ClassTextKey(jobType); !key.empty()) ExTools::AutoToText(tips, key);
    }
    kit::Show(bgObject, false);
    int32_t state = State();
    if (state < 0 || state > 3) {
        engine::Log::Error("JobSelectItem: hero " + std::to_string(jobType) + " has the unknown state " +
                           std::to_string(state) + "; shown as locked");
        state = 0;
    }
    const auto status = static_cast<ProfessionOpenStatus>(state);
    // Locked and UnlockedUnseen both take sprite 0. A newly unlocked hero therefore keeps its
    // locked look until Ani_Callback marks it seen and this runs again, giving sprite 1.
    const size_t sprite = status == ProfessionOpenStatus::Unlocked  ? 1
                          : status == ProfessionOpenStatus::NotOpen ? 2
                                                                    : 0;
    // With a shorter sprite list the icons keep the sprite they had.
    if (sprite < bigIconSprites.size()) {
        if (auto* i = bigIcon.get()) i->setSprite(bigIconSprites[sprite]);
        if (auto* i = bigIconBlack.get()) i->setSprite(bigIconSprites[sprite]);
    }
    const bool notOpen = status == ProfessionOpenStatus::NotOpen;
    const bool locked = status == ProfessionOpenStatus::Locked || status == ProfessionOpenStatus::UnlockedUnseen;
    kit::Show(bigIconBlack, notOpen);
    kit::Show(lockObject, locked);
    kit::Show(iconObject, !notOpen);
    // Replaces the class name written above, so this has to come after it.
    if (notOpen) {
        kit::Show(bgObject, true);
        ExTools::AutoToText(tipsText.get(), "装备信息_提示_解锁信息6");
    }
    // Each redraw in this state starts the clip again. The state lasts until Ani_Callback saves
    // the hero as Unlocked.
    if (status == ProfessionOpenStatus::UnlockedUnseen) {
        if (JobPage::calls.moveToEnd)
            if (auto* page = manager.get()) JobPage::calls.moveToEnd(page->manager.get());
        if (auto* a = animator.get())
            a->Play(kUnlockState);
        else
            engine::Log::Error("JobSelectItem: hero " + std::to_string(jobType) +
                               " has no animator; its unlock is never seen");
    }
}

void JobSelectItem::SetSelectJob(bool selected) { kit::Show(flag, selected); }

// A locked hero opens the pop-up too, because it can still be tried; the pop-up then leaves out
// the play button.
void JobSelectItem::OnClick_SelectThis() {
    switch (static_cast<ProfessionOpenStatus>(State())) {
    case ProfessionOpenStatus::Locked:
    case ProfessionOpenStatus::Unlocked:
        ExTools::ButtonClickSound("button_click_1");
        if (auto* page = manager.get()) page->SetSelectShow(jobType);
        break;
    case ProfessionOpenStatus::NotOpen:
        ExTools::ButtonFailSound("button_fail");
        if (auto* ui = UIManager::Instance()) ui->ShowTip(VrelExtend::ToText("装备信息_提示_职业未开放"), 1, 300);
        break;
    default: break; // newly unlocked: its unlock clip is still to play
    }
}

// Ends the unlock: saves the new state, redraws the cell and tells listeners. The state must
// change before CheckState, which would otherwise start the clip over.
void JobSelectItem::Ani_Callback() {
    // A copy shown in the pop-up has no record.
    if (!dynamicData) return;
    if (dynamicData->Status() == ProfessionOpenStatus::UnlockedUnseen) {
        dynamicData->open = static_cast<int32_t>(ProfessionOpenStatus::Unlocked);
        dynamicData->Save();
    }
    CheckState();
    VrelExtend::SendEvent(nullptr, JobPage::kUnlockSeenEvent);
}

// ---- pop-up ----

void SelectPageScript::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("isClickBtn", isClickBtn);
}

bool SelectPageScript::GuideHoldsOpen() {
    return GuideManager::stepNum == kTryGuideStep && GuideManager::progress == kTryGuideHoldProgress;
}

// The listeners copy the Ref, so a click after the pop-up is gone does nothing. A node that is
// missing or has no button is skipped.
void SelectPageScript::Awake() {
    // Copies of the template bind their own buttons (listeners are not cloned).
    Ref<SelectPageScript> self(this);
    auto bind = [&self](const Ref<GameObject>& node, void (SelectPageScript::*fn)()) {
        auto* b = node ? node->GetComponent<engine::Button>() : nullptr;
        if (b)
            b->onClick.AddListener([self, fn] {
                if (auto* s = self.get()) (s->*fn)();
            });
    };
    bind(node1, &SelectPageScript::OnClick_Played);
    bind(node2, &SelectPageScript::OnClick_TryPlaye);
}

// Starts the pulse. Any running one is killed first, which puts the scale back through OnKill;
// reading the scale before that could take a mid-pulse value as the base.
void SelectPageScript::OnEnable() {
    auto* t = transform();
    if (pulsing_) engine::Tweens::Kill(t);
    baseScale_ = t->localScale();
    pulsing_ = true;
    Ref<engine::Transform> target(t);
    const engine::Vector3 base = baseScale_;
    auto seq = engine::Tweens::NewSequence();
    // One swell to kPulseScale times the base and back. SetTarget is what lets Kill on the
    // transform find the sequence, and OnKill restores the exact base if it is cut short.
    seq->Append(engine::Tweens::Scale(t, base * kPulseScale, kPulseHalfTime))
        .Append(engine::Tweens::Scale(t, base, kPulseHalfTime))
        .SetEase(engine::Ease::Linear)
        .SetUpdate(true)
        .SetTarget(t)
        .OnKill([target, base] {
            if (auto* x = target.get()) x->setLocalScale(base);
        });
}

void SelectPageScript::OnDisable() {
    if (!pulsing_) return;
    pulsing_ = false;
    engine::Tweens::Kill(transform());
}

// Closes the pop-up on a release that did not begin on one of its buttons. A press on a button
// sets isClickBtn; its release only clears the flag, so the pop-up stays for the click. The next
// tap elsewhere finds the flag false and destroys it.
void SelectPageScript::Update() {
    if (!PointerReleased() || GuideHoldsOpen()) return;
    if (!isClickBtn) {
        engine::Object::Destroy(gameObject());
        return;
    }
    isClickBtn = false;
}

// Keeps the original cell in showInfo for its state and id; the copy placed in the holder serves
// as a picture only.
void SelectPageScript::Init(JobPage* page, JobSelectItem* cell) {
    if (!cell) return;
    if (GuideManager::stepNum == kTryGuideStep && GuideManager::progress == kTryGuidePointProgress)
        GuideManager::RoleTryUseSelectTryUse(node2.get());
    // Clears the holder before the new copy goes in, so two copies never stack.
    Empty();
    showInfo = Ref<JobSelectItem>(cell);
    manager = Ref<JobPage>(page);
    if (auto* holder = parentNode.get()) {
        GameObject* copy = engine::Instantiate(cell->gameObject(), holder, false);
        if (!copy) return;
        copy->transform()->setPosition(cell->transform()->position());
        // The copy only shows the hero: a tap on it is a tap beside the buttons.
        if (auto* b = copy->GetComponent<engine::Button>()) b->setInteractable(false);
        item = Ref<GameObject>(copy);
    }
    // Read from the original cell, as the copy has no record. Playable heroes get both buttons, a
    // locked one only the trial, and one not open neither.
    const auto status = static_cast<ProfessionOpenStatus>(cell->State());
    const bool playable = status == ProfessionOpenStatus::UnlockedUnseen || status == ProfessionOpenStatus::Unlocked;
    kit::Show(node2, playable || status == ProfessionOpenStatus::Locked);
    kit::Show(node1, playable);
    // Runs after the buttons are shown or hidden, so the column is laid out for those that remain.
    ExTools::LayoutRefresh(gameObject());
}

// Counts down from the last child, so the indexes still to visit stay valid even if a child leaves
// the holder at once.
void SelectPageScript::Empty() {
    auto* holder = parentNode.get();
    if (!holder) return;
    for (int i = holder->childCount() - 1; i >= 0; --i) engine::Object::Destroy(holder->GetChild(i)->gameObject());
    item.Reset();
}

void SelectPageScript::OnClick_ClickBtn() { isClickBtn = true; }

// Makes the hero the worn one. The state is checked again at the tap, and the change event goes
// out last, when the switch and the flags are done.
void SelectPageScript::OnClick_Played() {
    ExTools::ButtonClickSound("button_click_1");
    auto* cell = showInfo.get();
    auto* page = manager.get();
    if (!cell || !page) return;
    const auto status = static_cast<ProfessionOpenStatus>(cell->State());
    if (status != ProfessionOpenStatus::UnlockedUnseen && status != ProfessionOpenStatus::Unlocked) {
        engine::Log::Error("SelectPageScript: hero " + std::to_string(cell->jobType) + " is not playable");
        return;
    }
    // The copy is not in the page's jobList, so SetTarget does not reach its flag; it is set by
    // hand.
    if (auto* copy = item ? item->GetComponent<JobSelectItem>() : nullptr) copy->SetSelectJob(true);
    const int32_t profession = cell->jobType;
    page->SetTarget(profession);
    if (auto* strip = page->manager.get()) strip->MoveToStart();
    if (JobPage::calls.playSwitchProfessionParticle) JobPage::calls.playSwitchProfessionParticle();
    if (const char* text = ProfessionManager::ProfessionText(profession)) {
        // One counter per hero and day. The first play today finds 0, raises it to 1 and sends the
        // event; a second play of the same hero sends none, while another hero has its own key.
        const std::string key = std::string(JobPage::kDailyPlayKeyPrefix) + text;
        if (DayImpression::GetTodaySubImpressions(key) == 0) {
            DayImpression::GainTodaySubImpressionCount(key, 1);
            EventTracker::TrackEvent(JobPage::kDailyPlayEvent, std::string(text) + "|出战");
        }
    }
    VrelExtend::SendEvent(nullptr, JobPage::kChangeProfessionEvent);
}

// Needs no playable state, since trying a locked hero is allowed. The trial itself opens through a
// hook that other code sets.
void SelectPageScript::OnClick_TryPlaye() {
    ExTools::ButtonClickSound("button_click_1");
    auto* cell = showInfo.get();
    if (!cell) return;
    if (JobPage::calls.openTryOut)
        JobPage::calls.openTryOut(cell->jobType, JobPage::kTryOutKind, JobPage::kTryOutGiftIdx);
    else
        engine::Log::Debug("SelectPageScript: no trial offer to open");
}

void SelectPageBtnPress::Fields(engine::FieldVisitor& v) { v("page", page); }

// Acts on the press, not the click, so the flag is already set when the pop-up's Update sees the
// release.
void SelectPageBtnPress::OnPointerDown(engine::PointerEventData&) {
    if (auto* p = page.get()) p->OnClick_ClickBtn();
}

// ---- layout ----

namespace {

// Builds one cell and binds its parts. Until Init gives it a record it stays hidden.
JobSelectItem* MakeCell(UiNode& parent, int32_t profession, JobPage* page) {
    UiNode cell = parent.Child("job_" + std::to_string(profession));
    cell.Size(kCellW, kCellH).Image(kWhite, {0.16f, 0.19f, 0.26f, 1}).Button();
    auto* item = cell.Add<JobSelectItem>();
    // CellOf finds cells by this id, so it must be set before Init looks for them.
    item->jobType = profession;
    item->manager = Ref<JobPage>(page);
    // The order matters: CheckState picks by index, 0 for locked, 1 for unlocked and 2 for not
    // open.
    item->bigIconSprites.clear();
    for (int look = 0; look < ProfessionInfo::kJobIconLooks; ++look)
        item->bigIconSprites.push_back(ProfessionInfo::JobIconPath(profession, look));

    UiNode bg = cell.Child("bgObject");
    bg.Stretch().Image(kWhite, {0.05f, 0.05f, 0.07f, 1}).NoRaycast();
    kit::Bind(item->bgObject, bg);
    UiNode big = cell.Child("bigIcon");
    big.Corner(TextAnchor::MiddleCenter, {170, 170}, {0, 20}).Image().NoRaycast();
    kit::Bind(item->bigIcon, big);
    // Same size and place as bigIcon, and given the same sprite, so its dark tint turns the icon
    // into a silhouette.
    UiNode black = cell.Child("bigIconBlack");
    black.Corner(TextAnchor::MiddleCenter, {170, 170}, {0, 20}).Image("", {0, 0, 0, 0.85f}).NoRaycast();
    kit::Bind(item->bigIconBlack, black);
    UiNode icon = cell.Child("iconObject");
    icon.Corner(TextAnchor::UpperLeft, {56, 56}, {8, -8}).Image().NoRaycast();
    kit::Bind(item->iconObject, icon);
    UiNode tips = cell.Child("tipsText");
    tips.Corner(TextAnchor::LowerCenter, {kCellW - 10, 40}, {0, 8}).Text("", 26).Outline().NoRaycast();
    kit::Bind(item->tipsText, tips);

    UiNode lock = cell.Child("lockObject");
    lock.Stretch(0, 0, 0, 50).Image(kWhite, {0, 0, 0, 0.5f}).NoRaycast();
    kit::Bind(item->lockObject, lock);
    lock.Child("lock")
        .Corner(TextAnchor::MiddleCenter, {60, 60}, {0, 30})
        .Image(kWhite, {0.7f, 0.7f, 0.75f, 1})
        .NoRaycast();
    UiNode unlock = lock.Child("unlockText");
    unlock.Corner(TextAnchor::MiddleCenter, {kCellW - 16, 70}, {0, -40}).Text("", 20).Outline().NoRaycast();
    kit::Bind(item->unlockText, unlock);
    // Kinds without a text of their own keep this one.
    ExTools::AutoToText(item->unlockText.get(), "职业选择_提示_未解锁");

    UiNode mark = cell.Child("flag");
    mark.Corner(TextAnchor::UpperRight, {48, 48}, {-6, -6}).Image(kWhite, {0.3f, 0.85f, 0.35f, 1}).NoRaycast();
    kit::Bind(item->flag, mark);
    mark.go()->SetActive(false);

    auto* animator = cell.Add<engine::Animator>();
    animator->controllerPath = JobSelectItem::kControllerPath;
    // It woke when added, before the path was set.
    animator->setRuntimeAnimatorController(engine::AnimatorController::Load(animator->controllerPath));
    // Unscaled time lets the unlock clip play while the game is paused.
    animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    item->animator = Ref<engine::Animator>(animator);

    Ref<JobSelectItem> self(item);
    cell.Get<engine::Button>()->onClick.AddListener([self] {
        if (auto* i = self.get()) i->OnClick_SelectThis();
    });
    // Shown once Init binds it to its record.
    cell.go()->SetActive(false);
    return item;
}

// No click handler is attached here, since listeners are not cloned; each copy binds its own in
// Awake.
GameObject* PopupButton(UiNode& parent, const char* name, const char* textKey, engine::Color color,
                        SelectPageScript* script) {
    UiNode btn = parent.Child(name);
    btn.Size(200, 70).Element(200, 70).Image(kWhite, color).Button();
    btn.Add<SelectPageBtnPress>()->page = Ref<SelectPageScript>(script);
    UiNode label = btn.Child("text");
    label.Stretch().Text("", 28).Outline().NoRaycast();
    ExTools::AutoToText(label.Get<engine::Text>(), textKey);
    return btn.go();
}

GameObject* MakePopupTemplate(UiNode& pageNode) {
    // For a 250 high cell with 20 above it, the pivot's y is 1 - 145 / 450, about 0.68.
    UiNode pop = pageNode.Child("selectInfoShow");
    // The pivot sits on the cell's centre: the buttons hang below the cell.
    pop.Corner(TextAnchor::MiddleCenter, {kPopupW, kPopupH})
        .Pivot(0.5f, 1 - (kCellH / 2 + 20) / kPopupH)
        .Image(kWhite, {0.08f, 0.09f, 0.12f, 0.95f});
    // Inactive first, so the script wakes only in the copies.
    pop.go()->SetActive(false);
    auto* script = pop.Add<SelectPageScript>();
    UiNode holder = pop.Child("parentNode");
    holder.Corner(TextAnchor::UpperCenter, {kCellW, kCellH}, {0, -20}).NoRaycast();
    script->parentNode = Ref<engine::Transform>(holder.go()->transform());
    // Two buttons of 70 with a gap of 10 take 150 of the 160 available.
    UiNode btns = pop.Child("btns");
    btns.Corner(TextAnchor::LowerCenter, {kPopupW, 160}, {0, 10}).Vertical(10, {}, TextAnchor::UpperCenter);
    script->node1 = Ref<GameObject>(PopupButton(btns, "node1", "职业选择_按钮_出战", {0.85f, 0.6f, 0.15f, 1}, script));
    script->node2 = Ref<GameObject>(PopupButton(btns, "node2", "职业选择_按钮_试玩", {0.2f, 0.55f, 0.85f, 1}, script));
    return pop.go();
}

} // namespace

// Creates the page under root but fills in no heroes; the cells stay hidden until Init is called.
// Returns null without a root.
JobPage* JobPage::Build(engine::GameObject* root, RolePanelChange* strip) {
    if (!root) return nullptr;
    UiNode host(root);
    UiNode pageNode = host.Child("JobPage");
    // Rounds up so a partly filled last row still gets its height: four heroes in three columns
    // give (4 + 2) / 3 = 2 rows, and a page height of 2 * 250 + 20 + 40 = 560.
    constexpr int kRows = (std::size(RoleProfessions::All) + kColumns - 1) / kColumns;
    constexpr float kPad = 20;
    constexpr float kWidth = kColumns * kCellW + (kColumns - 1) * kCellGap + 2 * kPad;
    constexpr float kHeight = kRows * kCellH + (kRows - 1) * kCellGap + 2 * kPad;
    pageNode.Corner(TextAnchor::UpperCenter, {kWidth, kHeight}).Element(kWidth, kHeight);
    auto* page = pageNode.Add<JobPage>();
    page->manager = Ref<RolePanelChange>(strip);
    UiNode cells = pageNode.Child("cells");
    cells.Stretch(kPad, kPad, kPad, kPad).Grid({kCellW, kCellH}, {kCellGap, kCellGap}, kColumns);
    for (const int32_t profession : RoleProfessions::All)
        page->jobList.push_back(Ref<JobSelectItem>(MakeCell(cells, profession, page)));
    page->selectInfoShow = Ref<GameObject>(MakePopupTemplate(pageNode));
    return page;
}

KIT_WIDGET_TYPE_OPS(JobSelectItem)
