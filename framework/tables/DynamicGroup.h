#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>

#include "engine/io/JsonFwd.h"
#include "framework/tables/DynamicInfo.h"

namespace Vrel {

// Base of both group kinds: the group's keyword in its save keys, the id kind of its table, and
// the uuid counter shared by all multi groups.
class DynamicGroup {
public:
    static constexpr const char* globalUuidKey = "D-GI";

    virtual ~DynamicGroup() = default;
    DynamicGroup(const DynamicGroup&) = delete;
    DynamicGroup& operator=(const DynamicGroup&) = delete;

    bool IsStrId() const { return isStrId; }
    bool IsSingleGroup() const { return isSingleGroup; }
    const std::string& SaveKeyWord() const { return saveKeyWord; }

    // The record's key: "-SD" + keyword + "-" + id (single groups) or "-MD" + keyword + "-" + uuid.
    std::string GetSaveFullKey(const DynamicInfo<>& info) const;
    static std::string GetSaveFullKeySingleGroupID(const std::string& saveKeyWord, const StaticId& id);
    static std::string GetSaveFullKeyMultiGroupUUID(const std::string& saveKeyWord, int32_t uuid);

    // Reads the uuid counter again (0 when missing); after the save was replaced.
    static void ReloadNeededSave();
    // The last uuid handed out.
    static int32_t GlobalUuid() { return globalUuid(); }

    // The keyword of a group type: the decimal text of StringHash over its type name.
    static std::string KeyWordOf(std::string_view groupTypeName);
    // 32-bit string hash over the text's UTF-16 code units (two interleaved djb2-style lanes).
    static int32_t StringHash(std::string_view text);

protected:
    DynamicGroup(bool isSingleGroup, std::string saveKeyWord)
        : isSingleGroup(isSingleGroup), saveKeyWord(std::move(saveKeyWord)) {}

    // The group's type name that the keyword hashes: the group kind, then the record class in "[[ ]]".
    static std::string GroupTypeName(std::string_view groupKind, const std::type_info& recordType);

    static int32_t& globalUuid();
    static void SaveGlobalUuid();
    static void Bind(DynamicInfo<>& info, DynamicGroup* group) { info.group_ = group; }

    // A multi-group record's stored text, parsed: its row id and the tree to read it from. False
    // (logged; the text stays in the store) when there is no text, it is not JSON, or it holds no
    // row id of the table's kind.
    struct StoredRecord {
        StaticInfoOrId id;
        std::shared_ptr<const engine::OrderedJson> json;
    };
    bool LoadStoredRecord(int32_t uuid, bool isStrId, StoredRecord& out) const;

    bool isSingleGroup;
    std::string saveKeyWord;
    bool isStrId = false;
};

} // namespace Vrel
