/*
 * Ties a record to its table row, turns it into JSON text and back, and moves that text in and out
 * of the save store. Binding fills the id members from the row; Save, Load and RemoveSaveFile then
 * ask the record's group for the key, so they need both a group and an id. Clone finds the copy
 * function for the record's class in a table shared by the whole process.
 */
#include "framework/tables/DynamicInfo.h"

#include <mutex>
#include <unordered_map>

#include "engine/core/FieldJson.h"
#include "engine/core/Log.h"
#include "engine/io/Json.h"
#include "framework/save/DataCoder.h"
#include "framework/save/UniversalValueConverter.h"
#include "framework/tables/DynamicGroup.h"

namespace Vrel {
namespace {

struct Cloners {
    std::mutex lock;
    std::unordered_map<std::type_index, std::shared_ptr<DynamicInfo<>> (*)(const DynamicInfo<>&)> byType;
};

// Built on first use, so classes can be registered during static initialization in whatever order
// that runs.
Cloners& C() {
    static Cloners cloners;
    return cloners;
}

// The record itself as one field of the scheme; its Fields is virtual, so the record's own class
// decides what is written and read.
engine::Field RecordField(DynamicInfo<>& record) {
    // The field only points at the record, which must outlive it.
    return engine::Field{"", &record, &engine::OpsOf<DynamicInfo<>>(), {}};
}

} // namespace

std::string StaticInfoOrId::ToString() const {
    // A stored row is not null, since the constructor turns a null row into "none".
    if (const auto* row = Row()) return (*row)->IdStr();
    if (const int32_t* intId = Int()) return std::to_string(*intId);
    if (const std::string* text = Text()) return *text;
    return "null";
}

// Both stored ids are set together, so the record text does not carry an id of each kind. The
// bound row stays as it was, and so does text already saved under a key made from the old id.
void DynamicInfo<void>::SetId(int32_t value) {
    id = StaticId(value);
    _intId = value;
    _stringId.clear();
}

void DynamicInfo<void>::SetIdStr(std::string value) {
    // Copied into `id` before the move below empties `value`.
    id = StaticId(value);
    _stringId = std::move(value);
    _intId = 0;
}

// The id comes from the row found, not from the request, which serves the null check and the
// messages. On failure the record is unchanged.
bool DynamicInfo<void>::BindRow(const std::shared_ptr<StaticInfo>& row, const StaticInfoOrId& staticInfoOrId) {
    if (staticInfoOrId.IsNone()) {
        engine::Log::Error("Can not create DynamicInfo from null");
        return false;
    }
    if (!row) {
        engine::Log::Error("Can not create DynamicInfo from " + staticInfoOrId.ToString());
        return false;
    }
    baseStaticInfo_ = row;
    id = row->id;
    if (id.IsInt()) {
        _intId = id.AsInt();
        _stringId.clear();
    } else {
        _intId = 0;
        _stringId = id.AsText();
    }
    return true;
}

bool DynamicInfo<void>::MethodForSave(std::string& stringForSave) {
    // A failure while writing becomes a false result with empty text, so Save does not store half
    // a record.
    try {
        stringForSave = engine::FieldToJsonText(RecordField(*this));
        return true;
    } catch (const std::exception& e) {
        engine::Log::Error("DynamicInfo: cannot write the record " + IdStr() + ": " + e.what());
        stringForSave.clear();
        return false;
    }
}

bool DynamicInfo<void>::MethodForLoad(const std::string& jsonString) {
    std::string error;
    auto json = engine::Json::Parse(jsonString, &error);
    if (!json) {
        engine::Log::Error("DynamicInfo: the record text of " + IdStr() + " is not JSON (" + error + ")");
        return false;
    }
    return MethodForLoadJson(*json);
}

bool DynamicInfo<void>::MethodForLoadJson(const engine::OrderedJson& json) {
    std::string error;
    // The base Fields lists the stored ids and the uuid but not `id`, so loading can replace those
    // while `id`, the row and the group stay.
    if (!engine::FieldFromJson(RecordField(*this), json, &error)) {
        engine::Log::Error("DynamicInfo: the record text of " + IdStr() + " does not fit its record (" + error + ")");
        return false;
    }
    return true;
}

void DynamicInfo<void>::RegisterCloner(std::type_index type, Cloner cloner) {
    std::lock_guard lock(C().lock);
    // A second registration of the same class changes nothing; the first function is kept.
    C().byType.emplace(type, cloner);
}

std::shared_ptr<DynamicInfo<>> DynamicInfo<void>::Clone() const {
    // Only the lookup runs under the lock. The copy is made after it is released, so a record's
    // copy constructor may itself use Clone or RegisterType.
    Cloner cloner = nullptr;
    {
        std::lock_guard lock(C().lock);
        auto it = C().byType.find(typeid(*this));
        if (it != C().byType.end()) cloner = it->second;
    }
    if (!cloner) {
        engine::Log::Error("DynamicInfo: cannot clone a " + UniversalValueConverter::TypeName(typeid(*this)) +
                           ", no group holds that record class");
        return nullptr;
    }
    auto copy = cloner(*this);
    // The copy function also copies uuid and group. Left in place, they would make the copy save
    // under the original's key.
    copy->uuid = 0;
    copy->group_ = nullptr;
    return copy;
}

bool DynamicInfo<void>::Save() {
    if (!group_ || !id.HasValue()) return false;
    std::string text;
    if (!MethodForSave(text)) return false;
    DataCoder::SaveValue(group_->GetSaveFullKey(*this), text);
    return true;
}

bool DynamicInfo<void>::Load() {
    if (!group_ || !id.HasValue()) return false;
    auto bytes = DataCoder::LoadFromEncodeBytes(group_->GetSaveFullKey(*this));
    if (!bytes) return false;
    return MethodForLoad(DataCoder::textEncoding.GetString(*bytes));
}

// Only the stored text goes. The record keeps its group and id, so a later Save writes the key
// again.
void DynamicInfo<void>::RemoveSaveFile() {
    if (!group_ || !id.HasValue()) return;
    DataCoder::RemoveKey(group_->GetSaveFullKey(*this));
}

} // namespace Vrel
