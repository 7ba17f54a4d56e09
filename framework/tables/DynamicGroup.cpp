/*
 * Builds the keys under which records are saved, and keeps the uuid counter of the multi groups. A
 * group type's name is hashed to a number, whose decimal text is the keyword inside the keys. The
 * name format, the hash and the key prefixes therefore decide where existing saves are found, and
 * changing one of them loses track of stored records. The counter is read from the store on first
 * use and written back only by SaveGlobalUuid.
 */
#include "framework/tables/DynamicGroup.h"

#include <cstdint>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "engine/io/Json.h"
#include "framework/save/DataCoder.h"
#include "framework/save/UniversalValueConverter.h"

namespace Vrel {
namespace {

// UTF-8 to UTF-16 code units; a broken sequence counts as U+FFFD.
std::vector<uint16_t> Utf16Units(std::string_view text) {
    std::vector<uint16_t> units;
    // The byte count is enough room: no sequence gives more units than it has bytes, and four
    // bytes give two.
    units.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<uint8_t>(text[i]);
        uint32_t cp = 0xFFFD;
        size_t length = 1;
        // The lead byte's high bits tell the sequence length, and its low bits are the top bits of
        // the code point.
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead >> 5) == 0x6) {
            length = 2;
            cp = lead & 0x1F;
        } else if ((lead >> 4) == 0xE) {
            length = 3;
            cp = lead & 0x0F;
        } else if ((lead >> 3) == 0x1E) {
            length = 4;
            cp = lead & 0x07;
        } else {
            length = 0;
        }
        if (length > 1) {
            if (i + length > text.size()) {
                length = 0;
            } else {
                for (size_t k = 1; k < length; ++k) {
                    const auto next = static_cast<uint8_t>(text[i + k]);
                    if ((next >> 6) != 0x2) {
                        length = 0;
                        break;
                    }
                    // Each following byte adds six bits: C3 A9 starts with 3 and becomes (3 << 6)
                    // | 0x29 = 0xE9.
                    cp = (cp << 6) | (next & 0x3F);
                }
            }
        }
        // A broken sequence uses up only its first byte, so decoding resumes at the next one: E2
        // 41 gives U+FFFD and then "A".
        if (length == 0) {
            cp = 0xFFFD;
            length = 1;
        }
        // Code points above 16 bits become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which
        // gives D83D and DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            units.push_back(static_cast<uint16_t>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<uint16_t>(cp));
        }
        i += length;
    }
    return units;
}

// The flag tells a counter not yet read from one that really is 0.
struct Counter {
    bool loaded = false;
    int32_t value = 0;
};

Counter& UuidCounter() {
    static Counter counter;
    // A static initializer, so the counter is registered once, on the first call.
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Framework, "Vrel::DynamicGroup uuid counter", counter);
    return counter;
}

} // namespace

int32_t DynamicGroup::StringHash(std::string_view text) {
    const std::vector<uint16_t> c = Utf16Units(text);
    uint32_t h1 = 5381;
    uint32_t h2 = 5381;
    // Units at even positions feed h1, those at odd positions h2, and a zero unit ends the text.
    // Unsigned arithmetic makes the overflow wrap in a defined way. Empty text gives 371857150,
    // "a" gives 372029373.
    for (size_t i = 0; i < c.size() && c[i] != 0; i += 2) {
        h1 = (h1 * 33u) ^ c[i];
        if (i + 1 >= c.size() || c[i + 1] == 0) break;
        h2 = (h2 * 33u) ^ c[i + 1];
    }
    return static_cast<int32_t>(h1 + h2 * 1566083941u);
}

// The hash is signed, so a keyword can begin with a minus sign.
std::string DynamicGroup::KeyWordOf(std::string_view groupTypeName) {
    return std::to_string(StringHash(groupTypeName));
}

std::string DynamicGroup::GroupTypeName(std::string_view groupKind, const std::type_info& recordType) {
    return std::string(groupKind) + "[[" + UniversalValueConverter::TypeName(recordType) + "]]";
}

std::string DynamicGroup::GetSaveFullKey(const DynamicInfo<>& info) const {
    return isSingleGroup ? GetSaveFullKeySingleGroupID(saveKeyWord, info.id)
                         : GetSaveFullKeyMultiGroupUUID(saveKeyWord, info.uuid);
}

std::string DynamicGroup::GetSaveFullKeySingleGroupID(const std::string& saveKeyWord, const StaticId& id) {
    return "-SD" + saveKeyWord + "-" + id.AsText();
}

std::string DynamicGroup::GetSaveFullKeyMultiGroupUUID(const std::string& saveKeyWord, int32_t uuid) {
    // Keyword "372029373" and uuid 12 give "-MD372029373-12".
    return "-MD" + saveKeyWord + "-" + std::to_string(uuid);
}

// Returns a reference, so a change made through it stays in memory until SaveGlobalUuid is called.
int32_t& DynamicGroup::globalUuid() {
    auto& counter = UuidCounter();
    if (!counter.loaded) {
        counter.loaded = true;
        DataCoder::LoadValue(globalUuidKey, counter.value);
    }
    return counter.value;
}

// Going through globalUuid() loads the stored number first, so a save before any other use does
// not overwrite it with 0.
void DynamicGroup::SaveGlobalUuid() { DataCoder::SaveValue(globalUuidKey, globalUuid()); }

void DynamicGroup::ReloadNeededSave() {
    auto& counter = UuidCounter();
    counter.loaded = true;
    // Reset before loading; otherwise a save without a counter would go on with the number of the
    // save it replaced.
    counter.value = 0;
    DataCoder::LoadValue(globalUuidKey, counter.value);
}

bool DynamicGroup::LoadStoredRecord(int32_t uuid, bool strIds, StoredRecord& out) const {
    const std::string key = GetSaveFullKeyMultiGroupUUID(saveKeyWord, uuid);
    std::string text;
    if (!DataCoder::LoadValue(key, text)) return false;
    std::string error;
    auto json = engine::Json::Parse(text, &error);
    if (!json || !json->is_object()) {
        engine::Log::Error("MultiDynamicGroup: the record \"" + key + "\" is not a JSON object" +
                           (error.empty() ? std::string() : " (" + error + ")") + "; it was skipped");
        return false;
    }
    const char* member = strIds ? "__stringId" : "__intId";
    auto it = json->find(member);
    // The id must have the JSON type of the table's id kind: a number under "__stringId" is
    // refused, not converted.
    const bool fits = it != json->end() && (strIds ? it->is_string() : it->is_number_integer());
    if (!fits) {
        engine::Log::Error("MultiDynamicGroup: the record \"" + key + "\" holds no " + member + "; it was skipped");
        return false;
    }
    if (strIds) {
        out.id = StaticInfoOrId(it->get<std::string>());
    } else {
        // Read as 64 bits so the range can be checked before narrowing: 3000000000 is refused
        // instead of turning into -1294967296.
        const int64_t value = it->get<int64_t>();
        if (value < INT32_MIN || value > INT32_MAX) {
            engine::Log::Error("MultiDynamicGroup: the record \"" + key +
                               "\" holds an __intId out of range; it was skipped");
            return false;
        }
        out.id = StaticInfoOrId(static_cast<int32_t>(value));
    }
    // Moved last, because the iterator the id was read through points into this tree. On each
    // failure above, `out` is left untouched.
    out.json = std::make_shared<const engine::OrderedJson>(std::move(*json));
    return true;
}

} // namespace Vrel
