#include "framework/tables/IniReader.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/StateRegistry.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Json.h"
#include "framework/save/DataCoder.h"

namespace Vrel {

// The root stays at one address for the reader's life; old section trees are retired rather than
// freed, so a view taken on a section before a new Parse never points at freed memory.
struct IniReader::Tree {
    engine::OrderedJson jsonKeyValues = engine::OrderedJson::object();
    std::vector<std::unique_ptr<engine::OrderedJson>> retired;
};

namespace {

IniReader::SmartPathReader& SmartReader() {
    static IniReader::SmartPathReader reader;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Framework, "Vrel::IniReader", reader);
    return reader;
}

// A section without keys: a node given no kind or content.
engine::OrderedJson UntypedNode() { return engine::OrderedJson(engine::OrderedJson::value_t::discarded); }

} // namespace

std::optional<IniReader> IniReader::ReadFromString(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    IniReader reader;
    reader.Parse(*text);
    return reader;
}

std::optional<IniReader> IniReader::ReadFromResource(const std::string& filePath) {
    return ReadFromString(DataCoder::GetStringFromAssetsResources(filePath));
}

std::optional<IniReader> IniReader::ReadFromSmartPath(const std::string& filePath) {
    return ReadFromString(ReadSmartText(filePath));
}

std::optional<std::string> IniReader::ReadSmartText(const std::string& filePath) {
    auto& reader = SmartReader();
    return reader ? reader(filePath) : ReadPackagedText(filePath);
}

std::optional<IniReader> IniReader::ReadFromFile(const std::string& filePath) {
    if (!engine::FileSystem::IsFile(filePath)) return std::nullopt;
    return ReadFromString(engine::FileSystem::ReadText(filePath));
}

std::optional<std::string> IniReader::ReadPackagedText(const std::string& filePath) {
    // Resources are addressed without the file's suffix.
    std::string path = filePath;
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
    return DataCoder::GetStringFromAssetsResources(path);
}

void IniReader::SetSmartPathReader(SmartPathReader reader) { SmartReader() = std::move(reader); }

void IniReader::Parse(std::string_view text) {
    if (tree_) {
        auto& root = tree_->jsonKeyValues;
        if (!root.empty()) tree_->retired.push_back(std::make_unique<engine::OrderedJson>(std::move(root)));
        root = engine::OrderedJson::object();
    } else {
        tree_ = std::make_shared<Tree>();
        keyValues = ToleranceJsonData(std::shared_ptr<const engine::OrderedJson>(tree_, &tree_->jsonKeyValues));
    }

    // The tree's objects find members by walking them, so the sections and keys are gathered with
    // hash indexes first and the objects are built once at the end: linear in the text.
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> keys;
        std::unordered_map<std::string_view, size_t> keyIndex;
    };
    std::vector<std::unique_ptr<Section>> sections;
    std::unordered_map<std::string_view, Section*> sectionIndex;
    Section* section = nullptr;

    auto handle = [&](std::string_view piece) {
        if (piece.empty() || piece.find('#') != std::string_view::npos) return;
        const size_t eq = piece.find('=');
        if (eq == std::string_view::npos) {
            auto it = sectionIndex.find(piece);
            if (it == sectionIndex.end()) {
                sections.push_back(std::make_unique<Section>());
                sections.back()->name = std::string(piece);
                it = sectionIndex.emplace(sections.back()->name, sections.back().get()).first;
            }
            section = it->second;
            return;
        }
        if (!section) return;
        std::string_view key = piece.substr(0, eq);
        std::string value(piece.substr(eq + 1));
        if (auto it = section->keyIndex.find(key); it != section->keyIndex.end()) {
            section->keys[it->second].second = std::move(value);
            return;
        }
        section->keys.emplace_back(std::string(key), std::move(value));
        // Keys point into the text, which outlives the parse.
        section->keyIndex.emplace(key, section->keys.size() - 1);
    };
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '[' || c == ']' || c == '\n' || c == '\r') {
            handle(text.substr(start, i - start));
            start = i + 1;
        }
    }
    handle(text.substr(start));

    using Members = std::vector<std::pair<std::string, engine::OrderedJson>>;
    Members members;
    members.reserve(sections.size());
    for (auto& sec : sections) {
        if (sec->keys.empty()) {
            members.emplace_back(std::move(sec->name), UntypedNode());
            continue;
        }
        Members keys;
        keys.reserve(sec->keys.size());
        for (auto& [k, v] : sec->keys) keys.emplace_back(std::move(k), engine::OrderedJson(std::move(v)));
        members.emplace_back(std::move(sec->name),
                             engine::OrderedJson(engine::OrderedJson::object_t(std::make_move_iterator(keys.begin()),
                                                                               std::make_move_iterator(keys.end()))));
    }
    tree_->jsonKeyValues = engine::OrderedJson(engine::OrderedJson::object_t(std::make_move_iterator(members.begin()),
                                                                             std::make_move_iterator(members.end())));
}

} // namespace Vrel
