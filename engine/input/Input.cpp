#include "engine/input/Input.h"

namespace engine {

Input::Input(World& world) : world_(world) {}
Input::~Input() = default;
void Input::beginFrame() {}

}  // namespace engine
