#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine {

class FieldVisitor;

// A UI text: the string it shows. Font, size, colour, alignment and rich text join it with the
// UI layer; what is here stays as it is.
class Text : public Component {
public:
    static constexpr const char* kTypeName = "Text";

    const std::string& text() const { return text_; }
    void setText(std::string value);

    void Fields(FieldVisitor& v) override;

private:
    std::string text_;
};

} // namespace engine
