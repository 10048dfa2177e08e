/*
 * Runs a world in an SDL2 window and draws it with OpenGL ES 3.0. Opening builds the parts in
 * dependency order, from video and window through context and renderer to the UI painter and
 * devices, and a failure in a required part yields no backend. In each frame the loop polls, takes
 * a time step and presents: pointer input goes straight into the world, window changes become
 * queued events, and the picture is drawn at the render size, captured if asked, then shown. The
 * window decides the render size until the game picks a resolution; from then on window resizes
 * leave it alone.
 */
#include "engine/app/sdl/SdlWindow.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>

#include "engine/app/App.h"
#include "engine/app/Letterbox.h"
#include "engine/app/WindowBackend.h"
#include "engine/audio/sdl/MixerBackend.h"
#include "engine/input/Input.h"
#include "engine/input/sdl/SdlPointer.h"
#include "engine/log/Log.h"
#include "engine/render/SceneView.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/sdl/Png.h"
#include "engine/scene/World.h"
#include "engine/ui/gl/UiPainter.h"
#include "engine/ui/gl/WorldPicture.h"
#include "engine/ui/sdl/TtfTextRaster.h"

namespace engine {

namespace {

class SdlWindowBackend final : public RuntimeBackend {
  public:
    SdlWindowBackend(World& world, WindowOptions options) : world_(world), options_(std::move(options)) {}

    // The painter and the renderer go first, while the GL context they drew with still exists; the
    // context goes before its window. The null checks matter because this also runs after an
    // open() that stopped halfway.
    ~SdlWindowBackend() override {
        ui_.reset();
        renderer_.reset();
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        if (haptic_) SDL_HapticClose(haptic_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_HAPTIC);
    }

    // Returns false with `error` set at the first required part that fails and cleans up nothing
    // itself: the destructor releases what was already made. Haptics and audio are optional and do
    // not fail the opening.
    bool open(std::string& error) {
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");  // the GLES entry points then match the context
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");   // touches arrive once, as fingers
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = std::string("SDL video: ") + SDL_GetError();
            return false;
        }
        // Portrait 9 : 19.5 fitted into most of the usable display height.
        SDL_Rect usable{0, 0, 1080, 1920};
        SDL_GetDisplayUsableBounds(0, &usable);
        // A usable area of 1920 x 1040 gives a height of 956 (956.8 cut off) and a width of 956 *
        // 9 / 19.5 = 441.
        int height = static_cast<int>(static_cast<float>(usable.h) * 0.92f);
        int width = static_cast<int>(std::lround(static_cast<float>(height) * 9.0f / 19.5f));
        // On a narrow display the width rules instead: with 400 x 1000 usable, the height 920
        // would need a width of 425, so the width becomes 400 and the height 867.
        if (width > usable.w) {
            width = usable.w;
            height = static_cast<int>(std::lround(static_cast<float>(width) * 19.5f / 9.0f));
        }
        // SDL reads these attributes when the window and the context are created, so they have to
        // be set before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // everything is drawn in the renderer's own target
        window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                   height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            error = std::string("window: ") + SDL_GetError();
            return false;
        }
        SDL_SetWindowMinimumSize(window_, 180, 390);
        // Creating the context also makes it current on this thread, which the renderer and the
        // painter built below rely on.
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            error = std::string("OpenGL ES 3.0 context: ") + SDL_GetError();
            return false;
        }
        SDL_GL_SetSwapInterval(1);
        renderer_ = std::make_unique<GlRenderer>(options_.multisampling);
        if (!renderer_->ok()) {
            error = "renderer: " + renderer_->error();
            return false;
        }
        ui_ = std::make_unique<UiPainter>(options_.sprites, createTtfTextRaster());
        // The renderer's images come from the painter, so the painter has to exist first.
        renderer_->setImages(ui_->quadBitmaps());
        // Must come before attachAppHooks(), which registers a haptic device only if one was
        // opened here.
        openHaptics();
        attachAppHooks();
        installMixerBackend(world_);  // without a device the null backend stays, with one log line
        updateRenderSize();
        world_.log().info(std::string("window: ") + std::to_string(width) + "x" + std::to_string(height) +
                          " points, GL " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        return true;
    }

    // Tells the app the size worked out in open(), or chosen by the game since. The frame clock
    // starts here, so time spent between opening and the first frame is not counted as play.
    void start(World& world) override {
        world.app().screenResized(renderWidth_, renderHeight_);
        last_ = std::chrono::steady_clock::now();
    }

    void pollEvents(World& world, std::vector<BackendEvent>& events) override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // The pointer sees each event first, and one it handles never reaches the switch. The
            // multi-touch setting is read per event, so a change by the game takes effect at once.
            if (pointer_.handle(e, world.input(), world.input().multiTouchEnabled())) continue;
            switch (e.type) {
                case SDL_QUIT:
                    events.push_back({BackendEvent::Kind::Quit});
                    break;
                case SDL_APP_WILLENTERBACKGROUND:
                    events.push_back({BackendEvent::Kind::Pause});
                    break;
                case SDL_APP_DIDENTERFOREGROUND:
                    events.push_back({BackendEvent::Kind::Resume});
                    break;
                case SDL_KEYDOWN:
                    // Key repeats are ignored, so holding F12 takes one picture. Only a flag is
                    // set here, because this frame's picture is not drawn until present().
                    if (e.key.keysym.sym == SDLK_F12 && !e.key.repeat) screenshotRequested_ = true;
                    break;
                case SDL_WINDOWEVENT:
                    switch (e.window.event) {
                        case SDL_WINDOWEVENT_FOCUS_GAINED:
                            events.push_back({BackendEvent::Kind::FocusGained});
                            break;
                        case SDL_WINDOWEVENT_FOCUS_LOST:
                            events.push_back({BackendEvent::Kind::FocusLost});
                            break;
                        // Minimising counts as going to the background, so a desktop window pauses
                        // and resumes the game through the same events as a mobile app.
                        case SDL_WINDOWEVENT_MINIMIZED:
                            events.push_back({BackendEvent::Kind::Pause});
                            break;
                        case SDL_WINDOWEVENT_RESTORED:
                            events.push_back({BackendEvent::Kind::Resume});
                            break;
                        case SDL_WINDOWEVENT_SIZE_CHANGED:
                            // The order of the test matters: updateRenderSize() overwrites the
                            // render size, so it must not run once the game has chosen one. No
                            // event is sent when the window changed but the render size did not.
                            if (!gameResolution_ && updateRenderSize())
                                events.push_back({BackendEvent::Kind::Resize, renderWidth_, renderHeight_});
                            break;
                        default:
                            break;
                    }
                    break;
                default:
                    break;
            }
        }
    }

    float frameTime(World& world) override {
        // Pace to the target frame rate when vsync does not already (or the game wants fewer).
        const int target = world.app().targetFrameRate();
        auto now = std::chrono::steady_clock::now();
        // A target of zero or less means no pacing here; the swap interval alone then sets the
        // rhythm.
        if (target > 0) {
            const auto frame = std::chrono::duration<double>(1.0 / target);
            const auto due = last_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame);
            if (now < due) {
                // At a target of 30 a frame is due 33.3 ms after the last one; if 10 ms have
                // passed, this waits 23 ms, the fraction being cut off. The clock is read again
                // afterwards because a delay may last longer than asked.
                SDL_Delay(static_cast<Uint32>(std::chrono::duration<double, std::milli>(due - now).count()));
                now = std::chrono::steady_clock::now();
            }
        }
        const double dt = std::chrono::duration<double>(now - last_).count();
        // The real time is stored, not the clamped one, so a stall is dropped rather than caught
        // up: after 2 s the game advances 0.1 s and the next frame measures from now.
        last_ = now;
        // A stall (window dragged, debugger) must not fire a burst of fixed steps.
        const float step = static_cast<float>(std::clamp(dt, 0.0, 0.1));
        // Sums the clamped steps, so the timed screenshot follows game frame time and not the wall
        // clock.
        elapsed_ += step;
        return step;
    }

    void present(World& world) override {
        drawWorldPicture(world, *renderer_, *ui_, frame_, renderWidth_, renderHeight_);
        // Taken after drawing and before the swap, so the file holds the frame just drawn.
        takeScreenshots(world);

        int dw = 1, dh = 1, ww = 1, wh = 1;
        SDL_GL_GetDrawableSize(window_, &dw, &dh);
        SDL_GetWindowSize(window_, &ww, &wh);
        const auto shown = renderer_->present(dw, dh);
        // The ratio turns window points into drawable pixels: 880 pixels over 440 points gives 2.
        // It is refreshed every frame, so the next poll maps the pointer onto the picture the
        // player actually saw, bars included.
        pointer_.setMapping(shown, dh, static_cast<float>(dw) / static_cast<float>(std::max(ww, 1)), renderWidth_,
                            renderHeight_);
        SDL_GL_SwapWindow(window_);
    }

  private:
    /// Render resolution from the drawable's portrait view (a wide window gets bars, so the canvas
    /// never scales with a landscape width): at most 1280 pixels high, aspect kept. True if it changed.
    bool updateRenderSize() {
        int dw = 1, dh = 1;
        SDL_GL_GetDrawableSize(window_, &dw, &dh);
        const ViewRect view = portraitView(dw, dh);
        const ViewRect size = renderSizeFor(view);
        const int w = size.width, h = size.height;
        // Compared before the members are overwritten; the result tells the caller whether the
        // game needs a resize event.
        const bool changed = w != renderWidth_ || h != renderHeight_;
        renderWidth_ = w;
        renderHeight_ = h;
        return changed;
    }

    void attachAppHooks() {
        App& app = world_.app();
        // The game's display set-up picks the render resolution; the window keeps its size.
        app.setResolutionHook([this](int w, int h, bool) {
            // From here on window resizes no longer touch the render size. Both sides are kept at
            // 1 or more, so the drawing target is never empty.
            gameResolution_ = true;
            renderWidth_ = std::max(w, 1);
            renderHeight_ = std::max(h, 1);
        });
        app.setSleepHook([](SleepTimeout t) {
            if (t == SleepTimeout::Never)
                SDL_DisableScreenSaver();
            else
                SDL_EnableScreenSaver();
        });
        // Without a rumble device no hook is set. A light impact plays at strength 0.3 for 40 ms,
        // any other kind at 0.8 for 250 ms.
        if (haptic_)
            app.setHapticDevice([this](HapticKind kind) {
                SDL_HapticRumblePlay(haptic_, kind == HapticKind::LightImpact ? 0.3f : 0.8f,
                                     kind == HapticKind::LightImpact ? 40 : 250);
            });
    }

    void openHaptics() {
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0 || SDL_NumHaptics() < 1) return;
        haptic_ = SDL_HapticOpen(0);
        // A device that opens but cannot rumble is closed and forgotten, so a non-null haptic_
        // always means one that can play.
        if (haptic_ && SDL_HapticRumbleInit(haptic_) != 0) {
            SDL_HapticClose(haptic_);
            haptic_ = nullptr;
        }
    }

    void takeScreenshots(World& world) {
        // Needs a path, and fires once, on the first frame whose summed time reaches the limit.
        // With a limit of 0 that is the very first frame.
        const bool timed =
            !options_.screenshotPath.empty() && !timedShotDone_ && elapsed_ >= options_.screenshotAfterSeconds;
        if (!timed && !screenshotRequested_) return;
        std::string path = options_.screenshotPath;
        if (!timed) {
            // F12: a time-stamped file beside the saves (or here when the world keeps none).
            const std::string dir = world.app().persistentDataPath().empty() ? "." : world.app().persistentDataPath();
            // The stamp takes 15 characters and a terminator, well within the buffer.
            char stamp[32];
            const std::time_t now = std::time(nullptr);
            std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
            path = (std::filesystem::path(dir) / (std::string("screenshot-") + stamp + ".png")).string();
        }
        // Cleared on either route: if F12 falls on the frame of the timed shot, one file is
        // written, at the configured path.
        screenshotRequested_ = false;
        std::string error;
        if (writePng(path, renderer_->readPixels(), error))
            world.log().info("screenshot: " + path);
        else
            world.log().error("screenshot: " + error);
        // Done even when writing failed, so an unwritable path ends the run after one attempt
        // instead of retrying each frame. The current frame still completes; the loop stops before
        // the next.
        if (timed) {
            timedShotDone_ = true;
            world.requestQuit();
        }
    }

    World& world_;
    WindowOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    SDL_Haptic* haptic_ = nullptr;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<UiPainter> ui_;
    SdlPointer pointer_;
    RenderFrame frame_;
    int renderWidth_ = 0, renderHeight_ = 0;
    // Set once the game picks a resolution and not reset afterwards.
    bool gameResolution_ = false;
    bool screenshotRequested_ = false;
    bool timedShotDone_ = false;
    double elapsed_ = 0.0;
    std::chrono::steady_clock::time_point last_;
};

}  // namespace

std::unique_ptr<RuntimeBackend> createWindowBackend(World& world, const WindowOptions& options, std::string& error) {
    auto backend = std::make_unique<SdlWindowBackend>(world, options);
    // Returning here destroys the half-built backend, which releases whatever open() had made;
    // `error` belongs to the caller and survives.
    if (!backend->open(error)) return nullptr;
    return backend;
}

// The entry point for callers without options: no sprites and no timed screenshot, though F12
// still works.
std::unique_ptr<RuntimeBackend> createWindowBackend(World& world, std::string& error) {
    return createWindowBackend(world, WindowOptions{}, error);
}

}  // namespace engine
