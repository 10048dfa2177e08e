// The headless side of drawing: the camera's handedness, and which renderers reach a frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/SceneView.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// The stage-view camera of the game: high behind the army, pitched down 43.5 degrees.
CameraView stageCamera() {
    // The line of sight meets the ground 13.3 / tan(43.5 degrees) = 14.0 ahead of the camera, at z
    // = -15.3 + 14.0 = -1.3. The first test takes that point as the middle of the picture, so a
    // change of height, depth or pitch here moves its expected values.
    return makeCameraView({0.0f, 13.3f, -15.3f}, quatFromEuler({43.5f, 0.0f, 0.0f}), 60.0f, 0.3f, 1000.0f, 591, 1280);
}

MeshPtr unitCube() {
    MeshBuilder b;
    b.box(Matrix4(1.0f), kVectorOne, Vector4(1.0f));
    return b.share();
}

}  // namespace

TEST(CameraViewTest, PlusXShowsOnTheRightAndTheGroundAheadIsSeen) {
    const CameraView cam = stageCamera();
    const auto centre = projectToPixels(cam, {0.0f, 0.0f, -1.3f});
    const auto right = projectToPixels(cam, {2.0f, 0.0f, -1.3f});
    const auto far = projectToPixels(cam, {0.0f, 0.0f, 10.0f});
    ASSERT_TRUE(centre && right && far);
    EXPECT_NEAR(centre->x, 591.0f / 2.0f, 1.0f);
    EXPECT_NEAR(centre->y, 1280.0f / 2.0f, 15.0f);  // the view's centre lands near z = -1.3
    EXPECT_GT(right->x, centre->x + 50.0f);
    EXPECT_GT(far->y, centre->y);                                           // further along +z is higher on the screen
    EXPECT_FALSE(projectToPixels(cam, {0.0f, 13.3f, -30.0f}).has_value());  // behind the camera
}

TEST(CollectFrame, OnlyActiveVisibleRenderersInViewAreDrawn) {
    World world;
    const MeshPtr cube = unitCube();
    // Returns the component so that each case can spoil one property of an otherwise drawable
    // cube; the object itself stays reachable through gameObject().
    auto add = [&](const char* name, Vector3 at) -> MeshRenderer& {
        GameObject& go = world.createObject(name);
        go.transform().setPosition(at);
        return go.addComponent<MeshRenderer>(cube);
    };
    MeshRenderer& shown = add("shown", {0.0f, 0.5f, 0.0f});
    add("hidden", {1.0f, 0.5f, 0.0f}).visible = false;
    add("inactive", {-1.0f, 0.5f, 0.0f}).gameObject().setActive(false);
    add("behind", {0.0f, 0.5f, -40.0f});
    MeshRenderer& gone = add("gone", {2.0f, 0.5f, 0.0f});
    add("empty", {0.0f, 0.5f, 1.0f}).mesh = std::make_shared<Mesh>();
    shown.outline = true;
    world.destroy(gone.gameObject());
    world.tick(1.0f / 60.0f);

    const RenderFrame frame = collectFrame(world, stageCamera());
    ASSERT_EQ(frame.opaque.size(), 1u);
    EXPECT_TRUE(frame.opaque[0].outline);
    // Only the cube at z = -40 counts as culled. The hidden, inactive, destroyed and empty ones
    // are left out without being counted, although they stand in front of the camera.
    EXPECT_EQ(frame.culled, 1u);
    NullRenderer null;
    null.render(frame);
    EXPECT_EQ(null.lastDrawCount(), 1u);
    EXPECT_EQ(null.lastOutlineCount(), 1u);
}

TEST(CollectFrame, RegistryKeepsCreationOrderThroughManyDestroys) {
    // Unloading takes most renderers out at once; the survivors, and the ones made after, must
    // still be listed exactly once each, in the order they were made (the draw order).
    World world;
    const MeshPtr cube = unitCube();
    std::vector<GameObject*> objects;
    for (int i = 0; i < 40; ++i) {
        // The addresses are kept while more objects are created and are used for destroying later,
        // so the world must not move its objects as it grows.
        objects.push_back(&world.createObject("m" + std::to_string(i)));
        objects.back()->addComponent<MeshRenderer>(cube);
    }
    // One string shows order, omissions and duplicates in a single comparison. Each entry met is
    // dereferenced, so walking the list must yield live renderers and pass over a hole.
    auto names = [&world] {
        std::string out;
        for (const MeshRenderer* r : world.state<RenderRegistry>().meshes) out += r->gameObject().name() + " ";
        return out;
    };
    std::string expected;
    // The survivors are the multiples of 3 from 3 to 39, which makes 13. The other 27 of 40 go,
    // number 0 among them, so that the front of the list is hit too.
    for (int i = 0; i < 40; ++i)
        if (i % 3 == 0 && i != 0) expected += "m" + std::to_string(i) + " ";
    for (int i = 0; i < 40; ++i)
        if (i % 3 != 0 || i == 0) world.destroy(*objects[static_cast<std::size_t>(i)]);
    world.tick(1.0f / 60.0f);  // past half gone, the list drops its holes
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(world.state<RenderRegistry>().meshes.size(), 13u);

    world.destroy(*objects[3]);  // one hole, kept
    world.createObject("late").addComponent<MeshRenderer>(cube);
    world.tick(1.0f / 60.0f);
    // substr(3) cuts the three characters of "m3 " off the front, and the newcomer must come last.
    EXPECT_EQ(names(), expected.substr(3) + "late ");
    EXPECT_EQ(world.state<RenderRegistry>().meshes.front()->gameObject().name(), "m6");
    // 13 survivors less m3 plus the late one give 13 again, so a hole must not be counted.
    EXPECT_EQ(world.state<RenderRegistry>().meshes.size(), 13u);
}

TEST(CollectFrame, TransparentMeshesSortFarToNearAndHighlightScales) {
    World world;
    const MeshPtr cube = unitCube();
    // Created neither near to far nor far to near, so creation order cannot pass for sorting. The
    // camera looks towards +z, and the expected order is z = 8, 5, 2.
    for (float z : {2.0f, 8.0f, 5.0f}) {
        GameObject& go = world.createObject("glass");
        go.transform().setPosition({0.0f, 0.5f, z});
        go.addComponent<MeshRenderer>(cube, Vector4(1.0f, 1.0f, 1.0f, 0.5f));
    }
    GameObject& unit = world.createObject("unit");
    unit.addComponent<MeshRenderer>(cube).highlightScale = 1.1f;
    const RenderFrame frame = collectFrame(world, stageCamera());
    ASSERT_EQ(frame.transparent.size(), 3u);
    EXPECT_GT(frame.transparent[0].depth, frame.transparent[1].depth);
    EXPECT_GT(frame.transparent[1].depth, frame.transparent[2].depth);
    ASSERT_EQ(frame.opaque.size(), 1u);
    // The unit has no rotation or scale of its own, so the first diagonal element of its matrix is
    // the highlight factor alone.
    EXPECT_NEAR(frame.opaque[0].model[0][0], 1.1f, 1e-5f);
}

TEST(CollectFrame, ShadowsStayOnTheGroundAndBillboardsFaceTheCamera) {
    World world;
    GameObject& jumper = world.createObject("jumper");
    jumper.transform().setPosition({1.0f, 2.0f, 3.0f});
    jumper.transform().setLocalScale({2.0f, 2.0f, 2.0f});
    jumper.addComponent<BlobShadow>(0.5f);
    GameObject& label = world.createObject("label");
    label.transform().setPosition({0.0f, 1.0f, 0.0f});
    label.addComponent<TextRenderer>("+25$");
    label.addComponent<SpriteRenderer>("icon/coin").billboard = true;
    const CameraView cam = stageCamera();
    const RenderFrame frame = collectFrame(world, cam);
    ASSERT_EQ(frame.shadows.size(), 1u);
    // The object is at y = 2, yet its shadow stays just above the ground. The radius does follow
    // the scale: 0.5 * 2 = 1.
    EXPECT_FLOAT_EQ(frame.shadows[0].centre.y, 0.02f);
    EXPECT_FLOAT_EQ(frame.shadows[0].radius, 1.0f);
    ASSERT_EQ(frame.quads.size(), 2u);
    // Only the sprite had billboard set; the text must face the camera without it. Checking both
    // axes rules out a quad that is turned or mirrored within the picture plane.
    for (const QuadDraw& q : frame.quads) {
        EXPECT_NEAR(glm::dot(glm::normalize(q.axisY), cam.up), 1.0f, 1e-5f);
        EXPECT_NEAR(glm::dot(glm::normalize(q.axisX), cam.right), 1.0f, 1e-5f);
    }
}

// What the renderer draws must sit where the camera's own projection (used for rays, taps and
// canvas placement) says it is, or taps would miss what the player sees.
TEST(CameraViewTest, MainCameraViewAgreesWithTheCameraProjection) {
    World world;
    EXPECT_FALSE(mainCameraView(world, 591, 1280).has_value());
    GameObject& go = world.createObject("Main Camera");
    go.setTag("MainCamera");
    go.transform().setPosition({0.0f, 13.3f, -15.3f});
    // The yaw of 10 degrees mixes x and z, so a wrong rotation order or a swapped axis shows up as
    // a shift at the points below.
    go.transform().setEulerAngles({43.5f, 10.0f, 0.0f});
    const Camera& camera = go.addComponent<Camera>();
    // worldToScreenPoint takes no size, so the view is built from the app's own screen size to put
    // both results in the same pixels.
    const auto view = mainCameraView(world, world.app().screenWidth(), world.app().screenHeight());
    ASSERT_TRUE(view.has_value());
    for (const Vector3& p : {Vector3(0.0f, 0.0f, -1.3f), Vector3(-3.0f, 1.0f, 4.0f), Vector3(4.0f, 0.0f, 12.0f)}) {
        const auto drawn = projectToPixels(*view, p);
        const Vector3 expected = camera.worldToScreenPoint(p);
        ASSERT_TRUE(drawn.has_value());
        EXPECT_NEAR(drawn->x, expected.x, 0.05f);
        EXPECT_NEAR(drawn->y, expected.y, 0.05f);
    }
}
