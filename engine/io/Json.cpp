/*
 * Converts between text or files and ordered JSON values, turning the JSON library's exceptions
 * into empty optionals, error strings or log lines. Parse and Dump do the conversion; ReadFile and
 * WriteFile add the file access around them.
 */
#include "engine/io/Json.h"

#include "engine/core/Log.h"
#include "engine/io/FileSystem.h"

namespace engine {
namespace {

// Drops the library's "[json.exception.parse_error.101] " tag; the rest names line and column.
std::string Describe(const std::exception& e) {
    std::string_view text = e.what();
    if (!text.empty() && text.front() == '[') {
        // A message that has no closing "] " is passed on whole.
        size_t end = text.find("] ");
        if (end != std::string_view::npos) text.remove_prefix(end + 2);
    }
    return std::string(text);
}

} // namespace

std::optional<OrderedJson> Json::Parse(std::string_view text, std::string* error) {
    try {
        return OrderedJson::parse(text.begin(), text.end());
    } catch (const std::exception& e) {
        if (error) *error = Describe(e);
    }
    return std::nullopt;
}

std::string Json::Dump(const OrderedJson& value, int indent) {
    try {
        return value.dump(indent);
    } catch (const std::exception& e) {
        Log::Warning("Json: text that is not UTF-8 was replaced while writing: " + Describe(e));
    }
    // Reached only after the strict dump threw. Space fill and no ASCII escaping are the library's
    // defaults, so the layout is the same as the first attempt would have given.
    return value.dump(indent, ' ', false, OrderedJson::error_handler_t::replace);
}

std::optional<OrderedJson> Json::ReadFile(const std::filesystem::path& path, std::string* error) {
    auto text = FileSystem::ReadText(path);
    if (!text) {
        if (error) *error = "cannot read '" + path.string() + "'";
        return std::nullopt;
    }
    std::string why;
    // Parse does not log, so its reason is collected here and joined with the path for both the
    // log and the caller.
    auto value = Parse(*text, &why);
    if (!value) {
        std::string message = "'" + path.string() + "': " + why;
        Log::Error("Json: cannot parse " + message);
        if (error) *error = message;
    }
    return value;
}

bool Json::WriteFile(const std::filesystem::path& path, const OrderedJson& value, int indent) {
    return FileSystem::WriteText(path, Dump(value, indent));
}

} // namespace engine
