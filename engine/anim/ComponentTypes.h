#pragma once

namespace engine {

// Registers the animation, effect, rendering and audio component types by name, so that JSON
// templates can name them before any code has added one.
void RegisterAnimComponentTypes();

} // namespace engine
