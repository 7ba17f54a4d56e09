#pragma once
#include <functional>

// Registers the first scene "LoadingScene": the framework starts as it is built (`startFramework`),
// then the UI canvas, the player settings, the manager object (inactive until the start-up
// switches it on) and the object carrying StartGame.
inline constexpr const char* kLoadingSceneName = "LoadingScene";
void RegisterLoadingScene(std::function<void()> startFramework);
