// The JSON value type by name only, for interfaces that take or return one: the library's
// forward header, so their includers need not compile the whole JSON library.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace engine {

using Json = nlohmann::ordered_json;

}  // namespace engine
