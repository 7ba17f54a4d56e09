#pragma once
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Animator;
class Text;
} // namespace engine

// The account level's explanation, opened from the main page's level button. It closes on its
// close button and on the first press anywhere while it is open.
class LevelExplainPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "LevelExplainPanel";
    static void Describe(engine::ComponentTypeInfo& info);

    kit::Widget<engine::GameObject> closeBtn{this};

    void Awake() override;
    void Update() override;
    void Init();
    void OnClick_Close();

private:
    int openedFrame_ = -1;
};

// What a new account level improves: the per-minute offline output of coins, upgrade stones and
// experience, each line shown only when it grew, sliding in one after another on real time.
class LevelUpPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "LevelUpPanel";
    static void Describe(engine::ComponentTypeInfo& info);
    static constexpr float kSlideFromX = -720.0f;
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr float kSlideStepSeconds = 0.2f;

    kit::Widget<engine::Text> levelChange{this}, coinText{this}, upgradeText{this}, breakText{this};
    kit::Widget<engine::Animator> animator{this};
    // Index 1 coin line, 2 upgrade-stone line, 3 experience line; index 0 is not used.
    kit::WidgetList<engine::GameObject> cubeList{this};
    // The object of each line that slides in.
    kit::WidgetList<engine::GameObject> moveList{this};
    kit::Widget<engine::GameObject> closeBtn{this};

    void Awake() override;
    void Init(int lastLv, int curLv);
    void SetText(int oldLevel, int newLevel);
    void ShowListAni();
    void OnClick();
};

// The looping light behind the level-up: its animator's events start the light's turn and the
// idle state.
class LevelUpAni : public kit::View {
public:
    static constexpr const char* kTypeName = "LevelUpAni";
    static constexpr const char* kControllerPath = "UI/Anim/LevelUp";
    static void Describe(engine::ComponentTypeInfo& info);

    kit::Widget<engine::Animator> animator{this};
    kit::Widget<engine::GameObject> lightBG{this};

    void AniCallBack0();
    void AniCallBack();
    void OnDisable() override;
};

// Registers the two panels' templates and the level-up animator controller.
void RegisterLevelPanelTemplates();
