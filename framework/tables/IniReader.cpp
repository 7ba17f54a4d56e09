#include "framework/tables/IniReader.h"

#include <utility>
#include <vector>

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
    auto& reader = SmartReader();
    return ReadFromString(reader ? reader(filePath) : ReadPackagedText(filePath));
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
    auto& root = tree_->jsonKeyValues;

    std::optional<std::string> section;
    size_t start = 0;
    auto handle = [&](std::string_view piece) {
        if (piece.empty() || piece.find('#') != std::string_view::npos) return;
        size_t eq = piece.find('=');
        if (eq == std::string_view::npos) {
            std::string name(piece);
            if (root.find(name) == root.end()) root[name] = UntypedNode();
            section = std::move(name);
            return;
        }
        if (!section) return;
        auto& node = root[*section];
        if (!node.is_object()) node = engine::OrderedJson::object();
        node[std::string(piece.substr(0, eq))] = std::string(piece.substr(eq + 1));
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '[' || c == ']' || c == '\n' || c == '\r') {
            handle(text.substr(start, i - start));
            start = i + 1;
        }
    }
    handle(text.substr(start));
}

} // namespace Vrel
