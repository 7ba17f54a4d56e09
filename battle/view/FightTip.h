#pragma once
// The floating tip of the hero screen after an equipment or attribute change: the combat power
// counts from the old value to the new one with the gain or loss appended, the five other main
// attributes show their signed change, and the tip drifts (up on a gain, down on a loss) and fades.
// All on real time, so it plays while the game is paused.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class CanvasGroup;
class Text;
} // namespace engine
namespace Vrel {
class EventListener;
} // namespace Vrel

class FightTip : public engine::Component {
public:
    static constexpr const char* kTypeName = "FightTip";
    static constexpr const char* kPoolName = "FightTip";
    static constexpr const char* kPowerLabel = "战斗背包_战斗力";
    engine::Ref<engine::Text> txt_fight;
    // Entry 0 belongs to the power and is not written; 1..5 attack, max HP, physical defence,
    // magic defence, dodge, each under its own parent that shows only when the value changed.
    std::vector<engine::Ref<engine::Text>> changeVals;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    void Fields(engine::FieldVisitor& v) override;

    // Shows the values last shown against the hero's current ones:
    // power, attack, max HP, physical defence, magic defence, dodge.
    void Init(const std::vector<int>& oldVals, const std::vector<int>& newVals);
    void RefreshShow(float time);

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    std::vector<int> old_, new_;
    std::shared_ptr<Vrel::EventListener> clearListener_;
    void BackToPool();
    void WritePower(int counter, int change);
};
