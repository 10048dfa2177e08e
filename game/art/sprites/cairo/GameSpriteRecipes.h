// The game's sprite recipes (desktop only): what the desktop book draws and what the bake and the
// contact sheet are made from.
#pragma once

#include <vector>

#include "engine/ui/art/cairo/CairoSprites.h"

/// Every recipe, in the book's order.
const std::vector<engine::art::SpriteRecipe>& gameSpriteRecipes();
