#include "engine/json/Json.h"

namespace engine {

std::optional<Json> parseJson(std::string_view, std::string&) { return std::nullopt; }
std::optional<Json> loadJsonFile(const std::string&, std::string&) { return std::nullopt; }

}  // namespace engine
