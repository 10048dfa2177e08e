// The player army and its formation, the enemy groups, and the spawner's clones and placements.
#include <gtest/gtest.h>

#include <set>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Widgets.h"
#include "game/levels/CastleDestroy.h"
#include "game/ui/EffectGold.h"
#include "tests/game/units/UnitWorld.h"

using engine::Vector3;
using unit_test::UnitWorld;

namespace {

// World position of formation place i (the formation parent stands at z = -2).
Vector3 Place(const UnitWorld& u, int i) { return u.players->playerSidePos[static_cast<std::size_t>(i)]->position(); }

// HexFormation(4) serves as the reference: one centre plus rings of 6, 12, 18 and 24 places makes
// 61. The places are compared index by index, so their order in the content counts as well as
// their positions.
TEST(Formation, ContentHoldsTheCentreAndFourHexRingsUnderTheParentAtMinusTwo) {
    UnitWorld u;
    const std::vector<Vector3> grid = HexFormation(4);
    ASSERT_EQ(grid.size(), 61u);
    ASSERT_EQ(u.players->playerSidePos.size(), 61u);
    EXPECT_FLOAT_EQ(u.players->playerSideParent->position().z, -2.0f);
    std::set<std::pair<int, int>> seen;
    for (int i = 0; i < 61; ++i) {
        // Local positions are compared because the grid is laid out around its own centre, while
        // the parent moves the whole formation to z = -2.
        const Vector3 local = u.players->playerSidePos[static_cast<std::size_t>(i)]->localPosition();
        EXPECT_NEAR(engine::sqrDistance(local, grid[static_cast<std::size_t>(i)]), 0.0f, 1e-6f) << "place " << i;
        // Rows 0.75 apart; odd rows shifted by 0.5.
        const int row = static_cast<int>(std::lround(local.z / 0.75f));
        // std::abs is needed before the remainder: in C++ -3 % 2 is -1, so odd rows behind the
        // centre would otherwise count as even and miss their shift.
        const float shift = std::abs(row) % 2 == 1 ? 0.5f : 0.0f;
        EXPECT_NEAR(std::fmod(std::abs(local.x) + shift, 1.0f), 0.0f, 1e-5f) << "place " << i;
        // Doubling x turns the half steps of odd rows into whole numbers (-0.5 becomes -1, 1.5
        // becomes 3), so the set compares exact integers and not floats.
        seen.insert({static_cast<int>(std::lround(local.x * 2)), row});
    }
    EXPECT_EQ(seen.size(), 61u) << "every place is distinct";
}

TEST(Formation, BadContentGivesOneErrorLineAndNoPlaces) {
    // Each case must log exactly one error that names both the fault and the file. A list that is
    // well formed but too short still returns what it held, hence 2 places in that case; the
    // others return none.
    struct Case {
        const char* text;  ///< nullptr: no file at all
        const char* error;
        std::size_t places;
    };
    const Case cases[] = {
        {nullptr, "formation.json", 0},
        {"{\"places\": 3}", "places: expected a list", 0},
        {"{\"places\": [[0, 0, 0], [1, 0]]}", "places[1]: expected [x, y, z]", 0},
        {"{\"places\": [[0, 0, 0], [1, 0, 0]]}", "2 places, at least 61 needed", 2},
        {"{\"places\": [", "formation.json", 0},
    };
    // The process id in the directory name keeps test processes running at the same time from
    // overwriting each other's file.
    const std::string dir = testing::TempDir() + "/formation_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "missing file");
        const std::string file = dir + "/formation.json";
        // The previous case's file must go first, or a case with null text would read old content
        // instead of finding no file.
        std::filesystem::remove(file);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before LoadFormation opens the file.
        if (c.text) std::ofstream(file) << c.text;
        engine::Log log;
        const std::vector<Vector3> places = LoadFormation(file, log);
        EXPECT_EQ(places.size(), c.places);
        EXPECT_EQ(log.errorCount(), 1u);
        EXPECT_TRUE(log.contains(c.error));
        EXPECT_TRUE(log.contains(file));
    }
    std::filesystem::remove_all(dir);
}

// Each case reserves some places through InitPos, asks FindEmptyPos for a spot next to the centre,
// and checks both the returned position and the place that got reserved for it.
TEST(Formation, ACloneTakesTheFirstFreeNeighbourOrElseTheFirstFreePlace) {
    // Centre place 0 with its ring: places 1..6 are its six neighbours in the order tried.
    struct Case {
        const char* what;
        std::vector<int> taken;
        Vector3 offset;  ///< from the centre, or NaN-free marker for "a place index"
        // -1 means a neighbour is expected and offset applies; from 0 up it is the index of the
        // expected place and offset is ignored.
        int fallbackPlace;
    };
    const std::vector<Case> cases = {
        {"upper-left free", {0}, Vector3(-0.5f, 0.0f, 0.75f), -1},
        {"upper-left taken, upper-right free", {0, 1}, Vector3(0.5f, 0.0f, 0.75f), -1},
        {"only the left one free", {0, 1, 2, 3, 4, 5}, Vector3(-1.0f, 0.0f, 0.0f), -1},
        {"all six taken: the first free place", {0, 1, 2, 3, 4, 5, 6, 7}, Vector3(0.0f), 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UnitWorld u;
        for (int i : c.taken) u.players->InitPos(Place(u, i));
        const Vector3 centre = Place(u, 0) + Vector3(0.1f, 0.0f, -0.1f);  // off the exact place
        const Vector3 got = u.players->FindEmptyPos(centre);
        // A neighbour is measured from the position passed in, so the 0.1 deviation carries over
        // into the result. The fallback gives the exact position of the free place instead.
        const Vector3 want = c.fallbackPlace >= 0 ? Place(u, c.fallbackPlace) : centre + c.offset;
        EXPECT_NEAR(engine::sqrDistance(got, want), 0.0f, 1e-6f);
        // The taken places run from 0 without gaps, so their count is the index of the next free
        // one: with {0, 1} taken, place 2 must become reserved.
        const int reserved = c.fallbackPlace >= 0 ? c.fallbackPlace : static_cast<int>(c.taken.size());
        EXPECT_TRUE(u.players->IsTaken(reserved));
    }
}

// The origin is no formation place: rows are 0.75 apart around z = -2, so none lies at z = 0. A
// caller can therefore tell this answer from a real place.
TEST(Formation, EveryPlaceTakenGivesTheOrigin) {
    UnitWorld u;
    for (int i = 0; i < 61; ++i) u.players->InitPos(Place(u, i));
    EXPECT_EQ(u.players->FindEmptyPos(Place(u, 30)), Vector3(0.0f));
}

// With 59 units standing and 5 clones asked for, only 2 fit under the limit of 61; the rest of the
// request is dropped.
TEST(ActorSpawner, ClonesStopAtTheArmyLimitAndStartAtTheSourcesFullHealth) {
    UnitWorld u;
    for (int i = 0; i < 59; ++i) u.player(EnumPrefab::Prefab_BlueMonster_1, Place(u, i));
    PlayerSide* source = u.lastPlayer();
    source->UpdateAttribute(20, 1.0f, 1.69f, 6);
    // Present health is set apart from full health, 7 against 20, so the checks below can tell
    // which of the two a clone starts with.
    source->health = 7;
    u.spawner->SpawnPlayerSideActor(source, 5, source->trans->position());
    ASSERT_EQ(u.players->playerSides.size(), 61u);
    std::set<int> placesTaken;
    for (std::size_t k = 59; k < 61; ++k) {
        PlayerSide* clone = u.players->playerSides[k].get();
        EXPECT_EQ(clone->id, source->id);
        EXPECT_EQ(clone->health, 20);
        EXPECT_EQ(clone->initHealth, 20);
        EXPECT_EQ(clone->damage, 6);
        EXPECT_TRUE(clone->healthBar->activeSelf());
    }
    u.run(0.4f);  // the clones run to their places
    for (auto& h : u.players->playerSides) {
        int place = -1;
        // The limit is squared, so a unit counts as standing on a place within 0.5 of it. The
        // closest places are about 0.9 apart (0.5 across, 0.75 deep), so a unit that has arrived
        // matches just one.
        for (int i = 0; i < 61; ++i)
            if (engine::sqrDistance(h->trans->position(), Place(u, i)) <= 0.25f) place = i;
        EXPECT_GE(place, 0);
        placesTaken.insert(place);
    }
    EXPECT_EQ(placesTaken.size(), 61u) << "each clone reserved a place of its own";
}

// With isLocal true the given point is the final world position. With false it is shifted by 12
// along z, so (1, 0, 2) ends up at (1, 0, 14).
TEST(ActorSpawner, EnemyPositionIsWorldOrContainerRelative) {
    for (bool isLocal : {false, true}) {
        UnitWorld u;
        u.spawner->SpawnEnemySideActor(EnumPrefab::Prefab_Enemy_Type_3, Vector3(1.0f, 0.0f, 2.0f), 0, isLocal);
        EnemySide* e = u.lastEnemy();
        ASSERT_NE(e, nullptr);
        const Vector3 want = isLocal ? Vector3(1.0f, 0.0f, 2.0f) : Vector3(1.0f, 0.0f, 14.0f);
        EXPECT_NEAR(engine::sqrDistance(e->trans->position(), want), 0.0f, 1e-6f) << "isLocal " << isLocal;
        ASSERT_NE(e->modelTrans.get(), nullptr);
        EXPECT_NEAR(e->modelTrans->localEulerAngles().y, 180.0f, 1e-3f) << "enemy models face the player";
    }
}

TEST(ActorSpawner, GeneratedEnemyWearsTheStrongestKindWithGivenHealthAndDamage) {
    UnitWorld u;
    u.spawner->SpawnEnemySideActor(120, 7, Vector3(0.0f, 0.0f, 10.0f), 0);
    EnemySide* e = u.lastEnemy();
    // The call gives only health and damage; attack range and speed must come from this kind's
    // data entry.
    const ActorData* kind = u.data->FindActor(EnumPrefab::Prefab_Enemy_Type_19);
    EXPECT_EQ(e->id, EnumPrefab::Prefab_Enemy_Type_19);
    EXPECT_EQ(e->modelTrans->gameObject().name(), "Prefab_Enemy_Type_19");
    EXPECT_EQ(e->initHealth, 120);
    EXPECT_EQ(e->damage, 7);
    EXPECT_FLOAT_EQ(e->attackRange, kind->attackRange);
    EXPECT_FLOAT_EQ(e->attackSpeed, kind->attackSpeed);
}

TEST(ActorSpawner, DespawnAllMatchPutsEveryShellAndModelAwayInactive) {
    UnitWorld u(2);
    // Both armies and two enemy stages are covered. The pointers stay usable after the despawn
    // because the shells are put under the pool and not destroyed.
    std::vector<BaseActor*> all;
    for (int i = 0; i < 3; ++i) all.push_back(u.player(EnumPrefab::Prefab_RedMonster_1, Place(u, i)));
    all.push_back(u.enemy(EnumPrefab::Prefab_Enemy_Type_0, Vector3(0.0f, 0.0f, 8.0f), 0));
    all.push_back(u.enemy(EnumPrefab::Prefab_Enemy_Type_1, Vector3(0.0f, 0.0f, 36.0f), 1));
    u.run(0.05f);
    u.spawner->DespawnAllMatch();
    for (BaseActor* a : all) {
        EXPECT_FALSE(a->gameObject().activeInHierarchy());
        EXPECT_FALSE(a->modelTrans->gameObject().activeInHierarchy());
        EXPECT_EQ(a->gameObject().transform().parent(), u.pool->pools);
    }
}

TEST(PlayerArmy, MovesToTheNextStageAndIntoTheWinLineUp) {
    UnitWorld u(3);
    for (int i = 0; i < 10; ++i) u.player(EnumPrefab::Prefab_BlueMonster_1, Place(u, i));
    u.run(0.05f);
    u.players->MoveToAttack();
    u.run(0.8f);
    std::vector<Vector3> lastHex;
    // Copied before the move, so the expected end positions below don't depend on anything the
    // move itself writes.
    for (auto& h : u.players->playerSides) lastHex.push_back(h->lastHexPos);
    u.match->currentStage = 2;
    u.players->MoveToNextStage();
    // From -2 to 50 is 52, twice the 26 that each unit is expected to advance from its lastHexPos:
    // the parent's place fits stage 2, while the units walk one stage.
    EXPECT_FLOAT_EQ(u.players->playerSideParent->position().z, 50.0f);
    u.run(1.5f);
    // After 1.5 s the last unit is still on its way; the further 1.6 s lets every unit arrive
    // before positions are compared.
    EXPECT_EQ(u.lastPlayer()->CURRENT_STATE, Constant::RUN_STATE);
    u.run(1.6f);
    for (std::size_t k = 0; k < lastHex.size(); ++k) {
        PlayerSide* p = u.players->playerSides[k].get();
        EXPECT_NEAR(engine::sqrDistance(p->trans->localPosition(), lastHex[k] + Vector3(0.0f, 0.0f, 26.0f)), 0.0f,
                    1e-4f);
    }

    u.players->MoveToWin();
    u.run(1.0f);
    // The parent has gone one further, from 50 to 51. Place reads world positions, so the expected
    // line-up below already includes that step.
    const float parentZ = u.players->playerSideParent->position().z;
    EXPECT_FLOAT_EQ(parentZ, 51.0f);
    // The first listed unit takes place 9, the tenth place 0 (place world position + 4 forward).
    for (int k : {0, 9}) {
        PlayerSide* p = u.players->playerSides[static_cast<std::size_t>(k)].get();
        const Vector3 want = Place(u, 9 - k) + Vector3(0.0f, 0.0f, 4.0f);
        EXPECT_NEAR(engine::sqrDistance(p->trans->localPosition(), want), 0.0f, 1e-4f) << "unit " << k;
        EXPECT_EQ(p->CURRENT_STATE, Constant::DANCE_STATE);
        EXPECT_EQ(p->CURRENT_ACTION, Constant::DANCE_ANIM);
    }
}

// The upgrade adds to present health and makes the sum the new full value: 12 + 5 = 17 for both,
// not 30 + 5. Damage goes from 4 to 5.
TEST(PlayerArmy, UpgradeAllRaisesHealthToFullAndDamage) {
    UnitWorld u;
    PlayerSide* p = u.player(EnumPrefab::Prefab_BlueMonster_1, Place(u, 0));
    p->UpdateAttribute(30, 1.0f, 1.69f, 4);
    p->health = 12;
    u.players->UpgradeAll(5, 1);
    EXPECT_EQ(p->health, 17);
    EXPECT_EQ(p->initHealth, 17);
    EXPECT_EQ(p->damage, 5);
    u.run(0.3f);
    EXPECT_NEAR(p->trans->localScale().x, 1.0f, 1e-4f) << "the zoom goes back to the unit's size";
}

// Neither of the two stages has enemies, so only the stage number decides: at stage 0 the unit
// keeps searching, and at stage 1, the last, it dances.
TEST(PlayerArmy, ANonFinalStageWithoutEnemiesKeepsUnitsSearchingInsteadOfDancing) {
    UnitWorld u(2);
    PlayerSide* p = u.player(EnumPrefab::Prefab_BlueMonster_1, Place(u, 0));
    u.run(0.05f);
    p->UpdateState(Constant::FIND_ENEMY_STATE);
    u.run(0.1f);
    EXPECT_EQ(p->CURRENT_STATE, Constant::FIND_ENEMY_STATE);
    u.match->currentStage = 1;
    u.run(0.05f);
    EXPECT_EQ(p->CURRENT_STATE, Constant::DANCE_STATE);
}

TEST(PlayerArmy, TheLastDeathHidesBarsAndSchedulesOneLoss) {
    UnitWorld u;
    PlayerSide* a = u.player(EnumPrefab::Prefab_BlueMonster_1, Place(u, 0));
    PlayerSide* b = u.player(EnumPrefab::Prefab_BlueMonster_1, Place(u, 1));
    EnemySide* e = u.enemy(EnumPrefab::Prefab_Enemy_Type_0, Vector3(0.0f, 0.0f, 10.0f));
    // Set by hand, so that finding it false after the last death shows a real change.
    u.match->hasStartMatch = true;
    u.run(0.05f);
    a->TakeDamage(1000);
    u.run(0.05f);
    EXPECT_FALSE(u.match->IsEndGame);
    EXPECT_TRUE(e->healthBar->activeSelf());
    b->TakeDamage(1000);
    u.run(0.05f);
    EXPECT_TRUE(u.match->IsEndGame);
    EXPECT_FALSE(u.match->hasStartMatch);
    EXPECT_FALSE(e->healthBar->activeSelf());
    EXPECT_TRUE(u.players->playerSides.empty());
}

TEST(EnemyArmy, KillsPayGoldAndTheLastOfAStageMovesTheMatchOn) {
    UnitWorld u(2);
    u.player(EnumPrefab::Prefab_BlueMonster_1, Place(u, 0));
    EnemySide* a = u.enemy(EnumPrefab::Prefab_Enemy_Type_0, Vector3(-1.0f, 0.0f, 10.0f), 0);
    EnemySide* b = u.enemy(EnumPrefab::Prefab_Enemy_Type_0, Vector3(1.0f, 0.0f, 10.0f), 0);
    u.enemy(EnumPrefab::Prefab_Enemy_Type_0, Vector3(0.0f, 0.0f, 38.0f), 1);
    u.run(0.05f);  // the record is loaded on the first frame
    // Set after the first frame, since loading the record would replace a value written earlier.
    // At income level 3 each kill here pays 25.
    u.data->playerData.incomeLevel = 3;
    const int gold = u.data->playerData.gold;
    a->TakeDamage(1000);
    u.run(0.05f);
    EXPECT_EQ(u.data->playerData.gold, gold + 25);
    // Group 0 still holds one enemy, so the match stays at stage 0; only the second kill empties
    // the group and moves it to stage 1.
    EXPECT_EQ(u.enemies->CheckEnemyCount(0), 1);
    EXPECT_EQ(u.match->currentStage, 0);
    bool label = false;
    for (auto* g : u.world.findObjectsOfType<EffectGold>())
        label = label || (g->goldTxt && g->goldTxt->text.find("25") != std::string::npos);
    EXPECT_TRUE(label) << "the floating amount shows 25";
    b->TakeDamage(1000);
    u.run(0.05f);
    EXPECT_EQ(u.data->playerData.gold, gold + 50);
    EXPECT_EQ(u.match->currentStage, 1);
    // A stage that doesn't exist gives -1, which keeps it apart from a group that is merely empty.
    EXPECT_EQ(u.enemies->CheckEnemyCount(5), -1);
}

TEST(EnemyArmy, OnlyTheCurrentStageGroupWakesUp) {
    UnitWorld u(3);
    u.player(EnumPrefab::Prefab_BlueMonster_1, Place(u, 0));
    EnemySide* now = u.enemy(EnumPrefab::Prefab_Enemy_Type_0, Vector3(0.0f, 0.0f, 10.0f), 0);
    EnemySide* later = u.enemy(EnumPrefab::Prefab_Enemy_Type_0, Vector3(0.0f, 0.0f, 38.0f), 1);
    u.run(0.05f);
    u.enemies->UpdateStateStage(Constant::FIND_ENEMY_STATE, 0);
    u.enemies->UpdateStateStage(Constant::FIND_ENEMY_STATE, 7);  // no such stage: nothing
    u.run(0.05f);
    // Only leaving idle is required, as the woken enemy may already have gone on from searching to
    // another state within this run.
    EXPECT_NE(now->CURRENT_STATE, Constant::IDLE_STATE);
    EXPECT_EQ(later->CURRENT_STATE, Constant::IDLE_STATE);
}

TEST(EnemyArmy, SurvivorsDanceWhenThePlayerArmyIsGone) {
    UnitWorld u;
    PlayerSide* p = u.player(EnumPrefab::Prefab_BlueMonster_1, Place(u, 0));
    EnemySide* e = u.enemy(EnumPrefab::Prefab_Enemy_Type_0, Vector3(0.0f, 0.0f, 10.0f));
    u.run(0.05f);
    // The enemy has to be searching already: it is when it looks for a target and finds none left
    // that it starts to dance.
    e->UpdateState(Constant::FIND_ENEMY_STATE);
    p->TakeDamage(1000);
    u.run(0.1f);
    EXPECT_EQ(e->CURRENT_STATE, Constant::DANCE_STATE);
}

TEST(PlayerArmy, AUnitTouchingTheGateRunsThroughItAndDances) {
    UnitWorld u;
    engine::GameObject* gate = nullptr;
    {
        engine::World::BuildScope scope(u.world);
        engine::GameObject& castle = u.world.createObject("Castle");
        auto& finale = castle.addComponent<CastleDestroy>();
        engine::GameObject& gatePoint = u.world.createObject("GatePoint", &castle.transform());
        gatePoint.transform().setPosition(Vector3(0.0f, 0.0f, 6.0f));
        engine::GameObject& targetPoint = u.world.createObject("TargetPoint", &castle.transform());
        targetPoint.transform().setPosition(Vector3(0.0f, 0.0f, 10.0f));
        finale.gatePoint = &gatePoint.transform();
        finale.targetPoint = &targetPoint.transform();
        gate = &u.world.createObject("Gate");
        gate->setTag(Constant::CASTLE_DESTROY_TAG);
        gate->transform().setPosition(Vector3(0.0f, 0.0f, 3.0f));
        gate->addComponent<engine::BoxCollider>(Vector3(6.0f, 2.0f, 1.0f)).setTrigger(true);
    }
    PlayerSide* p = u.player(EnumPrefab::Prefab_BlueMonster_1, Vector3(0.0f));
    // This unit stands off to the side and never touches the gate; it must stay idle, showing that
    // the run inside is started per unit.
    PlayerSide* away = u.player(EnumPrefab::Prefab_BlueMonster_1, Vector3(4.0f, 0.0f, -2.0f));
    u.run(0.05f);
    p->MoveToPos(Vector3(0.0f, 0.0f, 3.0f), 0.5f, nullptr, false);  // walks into the gate zone
    u.run(0.6f);
    // The walk of 0.5 s is over by now, so a unit still running has been taken over by the gate's
    // own run.
    EXPECT_EQ(p->CURRENT_STATE, Constant::RUN_STATE);
    EXPECT_EQ(away->CURRENT_STATE, Constant::IDLE_STATE);
    u.run(3.6f);  // at the gate (2.5 to 3.5 s) and on its way inside
    EXPECT_LE(std::abs(p->trans->position().x), 1.0f);
    EXPECT_EQ(p->CURRENT_STATE, Constant::RUN_STATE);
    u.run(2.1f);
    EXPECT_EQ(p->CURRENT_STATE, Constant::DANCE_STATE);
    // The unit may stop up to 1 away from the target point at z = 10; the extra 1e-4 only absorbs
    // float rounding.
    EXPECT_NEAR(p->trans->position().z, 10.0f, 1.0f + 1e-4f);
}

}  // namespace
