/*
 * Ties each renderer component's lifetime to the registry of its world. Constructors append `this`
 * to the list of their kind and destructors take it out, so a backend walking those lists meets no
 * destroyed component. The lists hold plain pointers and own nothing.
 */
#include "engine/render/Renderers.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

template <class T>
void enlist(RendererList<T>& list, T* item) {
    list.add(item);
}
template <class T>
void delist(RendererList<T>& list, T* item) {
    list.remove(item);
}
// Looked up afresh on every call, destructors included, so the game object and its world must
// still be reachable while a component is being destroyed.
RenderRegistry& registry(Component& c) { return c.gameObject().world().state<RenderRegistry>(); }

}  // namespace

MeshRenderer::MeshRenderer(GameObject& owner, MeshPtr m, Vector4 c) : Component(owner), mesh(std::move(m)), colour(c) {
    enlist(registry(*this).meshes, this);
}
// With four meshes listed, the first two removals leave holes; the third makes 3 * 2 > 4 and
// compacts the list, renumbering the survivor's slot.
MeshRenderer::~MeshRenderer() { delist(registry(*this).meshes, this); }
// The null test must come before empty(), as the mesh defaults to nullptr.
bool MeshRenderer::drawable() const { return visible && mesh && !mesh->empty() && isActiveAndEnabled(); }

// Enlisted before the derived constructor runs, so poseForFrame must not be called until
// construction has finished.
FramePoser::FramePoser(GameObject& owner) : Component(owner) { enlist(registry(*this).posers, this); }
FramePoser::~FramePoser() { delist(registry(*this).posers, this); }

LineRenderer::LineRenderer(GameObject& owner) : Component(owner) { enlist(registry(*this).lines, this); }
LineRenderer::~LineRenderer() { delist(registry(*this).lines, this); }
// Worked out per call, so a local point follows its object as it moves.
Vector3 LineRenderer::worldStart() const { return useWorldSpace ? start : transform().transformPoint(start); }
Vector3 LineRenderer::worldEnd() const { return useWorldSpace ? end : transform().transformPoint(end); }

SpriteRenderer::SpriteRenderer(GameObject& owner, std::string s) : Component(owner), sprite(std::move(s)) {
    enlist(registry(*this).sprites, this);
}
SpriteRenderer::~SpriteRenderer() { delist(registry(*this).sprites, this); }

TextRenderer::TextRenderer(GameObject& owner, std::string t) : Component(owner), text(std::move(t)) {
    enlist(registry(*this).texts, this);
}
TextRenderer::~TextRenderer() { delist(registry(*this).texts, this); }

BlobShadow::BlobShadow(GameObject& owner, float r) : Component(owner), radius(r) {
    enlist(registry(*this).shadows, this);
}
BlobShadow::~BlobShadow() { delist(registry(*this).shadows, this); }

}  // namespace engine
