// Recording a run of the executable (`--record FILE`, and the balance command's runs) and the
// `replay FILE` subcommand that plays one again.
#pragma once

#include <string>
#include <vector>

#include "game/bot/AutoPlayer.h"

namespace engine {
class World;
}

/// Starts recording `world` with this executable's version and the hash of its content folder.
/// `bot` is the bot that plays the run (none: the pointer is the input). Call it once the store
/// holds what the run starts from and before the first scene loads. `contentHash` is the content
/// folder's hash when the caller has it already (many runs of one folder); empty hashes the folder.
void StartRunRecording(engine::World& world, const AutoplayOptions* bot, const std::string& contentHash = {});
/// Writes what has been recorded so far, ending at the current frame; false and one line in
/// `error` when the file cannot be written.
bool SaveRunRecording(engine::World& world, const std::string& path, std::string& error);

/// `hexhorde replay FILE [--headless] [--data-dir DIR] [--content DIR]`. Exit status: 0 played
/// to its end with the recorded store, 1 cannot play (bad or refused file), 2 bad arguments,
/// 4 the playback ended differently from the recording.
int RunReplayCommand(const std::string& program, const std::vector<std::string>& args);
