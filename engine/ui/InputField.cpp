/*
 * Edits a single line of text under a content type and a length limit, and mirrors it to a label
 * and a placeholder. A click or submit gives focus, typed text is taken only while focused, and a
 * second submit or a deselect ends the edit. Text set from code goes through Assign and Filter,
 * typed text through OnTextInput, and both ask Accepts about each character. After text_ changes,
 * the label is updated before listeners are told, so they see both in step.
 */
#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/FontMetrics.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace engine {

void InputField::Describe(ComponentTypeInfo& info) { info.Inherits<Selectable>(); }

// Judges c by the text accepted so far, which is why callers pass the string they are building:
// '-' passes only at the start, and a second '.' is refused.
bool InputField::Accepts(const std::string& current, char32_t c) const {
    if (c < 0x20 || c == 0x7F) return false; // one line: no control characters
    bool digit = c >= '0' && c <= '9';
    bool asciiLetter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    switch (contentType_) {
    case ContentType::Standard:
    case ContentType::Password: return true;
    case ContentType::Pin: return digit;
    case ContentType::IntegerNumber: return digit || (c == '-' && current.empty());
    case ContentType::DecimalNumber:
        return digit || (c == '-' && current.empty()) || (c == '.' && current.find('.') == std::string::npos);
    case ContentType::Alphanumeric: return digit || asciiLetter;
    case ContentType::Name:
        // A space may not come first or follow another space.
        if (c == ' ') return !current.empty() && current.back() != ' ';
        return asciiLetter || c == '\'' || c >= 0x80;
    }
    return false;
}

std::string InputField::Filter(const std::string& in) const {
    std::string out;
    int count = 0;
    size_t pos = 0;
    while (pos < in.size()) {
        char32_t c = DecodeUtf8(in, pos);
        // The limit counts characters, not bytes, and refused ones don't count; 0 means no limit.
        if (limit_ > 0 && count >= limit_) break;
        if (!Accepts(out, c)) continue;
        AppendUtf8(out, c);
        ++count;
    }
    return out;
}

void InputField::Assign(const std::string& t, bool notify) {
    // Filter returns a new string, so callers may pass text_ itself to apply a changed rule.
    std::string filtered = Filter(t);
    if (filtered == text_) return;
    text_ = std::move(filtered);
    UpdateLabel();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::setText(const std::string& t) { Assign(t, true); }
void InputField::SetTextWithoutNotify(const std::string& t) { Assign(t, false); }
void InputField::setCharacterLimit(int n) {
    limit_ = std::max(0, n);
    // Lowering the limit to 3 turns "hello" into "hel" and notifies.
    Assign(text_, true);
}
void InputField::setContentType(ContentType t) {
    contentType_ = t;
    Assign(text_, true);
    // Assign returns early when the text is unchanged, but the label may still have to switch to
    // or from asterisks.
    UpdateLabel();
}

void InputField::UpdateLabel() {
    if (Text* label = textComponent.get()) {
        if (contentType_ == ContentType::Password) {
            // Counts characters, so a three-byte one shows a single asterisk.
            size_t pos = 0, n = 0;
            while (pos < text_.size()) {
                DecodeUtf8(text_, pos);
                ++n;
            }
            label->setText(std::string(n, '*'));
        } else {
            label->setText(text_);
        }
        label->setSupportRichText(false); // typed text is shown as typed
    }
    if (Graphic* p = placeholder.get()) p->setEnabled(text_.empty());
}

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    focused_ = true;
    if (auto* es = EventSystem::current(); es && es->currentSelectedGameObject() != gameObject())
        es->SetSelectedGameObject(gameObject());
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a listener that calls this again returns at once and onEndEdit
    // fires once per edit.
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::Backspace() {
    if (text_.empty()) return;
    // Steps back over continuation bytes (10xxxxxx) to the lead byte. For 'a' plus a three-byte
    // character, cut goes from 3 to 1 and "a" remains.
    size_t cut = text_.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text_[cut]) & 0xC0) == 0x80) --cut;
    text_.erase(cut);
    UpdateLabel();
    onValueChanged.Invoke(text_);
}

void InputField::OnTextInput(const std::string& utf8) {
    if (!focused_) return;
    // Characters gather in next, so a run of typed text brings one onValueChanged instead of one
    // per character.
    std::string next = text_;
    size_t pos = 0;
    int count = 0;
    for (size_t p = 0; p < text_.size();) {
        DecodeUtf8(text_, p);
        ++count;
    }
    bool changed = false;
    while (pos < utf8.size()) {
        char32_t c = DecodeUtf8(utf8, pos);
        if (c == '\b') {
            // Backspace edits text_, so pending characters must be stored first. Typing "ab\b"
            // into an empty Standard field reports "ab", then "a".
            if (changed) {
                text_ = next;
                UpdateLabel();
                onValueChanged.Invoke(text_);
                changed = false;
            }
            Backspace();
            // Read again from text_, which Backspace or a listener may have changed.
            next = text_;
            count = 0;
            for (size_t p = 0; p < text_.size();) {
                DecodeUtf8(text_, p);
                ++count;
            }
            continue;
        }
        if (c == '\n' || c == '\r') break; // the event system's submit ends the edit
        // Goes on rather than stopping, as a later backspace in the same input can make room.
        if ((limit_ > 0 && count >= limit_) || !Accepts(next, c)) continue;
        AppendUtf8(next, c);
        ++count;
        changed = true;
    }
    if (changed) {
        text_ = next;
        UpdateLabel();
        onValueChanged.Invoke(text_);
    }
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }
void InputField::OnSubmit(BaseEventData&) {
    if (focused_)
        DeactivateInputField();
    else
        ActivateInputField();
}
void InputField::OnDeselect(BaseEventData& e) {
    Selectable::OnDeselect(e);
    DeactivateInputField();
}

void InputField::Update() {
    if (focused_ && Input::GetKeyDown(KeyCode::Backspace)) Backspace();
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    // Fields exposes text_ directly, so the label may not match it until this runs.
    UpdateLabel();
}

void InputField::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v("text", text_);
    v("characterLimit", limit_);
    v("contentType", contentType_);
    v("textComponent", textComponent);
    v("placeholder", placeholder);
}

} // namespace engine
