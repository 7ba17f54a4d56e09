#pragma once
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "engine/core/StateRegistry.h"
#include "framework/tables/DynamicGroup.h"
#include "framework/tables/InfoDictionary.h"
#include "framework/tables/StaticGroup.h"

namespace Vrel {

// Exactly one record of class T for every row of T's table (a task state per task). Main
// thread only; Instance may be reached from any thread.
template <class T> class SingleDynamicGroup : public DynamicGroup {
public:
    static SingleDynamicGroup& Instance() {
        static SingleDynamicGroup instance; // created once, under the runtime's own lock
        [[maybe_unused]] static const bool kept = engine::StateRegistry::Add(
            engine::StateLayer::Framework, std::string("Vrel::SingleDynamicGroup ") + typeid(T).name(), [] {
                instance.~SingleDynamicGroup(); // made again in place: its records are read again on the next Reload
                new (&instance) SingleDynamicGroup();
            });
        return instance;
    }

    InfoDictionary<int32_t, std::shared_ptr<T>>& Infos() { return infos_; }
    InfoDictionary<std::string, std::shared_ptr<T>>& StrIdInfos() { return strIdInfos_; }

    // Rebuilds the records from the rows StaticGroup<S> holds now, in their order: each starts at
    // its constructor's values and reads its saved text. Records of rows no longer in the table
    // keep their texts in the store, unread. A given keyword replaces the group's.
    template <class S = typename T::StaticInfoType>
    void Reload(std::optional<std::string> manualSaveKeyWord = std::nullopt) {
        if (manualSaveKeyWord) saveKeyWord = *manualSaveKeyWord;
        infos_.Clear();
        strIdInfos_.Clear();
        isStrId = StaticGroup<S>::IsStrId();
        if (isStrId) {
            for (const auto& [key, row] : StaticGroup<S>::StrIdInfos()) {
                auto record = MakeRecord(row);
                record->_intId = 0;
                strIdInfos_.Add(key, std::move(record));
            }
            return;
        }
        for (const auto& [key, row] : StaticGroup<S>::Infos()) {
            auto record = MakeRecord(row);
            record->_stringId.clear();
            infos_.Add(key, std::move(record));
        }
    }

    std::shared_ptr<T> GetInfoById(int32_t id) {
        auto* record = infos_.Find(id);
        return record ? *record : nullptr;
    }
    std::shared_ptr<T> GetInfoById(const std::string& strId) {
        auto* record = strIdInfos_.Find(strId);
        return record ? *record : nullptr;
    }
    std::shared_ptr<T> GetInfoById(const char* strId) { return strId ? GetInfoById(std::string(strId)) : nullptr; }
    void SaveInfo(int32_t id) {
        if (auto record = GetInfoById(id)) record->Save();
    }
    void SaveInfo(const std::string& id) {
        if (auto record = GetInfoById(id)) record->Save();
    }

private:
    SingleDynamicGroup() : DynamicGroup(true, KeyWordOf(GroupTypeName("Vrel.SingleDynamicGroup", typeid(T)))) {
        DynamicInfo<>::RegisterType<T>();
    }

    template <class Row> std::shared_ptr<T> MakeRecord(const std::shared_ptr<Row>& row) {
        auto record = std::make_shared<T>();
        static_cast<DynamicInfo<>&>(*record).Init(StaticInfoOrId(row));
        Bind(*record, this);
        record->Load();
        return record;
    }

    InfoDictionary<int32_t, std::shared_ptr<T>> infos_;
    InfoDictionary<std::string, std::shared_ptr<T>> strIdInfos_;
};

} // namespace Vrel
