/*
 * Brings up an OpenGL ES 3 context through EGL in the constructor and takes it down in the
 * destructor. The steps depend on each other in order: display, initialisation, context, then
 * making it current. A failing step leaves a line in error_ and returns with ok_ false, while
 * whatever was made by then stays in State for the destructor to release.
 */
#include "engine/render/sdl/OffscreenGl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

namespace engine {

struct OffscreenGl::State {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
};

OffscreenGl::OffscreenGl() : state_(std::make_unique<State>()) {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay)
        state_->display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (state_->display == EGL_NO_DISPLAY) {
        error_ = "no surfaceless EGL display";
        return;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(state_->display, &major, &minor)) {
        error_ = "eglInitialize failed";
        // Forgetting the display makes the destructor return at once, as nothing was initialised
        // that it could terminate.
        state_->display = EGL_NO_DISPLAY;
        return;
    }
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    // Stays 0 when no config matches; the context is then asked for without a config, and the
    // pbuffer fallback, which needs one, is skipped.
    EGLint count = 0;
    eglChooseConfig(state_->display, configAttribs, &config, 1, &count);
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    state_->context =
        eglCreateContext(state_->display, count ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttribs);
    if (state_->context == EGL_NO_CONTEXT) {
        error_ = "no OpenGL ES 3 context";
        return;
    }
    if (!eglMakeCurrent(state_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, state_->context)) {
        // Drivers without surfaceless contexts still take a tiny pbuffer.
        const EGLint pbuffer[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        if (count) state_->surface = eglCreatePbufferSurface(state_->display, config, pbuffer);
        if (state_->surface == EGL_NO_SURFACE ||
            !eglMakeCurrent(state_->display, state_->surface, state_->surface, state_->context)) {
            error_ = "cannot make the offscreen context current";
            return;
        }
    }
    ok_ = true;
}

OffscreenGl::~OffscreenGl() {
    if (state_->display == EGL_NO_DISPLAY) return;
    // Unbound first, because EGL puts off destroying a context or surface that is still current.
    eglMakeCurrent(state_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (state_->surface != EGL_NO_SURFACE) eglDestroySurface(state_->display, state_->surface);
    if (state_->context != EGL_NO_CONTEXT) eglDestroyContext(state_->display, state_->context);
    eglTerminate(state_->display);
}

std::string OffscreenGl::rendererName() const {
    if (!ok_) return {};
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString can return null, from which a std::string must not be built.
    return name ? name : "";
}

}  // namespace engine
