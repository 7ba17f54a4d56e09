#pragma once
#include <cstdint>

#include "ui/framework/BaseUIForm.h"

// The dialog of an event screen in a story, event or boss room. Until its screens exist it takes
// the event as shown (the room controller counts it among the room's events) and passes the room.
class EventCommonPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "EventCommonPanel";
    int32_t eventID = 0;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;

    // Shows an event: it becomes the room controller's current event.
    void Init(int _eventID);

private:
    int shown_ = 0;
};

void RegisterEventCommonPanelTemplate();
