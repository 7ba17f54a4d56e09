#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class FieldVisitor;
class Text;
} // namespace engine

namespace Vrel {

// One label from a text id used as a format text whose argument {0} is `count`, set when it starts.
class TisI18n : public engine::Component {
public:
    static constexpr const char* kTypeName = "TisI18n";

    std::string count;
    std::string TextName;
    engine::Ref<engine::Text> text;

    void Start() override;
    void Fields(engine::FieldVisitor& v) override;
};

} // namespace Vrel
