// Code-built equipment models under "Prefabs/EquipPrefabs/" and the hero display model with its
// rig. Each piece is one skinned quad with its own small texture, so that merging has something
// to pack; weapon pieces are tagged "Weapon" and stay separate renderers.
#include <memory>
#include <string>

#include "battle/view/PlayerShow.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/Material.h"
#include "engine/anim/Mesh.h"
#include "engine/anim/Texture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"

using engine::GameObject;

namespace {

// The skin sits on a child "skin" so that merging, which destroys the source renderer objects,
// leaves the piece itself on its attach point.
void AddSkin(GameObject* owner, const std::string& name, int texSize) {
    GameObject* go = owner->AddChild("skin");
    if (owner->CompareTag("Weapon")) go->setTag("Weapon");
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = name;
    mesh->vertices = {{-0.5f, 0, 0}, {0.5f, 0, 0}, {0.5f, 1, 0}, {-0.5f, 1, 0}};
    mesh->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh->setTriangles({0, 1, 2, 0, 2, 3});
    auto* r = go->AddComponent<engine::SkinnedMeshRenderer>();
    r->sharedMesh = engine::AssetRef<engine::Mesh>(mesh);
    auto m = std::make_shared<engine::Material>(name);
    m->setMainTexture(std::make_shared<engine::Texture>(name, texSize, texSize));
    r->setSharedMaterial(m);
}

void Piece(const std::string& name, bool weapon) {
    engine::Resources::RegisterTemplate(PlayerShow::kPrefabRoot + name, [name, weapon] {
        auto t = GameObject::CreateTemplate(name);
        if (weapon) t->setTag("Weapon");
        AddSkin(t.get(), name, 32);
        return t;
    });
}

constexpr const char* kShowControllerPath = "Anim/PlayerShow";

// The display model only stands: one idle state per weapon, named as the battle hero's.
std::shared_ptr<const engine::AnimatorController> ShowController() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "PlayerShow";
    engine::AnimationClip idle;
    idle.name = "idle";
    idle.length = 1.2f;
    idle.loop = true;
    c->clips = {idle};
    engine::AnimatorLayerSpec base;
    base.name = "Base";
    for (const char* weapon : {"Bow", "Bomb", "Sword", "Hammer", "Staff"}) {
        engine::AnimatorStateSpec s;
        s.name = std::string(weapon) + "_Idle";
        s.clip = "idle";
        base.states.push_back(s);
    }
    c->layers = {base};
    return c;
}

} // namespace

void RegisterPlayerShowTemplates() {
    engine::AnimatorController::Register(kShowControllerPath, ShowController());
    for (const char* name : {"Weapon_1001", "Weapon_2001", "Weapon_3002", "Weapon_3001_L", "Weapon_3001_R"})
        Piece(name, true);
    // The sword's arm guard exists for the left arm only; the right side is skipped.
    for (const char* name : {"Shoubi_1001_L", "Jianbang_2001_L", "Jianbang_2001_R", "Clothes_3001", "Clothes_3002",
                             "Head_2001", "Cloak_4001"})
        Piece(name, false);

    engine::Resources::RegisterTemplate(PlayerShowManager::kDisplayTemplate, [] {
        auto t = GameObject::CreateTemplate("PlayerShowModel");
        t->setTag("PlayerModel");
        auto* animator = t->AddComponent<engine::Animator>();
        animator->setRuntimeAnimatorController(engine::AnimatorController::Load(kShowControllerPath));
        auto* show = t->AddComponent<PlayerShow>();
        auto* model = t->AddChild("model");
        auto* spine = model->AddChild("Spine");
        auto node = [&](const char* name) {
            return engine::Ref<engine::Transform>(spine->AddChild(name)->transform());
        };
        show->WuqiNode_L = node("WuqiNode_L");
        show->WuqiNode_R = node("WuqiNode_R");
        show->ClothesNode = node("ClothesNode");
        show->HearNode = node("HearNode");
        show->ShanshenNode = node("ShanshenNode");
        show->ShoubiNode_L = node("ShoubiNode_L");
        show->ShoubiNode_R = node("ShoubiNode_R");
        show->JianbangNode_L = node("JianbangNode_L");
        show->JianbangNode_R = node("JianbangNode_R");
        auto* bareHead = model->AddChild("Head_Default");
        AddSkin(bareHead, "Head_Default", 32);
        show->defaultHear = engine::Ref<GameObject>(bareHead);
        show->animator = engine::Ref<engine::Animator>(animator);
        return t;
    });
}
