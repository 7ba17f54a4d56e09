/*
 * Splits a multi-language text into a map from language name to text and picks the entry for the
 * current language. Set is the one way in: it clears the caches, stores the original and parses
 * it, and deserialising goes through it as well. The map exists only when at least one named part
 * was found, and its absence is what marks a text as pure. ToString remembers its last answer
 * together with the language it was made for.
 */
#include "framework/text/I18NText.h"

#include "engine/core/FieldVisitor.h"
#include "framework/text/StaticText.h"

namespace Vrel {
namespace {
const std::string kEmpty;

// What a pattern "[a]...[b]" finds without its first and last character; "" when it found two
// characters or fewer.
std::string_view Inner(std::string_view s, size_t first, size_t last) {
    if (first == std::string_view::npos || last == std::string_view::npos || last <= first + 1) return {};
    return s.substr(first + 1, last - first - 1);
}
} // namespace

void I18NText::Set(std::string originText) {
    // A fresh object holds no string at all, so setting "" on it is not skipped and ends its null
    // state.
    if (originString && *originString == originText) return;
    lastLanguageString.clear();
    // Must be emptied before Parse, which keeps the first text of a name and would otherwise let
    // old texts win.
    languageString.reset();
    lastCheckLanguage.reset();
    originString = std::move(originText);
    storedText_ = *originString;
    Parse();
}

// Finds each "<lang=" ... ">" (no line break inside the header) ... "</lang>", shortest first.
void I18NText::Parse() {
    const std::string_view s = *originString;
    const std::string_view open = "<lang=";
    const std::string_view close = "</lang>";
    size_t from = 0;
    while (from < s.size()) {
        const size_t start = s.find(open, from);
        if (start == std::string_view::npos) break;
        const size_t headerEnd = s.find('>', start + open.size());
        const size_t lineBreak = s.find('\n', start + open.size());
        if (headerEnd == std::string_view::npos || (lineBreak != std::string_view::npos && lineBreak < headerEnd)) {
            // Steps on by one character only, so a valid tag that begins inside the broken one is
            // still found.
            from = start + 1;
            continue;
        }
        const size_t end = s.find(close, headerEnd + 1);
        if (end == std::string_view::npos) {
            from = start + 1;
            continue;
        }
        const std::string_view match = s.substr(start, end + close.size() - start);
        from = end + close.size();

        const size_t eq = match.find('=');
        const std::string_view languages = Inner(match, eq, match.find('>', eq));
        // The last '<' belongs to the closing tag, so the text may hold other markup:
        // "<lang=A><b>x</b></lang>" gives "<b>x</b>".
        const std::string_view text = Inner(match, match.find('>'), match.rfind('<'));
        if (languages.empty()) continue;
        size_t p = 0;
        // For "A|B" p takes the values 0 and 2, then 4 ends the loop. Empty names, as in "A||B",
        // are skipped.
        while (p <= languages.size()) {
            size_t bar = languages.find('|', p);
            if (bar == std::string_view::npos) bar = languages.size();
            const std::string_view name = languages.substr(p, bar - p);
            if (!name.empty()) {
                if (!languageString) languageString.emplace();
                languageString->emplace(std::string(name), std::string(text)); // the first text of a name stays
            }
            p = bar + 1;
        }
    }
}

std::string I18NText::ToString() const {
    const std::string& language = StaticText::NowUseLanguage();
    if (lastCheckLanguage && *lastCheckLanguage == language) return lastLanguageString;
    // Set clears this mark, so a changed text is resolved again even in the same language.
    lastCheckLanguage = language;
    lastLanguageString = ToStringByLanguage(language).first;
    return lastLanguageString;
}

std::pair<std::string, bool> I18NText::ToStringByLanguage(std::string_view language) const {
    if (!languageString) return {originString.value_or(std::string()), false};
    if (auto it = languageString->find(language); it != languageString->end()) return {it->second, true};
    if (auto it = languageString->find(std::string_view(StaticText::kDefaultLanguage)); it != languageString->end())
        return {it->second, false};
    return {std::string(), false};
}

const std::string& I18NText::ToOriginString() const { return originString ? *originString : kEmpty; }

void I18NText::OnAfterDeserialize() {
    std::string text = std::move(storedText_);
    // Without this, Set would return early when the text read equals the old one, and storedText_
    // would stay moved from.
    originString.reset();
    Set(std::move(text));
}

void I18NText::Fields(engine::FieldVisitor& v) { v("originString", storedText_); }

} // namespace Vrel
