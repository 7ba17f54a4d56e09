#pragma once
#include <cstdint>

#include "ui/framework/BaseUIForm.h"

// The kinds of dice game an event can open.
enum class DiceMinGameType : int32_t { None = 0, Greater = 1, Equal = 2, Less = 3 };

// The dice small game of an event. Until the game mode exists the game ends at once, on the next
// frame, as a loss: the event goes on with its failure list.
class DiceMinGamePanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "DiceMinGamePanel";
    int32_t eventID = 0;
    DiceMinGameType gameType = DiceMinGameType::None;
    bool isRetry = false;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;

    void Init(int _eventID, DiceMinGameType type, bool retry);
};

void RegisterDiceMinGamePanelTemplate();
