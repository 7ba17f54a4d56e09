#pragma once
// Saved per-record state of table rows: a record is bound to one row and stored as JSON text
// under its own key in the save store; records of one kind live in a group (SingleDynamicGroup:
// one per row; MultiDynamicGroup: any number per row, by uuid).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>

#include "engine/core/FieldVisitor.h"
#include "engine/io/JsonFwd.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tables/StaticInfo.h"

namespace Vrel {

class DynamicGroup;

// What a record is bound from: a row, an int id, a text id, or nothing.
class StaticInfoOrId {
public:
    StaticInfoOrId() = default;
    StaticInfoOrId(std::nullptr_t) {}
    StaticInfoOrId(std::shared_ptr<StaticInfo> row) {
        if (row) value_ = std::move(row);
    }
    template <class S, class = std::enable_if_t<std::is_base_of_v<StaticInfo, S>>>
    StaticInfoOrId(std::shared_ptr<S> row) : StaticInfoOrId(std::static_pointer_cast<StaticInfo>(std::move(row))) {}
    StaticInfoOrId(int32_t id) : value_(id) {}
    StaticInfoOrId(std::string id) : value_(std::move(id)) {}
    StaticInfoOrId(const char* id) : value_(std::string(id ? id : "")) {}
    StaticInfoOrId(const StaticId& id) {
        if (id.IsInt())
            value_ = id.AsInt();
        else if (id.IsText())
            value_ = id.AsText();
    }

    bool IsNone() const { return std::holds_alternative<std::monostate>(value_); }
    const std::shared_ptr<StaticInfo>* Row() const { return std::get_if<std::shared_ptr<StaticInfo>>(&value_); }
    const int32_t* Int() const { return std::get_if<int32_t>(&value_); }
    const std::string* Text() const { return std::get_if<std::string>(&value_); }
    // For messages: the id, or the row's id.
    std::string ToString() const;

private:
    std::variant<std::monostate, std::shared_ptr<StaticInfo>, int32_t, std::string> value_;
};

template <class S = void> class DynamicInfo;

// Base of every saved record. The stored members (the record text) are listed by Fields:
// "__intId", "__stringId" and "uuid" first, then the record class's own fields:
//     void Fields(engine::FieldVisitor& v) override { DynamicInfo<>::Fields(v); v("taskState", taskState); }
// The row, the group and `id` are not stored.
template <> class DynamicInfo<void> {
public:
    DynamicInfo() = default;
    DynamicInfo(const DynamicInfo&) = default;
    DynamicInfo& operator=(const DynamicInfo&) = default;
    virtual ~DynamicInfo() = default;

    // The row's id in int-id tables, else 0 (stored as "__intId").
    int32_t _intId = 0;
    // The row's id in string-id tables, else empty (stored as "__stringId").
    std::string _stringId;
    // The row's id; the record's save key is built from it.
    StaticId id;
    // The record's uuid in a multi group; 0 otherwise.
    int32_t uuid = 0;

    const std::shared_ptr<StaticInfo>& BaseStaticInfo() const { return baseStaticInfo_; }
    DynamicGroup* DynamicInfoGroup() const { return group_; }

    int32_t Id() const { return id.AsInt(); }
    void SetId(int32_t value);
    std::string IdStr() const { return id.AsText(); }
    void SetIdStr(std::string value);

    // Binds the record (DynamicInfo<S> does); the base only runs the hook Init().
    virtual bool Init(const StaticInfoOrId& staticInfoOrId) { return Init(); }
    // Hook for record classes, run after binding; the base returns true.
    virtual bool Init() { return true; }
    // The record text (compact JSON); false (text empty) when it cannot be written.
    virtual bool MethodForSave(std::string& stringForSave);
    // Overwrites the stored members the text holds; false when the text cannot be read.
    virtual bool MethodForLoad(const std::string& jsonString);
    // The same from an already parsed text (what MethodForLoad and a multi group's reload use).
    virtual bool MethodForLoadJson(const engine::OrderedJson& json);
    // A member-by-member copy with uuid 0 and no group, ready to be added to a group again. The
    // record's class must be known by copy (every class a group holds is); otherwise null, logged.
    virtual std::shared_ptr<DynamicInfo<>> Clone() const;
    virtual void Refresh() {}

    // Stores the record text under the group's key for this record: false (nothing written) when
    // unbound, without an id, or the text cannot be made; a store that refuses writes still gives true.
    bool Save();
    // Reads the record text stored under its key; false when unbound, without an id, or none stored.
    bool Load();
    // Removes the record's key from the store (when bound and with an id).
    void RemoveSaveFile();

    virtual void Fields(engine::FieldVisitor& v) {
        v("__intId", _intId);
        v("__stringId", _stringId);
        v("uuid", uuid);
    }

    // Makes T known to Clone (groups do this for their record class).
    template <class T> static void RegisterType() {
        static_assert(std::is_base_of_v<DynamicInfo<>, T> && std::is_copy_constructible_v<T>);
        RegisterCloner(typeid(T), [](const DynamicInfo<>& source) -> std::shared_ptr<DynamicInfo<>> {
            return std::make_shared<T>(static_cast<const T&>(source));
        });
    }

protected:
    void SetBaseStaticInfo(std::shared_ptr<StaticInfo> row) { baseStaticInfo_ = std::move(row); }
    // The binding of DynamicInfo<S>::Init, with the row found (or null when it was not).
    bool BindRow(const std::shared_ptr<StaticInfo>& row, const StaticInfoOrId& staticInfoOrId);

private:
    friend class DynamicGroup;
    using Cloner = std::shared_ptr<DynamicInfo<>> (*)(const DynamicInfo<>&);
    static void RegisterCloner(std::type_index type, Cloner cloner);

    std::shared_ptr<StaticInfo> baseStaticInfo_;
    DynamicGroup* group_ = nullptr;
};

// A record bound to a row of the table S.
template <class S> class DynamicInfo : public DynamicInfo<void> {
    static_assert(std::is_base_of_v<::Vrel::StaticInfo, S>, "records are bound to table rows");

public:
    using StaticInfoType = S;

    DynamicInfo() = default;
    // Binds at once. A constructor runs this class's binding only: the record class's own Init()
    // hook runs when a group (or the caller) calls Init.
    explicit DynamicInfo(const StaticInfoOrId& staticInfoOrId) { DynamicInfo::Init(staticInfoOrId); }

    // The bound row, typed.
    std::shared_ptr<S> StaticInfo() const { return std::static_pointer_cast<S>(BaseStaticInfo()); }

    using DynamicInfo<void>::Init;
    // Binds the row (S row, or an id looked up in StaticGroup<S>), then runs Init(). Logs and
    // returns false when there is no such row.
    bool Init(const StaticInfoOrId& staticInfoOrId) override {
        std::shared_ptr<::Vrel::StaticInfo> row;
        if (const auto* given = staticInfoOrId.Row()) {
            if (std::dynamic_pointer_cast<S>(*given)) row = *given;
        } else if (const int32_t* intId = staticInfoOrId.Int()) {
            row = StaticGroup<S>::GetStaticInfoById(*intId);
        } else if (const std::string* textId = staticInfoOrId.Text()) {
            row = StaticGroup<S>::GetStaticInfoById(*textId);
        }
        if (!BindRow(row, staticInfoOrId)) return false;
        return DynamicInfo<void>::Init(staticInfoOrId);
    }
};

} // namespace Vrel
