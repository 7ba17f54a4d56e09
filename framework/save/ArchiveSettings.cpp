#include "framework/save/ArchiveSettings.h"
#include "engine/core/StateRegistry.h"

#include <mutex>
#include <utility>

// Archives already stored in the cloud were packed with this value; a build may override it.
#ifndef VREL_ARCHIVE_PASSWORD
#define VREL_ARCHIVE_PASSWORD "PolvimNarebTusk"
#endif

namespace Vrel {
namespace {

struct PasswordSetting {
    std::mutex lock;
    std::string value = VREL_ARCHIVE_PASSWORD;
};

PasswordSetting& Setting() {
    static PasswordSetting setting;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Framework, "Vrel::ArchiveSettings", setting);
    return setting;
}

} // namespace

std::string ArchiveSettings::ArchivePassword() {
    auto& s = Setting();
    std::lock_guard guard(s.lock);
    return s.value;
}

void ArchiveSettings::SetArchivePassword(std::string password) {
    auto& s = Setting();
    std::lock_guard guard(s.lock);
    s.value = std::move(password);
}

} // namespace Vrel
