#include "engine/tween/Tweens.h"

namespace engine {

struct Tweens::Item {};
struct Tweens::Driver {
    virtual ~Driver() = default;
};

Tweens::Tweens(World& world) : world_(world) {}
Tweens::~Tweens() = default;
void Tweens::update(float) {}

}  // namespace engine
