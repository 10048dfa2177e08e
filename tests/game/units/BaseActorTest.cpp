// The unit base: reach by squared distance, damage and death, evolution, copies and bonuses.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/ui/Widgets.h"
#include "tests/game/units/UnitWorld.h"

using engine::Vector3;
using unit_test::UnitWorld;

namespace {

TEST(BaseActor, ReachComparesTheSquaredDistance) {
    struct Case {
        float attackRange;
        float distance;
        bool attacks;
    };
    const Case cases[] = {
        {4.0f, 2.0f, true},    // squared distance 4 = reach 4
        {4.0f, 2.01f, false},  // just outside
        {4.0f, 3.9f, false},   // within 4 but its square is not
        {9.0f, 2.9f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "range " << c.attackRange << " distance " << c.distance);
        UnitWorld u;
        PlayerSide* p = u.player(EnumPrefab::Prefab_BlueMonster_1, Vector3(0.0f));
        EnemySide* e = u.enemy(EnumPrefab::Prefab_Enemy_Type_0, Vector3(0.0f, 0.0f, c.distance));
        u.run(0.05f);
        p->attackRange = c.attackRange;
        p->MoveToTarget(e);
        EXPECT_EQ(p->CURRENT_STATE == Constant::ATTACK_STATE, c.attacks);
    }
}

// A unit keeps asking the match manager it found while that one stands, even when a second one
// appears; once it goes, the unit follows the one that stands now.
TEST(BaseActor, UnitsFollowTheMatchManagerThatStandsNow) {
    UnitWorld u(2);
    PlayerSide* p = u.player(EnumPrefab::Prefab_BlueMonster_1, Vector3(0.0f));
    EnemySide* first = u.enemy(EnumPrefab::Prefab_Enemy_Type_0, Vector3(0.0f, 0.0f, 3.0f), 0);
    EnemySide* second = u.enemy(EnumPrefab::Prefab_Enemy_Type_0, Vector3(0.0f, 0.0f, 9.0f), 1);
    u.run(0.05f);
    EXPECT_EQ(p->FindEnemy(), first);
    MatchManager& later = u.world.createObject("LaterMatch").addComponent<MatchManager>();
    later.stages = 2;
    later.currentStage = 1;
    u.run(0.05f);
    EXPECT_EQ(p->FindEnemy(), first) << "the first manager still stands";
    u.world.destroy(u.match->gameObject());
    u.match = nullptr;
    u.run(0.05f);
    EXPECT_EQ(p->FindEnemy(), second);
}

// Each call closes a quarter of the model's remaining turn towards the target, from whatever the
// shell and the model face at that moment (the model keeps its turn normalised): a repeated
// question may reuse an answer, a changed shell turn, model turn or direction may not.
TEST(BaseActor, LookAtTargetTurnsAQuarterFromWhereTheModelFacesNow) {
    struct Step {
        const char* what;
        Vector3 target;
        float shellYaw;  ///< degrees, set on the shell before the call
        float modelYaw;  ///< degrees, set on the model before the call; NaN: left as it is
    };
    const float keep = std::nanf("");
    const Step steps[] = {
        {"first look", {3.0f, 0.0f, 4.0f}, 0.0f, keep},
        {"same target", {3.0f, 5.0f, 4.0f}, 0.0f, keep},
        {"same again", {3.0f, 0.0f, 4.0f}, 0.0f, keep},
        {"new target", {-2.0f, 0.0f, 1.0f}, 0.0f, keep},
        {"back to the first", {3.0f, 0.0f, 4.0f}, 0.0f, keep},
        {"shell turned", {3.0f, 0.0f, 4.0f}, 40.0f, keep},
        {"model turned by others", {3.0f, 0.0f, 4.0f}, 40.0f, -70.0f},
        {"standing on the point", {0.0f, 2.0f, 0.0f}, 40.0f, keep},
        {"model set back to the last answer's input", {3.0f, 0.0f, 4.0f}, 40.0f, -70.0f},
        {"the same model turn under another shell turn", {3.0f, 0.0f, 4.0f}, 10.0f, -70.0f},
        {"the same turns towards another target", {-2.0f, 0.0f, 1.0f}, 10.0f, -70.0f},
        {"the question before last again", {3.0f, 0.0f, 4.0f}, 10.0f, -70.0f},
        {"and the last one again", {-2.0f, 0.0f, 1.0f}, 10.0f, -70.0f},
        {"a third question between them", {1.0f, 0.0f, -5.0f}, 10.0f, -70.0f},
        {"the first of the two, now two questions back", {3.0f, 0.0f, 4.0f}, 10.0f, -70.0f},
    };
    UnitWorld u;
    PlayerSide* p = u.player(EnumPrefab::Prefab_BlueMonster_1, Vector3(0.0f));
    u.run(0.05f);
    engine::Transform* model = p->modelTrans.get();
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->parent(), nullptr);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        p->trans->setLocalEulerAngles(Vector3(0.0f, step.shellYaw, 0.0f));
        if (!std::isnan(step.modelYaw)) model->setLocalEulerAngles(Vector3(0.0f, step.modelYaw, 0.0f));
        const engine::Quaternion above = model->parent()->rotation();
        const engine::Quaternion local = model->localRotation();
        Vector3 dir = step.target - p->trans->position();
        dir.y = 0.0f;
        const engine::Quaternion expected =
            engine::sqrMagnitude(dir) == 0.0f
                ? local
                : glm::normalize(glm::inverse(above) *
                                 engine::slerp(glm::normalize(above * local), engine::lookRotation(dir), 0.25f));
        p->LookAtTarget(step.target);
        const engine::Quaternion got = model->localRotation();
        EXPECT_TRUE(got.w == expected.w && got.x == expected.x && got.y == expected.y && got.z == expected.z)
            << "got (" << got.w << ", " << got.x << ", " << got.y << ", " << got.z << ") expected (" << expected.w
            << ", " << expected.x << ", " << expected.y << ", " << expected.z << ")";
    }
}

// Turning again and again towards a target that stands, the model closes in until its turn
// settles or swings between neighbouring values; every step is still the quarter turn from where
// it faces then.
TEST(BaseActor, LookAtTargetStaysExactWhileTheTurnSettles) {
    UnitWorld u;
    PlayerSide* p = u.player(EnumPrefab::Prefab_BlueMonster_1, Vector3(0.0f));
    u.run(0.05f);
    engine::Transform* model = p->modelTrans.get();
    ASSERT_NE(model, nullptr);
    // These turns end swinging between two values after some fifty steps.
    p->trans->setLocalEulerAngles(Vector3(0.0f, 5.0f, 0.0f));
    model->setLocalEulerAngles(Vector3(0.0f, 0.0f, 0.0f));
    const Vector3 target(-2.0f, 0.0f, 1.0f);
    const engine::Quaternion above = model->parent()->rotation();
    Vector3 dir = target - p->trans->position();
    dir.y = 0.0f;
    const engine::Quaternion facing = engine::lookRotation(dir);
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(testing::Message() << "step " << i);
        const engine::Quaternion local = model->localRotation();
        const engine::Quaternion expected =
            glm::normalize(glm::inverse(above) * engine::slerp(glm::normalize(above * local), facing, 0.25f));
        p->LookAtTarget(target);
        const engine::Quaternion got = model->localRotation();
        ASSERT_TRUE(got.w == expected.w && got.x == expected.x && got.y == expected.y && got.z == expected.z);
    }
}

TEST(BaseActor, LethalDamageKillsOnceAndReturnsTheShellAfterTwoSeconds) {
    UnitWorld u;
    PlayerSide* p = u.player(EnumPrefab::Prefab_BlueMonster_1, Vector3(0.0f));
    u.run(0.05f);
    p->health = 3;
    p->TakeDamage(3);
    EXPECT_EQ(p->health, 0);
    EXPECT_TRUE(p->IsDead());
    EXPECT_EQ(p->healthText->text(), "0");
    EXPECT_EQ(p->CURRENT_ACTION, Constant::DIE_ANIM);
    EXPECT_EQ(u.counter->queuedActions.size(), 1u);
    p->TakeDamage(5);  // dying: ignored, no second return is queued
    EXPECT_EQ(p->health, 0);
    EXPECT_EQ(u.counter->queuedActions.size(), 1u);
    u.run(1.9f);
    EXPECT_TRUE(p->gameObject().activeSelf());
    u.run(0.2f);
    EXPECT_FALSE(p->gameObject().activeSelf());
    EXPECT_EQ(p->gameObject().transform().parent(), u.pool->pools);
}

TEST(BaseActor, LevelUpEvolvesRecoloursOrAppliesTheTopTierBonus) {
    struct Case {
        EnumPrefab from;
        bool isLevelUp;
        ActorType upper;
        EnumPrefab expectModel;
        ActorType expectType;
        EvolutionLevel expectLevel;
    };
    const Case cases[] = {
        {EnumPrefab::Prefab_BlueMonster_1, true, ActorType::Blue, EnumPrefab::Prefab_BlueMonster_2, ActorType::Blue,
         EvolutionLevel::LEVEL_2},
        {EnumPrefab::Prefab_GreenMonster_2, false, ActorType::Red, EnumPrefab::Prefab_RedMonster_2, ActorType::Red,
         EvolutionLevel::LEVEL_2},
        {EnumPrefab::Prefab_OrangeMonster_3, true, ActorType::Orange, EnumPrefab::Prefab_OrangeMonster_3,
         ActorType::Orange, EvolutionLevel::LEVEL_3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EnumPrefabName(c.from)));
        UnitWorld u;
        PlayerSide* p = u.player(c.from, Vector3(0.0f));
        engine::Transform* modelBefore = p->modelTrans.get();
        const int healthBefore = p->initHealth;
        const int damageBefore = p->damage;
        const float speedBefore = p->attackSpeed;
        p->LevelUp(c.isLevelUp, c.upper);
        EXPECT_EQ(p->id, c.expectModel);
        EXPECT_EQ(p->type, c.expectType);
        EXPECT_EQ(p->level, c.expectLevel);
        ASSERT_NE(p->modelTrans.get(), nullptr);
        EXPECT_EQ(p->modelTrans->gameObject().name(), EnumPrefabName(c.expectModel));
        if (c.from == c.expectModel) {
            const MaxEvolutionData* bonus = u.data->FindMaxEvolution(c.from);
            ASSERT_NE(bonus, nullptr);
            EXPECT_EQ(p->modelTrans.get(), modelBefore) << "the top tier keeps its model";
            EXPECT_EQ(p->initHealth, healthBefore + bonus->health);
            EXPECT_EQ(p->health, p->initHealth);
            EXPECT_EQ(p->damage, damageBefore + bonus->damage);
            EXPECT_FLOAT_EQ(p->attackSpeed, speedBefore + speedBefore * bonus->attackSpeed / 100.0f);
        } else {
            const ActorData* entry = u.data->FindActor(c.expectModel);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(p->initHealth, entry->health);
            EXPECT_EQ(p->damage, entry->damage);
            EXPECT_FALSE(modelBefore->gameObject().activeSelf()) << "the old model went back to the pool";
        }
    }
}

TEST(BaseActor, PowerLevelAddsHealthToPlayerModelsButNotToSheepOrEnemies) {
    UnitWorld u;
    u.run(0.05f);  // the record is loaded on the first frame
    u.data->playerData.powerLevel = 3;
    const int blue = u.data->FindActor(EnumPrefab::Prefab_BlueMonster_1)->health;
    const int sheep = u.data->FindActor(EnumPrefab::Prefab_Sheep)->health;
    const int enemy = u.data->FindActor(EnumPrefab::Prefab_Enemy_Type_0)->health;
    PlayerSide* p = u.player(EnumPrefab::Prefab_BlueMonster_1, Vector3(0.0f));
    EXPECT_EQ(p->initHealth, blue + 15);
    p->Transformation(EnumPrefab::Prefab_Sheep, nullptr);
    EXPECT_EQ(p->initHealth, sheep);
    EXPECT_EQ(u.enemy(EnumPrefab::Prefab_Enemy_Type_0, Vector3(0.0f, 0.0f, 5.0f))->initHealth, enemy);
}

TEST(BaseActor, UpgradeMakesThePresentHealthFull) {
    UnitWorld u;
    PlayerSide* p = u.player(EnumPrefab::Prefab_BlueMonster_1, Vector3(0.0f));
    p->UpdateAttribute(20, 1.0f, 1.0f, 4);
    p->health = 7;
    p->Upgrade(10, 5);
    EXPECT_EQ(p->health, 17);
    EXPECT_EQ(p->initHealth, 17);
    EXPECT_EQ(p->damage, 9);
    EXPECT_EQ(p->healthText->text(), "17");
    EXPECT_FLOAT_EQ(p->healthImg->fillAmount(), 1.0f);
}

// Upgrade cards and top-tier bonuses pile up over endless play: the sums stop at the 32-bit limit.
TEST(BaseActor, HealthAndDamageSaturateInsteadOfWrapping) {
    UnitWorld u;
    PlayerSide* p = u.player(EnumPrefab::Prefab_BlueMonster_1, Vector3(0.0f));
    p->UpdateAttribute(2147483600, 1.0f, 1.0f, 2147483600);
    p->Upgrade(1000, 1000);
    EXPECT_EQ(p->health, 2147483647);
    EXPECT_EQ(p->damage, 2147483647);
    p->TakeDamage(-2147483647 - 1);  // a negative blow must not wrap either
    EXPECT_EQ(p->health, 2147483647);
    EXPECT_FALSE(p->IsDead());
}

TEST(BaseActor, UpdateActionWritesTheParameterOnlyWhenItChanges) {
    UnitWorld u;
    PlayerSide* p = u.player(EnumPrefab::Prefab_BlueMonster_1, Vector3(0.0f));
    engine::Animator* a = p->anim.get();
    ASSERT_NE(a, nullptr);
    p->UpdateAction(Constant::RUN_ANIM);
    EXPECT_EQ(a->getInteger("Action"), Constant::RUN_ANIM);
    a->setInteger("Action", 3);  // someone else wrote it; an equal request must not touch it
    p->UpdateAction(Constant::RUN_ANIM);
    EXPECT_EQ(a->getInteger("Action"), 3);
}

TEST(BaseActor, AReusedModelShowsWhatItsNewWearerDoes) {
    UnitWorld u;
    PlayerSide* first = u.player(EnumPrefab::Prefab_BlueMonster_1, Vector3(0.0f));
    u.run(0.05f);
    first->TakeDamage(1000);  // dies: its model's animation shows the die clip
    u.run(2.1f);              // shell (wearing the model) back in the pool
    // The shell is reused for another colour, which puts the dead-looking model into the pool...
    u.player(EnumPrefab::Prefab_GreenMonster_1, Vector3(1.0f, 0.0f, 0.0f));
    // ...and a fresh shell then takes that model.
    PlayerSide* third = u.player(EnumPrefab::Prefab_BlueMonster_1, Vector3(2.0f, 0.0f, 0.0f));
    ASSERT_NE(third->anim.get(), nullptr);
    u.run(0.05f);
    EXPECT_EQ(third->CURRENT_STATE, Constant::IDLE_STATE);
    EXPECT_EQ(third->anim->getInteger("Action"), Constant::IDLE_ANIM);
}

}  // namespace
