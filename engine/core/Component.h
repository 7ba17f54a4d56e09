#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct ComponentTypeInfo;
class FieldVisitor;

// Argument of a method called by name (animation events, state messages).
struct MessageArg {
    int intParameter = 0;
    float floatParameter = 0.0f;
    std::string stringParameter;
};

using RoutineId = int;

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // The object is active in the hierarchy and this component is enabled. Inline: every frame
    // pass asks it of every listed component.
    bool isActiveAndEnabled() const { return enabled_ && objectActive_ && !IsDestroyed(); }

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Runs the routine to its first wait at once, then one step per frame after the updates.
    // Routines end when this component or its object is destroyed or the object is deactivated.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    size_t RunningRoutineCount() const;

    // Serialised fields: the one description every visitor uses.
    virtual void Fields(FieldVisitor& v) {}

    const ComponentTypeInfo* typeInfo() const { return typeInfo_; }

    // ---- life cycle (called by the engine) ----
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Collider* other) {}
    virtual void OnTriggerStay(Collider* other) {}
    virtual void OnTriggerExit(Collider* other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnCollisionStay(const Collision& collision) {}
    virtual void OnCollisionExit(const Collision& collision) {}

    // The engine's per-frame lists a component can be on (engine bookkeeping).
    enum FrameList : uint8_t { kStartList, kFixedList, kUpdateList, kLateList, kRoutineList, kFrameListCount };

protected:
    Component();

private:
    friend class GameObject;
    friend class ComponentRegistry;
    friend class EngineState;
    friend class Engine;
    struct RoutineSlot {
        RoutineId id;
        Routine routine;
        bool stopped = false;
    };

    GameObject* gameObject_ = nullptr;
    const ComponentTypeInfo* typeInfo_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;
    bool destroying_ = false;
    // gameObject_ && !template && activeInHierarchy, kept by the object as that changes: the frame
    // passes ask it of every listed component, and the object lies elsewhere on the heap.
    bool objectActive_ = false;
    // started_ && enabled_ && objectActive_, kept at the few places those change: the update
    // passes read this one byte of every listed component.
    bool updates_ = false;
    std::vector<RoutineSlot> routines_;
    RoutineId nextRoutineId_ = 1;
    // Place on each frame list, -1 when not on it; the lists hold raw pointers, so a component
    // leaves them before it is freed.
    int32_t frameSlots_[kFrameListCount] = {-1, -1, -1, -1, -1};
    uint64_t wakeOrder_ = 0; // the routine pass walks in wake order

    void StepRoutines();
    void RefreshUpdates() { updates_ = started_ && enabled_ && objectActive_; }
};

} // namespace engine

#include "engine/core/GameObject.h"
