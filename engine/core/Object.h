#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class GameObject;

// Base of everything that lives in a scene or is a template. Owned by shared_ptr (scenes own
// objects, objects own components); everyone else holds a Ref<T>.
class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique among live objects.
    int32_t GetInstanceID() const { return instanceId_; }
    // True once the object was destroyed (deferred destroys only after the end of the frame).
    bool IsDestroyed() const { return destroyed_; }

    // Deferred to the end of the frame (or after `delaySeconds` of game time).
    static void Destroy(Object* obj, float delaySeconds = 0.0f);
    static void DestroyImmediate(Object* obj);
    // Keeps a root object (and its tree) across scene loads.
    static void DontDestroyOnLoad(GameObject* obj);

protected:
    Object();
    void MarkDestroyed() { destroyed_ = true; }
    friend class GameObject;
    friend class EngineState;

private:
    int32_t instanceId_;
    bool destroyed_ = false;
};

} // namespace engine
