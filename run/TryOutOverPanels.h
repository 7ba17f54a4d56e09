#pragma once
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Animator;
class GameObject;
class Image;
class Text;
} // namespace engine

// The end of a hero trial whose arena was cleared; its button leads back to the main scene.
class TryOutOverPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "TryOutOverPanel";
    kit::Widget<engine::GameObject> btn_sure{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Awake() override;
    void OnSureClick();
};

// The end of an equipment trial: the run's time and the grade it earned, then back to the main
// scene.
class TryOutEquipOverPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "TryOutEquipOverPanel";
    static constexpr const char* kControllerPath = "Animator/TryOutEquipOverPanel";
    static constexpr const char* kShowState = "TryOutEquipOverPanel";
    static constexpr float kShowSeconds = 0.5f;

    kit::Widget<engine::Text> txt_time{this};
    kit::Widget<engine::Image> img_Score{this};
    // By grade 0..3.
    std::vector<std::string> scoreSprites;
    kit::Widget<engine::Animator> animator{this};
    kit::Widget<engine::GameObject> btn_sure{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Init();
    void OnSureClick();
    // The grade last shown.
    int grade() const { return grade_; }

private:
    int grade_ = 0;
};

// Opens the result of the trial that just cleared its arena: the equipment trial's when one is in
// force, else the hero trial's.
void OpenTryOutResult();

// Back to the main scene behind the curtain; the save is uploaded first unless the build forbids
// cloud saves.
void LeaveTryOut();

void RegisterTryOutOverTemplates();
