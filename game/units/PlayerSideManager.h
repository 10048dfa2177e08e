// The player's army: the unit list, the 61 places of the hexagonal formation and which are
// taken, and the three army moves of a match (into the fight, to the next stage, to the win
// line-up). Reached through ActorSpawner::playerSideManager.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "game/units/ActorList.h"

namespace engine {
class Log;
}

class PlayerSide;

/// The formation places of a content file ({"places": [[x, y, z], ...]}), relative to the
/// formation parent; empty (one error line) when the file is missing or malformed.
std::vector<engine::Vector3> LoadFormation(const std::string& file, engine::Log& log);
/// The centre and `rings` hexagonal rings in content order (4 rings = 61 places).
std::vector<engine::Vector3> HexFormation(int rings);

class PlayerSideManager : public engine::Component {
  public:
    explicit PlayerSideManager(engine::GameObject& owner);

    void onCreate() override;

    void AddToPlayerList(PlayerSide* player);
    void RemoveFromPlayerList(PlayerSide* player);
    bool CheckFullList() const;
    void DespawnPlayerList();
    void ActivePlayerHealthBar(bool active);
    void InitPos(engine::Vector3 pos);
    /// The first free place (marked taken), or (0, 0, 0) when every place is taken.
    engine::Vector3 OrderingPlayerSide();
    /// A free neighbour point of `centerPos` (marked taken), else OrderingPlayerSide().
    engine::Vector3 FindEmptyPos(engine::Vector3 centerPos);
    void UpdateEmptyPos();
    void UpdateStateAll(const std::string& state);
    void MoveToAttack();
    void MoveToNextStage();
    void MoveToWin();
    void UpgradeAll(int health, int damage);

    /// Deals the hand of the stage the army has reached.
    void DealStageCards();
    /// Sizes `hasTaken` to the places; level building calls it after filling `playerSidePos`.
    void ResetPlaces();
    bool IsTaken(int place) const;

    ActorList<PlayerSide> playerSides;              ///< the army; at most MAX_PLAYER_SIDE
    engine::Transform* playerContainer = nullptr;   ///< parent of player shells
    engine::Transform* playerSideParent = nullptr;  ///< carries the places; made at z = -2 when absent
    /// The places, at least MAX_PLAYER_SIDE; read from content/units/formation.json when the
    /// manager is created without authored ones.
    std::vector<engine::Transform*> playerSidePos;

  private:
    /// Index of the first place `pos` (world) stands on (within 0.5), or -1.
    int CheckSamePos(engine::Vector3 pos) const;

    std::vector<bool> hasTaken;
    float vertiXOffset = 1.0f;
    float vertiYOffset = 0.5f;
    float horiOffset = 0.75f;
    int dist2NextStage = 24;
    float parentOffset = 4.0f;
    bool hasAdvanced = false;  ///< advanced to attack since the last march
};
