/*
 * Runs a world on a canvas in a browser page, drawing with WebGL 2. Browser callbacks arrive
 * between frames: touches, mouse and the Escape key go directly into the world's input, size
 * changes only raise a flag, and focus and visibility changes become events. Those events go at
 * once to a sink if the host has set one, otherwise they wait in a queue for the next poll. Each
 * frame then polls, measures its time and presents, as the main loop asks. Three sizes are kept
 * apart: the CSS size of the canvas, its backing pixels and the render size, which follows the
 * backing pixels until the game sets its own.
 */
#include "engine/app/web/WebWindow.h"

#include <GLES3/gl3.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/app/App.h"
#include "engine/app/Letterbox.h"
#include "engine/app/WindowBackend.h"
#include "engine/audio/web/WebAudioBackend.h"
#include "engine/input/Input.h"
#include "engine/input/TouchPointer.h"
#include "engine/log/Log.h"
#include "engine/render/SceneView.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/World.h"
#include "engine/ui/gl/UiPainter.h"
#include "engine/ui/gl/WorldPicture.h"
#include "engine/ui/stb/StbTextRaster.h"

namespace engine {

namespace {

// The browser's back action becomes the back key: one history entry of the game's own, put back
// each time the player goes back, so the page stays and the game sees one press per use.
// (The formatter would split JavaScript operators such as !== inside these bodies.)
// clang-format off
EM_JS(void, hexhorde_install_back_action, (), {
    if (Module.hexhordeBackActions !== undefined) return;
    Module.hexhordeBackActions = 0;
    history.pushState({hexhorde: true}, "");
    window.addEventListener("popstate", function() {
        // Only counted here; pollEvents() collects the count and turns it into key presses inside
        // a frame.
        Module.hexhordeBackActions++;
        // Going back used up the entry, so a new one is pushed; without it the next back action
        // would leave the page.
        history.pushState({hexhorde: true}, "");
    });
});
// Reads and resets the count in one go, so no press is delivered twice. The `| 0` turns a counter
// that was never installed into 0.
EM_JS(int, hexhorde_take_back_actions, (), {
    var n = Module.hexhordeBackActions | 0;
    Module.hexhordeBackActions = 0;
    return n;
});
// Asked once, when the hooks are attached: where the browser has no vibration call, no haptic
// device is registered and hexhorde_vibrate is not reached.
EM_JS(int, hexhorde_can_vibrate, (), { return typeof navigator.vibrate === "function" ? 1 : 0; });
EM_JS(void, hexhorde_vibrate, (int ms), { navigator.vibrate(ms); });
// The screen-on request (the game's "never sleep"); the browser drops the lock while the page is
// hidden, so it is asked again on every show.
EM_JS(void, hexhorde_keep_screen_on, (int on), {
    try {
        // Turning it off releases a held lock, if there is one, and forgets it, so a repeated call
        // does nothing more.
        if (!on) {
            if (Module.hexhordeWakeLock) Module.hexhordeWakeLock.release();
            Module.hexhordeWakeLock = null;
            return;
        }
        if (!navigator.wakeLock) return;
        // The request completes later, and the lock is stored only then. A refusal is swallowed by
        // the empty second handler, as keeping the screen on is a wish and not a need.
        navigator.wakeLock.request("screen").then(function(lock) { Module.hexhordeWakeLock = lock; }, function() {});
    } catch (e) {
    }
});
// clang-format on

const char* const kWindowTarget = EMSCRIPTEN_EVENT_TARGET_WINDOW;

class PageBackend final : public WebWindowBackend {
  public:
    PageBackend(World& world, WebWindowOptions options) : world_(world), options_(std::move(options)) {}

    // The callbacks were registered with this object as their data, so they are removed first; an
    // event after destruction would otherwise reach a dead object. The painter and renderer follow
    // while their context still exists.
    ~PageBackend() override {
        const char* canvas = options_.canvas.c_str();
        emscripten_set_touchstart_callback(canvas, nullptr, true, nullptr);
        emscripten_set_touchmove_callback(canvas, nullptr, true, nullptr);
        emscripten_set_touchend_callback(canvas, nullptr, true, nullptr);
        emscripten_set_touchcancel_callback(canvas, nullptr, true, nullptr);
        emscripten_set_mousedown_callback(canvas, nullptr, true, nullptr);
        emscripten_set_mousemove_callback(canvas, nullptr, true, nullptr);
        emscripten_set_mouseup_callback(canvas, nullptr, true, nullptr);
        emscripten_set_mouseleave_callback(canvas, nullptr, true, nullptr);
        emscripten_set_keydown_callback(kWindowTarget, nullptr, true, nullptr);
        emscripten_set_keyup_callback(kWindowTarget, nullptr, true, nullptr);
        emscripten_set_focus_callback(kWindowTarget, nullptr, true, nullptr);
        emscripten_set_blur_callback(kWindowTarget, nullptr, true, nullptr);
        emscripten_set_resize_callback(kWindowTarget, nullptr, true, nullptr);
        emscripten_set_orientationchange_callback(nullptr, true, nullptr);
        emscripten_set_visibilitychange_callback(nullptr, true, nullptr);
        ui_.reset();
        renderer_.reset();
        // Only a positive handle is a context; zero is the initial value and negative values are
        // error codes from a failed creation.
        if (context_ > 0) emscripten_webgl_destroy_context(context_);
    }

    // Returns false with `error` set when there is no context or the renderer fails; the
    // destructor then releases what exists. Missing fonts or audio do not stop the opening.
    bool open(std::string& error) {
        EmscriptenWebGLContextAttributes attributes;
        emscripten_webgl_init_context_attributes(&attributes);
        // WebGL 2 is the browser's counterpart of OpenGL ES 3.0, whose headers the code uses.
        attributes.majorVersion = 2;
        attributes.minorVersion = 0;
        // Everything is drawn in the renderer's own target and blitted here: the page's buffer
        // needs no depth, stencil, alpha or samples (a multisampled one would refuse the blit).
        attributes.alpha = EM_FALSE;
        attributes.depth = EM_FALSE;
        attributes.stencil = EM_FALSE;
        attributes.antialias = EM_FALSE;
        attributes.premultipliedAlpha = EM_FALSE;
        attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
        context_ = emscripten_webgl_create_context(options_.canvas.c_str(), &attributes);
        if (context_ <= 0) {
            error =
                "WebGL 2: the browser gives no context on " + options_.canvas + " (" + std::to_string(context_) + ")";
            return false;
        }
        // The renderer and painter below issue GL calls, which act on the current context, so this
        // must come before them.
        emscripten_webgl_make_context_current(context_);
        updateCanvasSize();
        // Multisampling is off here; the web options are not consulted for it.
        renderer_ = std::make_unique<GlRenderer>(0);
        if (!renderer_->ok()) {
            error = "renderer: " + renderer_->error();
            return false;
        }
        ui_ =
            std::make_unique<UiPainter>(options_.sprites, createStbTextRaster(options_.regularFont, options_.boldFont));
        // A font failure is only logged: the game still runs and draws everything but its texts.
        if (!ui_->fontsLoaded())
            world_.log().error("window: the fonts " + options_.regularFont + " and " + options_.boldFont +
                               " cannot be read; texts stay empty");
        renderer_->setImages(ui_->quadBitmaps());
        installCallbacks();
        attachAppHooks();
        hexhorde_install_back_action();
        installWebAudioBackend(world_);  // without Web Audio the null backend stays, with one log line
        // Works from the backing size, so updateCanvasSize() must have run before. It gives
        // start() a size to report.
        updateRenderSize();
        world_.log().info("window: " + std::to_string(static_cast<int>(std::lround(cssWidth_))) + "x" +
                          std::to_string(static_cast<int>(std::lround(cssHeight_))) + " CSS pixels at ratio " +
                          std::to_string(pixelRatio_).substr(0, 4) + ", GL " +
                          reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        return true;
    }

    // Without a sink, events wait for the next poll. That is too late for a page being hidden,
    // since the browser may run no further frame; the host can therefore pass them on at once.
    void setImmediateEvents(std::function<void(const BackendEvent&)> sink) override { sink_ = std::move(sink); }

    // Reports the render size and starts the clock, so loading time before the first frame does
    // not count as frame time.
    void start(World& world) override {
        world.app().screenResized(renderWidth_, renderHeight_);
        last_ = emscripten_get_now();
    }

    void pollEvents(World& world, std::vector<BackendEvent>& events) override {
        // A page's size can change without a resize event (zoom, the page's own layout): look
        // now and then as well.
        if (resized_ || ++framesSinceSizeCheck_ >= 30) {
            // Reached at once after a resize callback, or on the 30th poll without one, about
            // every half second at 60 frames per second. Both triggers are reset together, so the
            // wait starts anew.
            resized_ = false;
            framesSinceSizeCheck_ = 0;
            // The canvas is measured first and unconditionally, so its backing pixels follow the
            // page even when the game fixed its resolution. Only the render size and the resize
            // event are skipped in that case.
            if (updateCanvasSize() && !gameResolution_ && updateRenderSize())
                events.push_back({BackendEvent::Kind::Resize, renderWidth_, renderHeight_});
        }
        // The browser reports a back action as one event without a release, so each becomes a
        // press and a release within the same poll. Two actions since the last frame give two full
        // presses.
        for (int n = hexhorde_take_back_actions(); n > 0; --n) {
            world.input().backKey(true);
            world.input().backKey(false);
        }
        // Events that waited come after this poll's resize and keep their own order. The queue is
        // emptied so that each is delivered once.
        events.insert(events.end(), queued_.begin(), queued_.end());
        queued_.clear();
    }

    float frameTime(World& world) override {
        // The page's frames come with the display's refresh; a lower target skips some of them.
        const int target = world.app().targetFrameRate();
        // The loop timing is set only when the target changes, not on every frame.
        if (target != appliedTarget_) {
            appliedTarget_ = target;
            // The interval counts display refreshes, reckoned at 60 per second: a target of 30
            // gives 2, so every second one is used. A target of 240 gives 0.25, which rounds to 0
            // and is raised to 1. Zero or less also means every refresh.
            const int interval = target > 0 ? std::max(1, static_cast<int>(std::lround(60.0 / target))) : 1;
            emscripten_set_main_loop_timing(EM_TIMING_RAF, interval);
        }
        const double now = emscripten_get_now();
        // The browser's clock counts in milliseconds; the game wants seconds.
        const double dt = (now - last_) / 1000.0;
        // Keeps the real time, not the clamped one, so the time lost in a stall is dropped instead
        // of being carried into later frames.
        last_ = now;
        // A hidden page or a stall must not fire a burst of fixed steps.
        return static_cast<float>(std::clamp(dt, 0.0, 0.1));
    }

    void present(World& world) override {
        drawWorldPicture(world, *renderer_, *ui_, frame_, renderWidth_, renderHeight_);
        const std::array<int, 4> shown = renderer_->present(backingWidth_, backingHeight_);
        // The ratio turns CSS pixels, in which the callbacks report positions, into backing
        // pixels: 780 over 390 gives 2. The shown area is kept at least 1 x 1, and the mapping is
        // renewed each frame so that later touches match the picture on screen.
        pointer_.setMapping({shown[0], shown[1], std::max(shown[2], 1), std::max(shown[3], 1)}, backingHeight_,
                            static_cast<float>(backingWidth_) / static_cast<float>(std::max(cssWidth_, 1.0)),
                            renderWidth_, renderHeight_);
        // The browser shows the buffer when this frame's callback returns.
    }

  private:
    /// Backing store = CSS size × device pixel ratio. True if it changed.
    bool updateCanvasSize() {
        double w = 1.0, h = 1.0;
        emscripten_get_element_css_size(options_.canvas.c_str(), &w, &h);
        // A hidden or collapsed canvas can measure 0; at least 1 keeps the later divisions and
        // buffer sizes valid.
        cssWidth_ = std::max(w, 1.0);
        cssHeight_ = std::max(h, 1.0);
        pixelRatio_ = std::max(emscripten_get_device_pixel_ratio(), 0.25);
        // A canvas of 390 x 844 CSS pixels at ratio 3 gets 1170 x 2532 backing pixels.
        const int bw = std::max(1, static_cast<int>(std::lround(cssWidth_ * pixelRatio_)));
        const int bh = std::max(1, static_cast<int>(std::lround(cssHeight_ * pixelRatio_)));
        // Leaving early is more than a saving: setting a canvas's size clears its contents, even
        // when the size is the same.
        if (bw == backingWidth_ && bh == backingHeight_) return false;
        backingWidth_ = bw;
        backingHeight_ = bh;
        emscripten_set_canvas_element_size(options_.canvas.c_str(), bw, bh);
        return true;
    }

    /// Render resolution from the backing store's portrait view, at most 1280 pixels high, as in
    /// the desktop window. True if it changed.
    bool updateRenderSize() {
        const ViewRect view = portraitView(backingWidth_, backingHeight_);
        const ViewRect size = renderSizeFor(view);
        const int w = size.width, h = size.height;
        // Compared before the members are overwritten, so a change that only widens the bars
        // reports false and sends no resize event.
        const bool changed = w != renderWidth_ || h != renderHeight_;
        renderWidth_ = w;
        renderHeight_ = h;
        return changed;
    }

    // Runs from browser callbacks, between frames. With a sink the event is handled before this
    // returns; without one it is copied into the queue for pollEvents().
    void emit(const BackendEvent& event) {
        if (!sink_) {
            queued_.push_back(event);
            return;
        }
        // What waited for a frame goes first, so the game hears the events in their order.
        std::vector<BackendEvent> waiting;
        // Moving the queue into a local leaves the member empty before the sink runs, so the loop
        // is unaffected if handling an event adds to the queue, and nothing is sent twice.
        waiting.swap(queued_);
        for (const BackendEvent& e : waiting) sink_(e);
        sink_(event);
    }

    void attachAppHooks() {
        App& app = world_.app();
        app.setResolutionHook([this](int w, int h, bool) {
            // From here on pollEvents() leaves the render size alone. The sides are kept at 1 or
            // more, so the drawing target is never empty.
            gameResolution_ = true;
            renderWidth_ = std::max(w, 1);
            renderHeight_ = std::max(h, 1);
        });
        app.setSleepHook([this](SleepTimeout t) {
            // Remembered because the browser gives up the lock when the page is hidden;
            // onVisibility() reads it to ask again.
            keepScreenOn_ = t == SleepTimeout::Never;
            hexhorde_keep_screen_on(keepScreenOn_ ? 1 : 0);
        });
        if (hexhorde_can_vibrate())
            app.setHapticDevice([](HapticKind kind) { hexhorde_vibrate(kind == HapticKind::LightImpact ? 40 : 250); });
    }

    // The callbacks are static because the browser interface takes plain functions;
    // installCallbacks() passes the object as `data`, and this turns it back.
    static PageBackend& self(void* data) { return *static_cast<PageBackend*>(data); }

    static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* data) {
        PageBackend& b = self(data);
        Input& input = b.world_.input();
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            // The list holds the other fingers on the screen too; only those this event is about
            // are passed on, or a second finger's start would restart the first.
            if (!t.isChanged) continue;
            const float x = static_cast<float>(t.targetX), y = static_cast<float>(t.targetY);
            switch (type) {
                case EMSCRIPTEN_EVENT_TOUCHSTART:
                    // Whether a second finger counts is decided when it goes down; moves and ends
                    // need only the identifier.
                    b.pointer_.touchStart(t.identifier, x, y, input, input.multiTouchEnabled());
                    break;
                case EMSCRIPTEN_EVENT_TOUCHMOVE:
                    b.pointer_.touchMove(t.identifier, x, y, input);
                    break;
                default:  // end and cancel
                    b.pointer_.touchEnd(t.identifier, x, y, input);
                    break;
            }
        }
        return EM_TRUE;  // no scrolling, zooming or the mouse events a browser makes of touches
    }

    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* data) {
        PageBackend& b = self(data);
        Input& input = b.world_.input();
        const float x = static_cast<float>(e->targetX), y = static_cast<float>(e->targetY);
        switch (type) {
            case EMSCRIPTEN_EVENT_MOUSEDOWN:
                // Only the main button acts as the pointer. The others are left to the browser, as
                // returning false keeps its default action.
                if (e->button != 0) return EM_FALSE;
                b.pointer_.mouseDown(x, y, input);
                return EM_TRUE;
            case EMSCRIPTEN_EVENT_MOUSEMOVE:
                b.pointer_.mouseMove(x, y, input);
                return EM_FALSE;
            case EMSCRIPTEN_EVENT_MOUSEUP:
                if (e->button != 0) return EM_FALSE;
                b.pointer_.mouseUp(x, y, input);
                return EM_TRUE;
            default:  // leaving the canvas lets go, as no release would come
                b.pointer_.mouseUp(x, y, input);
                return EM_FALSE;
        }
    }

    // Escape serves as the back key, beside the browser's own back action. Other keys are left to
    // the page.
    static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* data) {
        if (std::strcmp(e->key, "Escape") != 0) return EM_FALSE;
        // A repeat is not passed on, so a held key is one press, yet it is still reported as
        // handled to keep the browser from acting on it.
        if (!e->repeat) self(data).world_.input().backKey(type == EMSCRIPTEN_EVENT_KEYDOWN);
        return EM_TRUE;
    }

    // Serves both gaining and losing focus, told apart by the event type.
    static EM_BOOL onFocus(int type, const EmscriptenFocusEvent*, void* data) {
        self(data).emit(
            {type == EMSCRIPTEN_EVENT_FOCUS ? BackendEvent::Kind::FocusGained : BackendEvent::Kind::FocusLost});
        return EM_FALSE;
    }

    static EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
        PageBackend& b = self(data);
        // A report of the state already known is dropped, so pauses and resumes alternate and the
        // game hears each change once.
        if (e->hidden == b.hidden_) return EM_FALSE;
        b.hidden_ = e->hidden;
        b.emit({e->hidden ? BackendEvent::Kind::Pause : BackendEvent::Kind::Resume});
        if (!e->hidden) {
            b.last_ = emscripten_get_now();  // the hidden time is no frame time
            if (b.keepScreenOn_) hexhorde_keep_screen_on(1);
        }
        return EM_FALSE;
    }

    // Only raises the flag: the next poll measures the canvas, so a burst of resize events while a
    // window is dragged costs one measurement per frame.
    static EM_BOOL onResize(int, const EmscriptenUiEvent*, void* data) {
        self(data).resized_ = true;
        return EM_FALSE;
    }

    static EM_BOOL onOrientation(int, const EmscriptenOrientationChangeEvent*, void* data) {
        // Turning the device changes the page's shape, so it takes the same route as a resize.
        self(data).resized_ = true;
        return EM_FALSE;
    }

    // Called last but for the hooks and audio, once the renderer works, so no callback is left
    // behind by an earlier failure. Each registration here has its counterpart in the destructor;
    // a new one needs both.
    void installCallbacks() {
        const char* canvas = options_.canvas.c_str();
        emscripten_set_touchstart_callback(canvas, this, true, onTouch);
        emscripten_set_touchmove_callback(canvas, this, true, onTouch);
        emscripten_set_touchend_callback(canvas, this, true, onTouch);
        emscripten_set_touchcancel_callback(canvas, this, true, onTouch);
        emscripten_set_mousedown_callback(canvas, this, true, onMouse);
        emscripten_set_mousemove_callback(canvas, this, true, onMouse);
        emscripten_set_mouseup_callback(canvas, this, true, onMouse);
        emscripten_set_mouseleave_callback(canvas, this, true, onMouse);
        emscripten_set_keydown_callback(kWindowTarget, this, true, onKey);
        emscripten_set_keyup_callback(kWindowTarget, this, true, onKey);
        emscripten_set_focus_callback(kWindowTarget, this, true, onFocus);
        emscripten_set_blur_callback(kWindowTarget, this, true, onFocus);
        emscripten_set_resize_callback(kWindowTarget, this, true, onResize);
        emscripten_set_orientationchange_callback(this, true, onOrientation);
        emscripten_set_visibilitychange_callback(this, true, onVisibility);
        EmscriptenVisibilityChangeEvent visibility;
        // A page may be opened in a background tab. Without this start value its first showing
        // would look like no change, and the clock would not be reset.
        if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS) hidden_ = visibility.hidden;
    }

    World& world_;
    WebWindowOptions options_;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<UiPainter> ui_;
    TouchPointer pointer_;
    RenderFrame frame_;
    std::function<void(const BackendEvent&)> sink_;
    std::vector<BackendEvent> queued_;
    double cssWidth_ = 1.0, cssHeight_ = 1.0, pixelRatio_ = 1.0;
    // Zero cannot be a measured size, so the first updateCanvasSize() always counts as a change
    // and sizes the canvas.
    int backingWidth_ = 0, backingHeight_ = 0;
    int renderWidth_ = 0, renderHeight_ = 0;
    int framesSinceSizeCheck_ = 0;
    // Starts at a value unlike a real target rate, so the first frame with one sets the loop
    // timing.
    int appliedTarget_ = -1;
    bool resized_ = false;
    bool gameResolution_ = false;
    bool hidden_ = false;
    bool keepScreenOn_ = false;
    // In milliseconds, as the browser's clock gives it; reset when the page is shown again.
    double last_ = 0.0;
};

}  // namespace

std::unique_ptr<WebWindowBackend> createWebWindowBackend(World& world, const WebWindowOptions& options,
                                                         std::string& error) {
    auto backend = std::make_unique<PageBackend>(world, options);
    // On failure the half-built page backend is destroyed here, which also releases its context;
    // the reason stays in `error`.
    if (!backend->open(error)) return nullptr;
    return backend;
}

// The browser's version of the common entry point, with default options. The result is returned as
// the plain backend, so a host that wants immediate events has to use createWebWindowBackend().
std::unique_ptr<RuntimeBackend> createWindowBackend(World& world, std::string& error) {
    return createWebWindowBackend(world, WebWindowOptions{}, error);
}

}  // namespace engine
