#pragma once
// The key-value save store: one scrambled file per key in the folder "DC" of the persistent data
// folder, an index of keys ("D_CKF_", backed up in "_-E-") rewritten in the frame after it changes,
// and the byte forms of stored values, collections and records. Writes are appended to a journal,
// synced once per frame on a worker, which then writes the key files and the index. Values read or
// written are kept in memory.
#include <bit>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/FieldJson.h"
#include "engine/core/FieldVisitor.h"
#include "engine/io/JsonFwd.h"
#include "framework/save/SerializationDictionary.h"
#include "framework/save/SerializationList.h"
#include "framework/save/TextEncoding.h"
#include "framework/save/UniversalValueConverter.h"
#include "framework/save/ValueArray.h"

namespace Vrel {

template <class K, class V> class UniPair;

namespace detail {
template <class T> struct IsValueArray : std::false_type {};
template <class T> struct IsValueArray<ValueArray<T>> : std::true_type {};
template <class T> struct IsList : std::false_type {};
template <class T, class A> struct IsList<std::vector<T, A>> : std::true_type {};
template <class T> struct IsHashSet : std::false_type {};
template <class T, class H, class E, class A> struct IsHashSet<std::unordered_set<T, H, E, A>> : std::true_type {};
template <class T, class C, class A> struct IsHashSet<std::set<T, C, A>> : std::true_type {};
template <class T> struct IsDict : std::false_type {};
template <class K, class V, class H, class E, class A> struct IsDict<std::unordered_map<K, V, H, E, A>>
    : std::true_type {};
template <class T> struct IsSortedDict : std::false_type {};
template <class K, class V, class C, class A> struct IsSortedDict<std::map<K, V, C, A>> : std::true_type {};
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> struct IsSharedPtr : std::false_type {};
template <class T> struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

template <class T> constexpr bool IsCollection =
    IsList<T>::value || IsHashSet<T>::value || IsDict<T>::value || IsSortedDict<T>::value;
// Optional texts and shared records: empty means "none", which removes the key when saved.
template <class T> constexpr bool IsNullable = IsOptional<T>::value || IsSharedPtr<T>::value;

template <class T> constexpr bool IsPlainChar =
    std::is_same_v<T, char> || std::is_same_v<T, wchar_t> || std::is_same_v<T, char8_t> || std::is_same_v<T, char32_t>;
// Numbers, flags, 16-bit characters and enumerations: a fixed number of little-endian bytes.
template <class T> constexpr bool IsFixedSize = std::is_enum_v<T> || (std::is_arithmetic_v<T> && !IsPlainChar<T>);

template <class T> constexpr size_t FixedByteSize() {
    if constexpr (std::is_enum_v<T>)
        return FixedByteSize<std::underlying_type_t<T>>();
    else if constexpr (std::is_same_v<T, bool>)
        return 1;
    else if constexpr (std::is_integral_v<T> && sizeof(T) == 1)
        return std::is_signed_v<T> ? 2 : 1;
    else
        return sizeof(T);
}

template <class T> void AppendFixed(std::vector<uint8_t>& out, const T& value) {
    if constexpr (std::is_enum_v<T>) {
        AppendFixed(out, static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_same_v<T, bool>) {
        out.push_back(value ? 1 : 0);
    } else if constexpr (std::is_floating_point_v<T>) {
        static_assert(sizeof(T) == 4 || sizeof(T) == 8, "float and double only");
        using U = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
        AppendFixed(out, std::bit_cast<U>(value));
    } else if constexpr (sizeof(T) == 1 && std::is_signed_v<T>) {
        AppendFixed(out, static_cast<int16_t>(value)); // an sbyte takes two bytes
    } else {
        using U = std::make_unsigned_t<T>;
        U u = static_cast<U>(value);
        for (size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<uint8_t>((u >> (8 * i)) & 0xFF));
    }
}

// Reads a value from at least FixedByteSize<T>() bytes at `p`.
template <class T> T ReadFixed(const uint8_t* p) {
    if constexpr (std::is_enum_v<T>) {
        return static_cast<T>(ReadFixed<std::underlying_type_t<T>>(p));
    } else if constexpr (std::is_same_v<T, bool>) {
        return p[0] != 0;
    } else if constexpr (std::is_floating_point_v<T>) {
        using U = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
        return std::bit_cast<T>(ReadFixed<U>(p));
    } else if constexpr (sizeof(T) == 1) {
        return static_cast<T>(p[0]); // an sbyte is the low 8 bits of its two bytes
    } else {
        using U = std::make_unsigned_t<T>;
        U u = 0;
        for (size_t i = 0; i < sizeof(T); ++i) u |= static_cast<U>(static_cast<U>(p[i]) << (8 * i));
        return static_cast<T>(u);
    }
}

// A short readable name of a type's kind, for messages.
template <class T> std::string KindName() {
    if constexpr (std::is_same_v<T, std::string>)
        return "text";
    else if constexpr (std::is_same_v<T, engine::OrderedJson>)
        return "JSON tree";
    else if constexpr (IsValueArray<T>::value)
        return KindName<typename T::value_type>() + "[]";
    else if constexpr (IsList<T>::value)
        return "list";
    else if constexpr (IsCollection<T>)
        return "collection";
    else if constexpr (IsFixedSize<T>)
        return "number";
    else
        return "record";
}

bool IsJsonNullText(std::string_view text);
void LogStoreError(std::string_view message);
} // namespace detail

class DataCoder {
public:
    // While false no key file is written (a whole-save import switches it off until the game has
    // reloaded). Removals, index writes and imports still act on the folder.
    static inline bool enableSave = true;
    static inline const TextEncoding textEncoding{};

    static constexpr const char* keySavePath = "D_CKF_";
    static constexpr const char* keySavePathBackup = "_-E-";

    // Makes sure the static set-up has run (any member's first use runs it too).
    static void Init();
    // Runs the static set-up again on the current persistent data folder, as a new process would.
    // For tests only.
    static void ResetForTests();

    // ---- store ----
    // Journals the write (it survives the process dying once this returns; a power loss before the
    // frame's journal sync gives the previous value back); its key file follows on the worker. False,
    // changing nothing, when saving is off, the key is not usable, the journal could not take it, or
    // its file is known to fail and failed again; repeated failures of a key with the same error are
    // logged once, then counted. Inside a group the write is held until the group closes (true).
    static bool SaveToEncodeBytes(const std::string& key, std::span<const uint8_t> bytes);
    // The key's plain value bytes; none when the key is not in the index, the file is missing or
    // holds no value. A file shorter than its stated length by at most 4 KB reads as its bytes, then
    // zeros; a damaged file (wrong checksum, impossible length) reads as none, logged once. Served
    // from memory when the key was written before, or read before with a value of at most 1 KB.
    static std::optional<std::vector<uint8_t>> LoadFromEncodeBytes(const std::string& key);
    // Whether the key is in the index (the folder is not looked at).
    static bool HasKey(const std::string& key);
    // Removes the key from the index and deletes its file; false when a file is left behind. Inside
    // a group the removal is held until the group closes.
    static bool RemoveKey(const std::string& key);
    // Empties the index and the save folder.
    static bool RemoveAllKeys();
    // The index set itself.
    static std::set<std::string>& GetAllKeys();
    static std::string EncodeKey(std::string_view key);
    static std::string DecodeKey(std::string_view encodeKey);
    // Why a key cannot be stored, or empty when it can.
    static std::string KeyProblem(std::string_view key);

    // ---- grouped writes ----
    // An operation that changes several keys opens a group around its writes: while one is open,
    // writes and removals are held in memory (reads see them) and land together when the
    // outermost group closes, all of them or, after the process dies at any moment, none. Groups
    // nest; an inner one joins the outermost. A group is appended whole, as one record, to the
    // store's journal before any key file is written; a start finishes what the journal holds.
    class Group {
    public:
        Group() { BeginGroup(); }
        ~Group() { EndGroup(); }
        Group(const Group&) = delete;
        Group& operator=(const Group&) = delete;
    };
    static constexpr const char* groupFilePath = ".group";
    // The store's journal files in its folder: no part of a save that leaves the device.
    static bool IsJournalFileName(std::string_view name);
    static void BeginGroup();
    // Closes the innermost group; the outermost one writes its changes. False when they could not
    // be written: none of them was (the reason logged), and reads give the previous values again.
    static bool EndGroup();
    static bool InGroup();

    // ---- whole save ----
    // The export: records of (name length, name, data length, data), the index first. None, with
    // nothing written, when the folder has no index file yet.
    static std::optional<std::vector<uint8_t>> GetSavedDataBytes();
    // The import. Every record is checked in memory first (complete records, no name twice, a record
    // for every key its index names, no damaged key file); only a sound input replaces the folder
    // (built and synced beside it, then swapped in, so a kill leaves the old or the new save whole).
    // Afterwards the index is empty and saving is off until the caller reloads the index and
    // switches saving on. False (nothing changed, the reason logged) on a bad input.
    static bool ReplaceSavesFromSavedDataBytes(std::span<const uint8_t> savedDataBytes);

    // ---- index upkeep ----
    static void AddInternalKey(const std::string& key);
    static bool DeleteInternalKey(const std::string& key);
    static void ClearInternalKeys();
    // Marks the index changed.
    static void SaveInternalKeys();
    // The end-of-frame pass: writes the main index when it changed and hands the writes since the
    // last sync to the background worker, which syncs them together (a bounded number of sync
    // calls however many were written); it does not wait for that sync. The first pass that finds
    // a sync done drops the previous versions it made needless and writes the backup index of a
    // main index now durable; a failed sync is tried again with the next. A failed index write
    // keeps it marked for the next pass.
    static void CheckDirtyToSaveKeys();
    // Runs the pass and waits until everything written so far is durable and settled: the key files
    // and the index written and synced, the backup index written, the journal emptied, the worker
    // idle. For shutdown and tests; a frame never waits.
    static void Flush();
    // Waits until the journal's sync handed over by the last pass has completed: from then on its
    // changes survive a power cut. For benchmarks and tests; a frame never waits.
    static void WaitUntilDurable();
    // Rebuilds the index: clears what interrupted writes left, reads "D_CKF_" checked against the key
    // files present, else its backup "_-E-", else the key files' names (logged; a save is never
    // reset silently), and takes back whole key files written after the last index write.
    static void ReloadInternalKeys();
    // Files in the save folder by relative name.
    static bool WriteStringToFile(std::string_view str, const std::string& fileRelativePath);
    static std::optional<std::string> GetStringFromFile(const std::string& fileRelativePath);
    static bool RemoveFile(const std::string& filePath);
    // The save folder, ending with "/".
    static const std::string& DataCoderDirPath();

    // ---- printable-character substitution (bytes 33 to 126; others pass unchanged) ----
    static uint8_t EncodeCharInternal(uint8_t input);
    static uint8_t DecodeCharInternal(uint8_t input);
    static uint8_t EncodeChar(uint8_t c, int charIndex);
    static uint8_t DecodeChar(uint8_t c, int charIndex);

    // ---- local flags: empty files directly in the persistent data folder ----
    static bool SaveLocalBoolValue(const std::string& name, bool value);
    static bool GetLocalBoolValue(const std::string& name);

    // ---- resource readers ----
    static std::optional<std::string> GetStringFromAssetsResources(const std::string& filePathWithNoSuffix);
    // Reads streaming-assets location + "/" + path through the network layer; onReadFinished gets
    // (true, data) or (false, none) once, on the main thread, in a later frame.
    using StreamingReadFinished = std::function<void(bool success, std::optional<std::vector<uint8_t>> data)>;
    static void GetFileDataFromStreamingAssetsPath(const std::string& filePathWithoutStreamingHeader,
                                                   StreamingReadFinished onReadFinished);
    // The GET the read goes through (the HTTP sender of the game layer installs it).
    using UrlGetter = std::function<void(const std::string& url, StreamingReadFinished done)>;
    static void SetUrlGetter(UrlGetter getter);
    // The JSON tree of a packaged resource or of a text; false (out left null) when it is missing
    // or does not parse.
    static bool GetJsonFromAssetsResources(const std::string& filePathWithNoSuffix, engine::OrderedJson& out);
    static bool GetJsonFromString(const std::string& str, engine::OrderedJson& out);

    // ---- values ----
    // The byte form of a value. Throws std::invalid_argument ("Can not get value bytes from ...")
    // for arrays of texts or records.
    template <class T> static std::vector<uint8_t> GetValueBytes(const T& value);
    static std::vector<uint8_t> GetValueBytes(const engine::OrderedJson& value);
    // Encodes the value and writes it under the key; collections go to their savers. False when
    // nothing was written.
    template <class T> static bool SaveValue(const std::string& key, const T& value);
    static bool SaveValue(const std::string& key, const engine::OrderedJson& value);
    static bool SaveValue(const std::string& key, const char* value) { return SaveValue(key, std::string(value)); }
    // Reads the key as a T; false (outValue = T's default) when absent or not readable as T.
    template <class T> static bool LoadValue(const std::string& key, T& outValue);
    static bool LoadValue(const std::string& key, engine::OrderedJson& outValue);
    template <class T> static T LoadValue(const std::string& key) {
        T value{};
        LoadValue(key, value);
        return value;
    }
    // Overwrites the record's fields that the stored JSON names; the others keep their values.
    template <class T> static bool LoadStruct(const std::string& key, T& structInstance);

    // ---- collections ----
    template <class T, class A> static bool SaveList(const std::string& key, const std::vector<T, A>& list);
    template <class Set> static bool SaveHashSet(const std::string& key, const Set& set);
    template <class Map> static bool SaveDict(const std::string& key, const Map& dictionary);
    template <class Map> static bool SaveSortedDict(const std::string& key, const Map& dictionary);
    template <class T> static std::shared_ptr<std::vector<T>> LoadList(const std::string& key);
    template <class T, class Set = std::unordered_set<T>>
    static std::shared_ptr<Set> LoadHashSet(const std::string& key);
    template <class K, class V, class Map = std::unordered_map<K, V>>
    static std::shared_ptr<Map> LoadDict(const std::string& key);
    template <class K, class V, class Map = std::map<K, V>>
    static std::shared_ptr<Map> LoadSortedDict(const std::string& key);
    // The loader of the collection type C; none when the key holds no readable collection.
    template <class C> static std::shared_ptr<C> LoadCollection(const std::string& key);

    // ---- table cell texts ----
    // The text-to-value conversion (raises ConvertError; see UniversalValueConverter).
    template <class T> static T ConvertStringToUniversalValue(std::string_view value, bool noLogError = false) {
        return UniversalValueConverter::ConvertStringToUniversalValue<T>(value, noLogError);
    }
    static void ConvertStringToUniversalValue(std::string_view value, const engine::Field& target, bool noLogError) {
        UniversalValueConverter::ConvertStringToUniversalValue(value, target, noLogError);
    }

    // ---- saved pairs ----
    template <class V> static bool SaveUniPair(const UniPair<std::string, V>& uniPair);
    template <class V> static bool LoadUniPair(UniPair<std::string, V>& uniPair);

private:
    static uint8_t EncodeByte(uint8_t b, int byteIndex);
    static uint8_t DecodeByte(uint8_t b, int byteIndex);
    static std::optional<std::string> LoadText(const std::string& key);
    template <class Bridge> static std::optional<std::string> BridgeText(const std::string& key, Bridge& bridge);
    template <class Bridge> static bool ReadBridge(const std::string& key, Bridge& bridge);
};

// ================================================================================================
// Templates

template <class T> std::vector<uint8_t> DataCoder::GetValueBytes(const T& value) {
    using namespace detail;
    static_assert(!IsPlainChar<T>, "store text as std::string and 16-bit characters as char16_t");
    std::vector<uint8_t> out;
    if constexpr (IsNullable<T>) {
        if (value) out = GetValueBytes(*value);
    } else if constexpr (IsFixedSize<T>) {
        out.reserve(FixedByteSize<T>());
        AppendFixed(out, value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        out = textEncoding.GetBytes(value);
    } else if constexpr (IsValueArray<T>::value) {
        using E = typename T::value_type;
        if constexpr (IsFixedSize<E> && !IsPlainChar<E>) {
            out.reserve(value.size() * FixedByteSize<E>());
            for (const auto& e : value) AppendFixed(out, static_cast<E>(e));
        } else {
            throw std::invalid_argument("Can not get value bytes from " + KindName<T>() + " (" +
                                        std::to_string(value.size()) + " elements)");
        }
    } else if constexpr (IsList<T>::value) {
        SerializationList<typename T::value_type> bridge(const_cast<T&>(value));
        out = textEncoding.GetBytes(engine::ToJsonText(bridge));
    } else if constexpr (IsHashSet<T>::value) {
        SerializationHashSet<typename T::value_type> bridge(value);
        out = textEncoding.GetBytes(engine::ToJsonText(bridge));
    } else if constexpr (IsDict<T>::value || IsSortedDict<T>::value) {
        SerializationDictionaryOf<typename T::key_type, typename T::mapped_type, T> bridge(value);
        bridge.OnBeforeSerialize();
        out = textEncoding.GetBytes(engine::ToJsonText(bridge));
    } else {
        static_assert(engine::detail::HasFields<T>::value,
                      "a stored record needs a Fields(engine::FieldVisitor&) member");
        out = textEncoding.GetBytes(engine::ToJsonText(const_cast<T&>(value)));
    }
    return out;
}

template <class T> bool DataCoder::SaveValue(const std::string& key, const T& value) {
    using namespace detail;
    if constexpr (IsList<T>::value) {
        return SaveList(key, value);
    } else if constexpr (IsHashSet<T>::value) {
        return SaveHashSet(key, value);
    } else if constexpr (IsDict<T>::value) {
        return SaveDict(key, value);
    } else if constexpr (IsSortedDict<T>::value) {
        return SaveSortedDict(key, value);
    } else {
        std::vector<uint8_t> bytes;
        try {
            bytes = GetValueBytes(value);
        } catch (const std::exception& e) {
            LogStoreError("DataCoder: key '" + key + "': " + e.what());
            return false;
        }
        return SaveToEncodeBytes(key, bytes);
    }
}

template <class T> bool DataCoder::LoadValue(const std::string& key, T& outValue) {
    using namespace detail;
    static_assert(!IsPlainChar<T>, "read text as std::string and 16-bit characters as char16_t");
    if constexpr (IsOptional<T>::value) {
        typename T::value_type inner{};
        if (!LoadValue(key, inner)) {
            outValue.reset();
            return false;
        }
        outValue = std::move(inner);
        return true;
    } else if constexpr (IsSharedPtr<T>::value) {
        auto inner = std::make_shared<typename T::element_type>();
        if (!LoadValue(key, *inner)) {
            outValue.reset();
            return false;
        }
        outValue = std::move(inner);
        return true;
    } else if constexpr (IsCollection<T>) {
        auto loaded = LoadCollection<T>(key);
        outValue = loaded ? std::move(*loaded) : T{};
        return loaded != nullptr;
    } else {
        outValue = T{};
        auto bytes = LoadFromEncodeBytes(key);
        if (!bytes) return false;
        if constexpr (IsFixedSize<T>) {
            constexpr size_t size = FixedByteSize<T>();
            if (bytes->size() < size) {
                LogStoreError("DataCoder: key '" + key + "' holds " + std::to_string(bytes->size()) +
                              " bytes, too few for a " + std::to_string(size) + "-byte value");
                return false;
            }
            outValue = ReadFixed<T>(bytes->data());
            return true;
        } else if constexpr (std::is_same_v<T, std::string>) {
            outValue = textEncoding.GetString(*bytes);
            return true;
        } else if constexpr (IsValueArray<T>::value) {
            using E = typename T::value_type;
            if constexpr (IsFixedSize<E> && !IsPlainChar<E>) {
                constexpr size_t size = FixedByteSize<E>();
                const size_t count = bytes->size() / size;
                outValue.resize(count);
                for (size_t i = 0; i < count; ++i) outValue[i] = ReadFixed<E>(bytes->data() + i * size);
                return true;
            } else {
                return false; // arrays of texts or records have no stored form
            }
        } else {
            static_assert(engine::detail::HasFields<T>::value,
                          "a stored record needs a Fields(engine::FieldVisitor&) member");
            std::string text = textEncoding.GetString(*bytes);
            if (IsJsonNullText(text)) return false;
            T fresh{};
            std::string error;
            if (!engine::FromJsonText(fresh, text, &error)) {
                LogStoreError("DataCoder: key '" + key + "' does not hold a readable record: " + error);
                return false;
            }
            outValue = std::move(fresh);
            return true;
        }
    }
}

template <class T> bool DataCoder::LoadStruct(const std::string& key, T& structInstance) {
    auto text = LoadText(key);
    if (!text) return false;
    std::string error;
    if constexpr (std::is_copy_assignable_v<T>) {
        // Read into a copy so that a text failing half-way leaves the object as it was.
        T copy = structInstance;
        if (!engine::FromJsonText(copy, *text, &error)) {
            detail::LogStoreError("DataCoder: key '" + key + "' does not hold a readable record: " + error);
            return false;
        }
        structInstance = std::move(copy);
    } else if (!engine::FromJsonText(structInstance, *text, &error)) {
        detail::LogStoreError("DataCoder: key '" + key + "' does not hold a readable record: " + error);
        return false;
    }
    return true;
}

template <class Bridge> std::optional<std::string> DataCoder::BridgeText(const std::string& key, Bridge& bridge) {
    try {
        return engine::ToJsonText(bridge);
    } catch (const std::exception& e) {
        detail::LogStoreError("DataCoder: cannot write the collection of key '" + key + "': " + e.what());
        return std::nullopt;
    }
}

template <class T, class A> bool DataCoder::SaveList(const std::string& key, const std::vector<T, A>& list) {
    SerializationList<T> bridge(const_cast<std::vector<T, A>&>(list));
    auto text = BridgeText(key, bridge);
    return text && SaveToEncodeBytes(key, textEncoding.GetBytes(*text));
}

template <class Set> bool DataCoder::SaveHashSet(const std::string& key, const Set& set) {
    SerializationHashSet<typename Set::value_type> bridge(set);
    auto text = BridgeText(key, bridge);
    return text && SaveToEncodeBytes(key, textEncoding.GetBytes(*text));
}

template <class Map> bool DataCoder::SaveDict(const std::string& key, const Map& dictionary) {
    SerializationDictionaryOf<typename Map::key_type, typename Map::mapped_type, Map> bridge(dictionary);
    bridge.OnBeforeSerialize();
    auto text = BridgeText(key, bridge);
    return text && SaveToEncodeBytes(key, textEncoding.GetBytes(*text));
}

template <class Map> bool DataCoder::SaveSortedDict(const std::string& key, const Map& dictionary) {
    return SaveDict(key, dictionary); // a sorted map enumerates in ascending key order
}

template <class Bridge> bool DataCoder::ReadBridge(const std::string& key, Bridge& bridge) {
    auto text = LoadText(key);
    if (!text || detail::IsJsonNullText(*text)) return false;
    std::string error;
    if (!engine::FromJsonText(bridge, *text, &error)) {
        detail::LogStoreError("DataCoder: key '" + key + "' does not hold a readable collection: " + error);
        return false;
    }
    return true;
}

template <class T> std::shared_ptr<std::vector<T>> DataCoder::LoadList(const std::string& key) {
    auto list = std::make_shared<std::vector<T>>();
    SerializationList<T> bridge(*list);
    if (!ReadBridge(key, bridge)) return nullptr;
    return list;
}

template <class T, class Set> std::shared_ptr<Set> DataCoder::LoadHashSet(const std::string& key) {
    SerializationHashSet<T> bridge;
    if (!ReadBridge(key, bridge)) return nullptr;
    return std::make_shared<Set>(bridge.template ToHashSet<Set>());
}

template <class K, class V, class Map> std::shared_ptr<Map> DataCoder::LoadDict(const std::string& key) {
    SerializationDictionaryOf<K, V, Map> bridge;
    if (!ReadBridge(key, bridge)) return nullptr;
    const long repeat = bridge.OnAfterDeserialize();
    if (repeat >= 0)
        detail::LogStoreError("DataCoder: key '" + key + "' repeats a dictionary key at position " +
                              std::to_string(repeat) + "; the first pair with that key was kept");
    return std::make_shared<Map>(std::move(bridge.target));
}

template <class K, class V, class Map> std::shared_ptr<Map> DataCoder::LoadSortedDict(const std::string& key) {
    return LoadDict<K, V, Map>(key);
}

template <class C> std::shared_ptr<C> DataCoder::LoadCollection(const std::string& key) {
    using namespace detail;
    if constexpr (IsList<C>::value) {
        if constexpr (std::is_same_v<C, std::vector<typename C::value_type>>)
            return LoadList<typename C::value_type>(key);
        else {
            auto list = LoadList<typename C::value_type>(key);
            return list ? std::make_shared<C>(list->begin(), list->end()) : nullptr;
        }
    } else if constexpr (IsHashSet<C>::value) {
        return LoadHashSet<typename C::value_type, C>(key);
    } else if constexpr (IsDict<C>::value) {
        return LoadDict<typename C::key_type, typename C::mapped_type, C>(key);
    } else {
        static_assert(IsSortedDict<C>::value, "not a collection type");
        return LoadSortedDict<typename C::key_type, typename C::mapped_type, C>(key);
    }
}

} // namespace Vrel

#include "framework/save/UniPair.h"

namespace Vrel {

template <class V> bool DataCoder::SaveUniPair(const UniPair<std::string, V>& uniPair) {
    return SaveValue(uniPair.Key(), uniPair.Value());
}

template <class V> bool DataCoder::LoadUniPair(UniPair<std::string, V>& uniPair) {
    V value{};
    if (!LoadValue(uniPair.Key(), value)) return false;
    uniPair.SetValue(std::move(value));
    return true;
}

} // namespace Vrel
