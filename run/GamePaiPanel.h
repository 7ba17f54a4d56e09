#pragma once
#include <cstdint>

#include "ui/framework/BaseUIForm.h"

// The card-flip small game of an event. Until its game exists the game ends at once, on the next
// frame, as a loss: the event goes on with its failure list.
class GamePaiPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "GamePaiPanel";
    int32_t eventID = 0;
    // Replays by advertisement left after a loss.
    int32_t adsNum = 0;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;

    void Init(int _eventID);
};

void RegisterGamePaiPanelTemplate();

// Ends a small game of an event: the next event from its success (0) or failure (1) list, handed
// to the room controller.
void EndSmallGameEvent(int eventID, bool won);
