// A side's unit list keeps what its handles resolve to; the nearest-opponent scans read through
// that. What is kept must follow every change to the list and every destroyed member, and the
// scans must answer as the handles would: dead members skipped, positions read as they are now,
// equal distances won by the earlier member.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/units/ActorList.h"
#include "tests/game/units/UnitWorld.h"

using engine::Vector3;
using unit_test::kFrame;
using unit_test::UnitWorld;

namespace {

struct Member : engine::Component {
    explicit Member(engine::GameObject& owner) : engine::Component(owner) {}
};

std::vector<Member*> Resolved(const ActorList<Member>& list, const engine::World& w) {
    std::vector<Member*> out;
    for (const auto& r : *list.resolved(w)) {
        EXPECT_EQ(r.at, &r.actor->transform());
        out.push_back(r.actor);
    }
    return out;
}

TEST(ActorList, KeptMembersFollowChangesAndDestroys) {
    engine::World w;
    auto make = [&w](const char* name) { return &w.createObject(name).addComponent<Member>(); };
    Member* a = make("a");
    Member* b = make("b");
    Member* c = make("c");
    ActorList<Member> list;
    list.emplace_back(a);
    list.emplace_back(b);
    list.emplace_back(c);
    using V = std::vector<Member*>;
    EXPECT_EQ(Resolved(list, w), (V{a, b, c}));
    list.remove(b);
    EXPECT_EQ(Resolved(list, w), (V{a, c}));
    list.emplace_back(b);
    EXPECT_EQ(Resolved(list, w), (V{a, c, b})) << "a member that joins again goes last";

    w.destroy(a->gameObject());
    w.tick(kFrame);
    EXPECT_EQ(Resolved(list, w), (V{c, b})) << "a destroyed member is no longer kept";
    EXPECT_EQ(list.size(), 3u) << "its handle stays in the list, reading as none";
    // The newcomer may take the destroyed member's slot; it never joined the list.
    make("d");
    EXPECT_EQ(Resolved(list, w), (V{c, b}));

    const ActorList<Member> copy = list;
    list.clear();
    EXPECT_TRUE(Resolved(list, w).empty());
    EXPECT_EQ(Resolved(copy, w), (V{c, b})) << "a copy keeps its own members";
}

// Members of another world go without this world noticing: then only the handles can answer.
TEST(ActorList, AMemberOfAnotherWorldLeavesTheAnswerToTheHandles) {
    engine::World here;
    engine::World there;
    ActorList<Member> list;
    list.emplace_back(&here.createObject("a").addComponent<Member>());
    list.emplace_back(&there.createObject("b").addComponent<Member>());
    EXPECT_EQ(list.resolved(here), nullptr);
    EXPECT_EQ(list.resolved(there), nullptr);
    list.remove(list[1].get());
    ASSERT_NE(list.resolved(here), nullptr);
    EXPECT_EQ(list.resolved(here)->size(), 1u);
}

// Each case scans once (so the list keeps its members), changes something, and scans again; the
// second answer must be the one a scan through the handles gives.
TEST(ActorList, ScansAnswerAsTheHandlesDoAfterEachChange) {
    struct Case {
        const char* what;
        std::function<void(UnitWorld&, std::vector<EnemySide*>&)> change;
        int nearest;  ///< index into the enemies, -1 for none
    };
    // Enemies 0 and 2 stand equally far from the player (0 is listed first), 1 further away.
    const Case cases[] = {
        {"nothing", [](UnitWorld&, std::vector<EnemySide*>&) {}, 0},
        {"the nearest dies", [](UnitWorld&, std::vector<EnemySide*>& e) { e[0]->TakeDamage(1 << 30); }, 2},
        {"both nearest die",
         [](UnitWorld&, std::vector<EnemySide*>& e) {
             e[0]->TakeDamage(1 << 30);
             e[2]->TakeDamage(1 << 30);
         },
         1},
        {"the further one walks up",
         [](UnitWorld&, std::vector<EnemySide*>& e) { e[1]->transform().setPosition(Vector3(0.0f, 0.0f, 1.0f)); }, 1},
        {"the tie's first leaves and joins again",
         [](UnitWorld& u, std::vector<EnemySide*>& e) {
             auto& group = u.enemies->enemyByState[0];
             group.remove(e[0]);
             group.emplace_back(e[0]);
         },
         2},
        {"a nearer one joins",
         [](UnitWorld& u, std::vector<EnemySide*>& e) {
             e.push_back(u.enemy(EnumPrefab::Prefab_Enemy_Type_0, Vector3(0.0f, 0.0f, 0.5f)));
         },
         3},
        {"the tie's first is destroyed",
         [](UnitWorld& u, std::vector<EnemySide*>& e) {
             u.world.destroy(e[0]->gameObject());
             u.world.tick(kFrame);
         },
         2},
        {"the group is emptied", [](UnitWorld& u, std::vector<EnemySide*>&) { u.enemies->enemyByState[0].clear(); },
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UnitWorld u;
        PlayerSide* p = u.player(EnumPrefab::Prefab_BlueMonster_1, Vector3(0.0f));
        std::vector<EnemySide*> e{u.enemy(EnumPrefab::Prefab_Enemy_Type_0, Vector3(0.0f, 0.0f, 3.0f)),
                                  u.enemy(EnumPrefab::Prefab_Enemy_Type_0, Vector3(0.0f, 0.0f, 5.0f)),
                                  u.enemy(EnumPrefab::Prefab_Enemy_Type_0, Vector3(0.0f, 0.0f, -3.0f))};
        u.run(0.05f);
        const Vector3 from = p->transform().position();
        ASSERT_EQ(engine::sqrDistance(from, e[0]->transform().position()),
                  engine::sqrDistance(from, e[2]->transform().position()));
        ASSERT_EQ(p->FindEnemy(), e[0]);
        c.change(u, e);
        const auto& group = u.enemies->enemyByState[0];
        BaseActor* byHandles = NearestLivingActor(p->transform().position(), group);
        EXPECT_EQ(byHandles, c.nearest < 0 ? nullptr : e[static_cast<std::size_t>(c.nearest)]);
        EXPECT_EQ(p->FindEnemy(), byHandles);
    }
}

// The enemies scan the army's list the same way.
TEST(ActorList, EnemiesFindTheArmyMemberThatStillStands) {
    UnitWorld u;
    PlayerSide* near = u.player(EnumPrefab::Prefab_BlueMonster_1, Vector3(0.0f, 0.0f, 2.0f));
    PlayerSide* far = u.player(EnumPrefab::Prefab_BlueMonster_1, Vector3(0.0f, 0.0f, -2.0f));
    EnemySide* e = u.enemy(EnumPrefab::Prefab_Enemy_Type_0, Vector3(0.0f, 0.0f, 6.0f));
    u.run(0.05f);
    ASSERT_EQ(e->FindEnemy(), near);
    u.world.destroy(near->gameObject());
    u.world.tick(kFrame);
    EXPECT_EQ(e->FindEnemy(), far);
    PlayerSide* newcomer = u.player(EnumPrefab::Prefab_BlueMonster_1, Vector3(0.0f, 0.0f, 5.0f));
    EXPECT_EQ(e->FindEnemy(), newcomer);
}

}  // namespace
