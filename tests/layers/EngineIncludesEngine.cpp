// Compiled as engine code, this compiles: the engine's own headers resolve from its include root.
#include "engine/scene/World.h"
