#pragma once
#include <string>

namespace Vrel {

// Build settings of the password-protected archives (cloud saves and table hot-fixes). The password
// is a secret: it is never logged. An archive only unpacks with the password it was packed with, so
// the value must stay the same across releases.
class ArchiveSettings {
public:
    // The archive password. Its default is the build's setting VREL_ARCHIVE_PASSWORD.
    static std::string ArchivePassword();
    // Replaces the password for this process (start-up configuration, tests).
    static void SetArchivePassword(std::string password);
};

} // namespace Vrel
