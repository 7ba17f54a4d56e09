#pragma once
#include <memory>

#include "engine/core/Component.h"

namespace engine {
class AsyncOperation;
}

// The component of the transition scene "InterimScene": it loads ExTools::lastSceneName
// asynchronously and lets the new scene in as soon as the load is ready.
class InterimScene : public engine::Component {
public:
    static constexpr const char* kTypeName = "InterimScene";
    static constexpr const char* kSceneName = "InterimScene";

    // Registers the scene "InterimScene": one object carrying this component.
    static void RegisterScene();

    void Start() override;
    void Update() override;

    bool isEnter = false;

private:
    std::shared_ptr<engine::AsyncOperation> asyncOperation_;
};
