#include "run/EventCommonPanel.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "run/RoomEventManager.h"
#include "run/RunPanelTemplate.h"

void EventCommonPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void EventCommonPanel::Fields(engine::FieldVisitor& v) {
    BaseUIForm::Fields(v);
    v("eventID", eventID);
}

void EventCommonPanel::Init(int _eventID) {
    eventID = _eventID;
    RoomEventManager& rooms = RoomEventManager::Instance();
    rooms.currentEventID = eventID;
    rooms.oneEventRoomEventIDs.push_back(eventID);
    // A dialog reused for the next event answers for that one only.
    const int shown = ++shown_;
    AnswerNextFrame(this, [this, shown] {
        if (shown != shown_) return;
        Close();
        RoomEventManager::Instance().PassOneRoom(-1, true);
    });
}

void RegisterEventCommonPanelTemplate() { RegisterPlainRunPanel<EventCommonPanel>(UIPanelType::EventCommonPanel); }
