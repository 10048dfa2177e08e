/*
 * Keeps the army list and one taken flag per formation place, and marches the army through a
 * match. Creation builds the places under one parent, so moving that parent moves the whole
 * formation. Placement methods claim flags, while UpdateEmptyPos recomputes them from where the
 * units stand. MoveToAttack records each unit's attack place in `lastHexPos`, and MoveToNextStage
 * marches on from it, then refreshes the flags and deals the cards once the march time is over.
 */
#include "game/units/PlayerSideManager.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "game/Game.h"
#include "game/cards/CardManager.h"
#include "game/levels/LevelRandom.h"
#include "game/levels/LevelSpawner.h"
#include "game/units/EnemySideManager.h"
#include "game/units/PlayerSide.h"
#include "game/units/UnitServices.h"

using engine::Vector3;
using namespace units;

// Stops at the first fault and returns no places, so a half-read formation is never used. The
// exception is a list that is merely too short: it is logged but still returned.
std::vector<Vector3> LoadFormation(const std::string& file, engine::Log& log) {
    std::string error;
    std::optional<engine::Json> doc = engine::loadJsonFile(file, error);
    std::vector<Vector3> places;
    if (!doc) {
        log.error(file + ": " + error);
        return places;
    }
    const engine::Json* list = doc->is_object() && doc->contains("places") ? &(*doc)["places"] : nullptr;
    if (!list || !list->is_array()) {
        log.error(file + ": places: expected a list of [x, y, z]");
        return places;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        const engine::Json& p = (*list)[i];
        if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number()) {
            log.error(file + ": places[" + std::to_string(i) + "]: expected [x, y, z]");
            places.clear();
            return places;
        }
        places.emplace_back(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
    }
    if (places.size() < static_cast<std::size_t>(Constant::MAX_PLAYER_SIDE)) {
        log.error(file + ": places: " + std::to_string(places.size()) + " places, at least " +
                  std::to_string(Constant::MAX_PLAYER_SIDE) + " needed");
    }
    return places;
}

// Ring k adds 6k points, so 4 rings give 1 + 6 + 12 + 18 + 24 = 61. Zero or fewer rings leave just
// the centre.
std::vector<Vector3> HexFormation(int rings) {
    // Axial hex cells: x = q + r / 2, z = 0.75 r. Each ring starts at its front-left corner and
    // walks clockwise, so ring 1 is exactly the six neighbour points in FindEmptyPos order.
    static constexpr int kDirs[6][2] = {{1, 0}, {1, -1}, {0, -1}, {-1, 0}, {-1, 1}, {0, 1}};
    std::vector<Vector3> out{Vector3(0.0f)};
    for (int k = 1; k <= rings; ++k) {
        // Ring 1 starts at q = -1, r = 1, which is x = -0.5, z = 0.75. One step along {1, 0} gives
        // x = 0.5, z = 0.75, the second neighbour in FindEmptyPos.
        int q = -k, r = k;
        for (const auto& d : kDirs)
            for (int i = 0; i < k; ++i) {
                // The point is stored before the step, so the starting corner is included and the
                // last step, which returns to it, adds no duplicate.
                out.emplace_back(static_cast<float>(q) + 0.5f * static_cast<float>(r), 0.0f,
                                 0.75f * static_cast<float>(r));
                q += d[0];
                r += d[1];
            }
    }
    return out;
}

namespace {

/// The formation as last read without a fault: every level's army stands on the same places.
struct ReadFormation {
    std::string file;
    std::vector<Vector3> places;
};

// Reads the file once per world and path, then serves the stored places to later managers.
const std::vector<Vector3>& Formation(engine::World& world) {
    const std::string file = ContentDir(world) + "/units/formation.json";
    ReadFormation& read = world.state<ReadFormation>();
    if (read.file == file) return read.places;
    // The log's error count is compared because a list that is too short comes back non-empty and
    // could not be told from a good one by its result.
    const std::size_t errors = world.log().errorCount();
    read.places = LoadFormation(file, world.log());
    // A faulty file is read again next time, so that every level names its faults.
    read.file = world.log().errorCount() == errors ? file : std::string();
    return read.places;
}

}  // namespace

PlayerSideManager::PlayerSideManager(engine::GameObject& owner) : engine::Component(owner) {}

// Places that were authored are kept; otherwise they are built from the content file, with a
// parent made if there is none. The flags are sized last, when the number of places is final.
void PlayerSideManager::onCreate() {
    if (playerSidePos.empty()) {
        if (!playerSideParent) {
            engine::GameObject& parent = world().createObject("PlayerSideParent", &transform());
            parent.transform().setPosition(Vector3(0.0f, 0.0f, -2.0f));
            playerSideParent = &parent.transform();
        }
        const std::vector<Vector3>& places = Formation(world());
        for (std::size_t i = 0; i < places.size(); ++i) {
            engine::GameObject& place = world().createObject("Pos_" + std::to_string(i), playerSideParent);
            place.transform().setLocalPosition(places[i]);
            playerSidePos.push_back(&place.transform());
        }
    }
    ResetPlaces();
}

// Must follow any change to the number of places: the flags are matched to places by index. It
// also frees every place.
void PlayerSideManager::ResetPlaces() { hasTaken.assign(playerSidePos.size(), false); }

bool PlayerSideManager::IsTaken(int place) const {
    return place >= 0 && place < static_cast<int>(hasTaken.size()) && hasTaken[static_cast<std::size_t>(place)];
}

// Units register from both onEnable and onStart, so a second call for the same unit must change
// nothing. The army limit is not enforced here; CheckFullList reports it.
void PlayerSideManager::AddToPlayerList(PlayerSide* player) {
    if (!player) return;
    if (std::find(playerSides.begin(), playerSides.end(), player) == playerSides.end())
        playerSides.emplace_back(player);
}

// Removing the last unit ends the match: health bars and the retry button go at once, the loss
// follows after 0.5 s. The places are recomputed in either case, which frees the one the unit
// stood on.
void PlayerSideManager::RemoveFromPlayerList(PlayerSide* player) {
    playerSides.remove(player);
    if (playerSides.empty()) {
        engine::World& w = world();
        MatchManager& match = Match(w);
        match.hasStartMatch = false;
        Spawner(w).ActiveAllHealthBar(false);
        if (GamePlayCanvas* hud = Hud(w)) hud->HideRetryButton(false);
        if (!match.IsEndGame) {
            // Bound to this match's manager: a reload within the 0.5 s must not lose the next match.
            engine::Handle<MatchManager> thisMatch(&match);
            Counter(w).QueueAction(
                0.5f,
                [thisMatch] {
                    if (MatchManager* m = thisMatch.get()) m->LoseMatch();
                },
                1);
            // Set now rather than in the delayed action, so another removal during the 0.5 s
            // cannot queue a second loss.
            match.IsEndGame = true;
        }
    }
    UpdateEmptyPos();
}

bool PlayerSideManager::CheckFullList() const {
    return static_cast<int>(playerSides.size()) >= Constant::MAX_PLAYER_SIDE;
}

void PlayerSideManager::DespawnPlayerList() {
    PoolingSystem& pool = Pool(world());
    for (auto& h : playerSides)
        if (PlayerSide* p = h.get()) pool.RemoveObject(&p->gameObject());
}

void PlayerSideManager::ActivePlayerHealthBar(bool active) {
    for (auto& h : playerSides)
        if (PlayerSide* p = h.get()) p->ActiveHealthBar(active);
}

// Compares squares, so 0.25 means a distance of 0.5. In HexFormation's spacing diagonal neighbours
// are about 0.9 apart, so a point midway between them matches both, and the lower index wins.
int PlayerSideManager::CheckSamePos(Vector3 pos) const {
    for (std::size_t i = 0; i < playerSidePos.size(); ++i)
        if (engine::sqrDistance(pos, playerSidePos[i]->position()) <= 0.25f) return static_cast<int>(i);
    return -1;
}

// Claims the place under `pos`; a position off the formation claims nothing.
void PlayerSideManager::InitPos(Vector3 pos) {
    const int i = CheckSamePos(pos);
    if (i >= 0 && i < static_cast<int>(hasTaken.size())) hasTaken[static_cast<std::size_t>(i)] = true;
}

// Goes by index, so lower places fill first. The loop is bounded by both lists because places and
// flags can differ in number until ResetPlaces runs.
Vector3 PlayerSideManager::OrderingPlayerSide() {
    for (std::size_t i = 0; i < playerSidePos.size() && i < hasTaken.size(); ++i) {
        if (!hasTaken[i]) {
            hasTaken[i] = true;
            return playerSidePos[i]->position();
        }
    }
    return Vector3(0.0f);
}

// Tries the six hex neighbours in HexFormation's ring order. Around (0, 0, -2) the first candidate
// is (-0.5, 0, -1.25). What is returned is the computed point, which may lie up to 0.5 from the
// place it claims.
Vector3 PlayerSideManager::FindEmptyPos(Vector3 c) {
    const Vector3 around[6] = {
        {c.x - vertiYOffset, c.y, c.z + horiOffset},
        {c.x + vertiYOffset, c.y, c.z + horiOffset},
        {c.x + vertiXOffset, c.y, c.z},
        {c.x + vertiYOffset, c.y, c.z - horiOffset},
        {c.x - vertiYOffset, c.y, c.z - horiOffset},
        {c.x - vertiXOffset, c.y, c.z},
    };
    for (const Vector3& p : around) {
        const int i = CheckSamePos(p);
        if (i >= 0 && i < static_cast<int>(hasTaken.size()) && !hasTaken[static_cast<std::size_t>(i)]) {
            hasTaken[static_cast<std::size_t>(i)] = true;
            return p;
        }
    }
    return OrderingPlayerSide();
}

// Starts from all free and claims by position, so a unit that is between places, as during a
// march, holds none.
void PlayerSideManager::UpdateEmptyPos() {
    std::fill(hasTaken.begin(), hasTaken.end(), false);
    for (auto& h : playerSides)
        if (PlayerSide* p = h.get()) InitPos(p->trans->position());
}

void PlayerSideManager::UpdateStateAll(const std::string& state) {
    for (auto& h : playerSides)
        if (PlayerSide* p = h.get()) p->UpdateState(state);
}

// Sends each unit 2 forward (half of `parentOffset`) in 0.7 s, then lets it look for enemies. The
// loop runs over a copy, so changes to the army list cannot disturb it.
void PlayerSideManager::MoveToAttack() {
    hasAdvanced = true;
    const auto snapshot = playerSides;
    for (auto& h : snapshot) {
        PlayerSide* p = h.get();
        if (!p) continue;
        p->lastHexPos = p->trans->localPosition() + Vector3(0.0f, 0.0f, parentOffset * 0.5f);
        p->UpdateState(Constant::RUN_STATE);
        engine::Handle<PlayerSide> unit(p);
        p->MoveToLocalPos(
            p->lastHexPos,
            [unit] {
                if (PlayerSide* u = unit.get()) u->UpdateState(Constant::FIND_ENEMY_STATE);
            },
            0.7f);
    }
}

// Expects `currentStage` to be the stage being marched to, since the new place of the formation is
// worked out from it.
void PlayerSideManager::MoveToNextStage() {
    engine::World& w = world();
    const int stage = Match(w).currentStage;
    if (playerSideParent) {
        const Vector3 p = playerSideParent->position();
        // At stage 1 this is z = 24 * 1 + 2 = 26, which is 28 beyond the default start of -2. A
        // unit covers the same 28: 2 in the advance and 26 in the march.
        playerSideParent->setPosition(Vector3(p.x, p.y, static_cast<float>(dist2NextStage * stage + 2)));
    }
    // A stage cleared by cards before the army advanced left no attack place to march on from
    // (units cloned there have none at all): take the place the advance would have recorded.
    const bool advanced = hasAdvanced;
    // Cleared for the coming stage; the old value is kept above because the loop still needs it.
    hasAdvanced = false;
    const auto snapshot = playerSides;
    for (auto& h : snapshot) {
        PlayerSide* p = h.get();
        if (!p) continue;
        if (!advanced) p->lastHexPos = p->trans->localPosition() + Vector3(0.0f, 0.0f, parentOffset * 0.5f);
        p->UpdateState(Constant::RUN_STATE);
        engine::Handle<PlayerSide> unit(p);
        p->MoveToLocalPos(
            p->lastHexPos + Vector3(0.0f, 0.0f, static_cast<float>(dist2NextStage + 2)),
            [unit] {
                PlayerSide* u = unit.get();
                if (!u) return;
                engine::World& uw = u->world();
                // At a last stage with a castle the units are not set to idle and stay in the run
                // state.
                if (!(Match(uw).CheckLastStage() && LevelSpawner::Instance(uw)->hasDestroyCastle))
                    u->UpdateState(Constant::IDLE_STATE);
            },
            3.0f);
    }
    // Waits as long as the march tween, because the flags are recomputed from positions and need
    // the units at their new places.
    engine::Handle<PlayerSideManager> self(this);
    Counter(w).QueueAction(
        3.0f,
        [self] {
            PlayerSideManager* me = self.get();
            if (!me) return;
            me->UpdateEmptyPos();
            me->DealStageCards();
        },
        1);
}

// Levels below TOTAL_LEVEL deal the cards authored for the stage, and nothing if the stage is out
// of range. From TOTAL_LEVEL on the random list is dealt, except at a last stage with a castle.
void PlayerSideManager::DealStageCards() {
    engine::World& w = world();
    MatchManager& match = Match(w);
    LevelSpawner* spawner = LevelSpawner::Instance(w);
    CardManager* cards = CardManager::Instance(w);
    const int stage = match.currentStage;
    if (Data(w).playerData.level < Constant::TOTAL_LEVEL) {
        if (spawner->currentLevel && stage >= 0 && stage < static_cast<int>(spawner->currentLevel->stages.size()))
            cards->SpawnCardFormData(spawner->currentLevel->stages[static_cast<std::size_t>(stage)].cards);
        return;
    }
    LevelRandom* random = spawner->levelRandom;
    if (!random) return;
    // Generation comes before the deal below, which reads `listCards`.
    if (stage == 1) random->GenerateNormalCard(1);
    if (!(match.CheckLastStage() && spawner->hasDestroyCastle)) cards->SpawnCardFormData(random->listCards);
}

// Lines the army up and lets it dance; levels with a castle are left out.
void PlayerSideManager::MoveToWin() {
    engine::World& w = world();
    if (LevelSpawner::Instance(w)->hasDestroyCastle) return;
    if (playerSideParent) playerSideParent->setPosition(playerSideParent->position() + Vector3(0.0f, 0.0f, 1.0f));
    const auto snapshot = playerSides;
    const int n = static_cast<int>(snapshot.size());
    for (int k = 0; k < n; ++k) {
        PlayerSide* p = snapshot[static_cast<std::size_t>(k)].get();
        // Places are handed out in reverse: with 3 units the first takes place 2 and the last
        // place 0. A unit whose index has no place is skipped.
        const int placeIndex = n - 1 - k;
        if (!p || placeIndex >= static_cast<int>(playerSidePos.size())) continue;
        const Vector3 place = playerSidePos[static_cast<std::size_t>(placeIndex)]->position();
        p->UpdateState(Constant::RUN_STATE);
        engine::Transform* model = p->modelTrans.get();
        if (model) {
            Vector3 dir = place - p->trans->position();
            // Height is dropped so that the model turns without tilting.
            dir.y = 0.0f;
            w.tweens().localRotate(*model, engine::lookRotation(dir), 0.5f);
        }
        engine::Handle<PlayerSide> unit(p);
        p->MoveToLocalPos(
            place + Vector3(0.0f, 0.0f, parentOffset),
            [unit] {
                PlayerSide* u = unit.get();
                if (!u) return;
                if (engine::Transform* m = u->modelTrans.get()) {
                    const Vector3 e = m->localEulerAngles();
                    // A yaw of -220 to -180 equals 140 to 180, so the units turn back from the
                    // marching direction, each by its own random amount.
                    const float yaw = u->world().random().range(-220.0f, -180.0f);
                    u->world().tweens().localRotate(*m, Vector3(e.x, yaw, e.z), 0.25f);
                }
                u->UpdateState(Constant::DANCE_STATE);
                u->UpdateAction(Constant::DANCE_ANIM);
            },
            0.85f);
    }
}

// `initHealth` is set to the raised current health, not raised by the same amount: a unit at 30
// given 20 has both at 50.
void PlayerSideManager::UpgradeAll(int addHealth, int addDamage) {
    ActorSpawner& spawner = Spawner(world());
    for (auto& h : playerSides) {
        PlayerSide* p = h.get();
        if (!p) continue;
        spawner.ShowZoomEffect(p->trans, 0.1f, 0.1f);
        p->health = SaturatingAdd(p->health, addHealth);
        p->initHealth = p->health;
        p->damage = SaturatingAdd(p->damage, addDamage);
        p->UpdateHealthText();
    }
}
