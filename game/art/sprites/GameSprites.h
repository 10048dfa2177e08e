// The game's sprite art: cards, buttons, icons, boss portraits, marks, the tutorial hand, panels,
// bars, rings and the game's icon "app_icon", in one book drawn at any pixel size. The desktop
// draws them from vector recipes (cairo/); the browser resamples the bake of those recipes
// (web/). The window's UI painter draws sprites by name from this book; the content validator
// and the screen layouts look names up in it.
#pragma once

#include "engine/ui/art/SpriteBook.h"

#include <vector>

/// Every sprite the game has, in a stable order: names, sizes and layouts, without pictures.
const std::vector<engine::art::SpriteInfo>& gameSpriteInfos();

/// The book of those sprites with their pictures.
const engine::art::SpriteBook& gameSprites();
