/*
 * Escapes text for URLs, builds form bodies, sorts addresses by their prefix and rewrites them for
 * another origin or for the log. It works by cutting text: nothing is decoded or looked up.
 */
#include "engine/net/Url.h"

#include "engine/core/Strings.h"

namespace engine {

namespace {

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

} // namespace

std::string UrlEscape(std::string_view text, std::string_view alsoKeep) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        // A zero byte is escaped even when alsoKeep contains one.
        if (IsUnreserved(c) || (c != 0 && alsoKeep.find(static_cast<char>(c)) != std::string_view::npos)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High four bits first: a space, 0x20, becomes "%20".
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string UrlEncodeForm(const StringPairs& fields) {
    std::string out;
    for (const auto& [k, v] : fields) {
        if (!out.empty()) out += '&';
        out += UrlEscape(k);
        out += '=';
        out += UrlEscape(v);
    }
    return out;
}

bool IsFileUrl(std::string_view url) { return StartsWithNoCase(url, "file://"); }

bool IsWebUrl(std::string_view url) {
    size_t prefix = 0;
    if (StartsWithNoCase(url, "http://"))
        prefix = 7;
    else if (StartsWithNoCase(url, "https://"))
        prefix = 8;
    else
        return false;
    // a host must follow; control characters and spaces never belong in an address
    if (url.size() <= prefix || url[prefix] == '/') return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    return true;
}

std::string WithOrigin(std::string_view url, std::string_view origin) {
    if (!IsWebUrl(url)) return std::string(url);
    const size_t authority = url.find("://") + 3;
    const size_t rest = url.find_first_of("/?#", authority);
    // An address without path, query or fragment becomes the origin alone.
    return std::string(origin) + (rest == std::string_view::npos ? std::string() : std::string(url.substr(rest)));
}

std::string UrlForLog(std::string_view url) {
    // Cut first, so an '@' or "://" in the query cannot mislead the search below.
    url = url.substr(0, url.find_first_of("?#"));
    // user information sits between "//" and the first '@' of the authority
    auto scheme = url.find("://");
    size_t authority = scheme == std::string_view::npos ? 0 : scheme + 3;
    auto authorityEnd = url.find('/', authority);
    // Takes the last '@' before the path, so a password that contains one is dropped whole, while
    // an '@' in the path stays.
    auto at = url.substr(0, authorityEnd).rfind('@');
    if (at == std::string_view::npos || at < authority) return std::string(url);
    return std::string(url.substr(0, authority)) + std::string(url.substr(at + 1));
}

} // namespace engine
