// Procedural shapes: closed, faceted, facing outward, and the size asked for.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/render/Mesh.h"

using namespace engine;

namespace {

// Builds shapes with MeshBuilder and checks the triangles by geometry, not against stored meshes.
// Each row of the table pairs a build function, which takes a placement matrix, with the bounds
// expected at identity, so the same rows serve for plain, turned and mirrored placement. The
// shared check of outward faces holds for convex shapes only, so the torus is measured against its
// tube instead. The other tests cover gradient, append and the two ways of getting the mesh out of
// a builder.
struct ShapeCase {
    std::string name;
    std::function<void(MeshBuilder&, const Matrix4&)> build;
    Vector3 size;  ///< expected bounds size at identity placement
};

const Vector4 kRed = rgb(0xEF4444);

std::vector<ShapeCase> shapeCases() {
    return {
        {"box",
         [](MeshBuilder& b, const Matrix4& m) {
             b.box(m, {1.0f, 2.0f, 3.0f}, kRed);
         },
         {1.0f, 2.0f, 3.0f}},
        {"sphere", [](MeshBuilder& b, const Matrix4& m) { b.sphere(m, kRed, 12, 6); }, {1.0f, 1.0f, 1.0f}},
        {"capsule", [](MeshBuilder& b, const Matrix4& m) { b.capsule(m, 0.5f, 2.0f, kRed, 12); }, {1.0f, 2.0f, 1.0f}},
        {"coarse capsule",
         [](MeshBuilder& b, const Matrix4& m) { b.capsule(m, 0.25f, 1.0f, kRed, 8, 1); },
         {0.5f, 1.0f, 0.5f}},
        {"cylinder",
         [](MeshBuilder& b, const Matrix4& m) { b.cylinder(m, 0.5f, 0.5f, 1.5f, kRed, 12); },
         {1.0f, 1.5f, 1.0f}},
        {"cone", [](MeshBuilder& b, const Matrix4& m) { b.cone(m, 0.5f, 1.0f, kRed, 12); }, {1.0f, 1.0f, 1.0f}},
        {"extrusion",
         [](MeshBuilder& b, const Matrix4& m) {
             // A house-shaped outline listed counter-clockwise. It runs from y -0.5 to 0.8, which
             // gives the height of 1.3, and the depth of 0.4 becomes the z size.
             b.extrusion(m, {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {0.0f, 0.8f}, {-0.5f, 0.5f}}, 0.4f, kRed);
         },
         {1.0f, 1.3f, 0.4f}},
    };
}

// Every face of a convex shape placed around `centre` must point away from it.
void expectOutwardAndUnit(const Mesh& mesh, const Vector3& centre, const std::string& name) {
    // A failed ASSERT leaves only this helper; the calling test goes on with its next shape. The
    // size checks matter because one index is used to read all the vertex arrays.
    ASSERT_FALSE(mesh.empty()) << name;
    ASSERT_EQ(mesh.positions.size(), mesh.normals.size()) << name;
    ASSERT_EQ(mesh.positions.size(), mesh.colours.size()) << name;
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        const Vector3 a = mesh.positions[mesh.indices[i]], b = mesh.positions[mesh.indices[i + 1]],
                      c = mesh.positions[mesh.indices[i + 2]];
        // One normal stands for the whole triangle, since the faces are flat.
        const Vector3 n = mesh.normals[mesh.indices[i]];
        ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f) << name;
        // The winding agrees with the normal and both face away from the centre.
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), n), 0.0f) << name << " triangle " << i / 3;
        // Measures from the centre to the middle of the triangle, along the normal. The small
        // negative limit leaves room for rounding.
        EXPECT_GT(glm::dot((a + b + c) / 3.0f - centre, n), -1e-5f) << name << " triangle " << i / 3;
    }
}

}  // namespace

TEST(MeshShapes, ConvexShapesFaceOutwardWithTheirSize) {
    for (const ShapeCase& c : shapeCases()) {
        // A new builder for each shape, because shapes added to one builder pile up in the same
        // mesh.
        MeshBuilder b;
        c.build(b, Matrix4(1.0f));
        const Mesh mesh = b.build();
        expectOutwardAndUnit(mesh, Vector3(0.0f), c.name);
        const Vector3 size = mesh.box.size();
        EXPECT_NEAR(size.x, c.size.x, 0.02f) << c.name;
        EXPECT_NEAR(size.y, c.size.y, 0.02f) << c.name;
        EXPECT_NEAR(size.z, c.size.z, 0.02f) << c.name;
    }
}

TEST(MeshShapes, PlacementMovesShapesAndMirrorsStayOutward) {
    const Vector3 at(2.0f, 1.0f, -3.0f);
    const Matrix4 turned = trsMatrix(at, quatFromEuler({0.0f, 35.0f, 10.0f}), {1.0f, 1.0f, 1.0f});
    // A scale of -1 on one axis reverses the winding of every triangle, so the builder has to turn
    // it back for the faces to stay outward.
    const Matrix4 mirrored = trsMatrix(at, quatFromEuler({0.0f, 0.0f, 0.0f}), {-1.0f, 1.0f, 1.0f});
    for (const ShapeCase& c : shapeCases())
        for (const Matrix4* m : {&turned, &mirrored}) {
            MeshBuilder b;
            c.build(b, *m);
            const Mesh mesh = b.build();
            expectOutwardAndUnit(mesh, at, c.name + (m == &mirrored ? " mirrored" : " turned"));
        }
}

TEST(MeshShapes, TorusFacesAwayFromItsTubeCentre) {
    MeshBuilder b;
    b.torus(Matrix4(1.0f), 1.0f, 0.25f, kRed, 16, 6);
    const Mesh mesh = b.build();
    // Ring radius plus tube radius on both sides: 2 * (1 + 0.25) = 2.5.
    EXPECT_NEAR(mesh.box.size().x, 2.5f, 0.02f);
    // The corners of the tube lie at multiples of 60 degrees, so none is at the very top and the
    // height is 0.5 * 0.866, about 0.433, not 0.5.
    EXPECT_NEAR(mesh.box.size().y, 0.5f * std::sin(glm::radians(60.0f)), 0.01f);  // six-sided tube
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        const Vector3 p = (mesh.positions[mesh.indices[i]] + mesh.positions[mesh.indices[i + 1]] +
                           mesh.positions[mesh.indices[i + 2]]) /
                          3.0f;
        // The ring has radius 1, so normalising the flattened point lands on it. The torus centre
        // would not do as reference, since the faces around the hole point towards it.
        const Vector3 ring = glm::normalize(Vector3(p.x, 0.0f, p.z));  // nearest point of the tube's centre circle
        EXPECT_GT(glm::dot(p - ring, mesh.normals[mesh.indices[i]]), 0.0f) << "triangle " << i / 3;
    }
}

TEST(MeshShapes, GradientDarkensTheBottomAndAppendKeepsColours) {
    MeshBuilder part;
    part.box(Matrix4(1.0f), {1.0f, 1.0f, 1.0f}, rgb(0x808080));
    MeshBuilder whole;
    // The quaternion takes w first, so this is no rotation, and the unit box moves up to y 0.5 to
    // 1.5.
    whole.append(part.mesh(), trsMatrix({0.0f, 1.0f, 0.0f}, Quaternion(1.0f, 0.0f, 0.0f, 0.0f), kVectorOne))
        .gradient(0.5f, 1.0f);
    const Mesh mesh = whole.build();
    EXPECT_NEAR(mesh.box.min.y, 0.5f, 1e-5f);
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        // A box has vertices only at its two ends, so y = 1 separates them: the lower ones get
        // half of 128/255, about 0.251, the upper ones keep 0.502.
        const float expected = (mesh.positions[i].y < 1.0f ? 0.5f : 1.0f) * (128.0f / 255.0f);
        EXPECT_NEAR(mesh.colours[i].r, expected, 1e-4f);
        EXPECT_EQ(mesh.colours[i].a, 1.0f);
    }
}

TEST(MeshShapes, TakeGivesWhatShareGivesAndEmptiesTheBuilder) {
    MeshBuilder b;
    // The sphere is stretched and mirrored and a box is added, so the comparison covers more than
    // one plain shape.
    b.sphere(trsMatrix({1.0f, 2.0f, 3.0f}, Quaternion(1.0f, 0.0f, 0.0f, 0.0f), {2.0f, -1.0f, 1.0f}), kRed, 7, 4)
        .box(Matrix4(1.0f), {0.5f, 3.0f, 0.5f}, rgb(0x22C55E));
    // The order matters: share leaves the builder's mesh in place, while take empties it.
    const MeshPtr shared = b.share();
    const MeshPtr taken = b.take();
    EXPECT_EQ(taken->positions, shared->positions);
    EXPECT_EQ(taken->normals, shared->normals);
    EXPECT_EQ(taken->colours, shared->colours);
    EXPECT_EQ(taken->indices, shared->indices);
    EXPECT_EQ(taken->box.min, shared->box.min);
    EXPECT_EQ(taken->box.max, shared->box.max);
    EXPECT_TRUE(b.mesh().empty());
    EXPECT_TRUE(b.mesh().positions.empty());
    // The emptied builder builds afresh.
    b.box(Matrix4(1.0f), kVectorOne, kRed);
    // Six faces of two triangles make 12; anything left over from the earlier shapes would raise
    // the count.
    EXPECT_EQ(b.take()->triangleCount(), 12u);
}
