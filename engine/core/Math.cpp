// Rotation helpers: Euler order z-x-y, readings in [0, 360), look rotations about +y.
#include "engine/core/Math.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;
}  // namespace

float wrapDegrees(float degrees) {
    // fmod keeps the sign of its input: 725 gives 5, while -90 stays -90 and needs the turn added
    // below to become 270.
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // fmod of a tiny negative can round up to exactly 360.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

Quaternion quatFromEuler(const Vector3& degrees) {
    const Quaternion qx = glm::angleAxis(degrees.x * kDegToRad, Vector3(1, 0, 0));
    const Quaternion qy = glm::angleAxis(degrees.y * kDegToRad, Vector3(0, 1, 0));
    const Quaternion qz = glm::angleAxis(degrees.z * kDegToRad, Vector3(0, 0, 1));
    // The rightmost factor acts on a vector first, which gives the z, x, y order; eulerFromQuat()
    // inverts exactly this product, so the two must change together.
    return glm::normalize(qy * qx * qz);
}

Vector3 eulerFromQuat(const Quaternion& q) {
    // R = Ry * Rx * Rz; glm matrices are indexed [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    auto r = [&m](int row, int col) { return m[col][row]; };
    // In this product the entry at row 1, column 2 is -sin(x).
    const float sx = -r(1, 2);
    float x, y, z;
    // Within about a quarter degree of straight up or down, y and z turn about nearly the same
    // axis and can't be told apart. z is set to 0 and y takes the whole turn; at x = 90, y = 50
    // and z = 20 read back as y = 30. The branch also keeps asin's argument inside [-1, 1].
    if (sx > 0.99999f || sx < -0.99999f) {
        x = sx > 0 ? 90.0f : -90.0f;
        z = 0.0f;
        y = std::atan2(-r(2, 0), r(0, 0)) * kRadToDeg;
    } else {
        x = std::asin(sx) * kRadToDeg;
        y = std::atan2(r(0, 2), r(2, 2)) * kRadToDeg;
        z = std::atan2(r(1, 0), r(1, 1)) * kRadToDeg;
    }
    return {wrapDegrees(x), wrapDegrees(y), wrapDegrees(z)};
}

Quaternion lookRotation(const Vector3& forward, const Vector3& up) {
    if (sqrMagnitude(forward) < 1e-12f) return Quaternion(1, 0, 0, 0);
    const Vector3 z = glm::normalize(forward);
    Vector3 x = glm::cross(up, z);
    if (sqrMagnitude(x) < 1e-12f) {
        // Looking straight along `up`: any right vector will do.
        x = glm::cross(Vector3(0, 0, 1), z);
        // The z axis fails as a substitute only when forward lies along it as well.
        if (sqrMagnitude(x) < 1e-12f) x = Vector3(1, 0, 0);
    }
    x = glm::normalize(x);
    const Vector3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

Quaternion slerp(const Quaternion& a, const Quaternion& b, float t) {
    if (t <= 0.0f) return a;
    if (t >= 1.0f) return b;
    Quaternion bb = b;
    // q and -q are the same rotation; a negative dot product means the given pair would go the
    // long way round.
    if (glm::dot(a, b) < 0.0f) bb = -b;
    return glm::normalize(glm::slerp(a, bb, t));
}

Vector3 moveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    const Vector3 d = target - current;
    const float sq = sqrMagnitude(d);
    // Comparing squares avoids a root, and the zero test prevents a division by zero below when
    // maxDelta is negative.
    if (sq == 0.0f || (maxDelta >= 0.0f && sq <= maxDelta * maxDelta)) return target;
    return current + d / std::sqrt(sq) * maxDelta;
}

Matrix4 trsMatrix(const Vector3& t, const Quaternion& r, const Vector3& s) {
    // Scaling the rotation's columns equals rotation times scale, so a point is scaled along its
    // own axes before it is turned.
    Matrix4 m = glm::mat4_cast(r);
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vector4(t, 1.0f);
    return m;
}

}  // namespace engine
