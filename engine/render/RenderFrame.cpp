/*
 * Flattens the live scene into plain draw records that a backend can consume without touching
 * scene objects. The camera is first turned into view and projection matrices; from these come the
 * frustum planes used for culling and the depths used for sorting. collectFrame() clears the
 * output, lets the posers move things, then walks the registry's meshes, shadows, lines, sprites
 * and texts in turn. Posers must run before any transform is read, or the frame would show stale
 * poses. The null renderer only counts what a frame holds.
 */
#include "engine/render/RenderFrame.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

CameraView makeCameraView(const Vector3& position, const Quaternion& rotation, float fovY, float nearPlane,
                          float farPlane, int width, int height) {
    CameraView c;
    // At least one pixel each way, so a minimised window does not make the aspect ratio divide by
    // zero.
    c.width = std::max(width, 1);
    c.height = std::max(height, 1);
    c.position = position;
    c.forward = rotation * kVectorForward;
    c.up = rotation * kVectorUp;
    c.right = rotation * kVectorRight;
    // Camera-local axes (+z forward) mirrored to GL's -z forward: the mirror swaps handedness,
    // which keeps +x on the right of the screen.
    const Matrix4 worldToCamera = glm::inverse(trsMatrix(position, rotation, kVectorOne));
    // The flip stands on the left so that it acts after the move into camera space: a point 5
    // units ahead has z = +5 there and -5 in eye space.
    c.view = glm::scale(Matrix4(1.0f), Vector3(1.0f, 1.0f, -1.0f)) * worldToCamera;
    c.projection = glm::perspective(glm::radians(fovY), static_cast<float>(c.width) / static_cast<float>(c.height),
                                    nearPlane, farPlane);
    return c;
}

// Only the eye plane is tested, so points off the screen still give pixels, outside 0..width or
// 0..height. At a width of 1920, an ndc x of 0.5 lands on 1440.
std::optional<Vector2> projectToPixels(const CameraView& camera, const Vector3& world) {
    const Vector4 clip = camera.viewProjection() * Vector4(world, 1.0f);
    // At or behind the eye the divide would blow up or mirror the point.
    if (clip.w <= 1e-6f) return std::nullopt;
    const Vector3 ndc = Vector3(clip) / clip.w;
    return Vector2((ndc.x * 0.5f + 0.5f) * static_cast<float>(camera.width),
                   (ndc.y * 0.5f + 0.5f) * static_cast<float>(camera.height));
}

// A visible point satisfies -w <= x, y, z <= w in clip space. Each of these six limits is a sum or
// difference of the matrix's last row and another row, giving left, right, bottom, top, near and
// far in that order.
Frustum::Frustum(const Matrix4& viewProjection) {
    const Matrix4 t = glm::transpose(viewProjection);  // rows of the matrix
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
    // Scaling by the normal's length makes dot + w a distance in world units, which outside()
    // needs to compare it with a radius.
    for (Vector4& p : planes) p /= glm::length(Vector3(p));
}

// Errs towards keeping: a sphere beyond a corner of the view may be outside no single plane and is
// then reported as not outside.
bool Frustum::outside(const Vector3& centre, float radius) const {
    for (const Vector4& p : planes)
        if (glm::dot(Vector3(p), centre) + p.w < -radius) return true;
    return false;
}

// All eight corners must be beyond the same plane. Corners beyond different planes prove nothing,
// since the box between them may still cross the view.
bool Frustum::outsideBox(const Matrix4& model, const Vector3& min, const Vector3& max) const {
    Vector3 corners[8];
    // The bits of i choose max or min for x, y and z: i = 5 is max x, min y, max z.
    for (int i = 0; i < 8; ++i)
        corners[i] =
            Vector3(model * Vector4(i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z, 1.0f));
    for (const Vector4& p : planes) {
        bool allOut = true;
        for (const Vector3& c : corners)
            if (glm::dot(Vector3(p), c) + p.w >= 0.0f) {
                allOut = false;
                break;
            }
        if (allOut) return true;
    }
    return false;
}

// The first three columns are where the matrix sends the unit axes, so their lengths are the
// scales. Lengths ignore sign, so mirroring doesn't matter.
float maxAxisScale(const Matrix4& m) {
    return std::max({glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))});
}

void collectFrame(World& world, const CameraView& camera, RenderFrame& out) {
    out.camera = camera;
    out.settings = world.state<RenderSettings>();
    // clear() keeps the vectors' capacity, which is what makes reusing a frame cheap.
    out.opaque.clear();
    out.transparent.clear();
    out.shadows.clear();
    out.lines.clear();
    out.quads.clear();
    out.culled = 0;
    const RenderRegistry& reg = world.state<RenderRegistry>();
    for (FramePoser* p : reg.posers)
        if (p->isActiveAndEnabled()) p->poseForFrame();
    const Frustum frustum(camera.viewProjection());
    // Distance along the view direction, not straight-line distance: a point 4 ahead and 3 to the
    // side has depth 4.
    auto eyeDepth = [&](const Vector3& p) { return glm::dot(p - camera.position, camera.forward); };

    // Meshes: world matrix with the highlight scale, culled against the view by bounding sphere.
    for (const MeshRenderer* r : reg.meshes) {
        if (!r->drawable()) continue;
        MeshDraw d;
        d.mesh = r->mesh;
        d.model = r->transform().localToWorldMatrix();
        // Multiplied on the right, so the mesh grows about its own origin and stays in place.
        if (r->highlightScale != 1.0f) d.model = d.model * glm::scale(Matrix4(1.0f), Vector3(r->highlightScale));
        // The stored box is used as it is, so a mesh whose box was not updated would be culled by
        // the wrong sphere.
        const MeshBox& b = r->mesh->box;
        const Vector3 centre = Vector3(d.model * Vector4(b.centre(), 1.0f));
        // Half the box's diagonal times the largest scale encloses the placed box: a unit cube at
        // scale 2 gives about 1.73. The outline width is added so that an outline reaching into
        // view isn't cut off.
        const float radius = glm::length(b.size()) * 0.5f * maxAxisScale(d.model) + r->outlineWidth;
        if (frustum.outside(centre, radius)) {
            ++out.culled;
            continue;
        }
        d.colour = r->colour;
        d.tint = r->tint;
        d.emissive = r->emissive;
        d.outline = r->outline;
        d.outlineColour = r->outlineColour;
        d.outlineWidth = r->outlineWidth;
        d.depth = eyeDepth(centre);
        (r->colour.a < 0.999f ? out.transparent : out.opaque).push_back(d);
    }
    // Blending needs the far surfaces drawn first. The stable sort keeps equal depths in registry
    // order, so they don't swap between frames.
    std::stable_sort(out.transparent.begin(), out.transparent.end(),
                     [](const MeshDraw& a, const MeshDraw& b) { return a.depth > b.depth; });

    for (const BlobShadow* s : reg.shadows) {
        if (!s->isActiveAndEnabled()) continue;
        const Vector3 p = s->transform().position();
        const Vector3 scale = s->transform().lossyScale();
        // The blob is a circle on the ground, so only the horizontal scales count, the larger one
        // winning; fabs covers mirrored objects. Blobs outside the view are skipped but not added
        // to `culled`.
        const float radius = s->radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
        const Vector3 centre(p.x, s->groundY, p.z);
        if (frustum.outside(centre, radius)) continue;
        out.shadows.push_back({centre, radius, s->opacity});
    }

    // Lines, and the sprites and texts below, are not tested against the frustum.
    for (const LineRenderer* l : reg.lines) {
        if (!l->isActiveAndEnabled()) continue;
        out.lines.push_back(
            {l->worldStart(), l->worldEnd(), l->startWidth, l->endWidth, l->startColour, l->endColour, l->additive});
    }

    for (const SpriteRenderer* s : reg.sprites) {
        if (!s->visible || !s->isActiveAndEnabled()) continue;
        QuadDraw q;
        q.kind = QuadDraw::Kind::Sprite;
        q.content = s->sprite;
        q.centre = s->transform().position();
        const Vector3 scale = s->transform().lossyScale();
        // A billboard borrows the camera's axes, so it stays parallel to the screen; otherwise the
        // object's own axes are used.
        const Vector3 ax = s->billboard ? camera.right : s->transform().right();
        const Vector3 ay = s->billboard ? camera.up : s->transform().up();
        q.axisX = ax * (s->size.x * 0.5f * scale.x);
        q.axisY = ay * (s->size.y * 0.5f * scale.y);
        q.colour = s->colour;
        q.order = s->sortingOrder;
        q.depth = eyeDepth(q.centre);
        out.quads.push_back(std::move(q));
    }
    for (const TextRenderer* t : reg.texts) {
        if (!t->visible || t->text.empty() || !t->isActiveAndEnabled()) continue;
        QuadDraw q;
        q.kind = QuadDraw::Kind::Text;
        q.content = t->text;
        q.centre = t->transform().position();
        // Text size follows the vertical scale alone.
        const float scale = t->transform().lossyScale().y;
        q.axisX = camera.right;
        q.axisY = camera.up * (t->height * 0.5f * scale);
        q.colour = t->colour;
        q.outlineColour = t->outlineColour;
        q.bold = t->bold;
        q.order = t->sortingOrder;
        q.depth = eyeDepth(q.centre);
        out.quads.push_back(std::move(q));
    }
    // Sprites and texts are sorted together. sortingOrder outranks depth, so a distant quad of
    // order 1 is drawn over a near one of order 0; within one order the far ones go first.
    std::stable_sort(out.quads.begin(), out.quads.end(), [](const QuadDraw& a, const QuadDraw& b) {
        return a.order != b.order ? a.order < b.order : a.depth > b.depth;
    });
}

RenderFrame collectFrame(World& world, const CameraView& camera) {
    RenderFrame f;
    collectFrame(world, camera, f);
    return f;
}

void NullRenderer::render(const RenderFrame& frame) {
    ++frames_;
    lastDraws_ = frame.drawCount();
    // Counts outlined meshes in the opaque list only. Both `last` values are replaced on each
    // call, while frames_ keeps adding up.
    lastOutlines_ = static_cast<std::size_t>(
        std::count_if(frame.opaque.begin(), frame.opaque.end(), [](const MeshDraw& d) { return d.outline; }));
}

}  // namespace engine
