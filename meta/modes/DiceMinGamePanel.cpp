/*
 * Runs the event's dice game as a panel that Init fills and that answers one frame later by
 * closing itself and ending the event with false. AniScript passes the animation event on to the
 * panel, which shows its particle if one is set.
 */
#include "meta/modes/DiceMinGamePanel.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "run/GamePaiPanel.h"
#include "run/RunPanelTemplate.h"

void DiceMinGamePanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void DiceMinGamePanel::Fields(engine::FieldVisitor& v) {
    BaseUIForm::Fields(v);
    v("eventID", eventID);
    v("gameType", gameType);
    v("isRetry", isRetry);
}

void DiceMinGamePanel::AniCallBack_GameResult() {
    if (auto* particle = targetParticle.get()) particle->SetActive(true);
}

void AniScript::Describe(engine::ComponentTypeInfo& info) { info.Message("AniCallback", &AniScript::AniCallback); }

void AniScript::Fields(engine::FieldVisitor& v) { v("diceMinGamePanel", diceMinGamePanel); }

void AniScript::AniCallback() {
    if (auto* panel = diceMinGamePanel.get()) panel->AniCallBack_GameResult();
}

void DiceMinGamePanel::Init(int _eventID, DiceMinGameType type, bool retry) {
    eventID = _eventID;
    gameType = type;
    isRetry = retry;
    // The callback reads eventID from the panel when it runs, not when Init is called.
    AnswerNextFrame(this, [this] {
        Close();
        EndSmallGameEvent(eventID, false);
    });
}

void RegisterDiceMinGamePanelTemplate() { RegisterPlainRunPanel<DiceMinGamePanel>(UIPanelType::DiceMinGamePanel); }
