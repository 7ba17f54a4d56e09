/*
 * Declares a single-line text field that combines a selectable widget with the click, submit and
 * text input handlers. Its text and focus are private, so changes from code go through the
 * setters, which apply the content type and limit, and through the activate and deactivate pair.
 */
#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class Graphic;
class Text;

// A one-line text entry: typed text (from the event system) filtered by the content type and cut
// at the character limit.
class InputField : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ITextInputHandler {
public:
    static constexpr const char* kTypeName = "InputField";
    static void Describe(ComponentTypeInfo& info);
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Name, Password, Pin };

    // Shows the text, or asterisks for Password; may be unset.
    Ref<Text> textComponent;
    // Enabled only while the text is empty.
    Ref<Graphic> placeholder;
    UiEvent<const std::string&> onValueChanged;
    // Fires when a focused field loses focus, even if the text did not change.
    UiEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Filtered and cut like typed text; notifies when it changes.
    void setText(const std::string& t);
    void SetTextWithoutNotify(const std::string& t);
    int characterLimit() const { return limit_; }
    // Negative values count as 0, no limit; text already too long is cut at once.
    void setCharacterLimit(int n);
    ContentType contentType() const { return contentType_; }
    void setContentType(ContentType t);
    bool isFocused() const { return focused_; }
    // Does nothing unless the field is interactable.
    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    void OnTextInput(const std::string& utf8) override;
    void OnDeselect(BaseEventData& e) override;
    void Update() override;
    void OnEnable() override;
    void Fields(FieldVisitor& v) override;

private:
    std::string text_;
    int limit_ = 0;
    ContentType contentType_ = ContentType::Standard;
    // While false, typed text is ignored.
    bool focused_ = false;
    std::string Filter(const std::string& in) const;
    bool Accepts(const std::string& current, char32_t c) const;
    void Assign(const std::string& t, bool notify);
    void Backspace();
    void UpdateLabel();
};

} // namespace engine
