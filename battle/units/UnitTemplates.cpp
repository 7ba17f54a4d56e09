/*
 * Builds the monsters, the hero and the hero's display model in code and registers them as
 * resource templates under path names. RegisterUnitTemplates first registers the shared animator
 * controller, then the layer names, then builder functions that run when a template is wanted.
 * FillModel makes the bones and the skinned body for monsters and display model alike, and it
 * loads the controller by path, so registration has to come before any model is built.
 * RegisterPlayerModel depends on the same registration, because it instantiates the display model
 * from its template and hands the copy to the pool.
 */
#include "battle/units/UnitTemplates.h"

#include <string>
#include <utility>
#include <vector>

#include "battle/ai/EventTriggerBase.h"
#include "battle/ai/FSMCharacterBase.h"
#include "battle/ai/WeaponSystem.h"
#include "battle/skills/ObjectPool.h"
#include "battle/skills/SkillSurround.h"
#include "battle/units/CharacterBase.h"
#include "battle/view/MotionWidgets.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/Material.h"
#include "engine/anim/Mesh.h"
#include "engine/anim/Texture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// RegisterUnitTemplates registers the controller under this path and FillModel loads it by the
// same one.
constexpr const char* kControllerPath = "Anim/Unit";

// Idle and Walk loop; Attack ends with an "AtkEnd" event. Layer 1 carries the moving upper body.
std::shared_ptr<const engine::AnimatorController> UnitController() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "Unit";
    auto clip = [](const char* name, float length, bool loop) {
        engine::AnimationClip k;
        k.name = name;
        k.length = length;
        k.loop = loop;
        return k;
    };
    // "Jump" is named like its state: scripts play it by name for a set duration (leaps).
    c->clips = {clip("idle", 1.2f, true), clip("walk", 0.8f, true), clip("attack", 0.6f, false),
                clip("hit", 0.3f, false), clip("die", 1.0f, false), clip("Jump", 0.6f, false)};
    engine::AnimationEvent hit;
    hit.time = 0.3f;
    hit.functionName = "OnAttackHit";
    engine::AnimationEvent end;
    end.time = 0.6f;
    end.functionName = "AtkEnd";
    // Index 2 is the attack clip in the list above, so a clip inserted before it would take over
    // these events. The hit falls at 0.3 of 0.6 seconds, halfway through, and AtkEnd at the very
    // end.
    c->clips[2].events = {hit, end};
    engine::AnimatorControllerParameter atkSpd;
    atkSpd.name = "AtkSpd";
    atkSpd.type = engine::AnimatorControllerParameterType::Float;
    atkSpd.defaultFloat = 1;
    // The copy takes over the float type and the default of 1, so both speeds start at normal
    // pace.
    engine::AnimatorControllerParameter second = atkSpd;
    second.name = "ScendLayerSpeed";
    c->parameters = {atkSpd, second};
    engine::AnimatorLayerSpec base;
    base.name = "Base";
    auto state = [](const char* name, const char* clipName) {
        engine::AnimatorStateSpec s;
        s.name = name;
        s.clip = clipName;
        return s;
    };
    base.states = {state("Idle", "idle"), state("Walk", "walk"), state("Attack", "attack"), state("Hit", "hit"),
                   state("Die", "die"), state("Jump", "Jump")};
    // Indexes 2 and 5 are Attack and Jump. They stay right because the weapon states are appended
    // behind them; a new state belongs at the end too.
    base.states[2].speedParameter = "AtkSpd";
    base.states[5].speedParameter = "AtkSpd";
    // The hero stands and walks by its weapon's name.
    for (const char* weapon : {"Bow", "Bomb", "Sword", "Hammer", "Staff"}) {
        const std::string w = weapon;
        // "Bow" gives the states Bow_Idle and Bow_Walk, which play the shared idle and walk clips.
        // A new weapon needs its name in the list above to get its pair.
        base.states.push_back(state((w + "_Idle").c_str(), "idle"));
        base.states.push_back(state((w + "_Walk").c_str(), "walk"));
    }
    engine::AnimatorLayerSpec upper;
    upper.name = "Move";
    // At weight 0 this layer leaves the base pose alone until its weight is raised.
    upper.defaultWeight = 0;
    upper.states = {state("Walk", "walk")};
    c->layers = {base, upper};
    return c;
}

// Every call makes a new material with its own 64 by 64 texture, so two models never share one,
// even with equal names.
std::shared_ptr<engine::Material> SkinMaterial(const std::string& name) {
    auto m = std::make_shared<engine::Material>(name);
    m->setMainTexture(std::make_shared<engine::Texture>(name, 64, 64));
    return m;
}

// A model: bones (root, spine, head, hand) at the given heights and one skinned body.
void FillModel(GameObject* model, const std::string& skin, float height, float width) {
    auto* animator = model->AddComponent<engine::Animator>();
    animator->setRuntimeAnimatorController(engine::AnimatorController::Load(kControllerPath));
    GameObject* root = model->AddChild("Root");
    // Bone positions are local and add up along the chain. For a height of 1.6 the root lies at
    // 0.16, the spine at 0.8, the head at 1.6 and the hand at 0.96.
    root->transform()->setLocalPosition(Vector3(0, height * 0.1f, 0));
    GameObject* spine = root->AddChild("Spine");
    spine->transform()->setLocalPosition(Vector3(0, height * 0.4f, 0));
    GameObject* head = spine->AddChild("Head");
    head->transform()->setLocalPosition(Vector3(0, height * 0.5f, 0));
    GameObject* hand = spine->AddChild("Hand");
    hand->transform()->setLocalPosition(Vector3(width, height * 0.1f, width * 0.5f));
    GameObject* body = model->AddChild("Body");
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertices = {Vector3(-width, 0, -width), Vector3(width, 0, -width), Vector3(0, height, width),
                      Vector3(0, height, -width)};
    // One texture coordinate per vertex: the count of 4 has to follow the vertex list.
    mesh->uv.assign(4, engine::Vector2(0.5f, 0.5f));
    mesh->setTriangles({0, 1, 2, 0, 2, 3});
    auto* skinned = body->AddComponent<engine::SkinnedMeshRenderer>();
    skinned->sharedMesh = engine::AssetRef<engine::Mesh>(mesh);
    skinned->setSharedMaterial(SkinMaterial(skin));
    for (GameObject* b : {root, spine, head, hand}) skinned->bones.emplace_back(b->transform());
    skinned->rootBone = engine::Ref<engine::Transform>(root->transform());
}

GameObject* AddModel(GameObject* parent, const std::string& skin, float height, float width) {
    GameObject* model = parent->AddChild("model");
    FillModel(model, skin, height, width);
    return model;
}

// One row per model. The number becomes the template's name and part of its skin's name; the width
// is the capsule's radius, or half the side of a trap's box.
struct MonsterShape {
    int model;
    CharacterMoveType moveType;
    float height;
    float width;
};

// Every model number of the enemy table.
constexpr MonsterShape kMonsters[] = {
    {1001, CharacterMoveType::Ground, 1.6f, 0.4f},  {1002, CharacterMoveType::Ground, 1.2f, 0.3f},
    {1003, CharacterMoveType::Ground, 1.8f, 0.5f},  {1004, CharacterMoveType::Ground, 1.5f, 0.4f},
    {1005, CharacterMoveType::Ground, 2.0f, 0.6f},  {1006, CharacterMoveType::Ground, 2.2f, 0.7f},
    {1007, CharacterMoveType::Fly, 0.9f, 0.5f},     {1008, CharacterMoveType::Ground, 1.6f, 0.4f},
    {1009, CharacterMoveType::Ground, 2.1f, 0.6f},  {1010, CharacterMoveType::Fly, 1.8f, 0.8f},
    {1011, CharacterMoveType::Ground, 1.4f, 0.35f}, {1012, CharacterMoveType::Ground, 1.0f, 0.5f},
    {2001, CharacterMoveType::Ground, 3.2f, 1.1f},  {3001, CharacterMoveType::Trap, 0.4f, 1.0f},
};

// A trap's two blades on a spinning arm, each reaching `reach` from the trap's centre. They hurt
// nothing until the trap's script arms them; the script also sets the spin.
void AddTrapBlades(GameObject* trap, float reach) {
    // The arm carries both blades, so turning this one object moves them around the trap's centre.
    GameObject* arm = trap->AddChild("Blades");
    arm->transform()->setLocalPosition(Vector3(0, 0.5f, 0));
    arm->AddComponent<Rotate>()->rotate = Vector3(0, 90, 0);
    for (int i = 0; i < 2; ++i) {
        GameObject* blade = arm->AddChild("Blade" + std::to_string(i + 1));
        blade->setLayer(TriggerCollision::kVolumeLayer);
        // The first blade sits in front of the centre and the second behind it. The box is 1.4
        // long and centred here, so with a reach of 2 it covers distances from 1.3 to 2.7.
        blade->transform()->setLocalPosition(Vector3(0, 0, i == 0 ? reach : -reach));
        auto* body = blade->AddComponent<engine::Rigidbody>();
        // Kinematic, so the blade follows the spinning arm and not forces, while its trigger still
        // reports contacts.
        body->setIsKinematic(true);
        body->setUseGravity(false);
        auto* box = blade->AddComponent<engine::BoxCollider>();
        box->setSize(Vector3(0.3f, 0.6f, 1.4f));
        box->setIsTrigger(true);
        auto* s = blade->AddComponent<SkillSurround>();
        s->checkOnStay = true;
        s->hitEffect = PrefabTypes::EffectType::Hit_Player;
    }
}

// Assembles one monster from its row: model, unit, machine, decision component, body and collider,
// in that order. The caller owns the template through the returned pointer.
std::shared_ptr<GameObject> BuildMonster(const MonsterShape& shape) {
    const std::string name = std::to_string(shape.model);
    auto root = GameObject::CreateTemplate(name);
    root->setLayer(UnitLayers::kUnits);
    GameObject* model = AddModel(root.get(), "Monster" + name, shape.height, shape.width);
    auto* unit = root->AddComponent<CharacterBase>();
    unit->characterCamp = Camp::Enemy;
    unit->moveType = shape.moveType;
    // Ground models keep the unit's default model height; flyers are raised to 1.5 and traps lie
    // just above the floor.
    if (shape.moveType == CharacterMoveType::Fly) unit->modelHeight = 1.5f;
    if (shape.moveType == CharacterMoveType::Trap) unit->modelHeight = 0.05f;
    // These paths repeat the bone names given in FillModel, so renaming a bone there means
    // changing them here. The head comes first, then the hand.
    unit->particleBones = {engine::Ref<engine::Transform>(model->transform()->Find("Root/Spine/Head")),
                           engine::Ref<engine::Transform>(model->transform()->Find("Root/Spine/Hand"))};
    // The machine before the decision component: the component looks the machine up when made.
    if (shape.moveType == CharacterMoveType::Trap)
        root->AddComponent<FSMTriggerAI>();
    else
        root->AddComponent<FSMAIRandom>();
    root->AddComponent<EventTriggerEnemy>();
    auto* body = root->AddComponent<engine::Rigidbody>();
    body->setUseGravity(false);
    if (shape.moveType == CharacterMoveType::Trap) {
        auto* box = root->AddComponent<engine::BoxCollider>();
        // For model 3001, with a width of 1, this is a box of 2 by 2 on the ground, and its blades
        // are centred at a distance of 2. Being a trigger, it doesn't push units away.
        box->setSize(Vector3(shape.width * 2, 0.5f, shape.width * 2));
        box->setIsTrigger(true);
        AddTrapBlades(root.get(), shape.width * 2);
    } else {
        auto* capsule = root->AddComponent<engine::CapsuleCollider>();
        capsule->setRadius(shape.width);
        capsule->setHeight(shape.height);
        // The centre at half the height puts the capsule's lower end at the unit's origin. Model
        // 1001 gets a radius of 0.4, a height of 1.6 and a centre at 0.8.
        capsule->setCenter(Vector3(0, shape.height * 0.5f, 0));
    }
    return root;
}

// The hero's skill data per weapon: the attack groups, then the specials by fixed index.
std::vector<WeaponSystem::WeaponInfo> HeroWeapons() {
    using engine::Vector2;
    auto weapon = [](WeaponType type, std::vector<int> ids, float reach, float cd, FindTargetType find) {
        WeaponSystem::WeaponInfo info;
        info.weapon = type;
        // The special ids follow from the enum value: a type with value 0 has base 1100 and
        // specials 1110 to 1124, the next one 1210 to 1224. Reordering WeaponType would therefore
        // change which skills a weapon uses.
        const int base = 1000 + 100 * (static_cast<int>(type) + 1);
        info.skillIds = std::move(ids);
        // The sizes are read from info.skillIds, because ids has been moved from. Weights,
        // distances and cooldowns need one entry per skill id, as they share its index.
        info.skillWeights.assign(info.skillIds.size(), 1);
        info.skillDistance.assign(info.skillIds.size(), Vector2(0, reach));
        info.skillCDs.assign(info.skillIds.size(), cd);
        // Fifteen slots: the decision components name slots up to 14 (the staff's spells 0 to 10,
        // the sword's element jump 14); a slot nothing names has no group.
        for (int k = 0; k < 15; ++k) {
            info.specialIds.push_back(base + 10 + k);
            // Ids and distances grow together, so index k means the same slot in both. The staff's
            // specials keep its full reach of 10, while the others get half: the bow's 12 becomes
            // 6.
            info.specialSkillDistance.push_back(Vector2(0, type == WeaponType::Staff ? reach : reach * 0.5f));
        }
        info.deathEvent = 1;
        info.weaponFindType = find;
        return info;
    };
    return {weapon(WeaponType::Bow, {1101}, 12, 0.8f, FindTargetType::canAtkMinDistance),
            weapon(WeaponType::Bomb, {1201}, 9, 1.2f, FindTargetType::minDistance),
            weapon(WeaponType::Sword, {1301}, 2.5f, 0.6f, FindTargetType::minDistance),
            weapon(WeaponType::Hammer, {1401}, 3, 1.0f, FindTargetType::minDistance),
            weapon(WeaponType::Staff, {1501, 1502}, 10, 1.0f, FindTargetType::canAtkMinDistance)};
}

} // namespace

// Also the builder behind "Character/PlayerModel". It calls FillModel directly, so the controller
// must be registered before it is called.
std::shared_ptr<GameObject> BuildPlayerModel() {
    auto model = GameObject::CreateTemplate("PlayerModel");
    FillModel(model.get(), "Hero", 1.8f, 0.4f);
    return model;
}

bool RegisterPlayerModel(ObjectPool& pool) {
    // A missing template or a failed copy ends in false, and the pool is left as it was.
    GameObject* tmpl = engine::Resources::Load("Character/PlayerModel");
    GameObject* copy = tmpl ? engine::Instantiate(tmpl, static_cast<engine::Transform*>(nullptr)) : nullptr;
    if (!copy) return false;
    copy->setName("PlayerModel");
    pool.AddDynamicPrefab("PlayerModel", copy);
    return true;
}

void RegisterUnitTemplates() {
    // First, because the models built by the functions below load this controller.
    engine::AnimatorController::Register(kControllerPath, UnitController());
    // A layer is named only while it has no name, so a name given elsewhere stays and a second
    // call changes nothing.
    if (engine::LayerMask::LayerToName(UnitLayers::kCheckWater).empty())
        engine::LayerMask::SetLayerName(UnitLayers::kCheckWater, "CheckWater");
    if (engine::LayerMask::LayerToName(UnitLayers::kCheckBarrier).empty())
        engine::LayerMask::SetLayerName(UnitLayers::kCheckBarrier, "CheckBarrier");
    // Each builder captures its own copy of the row, as it runs after the loop has moved on. Model
    // 1001 is registered as "Monster/1001".
    for (const MonsterShape& shape : kMonsters)
        engine::Resources::RegisterTemplate("Monster/" + std::to_string(shape.model),
                                            [shape] { return BuildMonster(shape); });
    engine::Resources::RegisterTemplate("Character/PlayerModel", [] { return BuildPlayerModel(); });
    engine::Resources::RegisterTemplate("Character/Player", [] {
        auto root = GameObject::CreateTemplate("Player");
        root->setLayer(UnitLayers::kUnits);
        // An empty child with the same name as a monster's model; the hero's visible model comes
        // from the pool.
        root->AddChild("model");
        auto* unit = root->AddComponent<CharacterBase>();
        unit->characterCamp = Camp::Player;
        unit->moveType = CharacterMoveType::Hero;
        unit->modelHeight = 0;
        // The machine and decision component come from the weapon when the hero initialises.
        root->AddComponent<WeaponSystem>()->weaponInfos = HeroWeapons();
        auto* body = root->AddComponent<engine::Rigidbody>();
        body->setUseGravity(false);
        auto* capsule = root->AddComponent<engine::CapsuleCollider>();
        // Radius, height and centre match the 1.8 by 0.4 display model from BuildPlayerModel, so
        // change them together.
        capsule->setRadius(0.4f);
        capsule->setHeight(1.8f);
        capsule->setCenter(Vector3(0, 0.9f, 0));
        return root;
    });
}
