#pragma once
#include <unordered_map>

#include "framework/save/AutoSaveCollection.h"

namespace Vrel {

// A dictionary bound to a save key, stored as {"keys":[...],"values":[...]}.
template <class K, class V> class AutoSaveDict : public AutoSaveCollection<std::unordered_map<K, V>> {
public:
    using AutoSaveCollection<std::unordered_map<K, V>>::AutoSaveCollection;
};

} // namespace Vrel
