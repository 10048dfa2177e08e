#include "engine/ui/Ui.h"

namespace engine {

Ui::~Ui() = default;

}  // namespace engine
namespace engine { void Ui::dispatchPointerEvents() {} }
