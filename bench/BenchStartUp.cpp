#include "engine/core/LargePages.h"

// The benchmarks run as the game does, whose start-up backs the heap with large pages first.
namespace {
const bool kLargePages = (engine::LargePages::Enable(), true);
} // namespace
