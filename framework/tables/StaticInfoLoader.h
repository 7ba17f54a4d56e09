#pragma once
// The row loader: turns a parsed table (one JSON object per row, keyed by id) into row objects,
// cell by cell, through the row's field description and the text-to-value conversion.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/FieldVisitor.h"
#include "engine/io/JsonFwd.h"
#include "framework/save/UniversalValueConverter.h"
#include "framework/tables/InfoDictionary.h"
#include "framework/tables/StaticInfo.h"

namespace Vrel {

// How the loader makes and files the rows of one row class (the typed side of a load).
class TableRowSink {
public:
    virtual ~TableRowSink() = default;
    virtual std::shared_ptr<StaticInfo> NewRow() = 0;
    virtual void VisitColumns(StaticInfo& row, engine::FieldVisitor& v) = 0;
    // Files the row under the key its member name converts to; false with `error` set when the
    // name does not convert or the key is already present.
    virtual bool AddRow(std::string_view memberName, std::shared_ptr<StaticInfo> row, std::string& error) = 0;
};

template <class K, class V> class DictRowSink : public TableRowSink {
    static_assert(std::is_base_of_v<StaticInfo, V>, "table rows derive from StaticInfo");
    static_assert(std::is_default_constructible_v<V>, "table rows are made without arguments");

public:
    explicit DictRowSink(InfoDictionary<K, std::shared_ptr<V>>& dictionary) : dictionary_(dictionary) {}
    std::shared_ptr<StaticInfo> NewRow() override { return std::make_shared<V>(); }
    void VisitColumns(StaticInfo& row, engine::FieldVisitor& v) override { static_cast<V&>(row).Fields(v); }
    bool AddRow(std::string_view memberName, std::shared_ptr<StaticInfo> row, std::string& error) override {
        K key{};
        try {
            key = UniversalValueConverter::ConvertStringToUniversalValue<K>(memberName, false);
        } catch (const std::exception& e) {
            error = e.what();
            return false;
        }
        if (!dictionary_.Add(key, std::static_pointer_cast<V>(std::move(row)))) {
            error = "the id is already in the table";
            return false;
        }
        return true;
    }

private:
    InfoDictionary<K, std::shared_ptr<V>>& dictionary_;
};

class StaticInfoLoader {
public:
    enum class FileLoad { NotRead, Failed, Loaded };

    // Fills objDict from a parsed table. The rows are built aside and replace the dictionary's
    // content only when the whole table loaded; on a bad cell, id or row the error is logged
    // (naming `source`, the row id and the column) and objDict keeps what it held. V derives
    // from StaticInfo; the callback may be null.
    template <class K, class V> static bool
    ReloadDictFromJsonDataGroup(InfoDictionary<K, std::shared_ptr<V>>& objDict, const engine::OrderedJson& jsonData,
                                const LoadProgressCallback& onLoadProgressCallback, std::string_view source = "table") {
        InfoDictionary<K, std::shared_ptr<V>> fresh;
        DictRowSink<K, V> sink(fresh);
        if (!LoadRows(jsonData, std::is_same_v<K, std::string>, sink, onLoadProgressCallback, source)) return false;
        objDict.Swap(fresh);
        return true;
    }
    template <class T> static bool ReloadIntDictFromJsonDataGroup(InfoDictionary<int32_t, std::shared_ptr<T>>& objDict,
                                                                  const engine::OrderedJson& jsonData,
                                                                  const LoadProgressCallback& onLoadProgressCallback,
                                                                  std::string_view source = "table") {
        return ReloadDictFromJsonDataGroup<int32_t, T>(objDict, jsonData, onLoadProgressCallback, source);
    }
    template <class T>
    static bool ReloadStringDictFromJsonDataGroup(InfoDictionary<std::string, std::shared_ptr<T>>& objDict,
                                                  const engine::OrderedJson& jsonData,
                                                  const LoadProgressCallback& onLoadProgressCallback,
                                                  std::string_view source = "table") {
        return ReloadDictFromJsonDataGroup<std::string, T>(objDict, jsonData, onLoadProgressCallback, source);
    }

    // A packaged table read straight into a new dictionary, without a registry; none when the
    // resource is missing, not JSON, or a row does not load.
    template <class T> static std::shared_ptr<InfoDictionary<int32_t, std::shared_ptr<T>>>
    GetIntDictFromAssetsResourcesJson(const std::string& filePathWithNoSuffix,
                                      const LoadProgressCallback& onLoadProgressCallback = nullptr) {
        return FromPackaged<int32_t, T>(filePathWithNoSuffix, onLoadProgressCallback);
    }
    template <class T> static std::shared_ptr<InfoDictionary<std::string, std::shared_ptr<T>>>
    GetStringDictFromAssetsResourcesJson(const std::string& filePathWithNoSuffix,
                                         const LoadProgressCallback& onLoadProgressCallback = nullptr) {
        return FromPackaged<std::string, T>(filePathWithNoSuffix, onLoadProgressCallback);
    }

    // The untyped core. LoadRows logs and returns false on the first bad row or cell.
    static bool LoadRows(const engine::OrderedJson& jsonData, bool isStrId, TableRowSink& sink,
                         const LoadProgressCallback& onLoadProgressCallback, std::string_view source);
    // Reads the best copy of the table (TableFileSource) and loads its rows into the sink.
    static FileLoad LoadFile(const std::string& filePathWithNoSuffix, bool localOnly, bool isStrId, TableRowSink& sink,
                             const LoadProgressCallback& onLoadProgressCallback);
    // Reads the packaged copy at exactly that path and loads its rows into the sink.
    static FileLoad LoadPackagedFile(const std::string& filePathWithNoSuffix, bool isStrId, TableRowSink& sink,
                                     const LoadProgressCallback& onLoadProgressCallback);

private:
    template <class K, class T> static std::shared_ptr<InfoDictionary<K, std::shared_ptr<T>>>
    FromPackaged(const std::string& path, const LoadProgressCallback& callback) {
        auto dictionary = std::make_shared<InfoDictionary<K, std::shared_ptr<T>>>();
        DictRowSink<K, T> sink(*dictionary);
        if (LoadPackagedFile(path, std::is_same_v<K, std::string>, sink, callback) != FileLoad::Loaded) return nullptr;
        return dictionary;
    }
};

} // namespace Vrel
