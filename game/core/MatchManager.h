// The state of the one match played in a loaded gameplay scene: when the fight starts, when the
// army moves to the next stage, when the match is won or lost (decided once). Scene singleton.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "game/framework/Singleton.h"

class MatchManager : public Singleton<MatchManager> {
  public:
    explicit MatchManager(engine::GameObject& owner);

    void onEnable() override;
    void onUpdate() override;  ///< the play timer while the fight runs

    void StartMatch();
    void NextStage();
    /// True when currentStage >= stages - 1.
    bool CheckLastStage() const;
    /// True when the current stage has no living enemy and is not a castle level's castle stage
    /// (which ends at the gate): such a stage counts as cleared, so every level ends.
    bool StageHasNoEnemies() const;
    void WinMatch();
    void LoseMatch();
    /// Four confetti bursts by the number of stages, 0.05 s apart.
    void Confetti();
    /// The positions Confetti uses for `stages` (empty for counts other than 1..3).
    static std::vector<engine::Vector3> ConfettiPositions(int stages);

    bool hasStartMatch = false;
    float timer = 0.0f;  ///< seconds of play since the first StartMatch
    int stages = 0;      ///< set by level building; 0 behaves as one stage
    int currentStage = 0;
    bool IsEndGame = false;
};
