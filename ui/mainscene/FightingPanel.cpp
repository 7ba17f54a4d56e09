/*
 * Builds and runs the fight page: a tilted world map that zooms, the chapter choice, the start
 * button, the endless entry and the side buttons. Pointer events on the map reach MapWorldChange,
 * which measures the change in distance and passes it through MoveWorldMap to MoveMap; the zoom
 * buttons reach MoveMap through BounceMap. Both ways share sizeRatio, the share of the zoom range
 * covered by one step. The end of the start button's bounce is relayed to the side buttons' unlock
 * effects. RegisterFightingPanelTemplates supplies the animator controller that BuildOn loads, so
 * it has to run first.
 */
#include "ui/mainscene/FightingPanel.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/VrelExtend.h"
#include "framework/tools/ExTools.h"
#include "meta/modes/EndLessDeepManager.h"
#include "meta/modes/screens/EndlessDeepChoosePanel.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/UiSprites.h"
#include "ui/mainscene/BtnLayer.h"
#include "ui/startup/VersionManager.h"

using engine::GameObject;
using engine::Ref;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// Null for a transform without a rectangle; MoveMap then falls back to the local position.
engine::RectTransform* RectOf(engine::Transform* t) { return dynamic_cast<engine::RectTransform*>(t); }

// How many units one screen pixel is in the map's parent.
engine::RectTransform* MapParent(const engine::RectTransform* map) { return map ? map->parentRect() : nullptr; }

} // namespace

// The strings are the names messages are sent by, so renaming a method here must leave its string
// as it is or change the senders too.
void FightingPanel::Describe(engine::ComponentTypeInfo& info) {
    info.Message("OnChapterSelectClick", &FightingPanel::OnChapterSelectClick)
        .Message("StartGame", &FightingPanel::StartGame)
        .Message("OnChangeClick", &FightingPanel::OnChangeClick)
        .Message("OnAni_Callback", &FightingPanel::OnAni_Callback)
        .Message("ResetShow", &FightingPanel::ResetShow)
        .Message("GetSize", &FightingPanel::GetSize)
        .Message("MapWorldChange", &FightingPanel::MapWorldChange);
}

void FightingPanel::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("currentChanpter", currentChanpter);
    v("startDistance", startDistance);
    v("lastDistance", lastDistance);
    v("size", size);
    v("eulerAngleNum", eulerAngleNum);
    v("sizeRatio", sizeRatio);
    v("maxAngleX", maxAngleX);
    v("minMapSize", minMapSize);
    v("isPc", isPc);
    v("lastEndPosition", lastEndPosition);
    v("lastStartPosition", lastStartPosition);
    v("isToBig", isToBig);
}

void FightingPanel::Awake() { instance.Claim(this); }

void FightingPanel::OnDestroy() { instance.Release(this); }

void FightingPanel::Start() {
    if (auto* events = engine::EventSystem::current()) events->multiTouchEnabled = false;
    // Phones pinch with two fingers; the desktop has the mouse only.
    isPc = !engine::Application::isMobilePlatform();
    // The endless block opens over the world map: closed at start, unless a passed layer waits for
    // its claim, which the block's list plays.
    const int32_t layer = EndLessDeepManager::EndLessDeepdifficulty();
    kit::Show(endLessGo.get(), EndLessDeepManager::LayerState(layer) == EndLessDiffState::RewardWaiting);
    if (EndlessDeepChoosePanel* entry = EndlessEntry()) {
        // The leaderboards exist only where the build syncs them.
        kit::Show(entry->listBtn, !VersionManager::DisableRankSyncSaveRestorePurchase());
        // Runs even when the block stays closed; OnChangeClick runs it again each time the block
        // is opened.
        entry->Init();
    }
    RefreshFightPanel();
    // The timer may outlive the page, so it holds a reference and checks it when it fires. The
    // state it plays ends in the event that leads to OnAni_Callback and so to the unlock effects.
    Ref<FightingPanel> self(this);
    Vrel::ExTools::GetTimer(gameObject(), kStartBounceDelay)->SetUpdate(true).OnComplete([self] {
        FightingPanel* p = self.get();
        if (engine::Animator* a = p ? p->startBtnAnim.get() : nullptr) a->Play(kStartBounceState);
    });
}

void FightingPanel::OnDisable() {
    if (auto* events = engine::EventSystem::current()) events->multiTouchEnabled = false;
}

void FightingPanel::RefreshFightPanel() {
    Vrel::ExTools::AutoToText(txt_chapterName.get(), "章节信息_名称_" + std::to_string(currentChanpter));
    engine::Text* line = txt_maxLayer.get();
    if (!line) return;
    // The callback can run after this call, so it checks the text through a reference and uses the
    // chapter chosen at the time of the refresh, not a later one.
    Ref<engine::Text> target(line);
    const int32_t chapter = currentChanpter;
    Vrel::ExTools::ToDynamicText(line, [target, chapter] {
        engine::Text* t = target.get();
        if (!t) return;
        // Without user data the default score is shown. If the best chapter is 3, chapter 2 reads
        // as cleared, while chapter 3 shows the best floor and level, such as "12-4" after the
        // label.
        Score best;
        if (UserDataManager* user = UserDataManager::instance()) best = user->BestScore.Value();
        if (chapter < best.maxChapter)
            t->setText(Vrel::VrelExtend::ToText("外部战斗_标题_已通关"));
        else
            t->setText(Vrel::VrelExtend::ToText("外部战斗_标题_最高层数") + std::to_string(best.maxFloor) + "-" +
                       std::to_string(best.maxLv));
    });
}

// Only selects: the run begins in StartGame, which reads the chapter stored here.
void FightingPanel::OnChapterSelectClick(int32_t chapter) {
    currentChanpter = chapter;
    RefreshFightPanel();
    Vrel::ExTools::ButtonClickSound("button_click_2");
}

void FightingPanel::StartGame() {
    // One start per showing: a second tap before the scene changes would start the run again.
    if (starting_) return;
    Vrel::ExTools::ButtonClickSound("battle_start");
    GameManager* runs = GameManager::instance.get();
    if (!runs) {
        engine::Log::Error("FightingPanel: no GameManager, chapter " + std::to_string(currentChanpter) +
                           " cannot start");
        return;
    }
    // Set only once a manager was found, so a failed attempt does not lock the button.
    starting_ = true;
    runs->StartGame(currentChanpter);
}

void FightingPanel::OnChangeClick() {
    GameObject* entry = endLessGo.get();
    if (!entry) return;
    // The new state is worked out before it is applied. The entry is initialised after it has been
    // shown, and closing it initialises nothing.
    const bool show = !entry->activeSelf();
    kit::Show(entry, show);
    if (EndlessDeepChoosePanel* panel = show ? EndlessEntry() : nullptr) panel->Init();
}

EndlessDeepChoosePanel* FightingPanel::EndlessEntry() const {
    GameObject* block = endLessGo.get();
    return block ? block->GetComponent<EndlessDeepChoosePanel>() : nullptr;
}

// Reached from the start button through StartGameBtnAni when the bounce ends.
void FightingPanel::OnAni_Callback() {
    if (BtnLayer* layer = btnLayer.get()) layer->ChangeShowAni();
}

void FightingPanel::ResetShow() {
    if (BtnLayer* layer = btnLayer.get()) kit::Show(layer->gameObject(), true);
}

// Reads the zoom speed in hundredths: "150" sets size to 1.5. MoveWorldMap multiplies the change
// in distance by it.
void FightingPanel::GetSize(const std::string& value) {
    char* end = nullptr;
    const long n = std::strtol(value.c_str(), &end, 10);
    // The end pointer tells the bad cases apart from a number: it has not moved when there are no
    // digits, and stops before the end of the text for input such as "12a". The old speed stays in
    // force in both cases.
    if (value.empty() || end == value.c_str() || *end != '\0') {
        engine::Log::Warning("FightingPanel: zoom speed \"" + value + "\" is not a whole number; kept " +
                             std::to_string(size));
        return;
    }
    size = static_cast<float>(n) / 100.0f;
}

// Turns screen pixels into units of the map's parent, measured from its middle. In a parent 1000
// wide whose pivot is at its left edge, the middle lies at 500, so a local x of 700 becomes 200.
// Without a parent the pixels are returned unchanged.
Vector3 FightingPanel::CanvasPosition(const Vector2& screen) const {
    engine::RectTransform* parent = MapParent(rectTransMapView.get());
    if (!parent) return {screen.x, screen.y, 0};
    const Vector3 local = parent->InverseTransformPoint({screen.x, screen.y, 0});
    // The parent's middle is the origin, whatever its pivot.
    const engine::Rect r = parent->rect();
    const Vector2 c = r.center();
    return {local.x - c.x, local.y - c.y, 0};
}

// The mouse gives a single point, so on the desktop the middle of the parent stands in for the
// first finger. The distance is then the mouse's distance from the middle: dragging outwards zooms
// in, dragging inwards zooms out.
Vector3 FightingPanel::GetStartPosition() const {
    if (isPc) return {0, 0, 0};
    return engine::Input::touchCount() > 0 ? CanvasPosition(engine::Input::GetTouch(0).position) : Vector3{0, 0, 0};
}

Vector3 FightingPanel::GetEndPosition() const {
    if (isPc) return CanvasPosition(engine::Input::mousePosition());
    // A missing second finger gives the middle, which is why MapWorldChange turns away fewer than
    // two touches before it measures.
    return engine::Input::touchCount() > 1 ? CanvasPosition(engine::Input::GetTouch(1).position) : Vector3{0, 0, 0};
}

// Starts a gesture. Both distances are set to the current one, so the first move sees no change
// and the map does not jump. The pivot goes to the midpoint of the two positions, so that the map
// scales around it; with the mouse at (200, 100) that is (100, 50).
void FightingPanel::PinchSetUp() {
    engine::RectTransform* map = rectTransMapView.get();
    if (!map) return;
    lastStartPosition = GetStartPosition();
    lastEndPosition = GetEndPosition();
    startDistance = lastDistance = Vector3::Distance(lastStartPosition, lastEndPosition);
    const Vector3 mid = (lastStartPosition + lastEndPosition) * 0.5f;
    ChangePivotPosition(mid, map->localEulerAngles());
}

// Called for presses and drags on the map. The frame of the press has to pass through here, since
// it is the one that calls PinchSetUp; later calls compare against what it stored.
void FightingPanel::MapWorldChange() {
    engine::RectTransform* map = rectTransMapView.get();
    if (!map) return;
    if (isPc) {
        if (engine::Input::GetMouseButtonDown(0)) PinchSetUp();
        if (engine::Input::GetMouseButton(0)) MoveWorldMap(map->localEulerAngles());
        return;
    }
    // One finger does not zoom, so nothing is touched here.
    if (engine::Input::touchCount() < 2) return;
    if (engine::Input::GetTouch(1).phase == engine::TouchPhase::Began) PinchSetUp();
    MoveWorldMap(map->localEulerAngles());
}

// Turns the change in distance since the last call into one zoom step. With size 0.5 and maxAngleX
// 50, a change of 20 gives a step of 10, if the cap allows it, and a sizeRatio of 0.2. An equal
// distance moves nothing.
void FightingPanel::MoveWorldMap(const Vector3& rotation) {
    engine::RectTransform* map = rectTransMapView.get();
    if (!map) return;
    const float distance = Vector3::Distance(GetStartPosition(), GetEndPosition());
    const float step = std::min(std::fabs(distance - lastDistance) * size, kMaxStep);
    eulerAngleNum = step;
    sizeRatio = step / maxAngleX;
    if (distance > lastDistance) {
        MoveMap(true, rotation, map->localScale());
    } else if (distance < lastDistance) {
        // Only shrinking can pull the map's edges into view, so the pivot is checked before that
        // step and not before growing.
        JumpChangePivotPosition(rotation);
        MoveMap(false, rotation, map->localScale());
    }
    lastDistance = distance;
}

// Moves map, clouds and cloud alpha by the same sizeRatio, so they run through their ranges
// together. The rotation is not changed here; it only decides whether the step is allowed.
void FightingPanel::MoveMap(bool zoomIn, const Vector3& rotation, const Vector3& scale) {
    engine::RectTransform* map = rectTransMapView.get();
    if (!map) return;
    // The fraction is cut off before the test, so a tilt of 30.9 still passes a limit of 30.
    const int angle = static_cast<int>(rotation.x);
    if (angle < 0 || static_cast<float>(angle) > maxAngleX) return;
    // sizeRatio scaled to the zoom range: with sizes from 0.5 to 2 and a ratio of 0.2, the step is
    // 0.2 * 1.5 = 0.3, which takes a scale of 0.5 to 0.8.
    const float d = sizeRatio * (kMaxMapSize - minMapSize);
    engine::Transform* left = leftCloud.get() ? leftCloud->transform() : nullptr;
    engine::Transform* right = rightCloud.get() ? rightCloud->transform() : nullptr;
    // Clouds may be missing or have no rectangle, so reading and writing x both go through helpers
    // that accept either case.
    auto moveX = [](engine::Transform* t, float x) {
        if (!t) return;
        if (auto* r = RectOf(t)) {
            r->setAnchoredPosition({x, r->anchoredPosition().y});
        } else {
            Vector3 p = t->localPosition();
            p.x = x;
            t->setLocalPosition(p);
        }
    };
    auto xOf = [](engine::Transform* t) {
        if (!t) return 0.0f;
        auto* r = RectOf(t);
        return r ? r->anchoredPosition().x : t->localPosition().x;
    };
    engine::CanvasGroup* clouds = cloudCanvasGroup.get();
    float newScale = 0;
    if (zoomIn) {
        newScale = std::min(scale.x + d, kMaxMapSize);
        map->setLocalScale({newScale, std::min(scale.y + d, kMaxMapSize), scale.z});
        // kLeftCloudX is the left cloud's outer stop and its negation the length of the way there.
        // With a stop of -300 and a ratio of 0.2, a cloud at 0 moves to -60. The right cloud
        // mirrors this, and zooming out brings both back to 0.
        moveX(left, std::max(xOf(left) - (-kLeftCloudX) * sizeRatio, kLeftCloudX));
        moveX(right, std::min(xOf(right) + kRightCloudX * sizeRatio, kRightCloudX));
        if (clouds) clouds->setAlpha(std::clamp(clouds->alpha() - sizeRatio, 0.0f, 1.0f));
        // Above the threshold the chapter buttons appear and below it they go; at exactly the
        // threshold they stay as they are.
        if (newScale > kChapterBtnScale) kit::Show(chapterBtnNode.get(), true);
    } else {
        newScale = std::max(scale.x - d, minMapSize);
        map->setLocalScale({newScale, std::max(scale.y - d, minMapSize), scale.z});
        moveX(left, std::min(xOf(left) + (-kLeftCloudX) * sizeRatio, 0.0f));
        moveX(right, std::max(xOf(right) - kRightCloudX * sizeRatio, 0.0f));
        if (clouds) clouds->setAlpha(std::clamp(clouds->alpha() + sizeRatio, 0.0f, 1.0f));
        if (newScale < kChapterBtnScale) kit::Show(chapterBtnNode.get(), false);
    }
}

// Moves the map's pivot to the point p, given from the middle of the parent, without moving the
// picture: the pivot shifts by the distance in shares of the map's size, and the position then
// becomes p. This relies on the map being anchored to its parent's middle, as BuildOn sets it.
void FightingPanel::ChangePivotPosition(const Vector3& p, const Vector3& rotation) {
    engine::RectTransform* map = rectTransMapView.get();
    if (!map) return;
    const Vector2 at = map->anchoredPosition();
    const Vector3 scale = map->localScale();
    const float cosX = std::cos(rotation.x * kDegToRad);
    // Each of these is a divisor below; with a zero the pivot stays where it was.
    if (scale.x == 0 || scale.y == 0 || cosX == 0) return;
    Vector2 pivot = map->pivot();
    // A map 2000 wide at scale 0.5 covers 1000 units, so a point 100 to the right of the old pivot
    // moves pivot.x by 0.1.
    pivot.x += (p.x - at.x) / (scale.x * kMapWidth);
    // The tilt shortens the map's height on screen by the cosine of the angle. At 30 degrees 1000
    // units look like about 866, so the vertical offset is divided by it once more.
    pivot.y += (p.y - at.y) / (scale.y * kMapHeight) / cosX;
    map->setPivot(pivot);
    // Belongs with the pivot change above: either one alone would make the map jump.
    map->setAnchoredPosition3D({p.x, p.y, 0});
    // The markers are read again in this frame: their places follow the pivot now, not at the
    // next layout pass.
    engine::Transform* t = map;
    for (int i = 0; i < t->childCount(); ++i)
        if (auto* child = RectOf(t->GetChild(i))) child->ApplyPosition();
}

// Run before each shrinking step of a pinch. When an edge marker has reached the view's border,
// the pivot moves to that border, so the map shrinks towards it and does not pull further away
// from it. With no marker inside, the pivot set at the start of the gesture stays.
void FightingPanel::JumpChangePivotPosition(const Vector3& rotation) {
    engine::RectTransform* map = rectTransMapView.get();
    engine::RectTransform* parent = MapParent(map);
    if (!map || !parent) return;
    const Vector3 m = (GetStartPosition() + GetEndPosition()) * 0.5f;
    const Vector2 half = parent->rect().size() * 0.5f;
    // Markers in canvas units, like the touches.
    auto at = [this](const Ref<engine::Transform>& marker, Vector3& out) {
        // A marker that is not set reports false and leaves the output untouched, so its side is
        // skipped.
        engine::Transform* t = marker.get();
        if (!t) return false;
        const Vector3 w = t->position();
        out = CanvasPosition({w.x, w.y});
        return true;
    };
    Vector3 top, down, left, right;
    bool inside = false;
    // Starts from the midpoint of the gesture; an axis without an edge in view keeps that value.
    float y = m.y, x = m.x;
    // With half the view 960 high and the top marker at 950, y becomes 960. The bottom is looked
    // at only if the top is not in view, so the top wins when both are; right wins over left in
    // the same way.
    if (at(topPoint, top) && top.y <= half.y) {
        y = half.y;
        inside = true;
    } else if (at(downPoint, down) && down.y >= -half.y) {
        y = -half.y;
        inside = true;
    }
    if (at(rightPoint, right) && right.x <= half.x) {
        x = half.x;
        inside = true;
    } else if (at(leftPoint, left) && left.x >= -half.x) {
        x = -half.x;
        inside = true;
    }
    if (inside) ChangePivotPosition({x, y, m.z}, rotation);
}

// Runs a series of equal steps in one direction. No distance is measured, so each step uses the
// sizeRatio held at that moment. Despite its name, a true toBig zooms out, because MoveMap
// receives its negation.
void FightingPanel::BounceMap(bool toBig) {
    isToBig = toBig;
    GameObject* go = gameObject();
    // Ends a series still running on this object, so that quick taps do not add their steps
    // together.
    engine::Tweens::Kill(go);
    Ref<FightingPanel> self(this);
    auto loop = engine::Tweens::Timer(kBounceInterval);
    loop->SetLoops(kBounceSteps).SetUpdate(true).SetTarget(go);
    // The direction and the map's scale are read anew at each step, so every step builds on the
    // one before. The reference ends the work quietly if the page is gone.
    loop->OnStepComplete([self] {
        FightingPanel* p = self.get();
        engine::RectTransform* map = p ? p->rectTransMapView.get() : nullptr;
        if (map) p->MoveMap(!p->isToBig, map->localEulerAngles(), map->localScale());
    });
}

bool FightingPanel::chapterButtonsShown() const {
    GameObject* node = chapterBtnNode.get();
    return node && node->activeInHierarchy();
}

// Finds the button by the name BuildOn gave it, prefix plus number from 1. Null when the node is
// missing or no chapter has that number.
GameObject* FightingPanel::ChapterButton(int32_t chapter) const {
    GameObject* node = chapterBtnNode.get();
    engine::Transform* t = node ? node->transform()->Find(kChapterBtnPrefix + std::to_string(chapter)) : nullptr;
    return t ? t->gameObject() : nullptr;
}

// ---- FightingMapDrag / StartGameBtnAni ----

void FightingMapDrag::Fields(engine::FieldVisitor& v) { v("page", page); }

// The press is forwarded as well as the drag: without it the gesture would have no starting
// distance and no pivot.
void FightingMapDrag::OnPointerDown(engine::PointerEventData&) {
    if (FightingPanel* p = page.get()) p->MapWorldChange();
}

void FightingMapDrag::OnDrag(engine::PointerEventData&) {
    if (FightingPanel* p = page.get()) p->MapWorldChange();
}

void StartGameBtnAni::Describe(engine::ComponentTypeInfo& info) {
    info.Message("OnAni_Callback", &StartGameBtnAni::OnAni_Callback);
}

void StartGameBtnAni::Fields(engine::FieldVisitor& v) { v("page", page); }

// The bounce plays on the button's object while the panel sits on the page, so this component
// stands beside the animator and passes the event on.
void StartGameBtnAni::OnAni_Callback() {
    if (FightingPanel* p = page.get()) p->OnAni_Callback();
}

// ---- the page ----

namespace {

using UiSprite::kWhite;
constexpr float kStartBounceSeconds = 0.6f;
// The world map's tilt (degrees about x): inside the range the pinch works in.
constexpr float kMapTilt = 30;

// "Idle", then "StartGameBtnBounce" once, whose end hands the side buttons their unlock effects.
std::shared_ptr<const engine::AnimatorController> StartBtnController() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "StartGameBtn";
    engine::AnimationClip bounce{FightingPanel::kStartBounceState, kStartBounceSeconds, false, {}};
    // Placed at the clip's full length, so the unlock effects start when the bounce is over.
    bounce.events.push_back({kStartBounceSeconds, "OnAni_Callback", {}});
    c->clips = {bounce};
    engine::AnimatorLayerSpec layer;
    layer.name = "Base Layer";
    for (const char* state : {"Idle", FightingPanel::kStartBounceState}) {
        engine::AnimatorStateSpec spec;
        spec.name = state;
        // The idle state gets no clip; it is only a place to rest until the bounce is played by
        // name.
        if (std::string(state) == FightingPanel::kStartBounceState) spec.clip = state;
        layer.states.push_back(std::move(spec));
    }
    c->layers = {layer};
    return c;
}

// Where each chapter sits on the world map (map units from its middle).
const Vector2 kChapterAt[FightingPanel::kChapterCount] = {
    {0, 150}, {200, 850}, {-200, 1550}, {-200, -550}, {200, -1250}};
// Indexed by chapter number minus one, like the positions above; both need an entry for each
// chapter.
const engine::Color kChapterColour[FightingPanel::kChapterCount] = {{0.25f, 0.45f, 0.3f, 1},
                                                                    {0.2f, 0.35f, 0.5f, 1},
                                                                    {0.5f, 0.3f, 0.2f, 1},
                                                                    {0.55f, 0.65f, 0.75f, 1},
                                                                    {0.35f, 0.3f, 0.45f, 1}};

// The label's text starts empty, and its text key is carried in the child's name after "I18n_".
engine::GameObject* LabelledButton(engine::UiNode& parent, const std::string& name, engine::TextAnchor at, Vector2 size,
                                   Vector2 offset, const std::string& labelKey, std::function<void()> click,
                                   int textSize = 30) {
    engine::UiNode b = parent.Child(name);
    b.Corner(at, size, offset).Image(kWhite, {0.85f, 0.55f, 0.12f, 1}).Button(std::move(click));
    b.Child(std::string("I18n_") + labelKey).Stretch(4, 4, 4, 4).Text("", textSize).NoRaycast();
    return b.go();
}

} // namespace

// The panel is added first because the handlers below capture it as a raw pointer; the objects
// that hold them are built under the same page.
FightingPanel* FightingPanel::BuildOn(GameObject* pageObject) {
    using engine::TextAnchor;
    using engine::UiNode;
    UiNode page(pageObject);
    auto* p = page.Add<FightingPanel>();

    // The world map in a scroll view over the whole page, tilted, its regions and chapter buttons
    // on it, edge markers at its sides.
    UiNode view = page.Child("mapScroll");
    view.Stretch();
    // The scroll view's content node is itself the map: dragging scrolls it and the pinch scales
    // it.
    UiNode content = view.Scroll(true, true);
    auto* scroll = view.Get<engine::ScrollRect>();
    scroll->movementType = engine::ScrollRect::MovementType::Elastic;
    p->scrollRect = Ref<engine::ScrollRect>(scroll);
    view.Add<FightingMapDrag>()->page = Ref<FightingPanel>(p);
    content.Corner(TextAnchor::MiddleCenter, {kMapWidth, kMapHeight})
        .Pivot(0.5f, 0.5f)
        .Image(kWhite, {0.32f, 0.3f, 0.22f, 1});
    // The map starts at the smallest scale, which fits the rest of the starting state: clouds
    // closed and chapter buttons hidden.
    content.rect()->setLocalScale({p->minMapSize, p->minMapSize, 1});
    content.rect()->setLocalEulerAngles({kMapTilt, 0, 0});
    kit::Bind(p->rectTransMapView, content);
    for (int i = 0; i < kChapterCount; ++i)
        content.Child("region_" + std::to_string(i + 1))
            .Corner(TextAnchor::MiddleCenter, {1600, 900}, kChapterAt[i])
            .Image(kWhite, kChapterColour[i])
            .NoRaycast();
    // The markers are children of the map at its four edges, so their positions follow its scale,
    // pivot and tilt, and JumpChangePivotPosition can read the edges from them.
    auto marker = [&](const char* name, Vector2 at) {
        UiNode m = content.Child(name);
        m.Corner(TextAnchor::MiddleCenter, {10, 10}, at);
        return Ref<engine::Transform>(m.rect());
    };
    p->topPoint = marker("topPoint", {0, kMapHeight / 2});
    p->downPoint = marker("downPoint", {0, -kMapHeight / 2});
    p->leftPoint = marker("leftPoint", {-kMapWidth / 2, 0});
    p->rightPoint = marker("rightPoint", {kMapWidth / 2, 0});
    UiNode chapters = content.Child("chapterBtnNode");
    chapters.Stretch();
    for (int i = 0; i < kChapterCount; ++i) {
        // Copied so that each button's handler keeps its own number, counted from 1 while the
        // tables count from 0.
        const int chapter = i + 1;
        UiNode b = chapters.Child(kChapterBtnPrefix + std::to_string(chapter));
        b.Corner(TextAnchor::MiddleCenter, {560, 260}, kChapterAt[i])
            .Image(kWhite, {0.9f, 0.8f, 0.45f, 1})
            .Button([p, chapter] { p->OnChapterSelectClick(chapter); });
        b.Child("I18n_章节信息_名称_" + std::to_string(chapter)).Stretch(10, 10, 10, 10).Text("", 64).NoRaycast();
    }
    // MoveMap shows the node once the scale passes the threshold.
    chapters.Active(false);
    kit::Bind(p->chapterBtnNode, chapters);

    // Clouds over the map's sides; they part and fade as the map grows.
    UiNode clouds = page.Child("clouds");
    clouds.Stretch().Group(1, false, false);
    kit::Bind(p->cloudCanvasGroup, clouds);
    kit::Bind(p->leftCloud, clouds.Child("leftCloud")
                                .Corner(TextAnchor::MiddleLeft, {300, 900})
                                .Image(kWhite, {0.9f, 0.92f, 0.95f, 0.8f})
                                .NoRaycast());
    kit::Bind(p->rightCloud, clouds.Child("rightCloud")
                                 .Corner(TextAnchor::MiddleRight, {300, 900})
                                 .Image(kWhite, {0.9f, 0.92f, 0.95f, 0.8f})
                                 .NoRaycast());

    // The chapter and the best progress under the top bar.
    UiNode info = page.Child("info");
    info.Corner(TextAnchor::UpperCenter, {460, 130}, {0, -110}).Image(kWhite, {0, 0, 0, 0.5f}).NoRaycast();
    kit::Bind(p->txt_chapterName, info.Child("txt_chapterName").Top(70, 6).Text("", 38));
    kit::Bind(p->txt_maxLayer, info.Child("txt_maxLayer").Bottom(50, 6).Text("", 28));

    // The endless entry, toggled by its button.
    UiNode endless = page.Child("endLessGo");
    endless.Corner(TextAnchor::LowerCenter, {820, 1240}, {0, 300}).Image(kWhite, {0.1f, 0.08f, 0.2f, 0.85f});
    kit::Bind(p->endLessGo, endless);
    // Built on the same object that endLessGo refers to, because EndlessEntry looks for the
    // component there.
    EndlessDeepChoosePanel::BuildOn(endless.go());
    LabelledButton(
        page, "btn_change", TextAnchor::LowerLeft, {150, 80}, {130, 300}, "深渊模式_标题", [p] { p->OnChangeClick(); },
        26);

    // The zoom steps: in and out over the whole range on real time.
    auto zoom = [&](const char* name, const char* glyph, float y, bool toBig) {
        UiNode b = page.Child(name);
        (toBig ? p->zoomOutBtn : p->zoomInBtn) = Ref<GameObject>(b.go());
        b.Corner(TextAnchor::LowerRight, {80, 80}, {-130, y})
            .Image(kWhite, {0.85f, 0.85f, 0.85f, 1})
            .Button([p, toBig] {
                Vrel::ExTools::ButtonClickSound("button_click_2");
                p->BounceMap(toBig);
            });
        b.Child("glyph").Stretch().Text(glyph, 48, TextAnchor::MiddleCenter, engine::Color::black()).NoRaycast();
    };
    zoom("btn_zoomIn", "+", 390, false);
    zoom("btn_zoomOut", "-", 300, true);

    // The start button with its bounce.
    GameObject* start = LabelledButton(
        page, "btn_start", TextAnchor::LowerCenter, {340, 120}, {0, 150}, "主界面_开始冒险", [p] { p->StartGame(); },
        40);
    auto* anim = start->AddComponent<engine::Animator>();
    anim->controllerPath = kStartBtnController;
    // Added to a live object, it has woken already: the controller is handed over directly.
    anim->setRuntimeAnimatorController(engine::AnimatorController::Load(kStartBtnController));
    anim->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    // Has to be on the animator's own object to receive the event at the end of the bounce.
    start->AddComponent<StartGameBtnAni>()->page = Ref<FightingPanel>(p);
    p->startBtnAnim = Ref<engine::Animator>(anim);
    p->startBtn = Ref<GameObject>(start);

    // The zoom speed's tuning field, for the designers (hidden).
    UiNode field = page.Child("inputField");
    field.Corner(TextAnchor::UpperRight, {160, 60}, {-20, -250}).Image(kWhite, {1, 1, 1, 0.8f});
    auto* input = field.Add<engine::InputField>();
    // The field is built hidden, but its handler is connected, so showing it is enough to change
    // the speed.
    input->onEndEdit.AddListener([p](const std::string& value) { p->GetSize(value); });
    field.Active(false);
    p->inputField = Ref<engine::InputField>(input);

    // The true marks this layer as the fight page's, which RefreshBtn requires before it queues
    // the automatic gift pop-up.
    p->btnLayer = Ref<BtnLayer>(BtnLayer::BuildOn(pageObject, true));
    return p;
}

// Uses the same path constant as BuildOn, which loads the controller while the page is being
// built.
void RegisterFightingPanelTemplates() {
    engine::AnimatorController::Register(FightingPanel::kStartBtnController, StartBtnController());
}
