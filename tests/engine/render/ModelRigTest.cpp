// The rig's pose table: each animation state moves the parts it should, by the amounts the
// models are built for.
#include <gtest/gtest.h>

#include "engine/render/ModelRig.h"

using namespace engine;

// Samples the pose at fixed moments and checks only the pitch, euler.x, so a change to yaw, roll
// or position would not show here.
TEST(ModelRigPose, StatesMoveTheRightParts) {
    struct Case {
        const char* what;
        RigPart part;
        int state;
        float time, progress;
        float minPitch, maxPitch;  ///< euler.x range
    };
    // States 0, 1 and 3 are sampled by time with progress left at 0, states 2 and 4 by progress
    // with time at 0. The three attack rows follow one swing: about -105 degrees at 0.35, about 48
    // at 0.5, back near 0 at 1.
    const Case cases[] = {
        {"run swings the left leg forward", RigPart::LegLeft, 1, 0.1f, 0.0f, 20.0f, 40.0f},
        {"run swings the right leg back", RigPart::LegRight, 1, 0.1f, 0.0f, -40.0f, -20.0f},
        {"attack winds the arm up", RigPart::ArmRight, 2, 0.0f, 0.35f, -111.0f, -100.0f},
        {"attack strikes through", RigPart::ArmRight, 2, 0.0f, 0.5f, 45.0f, 51.0f},
        {"attack recovers", RigPart::ArmRight, 2, 0.0f, 1.0f, -1.0f, 1.0f},
        {"dance raises the arms", RigPart::ArmLeft, 3, 0.3f, 0.0f, 179.0f, 181.0f},
        {"die topples the body", RigPart::Body, 4, 0.0f, 0.6f, -86.0f, -84.0f},
        {"idle keeps the legs still", RigPart::LegLeft, 0, 0.7f, 0.0f, -0.1f, 0.1f},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after one fails.
    for (const Case& c : cases) {
        const RigPose p = ModelRig::pose(c.part, c.state, c.time, c.progress, 1.0f);
        EXPECT_GE(p.euler.x, c.minPitch) << c.what;
        EXPECT_LE(p.euler.x, c.maxPitch) << c.what;
    }
}
