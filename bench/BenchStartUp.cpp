#include "engine/core/LargePages.h"

// The benchmarks back the heap with large pages first, for steadier frame times; the game does not.
namespace {
const bool kLargePages = (engine::LargePages::Enable(), true);
} // namespace
