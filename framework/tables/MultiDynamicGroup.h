#pragma once
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/StateRegistry.h"
#include "framework/save/DataCoder.h"
#include "framework/save/ValueArray.h"
#include "framework/tables/DynamicGroup.h"
#include "framework/tables/InfoDictionary.h"
#include "framework/tables/StaticGroup.h"

namespace Vrel {

// Any number of records of class T per row (owned equipment), each under a uuid from the
// counter all multi groups share; the group saves the list of its uuids. Main thread only;
// Instance may be reached from any thread.
template <class T> class MultiDynamicGroup : public DynamicGroup {
public:
    static MultiDynamicGroup& Instance() {
        static MultiDynamicGroup instance; // created once, under the runtime's own lock
        [[maybe_unused]] static const bool kept = engine::StateRegistry::Add(
            engine::StateLayer::Framework, std::string("Vrel::MultiDynamicGroup ") + typeid(T).name(), [] {
                instance.~MultiDynamicGroup(); // made again in place: its records are read again on the next Reload
                new (&instance) MultiDynamicGroup();
            });
        return instance;
    }

    // Records by uuid, in the order they were added (the saved uuid list's order after Reload).
    InfoDictionary<int32_t, std::shared_ptr<T>>& Infos() { return infos_; }

    // Rebuilds the records from the saved uuid list. A record whose text is missing, unreadable
    // or bound to a row that is not in the table is skipped; its text stays in the store.
    template <class S = typename T::StaticInfoType>
    void Reload(std::optional<std::string> manualSaveKeyWord = std::nullopt) {
        if (manualSaveKeyWord) saveKeyWord = *manualSaveKeyWord;
        infos_.Clear();
        const ValueArray<int32_t> uuids = LoadIndexes();
        if (uuids.empty()) return;
        isStrId = StaticGroup<S>::IsStrId();
        for (int32_t uuid : uuids) {
            StoredRecord stored;
            if (!LoadStoredRecord(uuid, isStrId, stored)) continue;
            auto record = std::make_shared<T>();
            if (!static_cast<DynamicInfo<>&>(*record).Init(stored.id)) continue;
            Bind(*record, this);
            record->uuid = uuid;
            record->MethodForLoadJson(*stored.json);
            if (isStrId)
                record->_intId = 0;
            else
                record->_stringId.clear();
            infos_.Add(uuid, std::move(record));
        }
    }

    // Stores the counter, then the uuids of Infos in order under "-MD" + keyword.
    void SaveIndexes() {
        SaveGlobalUuid();
        ValueArray<int32_t> uuids;
        uuids.reserve(infos_.size());
        for (const auto& entry : infos_) uuids.push_back(entry.first);
        DataCoder::SaveValue(IndexKey(), uuids);
    }

    // Gives the record the next uuid, binds it, saves it and the counter (so the uuid is never
    // handed out again), and the uuid list when asked. 0 (nothing changed) for a record that is
    // already bound to a group.
    int32_t AddInfo(const std::shared_ptr<T>& info, bool saveIndexes = true) {
        if (!info || info->DynamicInfoGroup()) return 0;
        const int32_t newUuid = ++globalUuid();
        info->uuid = newUuid;
        Bind(*info, this);
        infos_.Add(newUuid, info);
        info->Save();
        if (saveIndexes)
            SaveIndexes();
        else
            SaveGlobalUuid();
        return newUuid;
    }
    // count new records of the row, in order; a row that does not exist adds nothing (logged).
    std::vector<int32_t> AddDefaultInfo(const StaticInfoOrId& staticInfoId, int count = 1, bool saveIndexes = true) {
        std::vector<int32_t> added;
        for (int i = 0; i < count; ++i) {
            auto record = std::make_shared<T>();
            if (!static_cast<DynamicInfo<>&>(*record).Init(staticInfoId) || !record->id.HasValue()) continue;
            added.push_back(AddInfo(record, false));
        }
        if (saveIndexes) SaveIndexes();
        return added;
    }

    // Removes the record's key, unbinds it (uuid 0) and drops it; false when the uuid is not here.
    bool RemoveInfo(int32_t uuid, bool saveIndexes = true) {
        auto* found = infos_.Find(uuid);
        if (!found) return false;
        std::shared_ptr<T> record = *found;
        record->RemoveSaveFile();
        Bind(*record, nullptr);
        record->uuid = 0;
        infos_.Remove(uuid);
        if (saveIndexes) SaveIndexes();
        return true;
    }
    bool RemoveInfo(const std::shared_ptr<T>& info, bool saveIndexes = true) {
        if (!info || info->DynamicInfoGroup() != this) return false;
        return RemoveInfo(info->uuid, saveIndexes);
    }

    std::shared_ptr<T> GetInfoByUuid(int32_t uuid) {
        auto* record = infos_.Find(uuid);
        return record ? *record : nullptr;
    }
    // The records bound to that row id, in Infos order, found as the sequence is walked (an int
    // id matches only int ids, a text only equal texts, a record without an id never).
    class RowRecords;
    RowRecords GetInfosById(StaticId rowId) { return RowRecords(infos_, std::move(rowId)); }
    std::shared_ptr<T> GetInfoById(StaticId rowId) {
        for (const auto& record : GetInfosById(std::move(rowId))) return record;
        return nullptr;
    }
    // The records of one row id, found as they are walked (a lazy filter over Infos).
    class RowRecords {
    public:
        using Dict = InfoDictionary<int32_t, std::shared_ptr<T>>;
        class iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = std::shared_ptr<T>;
            using difference_type = std::ptrdiff_t;
            using pointer = const std::shared_ptr<T>*;
            using reference = const std::shared_ptr<T>&;
            iterator() = default;
            iterator(typename Dict::iterator at, typename Dict::iterator end, const StaticId* row)
                : at_(at), end_(end), row_(row) { Skip(); }
            reference operator*() const { return at_->second; }
            pointer operator->() const { return &at_->second; }
            iterator& operator++() { ++at_; Skip(); return *this; }
            iterator operator++(int) { auto before = *this; ++*this; return before; }
            bool operator==(const iterator& o) const { return at_ == o.at_; }

        private:
            void Skip() {
                while (at_ != end_ && !(at_->second->id.HasValue() && at_->second->id == *row_)) ++at_;
            }
            typename Dict::iterator at_{}, end_{};
            const StaticId* row_ = nullptr;
        };
        RowRecords(Dict& infos, StaticId row) : infos_(&infos), row_(std::move(row)) {}
        iterator begin() const { return iterator(infos_->begin(), infos_->end(), &row_); }
        iterator end() const { return iterator(infos_->end(), infos_->end(), &row_); }

    private:
        Dict* infos_;
        StaticId row_;
    };
    void SaveInfo(int32_t uuid) {
        if (auto record = GetInfoByUuid(uuid)) record->Save();
    }
    // Removes every record's key, empties the group and stores an empty uuid list; the counter stays.
    void ClearInfos() {
        for (auto& [uuid, record] : infos_) {
            record->RemoveSaveFile();
            Bind(*record, nullptr);
            record->uuid = 0;
        }
        infos_.Clear();
        SaveIndexes();
    }

protected:
    ValueArray<int32_t> LoadIndexes() {
        ValueArray<int32_t> uuids;
        DataCoder::LoadValue(IndexKey(), uuids);
        return uuids;
    }

private:
    MultiDynamicGroup() : DynamicGroup(false, KeyWordOf(GroupTypeName("Vrel.MultiDynamicGroup", typeid(T)))) {
        DynamicInfo<>::RegisterType<T>();
    }
    std::string IndexKey() const { return "-MD" + saveKeyWord; }

    InfoDictionary<int32_t, std::shared_ptr<T>> infos_;
};

} // namespace Vrel
