/*
 * Dresses the player's display model in the worn equipment and lets the user turn it.
 * PlayerShowManager::Check compares the worn model names with the stored ones and, on a change,
 * replaces the object tagged PlayerModel with a fresh instance of the template. The PlayerShow on
 * that instance empties its nodes, attaches the pieces, fills in defaults and merges the meshes,
 * in that order, and hands a copy of the result to ObjectPool as a dynamic prefab. Turning is
 * separate: DragRorationPlayer follows UI drag events, while PalyerRotation polls the mouse and
 * needs the press to hit its own collider.
 */
#include "battle/view/PlayerShow.h"

#include <cmath>

#include "battle/ai/WeaponSystem.h"
#include "battle/skills/ObjectPool.h"
#include "battle/units/CharacterBase.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Camera.h"
#include "engine/anim/Material.h"
#include "engine/anim/Mesh.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "framework/tools/ExTools.h"

using engine::GameObject;
using engine::Transform;

namespace {

// Returns a reference, so the empty name is a static that outlives the call. Otherwise the result
// refers into the piece and is valid only as long as that is.
const std::string& ModelNameOf(const WornPiece& piece) {
    static const std::string none;
    // Tables write "-" in a cell that names no model.
    return piece.modelName != "-" ? piece.modelName : none;
}

// Splits at "|" and drops empty parts: "A||B" gives A and B, and an empty text gives nothing.
// After a trailing bar start equals text.size(), where substr still returns an empty string
// instead of throwing.
std::vector<std::string> SplitNames(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t bar = text.find('|', start);
        std::string name = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (!name.empty()) out.push_back(std::move(name));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return out;
}

// Searching backwards from position 0 can match only at the start, so the rest of the string is
// not scanned.
bool StartsWith(const std::string& s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }

} // namespace

void PlayerShow::Fields(engine::FieldVisitor& v) {
    v("WuqiNode_L", WuqiNode_L);
    v("WuqiNode_R", WuqiNode_R);
    v("ClothesNode", ClothesNode);
    v("HearNode", HearNode);
    v("ShanshenNode", ShanshenNode);
    v("ShoubiNode_L", ShoubiNode_L);
    v("ShoubiNode_R", ShoubiNode_R);
    v("JianbangNode_L", JianbangNode_L);
    v("JianbangNode_R", JianbangNode_R);
    v("defaultHear", defaultHear);
    v("animator", animator);
}

void PlayerShow::ClearChildObject(Transform* t) {
    if (!t) return;
    // Runs from the last child down, because DestroyImmediate removes the child at once and would
    // shift the indices of those after it.
    for (int i = t->childCount(); i-- > 0;) engine::Object::DestroyImmediate(t->GetChild(i)->gameObject());
}

// The children are gone when this returns, which the childCount tests in SetEquips rely on to see
// only newly attached pieces. Unassigned nodes are skipped.
void PlayerShow::EmptyNode() {
    for (auto* node : {&WuqiNode_L, &WuqiNode_R, &ClothesNode, &HearNode, &ShanshenNode, &ShoubiNode_L, &ShoubiNode_R,
                       &JianbangNode_L, &JianbangNode_R})
        ClearChildObject(node->get());
}

// Clears the offset, turn and scale the prefab was saved with, so the piece sits exactly on its
// node.
void PlayerShow::SetObjectDefault(GameObject* go) {
    if (!go) return;
    auto* t = go->transform();
    t->setLocalScale(engine::Vector3(1, 1, 1));
    t->setLocalPosition(engine::Vector3(0, 0, 0));
    t->setLocalRotation(engine::Quaternion::identity());
}

GameObject* PlayerShow::Attach(const std::string& name, Transform* parent) {
    const GameObject* resource = engine::Resources::Load(kPrefabRoot + name);
    if (!resource) {
        // A row naming a model we do not ship: the piece is left out, the rest is still built.
        engine::Log::Warning("PlayerShow: no equipment model " + std::string(kPrefabRoot) + name + "; piece skipped");
        return nullptr;
    }
    GameObject* piece = engine::Instantiate(resource, parent);
    SetObjectDefault(piece);
    return piece;
}

// Each side is looked up before it is attached, so a model that exists for one side only is used
// without the warning Attach would log for the other.
void PlayerShow::AttachPairIfPresent(const std::string& name, Transform* left, Transform* right) {
    for (auto [suffix, node] : {std::pair{"_L", left}, std::pair{"_R", right}})
        if (engine::Resources::Load(kPrefabRoot + name + suffix)) Attach(name + suffix, node);
}

void PlayerShow::SetEquips(const WornLook& equips) {
    EmptyNode();
    for (const auto& [part, piece] : equips) {
        const WornPiece* row = &piece;
        // The prefix of each name picks the node, not the equipment part, so one cell such as
        // "Clothes_1|Cloak_2" can dress two nodes. A cell of "-" matches no prefix and attaches
        // nothing.
        for (const auto& name : SplitNames(row->modelName)) {
            if (StartsWith(name, "Weapon_")) {
                // Position 3 fills both hands from two models with the suffixes _L and _R; 1
                // (left) and 2 (right) use the plain name.
                if (row->weaponPos == 3) {
                    Attach(name + "_L", WuqiNode_L.get());
                    Attach(name + "_R", WuqiNode_R.get());
                } else if (row->weaponPos == 1 || row->weaponPos == 2) {
                    Attach(name, row->weaponPos == 1 ? WuqiNode_L.get() : WuqiNode_R.get());
                } else {
                    Attach(name, nullptr);
                }
            } else if (StartsWith(name, "Clothes_")) {
                Attach(name, ClothesNode.get());
            } else if (StartsWith(name, "Head_")) {
                Attach(name, HearNode.get());
            } else if (StartsWith(name, "Cloak_")) {
                Attach(name, ShanshenNode.get());
            } else if (StartsWith(name, "Shoubi_")) {
                AttachPairIfPresent(name, ShoubiNode_L.get(), ShoubiNode_R.get());
            } else if (StartsWith(name, "Jianbang_")) {
                AttachPairIfPresent(name, JianbangNode_L.get(), JianbangNode_R.get());
            }
        }
    }
    // Decided by what is really on the node, so the default clothes also appear when the worn
    // piece had no model to load. The default head follows the same rule and is hidden once
    // HearNode holds a piece.
    if (auto* clothes = ClothesNode.get(); clothes && clothes->childCount() == 0) Attach(kDefaultClothes, clothes);
    if (auto* head = defaultHear.get()) head->SetActive(!HearNode.get() || HearNode.get()->childCount() == 0);

    // Has to follow the attaching and the defaults, since it also copies the model for the pool.
    MergeMesh();

    auto weapon = equips.find(EquipPart::Weapon);
    // The idle pose depends on the weapon's profession, not on its model. With no weapon, or "-"
    // as its model, the animator is left as it is.
    if (weapon != equips.end() && !ModelNameOf(weapon->second).empty()) {
        const auto kind = WeaponSystem::WeaponOfProfession(weapon->second.profession);
        if (auto* anim = animator.get()) anim->Play(std::string(WeaponSystem::WeaponName(kind)) + "_Idle", 0, 0.0f);
    }
}

void PlayerShow::MergeMesh() {
    Transform* model = transform()->Find("model");
    if (!model) {
        engine::Log::Error("PlayerShow: display model " + gameObject()->name() + " has no \"model\" child");
        return;
    }
    // Taken from the first active skinned renderer not tagged Weapon, and stays null if there is
    // none. It must be read before Combine, which receives it.
    std::shared_ptr<engine::Material> material;
    for (auto* r : gameObject()->GetComponentsInChildren<engine::SkinnedMeshRenderer>(false))
        if (!r->gameObject()->CompareTag("Weapon")) {
            material = r->sharedMaterial();
            break;
        }
    Vrel::ExTools::Combine(model, material, "Weapon");

    // Copied after Combine so that the template holds the merged result, and without a parent so
    // that it is not destroyed together with the display model.
    GameObject* copy = engine::Instantiate(model->gameObject(), static_cast<Transform*>(nullptr));
    std::string name = copy->name();
    // 7 is the length of "(Clone)", the suffix that instantiating adds to the name.
    if (auto at = name.find("(Clone)"); at != std::string::npos) name.erase(at, 7);
    copy->setName(name);
    if (auto* pool = ObjectPool::GetInstance()) pool->AddDynamicPrefab(kTemplateName, copy);

    // Without a light in the scene the shown model keeps white, as the pooled copy does.
    auto* light = GameObject::FindObjectOfType<engine::Light>();
    const engine::Color lightColor = light ? light->color : engine::Color::white();
    // The model and its copy get different colours, hence material() here and not the
    // sharedMaterial() read above.
    for (auto* r : model->gameObject()->GetComponentsInChildren<engine::SkinnedMeshRenderer>(false))
        if (auto m = r->material()) m->SetColor("_LightCol", lightColor);
    // Passing true includes inactive renderers, so parts hidden in the copy are whitened too.
    for (auto* r : copy->GetComponentsInChildren<engine::SkinnedMeshRenderer>(true))
        if (auto m = r->material()) m->SetColor("_LightCol", engine::Color::white());
}

// An empty name is also what ModelNameOf gives for a slot without a model, so comparing such a
// slot with these defaults shows no change.
std::map<int32_t, std::string> PlayerShowManager::DefaultNames() {
    std::map<int32_t, std::string> names;
    for (int32_t part = 1; part <= 6; ++part) names[part] = "";
    return names;
}

WornLook PlayerShowManager::EmptyLook() {
    WornLook look;
    for (int32_t part = 1; part <= kEquipPartCount; ++part) look.try_emplace(static_cast<EquipPart>(part));
    return look;
}

void PlayerShowManager::Fields(engine::FieldVisitor& v) { v("playerShowMode", playerShowMode); }

void PlayerShowManager::Awake() {
    Instance.Claim(this);
    // A template already assigned through the field is kept; the resource is only the fallback.
    if (!playerShowMode.get()) playerShowMode = engine::Ref<GameObject>(engine::Resources::Load(kDisplayTemplate));
}

void PlayerShowManager::OnDestroy() { Instance.Release(this); }

// Parts absent from equips keep their stored name, so taking a piece off has to arrive as an entry
// with an empty or "-" model. EmptyLook supplies an entry for every part.
void PlayerShowManager::Check(const WornLook& equips) {
    std::map<int32_t, std::string> names = equipsName.Value();
    bool changed = false;
    for (const auto& [part, item] : equips) {
        const std::string& name = ModelNameOf(item);
        auto& stored = names[static_cast<int32_t>(part)];
        if (stored != name) {
            stored = name;
            changed = true;
        }
    }
    if (changed) {
        equipsName.SetValue(names);
        haveChange = true;
    }
    // Tests the member and not the local flag, so a haveChange already set before the call forces
    // a rebuild even when the names are equal.
    if (haveChange) {
        if (GameObject* shown = GameObject::FindWithTag("PlayerModel"); shown && playerShowMode.get()) {
            // Parent and position are read first because shown is gone after DestroyImmediate. The
            // rotation is not carried over, so the new model starts with the template's.
            Transform* parent = shown->transform()->parent();
            const engine::Vector3 position = shown->transform()->position();
            engine::Object::DestroyImmediate(shown);
            GameObject* fresh = engine::Instantiate(playerShowMode.get(), parent);
            fresh->transform()->setPosition(position);
            if (auto* show = fresh->GetComponent<PlayerShow>())
                show->SetEquips(equips);
            else
                engine::Log::Error("PlayerShowManager: display template has no PlayerShow");
        }
    }
    haveChange = false;
}

void DragRorationPlayer::Fields(engine::FieldVisitor& v) {
    v("tagret", tagret);
    v("speed", speed);
}

// Without this the first OnDrag would measure from where the previous drag ended and the model
// would jump.
void DragRorationPlayer::OnBeginDrag(engine::PointerEventData& e) { oldPosition = e.position; }

void DragRorationPlayer::OnDrag(engine::PointerEventData& e) {
    newPosition = e.position;
    const float dx = newPosition.x - oldPosition.x, dy = newPosition.y - oldPosition.y;
    // Turns only on a mainly horizontal move of more than half a unit: dx 10 with dy 4 turns, dx 3
    // with dy 8 does not. Moving right gives a negative angle. Unscaled time keeps it working
    // while the game is paused.
    if (std::abs(dx) > std::abs(dy) && std::abs(dx) > 0.5f)
        if (auto* t = tagret.get())
            t->Rotate(engine::Vector3(0, 1, 0), -dx * engine::Time::unscaledDeltaTime() * speed, engine::Space::World);
    // Updated even when the move was ignored, so skipped moves do not add up to a later jump.
    oldPosition = newPosition;
}

void PalyerRotation::Fields(engine::FieldVisitor& v) {
    v("isRota", isRota);
    v("speed", speed);
}

// True only if the first collider under the mouse is on this very object. One in front of it or on
// a child does not count, and without a main camera the answer is false.
bool PalyerRotation::PressHitsThis() const {
    auto* camera = engine::Camera::main();
    if (!camera) return false;
    const engine::Vector2 p = engine::Input::mousePosition();
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(camera->ScreenPointToRay(engine::Vector3(p.x, p.y, 0)), hit)) return false;
    return hit.collider && hit.collider->gameObject() == gameObject();
}

void PalyerRotation::Update() {
    if (!isRota) return;
    // Tested only in the frame of the press, so a drag that began on the model goes on turning it
    // after the pointer has left it.
    if (engine::Input::GetMouseButtonDown(0)) isPointDown = PressHitsThis();
    if (engine::Input::GetMouseButton(0)) {
        // The first held frame only records the position, so the distance from the last drag is
        // not taken as a move.
        if (!isPressLeft) {
            oldPosition = engine::Input::mousePosition();
            isPressLeft = true;
        } else {
            newPosition = engine::Input::mousePosition();
            const float dx = newPosition.x - oldPosition.x, dy = newPosition.y - oldPosition.y;
            // The same rule as in DragRorationPlayer, but on game time, so at timeScale 0 the
            // model does not turn.
            if (isPointDown && std::abs(dx) > std::abs(dy) && std::abs(dx) > 0.5f)
                transform()->Rotate(engine::Vector3(0, 1, 0), -dx * engine::Time::deltaTime() * speed,
                                    engine::Space::World);
            oldPosition = newPosition;
        }
    } else {
        isPressLeft = false;
        isPointDown = false;
    }
}
