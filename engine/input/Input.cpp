#include "engine/input/Input.h"

namespace engine {

Input::~Input() = default;

}  // namespace engine
namespace engine { void Input::beginFrame() {} }
