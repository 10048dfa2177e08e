// Tween bookkeeping: a slot pool of items (reused, so steady play allocates nothing per frame),
// a creation-ordered list of top-level tweens, and sequences that drive their parts by time.
// Killed items are only marked during callbacks and released after the update, so a callback
// may kill anything, itself included, without pulling memory out from under the loop.
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldSystems.h"

namespace engine {

namespace {

// One sentinel with three uses: a hole in the active_ list, an item without a parent sequence, and
// a sequence entry that is a callback rather than a part.
constexpr std::uint32_t kNone = 0xffffffffu;
// A huge step through a short endless sequence still fires every crossing up to this many
// plays; beyond that the rest of the step is dropped rather than stalling the frame.
constexpr int kMaxWrapsPerUpdate = 64;

// A slot goes from Free to Playing in allocate(), then to Done (finished but kept, so it can play
// again) or Dead (waiting for compact()), and back to Free in release(). Pausing is a separate
// flag, so a paused tween is still Playing.
enum class Phase : std::uint8_t { Free, Playing, Done, Dead };

// One event on a sequence's time line. For a part, `time` already includes the delay the part had
// when it was inserted.
struct SequenceEntry {
    float time = 0.0f;
    std::uint32_t child = kNone;  ///< slot of the part; kNone for a callback
    std::function<void()> callback;
};

}  // namespace

// The type-specific half of a tween: the item keeps time and loops, and the driver only turns
// eased progress into a written value. capture() waits for the first play, so a tween starts from
// the value its target has then, not from the value at creation.
struct Tweens::Driver {
    virtual ~Driver() = default;
    /// Reads the start value(s); called once, when the tween first plays.
    virtual void capture() = 0;
    /// Writes the value at eased progress `e` (0 = start, 1 = end; back curves overshoot).
    virtual void apply(float e) = 0;
};

struct Tweens::Item {
    std::uint32_t index = 0;
    // Starts at 1 because find() treats generation 0 as no tween. release() raises it, so handles
    // to the slot's former tween stop matching.
    std::uint32_t generation = 1;
    Phase phase = Phase::Free;
    ObjectId target;
    ObjectId targetOwner;  ///< the GameObject of a component target
    std::unique_ptr<Driver> driver;
    float duration = 0.0f;
    float delay = 0.0f;
    // Counts down in advance() before the first step. A part of a sequence never uses it, since
    // insert() has folded `delay` into the entry's time.
    float delayLeft = 0.0f;
    Ease ease = kDefaultEase;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool paused = false;
    bool started = false;
    bool autoKill = true;
    bool isSequence = false;
    std::uint32_t parent = kNone;
    // Index of the current play, counted from 0; Yoyo runs backwards on the odd ones.
    long long loopIndex = 0;
    float loopTime = 0.0f;
    std::uint32_t epoch = 0;  ///< bumps on restart so a running pass can notice
    std::function<void()> completeCallback;
    std::function<void()> updateCallback;
    // sequences
    std::vector<SequenceEntry> entries;
    // Where join() puts the next part: the time asked for in the last insert(), without that
    // part's own delay.
    float lastStart = 0.0f;
    // Sequence time reached by the last pass. It starts below zero so that a callback at time 0
    // still counts as newly crossed.
    float prevTime = -1.0f;
};

namespace {

using Item = Tweens::Item;

// Length of all plays together. An endless tween counts as one play, so the result stays finite.
float span(const Item& item) { return item.duration * static_cast<float>(item.loops < 1 ? 1 : item.loops); }

// --- drivers -------------------------------------------------------------------------------

enum class TransformProperty { Position, LocalPosition, LocalX, LocalY, LocalZ, Scale };

// Covers the whole-vector and the single-axis moves. For a single axis the unused components of
// `to` are zero and are never written.
struct TransformDriver final : Tweens::Driver {
    TransformDriver(Transform& t, TransformProperty p, const Vector3& to) : transform(&t), property(p), to(to) {}
    // Not owned. advance() resolves the item's target id before it steps the driver, so the item
    // must be created with this same transform as its target.
    Transform* transform;
    TransformProperty property;
    Vector3 from{0.0f};
    Vector3 to;

    Vector3 read() const {
        switch (property) {
            case TransformProperty::Position:
                return transform->position();
            case TransformProperty::Scale:
                return transform->localScale();
            default:
                return transform->localPosition();
        }
    }
    void capture() override { from = read(); }
    void apply(float e) override {
        const Vector3 v = from + (to - from) * e;
        switch (property) {
            case TransformProperty::Position:
                transform->setPosition(v);
                break;
            case TransformProperty::LocalPosition:
                transform->setLocalPosition(v);
                break;
            case TransformProperty::Scale:
                transform->setLocalScale(v);
                break;
            default: {
                // One axis only, so other tweens may move the other axes meanwhile.
                const int axis = static_cast<int>(property) - static_cast<int>(TransformProperty::LocalX);
                // `axis` is the distance from LocalX, so LocalY gives 1 and p[1] is replaced; this
                // relies on LocalX, LocalY and LocalZ staying adjacent and in order. The position
                // is read afresh at each step because the other axes may have moved since the last
                // one.
                Vector3 p = transform->localPosition();
                p[axis] = v[axis];
                transform->setLocalPosition(p);
            }
        }
    }
};

// Turns along the shortest arc at an even rate, before easing. The target rotation is normalized
// by the callers, which the dot product in capture() needs in order to be a cosine.
struct RotationDriver final : Tweens::Driver {
    RotationDriver(Transform& t, bool local, const Quaternion& to) : transform(&t), local(local), to(to) {}
    Transform* transform;
    bool local;
    Quaternion from{1.0f, 0.0f, 0.0f, 0.0f};
    Quaternion to;
    // What glm::slerp works out from the two ends alone (the same operations, so the same
    // bits), once when they are read instead of at every step; `arc` false = let it do all.
    bool arc = false;
    Quaternion end{1.0f, 0.0f, 0.0f, 0.0f};
    float angle = 0.0f;
    float sinAngle = 1.0f;

    void capture() override {
        from = local ? transform->localRotation() : transform->rotation();
        // Same rotation, other sign: flipping the goal makes the turn take the short way.
        if (glm::dot(from, to) < 0.0f) to = -to;
        end = to;
        // The dot product of two unit quaternions is the cosine of half the turn between them: for
        // a 90 degree turn it is about 0.707, so `angle` becomes about 0.785.
        float cosTheta = glm::dot(from, to);
        if (cosTheta < 0.0f) {
            end = -to;
            cosTheta = -cosTheta;
        }
        arc = !(cosTheta > 1.0f - glm::epsilon<float>());  // nearer, glm::slerp blends linearly
        // With nearly equal ends the sine goes to zero and apply() would divide by it, so `arc`
        // stays false and glm::slerp handles that case.
        if (arc) {
            angle = std::acos(cosTheta);
            sinAngle = std::sin(angle);
        }
    }
    void apply(float e) override {
        const Quaternion s = arc ? (std::sin((1.0f - e) * angle) * from + std::sin(e * angle) * end) / sinAngle
                                 : glm::slerp(from, to, e);
        // Removes the rounding error of the blend, and the shortening that a linear blend brings,
        // before the rotation is written.
        const Quaternion q = glm::normalize(s);
        if (local)
            transform->setLocalRotation(q);
        else
            transform->setRotation(q);
    }
};

// Moves in a straight line and adds equal hops on the y axis. Fewer than one jump counts as one.
struct JumpDriver final : Tweens::Driver {
    JumpDriver(Transform& t, bool local, const Vector3& to, float height, int jumps)
        : transform(&t), local(local), to(to), height(height), jumps(jumps < 1 ? 1 : jumps) {}
    Transform* transform;
    bool local;
    Vector3 from{0.0f};
    Vector3 to;
    float height;
    int jumps;

    void capture() override { from = local ? transform->localPosition() : transform->position(); }
    void apply(float e) override {
        Vector3 p = from + (to - from) * e;
        // Progress is clamped for the hops only, so a back curve may carry the straight move past
        // its ends without starting an extra hop.
        const float hop = std::clamp(e, 0.0f, 1.0f) * static_cast<float>(jumps);
        const float f = hop - std::floor(hop);
        // The parabola 4f(1-f) is 0 at both ends of a hop and 1 in its middle. With 2 jumps and e
        // = 0.25, hop is 0.5 and f is 0.5, so the full height is added; at e = 1, hop is 2 and f
        // is 0, so the move lands exactly on `to`.
        p.y += height * 4.0f * f * (1.0f - f);
        if (local)
            transform->setLocalPosition(p);
        else
            transform->setPosition(p);
    }
};

// Follows a Catmull-Rom curve through the points in local space. capture() measures the curve into
// a table of lengths and apply() looks distances up in it, so speed depends on the easing and not
// on how far apart the points lie.
struct PathDriver final : Tweens::Driver {
    PathDriver(Transform& t, std::vector<Vector3> points, int resolution)
        : transform(&t), given(std::move(points)), resolution(resolution < 1 ? 1 : resolution) {}
    Transform* transform;
    std::vector<Vector3> given;
    int resolution;
    std::vector<Vector3> points;  ///< start, then the given points
    std::vector<float> lengths;   ///< arc length at each sample, resolution per segment

    // Accepts indices one step outside the list, which evaluate() needs for the first and last
    // segment. It needs at least two points; capture() and apply() return before evaluating when
    // there are fewer.
    Vector3 control(int i) const {
        // Mirrored end points give the curve a natural start and end direction.
        const int n = static_cast<int>(points.size());
        if (i < 0) return 2.0f * points[0] - points[1];
        if (i >= n) return 2.0f * points[n - 1] - points[n - 2];
        return points[i];
    }
    // The curve between points `segment` and `segment + 1`: u = 0 gives the first and u = 1 the
    // second, while their outer neighbours only shape the tangents.
    Vector3 evaluate(int segment, float u) const {
        const Vector3 p0 = control(segment - 1), p1 = control(segment), p2 = control(segment + 1),
                      p3 = control(segment + 2);
        const float u2 = u * u, u3 = u2 * u;
        return 0.5f * (2.0f * p1 + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                       (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * u3);
    }
    void capture() override {
        points.clear();
        points.push_back(transform->localPosition());
        for (std::size_t i = 0; i < given.size(); ++i) {
            // A first point within about 0.00001 units of the start would make a segment of no
            // length and spoil the tangent there, so it is dropped. The limit is compared with a
            // squared distance.
            if (i == 0 && sqrDistance(given[0], points[0]) < 1e-10f) continue;
            points.push_back(given[i]);
        }
        // The table always opens with 0 for the start point, so apply() can read lengths.back()
        // even when there is no path.
        lengths.assign(1, 0.0f);
        if (points.size() < 2) return;
        const int segments = static_cast<int>(points.size()) - 1;
        Vector3 last = points[0];
        for (int s = 0; s < segments; ++s)
            for (int k = 1; k <= resolution; ++k) {
                const Vector3 p = evaluate(s, static_cast<float>(k) / static_cast<float>(resolution));
                // Running total of straight chords between samples. Two segments at resolution 10
                // give 21 entries, and entry i belongs to segment i / resolution, which apply()
                // relies on.
                lengths.push_back(lengths.back() + glm::length(p - last));
                last = p;
            }
    }
    void apply(float e) override {
        // With no second point or no length there is nothing to travel, and dividing by a length
        // would fail, so the transform goes to the last known point.
        if (points.size() < 2 || lengths.back() <= 0.0f) {
            transform->setLocalPosition(points.empty() ? transform->localPosition() : points.back());
            return;
        }
        // Distances exist only between the two ends, so the overshoot of back curves is cut off
        // here.
        e = std::clamp(e, 0.0f, 1.0f);
        // Writes the final point itself instead of a value interpolated from the table, so the
        // path ends on it without rounding error.
        if (e >= 1.0f) {
            transform->setLocalPosition(points.back());
            return;
        }
        const float distance = e * lengths.back();
        // Finds the first sample beyond the distance; the one before it starts the stretch to
        // interpolate. With lengths 0, 1, 3 and e = 0.5, the distance is 1.5 and the sample is 1.
        const auto it = std::upper_bound(lengths.begin(), lengths.end(), distance);
        // Rounding can put `distance` on the very last sample; stay inside the table.
        const int last = static_cast<int>(lengths.size()) - 2;
        const int sample = std::clamp(static_cast<int>(it - lengths.begin()) - 1, 0, last);
        const float a = lengths[sample], b = lengths[sample + 1];
        // Share of the stretch already covered. Two samples at the same distance would divide by
        // zero, so they count as 0.
        const float within = b > a ? (distance - a) / (b - a) : 0.0f;
        const int segment = sample / resolution;
        // Turns the sample and the share back into the curve parameter. Sample 1 with a share of
        // 0.25 at resolution 2 gives segment 0 and u = 0.625.
        const float u = (static_cast<float>(sample % resolution) + within) / static_cast<float>(resolution);
        transform->setLocalPosition(evaluate(segment, u));
    }
};

// Tween of a value reached through functions. `SetArg` lets a float be passed by value and a
// vector by reference. Either function may be empty: without a getter the start is a
// value-initialized T (0 for a float), without a setter nothing is written.
template <class T, class SetArg>
struct ValueDriver final : Tweens::Driver {
    ValueDriver(std::function<T()> getter, std::function<void(SetArg)> setter, const T& to)
        : getter(std::move(getter)), setter(std::move(setter)), to(to) {}
    std::function<T()> getter;
    std::function<void(SetArg)> setter;
    T from{};
    T to;
    void capture() override {
        if (getter) from = getter();
    }
    void apply(float e) override {
        if (setter) setter(from + (to - from) * e);
    }
};

// Changes only the alpha of a colour, starting from 1 when there is no getter.
struct AlphaDriver final : Tweens::Driver {
    AlphaDriver(std::function<Vector4()> getter, std::function<void(const Vector4&)> setter, float to)
        : getter(std::move(getter)), setter(std::move(setter)), to(to) {}
    std::function<Vector4()> getter;
    std::function<void(const Vector4&)> setter;
    float from = 1.0f;
    float to;
    void capture() override {
        if (getter) from = getter().a;
    }
    void apply(float e) override {
        if (!setter) return;
        // The colour is read again at each step, so changes others make to red, green and blue
        // during the fade are kept. Without a getter white is written.
        Vector4 c = getter ? getter() : Vector4(1.0f);
        c.a = from + (to - from) * e;
        setter(c);
    }
};

}  // namespace

// --- Tween handle ----------------------------------------------------------------------------

Tween& Tween::setEase(Ease ease) {
    if (auto* it = owner_ ? owner_->find(id_) : nullptr) it->ease = ease;
    return *this;
}

Tween& Tween::setDelay(float seconds) {
    if (auto* it = owner_ ? owner_->find(id_) : nullptr) {
        it->delay = seconds > 0.0f ? seconds : 0.0f;
        // Once the tween has started, a new delay is only stored, and restart() is what brings it
        // into play.
        if (!it->started) it->delayLeft = it->delay;
    }
    return *this;
}

Tween& Tween::setLoops(int loops, LoopType type) {
    if (auto* it = owner_ ? owner_->find(id_) : nullptr) {
        // Any negative count means endless and is stored as -1, while 0 becomes a single play.
        // Later code tests only the sign and the upper bound.
        it->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        it->loopType = type;
    }
    return *this;
}

Tween& Tween::onComplete(std::function<void()> callback) {
    if (auto* it = owner_ ? owner_->find(id_) : nullptr) it->completeCallback = std::move(callback);
    return *this;
}

Tween& Tween::onUpdate(std::function<void()> callback) {
    if (auto* it = owner_ ? owner_->find(id_) : nullptr) it->updateCallback = std::move(callback);
    return *this;
}

Tween& Tween::setAutoKill(bool autoKill) {
    if (auto* it = owner_ ? owner_->find(id_) : nullptr) it->autoKill = autoKill;
    return *this;
}

void Tween::pause() {
    if (auto* it = owner_ ? owner_->find(id_) : nullptr) it->paused = true;
}

void Tween::play() {
    if (auto* it = owner_ ? owner_->find(id_) : nullptr) it->paused = false;
}

// Plays again from the beginning, delay included. A tween that is Done can be revived, which needs
// auto-kill off; a dead one cannot, and a part is refused because its sequence owns its time.
void Tween::restart() {
    auto* it = owner_ ? owner_->find(id_) : nullptr;
    if (!it || it->phase == Phase::Dead || it->parent != kNone) return;
    // Puts the start value back at once, even when a delay follows. `started` stays true, so the
    // start captured at the first play is used again.
    if (it->started) owner_->rewind(*it);
    it->loopIndex = 0;
    it->loopTime = 0.0f;
    it->delayLeft = it->delay;
    it->phase = Phase::Playing;
    it->paused = false;
    ++it->epoch;
}

void Tween::kill(bool complete) {
    if (auto* it = owner_ ? owner_->find(id_) : nullptr) owner_->finishAndKill(*it, complete);
}

// True for a paused or delayed tween too; isPlaying() also asks that it is not paused.
bool Tween::isActive() const {
    const auto* it = owner_ ? owner_->find(id_) : nullptr;
    return it && it->phase == Phase::Playing;
}

bool Tween::isPlaying() const {
    const auto* it = owner_ ? owner_->find(id_) : nullptr;
    return it && it->phase == Phase::Playing && !it->paused;
}

float Tween::duration() const {
    const auto* it = owner_ ? owner_->find(id_) : nullptr;
    return it ? it->duration : 0.0f;
}

int Tween::completedLoops() const {
    const auto* it = owner_ ? owner_->find(id_) : nullptr;
    if (!it) return 0;
    // Finishing leaves loopIndex on the last play, not past it, so a tween of 3 loops ends at
    // index 2 and the Done phase supplies the third.
    return static_cast<int>(it->loopIndex) + (it->phase == Phase::Done ? 1 : 0);
}

// --- Sequence building ---------------------------------------------------------------------

namespace {

// Why a part cannot join a sequence, or null when it can.
const char* refuseChild(const Item* seq, const Item* child) {
    if (!seq || !seq->isSequence || seq->phase != Phase::Playing) return "the sequence is gone";
    if (seq->started) return "the sequence has already started";
    if (!child || child->phase != Phase::Playing) return "the tween is gone";
    if (child == seq) return "a sequence cannot hold itself";
    if (child->isSequence) return "sequences do not nest";
    if (child->parent != kNone) return "the tween already belongs to a sequence";
    return nullptr;
}

}  // namespace

// Moves a top-level tween under this sequence. The delay and length of the part are read here, so
// set its delay, loops and the like before adding it. On refusal the sequence is unchanged and the
// tween goes on playing by itself.
Sequence& Sequence::insert(float time, Tween tween) {
    Item* seq = owner_ ? owner_->find(id_) : nullptr;
    Item* child = owner_ ? owner_->find(tween.id()) : nullptr;
    if (const char* why = refuseChild(seq, child)) {
        if (owner_) logOf(owner_->world_).error(std::string("Tweens: cannot add a tween to a sequence: ") + why);
        return *this;
    }
    // An endless part has no end from which the length of the sequence could be worked out.
    if (child->loops < 0) {
        logOf(owner_->world_).error("Tweens: an endless tween inside a sequence plays once");
        child->loops = 1;
    }
    // The part must leave the top-level list, or update() would advance it a second time beside
    // its sequence.
    owner_->detachFromTop(child->index);
    child->parent = seq->index;
    const float start = std::max(0.0f, time) + child->delay;
    seq->entries.push_back({start, child->index, nullptr});
    // The part's delay is left out, so joined parts count from the same moment. After appending a
    // 2 second tween with a delay of 1 at time 0, the sequence lasts 3 seconds, and a join()
    // starts at 0, not at 1.
    seq->lastStart = std::max(0.0f, time);
    seq->duration = std::max(seq->duration, start + span(*child));
    return *this;
}

Sequence& Sequence::append(Tween tween) {
    const Item* seq = owner_ ? owner_->find(id_) : nullptr;
    return insert(seq ? seq->duration : 0.0f, tween);
}

Sequence& Sequence::join(Tween tween) {
    const Item* seq = owner_ ? owner_->find(id_) : nullptr;
    return insert(seq ? seq->lastStart : 0.0f, tween);
}

Sequence& Sequence::appendInterval(float seconds) {
    Item* seq = owner_ ? owner_->find(id_) : nullptr;
    if (seq && seq->isSequence && !seq->started && seconds > 0.0f) {
        // A join() after the interval therefore starts together with the interval, not after it.
        seq->lastStart = seq->duration;
        seq->duration += seconds;
    }
    return *this;
}

Sequence& Sequence::appendCallback(std::function<void()> callback) {
    const Item* seq = owner_ ? owner_->find(id_) : nullptr;
    return insertCallback(seq ? seq->duration : 0.0f, std::move(callback));
}

// Adds a callback only before the sequence first plays, because the entries are sorted at that
// point and walked by reference afterwards. An empty function is ignored; a late time lengthens
// the sequence.
Sequence& Sequence::insertCallback(float time, std::function<void()> callback) {
    Item* seq = owner_ ? owner_->find(id_) : nullptr;
    if (seq && seq->isSequence && !seq->started && callback) {
        time = std::max(0.0f, time);
        seq->entries.push_back({time, kNone, std::move(callback)});
        seq->duration = std::max(seq->duration, time);
    }
    return *this;
}

// --- Tweens: creation ----------------------------------------------------------------------

Tweens::Tweens(World& world) : world_(world) {}
// Defined here, where Item and Driver are complete types, because destroying the slots needs their
// destructors.
Tweens::~Tweens() = default;

// Turns a handle into its item, or null when the slot has been reused or freed. Done and Dead
// items are still found until release(), so callers that care must check the phase.
Tweens::Item* Tweens::find(TweenId id) const {
    if (id.generation == 0 || id.index >= slots_.size()) return nullptr;
    Item* it = slots_[id.index].get();
    if (it->generation != id.generation || it->phase == Phase::Free) return nullptr;
    return it;
}

// Takes a free slot or adds one. Each item has its own heap allocation, so references to items
// stay valid when a callback creates tweens and slots_ grows.
Tweens::Item& Tweens::allocate() {
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back(std::make_unique<Item>());
        slots_.back()->index = index;
    }
    Item& it = *slots_[index];
    it.phase = Phase::Playing;
    return it;
}

// Frees a slot and, for a sequence, the slots of its parts, which are on no list of their own.
// compact() calls it outside the pass over the active list, because an item must not be reset
// while its callback is still running.
void Tweens::release(std::uint32_t index) {
    Item& it = *slots_[index];
    for (const SequenceEntry& e : it.entries)
        if (e.child != kNone) release(e.child);
    // Reset to a fresh item, keeping the slot's identity and its entry storage.
    const std::uint32_t generation = it.generation + 1;
    std::vector<SequenceEntry> entries = std::move(it.entries);
    entries.clear();
    // Destroys the driver and the callbacks, and with them whatever they captured.
    it = Item{};
    it.index = index;
    // Skips 0 when the counter wraps, as 0 means no tween.
    it.generation = generation == 0 ? 1 : generation;
    it.entries = std::move(entries);
    freeSlots_.push_back(index);
}

// Works out the owning object once, so that killing or pausing by GameObject also reaches tweens
// made on its components. A null target leaves both ids empty, and the tween then depends on no
// object.
Tween Tweens::create(Object* target, std::unique_ptr<Driver> driver, float duration) {
    ObjectId owner;
    if (target) {
        if (auto* c = dynamic_cast<Component*>(target))
            owner = c->gameObject().id();
        else
            owner = target->id();
    }
    return create(target, owner, std::move(driver), duration);
}

Tween Tweens::create(Transform& target, std::unique_ptr<Driver> driver, float duration) {
    // A transform is a component: its object is known without asking the type.
    return create(&target, target.gameObject().id(), std::move(driver), duration);
}

// All tweens pass through here and start out on the top-level list; insert() takes one off again
// when it joins a sequence. A negative duration becomes 0, which finishes on the first step.
Tween Tweens::create(Object* target, ObjectId owner, std::unique_ptr<Driver> driver, float duration) {
    Item& it = allocate();
    if (target) {
        it.target = target->id();
        it.targetOwner = owner;
    }
    it.driver = std::move(driver);
    it.duration = duration > 0.0f ? duration : 0.0f;
    active_.push_back(it.index);
    return Tween(this, TweenId{it.index, it.generation});
}

Tween Tweens::move(Transform& t, const Vector3& to, float d) {
    return create(t, std::make_unique<TransformDriver>(t, TransformProperty::Position, to), d);
}
Tween Tweens::localMove(Transform& t, const Vector3& to, float d) {
    return create(t, std::make_unique<TransformDriver>(t, TransformProperty::LocalPosition, to), d);
}
Tween Tweens::localMoveX(Transform& t, float to, float d) {
    return create(t, std::make_unique<TransformDriver>(t, TransformProperty::LocalX, Vector3(to, 0.0f, 0.0f)), d);
}
Tween Tweens::localMoveY(Transform& t, float to, float d) {
    return create(t, std::make_unique<TransformDriver>(t, TransformProperty::LocalY, Vector3(0.0f, to, 0.0f)), d);
}
Tween Tweens::localMoveZ(Transform& t, float to, float d) {
    return create(t, std::make_unique<TransformDriver>(t, TransformProperty::LocalZ, Vector3(0.0f, 0.0f, to)), d);
}
Tween Tweens::localPath(Transform& t, std::vector<Vector3> points, float d, int resolution) {
    return create(t, std::make_unique<PathDriver>(t, std::move(points), resolution), d);
}
Tween Tweens::rotate(Transform& t, const Vector3& euler, float d) { return rotate(t, quatFromEuler(euler), d); }
Tween Tweens::rotate(Transform& t, const Quaternion& to, float d) {
    return create(t, std::make_unique<RotationDriver>(t, false, glm::normalize(to)), d);
}
Tween Tweens::localRotate(Transform& t, const Vector3& euler, float d) {
    return localRotate(t, quatFromEuler(euler), d);
}
Tween Tweens::localRotate(Transform& t, const Quaternion& to, float d) {
    return create(t, std::make_unique<RotationDriver>(t, true, glm::normalize(to)), d);
}
Tween Tweens::scale(Transform& t, const Vector3& to, float d) {
    return create(t, std::make_unique<TransformDriver>(t, TransformProperty::Scale, to), d);
}
Tween Tweens::scale(Transform& t, float uniform, float d) { return scale(t, Vector3(uniform), d); }
Tween Tweens::jump(Transform& t, const Vector3& to, float height, int jumps, float d) {
    return create(t, std::make_unique<JumpDriver>(t, false, to, height, jumps), d);
}
Tween Tweens::localJump(Transform& t, const Vector3& to, float height, int jumps, float d) {
    return create(t, std::make_unique<JumpDriver>(t, true, to, height, jumps), d);
}

Tween Tweens::tweenFloat(Object* target, std::function<float()> getter, std::function<void(float)> setter, float to,
                         float d) {
    return create(target, std::make_unique<ValueDriver<float, float>>(std::move(getter), std::move(setter), to), d);
}
Tween Tweens::tweenVector2(Object* target, std::function<Vector2()> getter, std::function<void(const Vector2&)> setter,
                           const Vector2& to, float d) {
    return create(target,
                  std::make_unique<ValueDriver<Vector2, const Vector2&>>(std::move(getter), std::move(setter), to), d);
}
Tween Tweens::tweenVector3(Object* target, std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                           const Vector3& to, float d) {
    return create(target,
                  std::make_unique<ValueDriver<Vector3, const Vector3&>>(std::move(getter), std::move(setter), to), d);
}
Tween Tweens::tweenColour(Object* target, std::function<Vector4()> getter, std::function<void(const Vector4&)> setter,
                          const Vector4& to, float d) {
    return create(target,
                  std::make_unique<ValueDriver<Vector4, const Vector4&>>(std::move(getter), std::move(setter), to), d);
}
Tween Tweens::tweenAlpha(Object* target, std::function<Vector4()> getter, std::function<void(const Vector4&)> setter,
                         float alpha, float d) {
    return create(target, std::make_unique<AlphaDriver>(std::move(getter), std::move(setter), alpha), d);
}

Sequence Tweens::sequence(Object* target) {
    Tween t = create(target, nullptr, 0.0f);
    Item& it = *slots_[t.id().index];
    it.isSequence = true;
    // The easing of a sequence bends its whole time line, so it is set to linear here to keep
    // parts and callbacks at their given times unless the caller chooses a curve.
    it.ease = Ease::Linear;
    return Sequence(this, t.id());
}

// A tween without driver or duration: it has nothing to write and completes in the first update in
// which the delay has run out, which calls the callback. If a target is given and disappears
// first, the callback is not called.
Tween Tweens::delayedCall(float delay, std::function<void()> callback, Object* target) {
    Tween t = create(target, nullptr, 0.0f);
    t.setEase(Ease::Linear).setDelay(delay).onComplete(std::move(callback));
    return t;
}

// --- Tweens: control ------------------------------------------------------------------------

bool Tweens::onTarget(const Item& it, ObjectId id) const {
    // Matches the target itself or its GameObject. A sequence also matches through its parts, so
    // pausing or killing by one object acts on the whole sequence.
    if (it.target == id || it.targetOwner == id) return true;
    for (const SequenceEntry& e : it.entries)
        if (e.child != kNone && onTarget(*slots_[e.child], id)) return true;
    return false;
}

// A sequence is alive only while each of its parts' targets can be resolved, so losing one object
// ends all of it. Empty target ids are ignored.
bool Tweens::targetsAlive(const Item& it) const {
    if (it.target.valid() && !world_.resolve(it.target)) return false;
    for (const SequenceEntry& e : it.entries)
        if (e.child != kNone && !targetsAlive(*slots_[e.child])) return false;
    return true;
}

// Only marks the item, because a caller further up may still hold a reference to it; compact()
// does the release.
void Tweens::markDead(Item& it) {
    it.phase = Phase::Dead;
    needsCompact_ = true;
}

// Searches from the end, where a tween created just before being added to a sequence is found at
// once.
void Tweens::detachFromTop(std::uint32_t index) {
    for (std::size_t i = active_.size(); i-- > 0;)
        if (active_[i] == index) {
            // A hole while the update walks the list by position; compact() closes it.
            active_[i] = kNone;
            needsCompact_ = true;
            return;
        }
}

int Tweens::kill(const Object& target, bool complete) {
    const ObjectId id = target.id();
    int killed = 0;
    const std::size_t n = active_.size();  // tweens made by completions are not on the list
    // Walks by position and rereads the entry each time, because a completion callback may create
    // tweens and make active_ reallocate, which would break iterators.
    for (std::size_t i = 0; i < n && i < active_.size(); ++i) {
        if (active_[i] == kNone) continue;
        Item& it = *slots_[active_[i]];
        // Finished tweens kept by setAutoKill(false) are included, so this is also a way to let go
        // of them.
        if ((it.phase == Phase::Playing || it.phase == Phase::Done) && onTarget(it, id)) {
            finishAndKill(it, complete);
            ++killed;
        }
    }
    return killed;
}

int Tweens::killAll(bool complete) {
    int killed = 0;
    const std::size_t n = active_.size();
    for (std::size_t i = 0; i < n && i < active_.size(); ++i) {
        if (active_[i] == kNone) continue;
        Item& it = *slots_[active_[i]];
        if (it.phase == Phase::Playing || it.phase == Phase::Done) {
            finishAndKill(it, complete);
            ++killed;
        }
    }
    return killed;
}

int Tweens::pause(const Object& target) {
    int n = 0;
    for (std::uint32_t index : active_) {
        if (index == kNone) continue;
        Item& it = *slots_[index];
        if (it.phase == Phase::Playing && onTarget(it, target.id())) {
            it.paused = true;
            ++n;
        }
    }
    return n;
}

int Tweens::play(const Object& target) {
    int n = 0;
    for (std::uint32_t index : active_) {
        if (index == kNone) continue;
        Item& it = *slots_[index];
        if (it.phase == Phase::Playing && onTarget(it, target.id())) {
            it.paused = false;
            ++n;
        }
    }
    return n;
}

bool Tweens::isTweening(const Object& target) const {
    for (std::uint32_t index : active_) {
        if (index == kNone) continue;
        const Item& it = *slots_[index];
        if (it.phase == Phase::Playing && onTarget(it, target.id())) return true;
    }
    return false;
}

// A sequence counts once however many parts it has, since parts are not on the list. Paused tweens
// count, finished ones do not.
int Tweens::activeCount() const {
    int n = 0;
    for (std::uint32_t index : active_)
        if (index != kNone && slots_[index]->phase == Phase::Playing) ++n;
    return n;
}

// Closes holes and releases dead items while keeping creation order, so tweens that write the same
// value keep their order of writing. It must not run during the pass in update(), which walks the
// list by position.
void Tweens::compact() {
    if (!needsCompact_) return;
    needsCompact_ = false;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < active_.size(); ++i) {
        const std::uint32_t index = active_[i];
        if (index == kNone) continue;
        if (slots_[index]->phase == Phase::Dead)
            release(index);
        else
            active_[kept++] = index;
    }
    active_.resize(kept);
}

// --- Tweens: playing ----------------------------------------------------------------------

namespace {

void applyAt(Item& it) {
    if (!it.driver) return;
    // Without a duration the tween is at its end, and the division by zero is avoided.
    float frac = it.duration > 0.0f ? it.loopTime / it.duration : 1.0f;
    // Mirrors time on odd plays before easing, so the way back retraces the same curve.
    if (it.loopType == LoopType::Yoyo && (it.loopIndex & 1)) frac = 1.0f - frac;
    it.driver->apply(evaluateEase(it.ease, frac));
}

[[gnu::noinline]] void runSetCallback(std::function<void()>& slot) {
    // Moved out while it runs, so the callback may replace or clear its own slot safely.
    std::function<void()> callback = std::move(slot);
    // A moved-from std::function may still hold something, so the slot is emptied explicitly; the
    // check after the call needs that to see whether a new callback was set.
    slot = nullptr;
    callback();
    if (!slot) slot = std::move(callback);
}

// Most tweens have no update callback: the check alone stays in the loop.
inline void runCallback(std::function<void()>& slot) {
    if (slot) runSetCallback(slot);
}

}  // namespace

// Writes the end value and then settles the phase before any callback runs, so a completion
// callback can restart a kept tween without having that overwritten afterwards.
void Tweens::finish(Item& it) {
    // The last play decides where the tween ends: a Yoyo of 2 loops stops at index 1, which is
    // odd, and so ends on its start value.
    if (it.loops > 0) it.loopIndex = it.loops - 1;
    it.loopTime = it.duration;
    applyAt(it);
    if (it.parent == kNone && it.autoKill)
        markDead(it);
    else
        it.phase = Phase::Done;  // parts of a sequence stay for its next loop
    runCallback(it.updateCallback);
    runCallback(it.completeCallback);
}

void Tweens::rewind(Item& it) {
    if (it.isSequence) {
        // Goes backwards so that, where several parts move the same value, the earliest part
        // writes last and its start value is what remains.
        for (std::size_t i = it.entries.size(); i-- > 0;) {
            const SequenceEntry& e = it.entries[i];
            if (e.child == kNone) continue;
            Item& c = *slots_[e.child];
            // A part that has not started has captured no start value and has changed nothing, so
            // there is nothing to put back.
            if (!c.started || c.phase == Phase::Dead) continue;
            c.loopIndex = 0;
            c.loopTime = 0.0f;
            applyAt(c);
            c.phase = Phase::Playing;
        }
        // Lets every callback fire again on the next pass, those at time 0 included.
        it.prevTime = -1.0f;
        return;
    }
    it.loopIndex = 0;
    it.loopTime = 0.0f;
    applyAt(it);
}

// Places a part by absolute time since its start, not by a step, so the sequence's own clock and
// easing decide where it is.
void Tweens::setChildTime(Item& c, float time) {
    if (!c.started) {
        c.started = true;
        // Runs when the sequence first reaches the part. A later part on the same object thus
        // starts where the earlier one left it.
        if (c.driver) c.driver->capture();
    }
    if (c.duration <= 0.0f || time >= span(c)) {
        finish(c);
        return;
    }
    // A part of 0.5 seconds at time 1.2 is in play 2 with 0.2 seconds gone.
    const long long loop = static_cast<long long>(time / c.duration);
    c.loopIndex = loop;
    c.loopTime = time - static_cast<float>(loop) * c.duration;
    applyAt(c);
    runCallback(c.updateCallback);
}

// One pass over the parts up to sequence time `now`; false when a callback killed or restarted
// the sequence, which ends the pass.
bool Tweens::runSequenceTo(Item& s, float now) {
    const std::uint32_t epoch = s.epoch;
    for (std::size_t i = 0; i < s.entries.size(); ++i) {
        SequenceEntry& e = s.entries[i];
        if (e.child == kNone) {
            // The half-open range fires a callback once per play: at time 0.5 it fires in the pass
            // from 0.4 to 0.6, and the next pass begins after 0.6.
            if (e.time > s.prevTime && e.time <= now) {
                std::function<void()> callback = e.callback;  // the entry outlives a kill, not a copy race
                callback();
            }
        } else {
            Item& c = *slots_[e.child];
            // A finished part is Done and is skipped until rewind() sets it playing again, so its
            // completion callback runs once per play of the sequence.
            if (c.phase != Phase::Playing || now < e.time) continue;
            setChildTime(c, now - e.time);
        }
        // Checked after each entry, since any of them may have run user code. A restart leaves the
        // phase at Playing, and only the epoch shows that the time line was reset.
        if (s.phase != Phase::Playing || s.epoch != epoch) return false;
    }
    s.prevTime = now;
    return true;
}

void Tweens::advanceSequence(Item& s, float dt) {
    if (!s.started) {
        s.started = true;
        // Done once, at the first play. Being stable, it keeps entries with equal times in the
        // order they were added.
        std::stable_sort(s.entries.begin(), s.entries.end(),
                         [](const SequenceEntry& a, const SequenceEntry& b) { return a.time < b.time; });
    }
    s.loopTime += dt;
    for (int wraps = 0;;) {
        const float end = s.duration;
        // Stops at the end of the play even when the step goes further, so the last parts and
        // callbacks finish before the sequence wraps or completes.
        const float now = std::min(s.loopTime, end);
        const float at = (end > 0.0f && s.ease != Ease::Linear) ? end * evaluateEase(s.ease, now / end) : now;
        if (!runSequenceTo(s, at)) return;
        if (s.loopTime < end) break;
        if ((s.loops >= 0 && s.loopIndex + 1 >= s.loops) || end <= 0.0f) {
            if (s.loops > 0) s.loopIndex = s.loops - 1;
            s.loopTime = end;
            // The phase is settled before the callbacks, so that they can restart a kept sequence.
            if (s.autoKill)
                markDead(s);
            else
                s.phase = Phase::Done;
            runCallback(s.updateCallback);
            runCallback(s.completeCallback);
            return;
        }
        ++s.loopIndex;
        s.loopTime -= end;
        // With a 0.01 second sequence and a 1 second step, about 64 plays run, then only the
        // remainder within one play is kept and the next pass ends the loop.
        if (++wraps >= kMaxWrapsPerUpdate) s.loopTime = std::fmod(s.loopTime, end);
        rewind(s);
    }
    runCallback(s.updateCallback);
}

void Tweens::advance(Item& it, float dt) {
    if (it.phase != Phase::Playing || it.paused) return;
    // A single tween has no parts: its own target is all there is to look up.
    const bool alive = it.entries.empty() ? !it.target.valid() || world_.resolve(it.target) : targetsAlive(it);
    if (!alive) {
        markDead(it);  // the target is gone: stop without completing
        return;
    }
    if (it.delayLeft > 0.0f) {
        it.delayLeft -= dt;
        if (it.delayLeft > 0.0f) return;
        // The part of the step beyond the delay is played at once: with 0.01 seconds left and a
        // step of 0.016, the tween moves by 0.006, so delays do not add up frame rounding.
        dt = -it.delayLeft;
        it.delayLeft = 0.0f;
    }
    if (it.isSequence) {
        advanceSequence(it, dt);
        return;
    }
    if (!it.started) {
        it.started = true;
        if (it.driver) it.driver->capture();
    }
    if (it.duration <= 0.0f) {
        finish(it);
        return;
    }
    it.loopTime += dt;
    if (it.loopTime >= it.duration) {
        // Counts the plays crossed in one step. At a duration of 0.5, a loopTime of 1.2 adds 2
        // plays and leaves 0.2; with 3 loops and index 1 that reaches 3 and finishes instead.
        const long long wraps = static_cast<long long>(it.loopTime / it.duration);
        if (it.loops >= 0 && it.loopIndex + wraps >= it.loops) {
            finish(it);
            return;
        }
        it.loopIndex += wraps;
        it.loopTime = std::fmod(it.loopTime, it.duration);
    }
    applyAt(it);
    runCallback(it.updateCallback);
}

// Ends a tween with or without its end state. Calling it again, even from the tween's own
// completion callback, does nothing once the tween is dead.
void Tweens::finishAndKill(Item& it, bool complete) {
    if (it.phase == Phase::Dead) return;
    if (it.phase == Phase::Done) {
        if (it.parent == kNone) markDead(it);
        return;
    }
    if (complete) {
        it.delayLeft = 0.0f;
        // Makes the finishing code mark a top-level item dead rather than keep it as Done.
        it.autoKill = true;
        if (it.isSequence) {
            // A zero step sorts the entries and fires what lies at time 0. A sequence of no length
            // already completes here, hence the phase check that follows.
            if (!it.started) advanceSequence(it, 0.0f);
            if (it.phase == Phase::Playing) {
                // Makes the current play the last one, then steps a whole duration to reach its
                // end, so remaining parts and callbacks run in order. Further loops are not
                // played.
                it.loops = static_cast<int>(it.loopIndex) + 1;
                advanceSequence(it, it.duration);
            }
        } else {
            if (!it.started) {
                it.started = true;
                if (it.driver) it.driver->capture();
            }
            // An endless tween has no last play, so the current one takes that role and finish()
            // ends on its end value.
            if (it.loops < 0) it.loops = static_cast<int>(it.loopIndex) + 1;
            finish(it);
        }
    }
    if (it.parent != kNone) {
        // The sequence's entries still refer to this slot, so it may not be released alone;
        // runSequenceTo() skips it from now on.
        it.phase = Phase::Dead;  // released with its sequence
        return;
    }
    if (it.phase != Phase::Dead) markDead(it);
}

// Advances the top-level tweens once in creation order. It compacts beforehand for kills made
// between updates and again afterwards for those made by callbacks.
void Tweens::update(float dt) {
    compact();
    // Tweens created during this pass (by callbacks) first play next frame.
    const std::size_t n = active_.size();
    // The list can grow or get holes during the pass but does not shrink, so the count taken
    // before stays in range.
    for (std::size_t i = 0; i < n; ++i)
        if (active_[i] != kNone) advance(*slots_[active_[i]], dt);
    compact();
}

}  // namespace engine
