/*
 * Loads the texts of one language from the listed JSON files into a map and answers lookups from
 * it. The accessors that need loaded data first run the one-time set-up, so the first of them
 * triggers the load. LoadLanguage does the work for set-up, language changes and reloads: it
 * rebuilds the texts and the offered languages together. The reader and the inland check are hooks
 * that can be installed before the set-up without starting it.
 */
#include "framework/text/StaticText.h"

#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "engine/io/Json.h"
#include "framework/save/DataCoder.h"

namespace Vrel {
namespace {

struct State {
    bool setUp = false;
    StaticText::TextMap texts;
    std::set<std::string> allowedLanguages;
    // Empty only until set-up ends; after that it always holds a value, which the accessors rely
    // on when they dereference it.
    std::optional<std::string> nowUseLanguage;
    std::string systemLanguage;
    StaticText::SmartPathReader reader;
    std::function<bool()> isInland;
};

State& S() {
    static State state;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Add(engine::StateLayer::Framework, "Vrel::StaticText", [] {
            state = State{};
            // This switch lives in the class and not in State, so it needs its own reset.
            StaticText::ForceSetLanguage = false;
        });
    return state;
}

// Resources are asked for without the suffix: "text/a.json" is read as "text/a".
std::optional<std::string> ReadPackaged(const std::string& filePath) {
    std::string path = filePath;
    const std::string suffix = ".json";
    if (path.size() > suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
        path.resize(path.size() - suffix.size());
    return DataCoder::GetStringFromAssetsResources(path);
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        // Counting the end of the text as a break keeps a last line without a newline. Empty
        // pieces are dropped, so "\r\n" adds no blank entry.
        if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
            if (i > start) out.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

bool IsLanguagePart(std::string_view part) { return !part.empty() && part.front() >= 'A' && part.front() <= 'Z'; }

// The row's cell in a column as text; nullopt (with a warning) when the row has no text there.
std::optional<std::string> Cell(const engine::OrderedJson& row, const std::string& column, const std::string& file,
                                const std::string& id) {
    auto it = row.find(column);
    if (it == row.end() || !it->is_string()) {
        engine::Log::Warning("StaticText: row \"" + id + "\" of \"" + file + "\" has no text in column \"" + column +
                             "\"");
        return std::nullopt;
    }
    return it->get<std::string>();
}

// Old texts go before anything is read, so a failed load leaves the map empty while nowUseLanguage
// keeps its earlier value. A bad file is skipped with a warning and the others still load.
void LoadLanguage(const std::string& lang) {
    auto& s = S();
    s.allowedLanguages.clear();
    s.texts.clear();

    // The list itself does not go through the installed reader; only the files it names do.
    auto list = DataCoder::GetStringFromAssetsResources(StaticText::kFileListPath);
    if (!list) {
        engine::Log::Warning(std::string("StaticText: the file list \"") + StaticText::kFileListPath + "\" is missing");
        return;
    }
    // Which file each id came from, to name both in a duplicate's warning.
    std::unordered_map<std::string, std::string> sourceOf;
    for (const std::string& entry : SplitLines(*list)) {
        const std::string file = entry + ".json";
        std::optional<std::string> text = s.reader ? s.reader(file) : ReadPackaged(file);
        if (!text) {
            engine::Log::Warning("StaticText: \"" + file + "\" listed in \"" + StaticText::kFileListPath +
                                 "\" is missing");
            continue;
        }
        std::string error;
        auto json = engine::Json::Parse(*text, &error);
        if (!json) {
            engine::Log::Warning("StaticText: \"" + file + "\" is not valid JSON (" + error +
                                 "); its texts are skipped");
            continue;
        }
        if (!json->is_object()) {
            engine::Log::Warning("StaticText: \"" + file + "\" is not an object of rows; its texts are skipped");
            continue;
        }
        if (json->empty()) continue;
        // The first row alone decides the columns for the whole file; a column that appears only
        // in later rows is not considered.
        const auto& firstRow = json->begin().value();
        if (!firstRow.is_object()) {
            engine::Log::Warning("StaticText: the first row of \"" + file + "\" is not an object of cells; skipped");
            continue;
        }

        std::optional<std::string> chosen;
        std::optional<std::string> defaultColumn;
        for (auto it = firstRow.begin(); it != firstRow.end(); ++it) {
            const std::string& column = it.key();
            size_t start = 0;
            while (start <= column.size()) {
                size_t bar = column.find('|', start);
                if (bar == std::string::npos) bar = column.size();
                std::string part = column.substr(start, bar - start);
                if (IsLanguagePart(part)) {
                    // The first matching column wins. A column "English|Default" can be both the
                    // chosen and the default one.
                    if (part == lang && !chosen) chosen = column;
                    if (part == StaticText::kDefaultLanguage && !defaultColumn) defaultColumn = column;
                    // Collected even when the file ends up without a usable column, so the set
                    // covers the offers of every file whose first row was examined.
                    s.allowedLanguages.insert(part);
                }
                start = bar + 1;
            }
        }
        if (!chosen && defaultColumn) chosen = defaultColumn;
        if (!chosen) continue;
        // The requested name is recorded even when the default column serves the texts.
        s.nowUseLanguage = lang;

        for (auto it = json->begin(); it != json->end(); ++it) {
            const std::string& id = it.key();
            const auto& row = it.value();
            if (!row.is_object()) {
                engine::Log::Warning("StaticText: row \"" + id + "\" of \"" + file +
                                     "\" is not an object of cells; skipped");
                continue;
            }
            std::optional<std::string> value = Cell(row, *chosen, file, id);
            // With "-" or an empty cell in the chosen column, the default cell is taken as it is.
            // When the chosen column is the default one, there is nothing to fall back to and "-"
            // stays a text.
            if (defaultColumn && *chosen != *defaultColumn && (!value || value->empty() || *value == "-"))
                value = Cell(row, *defaultColumn, file, id);
            if (!value) continue;
            // Registered only after a text was found, so a row without one does not block the same
            // id in a later file.
            auto [known, added] = sourceOf.emplace(id, file);
            if (!added) {
                engine::Log::Warning("StaticText: text id \"" + id + "\" of \"" + file + "\" is already defined in \"" +
                                     known->second + "\"; the first is kept");
                continue;
            }
            s.texts.emplace(id, std::move(*value));
        }
    }
}

void EnsureSetUp() {
    auto& s = S();
    if (s.setUp) return;
    // Set before loading, so a call that comes back here during the load returns at once instead
    // of starting the set-up again.
    s.setUp = true;
    s.systemLanguage = engine::Application::systemLanguage();
    s.allowedLanguages.clear();
    LoadLanguage(s.systemLanguage);
    if (!s.nowUseLanguage) LoadLanguage(StaticText::kDefaultLanguage);
    // Gives the accessors a value to dereference when no file had a usable column.
    if (!s.nowUseLanguage) s.nowUseLanguage = "";
}

} // namespace

void StaticText::Init() { EnsureSetUp(); }

std::string StaticText::GetText(std::string_view textId) {
    EnsureSetUp();
    if (textId.empty()) return {};
    auto& texts = S().texts;
    auto it = texts.find(textId);
    // Returns a copy, so the result outlives a later load, which clears the map.
    return it == texts.end() ? std::string() : it->second;
}

const std::string& StaticText::NowUseLanguage() {
    EnsureSetUp();
    // The reference follows later language changes; a caller that needs the old name must copy it
    // first.
    return *S().nowUseLanguage;
}

void StaticText::SetNowUseLanguage(const std::string& value) {
    EnsureSetUp();
    auto& s = S();
    if (*s.nowUseLanguage == value) return;
    // Judged by the languages collected in the last load. When neither the value nor "Default" is
    // among them, the texts stay untouched.
    if (s.allowedLanguages.count(value))
        LoadLanguage(value);
    else if (s.allowedLanguages.count(kDefaultLanguage))
        LoadLanguage(kDefaultLanguage);
    // Comes after the load, which may have recorded "Default": the name is then the requested one
    // while the texts are the default ones.
    if (ForceSetLanguage) s.nowUseLanguage = value;
}

std::string StaticText::NowUseLanguageWithNoSingleChinese() {
    const std::string& now = NowUseLanguage();
    if (now != "Chinese") return now;
    auto& inland = S().isInland;
    return inland && inland() ? "ChineseSimplified" : "ChineseTraditional";
}

void StaticText::Reload() {
    EnsureSetUp();
    const std::string now = *S().nowUseLanguage;
    // An empty name means nothing was loaded before, and Reload then does nothing.
    if (!now.empty()) LoadLanguage(now);
}

void StaticText::ReloadTextByLanguage(const std::string& lang) {
    EnsureSetUp();
    // Does not ask whether the files offer the language; a file without its column falls back to
    // "Default", or is skipped when it has none.
    LoadLanguage(lang);
}

const StaticText::TextMap& StaticText::Texts() {
    EnsureSetUp();
    return S().texts;
}

const std::set<std::string>& StaticText::AllowedLanguages() {
    EnsureSetUp();
    return S().allowedLanguages;
}

const std::string& StaticText::SystemLanguage() {
    EnsureSetUp();
    return S().systemLanguage;
}

// Installing a reader does not reload: texts already loaded stay until the next load.
void StaticText::SetSmartPathReader(SmartPathReader reader) { S().reader = std::move(reader); }

void StaticText::SetInlandCheck(std::function<bool()> isInland) { S().isInland = std::move(isInland); }

} // namespace Vrel
