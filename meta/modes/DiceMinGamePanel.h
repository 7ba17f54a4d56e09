#pragma once
#include <cstdint>

#include "engine/core/Ref.h"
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
    // The particle the result animation shows when its event arrives; optional.
    kit::Widget<engine::GameObject> targetParticle{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;

    void Init(int _eventID, DiceMinGameType type, bool retry);
    // The result animation's event (relayed by AniScript): the result's particle shows.
    void AniCallBack_GameResult();
};

// The animation-event relay of the dice game's animation: the animator's object carries it, the
// panel is set on the template.
class AniScript : public engine::Component {
public:
    static constexpr const char* kTypeName = "AniScript";
    static void Describe(engine::ComponentTypeInfo& info);
    engine::Ref<DiceMinGamePanel> diceMinGamePanel;

    void Fields(engine::FieldVisitor& v) override;
    // A relay without its panel (gone, or never set) does nothing.
    void AniCallback();
};

void RegisterDiceMinGamePanelTemplate();
