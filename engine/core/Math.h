// Vector and rotation types of the engine, and the few rotation rules the game relies on.
// Axes: +x right, +y up, +z forward (see the conventions page); Euler angles are degrees,
// applied z first, then x, then y.
#pragma once

#include <cstring>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};  ///< unit length
    Vector3 point(float distance) const { return origin + direction * distance; }
};

/// Rotation from Euler angles in degrees (z, then x, then y).
Quaternion quatFromEuler(const Vector3& degrees);
/// Euler angles in degrees of a rotation, each in [0, 360).
Vector3 eulerFromQuat(const Quaternion& q);
/// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
/// A zero forward gives the identity.
Quaternion lookRotation(const Vector3& forward, const Vector3& up = Vector3(0.0f, 1.0f, 0.0f));
/// Spherical interpolation the shortest way; t is clamped to [0, 1].
Quaternion slerp(const Quaternion& a, const Quaternion& b, float t);

/// The same bits, not just equal values (-0 is not 0 here): what exact memos of float work key on.
template <class T>
bool sameBits(const T& x, const T& y) {
    return std::memcmp(&x, &y, sizeof(T)) == 0;
}
/// Angle in degrees in [0, 360).
float wrapDegrees(float degrees);

inline float sqrDistance(const Vector3& a, const Vector3& b) {
    const Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}
inline float sqrMagnitude(const Vector3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
/// Moves `current` towards `target` by at most `maxDelta`, landing exactly on it when closer.
Vector3 moveTowards(const Vector3& current, const Vector3& target, float maxDelta);
/// Translation, rotation and scale as one matrix.
Matrix4 trsMatrix(const Vector3& t, const Quaternion& r, const Vector3& s);

constexpr Vector3 kVectorZero{0.0f, 0.0f, 0.0f};
constexpr Vector3 kVectorOne{1.0f, 1.0f, 1.0f};
constexpr Vector3 kVectorUp{0.0f, 1.0f, 0.0f};
constexpr Vector3 kVectorForward{0.0f, 0.0f, 1.0f};
constexpr Vector3 kVectorRight{1.0f, 0.0f, 0.0f};

}  // namespace engine
