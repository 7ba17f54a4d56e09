/*
 * Picks a picture name by number and returns a reference, either into the caller's list or to a
 * static empty string that outlives the call.
 */
#include "ui/framework/ListPicture.h"

#include <set>

#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"

const std::string& PickListSprite(const std::vector<std::string>& list, int index, std::string_view listName) {
    static const std::string none;
    if (index >= 0 && static_cast<size_t>(index) < list.size()) return list[static_cast<size_t>(index)];
    static std::set<std::string> logged;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "PickListSprite logged", logged);
    const std::string key = std::string(listName) + "#" + std::to_string(index);
    // insert reports true only for a new key, such as "ranks#7", so repeated misses stay silent.
    if (logged.insert(key).second)
        engine::Log::Error(std::string(listName) + ": no picture " + std::to_string(index) + " among " +
                           std::to_string(list.size()) + "; none is shown");
    return none;
}
