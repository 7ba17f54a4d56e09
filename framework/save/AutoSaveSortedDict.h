#pragma once
#include <map>

#include "framework/save/AutoSaveCollection.h"

namespace Vrel {

// A sorted dictionary bound to a save key, stored like a dictionary with its pairs in ascending
// key order.
template <class K, class V> class AutoSaveSortedDict : public AutoSaveCollection<std::map<K, V>> {
public:
    using AutoSaveCollection<std::map<K, V>>::AutoSaveCollection;
};

} // namespace Vrel
