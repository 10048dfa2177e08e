// `hexhorde bake-sprites OUT_DIR`: draws the game's sprites once into atlas pages and a manifest
// (sprites.png, sprites.json) for the browser build, which has no vector drawing. Desktop only.
#pragma once

#include <string>
#include <vector>

/// Exit codes: 0 written, 1 cannot bake or write, 2 bad arguments.
int RunBakeSpritesCommand(const std::vector<std::string>& args);
