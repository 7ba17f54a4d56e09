#pragma once
#include <vector>

#include "framework/save/AutoSaveCollection.h"

namespace Vrel {

// A list bound to a save key, stored as {"target":[...]} in list order.
template <class T> class AutoSaveList : public AutoSaveCollection<std::vector<T>> {
public:
    using AutoSaveCollection<std::vector<T>>::AutoSaveCollection;
};

} // namespace Vrel
