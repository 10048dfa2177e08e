// Tweens: moves, rotations, scales, paths, jumps, value tweens through getter/setter pairs,
// sequences and delayed calls, all advanced by the world once per frame (after routines).
// Start values are read when a tween first plays (its first update after its delay), so code
// may change the target between creating a tween and the next frame. A tween whose target has
// been destroyed stops without completing. Callbacks may create and kill tweens, themselves too.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

class World;
class Transform;
class Tweens;

enum class LoopType {
    Restart,  ///< each loop plays again from the start values
    Yoyo,     ///< every other loop plays backwards (single tweens only; sequences restart)
};

/// Identifies a tween inside its Tweens; reused slots get a new generation.
struct TweenId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  ///< 0 = none
    friend bool operator==(const TweenId&, const TweenId&) = default;
};

/// A weak reference to a tween: every call on a tween that has finished or was killed does nothing.
/// Setters return the handle so a tween reads as one chained expression.
class Tween {
  public:
    Tween() = default;

    Tween& setEase(Ease ease);
    /// Seconds of waiting before the first play; start values are read after it. [Limit: >= 0]
    Tween& setDelay(float seconds);
    /// Number of plays in all; -1 = endless (then the tween never completes by itself).
    Tween& setLoops(int loops, LoopType type = LoopType::Restart);
    /// Runs once when the tween reaches its end (not when killed without completing, nor when
    /// its target is destroyed). Replaces any earlier completion.
    Tween& onComplete(std::function<void()> callback);
    /// Runs after every update that changed the tween's value.
    Tween& onUpdate(std::function<void()> callback);
    /// With auto-kill off a finished tween stays around (inactive) so restart() can replay it.
    Tween& setAutoKill(bool autoKill);

    void pause();
    void play();
    /// Back to the start values and the delay, playing.
    void restart();
    /// Stops the tween; with `complete` it first jumps to its end and runs its completion.
    void kill(bool complete = false);
    /// Same as kill(true).
    void complete() { kill(true); }

    /// The tween exists and has not finished (paused tweens are active).
    bool isActive() const;
    bool isPlaying() const;
    /// Seconds of one play (without delay and loops); for sequences the sum of their parts.
    float duration() const;
    /// Completed plays (loops) so far.
    int completedLoops() const;

    TweenId id() const { return id_; }
    explicit operator bool() const { return isActive(); }

  protected:
    friend class Tweens;
    Tween(Tweens* owner, TweenId id) : owner_(owner), id_(id) {}
    Tweens* owner_ = nullptr;
    TweenId id_;
};

/// A timeline of tweens, intervals and callbacks. A tween given to a sequence is controlled by
/// it from then on (its own delay shifts it inside the sequence); build the sequence before it
/// first plays. Sequences are linear unless given a curve.
class Sequence : public Tween {
  public:
    Sequence() = default;

    /// Places `tween` after everything so far.
    Sequence& append(Tween tween);
    /// Starts `tween` together with the last appended one.
    Sequence& join(Tween tween);
    /// Places `tween` at `time` seconds from the sequence's start.
    Sequence& insert(float time, Tween tween);
    Sequence& appendInterval(float seconds);
    Sequence& appendCallback(std::function<void()> callback);
    Sequence& insertCallback(float time, std::function<void()> callback);

    // Chained setters keep the Sequence type.
    Sequence& setEase(Ease ease) {
        Tween::setEase(ease);
        return *this;
    }
    Sequence& setDelay(float seconds) {
        Tween::setDelay(seconds);
        return *this;
    }
    Sequence& setLoops(int loops, LoopType type = LoopType::Restart) {
        Tween::setLoops(loops, type);
        return *this;
    }
    Sequence& onComplete(std::function<void()> callback) {
        Tween::onComplete(std::move(callback));
        return *this;
    }
    Sequence& setAutoKill(bool autoKill) {
        Tween::setAutoKill(autoKill);
        return *this;
    }

  private:
    friend class Tweens;
    Sequence(Tweens* owner, TweenId id) : Tween(owner, id) {}
};

class Tweens {
  public:
    explicit Tweens(World& world);
    ~Tweens();
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    // --- transforms (the target is the Transform) ---------------------------------------------
    Tween move(Transform& target, const Vector3& to, float duration);
    Tween localMove(Transform& target, const Vector3& to, float duration);
    Tween localMoveX(Transform& target, float to, float duration);
    Tween localMoveY(Transform& target, float to, float duration);
    Tween localMoveZ(Transform& target, float to, float duration);
    /// Catmull-Rom curve in local space from the start position through every point in order.
    /// A first point equal to the start is skipped. `resolution` samples per segment measure the
    /// curve so that the tween moves at an even speed along it. [Limit: resolution >= 1]
    Tween localPath(Transform& target, std::vector<Vector3> points, float duration, int resolution = 10);
    /// Turns to the Euler angles (degrees, z-x-y) the shortest way.
    Tween rotate(Transform& target, const Vector3& eulerDegrees, float duration);
    Tween rotate(Transform& target, const Quaternion& to, float duration);
    Tween localRotate(Transform& target, const Vector3& eulerDegrees, float duration);
    Tween localRotate(Transform& target, const Quaternion& to, float duration);
    /// Local scale.
    Tween scale(Transform& target, const Vector3& to, float duration);
    Tween scale(Transform& target, float uniform, float duration);
    /// Moves to `to` (world) while hopping `jumps` times, each peak `height` above the straight
    /// line. [Limit: jumps >= 1]
    Tween jump(Transform& target, const Vector3& to, float height, int jumps, float duration);
    Tween localJump(Transform& target, const Vector3& to, float height, int jumps, float duration);

    // --- values through a getter and a setter ------------------------------------------------
    // `target` owns the tween: kill(target) stops it and its destruction ends it. It may be null
    // for a tween that belongs to nothing. The getter is read once, when the tween first plays.
    Tween tweenFloat(Object* target, std::function<float()> getter, std::function<void(float)> setter, float to,
                     float duration);
    Tween tweenVector2(Object* target, std::function<Vector2()> getter, std::function<void(const Vector2&)> setter,
                       const Vector2& to, float duration);
    Tween tweenVector3(Object* target, std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                       const Vector3& to, float duration);
    /// A colour as (r, g, b, a), each 0..1.
    Tween tweenColour(Object* target, std::function<Vector4()> getter, std::function<void(const Vector4&)> setter,
                      const Vector4& to, float duration);
    /// Only the alpha of a colour changes; r, g, b are written as read.
    Tween tweenAlpha(Object* target, std::function<Vector4()> getter, std::function<void(const Vector4&)> setter,
                     float alpha, float duration);

    // --- timelines ----------------------------------------------------------------------------
    /// An empty sequence; `target` (optional) owns it like the targets of its parts do.
    Sequence sequence(Object* target = nullptr);
    /// Runs `callback` after `delay` seconds of tween time.
    Tween delayedCall(float delay, std::function<void()> callback, Object* target = nullptr);

    // --- control ------------------------------------------------------------------------------
    /// Kills every tween on `target`. A GameObject also covers its Transform and components; a
    /// sequence counts as on every target of its parts. Returns how many were killed.
    int kill(const Object& target, bool complete = false);
    int killAll(bool complete = false);
    /// Pauses / plays every tween on `target` (same matching as kill). Returns how many.
    int pause(const Object& target);
    int play(const Object& target);
    bool isTweening(const Object& target) const;
    /// Tweens that are active (running, waiting or paused), sequences counted once.
    int activeCount() const;

    /// Advances every running tween by the frame's scaled time; completions run here.
    void update(float dt);

    struct Item;    // internal
    struct Driver;  // internal

  private:
    friend class Tween;
    friend class Sequence;

    World& world_;
    std::vector<std::unique_ptr<Item>> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<std::uint32_t>
        active_;  ///< top-level tweens in creation order; removed ones leave holes until compact()
    bool needsCompact_ = false;

    Item* find(TweenId id) const;
    Tween create(Object* target, std::unique_ptr<Driver> driver, float duration);
    Tween create(Transform& target, std::unique_ptr<Driver> driver, float duration);
    Tween create(Object* target, ObjectId owner, std::unique_ptr<Driver> driver, float duration);
    Item& allocate();
    void release(std::uint32_t index);
    void compact();
    void advance(Item& item, float dt);
    void advanceSequence(Item& seq, float dt);
    bool runSequenceTo(Item& seq, float now);
    void setChildTime(Item& child, float time);
    void rewind(Item& item);
    void finish(Item& item);
    void finishAndKill(Item& item, bool complete);
    bool targetsAlive(const Item& item) const;
    bool onTarget(const Item& item, ObjectId id) const;
    void markDead(Item& item);
    void detachFromTop(std::uint32_t index);
};

}  // namespace engine
