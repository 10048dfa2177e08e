// Collider bounds under scale and rotation, shape-against-shape overlap, and ray casts with
// layer masks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// Compares one component at a time, so a failure names the axis that is off. The tolerance is
// absolute, and a mismatch is recorded without ending the test.
void expectNear(const Vector3& got, const Vector3& want, float eps = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

}  // namespace

// Each case builds one collider through the public setters and states the world bounds worked out
// by hand. Extents are half sizes, measured from the centre to a face.
TEST(ColliderBounds, HonourPositionRotationScaleAndParent) {
    struct Case {
        const char* name;
        std::function<Collider&(World&)> make;
        Vector3 center, extents;
    };
    const std::vector<Case> cases = {
        {"box scaled and turned 90 about y",
         [](World& w) -> Collider& {
             GameObject& o = w.createObject("o");
             o.transform().setPosition({1, 2, 3});
             o.transform().setEulerAngles({0, 90, 0});
             o.transform().setLocalScale({2, 1, 1});
             // The scale makes the size 2 by 2 by 3, so the half sizes are 1, 1 and 1.5. The
             // quarter turn swaps x and z, giving 1.5, 1, 1. The centre offset of 0.5 doubles to 1
             // and points along -z, so z goes from 3 to 2.
             auto& c = o.addComponent<BoxCollider>(Vector3(1, 2, 3));
             c.setCenter({0.5f, 0, 0});  // local x becomes world -z after the turn, scaled by 2
             return c;
         },
         {1, 2, 2},
         {1.5f, 1, 1}},
        {"box turned 45 about y grows its bounds",
         [](World& w) -> Collider& {
             GameObject& o = w.createObject("o");
             o.transform().setEulerAngles({0, 45, 0});
             // The half size is 1. Turned by 45 degrees, a corner reaches cos 45 + sin 45 = 1.414
             // along x and z, while y keeps its 1 because the turn is about that axis.
             return o.addComponent<BoxCollider>(Vector3(2, 2, 2));
         },
         {0, 0, 0},
         {std::sqrt(2.0f), 1, std::sqrt(2.0f)}},
        {"sphere takes the largest axis scale",
         [](World& w) -> Collider& {
             GameObject& o = w.createObject("o");
             o.transform().setLocalScale({1, 3, 0.5f});
             // A sphere stays round under uneven scale: the largest factor, 3, gives 0.5 * 3 = 1.5
             // on all three axes, even on z where the scale is 0.5.
             return o.addComponent<SphereCollider>(0.5f);
         },
         {0, 0, 0},
         {1.5f, 1.5f, 1.5f}},
        {"capsule along x rolled upright",
         [](World& w) -> Collider& {
             GameObject& o = w.createObject("o");
             o.transform().setEulerAngles({0, 0, 90});
             // The height of 3 includes both caps, so half of it is 1.5. The roll about z carries
             // that length from x to y and leaves the radius, 0.5, on the other two axes.
             return o.addComponent<CapsuleCollider>(0.5f, 3.0f, CapsuleAxis::X);
         },
         {0, 0, 0},
         {0.5f, 1.5f, 0.5f}},
        {"child of a scaled, moved parent",
         [](World& w) -> Collider& {
             GameObject& p = w.createObject("parent");
             p.transform().setPosition({0, 0, 10});
             p.transform().setLocalScale({2, 2, 2});
             GameObject& o = w.createObject("child", &p.transform());
             o.transform().setLocalPosition({1, 0, 0});
             auto& c = o.addComponent<CapsuleCollider>(0.25f, 2.0f, CapsuleAxis::Y);
             // The parent's scale reaches position, centre and size alike: the child lands at x =
             // 2, the centre rises by 0.5 * 2 = 1, the radius becomes 0.5 and the half height 2.
             c.setCenter({0, 0.5f, 0});
             return c;
         },
         {2, 1, 10},
         {0.5f, 2, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps the objects of earlier cases out. It owns the collider,
        // so the reference taken next is good until the end of this pass.
        World world;
        Collider& col = c.make(world);
        expectNear(col.bounds().center, c.center);
        expectNear(col.bounds().extents, c.extents);
        // The centre can also be asked for without the extents, and that answer has to agree with
        // the one from the full bounds.
        expectNear(col.boundsCenter(), c.center);
    }
}

namespace {

/// A capsule and a box on a child of a parent, built afresh from the poses and fields of another.
struct CapsuleRig {
    // The members below are initialised in the order they are declared, and each uses one above
    // it: the parent needs the world, the unit needs the parent, and both colliders need the unit.
    // Reordering them would use a member before it exists.
    World world;
    Transform& parent = world.createObject("parent").transform();
    GameObject& unit = world.createObject("unit", &parent);
    CapsuleCollider& col = unit.addComponent<CapsuleCollider>(0.35f, 1.2f);
    BoxCollider& box = unit.addComponent<BoxCollider>(Vector3(0.5f, 1.0f, 2.0f));

    // Copies the settings and not the computed results, so this rig has to work out its own
    // shapes. The parent's scale is left out because no change in the test touches it; a change
    // that did would need a line here, or the two rigs would differ for the wrong reason.
    void copy(const CapsuleRig& from) {
        parent.setLocalPosition(from.parent.localPosition());
        parent.setLocalRotation(from.parent.localRotation());
        unit.transform().setLocalPosition(from.unit.transform().localPosition());
        unit.transform().setLocalRotation(from.unit.transform().localRotation());
        unit.transform().setLocalScale(from.unit.transform().localScale());
        col.setCenter(from.col.center());
        col.setRadius(from.col.radius());
        col.setHeight(from.col.height());
        col.setAxis(from.col.axis());
        box.setCenter(from.box.center());
        box.setSize(from.box.size());
    }
};

}  // namespace

// Capsules and boxes remember their world shape and bounds between changes; after any change
// they must give bit for bit what ones built afresh in the same pose give.
TEST(ColliderBounds, RememberedCapsuleAndBoxMatchFreshOnesAfterEachChange) {
    const Quaternion turn = quatFromEuler(Vector3(0.0f, 37.0f, 0.0f));
    const Quaternion tilt = quatFromEuler(Vector3(15.0f, 0.0f, 5.0f));
    // The changes pile up on one rig, so order matters: a move after the turn or after the field
    // changes runs on a pose that already carries them. That tries a plain move on top of
    // remembered values which are themselves the result of other changes.
    const struct {
        const char* name;
        std::function<void(CapsuleRig&)> change;
    } changes[] = {
        {"move",
         [](CapsuleRig& r) {
             r.unit.transform().setLocalPosition({1.5f, 0.0f, -2.25f});
         }},
        {"move again",
         [](CapsuleRig& r) {
             r.unit.transform().setLocalPosition({1.75f, 0.0f, -2.0f});
         }},
        {"turn", [&](CapsuleRig& r) { r.unit.transform().setLocalRotation(tilt); }},
        {"move after the turn",
         [](CapsuleRig& r) {
             r.unit.transform().setLocalPosition({-3.0f, 0.5f, 7.0f});
         }},
        {"scale",
         [](CapsuleRig& r) {
             // The factors differ per axis and stay in force for the rest of the list, so the
             // later radius, height and axis changes are also tried under uneven scale.
             r.unit.transform().setLocalScale({1.0f, 2.0f, 0.5f});
         }},
        {"parent moves",
         [](CapsuleRig& r) {
             // Nothing on the unit itself is set here, yet its world pose moves. Remembered values
             // checked against the unit's local pose alone would go stale.
             r.parent.setLocalPosition({0.0f, 0.0f, 10.0f});
         }},
        {"parent turns", [&](CapsuleRig& r) { r.parent.setLocalRotation(turn); }},
        {"centre",
         [](CapsuleRig& r) {
             r.col.setCenter({0.0f, 0.6f, 0.0f});
         }},
        {"radius", [](CapsuleRig& r) { r.col.setRadius(0.8f); }},
        {"height", [](CapsuleRig& r) { r.col.setHeight(3.0f); }},
        {"axis", [](CapsuleRig& r) { r.col.setAxis(CapsuleAxis::Z); }},
        {"box centre",
         [](CapsuleRig& r) {
             r.box.setCenter({0.25f, 0.0f, -0.5f});
         }},
        {"box size",
         [](CapsuleRig& r) {
             r.box.setSize({3.0f, 0.5f, 1.0f});
         }},
        {"move after the fields",
         [](CapsuleRig& r) {
             r.unit.transform().setLocalPosition({2.0f, 0.0f, 2.0f});
         }},
    };
    // This rig lives through the whole list. Its bounds are asked for before the first change so
    // that there is already an answer to go stale; otherwise the first move would test nothing but
    // a first computation.
    CapsuleRig kept;
    (void)kept.col.bounds();
    (void)kept.box.bounds();
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        c.change(kept);
        // Built anew on each pass and given its final pose before the test asks it for anything,
        // so it serves as the expected answer.
        CapsuleRig fresh;
        fresh.copy(kept);
        const Bounds got = kept.col.bounds(), want = fresh.col.bounds();
        // Compared bit for bit, not within a tolerance: a small drift from updating a remembered
        // value in a different way than computing it would otherwise pass unnoticed.
        EXPECT_TRUE(sameBits(got.center, want.center) && sameBits(got.extents, want.extents));
        Vector3 ka, kb, fa, fb;
        float kr, fr;
        // The segment's ends and radius are checked besides the bounds, since correct bounds do
        // not prove that the shape used for overlaps was refreshed too.
        kept.col.worldSegment(ka, kb, kr);
        fresh.col.worldSegment(fa, fb, fr);
        EXPECT_TRUE(sameBits(ka, fa) && sameBits(kb, fb) && sameBits(kr, fr));
        const Bounds gotBox = kept.box.bounds(), wantBox = fresh.box.bounds();
        EXPECT_TRUE(sameBits(gotBox.center, wantBox.center) && sameBits(gotBox.extents, wantBox.extents));
        Vector3 kc, kh, fc, fh;
        glm::mat3 kAxes, fAxes;
        // Centre, axes and half sizes are compared separately, the axes one column at a time. Two
        // different orientations can share the same bounds.
        kept.box.worldBox(kc, kAxes, kh);
        fresh.box.worldBox(fc, fAxes, fh);
        EXPECT_TRUE(sameBits(kc, fc) && sameBits(kh, fh) && sameBits(kAxes[0], fAxes[0]) &&
                    sameBits(kAxes[1], fAxes[1]) && sameBits(kAxes[2], fAxes[2]));
    }
}

TEST(ColliderOverlap, ShapePairs) {
    struct Case {
        const char* name;
        std::function<void(World&, Collider*&, Collider*&)> make;
        bool overlap;
    };
    // Places a new object and hands it back so that a collider can be added in the same
    // expression. The cases hold this helper by reference, so it has to outlive them.
    auto at = [](World& w, Vector3 p, Vector3 euler = {}) -> GameObject& {
        GameObject& o = w.createObject("o");
        o.transform().setPosition(p);
        o.transform().setEulerAngles(euler);
        return o;
    };
    const std::vector<Case> cases = {
        // Bounds overlap, shapes do not: the pre-test alone would be wrong.
        {"turned boxes corner to corner",
         [&](World& w, Collider*& a, Collider*& b) {
             // Each box reaches 1.414 along x and z, so the bounds overlap at 2.3 apart (2.3 <
             // 2.83). Along the diagonal the centres are 2.3 * 1.414 = 3.25 apart, and the facing
             // sides reach just 1 + 1 = 2.
             a = &at(w, {0, 0, 0}, {0, 45, 0}).addComponent<BoxCollider>(Vector3(2));
             b = &at(w, {2.3f, 0, 2.3f}, {0, 45, 0}).addComponent<BoxCollider>(Vector3(2));
         },
         false},
        {"turned boxes face to face",
         [&](World& w, Collider*& a, Collider*& b) {
             a = &at(w, {0, 0, 0}, {0, 45, 0}).addComponent<BoxCollider>(Vector3(2));
             // On the same diagonal the centres are now 1.3 * 1.414 = 1.84 apart, less than 2, so
             // the boxes cut into each other.
             b = &at(w, {1.3f, 0, 1.3f}, {0, 45, 0}).addComponent<BoxCollider>(Vector3(2));
         },
         true},
        {"sphere beside a box corner",
         [&](World& w, Collider*& a, Collider*& b) {
             a = &at(w, {0, 0, 0}).addComponent<BoxCollider>(Vector3(2));
             // The nearest point of the box is its edge at x = 1, z = 1, which is 0.6 * 1.414 =
             // 0.85 away and so beyond the radius of 0.8. The bounds do overlap, as the sphere's
             // begin at 0.8.
             b = &at(w, {1.6f, 0, 1.6f}).addComponent<SphereCollider>(0.8f);
         },
         false},
        {"sphere touching a box face",
         [&](World& w, Collider*& a, Collider*& b) {
             a = &at(w, {0, 0, 0}).addComponent<BoxCollider>(Vector3(2));
             b = &at(w, {1.7f, 0, 0}).addComponent<SphereCollider>(0.8f);
         },
         true},
        {"lying capsule reaching into a box",
         [&](World& w, Collider*& a, Collider*& b) {
             a = &at(w, {0, 0, 0}).addComponent<BoxCollider>(Vector3(1));
             // Half the height is 1.7, so the tip reaches x = 0.3, inside the box face at 0.5. The
             // next case stands the same capsule upright, where it reaches no nearer than x = 1.8.
             b = &at(w, {2.0f, 0, 0}).addComponent<CapsuleCollider>(0.2f, 3.4f, CapsuleAxis::X);
         },
         true},
        {"standing capsule beside a box",
         [&](World& w, Collider*& a, Collider*& b) {
             a = &at(w, {0, 0, 0}).addComponent<BoxCollider>(Vector3(1));
             b = &at(w, {2.0f, 0, 0}).addComponent<CapsuleCollider>(0.2f, 3.4f, CapsuleAxis::Y);
         },
         false},
        {"crossed capsules",
         [&](World& w, Collider*& a, Collider*& b) {
             a = &at(w, {0, 0, 0}).addComponent<CapsuleCollider>(0.3f, 4.0f, CapsuleAxis::X);
             // The two segments pass 0.5 apart, less than the radii together, 0.6.
             b = &at(w, {0, 0.5f, 0}).addComponent<CapsuleCollider>(0.3f, 4.0f, CapsuleAxis::Z);
         },
         true},
        {"spheres apart",
         [&](World& w, Collider*& a, Collider*& b) {
             a = &at(w, {0, 0, 0}).addComponent<SphereCollider>(0.5f);
             b = &at(w, {0, 0, 1.01f}).addComponent<SphereCollider>(0.5f);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        Collider* a = nullptr;
        Collider* b = nullptr;
        c.make(world, a, b);
        EXPECT_EQ(Physics::overlap(*a, *b), c.overlap);
        // Asked both ways round, because the answer must not depend on which shape comes first.
        EXPECT_EQ(Physics::overlap(*b, *a), c.overlap);
    }
}

// A ground slab on layer 8, a unit box on layer 3 in front of it, a trigger in front of both.
// A capsule against a box is decided near its reach with shortcuts for the common cases (ends
// inside or close to the box); every answer away from the boundary must be the geometric one.
TEST(ColliderOverlap, CapsuleAgainstBoxMatchesTheDistanceAroundTheReach) {
    World world;
    GameObject& zone = world.createObject("zone");
    auto& box = zone.addComponent<BoxCollider>(Vector3(6.0f, 2.6f, 1.0f));
    // The offset lies on the y axis, so turning the zone about y spins the box in place. It spans
    // 0.2 to 2.8 in height at either turn.
    box.setCenter({0.0f, 1.5f, 0.0f});
    GameObject& unit = world.createObject("unit");
    auto& capsule = unit.addComponent<CapsuleCollider>(0.35f, 1.2f);
    // Distance from the capsule's segment to the box, densely sampled in double precision.
    auto reference = [&]() {
        Vector3 c, h, a, b;
        glm::mat3 axes;
        float r;
        box.worldBox(c, axes, h);
        capsule.worldSegment(a, b, r);
        double best = 1e30;
        // The segment is 1.2 - 2 * 0.35 = 0.5 long, so samples lie 0.001 apart and the closest
        // point is at most 0.0005 from one of them. That is well inside the margin skipped below.
        for (int i = 0; i <= 500; ++i) {
            const double t = i / 500.0;
            double sq = 0.0;
            for (int k = 0; k < 3; ++k) {
                double local = 0.0;
                // Projects the sample's offset from the box centre onto box axis k, which gives
                // its coordinate in the box's own frame.
                for (int j = 0; j < 3; ++j) local += (a[j] + t * (b[j] - a[j]) - c[j]) * axes[k][j];
                // Counts just the part beyond the half size. A sample within the box on all three
                // axes therefore gets distance 0, and the gap becomes minus the radius.
                const double excess = std::max(0.0, std::abs(local) - h[k]);
                sq += excess * excess;
            }
            best = std::min(best, std::sqrt(sq));
        }
        return best - r;  // negative or zero: they touch
    };
    // These tallies keep the sweep honest: if the poses all fell on one side, or nearly all were
    // skipped as too close, the comparisons would pass without proving much.
    int touching = 0, apart = 0;
    // The ranges straddle the boundary. Unturned, the box ends at x = 3 and the upright capsule
    // touches up to 3.35, between 2.6 and 3.8; in z the limit is 0.85, within the 1.2 swept to
    // each side.
    for (float turn : {0.0f, 30.0f})
        for (float tilt : {0.0f, 50.0f, 90.0f})
            for (float x = 2.6f; x <= 3.8f; x += 0.2f)
                for (float y = -0.6f; y <= 3.6f; y += 0.4f)
                    for (float z = -1.2f; z <= 1.2f; z += 0.15f) {
                        zone.transform().setEulerAngles({0.0f, turn, 0.0f});
                        unit.transform().setPosition({x, y, z});
                        unit.transform().setEulerAngles({tilt, 0.0f, 0.0f});
                        const double gap = reference();
                        if (std::abs(gap) < 3e-3) continue;  // too close to call by sampling
                        SCOPED_TRACE(testing::Message() << "turn " << turn << " tilt " << tilt << " at " << x << ", "
                                                        << y << ", " << z << " gap " << gap);
                        // A fatal check, so the first wrong pose ends the test with its trace
                        // instead of flooding the log from thousands of poses.
                        ASSERT_EQ(Physics::overlap(box, capsule), gap <= 0.0);
                        ASSERT_EQ(Physics::overlap(capsule, box), gap <= 0.0);
                        ++(gap <= 0.0 ? touching : apart);
                    }
    // Both answers, and plenty of each, came up.
    EXPECT_GT(touching, 500);
    EXPECT_GT(apart, 500);
}

// Stacks three shapes on the y axis: ground with its top at 0, a unit sphere with its top at 2.5,
// and a trigger from 4 to 6. The world is declared first because the references below are made
// from it.
struct RaycastFixture : ::testing::Test {
    World world;
    BoxCollider& ground = world.createObject("ground").addComponent<BoxCollider>(Vector3(20, 1, 20));
    SphereCollider& unit = world.createObject("unit").addComponent<SphereCollider>(0.5f);
    SphereCollider& trigger = world.createObject("trigger").addComponent<SphereCollider>(1.0f);
    RaycastFixture() {
        ground.gameObject().setLayer(8);
        ground.transform().setPosition({0, -0.5f, 0});
        unit.gameObject().setLayer(3);
        unit.transform().setPosition({0, 2, 0});
        // Without this the trigger would be the nearest thing to a ray coming down from y = 10, at
        // distance 4.
        trigger.setTrigger(true);
        trigger.transform().setPosition({0, 5, 0});
    }
};

TEST_F(RaycastFixture, LayerMaskChoosesWhatIsHit) {
    const Ray down{{0, 10, 0}, {0, -1, 0}};
    RaycastHit hit;
    ASSERT_TRUE(world.physics().raycast(down, 100.0f, kAllLayers, hit));
    EXPECT_EQ(hit.collider, &unit);  // nearest solid; the trigger is never hit
    EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);
    expectNear(hit.normal, {0, 1, 0});

    // The mask leaves out the unit's layer, so the ray passes through it to the ground: 10 down to
    // y = 0. The same hit is reused and must be overwritten in full.
    ASSERT_TRUE(world.physics().raycast(down, 100.0f, layerBit(8), hit));
    EXPECT_EQ(hit.collider, &ground);
    expectNear(hit.point, {0, 0, 0});
    EXPECT_NEAR(hit.distance, 10.0f, 1e-4f);
}

// The near misses are close ones: the unit is 7.5 away but the ray ends at 7, and the ground
// reaches x = 10 while the ray falls at x = 30.
TEST_F(RaycastFixture, MissesLeaveTheHitUntouched) {
    struct Case {
        const char* name;
        Ray ray;
        float maxDistance;
        std::uint32_t mask;
    };
    const std::vector<Case> cases = {
        {"pointing away", {{0, 10, 0}, {0, 1, 0}}, 100.0f, kAllLayers},
        {"too short", {{0, 10, 0}, {0, -1, 0}}, 7.0f, kAllLayers},
        {"layer not in mask", {{0, 10, 0}, {0, -1, 0}}, 100.0f, layerBit(5)},
        {"beside everything", {{30, 10, 0}, {0, -1, 0}}, 100.0f, kAllLayers},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        // No real hit has a negative distance, so a write made on a miss would show.
        hit.distance = -1.0f;
        EXPECT_FALSE(world.physics().raycast(c.ray, c.maxDistance, c.mask, hit));
        EXPECT_EQ(hit.distance, -1.0f);
        EXPECT_EQ(hit.collider, nullptr);
    }
    // With both solids switched off, the ray that would have met the unit at 7.5 finds nothing,
    // although the trigger is still on its way.
    ground.setEnabled(false);
    unit.setEnabled(false);
    RaycastHit hit;
    EXPECT_FALSE(world.physics().raycast({{0, 10, 0}, {0, -1, 0}}, 100.0f, kAllLayers, hit));
}

TEST(Raycast, HitsEachShapeWithItsNormal) {
    struct Case {
        const char* name;
        std::function<Collider&(World&)> make;
        Ray ray;
        float distance;
        Vector3 normal;
    };
    const std::vector<Case> cases = {
        {"box turned 90 about z, hit from the side",
         [](World& w) -> Collider& {
             GameObject& o = w.createObject("o");
             o.transform().setEulerAngles({0, 0, 90});
             // Unturned, the box would reach just 0.5 up and the ray at y = 1.5 would pass over
             // it. Turned, it reaches 2 up and its side is at x = -0.5, which is 4.5 from the
             // start.
             return o.addComponent<BoxCollider>(Vector3(4, 1, 1));  // now 4 tall, 1 wide
         },
         {{-5, 1.5f, 0}, {1, 0, 0}},
         4.5f,
         {-1, 0, 0}},
        {"capsule body",
         [](World& w) -> Collider& {
             // The straight part runs from y = -1 to 1, so a ray at 0.5 meets the side at z = -0.5
             // and the normal has no upward part.
             return w.createObject("o").addComponent<CapsuleCollider>(0.5f, 3.0f, CapsuleAxis::Y);
         },
         {{0, 0.5f, -5}, {0, 0, 1}},
         4.5f,
         {0, 0, -1}},
        {"capsule cap",
         [](World& w) -> Collider& {
             // The cap tops out at half the height, 1.5, hence 10 - 1.5 = 8.5.
             return w.createObject("o").addComponent<CapsuleCollider>(0.5f, 3.0f, CapsuleAxis::Y);
         },
         {{0, 10, 0}, {0, -1, 0}},
         8.5f,
         {0, 1, 0}},
        {"origin inside a sphere",
         [](World& w) -> Collider& { return w.createObject("o").addComponent<SphereCollider>(2.0f); },
         {{0, 0.5f, 0}, {0, 0, 1}},
         0.0f,
         {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        Collider& col = c.make(world);
        RaycastHit hit;
        ASSERT_TRUE(world.physics().raycast(c.ray, 100.0f, kAllLayers, hit));
        EXPECT_EQ(hit.collider, &col);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        // A ray starting inside a sphere has no surface in front of it to take a normal from, so
        // the expected one points straight back along the ray.
        expectNear(hit.normal, c.normal);
        // The point has to lie on the ray at the expected distance; with a start inside the sphere
        // that distance is 0 and the point is the origin itself.
        expectNear(hit.point, c.ray.point(c.distance));
    }
}
