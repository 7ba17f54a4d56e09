#pragma once

namespace engine {

// Makes every UI component type known by name, so JSON templates can name them before any was
// made in code. Safe to call more than once.
void RegisterUiComponents();

} // namespace engine
