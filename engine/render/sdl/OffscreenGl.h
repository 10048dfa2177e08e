// An OpenGL ES 3 context without a window (EGL, surfaceless on Mesa): reference-image tests,
// benches and tools render with it. It never opens a display server connection.
#pragma once

#include <memory>
#include <string>

namespace engine {

class OffscreenGl {
  public:
    /// Tries to create and make current a context; check ok() / error().
    OffscreenGl();
    ~OffscreenGl();
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    /// The GL_RENDERER string ("llvmpipe ..." on a software rasteriser).
    std::string rendererName() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
    bool ok_ = false;
    std::string error_;
};

}  // namespace engine
