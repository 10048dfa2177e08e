// Mouse, touch and Escape reach the world's input as one pointer in render-target pixels
// (bottom-left origin) through the letterboxed picture. Synthetic events: no device is opened.
#include <gtest/gtest.h>

#ifdef HEXHORDE_HAS_GL

#include "engine/input/Input.h"
#include "engine/input/sdl/SdlPointer.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

SDL_Event mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event key(Uint32 type, SDL_Keycode code) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = code;
    return e;
}

// A 1000 x 1000 window (drawable pixels = points) showing a 500 x 1000 target in the middle.
SdlPointer letterboxed() {
    SdlPointer p;
    p.setMapping({250, 0, 500, 1000}, 1000, 1.0f, 500, 1000);
    return p;
}

}  // namespace

TEST(SdlPointerMapping, WindowPointsBecomeTargetPixelsFromTheBottomLeft) {
    const SdlPointer p = letterboxed();
    EXPECT_EQ(p.toTarget(250.0f, 1000.0f), Vector2(0.0f, 0.0f));    // bottom-left of the picture
    EXPECT_EQ(p.toTarget(750.0f, 0.0f), Vector2(500.0f, 1000.0f));  // top-right
    // High-DPI: a window of 500 points with 1000 drawable pixels maps the same way.
    SdlPointer hi;
    hi.setMapping({250, 0, 500, 1000}, 1000, 2.0f, 500, 1000);
    EXPECT_EQ(hi.toTarget(125.0f, 500.0f), Vector2(0.0f, 0.0f));
}

TEST(SdlPointerMapping, MouseDragAndBackKeyReachTheInput) {
    World world;
    SdlPointer p = letterboxed();
    Input& in = world.input();
    EXPECT_TRUE(p.handle(mouse(SDL_MOUSEBUTTONDOWN, 500, 500), in, true));
    in.beginFrame();
    EXPECT_TRUE(in.pointerPressed());
    EXPECT_EQ(in.pointerPosition(), Vector2(250.0f, 500.0f));
    p.handle(mouse(SDL_MOUSEMOTION, 600, 400), in, true);
    p.handle(mouse(SDL_MOUSEBUTTONUP, 600, 400), in, true);
    p.handle(key(SDL_KEYDOWN, SDLK_ESCAPE), in, true);
    in.beginFrame();
    EXPECT_TRUE(in.pointerReleased());
    EXPECT_EQ(in.pointerPosition(), Vector2(350.0f, 600.0f));
    EXPECT_TRUE(in.backKeyPressed());
    EXPECT_FALSE(p.handle(key(SDL_KEYDOWN, SDLK_a), in, true));
}

TEST(SdlPointerMapping, MultiTouchSwitchDecidesWhetherASecondFingerTakesOver) {
    for (bool multiTouch : {false, true}) {
        World world;
        SdlPointer p = letterboxed();
        Input& in = world.input();
        p.handle(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), in, multiTouch);
        in.beginFrame();
        ASSERT_TRUE(in.pointerHeld());
        const bool taken = p.handle(finger(SDL_FINGERDOWN, 2, 0.6f, 0.5f), in, multiTouch);
        p.handle(finger(SDL_FINGERUP, 1, 0.5f, 0.5f), in, multiTouch);
        in.beginFrame();
        EXPECT_EQ(taken, multiTouch);
        // Without multi-touch the first finger's lift ends the press; with it the newest finger holds on.
        EXPECT_EQ(in.pointerHeld(), multiTouch) << "multi-touch " << multiTouch;
    }
}

#endif  // HEXHORDE_HAS_GL
