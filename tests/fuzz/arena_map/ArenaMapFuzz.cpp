// Arena map files come with the game and with downloaded data fixes: whatever the text holds, the
// reader refuses it with a reason or gives a layout, and a layout written and read again is the
// same layout and writes the same text.
#include <cstdlib>
#include <string>

#include "map/arena/ArenaMapFile.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
void Check(bool ok) {
    if (!ok) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    arpg::fuzz::SetUpOnce();
    std::string error;
    const auto layout = ArenaMapFile::Parse(arpg::fuzz::AsText(data, size), "Map/fuzz.json", &error);
    if (!layout) {
        Check(!error.empty());
        return 0;
    }
    // The first write rounds numbers to the file's three decimals; from then on nothing changes.
    const std::string text = layout->Write();
    const auto again = ArenaMapFile::Parse(text, "Map/fuzz.json", &error);
    Check(again.has_value());
    const std::string second = again->Write();
    Check(second == text);
    const auto third = ArenaMapFile::Parse(second, "Map/fuzz.json", &error);
    Check(third.has_value() && *third == *again);
    return 0;
}
