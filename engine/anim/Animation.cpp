#include "engine/anim/Animation.h"

namespace engine {

Animation::~Animation() = default;

}  // namespace engine
namespace engine { void Animation::update(float) {} }
