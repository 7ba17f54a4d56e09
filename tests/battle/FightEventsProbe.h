#pragma once
#include <variant>
#include <vector>

#include "battle/FightEvents.h"

namespace arpg::test {

// The events of kind E the fight reported and no drain applied yet, in order.
template <class E> std::vector<E> PendingFightEvents() {
    std::vector<E> out;
    for (const FightEvent& e : FightEvents::Current().Pending())
        if (const E* one = std::get_if<E>(&e)) out.push_back(*one);
    return out;
}

template <class E> int CountFightEvents() { return static_cast<int>(PendingFightEvents<E>().size()); }

} // namespace arpg::test
