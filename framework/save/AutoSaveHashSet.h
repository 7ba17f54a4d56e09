#pragma once
#include <unordered_set>

#include "framework/save/AutoSaveCollection.h"

namespace Vrel {

// A set bound to a save key, stored as {"target":[...]}; repeated stored elements load once.
template <class T> class AutoSaveHashSet : public AutoSaveCollection<std::unordered_set<T>> {
public:
    using AutoSaveCollection<std::unordered_set<T>>::AutoSaveCollection;
};

} // namespace Vrel
