#include "engine/tween/Tweens.h"

namespace engine {

Tweens::~Tweens() = default;

}  // namespace engine
namespace engine { void Tweens::update(float) {} }
