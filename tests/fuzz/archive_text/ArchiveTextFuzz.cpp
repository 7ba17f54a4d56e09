// The cloud save's text form ("seconds|" and three digits a byte) comes from the server too. It
// reads back to bytes or is refused; bytes read from it write the same digits again, and an
// archive read from it restores like the archive itself.
#include <cstdlib>
#include <string>

#include "framework/save/VrelSave.h"
#include "tests/fuzz/ArchiveRestore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace arpg::fuzz;
    SetUpOnce();
    ResetClock();
    int64_t played = -1;
    auto bytes = Vrel::VrelSave::GetSaveBytesFromSaveString(AsText(data, size), &played);
    if (!bytes) return 0;
    const std::string text = Vrel::VrelSave::GetSaveStringFromSaveBytes(*bytes);
    int64_t playedAgain = -1;
    auto again = Vrel::VrelSave::GetSaveBytesFromSaveString(text, &playedAgain);
    Check(again && *again == *bytes && playedAgain >= 0);
    if (Vrel::VrelSave::IsVrelSave(*bytes)) RestoreAndCheck(*bytes);
    return 0;
}
