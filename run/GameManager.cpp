#include "run/GameManager.h"

#include <cmath>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Screen.h"

GameManager::SceneSize GameManager::ChooseSceneSize(int screenWidth, int screenHeight, int maxWidth) {
    if (maxWidth <= 0 || screenWidth <= maxWidth || screenWidth <= 0) return {screenWidth, screenHeight};
    double h = static_cast<double>(screenHeight) * maxWidth / screenWidth;
    return {maxWidth, static_cast<int>(std::lround(h))};
}

GameManager::SceneSize GameManager::RenderSize() {
    if (sceneSize.x > 0 && sceneSize.y > 0) return sceneSize;
    return {engine::Screen::width(), engine::Screen::height()};
}

void GameManager::Fields(engine::FieldVisitor& v) { v("recommendedWidth", recommendedWidth); }

void GameManager::Awake() {
    if (instance && instance.get() != this) return;
    instance = this;
    sceneSize = ChooseSceneSize(engine::Screen::width(), engine::Screen::height(), recommendedWidth);
}
