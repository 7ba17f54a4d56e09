#pragma once

namespace Vrel {

// Registers every component type of the framework by name, so that templates can name them before
// any code has used them. VrelUtils::Init calls it; calling it again changes nothing.
void RegisterFrameworkComponentTypes();

} // namespace Vrel
