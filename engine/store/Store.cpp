#include "engine/store/Store.h"

namespace engine {

struct Store::Impl {
    World& world;
    std::string path;
};

Store::Store(World& world, std::string path) : impl_(new Impl{world, std::move(path)}) {}
Store::~Store() = default;
bool Store::hasKey(const std::string&) const { return false; }
std::string Store::getString(const std::string&, const std::string& fallback) const { return fallback; }
void Store::setString(const std::string&, std::string) {}
std::int32_t Store::getInt(const std::string&, std::int32_t fallback) const { return fallback; }
void Store::setInt(const std::string&, std::int32_t) {}
void Store::deleteKey(const std::string&) {}
void Store::deleteAll() {}
bool Store::flush() { return true; }
std::size_t Store::keyCount() const { return 0; }
const std::string& Store::path() const { return impl_->path; }

}  // namespace engine
