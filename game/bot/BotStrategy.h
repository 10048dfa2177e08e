// The autoplay bot's judgement, kept free of the scene so it can be tested on plain numbers:
// where to put the targeting circle for each card kind, in which order to play a hand, and
// which start-panel upgrade to buy. Positions are world units on the ground (x, z).
#pragma once

#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "game/core/Catalogue.h"

struct BotUnit {
    engine::Vector3 pos{0.0f};
    bool enemy = false;
    bool boss = false;
    bool animal = false;  ///< already a sheep: no longer a "human" unit
    ActorType type = ActorType::Blue;
    int tier = 0;        ///< 0..2
    float power = 1.0f;  ///< how much the unit is worth in a fight [> 0]
};

/// What the bot needs to know about the lifted card.
struct BotCard {
    CardType type = CardType::Multiple;
    float radius = 2.5f;  ///< world radius of the circle while this card is lifted
    int number = 0;       ///< multiplier, count, colour (ActorType number) or units turned
    bool canAffectEnemy = false;
    bool singleTarget = false;
    bool humanOnly = false;  ///< sheep are filtered out of the selection
};

/// Where the finger's ground point may go: strictly inside x (xMin, xMax), z (zMin, zMax). The
/// circle's centre stands `centreAhead` further along +z.
struct BotBounds {
    float xMin = -6.0f, xMax = 6.0f;
    float zMin = -8.0f, zMax = 15.0f;
    float centreAhead = 2.0f;
};

struct BotAim {
    engine::Vector3 centre{0.0f};  ///< where the circle's centre should stand (y 0)
    engine::Vector3 finger{0.0f};  ///< the ground point to hold the finger on (y 0)
    float score = 0.0f;
    int selected = 0;  ///< units the circle is expected to take
};

/// The best place for the card's circle, or none when no place inside the bounds would select a
/// unit the card accepts (a release there would only put the card back).
std::optional<BotAim> ChooseAim(const BotCard& card, const std::vector<BotUnit>& units, int armySize,
                                const BotBounds& bounds);

/// Order in which a hand is played: cards that change or add own units first (so that copies
/// inherit the change), the multiplier after them, strikes on enemies last.
int PlayPriority(CardType type);

/// Which upgrade a saving player buys with `gold`: 1 income, 2 power, 0 none. The cheaper
/// affordable one; power on a tie, since it keeps armies alive.
int ChooseUpgrade(int gold, int incomeCost, int powerCost);

/// Tells a hung game from a slow one. Every frame the bot reports whether anything went on: an
/// action of its own, a step still running, or a fight the game plays by itself. Idleness counts
/// in stretches of `stretchSeconds`; only stretches in a row count, so the short idle gaps of a
/// long campaign never add up to a give-up.
class IdleWatch {
  public:
    IdleWatch(double stretchSeconds, int giveUpStretches) : stretch_(stretchSeconds), giveUp_(giveUpStretches) {}

    /// True once the game has been idle for `giveUpStretches` stretches in a row.
    bool Observe(double now, bool busy);
    /// Idle stretches since the last sign of life.
    int stalls() const { return stalls_; }
    double idleSeconds() const { return stretch_ * giveUp_; }

  private:
    double stretch_;
    int giveUp_;
    double lastBusyAt_ = 0.0;
    int stalls_ = 0;
};
