// On every unit model: tells the shell wearing it what the model holds (animation controller,
// renderers, outline drawers, whether it shoots and from where).
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "game/core/Catalogue.h"

namespace engine {
class Animator;
class ModelRig;
class Transform;
}  // namespace engine

class BaseActor;
class ModelLook;
class OutlineDrawer;

class ModelSetup : public engine::Component {
  public:
    explicit ModelSetup(engine::GameObject& owner);

    /// Run by the attack animation's event: the wearer throws its projectile.
    void AttackForRanger();

    /// Headless worlds never pose: the late step is dropped there.
    void onCreate() override;
    /// Poses the rig from the animator's state (the rig sits below the animator's object); not headless.
    void onLateUpdate() override;

    engine::Animator* anim = nullptr;
    engine::ModelRig* rig = nullptr;   ///< the built model's rig, posed from `anim` (its own step is off); may be null
    std::vector<ModelLook*> skinList;  ///< animated parts
    std::vector<ModelLook*> meshList;  ///< static parts
    std::vector<OutlineDrawer*> outliner;
    engine::Handle<BaseActor> owner;  ///< the unit wearing the model now; set by Transformation
    bool isRanger = false;
    engine::Transform* handPos = nullptr;  ///< on this model
    EnumPrefab weaponType = EnumPrefab::Prefab_TestTube;

  private:
    float idleTime_ = 0.0f;  ///< seconds posed idle without an animator state
};
