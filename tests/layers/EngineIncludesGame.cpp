// Compiled as engine code, this must not compile: the engine's include root holds no game
// headers. Compiled as game code, it does, so its failure as engine code comes from the include.
#include "game/Game.h"
