// The audio backend of the window runtime, on SDL2_mixer: every source gets its own channel for
// its clip (the first source to play, the music, gets channel 0), and one-shots share a pool
// of effect channels. Install it with installMixerBackend(world); headless runs never do.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/Audio.h"

namespace engine {

/// Opens the default audio device at 44.1 kHz; none with `error` set when there is none.
std::unique_ptr<AudioBackend> createMixerBackend(std::string& error);

/// Replaces the world's null backend by the mixer; false (and the null backend kept, with one
/// error line in the world's log) when no device opens.
bool installMixerBackend(World& world);

}  // namespace engine
