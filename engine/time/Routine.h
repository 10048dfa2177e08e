// Step-wise routines on C++20 coroutines. A routine is a function returning `Routine` that
// `co_await`s WaitSeconds, WaitFrames or WaitEndOfFrame; a component starts it and owns it.
//
//   Routine Blink(GameObject& go) { go.setActive(false); co_await WaitSeconds{0.5f}; go.setActive(true); }
//   startRoutine(Blink(obj));
//
// A wait of t seconds resumes in the first frame at or after t has passed (a wait of 0 resumes
// in the next frame); WaitFrames{n} resumes n frames later; WaitEndOfFrame resumes at the end of
// the current frame. Routines must not be nested; split the work into separate routines instead.
#pragma once

#include <cstdint>
#include <exception>
#include <utility>

// Some standard libraries (the browser toolchain's) still ship the coroutine support only under
// its pre-standard name; one alias namespace hides which one this build found.
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace engine::coro
#endif

namespace engine {

struct WaitSeconds {
    float seconds = 0.0f;  ///< game (scaled) time
};
struct WaitFrames {
    int frames = 1;
};
struct WaitEndOfFrame {};

using RoutineId = std::uint64_t;  ///< 0 = none

class Routine {
  public:
    enum class WaitKind { None, Seconds, Frames, EndOfFrame };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        float seconds = 0.0f;
        int frames = 0;

        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        coro::suspend_always await_transform(WaitSeconds w) {
            wait = WaitKind::Seconds;
            seconds = w.seconds;
            return {};
        }
        coro::suspend_always await_transform(WaitFrames w) {
            wait = WaitKind::Frames;
            frames = w.frames < 1 ? 1 : w.frames;
            return {};
        }
        coro::suspend_always await_transform(WaitEndOfFrame) {
            wait = WaitKind::EndOfFrame;
            return {};
        }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    /// Hands the coroutine frame over to the scheduler.
    Handle release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

  private:
    Handle handle_;
};

}  // namespace engine
