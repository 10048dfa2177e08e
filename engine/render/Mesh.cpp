/*
 * Turns simple shape descriptions into flat-shaded triangle lists held by a builder. The shape
 * methods compute corners in their own local space and pass them through placedTri, which applies
 * the placement matrix and hands world corners to tri, the one place that writes vertices.
 * Vertices are not shared between triangles, so positions, normals and colours grow in step, three
 * per triangle. Bounds are not tracked while building: build() and take() compute them at the end,
 * and gradient() measures them afresh for itself.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kTau = 6.28318530718f;

// The w of 1 makes the matrix's translation count. The resulting w is dropped without a divide, so
// the placement must be affine.
Vector3 applyPoint(const Matrix4& m, const Vector3& p) { return Vector3(m * Vector4(p, 1.0f)); }

}  // namespace

// Starts from the first vertex rather than from zero, so a mesh lying away from the origin does
// not get a box stretched to include it. A mesh without positions gives the default box, zero at
// both ends.
MeshBox Mesh::bounds() const {
    if (positions.empty()) return {};
    MeshBox b{positions.front(), positions.front()};
    for (const Vector3& p : positions) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

// Each byte is divided by 255 with no gamma conversion: 0xFF8000 gives about (1, 0.502, 0). Bits
// above the lowest 24 are ignored, and alpha is passed through unclamped.
Vector4 rgb(std::uint32_t hex, float alpha) {
    return Vector4(static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
                   static_cast<float>(hex & 0xFF) / 255.0f, alpha);
}

// The size of amount is the mix weight and its sign picks the target. For pure red, 0.25 gives (1,
// 0.25, 0.25) and -0.25 gives (0.75, 0, 0). Alpha is kept.
Vector4 shade(const Vector4& colour, float amount) {
    amount = std::clamp(amount, -1.0f, 1.0f);
    const Vector3 target = amount >= 0.0f ? Vector3(1.0f) : Vector3(0.0f);
    const Vector3 c = glm::mix(Vector3(colour), target, std::fabs(amount));
    return Vector4(c, colour.a);
}

// The normal comes from the corner order by the right-hand rule, so callers must pass corners
// counter-clockwise as seen from outside. Degenerate triangles are dropped here, which lets the
// shape methods emit collapsed faces without special cases.
void MeshBuilder::tri(const Vector3& a, const Vector3& b, const Vector3& c, const Vector4& colour) {
    Vector3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // Slivers (poles, zero-height shapes) add nothing, and their normals would be noise.
    const float scale = std::max(sqrMagnitude(b - a), sqrMagnitude(c - a));
    // The first test is relative to size, so small shapes survive: a right angle with sides of
    // 0.001 has len 1e-6 against a limit of 1e-11. The second is an absolute floor that keeps the
    // division below away from near-zero lengths.
    if (len <= 1e-5f * scale || len < 1e-12f) return;
    n /= len;
    // Taken before the corners are pushed, so it is the index of the first of them.
    const auto base = static_cast<std::uint32_t>(mesh_.positions.size());
    for (const Vector3* p : {&a, &b, &c}) {
        mesh_.positions.push_back(*p);
        mesh_.normals.push_back(n);
        mesh_.colours.push_back(colour);
    }
    mesh_.indices.insert(mesh_.indices.end(), {base, base + 1, base + 2});
}

// Normals are not transformed: tri derives them from the placed corners, so they stay right under
// non-uniform scale too.
void MeshBuilder::placedTri(const Matrix4& m, const Vector3& a, const Vector3& b, const Vector3& c,
                            const Vector4& colour) {
    // A mirroring placement turns the faces inside out; swapping two corners keeps them outward.
    if (glm::determinant(Matrix4(m)) < 0.0f)
        tri(applyPoint(m, a), applyPoint(m, c), applyPoint(m, b), colour);
    else
        tri(applyPoint(m, a), applyPoint(m, b), applyPoint(m, c), colour);
}

MeshBuilder& MeshBuilder::triangle(const Vector3& a, const Vector3& b, const Vector3& c, const Vector4& colour) {
    tri(a, b, c, colour);
    return *this;
}

// Corners go round the edge in order and the quad is split along a-c. If the four are not in one
// plane, the two halves get different normals and show a crease.
MeshBuilder& MeshBuilder::quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                               const Vector4& colour) {
    tri(a, b, c, colour);
    tri(a, c, d, colour);
    return *this;
}

MeshBuilder& MeshBuilder::box(const Matrix4& place, const Vector3& size, const Vector4& colour) {
    const Vector3 h = size * 0.5f;
    const Vector3 p[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z},
                          {-h.x, -h.y, h.z},  {h.x, -h.y, h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z}};
    // Corner numbers into p, listed so that each face winds counter-clockwise from outside. The
    // first face, at -z, goes 0, 3, 2: up and then across, whose cross product points to -z.
    // Reordering a row can turn its face inward.
    const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 4, 7, 3}, {1, 2, 6, 5}, {3, 7, 6, 2}, {0, 1, 5, 4}};
    for (const auto& f : faces) {
        placedTri(place, p[f[0]], p[f[1]], p[f[2]], colour);
        placedTri(place, p[f[0]], p[f[2]], p[f[3]], colour);
    }
    return *this;
}

MeshBuilder& MeshBuilder::sphere(const Matrix4& place, const Vector4& colour, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    // Ring 0 is the top pole and ring `rings` the bottom one; seg runs around y from +x towards
    // +z.
    auto at = [&](int ring, int seg) {
        const float theta = static_cast<float>(ring) / static_cast<float>(rings) * (kTau / 2.0f);
        const float phi = static_cast<float>(seg) / static_cast<float>(segments) * kTau;
        // Exact poles: a float sin(pi) is not zero and would leave slivers of noise there.
        const float r = (ring == 0 || ring == rings) ? 0.0f : std::sin(theta);
        const float y = ring == 0 ? 1.0f : ring == rings ? -1.0f : std::cos(theta);
        return Vector3(r * std::cos(phi), y, r * std::sin(phi)) * 0.5f;
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // In the top band a and d are both the pole, and in the bottom band b and c are, so
            // one of the two triangles there collapses and tri drops it. The defaults of 10
            // segments and 6 rings thus leave 100 triangles out of 120.
            const Vector3 a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), d = at(r, s + 1);
            placedTri(place, a, d, c, colour);
            placedTri(place, a, c, b, colour);
        }
    return *this;
}

// Each segment emits two side triangles and one for each cap. A zero radius collapses that end's
// cap and one side triangle, all dropped by tri, which is how cone() gets its tip: 10 segments
// give 40 triangles for a cylinder but 20 for a cone.
MeshBuilder& MeshBuilder::cylinder(const Matrix4& place, float radiusBottom, float radiusTop, float height,
                                   const Vector4& colour, int segments) {
    segments = std::max(segments, 3);
    const float y0 = -height * 0.5f, y1 = height * 0.5f;
    auto ring = [&](float radius, float y, int seg) {
        const float phi = static_cast<float>(seg) / static_cast<float>(segments) * kTau;
        return Vector3(std::cos(phi) * radius, y, std::sin(phi) * radius);
    };
    for (int s = 0; s < segments; ++s) {
        const Vector3 b0 = ring(radiusBottom, y0, s), b1 = ring(radiusBottom, y0, s + 1);
        const Vector3 t0 = ring(radiusTop, y1, s), t1 = ring(radiusTop, y1, s + 1);
        placedTri(place, b0, t0, t1, colour);
        placedTri(place, b0, t1, b1, colour);
        placedTri(place, Vector3(0.0f, y1, 0.0f), t1, t0, colour);
        placedTri(place, Vector3(0.0f, y0, 0.0f), b0, b1, colour);
    }
    return *this;
}

MeshBuilder& MeshBuilder::cone(const Matrix4& place, float radius, float height, const Vector4& colour, int segments) {
    return cylinder(place, radius, 0.0f, height, colour, segments);
}

MeshBuilder& MeshBuilder::capsule(const Matrix4& place, float radius, float height, const Vector4& colour, int segments,
                                  int capRings) {
    segments = std::max(segments, 3);
    capRings = std::max(capRings, 1);
    // Half the length of the straight middle. With radius 0.5 and height 2 it is 0.5, putting the
    // top pole at y = 1. When height is below twice the radius it stops at 0 and the result is a
    // sphere, taller than the height asked for.
    const float half = std::max(height * 0.5f - radius, 0.0f);
    // Latitude rows from the top pole down to the bottom pole; the two hemispheres are pushed
    // apart by the straight middle.
    std::vector<std::pair<float, float>> rows;  // (radius, y)
    for (int i = 0; i <= capRings; ++i) {
        const float a = static_cast<float>(i) / static_cast<float>(capRings) * (kTau / 4.0f);
        rows.emplace_back(std::sin(a) * radius, half + std::cos(a) * radius);
    }
    // The equator appears twice, once at +half and once at -half, and the band between these two
    // rows is the straight wall. When half is 0 that band has no height and its triangles are
    // dropped.
    for (int i = 0; i <= capRings; ++i) {
        const float a = static_cast<float>(i) / static_cast<float>(capRings) * (kTau / 4.0f);
        rows.emplace_back(std::cos(a) * radius, -half - std::sin(a) * radius);
    }
    rows.back().first = 0.0f;  // exact pole: float cos(pi/2) is not zero
    auto at = [&](std::size_t row, int seg) {
        const float phi = static_cast<float>(seg) / static_cast<float>(segments) * kTau;
        return Vector3(std::cos(phi) * rows[row].first, rows[row].second, std::sin(phi) * rows[row].first);
    };
    for (std::size_t r = 0; r + 1 < rows.size(); ++r)
        for (int s = 0; s < segments; ++s) {
            const Vector3 a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), d = at(r, s + 1);
            placedTri(place, a, d, c, colour);
            placedTri(place, a, c, b, colour);
        }
    return *this;
}

MeshBuilder& MeshBuilder::torus(const Matrix4& place, float radius, float tube, const Vector4& colour, int segments,
                                int sides) {
    segments = std::max(segments, 3);
    sides = std::max(sides, 3);
    // seg goes around the y axis and side goes around the tube, with side 0 on the outer rim. Both
    // wrap by reaching a full turn at their last value.
    auto at = [&](int seg, int side) {
        const float phi = static_cast<float>(seg) / static_cast<float>(segments) * kTau;
        const float theta = static_cast<float>(side) / static_cast<float>(sides) * kTau;
        const float r = radius + std::cos(theta) * tube;
        return Vector3(std::cos(phi) * r, std::sin(theta) * tube, std::sin(phi) * r);
    };
    for (int s = 0; s < segments; ++s)
        for (int t = 0; t < sides; ++t) {
            const Vector3 a = at(s, t), b = at(s + 1, t), c = at(s + 1, t + 1), d = at(s, t + 1);
            placedTri(place, a, d, c, colour);
            placedTri(place, a, c, b, colour);
        }
    return *this;
}

// Both faces are fans around the average of the corners, which is why the outline must be
// star-shaped about that point. Each edge adds four triangles, two for the faces and two for the
// wall, so a four-corner outline gives 16. Fewer than three points add nothing.
MeshBuilder& MeshBuilder::extrusion(const Matrix4& place, const std::vector<Vector2>& outline, float depth,
                                    const Vector4& colour) {
    if (outline.size() < 3) return *this;
    Vector2 centroid(0.0f);
    for (const Vector2& p : outline) centroid += p;
    centroid /= static_cast<float>(outline.size());
    const float zf = -depth * 0.5f, zb = depth * 0.5f;
    const std::size_t n = outline.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The modulo joins the last corner back to the first, so the outline must not repeat its
        // first point.
        const Vector2 p = outline[i], q = outline[(i + 1) % n];
        // Front face looks along -z (towards a viewer in front of a +z-facing model).
        placedTri(place, Vector3(centroid, zf), Vector3(q, zf), Vector3(p, zf), colour);
        placedTri(place, Vector3(centroid, zb), Vector3(p, zb), Vector3(q, zb), colour);
        placedTri(place, Vector3(p, zf), Vector3(q, zf), Vector3(q, zb), colour);
        placedTri(place, Vector3(p, zf), Vector3(q, zb), Vector3(p, zb), colour);
    }
    return *this;
}

// Triangles are rebuilt through placedTri, so the source normals are not used and smooth ones
// become flat. The colour of a triangle's first corner paints all of it, so a gradient made in
// `other` turns into steps; call gradient() after appending to keep it smooth.
MeshBuilder& MeshBuilder::append(const Mesh& other, const Matrix4& place) {
    for (std::size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        const auto ia = other.indices[i], ib = other.indices[i + 1], ic = other.indices[i + 2];
        placedTri(place, other.positions[ia], other.positions[ib], other.positions[ic], other.colours[ia]);
    }
    return *this;
}

// Works on a copy, so the builder keeps its shapes and can go on adding to them.
Mesh MeshBuilder::build() const {
    Mesh m = mesh_;
    m.updateBounds();
    return m;
}

MeshPtr MeshBuilder::take() {
    // Must come before the move, since the taken mesh is const and can't be updated later.
    mesh_.updateBounds();
    MeshPtr taken = std::make_shared<const Mesh>(std::move(mesh_));
    // The box is plain data that a move only copies, so the reset is what clears it.
    mesh_ = Mesh{};
    return taken;
}

// Acts on the vertices present at the time of the call: shapes added later keep their colours, and
// a second call multiplies again. With 0.5 to 1, a vertex a quarter of the way up is multiplied by
// 0.625. Results are clamped to 0..1 and alpha is untouched.
MeshBuilder& MeshBuilder::gradient(float bottom, float top) {
    const MeshBox b = mesh_.bounds();
    const float h = b.max.y - b.min.y;
    for (std::size_t i = 0; i < mesh_.positions.size(); ++i) {
        // A mesh with practically no height would divide by about zero, so it takes the `top`
        // factor throughout.
        const float t = h > 1e-6f ? (mesh_.positions[i].y - b.min.y) / h : 1.0f;
        const float k = bottom + (top - bottom) * t;
        Vector4& c = mesh_.colours[i];
        c = Vector4(glm::clamp(Vector3(c) * k, Vector3(0.0f), Vector3(1.0f)), c.a);
    }
    return *this;
}

}  // namespace engine
