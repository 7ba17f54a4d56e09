#pragma once
// The framework's toolbox: small building blocks shared by the game's systems.
#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Scene.h"

namespace Vrel {

class ExTools {
public:
    // The scene the transition scene "InterimScene" loads when it starts; empty (none) until a
    // caller sets it.
    static inline std::string lastSceneName;

    // Starts loading the scene in single mode with its activation held back: the load stops at
    // progress 0.9 until the caller sets allowSceneActivation. Null for an unknown scene (logged).
    // `noInterim` changes nothing. Running tweens are killed here once the tween library exists.
    static std::shared_ptr<engine::AsyncOperation> LoadSceneAsync(const std::string& sceneName,
                                                                  bool noInterim = false) {
        auto operation = engine::SceneManager::LoadSceneAsync(sceneName, engine::LoadSceneMode::Single);
        if (operation) operation->allowSceneActivation = false;
        return operation;
    }

    // A dictionary that also keeps its keys in the order they were added. Owners look up through
    // `dic` and walk `keys`; they change the key set only through Add, Remove and Clear.
    template <class K, class V> class DicPlus {
    public:
        std::unordered_map<K, V> dic;
        std::vector<K> keys;

        // False (and nothing changed) when the key is already present.
        bool Add(const K& key, V value) {
            if (dic.count(key)) return false;
            dic.emplace(key, std::move(value));
            keys.push_back(key);
            return true;
        }
        // Removes the last-added equal key; false when there is none.
        bool Remove(const K& key) {
            for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
                if (*it == key) {
                    dic.erase(key);
                    keys.erase(std::next(it).base());
                    return true;
                }
            }
            return false;
        }
        void Clear() {
            dic.clear();
            keys.clear();
        }
        bool ContainsKey(const K& key) const { return dic.count(key) > 0; }
        size_t Count() const { return keys.size(); }
    };

    // A base value set once and a working value that play may change and Reset puts back.
    template <class T> struct Value {
        T finalValue{};
        T baseValue{};
        Value() = default;
        explicit Value(T base) : finalValue(base), baseValue(base) {}
        void Reset() { finalValue = baseValue; }
    };
    using BoolValue = Value<bool>;
    using IntValue = Value<int>;
    using FloatValue = Value<float>;
};

} // namespace Vrel
