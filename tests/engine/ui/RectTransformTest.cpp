// Canvas sizing on different screens, anchored position ↔ rectangle, layout kept on resize,
// and conversions between screen, canvas and world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

// Checks layout arithmetic against corners and sizes worked out by hand. Each test builds its own
// CanvasWorld, a world with a virtual screen and one canvas, hangs rectangles below that canvas
// and compares the results through expectNear, which allows for float rounding. Layout values are
// read straight after the setters, with no frame in between; only the test about taking the screen
// rectangle back ticks the world, since there the frame does the work. The later tests carry
// points between pixels, canvas units, a rectangle's own space and, through a camera, the 3D
// world.
void expectNear(const Vector2& a, const Vector2& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

WorldConfig screen(int w, int h) {
    WorldConfig c;
    c.screenWidth = w;
    c.screenHeight = h;
    return c;
}

struct CanvasWorld {
    // The default screen gives a scale factor of 1, so canvas units equal pixels and expected
    // values can be worked out directly. Tests that must tell the two units apart pass another
    // size.
    explicit CanvasWorld(int w = 1080, int h = 2340) : world(screen(w, h)) {
        GameObject& go = world.createObject("Canvas");
        canvas = &go.addComponent<Canvas>();
    }
    // Without a parent the rectangle hangs directly below the canvas. Tests that set no anchors or
    // pivot count on the defaults being the centre, (0.5, 0.5).
    RectTransform& child(const std::string& name, Transform* parent = nullptr) {
        GameObject& go = world.createObject(name, parent ? parent : &canvas->transform());
        return go.addComponent<RectTransform>();
    }
    World world;
    Canvas* canvas = nullptr;
};

}  // namespace

// The scale is the screen width over 1080 and the canvas height is the screen height divided by
// that scale: 720x1280 gives 720 / 1080 = 2/3, and 1280 / (2/3) = 1920.
TEST(Canvas, WidthIsAlways1080AndHeightFollowsTheScreen) {
    struct Case {
        int width, height;
        float canvasHeight, scale;
    };
    const std::vector<Case> cases = {
        {591, 1280, 1080.0f * 1280.0f / 591.0f, 591.0f / 1080.0f},  // the default virtual screen
        {1080, 2340, 2340.0f, 1.0f},                                // 9 : 19.5
        {720, 1280, 1920.0f, 720.0f / 1080.0f},                     // the reference aspect
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        CanvasWorld cw(c.width, c.height);
        expectNear(cw.canvas->size(), {1080.0f, c.canvasHeight});
        EXPECT_NEAR(cw.canvas->scaleFactor(), c.scale, 1e-6f);
        expectNear(cw.canvas->rectTransform().rect().size(), {1080.0f, c.canvasHeight});
        // The screen's corners are the canvas's corners.
        expectNear(cw.canvas->canvasToScreenPoint({540.0f, c.canvasHeight / 2}), {float(c.width), float(c.height)},
                   1e-2f);
        // Screen pixels count from the bottom-left corner while canvas points count from the
        // centre, so pixel (0, 0) is minus half the canvas size on both axes.
        expectNear(*cw.canvas->screenToCanvasPoint({0.0f, 0.0f}), {-540.0f, -c.canvasHeight / 2}, 1e-2f);
    }
}

TEST(Canvas, EachFrameARootScreenCanvasTakesTheScreenRectangleBack) {
    struct Case {
        const char* name;
        // The mode at creation only; every case is switched to screen space before its rectangle
        // is edited.
        CanvasRenderMode createdAs;
        bool turnedOffAndOn;
        bool movePivot = true;  ///< what is done to the screen canvas's rectangle
        // Kept apart from movePivot so that a restore triggered by just one of the two changes
        // fails a case.
        bool resize = true;
    };
    const std::vector<Case> cases = {
        {"screen-space from the start", CanvasRenderMode::ScreenSpace, false},
        {"switched from world space while enabled", CanvasRenderMode::WorldSpace, false},
        {"switched, then turned off and on", CanvasRenderMode::WorldSpace, true},
        {"only its pivot moved", CanvasRenderMode::ScreenSpace, false, true, false},
        {"only resized", CanvasRenderMode::ScreenSpace, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CanvasWorld cw;
        // The control: this world-space canvas gets the same edits as the one under test and must
        // keep them.
        GameObject& bar = cw.world.createObject("Bar");
        Canvas& world = bar.addComponent<Canvas>(CanvasRenderMode::WorldSpace);
        GameObject& go = cw.world.createObject("Other");
        Canvas& canvas = go.addComponent<Canvas>(c.createdAs);
        // Lets the canvas live through a frame in the mode it was created with, so the switch
        // below hits a running canvas rather than a fresh one.
        cw.world.tick(1.0f / 60.0f);
        canvas.setRenderMode(CanvasRenderMode::ScreenSpace);
        if (c.turnedOffAndOn) {
            canvas.setEnabled(false);
            // The canvas spends a whole frame disabled, so the off state is seen before it is
            // enabled again.
            cw.world.tick(1.0f / 60.0f);
            canvas.setEnabled(true);
        }
        if (c.movePivot) canvas.rectTransform().setPivot({0.0f, 0.0f});
        if (c.resize) canvas.rectTransform().setSizeDelta({10.0f, 20.0f});
        world.rectTransform().setPivot({0.0f, 0.0f});
        world.rectTransform().setSizeDelta({10.0f, 20.0f});
        cw.world.tick(1.0f / 60.0f);
        expectNear(canvas.rectTransform().pivot(), {0.5f, 0.5f});
        expectNear(canvas.rectTransform().sizeDelta(), canvas.size());
        // A world-space canvas keeps the rectangle it was given.
        expectNear(world.rectTransform().pivot(), {0.0f, 0.0f});
        expectNear(world.rectTransform().sizeDelta(), {10.0f, 20.0f});
    }
}

// The size is the anchor span times the parent size plus sizeDelta, and the pivot sits at the
// anchored offset from the anchors. For "stretched inset" that is 1080 - 40 = 1040 by 2340 - 60 =
// 2280, centred on (-10, -10), so x runs from -10 - 520 = -530 to 510 and y from -10 - 1140 =
// -1150 to 1130.
TEST(RectTransform, AnchoredPositionPlacesTheRectangleForCornerCentreAndStretchedAnchors) {
    // Canvas 1080 x 2340: its rectangle runs from (-540, -1170) to (540, 1170).
    struct Case {
        std::string name;
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
        Vector2 min, max;  ///< expected corners in canvas space
    };
    const std::vector<Case> cases = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {-45, -500}, {-145, -550}, {55, -450}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {300, 200}, {20, 30}, {-520, -1140}, {-220, -940}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {100, 100}, {-10, -10}, {430, 1060}, {530, 1160}},
        {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-540, -1170}, {540, 1170}},
        {"stretched inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -60}, {-10, -10}, {-530, -1150}, {510, 1130}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 200}, {0, 0}, {-540, 970}, {540, 1170}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CanvasWorld cw;
        RectTransform& r = cw.child("r");
        r.setAnchors(c.anchorMin, c.anchorMax);
        r.setPivot(c.pivot);
        r.setSizeDelta(c.sizeDelta);
        r.setAnchoredPosition(c.anchored);
        // Corner 0 is the minimum and corner 2 the one diagonally opposite, so these two fix an
        // unrotated rectangle.
        const auto corners = r.canvasCorners();
        expectNear(Vector2(corners[0]), c.min);
        expectNear(Vector2(corners[2]), c.max);
        expectNear(r.anchoredPosition(), c.anchored);
        expectNear(r.rect().size(), c.max - c.min);
        // The offsets describe the same rectangle, and setting them gives it back.
        RectTransform& o = cw.child("o");
        // This second rectangle gets no sizeDelta or anchored position; the two offsets alone must
        // produce both.
        o.setAnchors(c.anchorMin, c.anchorMax);
        o.setPivot(c.pivot);
        o.setOffsetMin(r.offsetMin());
        o.setOffsetMax(r.offsetMax());
        expectNear(Vector2(o.canvasCorners()[0]), c.min);
        expectNear(Vector2(o.canvasCorners()[2]), c.max);
    }
}

TEST(RectTransform, LocalPositionStaysTheAuthorityOfTheAnchoredPosition) {
    CanvasWorld cw;
    RectTransform& hand = cw.child("hand");
    hand.setAnchors({0.5f, 0}, {0.5f, 0});
    hand.setSizeDelta({1000, 400});
    hand.setAnchoredPosition({0, 200});
    RectTransform& card = cw.child("card", &hand.transform());
    // The card keeps centred anchors below a parent with a centred pivot, so its local x and y
    // equal its anchored position.
    card.setSizeDelta({200, 300});

    // A tween of the local height (a lifted card) shows in the anchored position at once…
    card.transform().setLocalPosition({30, 220, 5});
    expectNear(card.anchoredPosition(), {30, 220});
    // …and writing the anchored position moves the local position, keeping z.
    card.setAnchors({0.5f, 0}, {0.5f, 0});
    // Changing the anchors keeps the anchored position and moves the local one. The hand is 400
    // high, so its bottom edge lies at -200: anchored 220 becomes local 20, and anchored 300 below
    // becomes local 100.
    expectNear(card.anchoredPosition(), {30, 220}, 1e-3f);
    EXPECT_NEAR(card.transform().localPosition().y, 20.0f, 1e-3f) << "anchored to the hand's bottom edge (y −200)";
    card.setAnchoredPosition({0, 300});
    EXPECT_EQ(card.transform().localPosition(), Vector3(0, 100, 5));
}

TEST(RectTransform, ResizingAParentKeepsTheAnchoredLayoutBelowIt) {
    CanvasWorld cw;
    RectTransform& panel = cw.child("panel");
    panel.setSizeDelta({400, 400});
    RectTransform& badge = cw.child("badge", &panel.transform());
    badge.setAnchors({1, 1}, {1, 1});
    badge.setSizeDelta({50, 50});
    badge.setAnchoredPosition({-10, -10});
    RectTransform& fill = cw.child("fill", &panel.transform());
    fill.setAnchors({0, 0}, {1, 1});
    fill.setSizeDelta({-20, -20});
    RectTransform& dot = cw.child("dot", &fill.transform());
    dot.setAnchors({0, 0}, {0, 0});
    dot.setAnchoredPosition({5, 5});

    // Grows the panel about its centre, taking its top-right corner from (200, 200) to (300, 400).
    // No tick follows, so the new size must reach children and grandchildren without waiting for a
    // frame.
    panel.setSizeDelta({600, 800});

    expectNear(badge.anchoredPosition(), {-10, -10});
    // Still at the top-right corner.
    expectNear(Vector2(badge.canvasCorners()[2]), {300 - 10 + 25, 400 - 10 + 25});
    // Stretched anchors follow the parent while sizeDelta stays: 600 - 20 = 580 and 800 - 20 =
    // 780.
    expectNear(fill.rect().size(), {580, 780});
    // Grandchildren follow too.
    expectNear(Vector2(dot.transform().position()) - Vector2(fill.canvasCorners()[0]), {5, 5});
}

TEST(RectTransform, ScreenPointsMapThroughRotatedAndNestedRectangles) {
    // A screen whose scale is not 1, so mixing up pixels and canvas units would show.
    CanvasWorld cw(591, 1280);
    RectTransform& card = cw.child("card");
    card.setSizeDelta({200, 300});
    card.setAnchoredPosition({100, -400});
    const Vector2 centre = cw.canvas->canvasToScreenPoint({100, -400});
    expectNear(*card.screenPointToLocalPoint(centre), {0, 0}, 1e-2f);

    // Just inside the upright corner; outside once the card leans 30° in the fan.
    const Vector2 corner = cw.canvas->canvasToScreenPoint({100 + 95, -400 + 145});
    EXPECT_TRUE(card.containsScreenPoint(corner));
    card.transform().setLocalEulerAngles({0, 0, 30});
    // The point is (95, 145) from the centre, within the half size of 100 by 150. Turned back by
    // 30° its local x is 95 · cos 30° + 145 · sin 30° ≈ 155, beyond 100. The centre is the pivot,
    // so the rotation leaves it in place.
    EXPECT_FALSE(card.containsScreenPoint(corner));
    EXPECT_TRUE(card.containsScreenPoint(centre));

    const auto screen = card.screenCorners();
    const auto canvasPts = card.canvasCorners();
    for (std::size_t i = 0; i < 4; ++i)
        expectNear(Vector2(screen[i]), cw.canvas->canvasToScreenPoint(Vector2(canvasPts[i])), 1e-2f);
    EXPECT_EQ(card.worldCorners(), screen) << "a screen-space canvas's world is the screen";
}

TEST(RectTransform, WorldPointsLandOnTheCanvasWhereTheCameraSeesThem) {
    CanvasWorld cw(591, 1280);
    GameObject& camObj = cw.world.createObject("Main Camera");
    camObj.setTag("MainCamera");
    camObj.transform().setPosition({0.0f, 13.3f, -15.3f});
    camObj.transform().setEulerAngles({43.5f, 0.0f, 0.0f});
    Camera& cam = camObj.addComponent<Camera>();

    const RectTransform& canvasRect = cw.canvas->rectTransform();
    const Ray centreRay = cam.viewportPointToRay({0.5f, 0.5f});
    // Solves origin.y + t · direction.y = 0 for the ground plane y = 0. The camera looks down, so
    // direction.y is negative and t comes out positive.
    const Vector3 groundCentre = centreRay.point(-centreRay.origin.y / centreRay.direction.y);
    expectNear(worldToCanvasPosition(canvasRect, cam, groundCentre), {0, 0}, 1e-2f);

    // The tutorial's target left of the army shows left of the middle, and lines up with the screen.
    const Vector3 target{-2.0f, 0.0f, 0.0f};
    const Vector2 onCanvas = worldToCanvasPosition(canvasRect, cam, target);
    EXPECT_LT(onCanvas.x, 0.0f);
    expectNear(cw.canvas->canvasToScreenPoint(onCanvas), Vector2(cam.worldToScreenPoint(target)), 1e-2f);

    // A world-space canvas (a health bar) above a unit maps screen points through the camera.
    GameObject& barObj = cw.world.createObject("bar");
    Canvas& bar = barObj.addComponent<Canvas>(CanvasRenderMode::WorldSpace);
    bar.rectTransform().setSizeDelta({100, 20});
    barObj.transform().setPosition({1.0f, 2.0f, 0.0f});
    // Scales the 100 by 20 rectangle down to 1 by 0.2 world units.
    barObj.transform().setLocalScale(Vector3(0.01f));
    const Vector2 barScreen = Vector2(cam.worldToScreenPoint({1.0f, 2.0f, 0.0f}));
    expectNear(*bar.screenToCanvasPoint(barScreen), {0, 0}, 1e-2f);
    EXPECT_TRUE(bar.rectTransform().containsScreenPoint(barScreen));
    // Half the bar's height is 0.1 world units, which covers fewer than 20 pixels from this
    // camera, so the shifted point misses.
    EXPECT_FALSE(bar.rectTransform().containsScreenPoint(barScreen + Vector2(0, 20)));
}
