#pragma once
#include <string>
#include <string_view>
#include <vector>

// The picture at `index` of a list a view holds, where the number comes from data (a rank, a room
// kind, a hero). A number the list has no picture for gives the empty name, so no picture is shown,
// and is logged once per list and number rather than on every redraw.
const std::string& PickListSprite(const std::vector<std::string>& list, int index, std::string_view listName);
