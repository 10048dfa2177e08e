// The portrait letterbox: wide windows get bars, tall ones are used whole, and pointer positions
// map back through the view so that a press lands on the widget drawn under it.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/app/Letterbox.h"

using engine::portraitView;
using engine::Vector2;
using engine::ViewRect;

TEST(Letterbox, KeepsThePortraitAspectInsideAnyWindow) {
    struct Case {
        const char* what;
        int w, h;
        ViewRect expected;
    };
    const Case cases[] = {
        {"landscape: bars left and right", 1920, 1080, {656, 0, 608, 1080}},
        {"square", 1000, 1000, {218, 0, 563, 1000}},
        {"exactly the reference aspect", 1080, 1920, {0, 0, 1080, 1920}},
        {"a tall phone is used whole", 591, 1280, {0, 0, 591, 1280}},
        {"narrower than a phone", 300, 1400, {0, 0, 300, 1400}},
        {"a degenerate window counts as one pixel", 0, -5, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        const ViewRect v = portraitView(c.w, c.h);
        EXPECT_EQ(v, c.expected) << c.what << ": got " << v.x << "," << v.y << " " << v.width << "x" << v.height;
        if (c.w > 1 && c.h > 1) {
            EXPECT_LE(static_cast<float>(v.width) / static_cast<float>(v.height), engine::kPortraitAspect + 0.002f)
                << c.what;
        }
        EXPECT_GE(v.x, 0) << c.what;
        EXPECT_LE(v.x + v.width, std::max(c.w, 1)) << c.what;
    }
}

TEST(Letterbox, PointerPositionsMapThroughTheView) {
    // A square window showing a 540 x 960 picture in its middle 563 pixels, from x = 218.
    const ViewRect view = portraitView(1000, 1000);
    const auto at = [&](float x, float y) { return engine::windowToView(view, Vector2(x, y), 540, 960); };
    EXPECT_NEAR(at(218.0f, 0.0f).x, 0.0f, 1e-3f);  // the view's bottom-left corner
    EXPECT_NEAR(at(218.0f, 0.0f).y, 0.0f, 1e-3f);
    EXPECT_NEAR(at(499.5f, 500.0f).x, 270.0f, 0.5f);  // the window's centre is the picture's
    EXPECT_NEAR(at(499.5f, 500.0f).y, 480.0f, 1e-3f);
    EXPECT_NEAR(at(781.0f, 1000.0f).x, 540.0f, 1e-3f);
    EXPECT_LT(at(100.0f, 500.0f).x, 0.0f) << "a press on the left bar is off the picture";
    EXPECT_GT(at(900.0f, 500.0f).x, 540.0f) << "and so is one on the right bar";
}

TEST(Letterbox, TallViewsRenderAtMostTheCapHighWithTheirAspect) {
    struct Case {
        ViewRect view;
        int width, height;
    };
    const Case cases[] = {
        {{0, 0, 591, 1280}, 591, 1280},   // at the cap: as it is
        {{0, 0, 1170, 2532}, 591, 1280},  // a phone at three pixels per point: scaled to the cap
        {{0, 0, 300, 500}, 300, 500},     // a small window renders at its own size
        {{0, 0, 1, 100000}, 1, 1280},     // never below one pixel wide
    };
    for (const Case& c : cases) {
        const ViewRect size = engine::renderSizeFor(c.view);
        EXPECT_EQ(size.width, c.width) << c.view.width << "x" << c.view.height;
        EXPECT_EQ(size.height, c.height) << c.view.width << "x" << c.view.height;
    }
}
