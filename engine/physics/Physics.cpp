#include "engine/physics/Physics.h"

namespace engine {

Physics::~Physics() = default;

}  // namespace engine
namespace engine { void Physics::fixedStep() {} }
