/*
 * Logs the warnings for stored values that fail a load check; the refusal itself happens in the
 * caller.
 */
#include "framework/save/AutoSaveValue.h"

#include "engine/core/Log.h"

namespace Vrel::detail {

// For a map entry, value also names the entry's key, as "7 at 3".
void LogOutOfRange(const std::string& key, const std::string& value, const std::string& min, const std::string& max) {
    engine::Log::Warning("DataCoder: key '" + key + "' holds " + value + ", outside " + min + " to " + max +
                         "; the value in play stays");
}

void LogUnsound(const std::string& key, const std::string& value) {
    engine::Log::Warning("DataCoder: key '" + key + "' holds " + value +
                         ", outside its bounds; the value in play stays");
}

} // namespace Vrel::detail
