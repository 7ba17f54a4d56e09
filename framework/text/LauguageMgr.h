#pragma once
#include "engine/core/Component.h"

namespace Vrel {

// Placed in scenes beside the localised labels; it has no fields and does nothing.
class LauguageMgr : public engine::Component {
public:
    static constexpr const char* kTypeName = "LauguageMgr";
};

} // namespace Vrel
