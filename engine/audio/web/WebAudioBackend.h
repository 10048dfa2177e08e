// The audio backend of the browser build, on Web Audio: the same synthesized clips the desktop's
// mixer plays, each source with its own gain (its clip and its one-shots under it). The audio
// context starts suspended, as browsers require, and is resumed by the page's first touch, click
// or key; what a source starts before then begins when it resumes, one-shots are dropped.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/Audio.h"

namespace engine {

/// None with `error` set when the browser has no Web Audio.
std::unique_ptr<AudioBackend> createWebAudioBackend(std::string& error);

/// Replaces the world's null backend; false (and the null backend kept, with one error line in
/// the world's log) without Web Audio.
bool installWebAudioBackend(World& world);

}  // namespace engine
