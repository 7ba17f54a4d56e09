#pragma once
#include <nlohmann/json_fwd.hpp>

namespace engine {

// JSON whose objects keep their keys in file order.
using OrderedJson = nlohmann::ordered_json;

} // namespace engine
