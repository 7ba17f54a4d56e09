#include "run/GamePaiPanel.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "run/RoomEventManager.h"
#include "run/RoomTables.h"
#include "run/RunPanelTemplate.h"

void EndSmallGameEvent(int eventID, bool won) {
    auto event = EventStaticInfo::Find(eventID);
    if (!event) engine::Log::Error("small game: event " + std::to_string(eventID) + " has no row");
    const int next = event ? event->GetEventChoiceIDForWeight(won ? 0 : 1) : 0;
    RoomEventManager::Instance().PassSmallGameEvent(next, won);
}

void GamePaiPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void GamePaiPanel::Fields(engine::FieldVisitor& v) {
    BaseUIForm::Fields(v);
    v("eventID", eventID);
    v("adsNum", adsNum);
}

void GamePaiPanel::Init(int _eventID) {
    eventID = _eventID;
    adsNum = 1;
    AnswerNextFrame(this, [this] {
        Close();
        EndSmallGameEvent(eventID, false);
    });
}

void RegisterGamePaiPanelTemplate() { RegisterPlainRunPanel<GamePaiPanel>(UIPanelType::GamePaiPanel); }
