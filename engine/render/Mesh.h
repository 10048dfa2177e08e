// Triangle meshes with per-vertex normals and colours, and the procedural shapes every model is
// assembled from. Shapes are faceted on purpose: each face carries its own normal, which gives
// the low-poly look without textures. Nothing here touches a graphics API.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct MeshBox {
    Vector3 min{0.0f};
    Vector3 max{0.0f};
    Vector3 centre() const { return (min + max) * 0.5f; }
    Vector3 size() const { return max - min; }
};

struct Mesh {
    std::vector<Vector3> positions;      ///< model space, world units
    std::vector<Vector3> normals;        ///< unit length, one per position
    std::vector<Vector4> colours;        ///< linear RGBA 0..1, one per position
    std::vector<std::uint32_t> indices;  ///< triangles; outward faces wind counter-clockwise
                                         ///< seen from outside (right-hand rule on the normal)

    MeshBox box;  ///< kept by updateBounds(); the builder sets it, hand-made meshes must call it

    std::size_t triangleCount() const { return indices.size() / 3; }
    MeshBox bounds() const;
    void updateBounds() { box = bounds(); }
    bool empty() const { return indices.empty(); }
};

using MeshPtr = std::shared_ptr<const Mesh>;

/// Colour from 0xRRGGBB, alpha 1.
Vector4 rgb(std::uint32_t hex, float alpha = 1.0f);
/// Mixes towards white (amount > 0) or black (amount < 0). [Limit: -1..1]
Vector4 shade(const Vector4& colour, float amount);

/// Appends shapes to one mesh. Each shape is placed by a matrix (trsMatrix) and painted with one
/// colour; `segments` counts sides around the shape's axis (y). [Limit: segments >= 3]
class MeshBuilder {
  public:
    MeshBuilder& box(const Matrix4& place, const Vector3& size, const Vector4& colour);
    /// Sphere of radius 0.5 scaled by the matrix; `rings` latitude bands. [Limit: rings >= 2]
    MeshBuilder& sphere(const Matrix4& place, const Vector4& colour, int segments = 10, int rings = 6);
    /// Capsule along y of total height `height` (caps included) and radius `radius`; each cap has
    /// `capRings` latitude bands. [Limit: capRings >= 1]
    MeshBuilder& capsule(const Matrix4& place, float radius, float height, const Vector4& colour, int segments = 10,
                         int capRings = 3);
    /// Cylinder along y, centred, with its two radii (a cone frustum when they differ).
    MeshBuilder& cylinder(const Matrix4& place, float radiusBottom, float radiusTop, float height,
                          const Vector4& colour, int segments = 10);
    /// Cone along y with its base at y = -height/2 and its tip at +height/2.
    MeshBuilder& cone(const Matrix4& place, float radius, float height, const Vector4& colour, int segments = 10);
    /// Torus in the xz plane: `radius` to the tube's centre, `tube` the tube's radius.
    MeshBuilder& torus(const Matrix4& place, float radius, float tube, const Vector4& colour, int segments = 16,
                       int sides = 6);
    /// A flat outline in the xy plane (counter-clockwise, convex or star-shaped about its
    /// centroid) extruded along z by `depth`, centred on z = 0.
    MeshBuilder& extrusion(const Matrix4& place, const std::vector<Vector2>& outline, float depth,
                           const Vector4& colour);
    /// One double-sided-free quad: four corners counter-clockwise seen from the front.
    MeshBuilder& quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector4& colour);
    MeshBuilder& triangle(const Vector3& a, const Vector3& b, const Vector3& c, const Vector4& colour);
    /// Appends another mesh placed by a matrix.
    MeshBuilder& append(const Mesh& other, const Matrix4& place);

    /// Vertical colour gradient: multiplies colours from `bottom` at min y to `top` at max y.
    MeshBuilder& gradient(float bottom, float top);

    Mesh build() const;
    MeshPtr share() const { return std::make_shared<const Mesh>(build()); }
    /// share() without the copy: the mesh moves out and the builder starts empty again.
    MeshPtr take();
    const Mesh& mesh() const { return mesh_; }

  private:
    void tri(const Vector3& a, const Vector3& b, const Vector3& c, const Vector4& colour);
    void placedTri(const Matrix4& m, const Vector3& a, const Vector3& b, const Vector3& c, const Vector4& colour);
    Mesh mesh_;
};

}  // namespace engine
