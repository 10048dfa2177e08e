#include "engine/store/Store.h"

namespace engine {

Store::Store(World& world, std::string path) : world_(world), path_(std::move(path)) {}
Store::~Store() = default;

}  // namespace engine
