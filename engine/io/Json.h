#pragma once
// For .cpp files only; headers include engine/io/JsonFwd.h.
#include "engine/io/JsonFwd.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Non-throwing helpers around OrderedJson.
class Json {
public:
    // nullopt on a syntax error; `error` (when given) then says what and where ("line 3, column 7").
    static std::optional<OrderedJson> Parse(std::string_view text, std::string* error = nullptr);
    // indent < 0: one line. Text that is not valid UTF-8 is written with U+FFFD in its place.
    static std::string Dump(const OrderedJson& value, int indent = -1);
    // Reads a UTF-8 file (a byte-order mark is accepted); failures are logged with the path.
    static std::optional<OrderedJson> ReadFile(const std::filesystem::path& path, std::string* error = nullptr);
    // Replaces the file atomically.
    static bool WriteFile(const std::filesystem::path& path, const OrderedJson& value, int indent = 2);
};

} // namespace engine
