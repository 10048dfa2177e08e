// Page touches and mouse clicks reach the world's input as one pointer in render-target pixels
// (bottom-left origin) through the letterboxed picture, with the first finger holding the pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/TouchPointer.h"
#include "engine/scene/World.h"

using namespace engine;

// Drives TouchPointer with points in page units and checks what comes out, first through its
// mapping alone and then through a World's Input. setMapping has to come before the other calls,
// since it supplies the picture's rectangle, the page height in device pixels, the pixel ratio and
// the target size used in the conversion. The second test plays scripted mouse and touch events,
// begins a frame after each one, and compares the held state and position that Input then reports.
TEST(TouchPointer, PagePointsBecomeTargetPixelsThroughTheLetterbox) {
    struct Case {
        const char* name;
        int cssWidth, cssHeight;
        float pixelRatio;
        int targetWidth, targetHeight;
        Vector2 css;
        Vector2 expected;
    };
    // A phone page (390 x 844 CSS, 3 device pixels each) fills the picture; a landscape page of
    // 1000 x 500 at ratio 2 shows it in a centred 562 x 1000 pixel column.
    const Case cases[] = {
        {"phone top-left", 390, 844, 3.0f, 591, 1280, {0.0f, 0.0f}, {0.0f, 1280.0f}},
        {"phone bottom-right", 390, 844, 3.0f, 591, 1280, {390.0f, 844.0f}, {591.0f, 0.0f}},
        {"phone centre", 390, 844, 3.0f, 591, 1280, {195.0f, 422.0f}, {295.5f, 640.0f}},
        {"landscape centre", 1000, 500, 2.0f, 562, 1000, {500.0f, 250.0f}, {281.0f, 500.0f}},
        {"landscape column's bottom-left", 1000, 500, 2.0f, 562, 1000, {359.5f, 500.0f}, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        // CSS units times the ratio give device pixels, the unit the view is worked out in: 1000 x
        // 500 at ratio 2 is 2000 x 1000.
        const int dw = static_cast<int>(static_cast<float>(c.cssWidth) * c.pixelRatio);
        const int dh = static_cast<int>(static_cast<float>(c.cssHeight) * c.pixelRatio);
        TouchPointer p;
        p.setMapping(portraitView(dw, dh), dh, c.pixelRatio, c.targetWidth, c.targetHeight);
        // On the landscape page the 562 pixel column starts at (2000 - 562) / 2 = 719, so CSS x
        // 500 becomes 1000 - 719 = 281, and CSS y 250 becomes 1000 - 500 = 500 counted from the
        // bottom.
        const Vector2 got = p.toTarget(c.css.x, c.css.y);
        // One pixel of slack allows for rounding: 591 x 1280 and 1170 x 2532 do not have quite the
        // same shape.
        EXPECT_NEAR(got.x, c.expected.x, 1.0f) << c.name;
        EXPECT_NEAR(got.y, c.expected.y, 1.0f) << c.name;
    }
    // A point on the bars falls outside the picture, where no widget is.
    TouchPointer p;
    p.setMapping(portraitView(2000, 1000), 1000, 2.0f, 562, 1000);
    // CSS x 10 is device pixel 20, left of the column's start at 719, so x must come out negative
    // instead of being clamped to the edge.
    EXPECT_LT(p.toTarget(10.0f, 250.0f).x, 0.0f);
}

TEST(TouchPointer, TheFirstFingerHoldsThePointerUnlessMultiTouchIsOn) {
    enum class Act { MouseDown, MouseMove, MouseUp, TouchStart, TouchMove, TouchEnd };
    struct Step {
        Act act;
        // Mouse steps put 0 here, and it goes unused because the mouse calls take no id.
        long id;
        float x, y;  ///< page units; the mapping is one to one on a 100 x 200 target
        bool held;   ///< after the step's frame
        Vector2 position;
    };
    struct Case {
        const char* name;
        bool multiTouch;
        std::vector<Step> steps;
    };
    // Expected y is 200 minus the page y, so a touch at (10, 190) lands at (10, 10). A finger's
    // release brings its own last position: finger 1 ending at (30, 170) leaves the pointer at
    // (30, 30).
    const Case cases[] = {
        {"a second finger is ignored without multi-touch",
         false,
         {{Act::TouchStart, 1, 10, 190, true, {10, 10}},
          {Act::TouchStart, 2, 50, 100, true, {10, 10}},
          {Act::TouchMove, 2, 60, 100, true, {10, 10}},
          {Act::TouchMove, 1, 20, 180, true, {20, 20}},
          {Act::TouchEnd, 2, 60, 100, true, {20, 20}},
          {Act::TouchEnd, 1, 30, 170, false, {30, 30}},
          {Act::TouchMove, 2, 70, 100, false, {30, 30}}}},
        {"a second finger takes over with multi-touch",
         true,
         {{Act::TouchStart, 1, 10, 190, true, {10, 10}},
          {Act::TouchStart, 2, 50, 100, true, {50, 100}},
          {Act::TouchEnd, 1, 10, 190, true, {50, 100}},
          {Act::TouchEnd, 2, 50, 100, false, {50, 100}}}},
        {"the mouse waits while a finger is down",
         false,
         {{Act::TouchStart, 1, 10, 190, true, {10, 10}},
          {Act::MouseMove, 0, 90, 100, true, {10, 10}},
          {Act::MouseDown, 0, 90, 100, true, {10, 10}},
          {Act::TouchEnd, 1, 10, 190, false, {10, 10}},
          {Act::MouseUp, 0, 90, 100, false, {10, 10}},
          {Act::MouseDown, 0, 40, 150, true, {40, 50}},
          {Act::MouseMove, 0, 45, 150, true, {45, 50}},
          {Act::MouseUp, 0, 45, 150, false, {45, 50}}}},
        {"a touch ends a held mouse press before it takes the pointer",
         false,
         {{Act::MouseDown, 0, 40, 150, true, {40, 50}},
          {Act::TouchStart, 3, 70, 120, true, {70, 80}},
          {Act::MouseUp, 0, 40, 150, true, {70, 80}},
          {Act::TouchEnd, 3, 70, 120, false, {70, 80}}}},
    };
    for (const Case& c : cases) {
        // A new World and TouchPointer per case, so a finger or button still down cannot leak into
        // the next one.
        World world;
        Input& in = world.input();
        TouchPointer p;
        p.setMapping({0, 0, 100, 200}, 200, 1.0f, 100, 200);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            switch (s.act) {
                case Act::MouseDown:
                    p.mouseDown(s.x, s.y, in);
                    break;
                case Act::MouseMove:
                    p.mouseMove(s.x, s.y, in);
                    break;
                case Act::MouseUp:
                    p.mouseUp(s.x, s.y, in);
                    break;
                case Act::TouchStart:
                    // The multi-touch choice is passed when a touch starts; later moves and ends
                    // are matched by finger id.
                    p.touchStart(s.id, s.x, s.y, in, c.multiTouch);
                    break;
                case Act::TouchMove:
                    p.touchMove(s.id, s.x, s.y, in);
                    break;
                case Act::TouchEnd:
                    p.touchEnd(s.id, s.x, s.y, in);
                    break;
            }
            // One event per frame, so each expected row shows the effect of a single event.
            in.beginFrame();
            const std::string where = std::string(c.name) + ", step " + std::to_string(i + 1);
            EXPECT_EQ(in.pointerHeld(), s.held) << where;
            EXPECT_NEAR(in.pointerPosition().x, s.position.x, 1e-3f) << where;
            EXPECT_NEAR(in.pointerPosition().y, s.position.y, 1e-3f) << where;
        }
    }
}
