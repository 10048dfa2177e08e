// Which pictures the bake of the game's sprites holds, and at what sizes: every (sprite,
// variant) the game asks for while the bot plays a few levels on a phone-shaped screen, at the
// largest size asked there, and every other sprite of the book at its native size on that
// screen. Portable: the desktop bakes with it and the tests check a run against it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/art/BakedSprites.h"
#include "engine/ui/art/SpriteUses.h"

/// A phone held upright (1170 × 2532, a common recent one): the reference canvas's 1080 units
/// span its 1170 pixels, so the bake's sizes are what the browser asks for on such a phone.
constexpr int kBakeScreenWidth = 1170;
constexpr int kBakeScreenHeight = 2532;
/// The levels the bot plays for the bake (stored levels: "Level 1" is 0) and its seed: the game
/// builds all its screens on the way (hidden ones are walked too).
constexpr int kBakeFirstLevel = 0;
constexpr int kBakeLastLevel = 1;
constexpr std::uint64_t kBakeSeed = 1;

struct PlayedSpriteUses {
    std::vector<engine::art::SpriteUse> uses;
    int levelsPlayed = 0;   ///< results the bot reported
    bool finished = false;  ///< the bot got through the range before the time cap
    std::string fault;      ///< why the bot stopped early; empty when it did not
};

/// Boots the game headless on a `width` × `height` screen (in memory: no save is touched) and
/// lets the bot play stored levels `first`..`last`, collecting the sprite uses every few frames.
/// `contentDir` empty = the game's default content.
PlayedSpriteUses playSpriteUses(const std::string& contentDir, int first, int last, int width, int height,
                                std::uint64_t seed);

/// The pictures to bake for `uses` from `book`: per (sprite, variant) the largest size asked
/// (per aspect, for sprites that stretch); sprites never asked for, or asked for at a size the
/// 3D view decides, at their native size on the bake's phone screen.
std::vector<engine::art::BakeRequest> planSpriteBake(const engine::art::SpriteBook& book,
                                                     const std::vector<engine::art::SpriteUse>& uses);
