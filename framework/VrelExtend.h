#pragma once
// Shortcuts the game uses everywhere: delayed calls, events on the default bus, localised text,
// text-to-value parsing, weak-reference checks, dictionary and list helpers.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/io/JsonFwd.h"
#include "framework/WeightInfo.h"
#include "framework/events/EventListener.h"
#include "framework/events/EventSender.h"
#include "framework/events/GameEvent.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/events/WeakHolder.h"
#include "framework/save/DataCoder.h"
#include "framework/save/UniPair.h"
#include "framework/save/UniversalValueConverter.h"

namespace engine {
class Component;
class GameObject;
} // namespace engine

namespace Vrel {

class VrelExtend {
public:
    // ---- frame scheduler ----
    static void DelayCall(const WeakHolder& holder, float delaySeconds, std::function<void()> callback,
                          bool isAffectOnTimeScale);
    // A predicate called once per frame on the owner until it answers false.
    static void Schedule(engine::Component* owner, const std::string& scheduleName, SchedulePredicate predicate,
                         ScheduleArgs args = {});
    static bool IsScheduled(const engine::Component* owner, const std::string& scheduleName);
    static void Unschedule(engine::Component* owner, const std::string& scheduleName);
    static void UnscheduleAll(engine::Component* owner);

    // ---- localised text ----
    static std::string ToText(std::string_view textId);

    // ---- events on the default bus ----
    // Subscribes and returns the listener (keep it to remove or disable it later).
    static std::shared_ptr<EventListener> AddEventListener(const engine::Object* holder, std::string eventName,
                                                           EventCallback callback, int32_t order = 0);
    // Removes that listener object; the holder is not used.
    static void RemoveEventListener(const engine::Object* holder, const std::shared_ptr<EventListener>& listener);
    // Removes the holder's listeners of that name (null holder: the listeners without holder).
    static void RemoveEventListener(const engine::Object* holder, const std::string& eventName);
    // The sender is not used.
    static void SendEvent(const void* sender, std::string_view eventName, EventArgsPtr args = nullptr);
    static void SendEvent(const void* sender, std::string_view eventName, EventArgs args);

    // ---- weighted draws ----
    template <class C> static auto GetRandomInfo(C& items, bool deleteFromInfosWhenFind = false) {
        return WeightInfo::GetRandomInfo(items, deleteFromInfosWhenFind);
    }

    // The first behaviour (a component other than the transform) of a scene object, or null.
    static engine::Component* GetFirstBehaviour(const engine::GameObject* sceneObject);

    // ---- weak references ----
    // Untyped: alive while the target exists and, for an engine object, is not destroyed.
    static bool IsTargetAlive(const WeakHolder& reference) { return reference.IsAlive(); }
    static bool IsTargetAlive(const std::weak_ptr<engine::Object>& reference) {
        return TryGetTarget(reference) != nullptr;
    }
    static std::shared_ptr<engine::Object> TryGetTarget(const std::weak_ptr<engine::Object>& reference) {
        auto p = reference.lock();
        return p && !p->IsDestroyed() ? p : nullptr;
    }
    template <class T> static std::shared_ptr<T> TryGetTarget(const std::weak_ptr<engine::Object>& reference) {
        return std::dynamic_pointer_cast<T>(TryGetTarget(reference));
    }
    // Typed: the target while the reference still holds it (no destroyed check).
    template <class T> static std::shared_ptr<T> TryGetTarget(const std::weak_ptr<T>& reference) {
        return reference.lock();
    }
    template <class T> static bool IsTargetAlive(const std::weak_ptr<T>& reference) { return !reference.expired(); }
    // An engine handle reads as gone once its object is destroyed.
    template <class T> static bool IsTargetAlive(const engine::Ref<T>& reference) { return reference.alive(); }

    // ---- fields of table rows ----
    // The field's cell ordinal; -1 when it has none.
    static int GetOrdinal(const engine::Field& field) { return field.options.ordinal; }
    // Whether the field carries a mark (engine::FieldOptions flags).
    static bool HasAttribute(const engine::Field& field, uint32_t flag) { return (field.options.flags & flag) != 0; }

    // ---- saved pairs: the pair's key is the save key ----
    // Writes the value (a plain value, record, list, set or dictionary) under the key.
    template <class V> static bool Save(const UniPair<std::string, V>& uniPair) {
        return DataCoder::SaveUniPair(uniPair);
    }
    // True when the key held a value, which then becomes the pair's; false (pair unchanged) when
    // it is absent.
    template <class V> static bool Load(UniPair<std::string, V>& uniPair) { return DataCoder::LoadUniPair(uniPair); }
    // Removes the key from the store; the pair keeps its value.
    template <class V> static bool RemoveSave(const UniPair<std::string, V>& uniPair) {
        return DataCoder::RemoveKey(uniPair.Key());
    }

    // ---- parsing ----
    // Raises ConvertError (after logging it) when the text does not convert.
    template <class T> static T ParseTo(std::string_view text) {
        return UniversalValueConverter::ConvertStringToUniversalValue<T>(text, false);
    }
    // T's default on any failure, without a message.
    template <class T> static T TryParseTo(std::string_view text) {
        try {
            return UniversalValueConverter::ConvertStringToUniversalValue<T>(text, true);
        } catch (...) {
            return T{};
        }
    }

    // ---- lookups ----
    // The member under the key, or null when the node is no object or has no such member.
    static const engine::OrderedJson* TryGetValue(const engine::OrderedJson& node, std::string_view key);

    // The value under the key, or V's default.
    template <class Map, class K> static typename Map::mapped_type TryGetValue(const Map& dictionary, const K& key) {
        auto it = dictionary.find(key);
        return it == dictionary.end() ? typename Map::mapped_type{} : it->second;
    }
    // False (unchanged) when the key is present.
    template <class Map, class K, class V> static bool TryAdd(Map& dictionary, const K& key, V&& value) {
        return dictionary.try_emplace(key, std::forward<V>(value)).second;
    }
    // Adds or replaces; false when the same value is already stored (shared objects by identity).
    template <class Map, class K, class V> static bool TryAddOrReplaceValue(Map& dictionary, const K& key, V&& value) {
        auto it = dictionary.find(key);
        if (it == dictionary.end()) {
            dictionary.emplace(key, std::forward<V>(value));
            return true;
        }
        if (it->second == value) return false;
        it->second = std::forward<V>(value);
        return true;
    }

    // Calls fn(index, item) for indices 0..count-1 (or count-1..0), the count read once; stops
    // after the first false. Items added meanwhile are not visited; only the reverse walk lets fn
    // remove the item it is given.
    template <class List, class Fn> static void ForEachQuick(List& list, Fn&& fn, bool reverseForEach = false) {
        const size_t count = list.size();
        if (reverseForEach) {
            for (size_t i = count; i-- > 0;) {
                if (i >= list.size()) continue;
                if (!fn(static_cast<int>(i), list[i])) return;
            }
        } else {
            for (size_t i = 0; i < count; ++i) {
                if (i >= list.size()) return;
                if (!fn(static_cast<int>(i), list[i])) return;
            }
        }
    }
};

} // namespace Vrel
