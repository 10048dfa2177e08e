// Small fixed scenes drawn offscreen by the GL renderer and compared, within a tolerance, to
// committed 180 x 390 pictures in tests/data/reference. Set HEXHORDE_UPDATE_REFERENCE=1 to
// rewrite them after a deliberate change of look; every run leaves its pictures in the
// test's temporary folder for a look.
#include <gtest/gtest.h>

#ifdef HEXHORDE_HAS_GL

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/render/Mesh.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Renderers.h"
#include "engine/render/sdl/GlRenderer.h"
#include "engine/render/sdl/OffscreenGl.h"
#include "engine/render/sdl/Png.h"
#include "engine/scene/FindObjects.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/sdl/UiPainter.h"
#include "game/art/sprites/GameSprites.h"
#include "game/cards/BaseCard.h"
#include "game/cards/RangeController.h"
#include "game/cards/UsedCard.h"
#include "tests/engine/render/ReferenceScenes.h"

using namespace engine;

namespace {

constexpr int kRefWidth = 180, kRefHeight = 390;

struct SceneCase {
    std::string name;
    std::function<void(World&)> build;
};

class ReferenceImages : public ::testing::Test {
  protected:
    void SetUp() override {
        gl_ = std::make_unique<OffscreenGl>();
        if (!gl_->ok()) GTEST_SKIP() << "no offscreen OpenGL ES 3 available: " << gl_->error();
        renderer_ = std::make_unique<GlRenderer>(4);
        ASSERT_TRUE(renderer_->ok()) << renderer_->error();
        painter_ = std::make_unique<UiPainter>(&gameSprites());
        ASSERT_EQ(painter_->glError(), "");
        renderer_->setImages(painter_->quadBitmaps());
    }
    void TearDown() override {
        painter_.reset();
        renderer_.reset();
        gl_.reset();
    }

    // Drawn at twice the size and reduced, so edges average out the same way on every run.
    Bitmap draw(World& world, Bitmap* full = nullptr) {
        const CameraView cam = referenceCamera(kRefWidth * 2, kRefHeight * 2);
        renderer_->render(collectFrame(world, cam));
        renderer_->drawOnTarget([&] { painter_->draw(world, cam.width, cam.height, cam); });
        Bitmap pixels = renderer_->readPixels();
        if (full) *full = pixels;
        return resizeBitmap(pixels, kRefWidth, kRefHeight);
    }

    std::unique_ptr<OffscreenGl> gl_;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<UiPainter> painter_;
};

}  // namespace

TEST_F(ReferenceImages, FixedScenesMatchTheirPictures) {
    const std::vector<SceneCase> cases = {
        {"shapes", buildShapesScene}, {"lineup", buildLineupScene},     {"battlefield", buildBattlefieldScene},
        {"ui", buildUiScene},         {"cardplay", buildCardPlayScene}, {"bossstart", buildBossStartPanelScene},
    };
    const std::filesystem::path refDir = std::filesystem::path(HEXHORDE_TEST_DATA) / "reference";
    const std::filesystem::path outDir = std::filesystem::temp_directory_path() / "hexhorde-reference";
    std::filesystem::create_directories(outDir);
    const bool update = std::getenv("HEXHORDE_UPDATE_REFERENCE") != nullptr;
    for (const SceneCase& c : cases) {
        WorldConfig config;
        config.screenWidth = kRefWidth * 2;  // canvases lay out for the picture's size
        config.screenHeight = kRefHeight * 2;
        config.seed = 1;  // booted game scenes deal from the world's random numbers
        World world(config);
        c.build(world);
        for (int i = 0; i < 12; ++i) world.tick(1.0f / 60.0f);  // effects a little way in
        Bitmap full;
        const Bitmap actual = draw(world, &full);
        std::string error;
        ASSERT_TRUE(writePng((outDir / (c.name + ".png")).string(), actual, error)) << error;
        ASSERT_TRUE(writePng((outDir / (c.name + "-full.png")).string(), full, error)) << error;
        const std::string refPath = (refDir / (c.name + ".png")).string();
        if (update) {
            ASSERT_TRUE(writePng(refPath, actual, error)) << error;
            continue;
        }
        const std::optional<Bitmap> expected = readPng(refPath, error);
        ASSERT_TRUE(expected.has_value()) << error << " (HEXHORDE_UPDATE_REFERENCE=1 writes it)";
        const BitmapDifference diff = compareBitmaps(actual, *expected);
        EXPECT_LT(diff.meanAbsolute, 3.0) << c.name << ": see " << (outDir / (c.name + ".png")).string();
        EXPECT_LT(diff.worstPixelShare, 0.01) << c.name << ": see " << (outDir / (c.name + ".png")).string();
    }
}

TEST_F(ReferenceImages, OutlineDrawsARimAroundTheSelectedBodyOnly) {
    World world;
    buildShapesScene(world);
    world.tick(1.0f / 60.0f);
    const Bitmap with = draw(world);
    for (MeshRenderer* r : world.state<RenderRegistry>().meshes) r->outline = false;
    const Bitmap without = draw(world);
    const BitmapDifference diff = compareBitmaps(with, without, 20);
    EXPECT_GT(diff.worstPixelShare, 0.002);  // a visible rim
    EXPECT_LT(diff.worstPixelShare, 0.05);   // but only a rim, not a repainted body
}

// Each piece of card play must reach the picture, not only the scene: take it away and the picture
// changes. The used-card labels, the circle's centre dot and a used card's fade are small against
// the whole frame, so each is checked on its own.
TEST_F(ReferenceImages, CardPlayDrawsTheLabelsTheCentreDotAndTheFade) {
    struct Case {
        const char* what;
        std::function<void(World&)> takeAway;
        double atLeast;  ///< share of the picture that must change
    };
    const auto label = [](World& w, const char* name) {
        for (UsedCard* l : findObjectsOfType<UsedCard>(w))
            if (l->gameObject().name() == name) l->gameObject().setActive(false);
    };
    const Case cases[] = {
        {"the text label", [&](World& w) { label(w, "Prefab_Txt_UsedCard"); }, 0.0015},
        {"the picture label", [&](World& w) { label(w, "Prefab_Img_UsedCard"); }, 0.006},
        {"the centre dot",
         [](World& w) {
             for (Transform* dot : findObjectOfType<RangeController>(w)->center->children())
                 dot->gameObject().setActive(false);
         },
         0.00015},
        {"the used card's fade",
         [](World& w) {
             for (BaseCard* card : findObjectsOfType<BaseCard>(w)) card->canvasGroup->setAlpha(1.0f);
         },
         0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorldConfig config;
        config.screenWidth = kRefWidth * 2;
        config.screenHeight = kRefHeight * 2;
        World world(config);
        buildCardPlayScene(world);
        for (int i = 0; i < 12; ++i) world.tick(1.0f / 60.0f);
        Bitmap with;
        draw(world, &with);
        c.takeAway(world);
        Bitmap without;
        draw(world, &without);
        EXPECT_GT(compareBitmaps(with, without, 20).worstPixelShare, c.atLeast);
    }
}

TEST_F(ReferenceImages, MeshBuffersFollowTheMeshesLifetime) {
    World world;
    buildShapesScene(world);
    world.tick(1.0f / 60.0f);
    draw(world);
    const std::size_t before = renderer_->cachedMeshCount();
    ASSERT_GT(before, 0u);
    // A mesh replaced on a renderer (a recoloured unit) gets its own buffers, not stale ones.
    MeshRenderer* first = world.state<RenderRegistry>().meshes.front();
    MeshBuilder b;
    b.box(Matrix4(1.0f), kVectorOne, rgb(0x22C55E));
    first->mesh = b.share();
    draw(world);
    EXPECT_EQ(renderer_->cachedMeshCount(), before + 1);
}

TEST_F(ReferenceImages, MeshesOfMoreCornersThanShortIndicesReachDrawWhole) {
    // The GPU copy shares corners and picks 16-bit indices when they fit; past 65535 corners a
    // wrong index width would scatter the triangles. A fine sphere must cover what a coarse one does.
    auto sphereCoverage = [&](int segments, int rings) {
        World world;
        MeshBuilder b;
        b.sphere(trsMatrix({0.0f, 1.5f, 0.0f}, Quaternion(1, 0, 0, 0), Vector3(4.0f)), rgb(0xF97316), segments, rings);
        world.createObject("sphere").addComponent<MeshRenderer>(b.share());
        const Bitmap empty = [&] {
            World none;
            return draw(none);
        }();
        return compareBitmaps(draw(world), empty, 20).worstPixelShare;
    };
    const double coarse = sphereCoverage(40, 20);
    const double fine = sphereCoverage(300, 150);  // about 180 000 corners
    ASSERT_GT(coarse, 0.02);
    EXPECT_NEAR(fine, coarse, coarse * 0.05);
}

#endif  // HEXHORDE_HAS_GL
