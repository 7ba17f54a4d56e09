#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace engine {
class FieldVisitor;
}

namespace Vrel {

// A text from a server that carries several languages inline: "<lang=A|B>text</lang>" parts,
// one text per listed language. Text outside the tags belongs to no part; a text without any
// part is pure and reads as itself in every language. Only the original text is stored.
class I18NText {
public:
    I18NText() = default;
    I18NText(std::string originText) { Set(std::move(originText)); }
    I18NText(const char* originText) { Set(originText ? std::string(originText) : std::string()); }

    // Stores and parses the text; the same text again changes nothing.
    void Set(std::string originText);

    // Number of languages with a part; 0 for a pure text.
    int LanguageCount() const { return languageString ? static_cast<int>(languageString->size()) : 0; }
    bool IsPureText() const { return !languageString.has_value(); }
    bool IsOriginStringNull() const { return !originString.has_value(); }

    // The text in StaticText's current language, cached until the language or the text changes.
    std::string ToString() const;
    // With parts: the language's part and true, else the "Default" part (or "") and false.
    // A pure text: the original and false.
    std::pair<std::string, bool> ToStringByLanguage(std::string_view language) const;
    const std::string& ToOriginString() const;

    void OnBeforeSerialize() {}
    // Rebuilds the parts after the stored text was read.
    void OnAfterDeserialize();
    // Stored as its original text only.
    void Fields(engine::FieldVisitor& v);

    operator std::string() const { return ToString(); }

private:
    std::optional<std::string> originString;
    mutable std::optional<std::string> lastCheckLanguage;
    mutable std::string lastLanguageString;
    std::optional<std::map<std::string, std::string, std::less<>>> languageString;
    // What the field scheme reads and writes.
    std::string storedText_;

    void Parse();
};

} // namespace Vrel
