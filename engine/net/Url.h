#pragma once
// URL text: escaping, forms, and the one form in which addresses reach the log.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Ordered name/value pairs: query arguments, simple forms, request headers.
using StringPairs = std::vector<std::pair<std::string, std::string>>;

// Percent-encodes `text`: letters, digits, "-._~" and the bytes of `alsoKeep` stay, every other
// byte becomes %XX (upper-case hex). With no `alsoKeep` this escapes a query component (space is
// %20).
std::string UrlEscape(std::string_view text, std::string_view alsoKeep = {});
// "k=v&k2=v2" with every key and value escaped; empty for no pairs.
std::string UrlEncodeForm(const StringPairs& fields);

// "file://" in any case.
bool IsFileUrl(std::string_view url);
// "http://" or "https://" (any case) followed by a host: the only addresses taken from servers
// that may be opened.
bool IsWebUrl(std::string_view url);

// A web address (IsWebUrl) with its scheme, host and port replaced by `origin`
// ("http://127.0.0.1:8080"); path, query and fragment stay. Anything else comes back as it is.
std::string WithOrigin(std::string_view url, std::string_view origin);

// The address as it may be logged: scheme, host and path only. The query and fragment (ids,
// tokens, order numbers) and any "user:password@" are dropped.
std::string UrlForLog(std::string_view url);

} // namespace engine
