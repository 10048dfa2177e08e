// Procedural models for every object template: the fifteen monsters (a colour and a silhouette
// per kind, bigger and more ornate per tier), the sheep, twenty enemy kinds of rising threat,
// three bosses, three battlefield themes, the castle, the test tube and the effects. Builders
// return the model's root; meshes are shared per world, so a hundred monsters cost one set of
// GPU buffers. Models face +z and stand on y = 0.
#pragma once

#include <string>

#include "engine/scene/GameObject.h"

namespace engine {
class World;
class Transform;
class ModelRig;
}  // namespace engine

enum class MonsterColour { Blue, Green, Orange, Purple, Red };
enum class BossKind { Brontle, Pellow, Vesk };
enum class ThemeKind { Forest, Desert, Snow };
enum class EffectKind { Confetti, Hit, PunchHit, Gold, Lightning, Explosion, Transform, Meteor, Target };

struct Model {
    engine::GameObject* root = nullptr;
    engine::ModelRig* rig = nullptr;
    engine::Transform* hand = nullptr;  ///< where thrown potions and beams start (the right hand)
    engine::Transform* glow = nullptr;  ///< the purple crystal; null elsewhere
};

/// `tier` 0..2 (clamped). The root carries a ModelRig and a BlobShadow.
Model buildMonsterModel(engine::World& world, MonsterColour colour, int tier, engine::Transform* parent = nullptr);
Model buildSheepModel(engine::World& world, engine::Transform* parent = nullptr);
/// `level` 0..19 (clamped): grey imps at 0 up to black armoured brutes with glowing eyes at 19.
Model buildEnemyModel(engine::World& world, int level, engine::Transform* parent = nullptr);
/// Two to three times a monster's height.
Model buildBossModel(engine::World& world, BossKind kind, engine::Transform* parent = nullptr);

/// Ground along +z from z = -30 to `length`, a strip per `stageLength`, scenery beside it, and
/// the theme's sky (set on the world's render settings when the theme is enabled).
engine::GameObject& buildTheme(engine::World& world, ThemeKind kind, engine::Transform* parent = nullptr,
                               float length = 160.0f, float stageLength = 16.0f);
/// A walled courtyard 14 wide and 10 deep behind its gate (z = 0), towers and a keep behind it;
/// children "Gate" (wooden) and "Flag" (the banner at the foot of the keep's pole; each time it
/// is enabled it runs 2.2 units up the pole).
engine::GameObject& buildCastle(engine::World& world, engine::Transform* parent = nullptr);
/// A glass tube with a glowing potion, 0.35 units long along +z.
engine::GameObject& buildTestTube(engine::World& world, engine::Transform* parent = nullptr);
/// A glowing ball with a white core where a beam lands; it flickers while shown.
engine::GameObject& buildBeamSpark(engine::World& world, engine::Transform* parent = nullptr);
/// Plays once each time it is enabled (the target marker loops). The gold effect has a child
/// "Text" with a TextRenderer whose text the game sets ("+25$").
engine::GameObject& buildEffect(engine::World& world, EffectKind kind, engine::Transform* parent = nullptr);

/// Display names for logs and pictures.
std::string monsterName(MonsterColour colour);
