#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class Graphic;
class ToggleGroup;

// On or off, flipped by a click or submit; its graphic (a check mark) shows only when on.
class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    static constexpr const char* kTypeName = "Toggle";
    static void Describe(ComponentTypeInfo& info);

    Ref<Graphic> graphic;
    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    ToggleGroup* group() const;
    void setGroup(ToggleGroup* g);

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldVisitor& v) override;

private:
    bool isOn_ = true;
    Ref<ToggleGroup> group_;
    void Set(bool on, bool notify);
    void UpdateGraphic();
};

// At most one toggle of the group is on; with allowSwitchOff false, one always is.
class ToggleGroup : public Component {
public:
    static constexpr const char* kTypeName = "ToggleGroup";
    bool allowSwitchOff = false;

    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    void NotifyToggleOn(Toggle* t, bool notify = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool notify = true);
    void Fields(FieldVisitor& v) override;

private:
    std::vector<Ref<Toggle>> toggles_;
};

} // namespace engine
