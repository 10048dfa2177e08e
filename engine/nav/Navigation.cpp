#include "engine/nav/Navigation.h"

namespace engine {

Navigation::~Navigation() = default;

}  // namespace engine
namespace engine { void Navigation::fixedStep(float) {} }
