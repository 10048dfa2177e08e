// What sprite pictures a world asks for: every image on its screen-space canvases at the pixel
// size the UI painter would ask for it (its button's pressed and disabled looks too, where the
// book has them), the world-space sprites in view at the size the GL renderer asks for, and every
// other world-space sprite by name. Inactive objects count, so a screen not shown yet is seen. Bakes and tests use it
// to know what a run needs without drawing anything.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/ui/art/SpriteBook.h"

namespace engine {

class World;

namespace art {

struct SpriteUse {
    std::string sprite;
    std::optional<Color> variant;
    int width = 0;  ///< pixels as asked; 0 for a world-space sprite not in view
    int height = 0;
    friend bool operator==(const SpriteUse&, const SpriteUse&) = default;
};

/// Appends the uses found in `world` now that `out` does not hold yet.
void collectSpriteUses(World& world, const SpriteBook& book, std::vector<SpriteUse>& out);

}  // namespace art
}  // namespace engine
