#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class AsyncOperation;
}

// The component of the transition scene "InterimScene": it loads ExTools::lastSceneName
// asynchronously and lets the new scene in as soon as the load is ready. Passing through it takes
// the old scene down before the next one is built.
class InterimScene : public engine::Component {
public:
    static constexpr const char* kTypeName = "InterimScene";
    static constexpr const char* kSceneName = "InterimScene";

    // Registers the scene "InterimScene": one object carrying this component.
    static void RegisterScene();
    // Goes to `sceneName` through "InterimScene" (the scene is named in ExTools::lastSceneName);
    // straight there when the interim scene is not registered. False when nothing could be loaded.
    static bool LoadThrough(const std::string& sceneName);

    void Start() override;
    void Update() override;

    // The switch to the loaded scene was made.
    bool haveEnterScene = false;

private:
    std::shared_ptr<engine::AsyncOperation> async_;
};
