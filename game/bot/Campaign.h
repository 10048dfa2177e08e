// The bot's campaign as a command: attaches the autoplay bot, prints one line per level with a
// progress mark, a summary at the end, and asks the world to quit when the bot is done (the range
// played, or stopped on a fault).
#pragma once

#include <functional>
#include <string>

#include "game/bot/AutoPlayer.h"

namespace engine {
class World;
}

struct CampaignSummary {
    int levelsWon = 0;
    int losses = 0;
    int mostTries = 0;      ///< the most tries any one level took
    bool finished = false;  ///< the whole range was played (false when the bot stopped on a fault)
};

class Campaign {
  public:
    /// `print` receives every output line (without the newline).
    Campaign(engine::World& world, AutoplayOptions options, std::function<void(const std::string&)> print);

    const CampaignSummary& summary() const { return summary_; }
    AutoPlayer& bot() { return bot_; }

  private:
    void OnLevel(const LevelResult& r);
    void OnFinished();

    engine::World& world_;
    AutoplayOptions options_;
    std::function<void(const std::string&)> print_;
    AutoPlayer& bot_;
    CampaignSummary summary_;
    double startedAt_ = 0.0;
};
