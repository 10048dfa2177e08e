#include "engine/render/gl/GlRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/render/gl/GlUtil.h"

namespace engine {

namespace {

// --- shaders -----------------------------------------------------------------------------------

// Instanced: one draw per mesh, with each instance's model matrix, normal matrix, colour, tint and
// emissive. Faces are flat, so the key, fill and ambient light depend only on the face normal and
// are lit once per vertex. The view-dependent rim is lit per vertex too on meshes made of small
// faces (the view direction hardly turns across one), and per pixel on big ones such as the
// ground. That keeps the software rasteriser's per-pixel work small on a screen full of small
// triangles. Compiled twice, with and without VERTEX_RIM.
const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColour;
layout(location = 3) in mat4 iModel;
layout(location = 7) in mat3 iNormal;
layout(location = 10) in vec4 iColour;
layout(location = 11) in vec4 iTint;
layout(location = 12) in float iEmissive;
uniform mat4 uViewProj;
uniform vec3 uKeyDir;
uniform vec3 uKeyCol;
uniform vec3 uFillDir;
uniform vec3 uFillCol;
uniform vec3 uRimCol;
uniform float uRim;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uEye;
out vec4 vColour;
#ifndef VERTEX_RIM
out vec3 vWorld;
flat out vec3 vNormal;
flat out vec3 vRim;
#endif
void main() {
    vec4 w = iModel * vec4(aPos, 1.0);
    vec3 n = normalize(iNormal * aNormal);
    vec4 base = aColour * iColour;
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    float key = max(dot(n, -uKeyDir), 0.0);
    float fill = max(dot(n, -uFillDir), 0.0);
    vec3 lit = base.rgb * (ambient + uKeyCol * key + uFillCol * fill);
    vColour = vec4(mix(mix(lit, base.rgb, iEmissive), iTint.rgb, iTint.a), base.a);
    // The rim goes through the same emissive and tint mixes as the light.
    vec3 rim = uRimCol * (uRim * (0.4 + 0.6 * key) * (1.0 - iEmissive) * (1.0 - iTint.a));
#ifdef VERTEX_RIM
    float r = 1.0 - max(dot(n, normalize(uEye - w.xyz)), 0.0);
    vColour.rgb += rim * (r * r * r);
#else
    vRim = rim;
    vNormal = n;
    vWorld = w.xyz;
#endif
    gl_Position = uViewProj * w;
}
)";

// One warm key, one cool fill and a sky/ground ambient, and a rim that lifts silhouettes off the
// ground; emissive parts skip the lighting, a tint blends over everything (hit flashes).
const char* kMeshFs = R"(
precision mediump float;
in vec4 vColour;
#ifndef VERTEX_RIM
in vec3 vWorld;
flat in vec3 vNormal;
flat in vec3 vRim;
uniform highp vec3 uEye;  // shared with the vertex stage, so the same precision
#endif
out vec4 fragColour;
void main() {
#ifdef VERTEX_RIM
    fragColour = vColour;
#else
    float r = 1.0 - max(dot(vNormal, normalize(uEye - vWorld)), 0.0);
    fragColour = vec4(vColour.rgb + vRim * (r * r * r), vColour.a);
#endif
}
)";

// Meshes whose longest edge (model units) is at most this get the per-vertex rim.
constexpr float kVertexRimMaxEdge = 1.0f;

const char* kSkyVs = R"(#version 300 es
out float vT;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vT = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";
const char* kSkyFs = R"(#version 300 es
precision mediump float;
in float vT;
uniform vec4 uTop;
uniform vec4 uBottom;
out vec4 fragColour;
void main() { fragColour = mix(uBottom, uTop, clamp(vT, 0.0, 1.0)); }
)";

// Streamed quads: position, uv, colour. `uMode` 0 = colour only, 1 = textured, 2 = soft disc.
const char* kQuadVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColour;
void main() {
    vUv = aUv;
    vColour = aColour;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";
const char* kQuadFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColour;
uniform int uMode;
uniform sampler2D uTex;
out vec4 fragColour;
void main() {
    if (uMode == 1) {
        fragColour = texture(uTex, vUv) * vColour;
    } else if (uMode == 2) {
        float r = length(vUv * 2.0 - 1.0);
        fragColour = vec4(vColour.rgb, vColour.a * (1.0 - smoothstep(0.35, 1.0, r)));
    } else if (uMode == 3) {
        // Beams: bright core fading to the edges across the width.
        float e = abs(vUv.y * 2.0 - 1.0);
        fragColour = vec4(mix(mix(vColour.rgb, vec3(1.0), 0.55), vColour.rgb, smoothstep(0.0, 0.5, e)), vColour.a * (1.0 - e * e));
    } else {
        fragColour = vColour;
    }
}
)";

void pushVertex(std::vector<float>& out, const Vector3& p, float u, float v, const Vector4& c) {
    out.insert(out.end(), {p.x, p.y, p.z, u, v, c.r, c.g, c.b, c.a});
}

// A quad of one colour showing the texels from `uvMin` (top-left) to `uvMax`.
void pushQuad(std::vector<float>& out, const Vector3 (&p)[4], const Vector4& c, const Vector2& uvMin,
              const Vector2& uvMax) {
    pushVertex(out, p[0], uvMin.x, uvMax.y, c);
    pushVertex(out, p[1], uvMax.x, uvMax.y, c);
    pushVertex(out, p[2], uvMax.x, uvMin.y, c);
    pushVertex(out, p[0], uvMin.x, uvMax.y, c);
    pushVertex(out, p[2], uvMax.x, uvMin.y, c);
    pushVertex(out, p[3], uvMin.x, uvMin.y, c);
}

// Two triangles of a quad given its four corners (bottom-left, bottom-right, top-right, top-left).
void pushQuad(std::vector<float>& out, const Vector3 (&p)[4], const Vector4& c0, const Vector4& c1, const Vector4& c2,
              const Vector4& c3) {
    pushVertex(out, p[0], 0.0f, 1.0f, c0);
    pushVertex(out, p[1], 1.0f, 1.0f, c1);
    pushVertex(out, p[2], 1.0f, 0.0f, c2);
    pushVertex(out, p[0], 0.0f, 1.0f, c0);
    pushVertex(out, p[2], 1.0f, 0.0f, c2);
    pushVertex(out, p[3], 0.0f, 0.0f, c3);
}

constexpr int kQuadStride = 9 * sizeof(float);
// model 16, normal matrix 9, colour 4, tint 4, emissive 1, padding 2
constexpr int kInstanceFloats = 36;
constexpr int kInstanceNormal = 16, kInstanceColour = 25, kInstanceTint = 29, kInstanceEmissive = 33;
constexpr int kInstanceStride = kInstanceFloats * sizeof(float);

// The per-instance attributes of the bound vertex array, read from the bound array buffer from
// instance `first` on.
void pointInstances(std::size_t first) {
    auto instanced = [first](int location, int size, int offsetFloats) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(
            location, size, GL_FLOAT, GL_FALSE, kInstanceStride,
            reinterpret_cast<void*>(first * kInstanceStride + static_cast<std::size_t>(offsetFloats) * sizeof(float)));
        glVertexAttribDivisor(location, 1);
    };
    for (int i = 0; i < 4; ++i) instanced(3 + i, 4, i * 4);  // model matrix columns
    for (int i = 0; i < 3; ++i) instanced(7 + i, 3, kInstanceNormal + i * 3);
    instanced(10, 4, kInstanceColour);
    instanced(11, 4, kInstanceTint);
    instanced(12, 1, kInstanceEmissive);
}

}  // namespace

namespace {

constexpr int kVertexFloats = 10;  // position 3, normal 3, colour 4

// Faces that share a plane and a colour (the two halves of a quad, a cap's fan) share their
// corners on the GPU: fewer vertices to transform for the same picture. Normals that differ only
// by rounding count as one.
void shareCorners(const Mesh& mesh, std::vector<float>& data, std::vector<std::uint32_t>& indices) {
    using Key = std::array<std::uint32_t, kVertexFloats>;
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            std::uint64_t h = 1469598103934665603ull;
            for (std::uint32_t v : k) h = (h ^ v) * 1099511628211ull;
            return static_cast<std::size_t>(h);
        }
    };
    std::unordered_map<Key, std::uint32_t, KeyHash> seen;
    seen.reserve(mesh.positions.size());
    data.reserve(mesh.positions.size() * kVertexFloats);
    indices.reserve(mesh.indices.size());
    auto bits = [](float f) {
        std::uint32_t b;
        std::memcpy(&b, &f, sizeof b);
        return b;
    };
    auto quantised = [](float f) { return static_cast<std::uint32_t>(std::lround(f * 8192.0f)); };
    for (std::uint32_t i : mesh.indices) {
        const Vector3& p = mesh.positions[i];
        const Vector3& n = mesh.normals[i];
        const Vector4& c = mesh.colours[i];
        const Key key{bits(p.x),      bits(p.y), bits(p.z), quantised(n.x), quantised(n.y),
                      quantised(n.z), bits(c.r), bits(c.g), bits(c.b),      bits(c.a)};
        const auto [it, added] = seen.emplace(key, static_cast<std::uint32_t>(data.size() / kVertexFloats));
        if (added) data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a});
        indices.push_back(it->second);
    }
}

}  // namespace

int GlRenderer::Program::at(const char* name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    const int loc = glGetUniformLocation(id, name);
    uniforms.emplace(name, loc);
    return loc;
}

GlRenderer::GlRenderer(int samples) : samples_(samples) { ok_ = buildPrograms(); }

GlRenderer::~GlRenderer() {
    releaseTarget();
    for (auto& [key, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (Program* p : {&meshPixelRim_, &meshVertexRim_, &sky_, &flat_}) glDeleteProgram(p->id);
    glDeleteVertexArrays(1, &skyVao_);
    glDeleteVertexArrays(1, &dynVao_);
    glDeleteBuffers(1, &dynVbo_);
    glDeleteBuffers(1, &instanceVbo_);
}

bool GlRenderer::buildPrograms() {
    const std::string pixelRim = "#version 300 es\n", vertexRim = "#version 300 es\n#define VERTEX_RIM\n";
    meshPixelRim_.id = gl::linkProgram((pixelRim + kMeshVs).c_str(), (pixelRim + kMeshFs).c_str(), error_);
    meshVertexRim_.id =
        meshPixelRim_.id ? gl::linkProgram((vertexRim + kMeshVs).c_str(), (vertexRim + kMeshFs).c_str(), error_) : 0;
    sky_.id = meshVertexRim_.id ? gl::linkProgram(kSkyVs, kSkyFs, error_) : 0;
    flat_.id = sky_.id ? gl::linkProgram(kQuadVs, kQuadFs, error_) : 0;
    if (!flat_.id) return false;
    glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &skyVao_);
    glGenVertexArrays(1, &dynVao_);
    glGenBuffers(1, &dynVbo_);
    glBindVertexArray(dynVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    gl::floatAttributes(kQuadStride, {3, 2, 4});  // position, uv, colour
    glBindVertexArray(0);
    return true;
}

void GlRenderer::releaseTarget() {
    glDeleteFramebuffers(1, &msFbo_);
    glDeleteRenderbuffers(1, &msColour_);
    glDeleteRenderbuffers(1, &msDepth_);
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(1, &colour_);
    glDeleteRenderbuffers(1, &depth_);
    msFbo_ = msColour_ = msDepth_ = fbo_ = colour_ = depth_ = 0;
}

void GlRenderer::resizeTarget(int width, int height) {
    if (width == width_ && height == height_ && fbo_) return;
    releaseTarget();
    width_ = width;
    height_ = height;
    auto make = [&](unsigned& fbo, unsigned& colour, unsigned& depth, int samples, bool withDepth) {
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        if (!withDepth) return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    };
    if (samples_ > 1 && !make(msFbo_, msColour_, msDepth_, samples_, true)) {
        // No multisampling on this device: draw straight into the resolved target.
        glDeleteFramebuffers(1, &msFbo_);
        glDeleteRenderbuffers(1, &msColour_);
        glDeleteRenderbuffers(1, &msDepth_);
        msFbo_ = msColour_ = msDepth_ = 0;
    }
    // The resolved target needs depth only when the 3D is drawn straight into it.
    if (!make(fbo_, colour_, depth_, 0, msFbo_ == 0)) error_ = "render target incomplete";
}

GlRenderer::GpuMesh* GlRenderer::gpuMesh(const MeshPtr& mesh) {
    auto it = meshes_.find(mesh.get());
    if (it != meshes_.end()) {
        if (it->second.source.lock() == mesh) return &it->second;
        // Same address, another mesh: the old one died and memory was reused.
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
        meshes_.erase(it);
    }
    GpuMesh g;
    g.source = mesh;
    g.count = static_cast<int>(mesh->indices.size());
    float longest = 0.0f;
    for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3)
        for (int k = 0; k < 3; ++k)
            longest = std::max(longest, sqrMagnitude(mesh->positions[mesh->indices[i + k]] -
                                                     mesh->positions[mesh->indices[i + (k + 1) % 3]]));
    g.fineFaces = longest <= kVertexRimMaxEdge * kVertexRimMaxEdge;
    std::vector<float> data;
    std::vector<std::uint32_t> indices;
    shareCorners(*mesh, data, indices);
    g.slices = sliceTriangles(data, indices);
    g.wideIndices = data.size() / kVertexFloats > 0xFFFF;
    std::vector<std::uint16_t> narrow;
    if (!g.wideIndices) narrow.assign(indices.begin(), indices.end());
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    gl::bufferData(GL_ARRAY_BUFFER, data, GL_STATIC_DRAW);
    glGenBuffers(1, &g.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    if (g.wideIndices)
        gl::bufferData(GL_ELEMENT_ARRAY_BUFFER, indices, GL_STATIC_DRAW);
    else
        gl::bufferData(GL_ELEMENT_ARRAY_BUFFER, narrow, GL_STATIC_DRAW);
    gl::floatAttributes(kVertexFloats * sizeof(float), {3, 3, 4});  // position, normal, colour
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    pointInstances(0);
    glBindVertexArray(0);
    return &meshes_.emplace(mesh.get(), g).first->second;
}

std::vector<GlRenderer::Slice> GlRenderer::sliceTriangles(const std::vector<float>& vertices,
                                                          std::vector<std::uint32_t>& indices) {
    constexpr std::size_t kMinTriangles = 4096;
    constexpr float kMinLength = 24.0f;  // world units: shorter meshes are mostly all in view
    constexpr int kSlices = 32;
    const std::size_t triangles = indices.size() / 3;
    if (triangles < kMinTriangles) return {};
    auto corner = [&](std::uint32_t i) {
        const float* v = &vertices[static_cast<std::size_t>(i) * kVertexFloats];
        return Vector3(v[0], v[1], v[2]);
    };
    Vector3 lo(1e30f), hi(-1e30f);
    for (std::uint32_t i : indices) {
        lo = glm::min(lo, corner(i));
        hi = glm::max(hi, corner(i));
    }
    const int axis = hi.x - lo.x > hi.z - lo.z ? 0 : 2;
    const float length = hi[axis] - lo[axis];
    if (length < kMinLength) return {};
    // Each triangle goes to the slice of its centre; a counting sort keeps their order within one.
    std::vector<int> sliceOf(triangles);
    std::vector<int> counts(kSlices, 0);
    for (std::size_t t = 0; t < triangles; ++t) {
        const float c =
            (corner(indices[3 * t])[axis] + corner(indices[3 * t + 1])[axis] + corner(indices[3 * t + 2])[axis]) / 3.0f;
        sliceOf[t] = std::clamp(static_cast<int>((c - lo[axis]) / length * kSlices), 0, kSlices - 1);
        ++counts[static_cast<std::size_t>(sliceOf[t])];
    }
    std::vector<Slice> slices(kSlices);
    int next = 0;
    for (int s = 0; s < kSlices; ++s) {
        slices[static_cast<std::size_t>(s)].first = next;
        slices[static_cast<std::size_t>(s)].box = {Vector3(1e30f), Vector3(-1e30f)};
        next += counts[static_cast<std::size_t>(s)] * 3;
    }
    std::vector<std::uint32_t> sorted(indices.size());
    for (std::size_t t = 0; t < triangles; ++t) {
        Slice& s = slices[static_cast<std::size_t>(sliceOf[t])];
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t i = indices[3 * t + static_cast<std::size_t>(k)];
            sorted[static_cast<std::size_t>(s.first + s.count++)] = i;
            s.box.min = glm::min(s.box.min, corner(i));
            s.box.max = glm::max(s.box.max, corner(i));
        }
    }
    indices = std::move(sorted);
    std::erase_if(slices, [](const Slice& s) { return s.count == 0; });
    return slices;
}

void GlRenderer::evict() {
    // Meshes whose last owner is gone, and texts not drawn for a while (floating gold changes).
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    atlas_.evict(300);
}

void GlRenderer::setMeshUniforms(Program& p, const RenderFrame& frame) {
    glUseProgram(p.id);
    const Matrix4 vp = frame.camera.viewProjection();
    glUniformMatrix4fv(p.at("uViewProj"), 1, GL_FALSE, &vp[0][0]);
    const RenderSettings& s = frame.settings;
    glUniform3fv(p.at("uKeyDir"), 1, &s.key.direction.x);
    const Vector3 key = s.key.colour * s.key.intensity, fill = s.fill.colour * s.fill.intensity;
    glUniform3fv(p.at("uKeyCol"), 1, &key.x);
    glUniform3fv(p.at("uFillDir"), 1, &s.fill.direction.x);
    glUniform3fv(p.at("uFillCol"), 1, &fill.x);
    glUniform3fv(p.at("uRimCol"), 1, &s.rimColour.x);
    glUniform1f(p.at("uRim"), s.rimStrength);
    glUniform3fv(p.at("uSky"), 1, &s.skyAmbient.x);
    glUniform3fv(p.at("uGround"), 1, &s.groundAmbient.x);
    glUniform3fv(p.at("uEye"), 1, &frame.camera.position.x);
}

void GlRenderer::drawSky(const RenderFrame& frame) {
    // At the far plane behind the opaque geometry: only the pixels nothing covers are shaded.
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glUseProgram(sky_.id);
    glUniform4fv(sky_.at("uTop"), 1, &frame.settings.skyTop.x);
    glUniform4fv(sky_.at("uBottom"), 1, &frame.settings.skyBottom.x);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    glDepthMask(GL_TRUE);
}

void GlRenderer::drawMeshes(const RenderFrame& frame, const std::vector<MeshDraw>& draws, bool outlinePass,
                            bool keepOrder) {
    // Runs of one mesh (and one outline flag, which sets the stencil) become one instanced draw;
    // transparent draws keep their far-to-near order. Opaque runs of small-faced meshes (the
    // units) go first and each run near to far, so more of the ground and of what stands behind
    // fails the depth test instead of being shaded and then covered.
    order_.clear();
    gpu_.resize(draws.size());
    for (std::size_t i = 0; i < draws.size(); ++i)
        if (!outlinePass || draws[i].outline) {
            order_.push_back(i);
            gpu_[i] = gpuMesh(draws[i].mesh);
        }
    if (order_.empty()) return;
    if (!keepOrder)
        std::sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
            const MeshDraw &x = draws[a], &y = draws[b];
            if (gpu_[a]->fineFaces != gpu_[b]->fineFaces) return gpu_[a]->fineFaces;
            if (x.mesh.get() != y.mesh.get()) return x.mesh.get() < y.mesh.get();
            if (x.outline != y.outline) return x.outline < y.outline;
            return x.depth != y.depth ? x.depth < y.depth : a < b;
        });
    setMeshUniforms(meshVertexRim_, frame);
    setMeshUniforms(meshPixelRim_, frame);
    unsigned program = meshPixelRim_.id;
    // Only outlined bodies mark the stencil; everything else leaves it as cleared, which the hull
    // pass reads the same, so most draws skip the stencil work.
    bool stencil = false;
    if (!outlinePass) glDisable(GL_STENCIL_TEST);
    const Frustum frustum(frame.camera.viewProjection());
    // Every instance of the pass in draw order, uploaded once; each run reads its own stretch.
    instances_.clear();
    for (std::size_t k = 0; k < order_.size(); ++k) {
        const MeshDraw& d = draws[order_[k]];
        Matrix4 model = d.model;
        Vector4 colour = d.colour, tint = d.tint;
        float emissive = d.emissive;
        if (outlinePass) {
            // The hull: the mesh grown about its own centre, drawn flat where the stencil says
            // no outlined body is, so only a rim around the silhouette shows.
            const MeshBox& b = d.mesh->box;
            const Vector3 half = glm::max(b.size() * 0.5f, Vector3(1e-3f));
            const Vector3 grow = Vector3(1.0f) + Vector3(d.outlineWidth) / half;
            model = model * glm::translate(Matrix4(1.0f), b.centre()) * glm::scale(Matrix4(1.0f), grow) *
                    glm::translate(Matrix4(1.0f), -b.centre());
            colour = d.outlineColour;
            tint = Vector4(Vector3(d.outlineColour), 1.0f);
            emissive = 1.0f;
        }
        // Once per instance here rather than once per vertex in the shader.
        const glm::mat3 normal = glm::inverseTranspose(glm::mat3(model));
        const float* m = &model[0][0];
        const float* n = &normal[0][0];
        instances_.insert(instances_.end(), m, m + 16);
        instances_.insert(instances_.end(), n, n + 9);
        instances_.insert(instances_.end(), {colour.r, colour.g, colour.b, colour.a, tint.r, tint.g, tint.b, tint.a,
                                             emissive, 0.0f, 0.0f});
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    gl::bufferData(GL_ARRAY_BUFFER, instances_, GL_STREAM_DRAW);
    for (std::size_t run = 0; run < order_.size();) {
        const MeshDraw& first = draws[order_[run]];
        GpuMesh* g = gpu_[order_[run]];
        std::size_t end = run + 1;
        while (end < order_.size() && draws[order_[end]].mesh == first.mesh &&
               draws[order_[end]].outline == first.outline)
            ++end;
        if (!outlinePass && first.outline != stencil) {
            stencil = first.outline;
            if (stencil) {
                glEnable(GL_STENCIL_TEST);
                glStencilFunc(GL_ALWAYS, 1, 0xFF);
            } else {
                glDisable(GL_STENCIL_TEST);
            }
        }
        const unsigned wanted = g->fineFaces ? meshVertexRim_.id : meshPixelRim_.id;
        if (wanted != program) glUseProgram(program = wanted);
        glBindVertexArray(g->vao);
        pointInstances(run);
        const GLenum indexType = g->wideIndices ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        const std::size_t indexBytes = g->wideIndices ? 4 : 2;
        const auto instances = static_cast<GLsizei>(end - run);
        auto drawRange = [&](int first, int count) {
            glDrawElementsInstanced(GL_TRIANGLES, count, indexType,
                                    reinterpret_cast<void*>(static_cast<std::size_t>(first) * indexBytes), instances);
            ++drawCalls_;
            triangles_ += static_cast<std::size_t>(count / 3) * static_cast<std::size_t>(instances);
        };
        if (g->slices.empty()) {
            drawRange(0, g->count);
        } else {
            // Slices no instance of the run can show are left out; neighbours in view go as one draw.
            auto seen = [&](const Slice& s) {
                for (std::size_t k = run; k < end; ++k) {
                    const MeshDraw& d = draws[order_[k]];
                    // Grown by the outline, which the hull pass adds around the mesh.
                    const Vector3 margin(d.outline ? d.outlineWidth * 2.0f + 0.01f : 0.01f);
                    if (!frustum.outsideBox(d.model, s.box.min - margin, s.box.max + margin)) return true;
                }
                return false;
            };
            int first = -1, count = 0;
            for (const Slice& s : g->slices) {
                if (seen(s)) {
                    if (first >= 0 && first + count == s.first) {
                        count += s.count;
                        continue;
                    }
                    if (first >= 0) drawRange(first, count);
                    first = s.first;
                    count = s.count;
                }
            }
            if (first >= 0) drawRange(first, count);
        }
        run = end;
    }
    glBindVertexArray(0);
}

void GlRenderer::drawShadows(const RenderFrame& frame) {
    if (frame.shadows.empty()) return;
    scratch_.clear();
    for (const ShadowDraw& s : frame.shadows) {
        const Vector3 c = s.centre;
        const float r = s.radius;
        const Vector3 p[4] = {c + Vector3(-r, 0, -r), c + Vector3(r, 0, -r), c + Vector3(r, 0, r),
                              c + Vector3(-r, 0, r)};
        const Vector4 col(0.05f, 0.04f, 0.08f, s.opacity);
        pushQuad(scratch_, p, col, col, col, col);
    }
    glUseProgram(flat_.id);
    const Matrix4 vp = frame.camera.viewProjection();
    glUniformMatrix4fv(flat_.at("uViewProj"), 1, GL_FALSE, &vp[0][0]);
    glUniform1i(flat_.at("uMode"), 2);
    glBindVertexArray(dynVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    gl::bufferData(GL_ARRAY_BUFFER, scratch_, GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(scratch_.size() / 9));
    ++drawCalls_;
}

void GlRenderer::drawLines(const RenderFrame& frame) {
    if (frame.lines.empty()) return;
    glUseProgram(flat_.id);
    const Matrix4 vp = frame.camera.viewProjection();
    glUniformMatrix4fv(flat_.at("uViewProj"), 1, GL_FALSE, &vp[0][0]);
    glUniform1i(flat_.at("uMode"), 3);
    glBindVertexArray(dynVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    for (bool additive : {false, true}) {
        scratch_.clear();
        for (const LineDraw& l : frame.lines) {
            if (l.additive != additive) continue;
            const Vector3 dir = l.end - l.start;
            const Vector3 toEye = frame.camera.position - (l.start + l.end) * 0.5f;
            Vector3 side = glm::cross(dir, toEye);
            if (sqrMagnitude(side) < 1e-12f) side = frame.camera.right;
            side = glm::normalize(side);
            const Vector3 a = side * (l.startWidth * 0.5f), b = side * (l.endWidth * 0.5f);
            const Vector3 p[4] = {l.start - a, l.end - b, l.end + b, l.start + a};
            pushQuad(scratch_, p, l.startColour, l.endColour, l.endColour, l.startColour);
        }
        if (scratch_.empty()) continue;
        glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        gl::bufferData(GL_ARRAY_BUFFER, scratch_, GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(scratch_.size() / 9));
        ++drawCalls_;
    }
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void GlRenderer::drawQuads(const RenderFrame& frame) {
    if (frame.quads.empty()) return;
    glUseProgram(flat_.id);
    const Matrix4 vp = frame.camera.viewProjection();
    glUniformMatrix4fv(flat_.at("uViewProj"), 1, GL_FALSE, &vp[0][0]);
    glUniform1i(flat_.at("uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(dynVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    // Quads keep their order; each run of them on one atlas page is one draw.
    scratch_.clear();
    unsigned batchTexture = 0;
    auto drawBatch = [&] {
        if (scratch_.empty()) return;
        glUniform1i(flat_.at("uMode"), batchTexture ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, batchTexture);
        gl::bufferData(GL_ARRAY_BUFFER, scratch_, GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(scratch_.size() / 9));
        ++drawCalls_;
        scratch_.clear();
    };
    const float pixelsPerUnitAtOne =
        static_cast<float>(frame.camera.height) * 0.5f * frame.camera.projection[1][1];  // pixels per unit at depth 1
    for (const QuadDraw& q : frame.quads) {
        const int pixelHeight = std::clamp(
            static_cast<int>(2.0f * glm::length(q.axisY) * pixelsPerUnitAtOne / std::max(q.depth, 0.5f)), 8, 512);
        Vector3 axisX = q.axisX;
        const AtlasImage* picture = nullptr;
        if (q.kind == QuadDraw::Kind::Text) {
            // Text rasters are cached per content and size bucket, so a label keeps its picture.
            const int bucket = std::max(16, (pixelHeight + 15) / 16 * 16);
            const std::string key =
                std::string(q.bold ? "text-b:" : "text:") + std::to_string(bucket) + ":" + q.content;
            picture = atlas_.get(key, [&] { return images_.text ? images_.text(q, bucket) : Bitmap{}; });
            if (!picture) continue;
            const float aspect = static_cast<float>(picture->width) / static_cast<float>(picture->height);
            axisX = glm::normalize(q.axisX) * (glm::length(q.axisY) * aspect);
        } else if (!q.content.empty() && images_.sprite) {
            const int bucket = std::max(32, (pixelHeight + 31) / 32 * 32);
            const std::string key = "sprite:" + std::to_string(bucket) + ":" + q.content;
            picture = atlas_.get(key, [&] { return images_.sprite(q.content, bucket); });
        }
        // A plain quad reads the white corner of the page being drawn (or of any page).
        unsigned texture = picture ? picture->texture : 0;
        Vector2 uvMin(0.0f), uvMax(1.0f);
        if (picture) {
            uvMin = picture->uvMin;
            uvMax = picture->uvMax;
        } else {
            texture = atlas_.whiteOn(batchTexture) ? batchTexture : atlas_.anyPage();
            uvMin = uvMax = atlas_.whiteOn(texture).value_or(Vector2(0.5f));
        }
        if (texture != batchTexture) {
            drawBatch();
            batchTexture = texture;
        }
        const Vector3 p[4] = {q.centre - axisX - q.axisY, q.centre + axisX - q.axisY, q.centre + axisX + q.axisY,
                              q.centre - axisX + q.axisY};
        pushQuad(scratch_, p, q.colour, uvMin, uvMax);
    }
    drawBatch();
}

void GlRenderer::render(const RenderFrame& frame) {
    if (!ok_) return;
    ++frameNumber_;
    resizeTarget(frame.camera.width, frame.camera.height);
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo_ ? msFbo_ : fbo_);
    glViewport(0, 0, width_, height_);
    glClearColor(frame.settings.skyBottom.r, frame.settings.skyBottom.g, frame.settings.skyBottom.b, 1.0f);
    glClearStencil(0);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    drawCalls_ = 0;
    triangles_ = 0;
    atlas_.nextFrame();

    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);

    // Opaque geometry; outlined bodies mark the stencil. The z flip in the view mirrors the
    // picture, so outward faces arrive clockwise.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    drawMeshes(frame, frame.opaque, false, false);
    drawSky(frame);

    // Blob shadows over the ground, under the units.
    glDisable(GL_CULL_FACE);
    glStencilMask(0x00);
    glStencilFunc(GL_ALWAYS, 0, 0xFF);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    drawShadows(frame);
    glDisable(GL_POLYGON_OFFSET_FILL);

    // Outline hulls where no outlined body is.
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
    drawMeshes(frame, frame.opaque, true, false);
    glDisable(GL_STENCIL_TEST);

    // Transparent meshes far to near, then beams and camera-facing quads.
    glEnable(GL_BLEND);
    drawMeshes(frame, frame.transparent, false, true);
    glDisable(GL_CULL_FACE);
    drawLines(frame);
    drawQuads(frame);
    glDepthMask(GL_TRUE);

    if (msFbo_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    if (frameNumber_ % 120 == 0) evict();
}

void GlRenderer::drawOnTarget(const std::function<void()>& draw) {
    if (!fbo_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
    draw();
}

Bitmap GlRenderer::readPixels() {
    Bitmap image(width_, height_);
    if (!fbo_) return image;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    std::vector<std::uint8_t> rows(image.rgba.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    const std::size_t stride = static_cast<std::size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y)  // GL rows run bottom to top
        std::copy_n(&rows[static_cast<std::size_t>(height_ - 1 - y) * stride], stride, &image.rgba[y * stride]);
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

std::array<int, 4> GlRenderer::present(int windowWidth, int windowHeight) {
    std::array<int, 4> rect{0, 0, windowWidth, windowHeight};
    if (!fbo_ || width_ <= 0 || height_ <= 0) return rect;
    const float scale = std::min(static_cast<float>(windowWidth) / static_cast<float>(width_),
                                 static_cast<float>(windowHeight) / static_cast<float>(height_));
    const int w = static_cast<int>(std::lround(static_cast<float>(width_) * scale));
    const int h = static_cast<int>(std::lround(static_cast<float>(height_) * scale));
    rect = {(windowWidth - w) / 2, (windowHeight - h) / 2, w, h};
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBlitFramebuffer(0, 0, width_, height_, rect[0], rect[1], rect[0] + w, rect[1] + h, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return rect;
}

}  // namespace engine
