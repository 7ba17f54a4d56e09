/*
 * Enters the framework's component classes in the engine's component registry, one templated call
 * per type, without creating any component.
 */
#include "framework/FrameworkComponentTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/text/I18nAutoAssignment.h"
#include "framework/text/LauguageMgr.h"
#include "framework/text/TisI18n.h"
#include "framework/tools/FixedMainLoop.h"
#include "framework/tools/MusicManager.h"

namespace Vrel {

// A new framework component type is added here.
void RegisterFrameworkComponentTypes() {
    // The type is a template argument, so a class added here also needs its header included above.
    engine::ComponentRegistry::Ensure<PerFrameCallbacker>();
    engine::ComponentRegistry::Ensure<I18nAutoAssignment>();
    engine::ComponentRegistry::Ensure<TisI18n>();
    engine::ComponentRegistry::Ensure<LauguageMgr>();
    engine::ComponentRegistry::Ensure<FixedMainLoop>();
    engine::ComponentRegistry::Ensure<MusicManager>();
}

} // namespace Vrel
