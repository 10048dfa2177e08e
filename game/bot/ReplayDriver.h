// How a recorded run names the bot that played it, so that a replay can attach the same bot
// again: one line of the bot's options, read back exactly.
#pragma once

#include <optional>
#include <string>

#include "game/bot/AutoPlayer.h"

/// "autoplay first=0 last=40 ..." with every option.
std::string AutoplayDriver(const AutoplayOptions& options);
/// True for a driver line that names the bot (whether or not it reads well).
bool IsAutoplayDriver(const std::string& driver);
/// The options of an AutoplayDriver() line; none and one line in `error` when it is not one.
std::optional<AutoplayOptions> ParseAutoplayDriver(const std::string& driver, std::string& error);
