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

enum class MonsterColour { Blue, Green, Orange, Purple, Red };
enum class BossKind { Brontle, Pellow, Vesk };
enum class ThemeKind { Forest, Desert, Snow };
enum class EffectKind { Confetti, Hit, PunchHit, Gold, Lightning, Explosion, Transform, Meteor, Target };

struct Model {
    GameObject* root = nullptr;
    ModelRig* rig = nullptr;
    Transform* hand = nullptr;  ///< where thrown potions and beams start (the right hand)
    Transform* glow = nullptr;  ///< the purple crystal; null elsewhere
};

/// `tier` 0..2 (clamped). The root carries a ModelRig and a BlobShadow.
Model buildMonsterModel(World& world, MonsterColour colour, int tier, Transform* parent = nullptr);
Model buildSheepModel(World& world, Transform* parent = nullptr);
/// `level` 0..19 (clamped): grey imps at 0 up to black armoured brutes with glowing eyes at 19.
Model buildEnemyModel(World& world, int level, Transform* parent = nullptr);
/// Two to three times a monster's height.
Model buildBossModel(World& world, BossKind kind, Transform* parent = nullptr);

/// Ground along +z from z = -30 to `length`, a strip per `stageLength`, scenery beside it, and
/// the theme's sky (set on the world's render settings when the theme is enabled).
GameObject& buildTheme(World& world, ThemeKind kind, Transform* parent = nullptr, float length = 160.0f,
                       float stageLength = 16.0f);
/// A walled courtyard 14 wide and 10 deep behind its gate (z = 0), towers and a keep behind it;
/// children "Gate" (wooden) and "Flag" (the banner at the foot of the keep's pole; each time it
/// is enabled it runs 2.2 units up the pole).
GameObject& buildCastle(World& world, Transform* parent = nullptr);
/// A glass tube with a glowing potion, 0.35 units long along +z.
GameObject& buildTestTube(World& world, Transform* parent = nullptr);
/// A glowing ball with a white core where a beam lands; it flickers while shown.
GameObject& buildBeamSpark(World& world, Transform* parent = nullptr);
/// Plays once each time it is enabled (the target marker loops). The gold effect has a child
/// "Text" with a TextRenderer whose text the game sets ("+25$").
GameObject& buildEffect(World& world, EffectKind kind, Transform* parent = nullptr);

/// Display names for logs and pictures.
std::string monsterName(MonsterColour colour);

}  // namespace engine
