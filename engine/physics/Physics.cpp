// Trigger detection (brute force with an AABB pre-test, sorted pair lists merged step to step)
// and ray casts against spheres, boxes and capsules.
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

// --- shapes in world space -------------------------------------------------------------------

// Spheres are capsules with a zero-length segment.
struct WorldShape {
    bool box = false;
    Vector3 a{0.0f}, b{0.0f};
    float radius = 0.0f;
    Vector3 center{0.0f};
    glm::mat3 axes{1.0f};
    Vector3 half{0.0f};
};

WorldShape worldShape(const Collider& c) {
    WorldShape s;
    switch (c.shape()) {
        case ColliderShape::Sphere:
            static_cast<const SphereCollider&>(c).worldSphere(s.a, s.radius);
            s.b = s.a;
            break;
        case ColliderShape::Capsule:
            static_cast<const CapsuleCollider&>(c).worldSegment(s.a, s.b, s.radius);
            break;
        case ColliderShape::Box:
            s.box = true;
            static_cast<const BoxCollider&>(c).worldBox(s.center, s.axes, s.half);
            break;
    }
    return s;
}

// Squared distance between segments p1q1 and p2q2.
float segmentSegmentSqDist(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2) {
    const Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    constexpr float eps = 1e-10f;
    float s = 0.0f, t = 0.0f;
    if (a <= eps && e <= eps) return glm::dot(r, r);
    if (a <= eps) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= eps) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    const Vector3 diff = (p1 + d1 * s) - (p2 + d2 * t);
    return glm::dot(diff, diff);
}

[[gnu::always_inline]] inline float pointBoxSqDist(const Vector3& local, const Vector3& half) {
    const Vector3 excess = glm::max(glm::abs(local) - half, Vector3(0.0f));
    return glm::dot(excess, excess);
}

// The squared distance to a convex box is convex along a segment, so a ternary search finds
// its minimum. The segment's ends are in the box's frame.
float segmentBoxSqDist(const Vector3& la, const Vector3& lb, const Vector3& half) {
    if (sqrDistance(la, lb) < 1e-12f) return pointBoxSqDist(la, half);
    float lo = 0.0f, hi = 1.0f;
    for (int i = 0; i < 40; ++i) {
        const float m1 = lo + (hi - lo) / 3.0f, m2 = hi - (hi - lo) / 3.0f;
        if (pointBoxSqDist(glm::mix(la, lb, m1), half) <= pointBoxSqDist(glm::mix(la, lb, m2), half))
            hi = m2;
        else
            lo = m1;
    }
    return pointBoxSqDist(glm::mix(la, lb, 0.5f * (lo + hi)), half);
}

/// True when both ends are within `radius` of the box by a margin; then so is the search's
/// answer, wherever it ends. Convexity puts no point of the segment farther than the farther
/// end, and each point the search evaluates is on the segment up to a few roundings (about 1e-7
/// of the coordinates), far below the margin. Units standing in a zone are the usual case.
bool endsWithinReach(const Vector3& la, const Vector3& lb, const Vector3& half, float radius) {
    const float farther = std::sqrt(std::max(pointBoxSqDist(la, half), pointBoxSqDist(lb, half)));
    const Vector3 coords = glm::max(glm::max(glm::abs(la), glm::abs(lb)), glm::abs(half));
    const float bound = farther + 1e-5f * std::max({coords.x, coords.y, coords.z});
    return std::isfinite(bound) && std::isfinite(radius) && bound <= 0.9999f * radius;
}

bool segmentTouchesBox(const WorldShape& box, const Vector3& a, const Vector3& b, float radius) {
    const glm::mat3 toLocal = glm::transpose(box.axes);
    const Vector3 la = toLocal * (a - box.center), lb = toLocal * (b - box.center);
    if (endsWithinReach(la, lb, box.half, radius)) return true;
    return segmentBoxSqDist(la, lb, box.half) <= radius * radius;
}

// Separating-axis test of two oriented boxes (face axes and edge cross products).
bool boxesOverlap(const WorldShape& A, const WorldShape& B) {
    float R[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = glm::dot(A.axes[i], B.axes[j]);
            absR[i][j] = std::abs(R[i][j]) + 1e-6f;
        }
    const Vector3 d = B.center - A.center;
    const float t[3] = {glm::dot(d, A.axes[0]), glm::dot(d, A.axes[1]), glm::dot(d, A.axes[2])};
    const Vector3& a = A.half;
    const Vector3& b = B.half;
    for (int i = 0; i < 3; ++i) {
        const float rb = b[0] * absR[i][0] + b[1] * absR[i][1] + b[2] * absR[i][2];
        if (std::abs(t[i]) > a[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = a[0] * absR[0][j] + a[1] * absR[1][j] + a[2] * absR[2][j];
        if (std::abs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + b[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = a[i1] * absR[i2][j] + a[i2] * absR[i1][j];
            const float rb = b[j1] * absR[i][j2] + b[j2] * absR[i][j1];
            if (std::abs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

// --- rays ------------------------------------------------------------------------------------

struct RayResult {
    float t;
    Vector3 normal;
};

bool raySphere(const Ray& ray, const Vector3& c, float r, RayResult& out) {
    const Vector3 m = ray.origin - c;
    const float b = glm::dot(m, ray.direction);
    const float cc = glm::dot(m, m) - r * r;
    if (cc <= 0.0f) {
        out = {0.0f, -ray.direction};
        return true;
    }
    if (b > 0.0f) return false;
    const float disc = b * b - cc;
    if (disc < 0.0f) return false;
    const float t = -b - std::sqrt(disc);
    out = {t, glm::normalize(ray.point(t) - c)};
    return true;
}

bool rayCapsule(const Ray& ray, const Vector3& a, const Vector3& b, float r, RayResult& out) {
    const Vector3 ab = b - a;
    const float len = glm::length(ab);
    if (len < 1e-6f) return raySphere(ray, a, r, out);
    if (segmentSegmentSqDist(ray.origin, ray.origin, a, b) <= r * r) {
        out = {0.0f, -ray.direction};
        return true;
    }
    bool hit = false;
    RayResult best{0.0f, Vector3(0.0f)};
    auto consider = [&](const RayResult& r2) {
        if (!hit || r2.t < best.t) best = r2;
        hit = true;
    };
    RayResult rr;
    if (raySphere(ray, a, r, rr)) consider(rr);
    if (raySphere(ray, b, r, rr)) consider(rr);
    // The cylinder between the caps.
    const Vector3 u = ab / len;
    const Vector3 m = ray.origin - a;
    const Vector3 dPerp = ray.direction - u * glm::dot(ray.direction, u);
    const Vector3 mPerp = m - u * glm::dot(m, u);
    const float qa = glm::dot(dPerp, dPerp);
    if (qa > 1e-12f) {
        const float qb = 2.0f * glm::dot(mPerp, dPerp);
        const float qc = glm::dot(mPerp, mPerp) - r * r;
        const float disc = qb * qb - 4.0f * qa * qc;
        if (disc >= 0.0f) {
            const float t = (-qb - std::sqrt(disc)) / (2.0f * qa);
            const float s = glm::dot(m + ray.direction * t, u);
            if (t >= 0.0f && s >= 0.0f && s <= len) {
                const Vector3 p = ray.point(t);
                consider({t, glm::normalize(p - (a + u * s))});
            }
        }
    }
    if (hit) out = best;
    return hit;
}

bool rayBox(const Ray& ray, const WorldShape& box, RayResult& out) {
    const glm::mat3 toLocal = glm::transpose(box.axes);
    const Vector3 o = toLocal * (ray.origin - box.center);
    const Vector3 d = toLocal * ray.direction;
    float tmin = 0.0f, tmax = 1e30f;
    int enterAxis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < -box.half[i] || o[i] > box.half[i]) return false;
            continue;
        }
        float t1 = (-box.half[i] - o[i]) / d[i];
        float t2 = (box.half[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tmin) {
            tmin = t1;
            enterAxis = i;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    if (enterAxis < 0) {
        out = {0.0f, -ray.direction};  // starts inside
        return true;
    }
    Vector3 n(0.0f);
    n[enterAxis] = d[enterAxis] > 0.0f ? -1.0f : 1.0f;
    out = {tmin, box.axes * n};
    return true;
}

}  // namespace

// --- overlap ---------------------------------------------------------------------------------

namespace {
bool shapesOverlap(const WorldShape& sa, const WorldShape& sb) {
    if (sa.box && sb.box) return boxesOverlap(sa, sb);
    if (sa.box) return segmentTouchesBox(sa, sb.a, sb.b, sb.radius);
    if (sb.box) return segmentTouchesBox(sb, sa.a, sa.b, sa.radius);
    const float r = sa.radius + sb.radius;
    return segmentSegmentSqDist(sa.a, sa.b, sb.a, sb.b) <= r * r;
}
}  // namespace

bool Physics::overlap(const Collider& a, const Collider& b) { return shapesOverlap(worldShape(a), worldShape(b)); }

// --- registry --------------------------------------------------------------------------------

Physics::Physics(World& world) : world_(world) {}
Physics::~Physics() = default;

void Physics::add(Collider& collider) {
    if (collider.registered_) return;
    collider.registered_ = true;
    collider.serial_ = nextSerial_++;
    if (nextSerial_ == 0) nextSerial_ = 1;
    (collider.isTrigger() ? triggers_ : solids_).push_back(&collider);
}

void Physics::remove(Collider& collider) {
    if (!collider.registered_) return;
    collider.registered_ = false;
    auto& list = collider.isTrigger() ? triggers_ : solids_;
    list.erase(std::remove(list.begin(), list.end(), &collider), list.end());
    // During a step the pair lists are being rebuilt; stale pairs are recognised by serial there.
    if (!stepping_) dropPairsOf(collider);
}

void Physics::dropPairsOf(const Collider& collider) {
    const Handle<Collider> h(const_cast<Collider*>(&collider));
    pairs_.erase(
        std::remove_if(pairs_.begin(), pairs_.end(), [&](const Pair& p) { return p.trigger == h || p.other == h; }),
        pairs_.end());
}

bool Physics::alive(const Handle<Collider>& h, std::uint32_t serial) const {
    const Collider* c = h.get();
    return c && c->registered_ && c->serial_ == serial && !c->gameObject().destroyRequested();
}

// --- trigger step ----------------------------------------------------------------------------

namespace {
enum Kind { kEnter, kStay, kExit };

void callHooks(Collider& self, Collider& other, Kind kind) {
    GameObject& target = self.gameObject();
    // Components added by a callback hear from the next step on.
    const std::size_t n = target.components().size();
    for (std::size_t i = 0; i < n && i < target.components().size(); ++i) {
        Component* c = target.components()[i].get();
        if (!c->hearsTriggers() || !c->enableDelivered() || !c->isActiveAndEnabled()) continue;
        if (!self.registered() || !other.registered()) return;
        switch (kind) {
            case kEnter:
                c->onTriggerEnter(other);
                break;
            case kStay:
                c->onTriggerStay(other);
                break;
            case kExit:
                c->onTriggerExit(other);
                break;
        }
    }
}
}  // namespace

void Physics::deliver(Collider& trigger, Collider& other, int kind) {
    callHooks(trigger, other, static_cast<Kind>(kind));
    callHooks(other, trigger, static_cast<Kind>(kind));
}

void Physics::fixedStep() {
    stepping_ = true;
    // An object being destroyed is gone for physics already, though it lives to the frame's end.
    auto dying = [](const Collider* c) { return c->gameObject().destroyRequested(); };
    // Nothing is called back while pairs are found, so the lists stand still until the merge.
    const bool anyTrigger = std::find_if_not(triggers_.begin(), triggers_.end(), dying) != triggers_.end();
    // Most steps have no trigger volume at all, and then the solids are not looked at.
    std::size_t solidCount = 0;
    if (anyTrigger) {
        const std::size_t room = solids_.size();
        if (solidScratch_.size() < room) {
            solidScratch_.resize(room);
            for (auto& coords : solidBounds_) coords.resize(room);
            // Whole words of flags, so that the scan below may read past the last solid.
            boundsHit_.resize((room + 7) / 8 * 8);
        }
        Collider** const live = solidScratch_.data();
        float* const cx = solidBounds_[0].data();
        float* const cy = solidBounds_[1].data();
        float* const cz = solidBounds_[2].data();
        float* const ex = solidBounds_[3].data();
        float* const ey = solidBounds_[4].data();
        float* const ez = solidBounds_[5].data();
        for (Collider* s : solids_) {
            if (dying(s)) continue;
            // Capsules (the units) without the virtual call, so that their remembered bounds inline.
            const Bounds b =
                s->shape() == ColliderShape::Capsule ? static_cast<const CapsuleCollider*>(s)->bounds() : s->bounds();
            const std::size_t i = solidCount++;
            live[i] = s;
            cx[i] = b.center.x;
            cy[i] = b.center.y;
            cz[i] = b.center.z;
            ex[i] = b.extents.x;
            ey[i] = b.extents.y;
            ez[i] = b.extents.z;
        }
        std::fill(boundsHit_.begin() + static_cast<std::ptrdiff_t>(solidCount), boundsHit_.end(), 0);
    }
    const float* const cx = solidBounds_[0].data();
    const float* const cy = solidBounds_[1].data();
    const float* const cz = solidBounds_[2].data();
    const float* const ex = solidBounds_[3].data();
    const float* const ey = solidBounds_[4].data();
    const float* const ez = solidBounds_[5].data();

    // Overlapping pairs now.
    current_.clear();
    unsigned char* const hit = boundsHit_.data();
    for (Collider* t : triggers_) {
        if (dying(t)) continue;
        const Bounds tb = t->bounds();
        const GameObject* tObject = &t->gameObject();
        // Bounds::intersects(trigger, solid), term for term.
        const float tcx = tb.center.x, tcy = tb.center.y, tcz = tb.center.z;
        const float tex = tb.extents.x, tey = tb.extents.y, tez = tb.extents.z;
        for (std::size_t i = 0; i < solidCount; ++i)
            hit[i] = static_cast<unsigned char>(static_cast<int>(std::abs(cx[i] - tcx) <= tex + ex[i]) &
                                                static_cast<int>(std::abs(cy[i] - tcy) <= tey + ey[i]) &
                                                static_cast<int>(std::abs(cz[i] - tcz) <= tez + ez[i]));
        // Nothing moves while pairs are found, so the trigger's shape is worked out once.
        WorldShape tShape;
        bool tShapeKnown = false;
        // Few solids pass, so the flags are read eight at a time; the tail past the count is zero.
        for (std::size_t w = 0; w < solidCount; w += 8) {
            std::uint64_t word;
            std::memcpy(&word, hit + w, sizeof word);
            if (word == 0) continue;
            for (std::size_t i = w; i < w + 8 && i < solidCount; ++i) {
                if (!hit[i]) continue;
                Collider* s = solidScratch_[i];
                if (&s->gameObject() == tObject) continue;
                if (!tShapeKnown) {
                    tShape = worldShape(*t);
                    tShapeKnown = true;
                }
                if (!shapesOverlap(tShape, worldShape(*s))) continue;
                const std::uint64_t key = (static_cast<std::uint64_t>(t->id().index) << 32) | s->id().index;
                current_.push_back({key, Handle<Collider>(t), Handle<Collider>(s), t->serial_, s->serial_});
            }
        }
    }
    std::sort(current_.begin(), current_.end(), [](const Pair& a, const Pair& b) { return a.key < b.key; });

    // Merge with the last step: new pairs enter, kept ones stay, vanished ones exit. Pairs of a
    // collider that was switched off in between carry an old serial and count as new.
    previous_.swap(pairs_);
    pairs_.clear();
    std::size_t p = 0;
    auto samePair = [](const Pair& a, const Pair& b) {
        return a.trigger == b.trigger && a.other == b.other && a.triggerSerial == b.triggerSerial &&
               a.otherSerial == b.otherSerial;
    };
    auto exitPair = [&](const Pair& old) {
        if (!alive(old.trigger, old.triggerSerial) || !alive(old.other, old.otherSerial)) return;
        deliver(*old.trigger, *old.other, kExit);
    };
    for (const Pair& now : current_) {
        while (p < previous_.size() && previous_[p].key < now.key) exitPair(previous_[p++]);
        bool kept = false;
        if (p < previous_.size() && previous_[p].key == now.key) {
            kept = samePair(previous_[p], now);
            if (!kept) exitPair(previous_[p]);
            ++p;
        }
        if (!alive(now.trigger, now.triggerSerial) || !alive(now.other, now.otherSerial)) continue;
        deliver(*now.trigger, *now.other, kept ? kStay : kEnter);
    }
    while (p < previous_.size()) exitPair(previous_[p++]);

    // Keep what is still live after the callbacks.
    for (const Pair& now : current_)
        if (alive(now.trigger, now.triggerSerial) && alive(now.other, now.otherSerial)) pairs_.push_back(now);
    stepping_ = false;
}

// --- ray casts -------------------------------------------------------------------------------

bool Physics::raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask, RaycastHit& out) const {
    const float dirLen = glm::length(ray.direction);
    if (dirLen < 1e-12f || maxDistance < 0.0f) return false;
    const Ray unit{ray.origin, ray.direction / dirLen};
    bool hit = false;
    RaycastHit best;
    for (Collider* c : solids_) {
        if ((layerBit(c->layer()) & layerMask) == 0 || c->gameObject().destroyRequested()) continue;
        const WorldShape s = worldShape(*c);
        RayResult r;
        const bool h = s.box ? rayBox(unit, s, r) : rayCapsule(unit, s.a, s.b, s.radius, r);
        if (!h || r.t > maxDistance || (hit && r.t >= best.distance)) continue;
        hit = true;
        best = {unit.point(r.t), r.normal, r.t, c};
    }
    if (hit) out = best;
    return hit;
}

}  // namespace engine
