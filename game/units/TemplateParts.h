// Building blocks shared by the unit template builders: animation controllers, the health bar,
// a described part of a model.
#pragma once

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"

class BaseActor;
class ModelLook;

namespace unit_templates {

/// Idle, run, attack (speed from "AtkSpd"), dance and die, selected by "Action"; `attackEvents`
/// are the hits of the attack clip (time as a fraction of a 1 s clip, operation name).
std::shared_ptr<const engine::AnimatorController> MakeController(const std::string& name,
                                                                 std::vector<engine::AnimationEvent> attackEvents);

/// A child object described by a ModelLook.
ModelLook& AddPart(engine::World& w, engine::GameObject& parent, const std::string& name, const std::string& look,
                   engine::Vector3 localPos, engine::Vector4 colour);

/// A blob shadow of `radius` world units under `go`. (Kept here: the renderer's and the physics
/// headers do not go together in one file.)
void AddShadow(engine::GameObject& go, float radius);

/// The bar above a unit: a child at `height` with its fill and its number; wires it to `unit`.
void AddHealthBar(engine::World& w, BaseActor& unit, float height, float width = 0.7f);

}  // namespace unit_templates
