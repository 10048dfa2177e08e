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
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/sdl/OffscreenGl.h"
#include "engine/render/sdl/Png.h"
#include "engine/scene/FindObjects.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldSystems.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Ui.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/gl/UiPainter.h"
#include "engine/ui/sdl/TtfTextRaster.h"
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
        painter_ = std::make_unique<UiPainter>(&gameSprites(), createTtfTextRaster());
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

namespace {

// Health bars as the units carry them: a world-space canvas facing the camera with a plain
// back, a filled picture and a number, one per unit of a crowd in a grid; plus floating labels
// and blob shadows. Each bar's number differs, so every one has a picture of its own.
void buildBarCrowd(World& world, int count) {
    const Quaternion facing = quatFromEuler({43.5f, 0.0f, 0.0f});  // the reference camera's turn
    for (int i = 0; i < count; ++i) {
        const Vector3 at(-4.5f + static_cast<float>(i % 10), 1.5f, -4.0f + 1.5f * static_cast<float>(i / 10));
        GameObject& bar = world.createObject("HealthBar");
        bar.transform().setPosition(at);
        bar.transform().setRotation(facing);
        bar.transform().setLocalScale(Vector3(0.009f));
        bar.addComponent<Canvas>(CanvasRenderMode::WorldSpace).rectTransform().setSizeDelta({100.0f, 18.0f});
        GameObject& back = world.createObject("Back", &bar.transform());
        auto& backImg = back.addComponent<engine::Image>();
        backImg.setColor(Color(0.1f, 0.1f, 0.1f, 0.8f));
        backImg.rectTransform().setSizeDelta({100.0f, 18.0f});
        GameObject& fill = world.createObject("Fill", &bar.transform());
        auto& fillImg = fill.addComponent<engine::Image>(Sprite("healthbar_fill_green", {200.0f, 32.0f}));
        fillImg.setType(ImageType::Filled);
        fillImg.setFillMethod(FillMethod::Horizontal);
        fillImg.setFillAmount(0.3f + 0.01f * static_cast<float>(i));
        fillImg.rectTransform().setSizeDelta({96.0f, 14.0f});
        GameObject& label = world.createObject("Text", &bar.transform());
        auto& text = label.addComponent<Text>(std::to_string(100 + i));
        text.setFontSize(14.0f);
        text.setAlignment(TextAlignment::Center);
        text.rectTransform().setSizeDelta({100.0f, 18.0f});
        GameObject& unit = world.createObject("Unit");
        unit.transform().setPosition({at.x, 0.0f, at.z});
        unit.addComponent<BlobShadow>(0.4f);
        unit.addComponent<TextRenderer>("+" + std::to_string(i)).height = 0.3f;
    }
}

}  // namespace

TEST_F(ReferenceImages, HealthBarsLabelsAndShadowsOfACrowdDrawInAFewCalls) {
    WorldConfig config;
    config.screenWidth = kRefWidth * 2;
    config.screenHeight = kRefHeight * 2;
    World world(config);
    buildBarCrowd(world, 60);
    world.tick(1.0f / 60.0f);
    draw(world);
    // All 60 bars (back, fill and number each) share one texture page: one call. The renderer:
    // sky, one for every shadow and one for every floating label.
    EXPECT_LE(painter_->lastDrawCalls(), 2);
    EXPECT_LE(renderer_->lastDrawCalls(), 4);
    EXPECT_GE(painter_->atlas().pictureCount(), 61u);  // every number and the fill
    // The next frame finds every picture cached and draws the same way.
    draw(world);
    EXPECT_LE(painter_->lastDrawCalls(), 2);
}

TEST_F(ReferenceImages, ABarPackedAmongManyLooksAsItDoesAlone) {
    // The crowd's pictures fill the atlas in one order; a fresh painter given only one bar puts
    // its pictures elsewhere. The bar must come out the same either way.
    WorldConfig config;
    config.screenWidth = kRefWidth * 2;
    config.screenHeight = kRefHeight * 2;
    World world(config);
    buildBarCrowd(world, 60);
    world.tick(1.0f / 60.0f);
    auto canvases = [&] {
        std::vector<GameObject*> out;
        for (Canvas* c : uiOf(world).canvasesInDrawOrder()) out.push_back(&c->gameObject());
        return out;
    }();
    ASSERT_EQ(canvases.size(), 60u);
    Bitmap crowd;
    draw(world, &crowd);
    for (GameObject* bar : canvases) bar->setActive(false);
    Bitmap empty;
    draw(world, &empty);
    GameObject* kept = canvases[4];
    kept->setActive(true);
    painter_ = std::make_unique<UiPainter>(&gameSprites(), createTtfTextRaster());
    renderer_->setImages(painter_->quadBitmaps());
    Bitmap alone;
    draw(world, &alone);
    // Where the lone bar shows, the crowd's picture is the same.
    int shown = 0, differing = 0;
    for (int y = 0; y < alone.height; ++y)
        for (int x = 0; x < alone.width; ++x) {
            const std::uint8_t* a = alone.pixel(x, y);
            const std::uint8_t* e = empty.pixel(x, y);
            const std::uint8_t* c = crowd.pixel(x, y);
            if (std::abs(a[0] - e[0]) + std::abs(a[1] - e[1]) + std::abs(a[2] - e[2]) < 12) continue;
            ++shown;
            if (std::abs(a[0] - c[0]) + std::abs(a[1] - c[1]) + std::abs(a[2] - c[2]) > 12) ++differing;
        }
    std::string error;
    writePng((std::filesystem::temp_directory_path() / "hexhorde-bars-crowd.png").string(), crowd, error);
    writePng((std::filesystem::temp_directory_path() / "hexhorde-bars-alone.png").string(), alone, error);
    ASSERT_GT(shown, 150) << "the bar is on the picture";
    EXPECT_LT(differing, shown / 50) << "of " << shown << " pixels of the bar";
}

TEST_F(ReferenceImages, TheOutOfViewPartOfALongMeshIsLeftOutWithTheSamePicture) {
    // A checkered ground 190 units long, its colour changing row by row, as one mesh (which the renderer slices and
    // culls slice by slice) and as one mesh per row (which the draw list culls row by row).
    auto tile = [](MeshBuilder& b, int x, int z) {
        b.box(trsMatrix({static_cast<float>(x), -0.5f, static_cast<float>(z)}, Quaternion(1, 0, 0, 0), kVectorOne),
              Vector3(1.0f),
              Vector4(0.1f + 0.2f * static_cast<float>((z + 30) % 5), 0.55f, (x + z) % 2 ? 0.2f : 0.7f, 1.0f));
    };
    World whole, rows;
    MeshBuilder all;
    for (int z = -30; z < 160; ++z) {
        MeshBuilder row;
        for (int x = -4; x <= 4; ++x) {
            tile(all, x, z);
            tile(row, x, z);
        }
        rows.createObject("row").addComponent<MeshRenderer>(row.share());
    }
    const MeshPtr ground = all.share();
    whole.createObject("ground").addComponent<MeshRenderer>(ground);
    const Bitmap sliced = draw(whole);
    const std::size_t drawn = renderer_->lastTriangles();
    const Bitmap reference = draw(rows);
    EXPECT_LT(drawn, ground->triangleCount() / 2) << "most of the ground is behind or beyond the view";
    EXPECT_GT(drawn, 0u);
    const BitmapDifference diff = compareBitmaps(sliced, reference, 20);
    EXPECT_LT(diff.meanAbsolute, 0.5);
    EXPECT_LT(diff.worstPixelShare, 0.002);
}

#endif  // HEXHORDE_HAS_GL
