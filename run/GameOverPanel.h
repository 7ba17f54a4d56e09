#pragma once
#include "ui/framework/BaseUIForm.h"

// The result of a run, lost (the hero died) or won. Until the result screen exists it closes at
// once.
class GameOverPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "GameOverPanel";
    bool isDead = false;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;

    void Init(bool _isDead);
};

void RegisterGameOverPanelTemplate();
