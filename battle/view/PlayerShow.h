#pragma once
// The hero's display model: pieces named by the equipped items attached to the rig, the
// non-weapon skins merged into one mesh, and the result registered as the pooled template
// "PlayerModel" that the battle hero and the hero screens copy. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/units/EquipTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Single.h"
#include "engine/ui/EventSystem.h"
#include "framework/save/AutoSaveValue.h"

namespace engine {
class Animator;
class GameObject;
class Transform;
} // namespace engine

class PlayerShow : public engine::Component {
public:
    static constexpr const char* kTypeName = "PlayerShow";
    static constexpr const char* kPrefabRoot = "Prefabs/EquipPrefabs/";
    static constexpr const char* kDefaultClothes = "Clothes_3001";
    static constexpr const char* kTemplateName = "PlayerModel";

    engine::Ref<engine::Transform> WuqiNode_L, WuqiNode_R, ClothesNode, HearNode, ShanshenNode, ShoubiNode_L,
        ShoubiNode_R, JianbangNode_L, JianbangNode_R;
    engine::Ref<engine::GameObject> defaultHear;
    engine::Ref<engine::Animator> animator;

    void Fields(engine::FieldVisitor& v) override;

    // Builds the model from the equipped items; a part without an item adds nothing.
    void SetEquips(const WornLook& equips);
    void EmptyNode();
    static void ClearChildObject(engine::Transform* t);
    static void SetObjectDefault(engine::GameObject* go);
    void MergeMesh();

private:
    // A copy of "Prefabs/EquipPrefabs/<name>" under parent (null: no parent); logged and null when
    // the resource is missing.
    engine::GameObject* Attach(const std::string& name, engine::Transform* parent);
    // The "_L" / "_R" pair, each side only when its resource exists.
    void AttachPairIfPresent(const std::string& name, engine::Transform* left, engine::Transform* right);
};

class PlayerShowManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "PlayerShowManager";
    // The display model used when the scene gives none.
    static constexpr const char* kDisplayTemplate = "Prefabs/PlayerShowModel";
    static inline engine::Single<PlayerShowManager> Instance;

    bool haveChange = false;
    engine::Ref<engine::GameObject> playerShowMode;
    Vrel::AutoSaveValue<std::map<int32_t, std::string>> equipsName{"EquipsNames", DefaultNames()};

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

    void SetIsNeedMergeMesh() { haveChange = true; }
    // Compares the equipped model names with those last built, and rebuilds the shown model
    // ("PlayerModel"-tagged object) when they changed or a screen asked for it.
    void Check(const WornLook& equips);

    static std::map<int32_t, std::string> DefaultNames();
    // Parts 1 to 6, each with an empty piece.
    static WornLook EmptyLook();
};

// Turns `tagret` about the world up axis while the pointer is dragged sideways over this area.
class DragRorationPlayer : public engine::Component, public engine::IBeginDragHandler, public engine::IDragHandler {
public:
    static constexpr const char* kTypeName = "DragRorationPlayer";
    engine::Ref<engine::Transform> tagret;
    engine::Vector2 oldPosition{}, newPosition{};
    float speed = 40;

    void Fields(engine::FieldVisitor& v) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
};

// Turns the model it sits on (which has a collider) while a press that began on that collider
// moves sideways; polled every frame while `isRota` holds.
class PalyerRotation : public engine::Component {
public:
    static constexpr const char* kTypeName = "PalyerRotation";
    bool isRota = true;
    bool isPointDown = false;
    bool isPressLeft = false;
    engine::Vector2 oldPosition{}, newPosition{};
    float speed = 40;

    void Fields(engine::FieldVisitor& v) override;
    void Update() override;

private:
    // Whether the main camera's ray through the pointer first hits a collider on this object.
    bool PressHitsThis() const;
};

// Registers the equipment model templates and the display model template.
void RegisterPlayerShowTemplates();
