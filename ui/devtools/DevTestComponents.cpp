/*
 * Test components that read keys, timers or frame times and act on their own scene object, plus a
 * spawner that fills the ground with models. The spawner loads its models by name, so
 * RegisterDevTestTemplates has to run before UnitManager starts if no real models are registered.
 * All of it compiles only when ARPG_DEVELOPER_BUILD is defined.
 */
#include "ui/devtools/DevTestComponents.h"
#ifdef ARPG_DEVELOPER_BUILD
#include <cstdio>
#include <memory>

#include "battle/ai/PersonalTimer.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Material.h"
#include "engine/anim/Mesh.h"
#include "engine/core/DevGui.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Typewriter.h"

std::string FPSDisplay::Label() const {
    char text[64];
    // A smoothed time of 0.02 gives "20.0 ms (50 fps)"; the test avoids dividing by the initial 0.
    const double fps = deltaTime > 0 ? 1.0 / static_cast<double>(deltaTime) : 0.0;
    std::snprintf(text, sizeof text, "%.1f ms (%.0f fps)", static_cast<double>(deltaTime) * 1000.0, fps);
    return text;
}

void FPSDisplay::Update() {
    // Moves a tenth of the way to the new frame time. From 0, steady frames of 0.02 s give 0.002,
    // then 0.0038, so the first labels show too high a rate until the value settles.
    deltaTime += (engine::Time::unscaledDeltaTime() - deltaTime) * kSmoothing;
    if (!engine::DevGui::available()) return;
    // The top strip of the screen, a fiftieth of its height (DevGui's origin is bottom-left).
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    // On a screen 1000 high the panel starts at 980 and is 20 high.
    if (engine::DevGui::BeginPanel("FPSDisplay", engine::Rect{0, h - h / 50, w, h / 50}))
        engine::DevGui::Label(Label());
    // Called whether or not BeginPanel returned true, to keep the two paired.
    engine::DevGui::EndPanel();
}

void Test1::Update() {
    auto* typewriter = gameObject()->GetComponent<engine::Typewriter>();
    if (!typewriter) return;
    if (engine::Input::GetKeyDown(engine::KeyCode::V)) typewriter->Play(kText);
    if (engine::Input::GetKeyDown(engine::KeyCode::B)) typewriter->Skip();
}

void TestScript::Awake() {
    // Update needs this timer for its delayed step and gives up without one.
    if (!gameObject()->GetComponent<PersonalTimer>()) gameObject()->AddComponent<PersonalTimer>();
}

void TestScript::Update() {
    const bool plain = engine::Input::GetKeyDown(engine::KeyCode::A);
    const bool faded = engine::Input::GetKeyDown(engine::KeyCode::B);
    // If both keys go down in the same frame, faded is true and the cross-fade is used.
    if (!plain && !faded) return;
    auto* animator = gameObject()->GetComponent<engine::Animator>();
    auto* timer = gameObject()->GetComponent<PersonalTimer>();
    if (!animator || !timer) return;
    animator->Play("Atk1Swim");
    // The callback finds the animator again: the object may lose it within the second.
    engine::Ref<engine::GameObject> self(gameObject());
    // The key state is captured by value, because the callback runs long after this frame's Update
    // has returned.
    timer->AddTimePot(kDeadDelay, [self, faded] {
        engine::GameObject* go = self.get();
        auto* a = go ? go->GetComponent<engine::Animator>() : nullptr;
        if (!a) return;
        if (faded)
            a->CrossFadeInFixedTime("Dead", kCrossFade, 0, 0);
        else
            a->Play("Dead");
    });
}

void TestOpenScript::Start() { gameObject()->SetActive(false); }

void UnitManager::Awake() { Instance.Claim(this); }

void UnitManager::OnDestroy() { Instance.Release(this); }

void UnitManager::Fields(engine::FieldVisitor& v) { v("seed", seed); }

void UnitManager::Start() {
    // A generator of its own keeps the layout independent of random numbers drawn elsewhere.
    engine::Random random(static_cast<uint64_t>(seed));
    for (int i = 0; i < kCount; ++i) {
        const char* path = i % 2 == 0 ? "Female" : "Male";
        // Both coordinates are drawn even when the model is missing, so the others keep their places.
        const float x = random.Range(-kHalfExtent, kHalfExtent);
        const float z = random.Range(-kHalfExtent, kHalfExtent);
        // A missing model skips only its own unit, so mUnitList can end up shorter than kCount.
        const engine::GameObject* model = engine::Resources::Load(path);
        if (!model) {
            engine::Log::Warning(std::string("UnitManager: no model \"") + path + "\"");
            continue;
        }
        if (engine::GameObject* unit =
                engine::Instantiate(model, engine::Vector3(x, 0, z), engine::Quaternion::identity()))
            mUnitList.emplace_back(unit);
    }
}

namespace {
// The cube is scaled to 1.8 high and raised by 0.9, half of that, so that a centred unit cube
// stands on the ground. It sits on a child, which leaves the root's own position and scale free
// for whoever places the model.
std::shared_ptr<engine::GameObject> StandInModel(const char* name, const engine::Color& colour) {
    auto model = engine::GameObject::CreateTemplate(name);
    auto* body = model->AddChild("Body");
    body->transform()->setLocalPosition({0, 0.9f, 0});
    body->transform()->setLocalScale({0.5f, 1.8f, 0.5f});
    body->AddComponent<engine::MeshFilter>()->setSharedMesh(engine::Mesh::Cube());
    auto material = std::make_shared<engine::Material>(name);
    material->SetColor("_Color", colour);
    body->AddComponent<engine::MeshRenderer>()->setSharedMaterial(material);
    return model;
}
} // namespace

void RegisterDevTestTemplates() {
    if (!engine::Resources::HasTemplate("Female"))
        engine::Resources::RegisterTemplate("Female", [] { return StandInModel("Female", {0.85f, 0.45f, 0.55f, 1}); });
    if (!engine::Resources::HasTemplate("Male"))
        engine::Resources::RegisterTemplate("Male", [] { return StandInModel("Male", {0.35f, 0.5f, 0.85f, 1}); });
}
#endif
