#include "run/GameOverPanel.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "run/RunPanelTemplate.h"

void GameOverPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void GameOverPanel::Fields(engine::FieldVisitor& v) {
    BaseUIForm::Fields(v);
    v("isDead", isDead);
}

void GameOverPanel::Init(bool _isDead) {
    isDead = _isDead;
    AnswerNextFrame(this, [this] { Close(); });
}

void RegisterGameOverPanelTemplate() { RegisterPlainRunPanel<GameOverPanel>(UIPanelType::GameOverPanel); }
