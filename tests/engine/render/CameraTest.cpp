// The camera's projections and rays, headless, against the stage view the game is authored for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// Checks a camera's projections by casting rays, projecting points back and comparing both with
// its matrices, without drawing anything. This helper sets up a tagged camera pitched 43.5 degrees
// down, and groundHit turns a ray into a point on the ground for the stage test. The expected
// numbers rest on a new World having a 591 x 1280 screen. The last test builds its own cameras,
// since it is about which one is chosen as main.
Camera& stageCamera(World& w) {
    GameObject& go = w.createObject("Main Camera");
    go.setTag("MainCamera");
    go.transform().setPosition({0.0f, 13.3f, -15.3f});
    go.transform().setEulerAngles({43.5f, 0.0f, 0.0f});
    return go.addComponent<Camera>();
}

// Solves origin.y + t * direction.y = 0 for t, so the ray must not run level. From the camera's
// height of 13.3 with direction.y -0.688, t is about 19.3 and z becomes -15.3 + 19.3 * 0.725,
// about -1.3.
Vector3 groundHit(const Ray& r) { return r.point(-r.origin.y / r.direction.y); }

}  // namespace

TEST(Camera, StageViewLooksDownTheFieldAtTheGroundNearTheArmy) {
    World w;  // 591 x 1280
    Camera& cam = stageCamera(w);
    EXPECT_NEAR(cam.aspect(), 591.0f / 1280.0f, 1e-6f);

    const Ray centre = cam.screenPointToRay({591.0f / 2, 1280.0f / 2});
    EXPECT_NEAR(centre.direction.x, 0.0f, 1e-4f);
    // A pitch of 43.5 degrees gives y = -sin 43.5 = -0.688 and z = cos 43.5 = 0.725.
    EXPECT_NEAR(centre.direction.y, -0.688f, 1e-3f);
    EXPECT_NEAR(centre.direction.z, 0.725f, 1e-3f);
    const Vector3 ground = groundHit(centre);
    EXPECT_NEAR(ground.z, -1.3f, 0.05f);
    EXPECT_EQ(centre.direction, cam.viewportPointToRay({0.5f, 0.5f}).direction);

    const Vector3 v = cam.worldToViewportPoint(ground);
    EXPECT_NEAR(v.x, 0.5f, 1e-4f);
    EXPECT_NEAR(v.y, 0.5f, 1e-4f);
    // Distance and depth agree only because this point lies on the centre line of the view.
    EXPECT_NEAR(v.z, glm::length(ground - cam.transform().position()), 1e-3f) << "z is the depth along the view";

    // +x is on the right of the screen, further along +z is higher up.
    EXPECT_LT(cam.worldToViewportPoint(ground + Vector3(-2, 0, 0)).x, 0.5f);
    EXPECT_GT(cam.worldToViewportPoint(ground + Vector3(2, 0, 0)).x, 0.5f);
    EXPECT_GT(cam.worldToViewportPoint(ground + Vector3(0, 0, 3)).y, 0.5f);

    // A portrait screen shows about ±5 units of x at the army.
    EXPECT_NEAR(groundHit(cam.viewportPointToRay({0.0f, 0.5f})).x, -5.1f, 0.3f);
}

TEST(Camera, ConversionsRoundTripAndAgreeWithTheRendererMatrices) {
    World w;
    Camera& cam = stageCamera(w);
    // Here z is the depth in world units. The points take in two screen corners and depths from
    // 0.3 to 999.
    const std::vector<Vector3> viewportPoints = {
        {0.5f, 0.5f, 10.0f}, {0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 50.0f}, {0.25f, 0.8f, 0.3f}, {0.9f, 0.1f, 999.0f}};
    for (const Vector3& vp : viewportPoints) {
        SCOPED_TRACE(testing::Message() << vp.x << "," << vp.y << "," << vp.z);
        const Vector3 world = cam.viewportToWorldPoint(vp);
        const Vector3 back = cam.worldToViewportPoint(world);
        EXPECT_NEAR(back.x, vp.x, 1e-4f);
        EXPECT_NEAR(back.y, vp.y, 1e-4f);
        // The tolerance grows with depth, as float error does: 0.0003 at depth 0.3, about 1 at
        // 999.
        EXPECT_NEAR(back.z, vp.z, 1e-3f * vp.z);

        const Vector4 clip = cam.projectionMatrix() * cam.viewMatrix() * Vector4(world, 1.0f);
        // Dividing by w gives -1 to 1, which is mapped to the viewport's 0 to 1: 0.6 becomes 0.8.
        EXPECT_NEAR(clip.x / clip.w * 0.5f + 0.5f, vp.x, 1e-4f);
        EXPECT_NEAR(clip.y / clip.w * 0.5f + 0.5f, vp.y, 1e-4f);
        // Depth follows the OpenGL clip range of -1 to 1, not 0 to 1.
        EXPECT_GE(clip.z / clip.w, -1.0f - 1e-4f);
        EXPECT_LE(clip.z / clip.w, 1.0f + 1e-4f);

        const Vector3 screen = cam.worldToScreenPoint(world);
        EXPECT_NEAR(screen.x, vp.x * 591.0f, 1e-2f);
        EXPECT_NEAR(screen.y, vp.y * 1280.0f, 1e-2f);
        const Vector3 again = cam.screenToWorldPoint(screen);
        EXPECT_NEAR(glm::length(again - world), 0.0f, 1e-3f * vp.z);
    }
    const Ray r = cam.viewportPointToRay({0.2f, 0.7f});
    EXPECT_NEAR(glm::length(r.direction), 1.0f, 1e-5f);
    EXPECT_NEAR(cam.worldToViewportPoint(r.origin).z, cam.nearClipPlane(), 1e-4f) << "rays start on the near plane";
}

TEST(Camera, MainIsTheFirstActiveEnabledCameraTaggedMainCamera) {
    World w;
    EXPECT_EQ(Camera::main(w), nullptr);
    GameObject& untagged = w.createObject("ui camera");
    untagged.addComponent<Camera>();
    EXPECT_EQ(Camera::main(w), nullptr);

    GameObject& a = w.createObject("a");
    a.setTag("MainCamera");
    Camera& ca = a.addComponent<Camera>();
    GameObject& b = w.createObject("b");
    b.setTag("MainCamera");
    Camera& cb = b.addComponent<Camera>();
    EXPECT_EQ(Camera::main(w), &ca);
    ca.setEnabled(false);
    EXPECT_EQ(Camera::main(w), &cb);
    // Switched on again so that the next step tests the inactive object alone, with its camera
    // component still enabled.
    ca.setEnabled(true);
    a.setActive(false);
    EXPECT_EQ(Camera::main(w), &cb);
    b.setActive(false);
    EXPECT_EQ(Camera::main(w), nullptr);
}
