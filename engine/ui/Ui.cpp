#include "engine/ui/Ui.h"

namespace engine {

Ui::Ui(World& world) : world_(world) {}
Ui::~Ui() = default;
void Ui::dispatchPointerEvents() {}

}  // namespace engine
