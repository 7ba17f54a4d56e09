/*
 * Runs a one-shot arrow game: the player fires an arrow upwards through rows of barriers at a
 * target that slides from side to side. SetUp builds the arrow and the rows from templates, and
 * the pieces then move themselves on their own updates. The arrow's Hit reads the tag of what it
 * touched and reports to the panel through JFCZPanel::Instance, so the panel must have claimed
 * that in Awake. The first report shows the result and pauses the game; ReStart throws the pieces
 * away, builds new ones and lifts the pause. The builders at the end make the templates, whose
 * tags and child names the code above relies on.
 */
#include "run/JFCZPanel.h"

#include <algorithm>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/PanelTemplates.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Ref;

// ---- Barrier ----

void Barrier::Fields(engine::FieldVisitor& v) {
    v("speed", speed);
    v("isNormal", isNormal);
}

// The wrap check also runs for a barrier that stands still. Only the right edge is tested, so
// wrapping serves rightward movement.
void Barrier::FixedUpdate() {
    engine::Transform* t = transform();
    if (isNormal) {
        engine::Vector3 at = t->localPosition();
        at.x += speed * engine::Time::fixedDeltaTime();
        t->setLocalPosition(at);
    }
    // Re-enters at exactly -kWrapX, dropping any overshoot, and sets y and z to 0. Height must
    // therefore come from the row object, not from the barrier.
    if (t->localPosition().x >= kWrapX) t->setLocalPosition({-kWrapX, 0, 0});
}

// ---- Target ----

void Target::Fields(engine::FieldVisitor& v) {
    v("speed", speed);
    v("length", length);
    v("isRight", isRight);
}

// Sizes the picture and the collider from length, so the two agree whatever size the template gave
// them.
void Target::Awake() {
    const engine::Vector2 size{static_cast<float>(length), 100};
    if (auto* rect = dynamic_cast<engine::RectTransform*>(transform())) rect->setSizeDelta(size);
    if (auto* box = gameObject()->GetComponent<engine::BoxCollider2D>()) box->setSize(size);
}

void Target::Update() {
    engine::Transform* t = transform();
    engine::Vector3 at = t->localPosition();
    at.x += (isRight ? speed : -speed) * engine::Time::deltaTime();
    t->setLocalPosition(at);
    // Half the length keeps the target's edge, not its centre, inside the field: with a length of
    // 200 it turns 100 short of kFieldHalfWidth. The direction is set rather than toggled, so a
    // frame that overshoots cannot flip it back and forth at the edge.
    const int32_t half = length / 2;
    if (at.x >= JFCZPanel::kFieldHalfWidth - static_cast<float>(half)) isRight = false;
    if (at.x <= static_cast<float>(half) - JFCZPanel::kFieldHalfWidth) isRight = true;
}

// ---- Arrow ----

void Arrow::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("speed", speed);
    v("isShoot", isShoot);
}

// A button that is not bound yet is looked up by its child name, which must match the one
// BuildArrow gives it.
void Arrow::Awake() {
    if (!btn_shoot)
        if (engine::Transform* child = transform()->Find("btn_shoot"))
            btn_shoot = Ref<engine::Button>(child->gameObject()->GetComponent<engine::Button>());
    if (engine::Button* b = btn_shoot.get()) {
        Ref<Arrow> self(this);
        b->onClick.AddListener([self] {
            if (Arrow* a = self.get()) a->Shoot();
        });
    }
}

// One shot per arrow: nothing here enables the button again, and ReStart brings a new arrow with
// its own button.
void Arrow::Shoot() {
    isShoot = true;
    if (engine::Button* b = btn_shoot.get()) b->setInteractable(false);
}

// Flight continues until Hit clears isShoot.
void Arrow::FixedUpdate() {
    if (!isShoot) return;
    engine::Vector3 at = transform()->localPosition();
    at.y += static_cast<float>(speed) * engine::Time::fixedDeltaTime();
    transform()->setLocalPosition(at);
}

// Stops the arrow before reporting. Colliders with other tags are ignored and the arrow flies on.
void Arrow::Hit(engine::Collider2D* other) {
    JFCZPanel* panel = JFCZPanel::Instance.get();
    if (!panel || !other || !other->gameObject()) return;
    if (other->gameObject()->CompareTag(Barrier::kTag)) {
        isShoot = false;
        panel->GameOver();
    } else if (other->gameObject()->CompareTag(Target::kTag)) {
        isShoot = false;
        panel->GameWin();
    }
}

// ---- JFCZPanel ----

void JFCZPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void JFCZPanel::Fields(engine::FieldVisitor& v) {
    BaseUIForm::Fields(v);
    v("type", type);
    v("rowCount", rowCount);
    v("barrierMoveRate", barrierMoveRate);
    v("rowPre", rowPre);
    v("barrierPre", barrierPre);
    v("arrowPre", arrowPre);
}

void JFCZPanel::Awake() {
    BaseUIForm::Awake();
    if (engine::Transform* again = transform()->FindDeep("btn_restart"))
        BindClick(again->gameObject(), this, &JFCZPanel::ReStart);
    Instance.Claim(this);
}

void JFCZPanel::OnDisable() { ReleasePause(); }

// May follow OnDisable; the second release then does nothing because holdsPause_ is already false.
void JFCZPanel::OnDestroy() {
    ReleasePause();
    Instance.Release(this);
}

// ReStart also runs SetUp, so the flag prevents a second set of pieces if it came first.
void JFCZPanel::Start() {
    if (!setUp_) SetUp();
}

// Centre of a column when the field is cut into equal columns. For a half width of 540 and 4
// columns the step is 135, giving -405, -135, 135 and 405. The division comes first and is
// whole-number, so a remainder shifts the columns slightly to the left.
int32_t JFCZPanel::GetBarrierX(int32_t columns, int32_t index) {
    const auto half = static_cast<int32_t>(kFieldHalfWidth);
    return half / std::max(1, columns) * (2 * index + 1) - half;
}

void JFCZPanel::SetBarrierVal(Barrier& barrier, float speed, bool moves) {
    // Init goes first so that the value of isNormal set below is the one that stands.
    barrier.Init(speed);
    barrier.isNormal = moves;
}

// Expects barrierRowList to be empty, since rows are appended. setUp_ is set before the template
// check, so after a failure Start does not try again, but ReStart does.
void JFCZPanel::SetUp() {
    setUp_ = true;
    over_ = false;
    if (engine::Text* t = txt_test.get()) t->gameObject()->SetActive(false);
    const GameObject* arrowTpl = engine::Resources::Load(arrowPre);
    const GameObject* rowTpl = engine::Resources::Load(rowPre);
    const GameObject* barrierTpl = engine::Resources::Load(barrierPre);
    GameObject* arrowParent = arrowParentTrans.get();
    GameObject* group = barrierGroup.get();
    if (!arrowTpl || !rowTpl || !barrierTpl || !arrowParent || !group) {
        engine::Log::Error("JFCZPanel: a template or a holder of the arrow game is missing; the game is not set up");
        return;
    }
    GameObject* a = engine::Instantiate(arrowTpl, arrowParent->transform());
    a->transform()->setLocalPosition({0, kArrowY, 0});
    arrow = Ref<Arrow>(a->GetComponent<Arrow>());

    const int32_t rows = std::clamp(rowCount, kMinRows, kMaxRows);
    auto& random = engine::Random::Gameplay();
    for (int32_t r = 0; r < rows; ++r) {
        BarrierRow row;
        // Speed is drawn once per row, so barriers in a row do not catch up with one another.
        row.speed = random.Range(kMinRowSpeed, kMaxRowSpeed);
        row.colum = random.Range(kMinColumns, kMaxColumns + 1);
        GameObject* rowGo = engine::Instantiate(rowTpl, group->transform());
        rowGo->setName("row_" + std::to_string(r));
        rowGo->transform()->setLocalPosition({0, 0, 0});
        row.rowGo = Ref<GameObject>(rowGo);
        for (int32_t i = 0; i < row.colum; ++i) {
            GameObject* b = engine::Instantiate(barrierTpl, rowGo->transform());
            b->transform()->setLocalPosition({static_cast<float>(GetBarrierX(row.colum, i)), 0, 0});
            row.barrierList.emplace_back(b->GetComponent<Barrier>());
        }
        barrierRowList.push_back(std::move(row));
    }
    // Rows stand one above the other over the arrow.
    constexpr float kFirstRowY = -250, kRowGap = 130;
    // Rows rise from the bottom: row 0 at -250, row 1 at -120, row 2 at 10.
    for (size_t r = 0; r < barrierRowList.size(); ++r)
        if (GameObject* go = barrierRowList[r].rowGo.get())
            go->transform()->setLocalPosition({0, kFirstRowY + kRowGap * static_cast<float>(r), 0});

    // Type 0 makes the barriers move; with any other type they stay in their columns.
    const float rate = std::clamp(barrierMoveRate, kMinMoveRate, kMaxMoveRate);
    for (auto& row : barrierRowList)
        for (auto& b : row.barrierList)
            if (Barrier* barrier = b.get()) SetBarrierVal(*barrier, row.speed * rate, type == 0);
}

void JFCZPanel::ShowResult(const char* text) {
    // The first result counts; later hits are ignored until SetUp clears over_.
    if (over_) return;
    over_ = true;
    if (engine::Text* t = txt_test.get()) {
        t->gameObject()->SetActive(true);
        t->setText(text);
    }
    // The result holds the game still until the restart or the panel goes.
    holdsPause_ = true;
    UIManager::ForcePause(true);
}

// Gives back only a pause this panel took, so calling it without a result, or twice, leaves
// UIManager alone.
void JFCZPanel::ReleasePause() {
    if (!holdsPause_) return;
    holdsPause_ = false;
    UIManager::ForcePause(false);
}

void JFCZPanel::GameOver() { ShowResult(kLoseText); }
void JFCZPanel::GameWin() { ShowResult(kWinText); }

// Also works in mid-game, when there is no pause to release. The target is not rebuilt and carries
// on from where it is.
void JFCZPanel::ReStart() {
    if (engine::Text* t = txt_test.get()) t->gameObject()->SetActive(false);
    // Taken out of the 2D world at once, so the old pieces touch nothing before they are gone.
    auto drop = [](GameObject* go) {
        if (!go) return;
        go->SetActive(false);
        engine::Object::Destroy(go);
    };
    if (Arrow* a = arrow.get()) drop(a->gameObject());
    // Cleared here so no reference to the old arrow remains if SetUp returns early.
    arrow = {};
    for (auto& row : barrierRowList) {
        for (auto& b : row.barrierList)
            if (Barrier* barrier = b.get()) drop(barrier->gameObject());
        drop(row.rowGo.get());
    }
    barrierRowList.clear();
    SetUp();
    // Comes last, so the new pieces are in place before the game runs again.
    ReleasePause();
}

// ---- templates ----

namespace {
using UiSprite::kWhite;

std::shared_ptr<GameObject> BuildRow() {
    engine::UiNode root;
    auto tpl = engine::UiNode::Template("BarrierRow", &root);
    root.Corner(engine::TextAnchor::MiddleCenter, {2 * Barrier::kWrapX, 40});
    return tpl;
}

std::shared_ptr<GameObject> BuildBarrier() {
    engine::UiNode root;
    auto tpl = engine::UiNode::Template("Barrier", &root);
    root.Corner(engine::TextAnchor::MiddleCenter, {90, 30}).Image(kWhite, {0.85f, 0.3f, 0.25f, 1}).NoRaycast();
    // Hit recognises a barrier by this tag, and the collider below matches the picture's size.
    root.go()->setTag(Barrier::kTag);
    root.Add<engine::BoxCollider2D>()->setSize({90, 30});
    root.Add<Barrier>();
    return tpl;
}

std::shared_ptr<GameObject> BuildArrow() {
    engine::UiNode root;
    auto tpl = engine::UiNode::Template("Arrow", &root);
    root.Corner(engine::TextAnchor::MiddleCenter, {16, 80});
    root.Child("shaft").Stretch().Image(kWhite, {0.95f, 0.9f, 0.6f, 1}).NoRaycast();
    auto* box = root.Add<engine::BoxCollider2D>();
    box->setSize({16, 80});
    box->setIsTrigger(true);
    auto* body = root.Add<engine::Rigidbody2D>();
    // Without gravity the arrow's movement is left to Arrow::FixedUpdate.
    body->setGravityScale(0);
    // The button sits below the arrow and stays behind when it flies.
    ButtonNode(root, "btn_shoot", engine::TextAnchor::LowerCenter, {240, 90}, {0, -120}, "JFCZ_按钮_发射", 32);
    root.Add<Arrow>();
    return tpl;
}

std::shared_ptr<GameObject> BuildPanel() {
    using engine::TextAnchor;
    using engine::UiNode;
    UiNode body;
    JFCZPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::JFCFPanel, body, p, 0, 0);
    body.Image(kWhite, {0.05f, 0.06f, 0.1f, 1});
    UiNode field = body.Child("field");
    field.Corner(TextAnchor::MiddleCenter, {2 * JFCZPanel::kFieldHalfWidth, 1280});
    UiNode group = field.Child("barrierGroup");
    group.Corner(TextAnchor::MiddleCenter, {2 * Barrier::kWrapX, 900});
    kit::Bind(p->barrierGroup, group);
    UiNode target = field.Child("target");
    target.Corner(TextAnchor::MiddleCenter, {200, 100}, {0, 560}).Image(kWhite, {0.3f, 0.85f, 0.4f, 1}).NoRaycast();
    target.go()->setTag(Target::kTag);
    // Needs no size here, as Target::Awake sets it from length.
    target.Add<engine::BoxCollider2D>();
    auto* t = target.Add<Target>();
    t->speed = 150;
    UiNode arrows = field.Child("arrowParentTrans");
    arrows.Stretch();
    kit::Bind(p->arrowParentTrans, arrows);
    kit::Bind(p->txt_test, field.Child("txt_test").Corner(TextAnchor::MiddleCenter, {600, 120}).Text("", 72));
    p->txt_test->gameObject()->SetActive(false);
    // Bound when the panel wakes.
    ButtonNode(body, "btn_restart", TextAnchor::UpperRight, {200, 80}, {-30, -30}, "JFCZ_按钮_重来");
    return tpl;
}
} // namespace

void RegisterJFCZPanelTemplates() {
    engine::Resources::RegisterTemplate(JFCZPanel::kRowTemplate, BuildRow);
    engine::Resources::RegisterTemplate(JFCZPanel::kBarrierTemplate, BuildBarrier);
    engine::Resources::RegisterTemplate(JFCZPanel::kArrowTemplate, BuildArrow);
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::JFCFPanel), BuildPanel);
}
