#pragma once
#include "engine/core/Component.h"

namespace engine {
struct ComponentTypeInfo;
}

namespace Vrel {

// Fills the labels of its object and of every child, inactive ones included, whose object is named
// "I18n_" followed by a text id, with that id's text in the loaded language.
class I18nAutoAssignment : public engine::Component {
public:
    static constexpr const char* kTypeName = "I18nAutoAssignment";
    static constexpr const char* kNamePrefix = "I18n_";

    void Start() override { Refresh(); }
    // Called again after the labels changed (the arena builder does at the end of a build).
    void Refresh();

    static void Describe(engine::ComponentTypeInfo& info);
};

} // namespace Vrel
