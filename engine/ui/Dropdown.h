#pragma once
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class Image;
class Text;

// A choice among options: the caption shows the chosen one; a click opens a list above
// everything else, and a click on an item (or outside the list) closes it.
class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    static constexpr const char* kTypeName = "Dropdown";
    static void Describe(ComponentTypeInfo& info);
    struct OptionData {
        std::string text;
        std::string image; // sprite path, may be empty
        void Fields(FieldVisitor& v);
    };

    std::vector<OptionData> options;
    Ref<Text> captionText;
    Ref<Image> captionImage;
    float itemHeight = 60;
    int itemFontSize = 28;
    UiEvent<int> onValueChanged;

    int value() const { return value_; }
    // Clamped to the options; notifies when it changes.
    void setValue(int v);
    void SetValueWithoutNotify(int v);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();
    void RefreshShownValue();

    void Show();
    void Hide();
    bool isExpanded() const { return list_.get() != nullptr; }
    GameObject* list() const { return list_.get(); }

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    void OnDisable() override;
    void Fields(FieldVisitor& v) override;

private:
    int value_ = 0;
    Ref<GameObject> list_;
    Ref<GameObject> blocker_;
    void Set(int v, bool notify);
};

} // namespace engine
