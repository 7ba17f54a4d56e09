#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/core/StateRegistry.h"
#include "framework/tables/InfoDictionary.h"
#include "framework/tables/StaticInfo.h"
#include "framework/tables/StaticInfoLoader.h"

namespace Vrel {

// The registry of one row class: all members are class-wide (one set per T for the whole
// process). Rows are shared: a saved record or a manager that holds a row keeps it across a
// reload, until it looks the row up again. Main thread only.
template <class T> class StaticGroup {
    static_assert(std::is_base_of_v<StaticInfo, T>, "table rows derive from StaticInfo");

public:
    using IntInfos = InfoDictionary<int32_t, std::shared_ptr<T>>;
    using StrInfos = InfoDictionary<std::string, std::shared_ptr<T>>;

    // Rows of int-id loads and of string-id loads, each in the order of its file.
    static IntInfos& Infos() { return S().infos; }
    static StrInfos& StrIdInfos() { return S().strIdInfos; }
    // False until a load finds its file.
    static bool HasReloaded() { return S().hasReloaded; }
    static void SetHasReloaded(bool value) { S().hasReloaded = value; }
    // Whether the last load that found its file was a string-id load.
    static bool IsStrId() { return S().isStrId; }

    // Loads the best copy of the table (hot-fixed or packaged, country-specific or plain). True
    // when the registry holds at least one row afterwards. False when no copy could be read (the
    // registry untouched) or the table has no rows. A table with a bad row or cell is logged and
    // not taken: the rows of the previous load (or none) stay and the result is false.
    static bool ReloadFromJsonFile(const std::string& filePathWithNoSuffix, bool asStrId = false) {
        return Reload(filePathWithNoSuffix, asStrId, false);
    }
    // The same, reading only the packaged copy (its country-specific variant when one exists).
    static bool ReloadFromLocalJsonFile(const std::string& filePathWithNoSuffix, bool asStrId = false) {
        return Reload(filePathWithNoSuffix, asStrId, true);
    }

    static std::shared_ptr<T> GetStaticInfoById(int32_t id) {
        auto* row = S().infos.Find(id);
        return row ? *row : nullptr;
    }
    static std::shared_ptr<T> GetStaticInfoById(const std::string& strId) {
        auto* row = S().strIdInfos.Find(strId);
        return row ? *row : nullptr;
    }
    static std::shared_ptr<T> GetStaticInfoById(std::string_view strId) {
        return GetStaticInfoById(std::string(strId));
    }
    static std::shared_ptr<T> GetStaticInfoById(const char* strId) {
        return strId ? GetStaticInfoById(std::string(strId)) : nullptr;
    }

private:
    struct State {
        IntInfos infos;
        StrInfos strIdInfos;
        bool hasReloaded = false;
        bool isStrId = false;
    };
    static State& S() {
        static State state;
        // Rows load again on the next use.
        [[maybe_unused]] static const bool kept = engine::StateRegistry::Keep(
            engine::StateLayer::Framework, std::string("Vrel::StaticGroup ") + typeid(T).name(), state);
        return state;
    }

    static const LoadProgressCallback& RowHook() {
        static const LoadProgressCallback hook = [](FieldLoadProgressInfo& progressInfo) {
            return progressInfo.ObjectInstance->OnFieldLoadProgress(progressInfo);
        };
        return hook;
    }

    template <class K> static bool ReloadInto(InfoDictionary<K, std::shared_ptr<T>>& target, const std::string& path,
                                              bool asStrId, bool localOnly) {
        InfoDictionary<K, std::shared_ptr<T>> fresh;
        DictRowSink<K, T> sink(fresh);
        if (StaticInfoLoader::LoadFile(path, localOnly, asStrId, sink, RowHook()) != StaticInfoLoader::FileLoad::Loaded)
            return false;
        target.Swap(fresh);
        S().hasReloaded = true;
        S().isStrId = asStrId;
        return !target.empty();
    }

    static bool Reload(const std::string& path, bool asStrId, bool localOnly) {
        return asStrId ? ReloadInto(S().strIdInfos, path, true, localOnly)
                       : ReloadInto(S().infos, path, false, localOnly);
    }
};

} // namespace Vrel
