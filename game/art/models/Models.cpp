// Index: helpers · monsters · sheep · enemies · bosses · themes · castle · test tube · effects.
#include "game/art/models/Models.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/ModelRig.h"
#include "engine/render/Renderers.h"
#include "engine/scene/World.h"
#include "engine/time/Clock.h"

// The builders are written in the engine's vocabulary throughout.
using namespace engine;

namespace {

// --- helpers -------------------------------------------------------------------------------------

constexpr float kPi = 3.14159265f;

// Finished meshes by key, kept in the World's state, so that models built in the same world can
// share their vertex data instead of building it again.
struct MeshCache {
    std::unordered_map<std::string, MeshPtr> meshes;
};

// Returns the mesh stored under `key`, or runs `build` and stores the result. On a hit `build` is
// not called at all, so whatever changes the shape or the colours (tier, level, theme size) has to
// be part of the key, or later callers get the first caller's mesh. `build` runs inside this call,
// which is why the model builders' lambdas may capture locals by reference.
MeshPtr cached(World& world, const std::string& key, const std::function<void(MeshBuilder&)>& build) {
    auto& cache = world.state<MeshCache>().meshes;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    MeshBuilder b;
    build(b);
    return cache[key] = b.take();
}

// Places one primitive inside a mesh: scaled first, then turned by Euler angles in degrees, then
// moved. The turn is therefore about the piece's own centre and leaves its position alone.
Matrix4 at(const Vector3& p, const Vector3& euler = Vector3(0.0f), const Vector3& scale = Vector3(1.0f)) {
    return trsMatrix(p, quatFromEuler(euler), scale);
}

/// A child object at a local position holding a mesh (none = a bare pivot).
GameObject& node(World& world, const std::string& name, Transform& parent, const Vector3& position,
                 MeshPtr mesh = nullptr, const Vector3& euler = Vector3(0.0f)) {
    // Created under its parent from the start, so the position and angles set below are local to
    // that parent.
    GameObject& go = world.createObject(name, &parent);
    go.transform().setLocalPosition(position);
    // A new object already faces forward; no angles (+0 exactly) would turn it to the same bits.
    if (euler.x != 0.0f || euler.y != 0.0f || euler.z != 0.0f || std::signbit(euler.x) || std::signbit(euler.y) ||
        std::signbit(euler.z))
        go.transform().setLocalEulerAngles(euler);
    // No mesh means no renderer. Callers that go on to dereference getComponent<MeshRenderer>()
    // must pass a mesh, or add the renderer themselves as spray() and buildTheme() do.
    if (mesh) go.addComponent<MeshRenderer>(std::move(mesh));
    return go;
}

/// Small deterministic random numbers for scenery and particles (the world's generator stays
/// the game's, so building a model never changes a seeded run).
struct Lcg {
    // The seed before the first call. Equal seeds give equal sequences, so adding or removing a
    // single draw shifts everything drawn after it.
    std::uint32_t state;
    // A linear congruential step, wrapping at 2^32 as unsigned arithmetic does. The top 24 bits
    // over 2^24 give a value from 0 up to but not including 1, which a float holds exactly. Seed 7
    // steps to 1025555898, whose top bits are 4006077, so the first draw is about 0.2388.
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
    float range(float a, float b) { return a + (b - a) * next(); }
};

const Vector4 kWhite = rgb(0xFFFFFF);
const Vector4 kBlack = rgb(0x111111);
const Vector4 kGold = rgb(0xFACC15);

// Unit meshes take only the facets that show at the battle camera's distance, where a head is
// some twenty pixels across and an eye or a hand a few: a hundred units stand in the largest
// fight, and every facet more is vertex work on each of them.
void addEyes(MeshBuilder& b, float y, float z, float spread, float size, const Vector4& pupil = rgb(0x111827)) {
    // Mirrors one eye to each side. The pupil is half the white's size and sits 0.38 of it further
    // forward, so it pokes out of the white instead of being buried: at size 0.1 the white reaches
    // 0.05 ahead of its centre and the pupil 0.038 + 0.025 = 0.063.
    for (float side : {-1.0f, 1.0f}) {
        b.sphere(at({side * spread, y, z}, {}, Vector3(size)), kWhite, 6, 4);
        b.sphere(at({side * spread, y, z + size * 0.38f}, {}, Vector3(size * 0.5f)), pupil, 4, 3);
    }
}

/// The humanoid skeleton every unit shares: body (hips pivot), head, two arms, two legs.
struct Skeleton {
    // What the builders return to their callers; the transforms below are borrowed handles for
    // hanging extra parts and setting a rest pose. The legs are not kept here because no builder
    // touches them after skeleton().
    Model model;
    Transform* body = nullptr;
    Transform* head = nullptr;
    Transform* armLeft = nullptr;
    Transform* armRight = nullptr;
};

// Joint positions in unscaled model units; the root's scale is applied on top. Shoulders and head
// are measured from the hips because the body's pivot is there: by default the head pivot stands
// at 0.32 + 0.62 = 0.94 above the ground.
struct Proportions {
    float hipY = 0.32f;       ///< leg length
    float shoulderY = 0.42f;  ///< above the hips
    float shoulderX = 0.3f;
    float headY = 0.62f;  ///< above the hips
    float legX = 0.13f;
};

// Builds the object tree and registers its six parts with the rig. Both arms share one mesh and
// both legs another, so limb meshes have to look right on either side. A null mesh leaves that
// joint as a bare pivot.
Skeleton skeleton(World& world, const std::string& name, Transform* parent, float scale, const Proportions& p,
                  const MeshPtr& bodyMesh, const MeshPtr& headMesh, const MeshPtr& armMesh, const MeshPtr& legMesh,
                  float shadowRadius) {
    Skeleton s;
    GameObject& root = world.createObject(name, parent);
    root.transform().setLocalScale(Vector3(scale));
    s.model.root = &root;
    ModelRig& rig = root.addComponent<ModelRig>();
    // Uses the same factor as the root's scale, so the two stay in step for large and small units.
    rig.stride = scale;
    s.model.rig = &rig;
    root.addComponent<BlobShadow>(shadowRadius);
    Transform& r = root.transform();
    // The legs hang from the root, not from the body, so leaning the body forward (the hunch, the
    // prowl) leaves the feet where they are. Head and arms hang from the body and lean with it.
    GameObject& legL = node(world, "LegLeft", r, {-p.legX, p.hipY, 0.0f}, legMesh);
    GameObject& legR = node(world, "LegRight", r, {p.legX, p.hipY, 0.0f}, legMesh);
    GameObject& body = node(world, "Body", r, {0.0f, p.hipY, 0.0f}, bodyMesh);
    s.body = &body.transform();
    GameObject& head = node(world, "Head", *s.body, {0.0f, p.headY, 0.0f}, headMesh);
    s.head = &head.transform();
    GameObject& armL = node(world, "ArmLeft", *s.body, {-p.shoulderX, p.shoulderY, 0.0f}, armMesh);
    GameObject& armR = node(world, "ArmRight", *s.body, {p.shoulderX, p.shoulderY, 0.0f}, armMesh);
    s.armLeft = &armL.transform();
    s.armRight = &armR.transform();
    // A pivot near the end of the right arm. Whatever is parented to it, a potion or a weapon,
    // swings with that arm.
    GameObject& hand = world.createObject("HandPos", s.armRight);
    hand.transform().setLocalPosition({0.0f, -0.34f, 0.06f});
    s.model.hand = &hand.transform();
    // Registered after the transforms are placed. A builder that turns a part later has to
    // register it again, as the Red monster and Vesk do with the body.
    rig.setPart(RigPart::Body, *s.body);
    rig.setPart(RigPart::Head, *s.head);
    rig.setPart(RigPart::ArmLeft, *s.armLeft);
    rig.setPart(RigPart::ArmRight, *s.armRight);
    rig.setPart(RigPart::LegLeft, legL.transform());
    rig.setPart(RigPart::LegRight, legR.transform());
    return s;
}

// An arm or leg hanging down from its pivot: the capsule's centre is half a length below the
// origin, so turning the node swings the limb from the shoulder or hip. With `endRadius` 0 there
// is no hand and `endColour` is unused. Radius, length and colours are not in the key by
// themselves; the caller's `key` must tell them apart.
MeshPtr limb(World& world, const std::string& key, float radius, float length, const Vector4& colour,
             float endRadius = 0.0f, const Vector4& endColour = Vector4(0.0f)) {
    return cached(world, key, [&](MeshBuilder& b) {
        // A hand hides an arm's end, so its capsule takes pointed caps; a leg's shows as the foot.
        b.capsule(at({0.0f, -length * 0.5f, 0.0f}), radius, length, colour, 6, endRadius > 0.0f ? 1 : 2);
        // The unit sphere is one across, so the radius is doubled to get its scale; 0.02 forward
        // sets the hand slightly ahead of the arm.
        if (endRadius > 0.0f) b.sphere(at({0.0f, -length, 0.02f}, {}, Vector3(endRadius * 2.0f)), endColour, 5, 3);
    });
}

// --- monsters ------------------------------------------------------------------------------------

struct MonsterLook {
    std::uint32_t colour;
    std::uint32_t dark;
    std::uint32_t light;
};

// Three shades per colour: the main skin, a dark one for limbs and trim, a light one for bellies
// and the tier ring.
MonsterLook lookOf(MonsterColour c) {
    switch (c) {
        case MonsterColour::Blue:
            return {0x3B82F6, 0x1D4ED8, 0xBFDBFE};
        case MonsterColour::Green:
            return {0x22C55E, 0x15803D, 0xBBF7D0};
        case MonsterColour::Orange:
            return {0xF97316, 0xC2410C, 0xFED7AA};
        case MonsterColour::Purple:
            return {0xA855F7, 0x7E22CE, 0xE9D5FF};
        case MonsterColour::Red:
            return {0xEF4444, 0xB91C1C, 0xFECACA};
    }
    // Reached for a value outside the enum: plain greys. The switch has no default label, so a
    // compiler can point out a new colour that was left out.
    return {0x888888, 0x444444, 0xDDDDDD};
}

// A gold band whose centre is at height `y`, with five points on it. The points stand at 0.85 of
// the radius so their bases rest on the band rather than over its edge.
void addCrown(MeshBuilder& b, float y, float radius) {
    b.cylinder(at({0.0f, y, 0.0f}), radius, radius * 1.05f, 0.08f, kGold, 10);
    for (int i = 0; i < 5; ++i) {
        // Fifths of a full turn in radians, so neighbouring points are 72 degrees apart.
        const float a = static_cast<float>(i) / 5.0f * 2.0f * kPi;
        b.cone(at({std::cos(a) * radius * 0.85f, y + 0.09f, std::sin(a) * radius * 0.85f}), 0.045f, 0.12f, kGold, 5);
    }
}

}  // namespace

// The name goes into mesh keys as well as object names. It has to differ for each colour, or two
// colours would share cached meshes.
std::string monsterName(MonsterColour colour) {
    switch (colour) {
        case MonsterColour::Blue:
            return "Blue";
        case MonsterColour::Green:
            return "Green";
        case MonsterColour::Orange:
            return "Orange";
        case MonsterColour::Purple:
            return "Purple";
        case MonsterColour::Red:
            return "Red";
    }
    return "Monster";
}

// Chooses proportions and meshes by colour, assembles them with skeleton(), then adds what needs
// an object of its own: the potion, the crystal and the tier ring. Tiers outside 0 to 2 are
// clamped, and the object's name counts tiers from 1.
Model buildMonsterModel(World& world, MonsterColour colour, int tier, Transform* parent) {
    tier = std::clamp(tier, 0, 2);
    const MonsterLook look = lookOf(colour);
    const Vector4 main = rgb(look.colour), dark = rgb(look.dark), light = rgb(look.light);
    // Colour and tier together, for example "monster/Blue/0/", with the part's name added behind.
    // Monsters alike in both share their meshes; tiers do not, since extra pieces are built into
    // the mesh.
    const std::string key = "monster/" + monsterName(colour) + "/" + std::to_string(tier) + "/";
    // Tiers 0, 1 and 2 stand at 1, 1.22 and 1.44 times the base size.
    const float scale = 1.0f + 0.22f * static_cast<float>(tier);
    // Starts from the default joints; each colour below overrides what its build needs before
    // skeleton() reads them.
    Proportions p;
    MeshPtr bodyMesh, headMesh, armMesh, legMesh;
    legMesh = limb(world, key + "leg", 0.09f, 0.3f, dark);
    switch (colour) {
        case MonsterColour::Blue: {
            // Round and heavy, a shield plate on the chest; head sunk into the body.
            p.shoulderX = 0.36f;
            p.headY = 0.55f;
            bodyMesh = cached(world, key + "body", [&](MeshBuilder& b) {
                b.sphere(at({0.0f, 0.28f, 0.0f}, {}, {0.78f, 0.7f, 0.7f}), main, 12, 7);
                const std::vector<Vector2> shield = {
                    {-0.17f, 0.12f}, {0.17f, 0.12f}, {0.16f, -0.06f}, {0.0f, -0.2f}, {-0.16f, -0.06f}};
                b.extrusion(at({0.0f, 0.26f, 0.33f}, {-8.0f, 0.0f, 0.0f}), shield, 0.06f, rgb(0xCBD5E1));
                // The same outline at half size in the dark shade, set 0.03 further forward so it
                // shows on the plate's face instead of inside it.
                b.extrusion(at({0.0f, 0.26f, 0.36f}, {-8.0f, 0.0f, 0.0f}, Vector3(0.5f)), shield, 0.03f, dark);
                if (tier >= 1)  // a rivet rim round the plate
                    for (float x : {-0.12f, 0.12f}) b.sphere(at({x, 0.33f, 0.36f}, {}, Vector3(0.05f)), kGold, 4, 3);
                // The camera sees the army from behind: a round buckler on the back carries the emblem.
                const float r = 0.25f + 0.02f * static_cast<float>(tier);
                // A cylinder stands along Y, so 90 degrees about X turns its flat face along Z.
                // The three pieces step back from -0.33 to -0.37 to -0.4, each standing out of the
                // one before. The radius grows with the tier: 0.25, 0.27, 0.29.
                b.cylinder(at({0.0f, 0.3f, -0.33f}, {90.0f, 0.0f, 0.0f}), r, r, 0.06f,
                           tier >= 2 ? kGold : rgb(0xCBD5E1), 10);
                b.cylinder(at({0.0f, 0.3f, -0.37f}, {90.0f, 0.0f, 0.0f}), r * 0.72f, r * 0.72f, 0.04f, dark, 10);
                b.sphere(at({0.0f, 0.3f, -0.4f}, {}, Vector3(0.09f)), rgb(0xE2E8F0), 6, 3);  // boss
            });
            headMesh = cached(world, key + "head", [&](MeshBuilder& b) {
                b.sphere(at({0.0f, 0.1f, 0.0f}, {}, {0.46f, 0.38f, 0.42f}), main, 8, 5);
                addEyes(b, 0.14f, 0.17f, 0.09f, 0.1f);
                // Tier pieces add up: tier 1 brings the crest, tier 2 keeps it and adds the crown.
                if (tier >= 1) b.box(at({0.0f, 0.3f, 0.0f}), {0.06f, 0.08f, 0.2f}, dark);
                if (tier >= 2) addCrown(b, 0.3f, 0.16f);
            });
            armMesh = limb(world, key + "arm", 0.1f, 0.24f, main, 0.1f, dark);
            break;
        }
        case MonsterColour::Green: {
            // Slim and tall with leaf spikes down the back.
            p.hipY = 0.38f;
            p.shoulderX = 0.22f;
            p.shoulderY = 0.5f;
            p.headY = 0.72f;
            p.legX = 0.1f;
            bodyMesh = cached(world, key + "body", [&](MeshBuilder& b) {
                b.capsule(at({0.0f, 0.32f, 0.0f}), 0.19f, 0.75f, main, 10, 2);
                b.sphere(at({0.0f, 0.3f, 0.12f}, {}, {0.24f, 0.4f, 0.14f}), light, 6, 4);
                // Three to five spikes share the same 0.5 stretch of back, so more spikes stand
                // closer together: three are about 0.167 apart, five are 0.1 apart, counted down
                // from 0.62.
                const int spikes = 3 + tier;
                for (int i = 0; i < spikes; ++i) {
                    const float y = 0.62f - static_cast<float>(i) * (0.5f / static_cast<float>(spikes));
                    const float len = 0.16f + 0.06f * static_cast<float>(tier);
                    // The negative pitch tips the point towards -Z, the back. Moving the centre
                    // out by 0.4 of the length keeps the root near the body as higher tiers
                    // lengthen the spike from 0.16 to 0.28.
                    b.cone(at({0.0f, y, -0.2f - len * 0.4f}, {-70.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.35f}), 0.08f, len,
                           dark, 5);
                }
            });
            headMesh = cached(world, key + "head", [&](MeshBuilder& b) {
                b.sphere(at({0.0f, 0.1f, 0.0f}, {}, {0.3f, 0.34f, 0.3f}), main, 8, 5);
                addEyes(b, 0.13f, 0.12f, 0.07f, 0.09f);
                b.cone(at({0.0f, 0.33f, -0.02f}, {-20.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.4f}), 0.07f, 0.2f + 0.06f * tier,
                       dark, 5);
                if (tier >= 2) addCrown(b, 0.25f, 0.12f);
            });
            armMesh = limb(world, key + "arm", 0.065f, 0.36f, main, 0.07f, dark);
            break;
        }
        case MonsterColour::Orange: {
            // Wide shoulders, two curled horns, big fists.
            p.shoulderX = 0.4f;
            p.shoulderY = 0.46f;
            p.headY = 0.6f;
            bodyMesh = cached(world, key + "body", [&](MeshBuilder& b) {
                b.cylinder(at({0.0f, 0.27f, 0.0f}), 0.2f, 0.38f, 0.52f, main, 8);
                b.sphere(at({-0.36f, 0.48f, 0.0f}, {}, Vector3(0.24f)), dark, 6, 4);
                b.sphere(at({0.36f, 0.48f, 0.0f}, {}, Vector3(0.24f)), dark, 6, 4);
                b.box(at({0.0f, 0.02f, 0.0f}), {0.42f, 0.08f, 0.3f}, rgb(0x7C2D12));  // belt
            });
            headMesh = cached(world, key + "head", [&](MeshBuilder& b) {
                b.sphere(at({0.0f, 0.08f, 0.02f}, {}, {0.36f, 0.3f, 0.34f}), main, 8, 5);
                addEyes(b, 0.1f, 0.16f, 0.08f, 0.08f);
                const Vector4 horn = rgb(0xFDE68A);
                // Horn size by tier: 1, 1.35 and 1.7.
                const float grow = 1.0f + 0.35f * static_cast<float>(tier);
                for (float side : {-1.0f, 1.0f}) {
                    // Three segments curling up and inward.
                    b.cone(at({side * 0.17f, 0.2f, 0.0f}, {0.0f, 0.0f, -side * 60.0f}, Vector3(grow)), 0.055f, 0.16f,
                           horn, 6);
                    // The upper segment moves out and up with the tier because the lower one grows
                    // under it; at tier 2 it sits at x 0.3 and y 0.4. The roll's sign follows
                    // `side` so that both horns mirror: the lower segment leans outward, this one
                    // slightly back in.
                    b.cone(at({side * (0.22f + 0.04f * tier), 0.3f + 0.05f * tier, 0.0f}, {0.0f, 0.0f, side * 10.0f},
                              Vector3(grow * 0.8f)),
                           0.04f, 0.14f, horn, 6);
                }
                if (tier >= 2) addCrown(b, 0.22f, 0.13f);
            });
            armMesh = limb(world, key + "arm", 0.085f, 0.3f, main, 0.13f, dark);
            break;
        }
        case MonsterColour::Purple: {
            // One big eye for a head and a crystal antenna that glows when it fires.
            p.headY = 0.58f;
            bodyMesh = cached(world, key + "body", [&](MeshBuilder& b) {
                b.sphere(at({0.0f, 0.24f, 0.0f}, {}, {0.56f, 0.58f, 0.52f}), main, 10, 6);
                b.sphere(at({0.0f, 0.22f, 0.14f}, {}, {0.34f, 0.36f, 0.28f}), light, 6, 4);
            });
            headMesh = cached(world, key + "head", [&](MeshBuilder& b) {
                b.sphere(at({0.0f, 0.12f, 0.0f}, {}, Vector3(0.42f)), main, 8, 5);
                // Eyeball, iris and pupil are nested spheres, each shifted forward until it breaks
                // through the last: their fronts are at 0.25, 0.295 and 0.31, the head's own at
                // 0.21. Changing one size or offset can bury the layer above it.
                b.sphere(at({0.0f, 0.13f, 0.1f}, {}, Vector3(0.3f)), kWhite, 8, 5);
                b.sphere(at({0.0f, 0.13f, 0.22f}, {}, Vector3(0.15f)), rgb(0x22D3EE), 6, 4);
                b.sphere(at({0.0f, 0.13f, 0.27f}, {}, Vector3(0.08f)), kBlack, 4, 3);
                b.cylinder(at({0.0f, 0.4f, 0.0f}), 0.025f, 0.025f, 0.22f, dark, 5);
            });
            armMesh = limb(world, key + "arm", 0.07f, 0.28f, main, 0.08f, dark);
            break;
        }
        case MonsterColour::Red: {
            // Hunched, a flask bandolier, a potion in the throwing hand.
            p.headY = 0.52f;
            bodyMesh = cached(world, key + "body", [&](MeshBuilder& b) {
                b.sphere(at({0.0f, 0.26f, -0.03f}, {}, {0.56f, 0.62f, 0.56f}), main, 10, 6);
                b.torus(at({0.0f, 0.3f, 0.0f}, {0.0f, 0.0f, 40.0f}, {1.0f, 1.0f, 0.95f}), 0.27f, 0.035f, rgb(0x78350F),
                        12, 3);
                const Vector4 flasks[3] = {rgb(0x4ADE80), rgb(0x60A5FA), rgb(0xFDE047)};
                for (int i = 0; i < 3; ++i) {
                    // Three flasks along the bandolier, 0.45 radians apart around 40 degrees, the
                    // same angle as the strap's roll. The middle one has a = 40 degrees, giving x
                    // of about -0.156 and y of about 0.353.
                    const float a = glm::radians(40.0f) + (static_cast<float>(i) - 1.0f) * 0.45f;
                    const Vector3 pos(std::sin(a) * -0.27f * 0.9f + 0.0f, 0.3f + std::cos(a) * 0.2f - 0.1f, 0.27f);
                    b.sphere(at(pos, {}, Vector3(0.09f)), flasks[i], 5, 3);
                }
                // A satchel of flasks on the back: what the army's camera sees of the thrower.
                b.box(at({0.0f, 0.3f, -0.3f}, {-10.0f, 0.0f, 0.0f}), {0.3f, 0.26f, 0.12f}, rgb(0x92400E));
                b.box(at({0.0f, 0.4f, -0.33f}, {-10.0f, 0.0f, 0.0f}), {0.32f, 0.06f, 0.14f}, rgb(0x78350F));
                const int carried = 2 + tier;
                for (int i = 0; i < carried; ++i) {
                    // Centres the row whatever its count: two flasks stand at -0.05 and 0.05, four
                    // run from -0.15 to 0.15. Colours repeat after three, so the fourth flask has
                    // the first one's colour.
                    const float x = (static_cast<float>(i) - 0.5f * static_cast<float>(carried - 1)) * 0.1f;
                    b.cylinder(at({x, 0.5f, -0.31f}), 0.04f, 0.03f, 0.14f, flasks[i % 3], 6);
                    b.cylinder(at({x, 0.59f, -0.31f}), 0.02f, 0.02f, 0.04f, rgb(0xA16207), 4);
                }
            });
            headMesh = cached(world, key + "head", [&](MeshBuilder& b) {
                b.sphere(at({0.0f, 0.08f, 0.06f}, {}, {0.34f, 0.3f, 0.34f}), main, 8, 5);
                addEyes(b, 0.1f, 0.2f, 0.075f, 0.08f);
                b.cone(at({0.0f, 0.26f, 0.02f}, {-15.0f, 0.0f, 0.0f}), 0.14f, 0.16f, rgb(0x7F1D1D), 8);  // hood
                if (tier >= 2) addCrown(b, 0.2f, 0.13f);
            });
            armMesh = limb(world, key + "arm", 0.07f, 0.28f, main, 0.075f, dark);
            break;
        }
    }
    Skeleton s = skeleton(world, "Model_" + monsterName(colour) + "_" + std::to_string(tier + 1), parent, scale, p,
                          bodyMesh, headMesh, armMesh, legMesh, 0.42f);
    // skeleton() registered the body upright, so it is registered again once turned. Head and arms
    // are children of the body and lean with it; the legs do not.
    if (colour == MonsterColour::Red) {  // the hunch, kept as the rest pose
        s.body->setLocalEulerAngles({18.0f, 0.0f, 0.0f});
        s.model.rig->setPart(RigPart::Body, *s.body);
    }
    if (colour == MonsterColour::Red) {
        MeshPtr potion = cached(world, key + "potion", [&](MeshBuilder& b) {
            b.sphere(at({0.0f, 0.0f, 0.0f}, {}, Vector3(0.14f)), rgb(0x4ADE80), 6, 4);
            b.cylinder(at({0.0f, 0.09f, 0.0f}), 0.025f, 0.025f, 0.07f, rgb(0xE5E7EB), 5);
        });
        // Parented to the hand pivot so it follows the throwing arm. The glow is set on this
        // renderer, not in the shared mesh.
        GameObject& held = node(world, "Potion", *s.model.hand, {0.0f, 0.0f, 0.0f}, potion);
        held.getComponent<MeshRenderer>()->emissive = 0.35f;
    }
    if (colour == MonsterColour::Purple) {
        // Kept out of the head's mesh so that it has a renderer of its own, the one handed to the
        // rig as its glow.
        MeshPtr crystal = cached(world, key + "crystal", [&](MeshBuilder& b) {
            b.sphere(at({0.0f, 0.0f, 0.0f}, {}, {0.18f, 0.3f, 0.18f}), rgb(0xF0ABFC), 4, 2);
            if (tier >= 1)
                b.sphere(at({0.09f, -0.04f, 0.0f}, {0.0f, 0.0f, -30.0f}, {0.08f, 0.15f, 0.08f}), rgb(0x67E8F9), 4, 2);
            if (tier >= 2) b.torus(at({0.0f, -0.1f, 0.0f}), 0.12f, 0.02f, kGold, 12, 4);
        });
        // The antenna's top is at 0.4 + 0.11 = 0.51 and the crystal is 0.3 tall, so at 0.6 its
        // lower end reaches 0.45 and covers the tip.
        GameObject& c = node(world, "Crystal", *s.head, {0.0f, 0.6f, 0.0f}, crystal);
        MeshRenderer& glow = *c.getComponent<MeshRenderer>();
        glow.emissive = 0.45f;
        s.model.rig->setGlow(glow);
        // The model exposes the crystal's transform too, beside the renderer the rig holds.
        s.model.glow = &c.transform();
    }
    if (tier >= 2) {
        // A faint glowing ring at the feet marks the top tier.
        MeshPtr ring =
            cached(world, key + "ring", [&](MeshBuilder& b) { b.torus(at({}), 0.42f, 0.025f, light, 20, 3); });
        // On the root rather than the body, so it lies flat at the feet whatever the body does.
        // The root's scale applies: at tier 2 the radius is 0.42 * 1.44, about 0.6.
        GameObject& r = node(world, "TierRing", s.model.root->transform(), {0.0f, 0.04f, 0.0f}, ring);
        r.getComponent<MeshRenderer>()->emissive = 0.8f;
    }
    // Comes after the parts and the glow are registered; each unit builder ends with this same
    // call.
    s.model.rig->apply(0, 0.0f, 0.0f);
    return s.model;
}

// --- sheep ---------------------------------------------------------------------------------------

Model buildSheepModel(World& world, Transform* parent) {
    // A sheep uses the units' two-legged skeleton with low joints: each leg node carries a front
    // and a rear leg, and the arms exist but are hidden.
    Proportions p;
    p.hipY = 0.22f;
    p.headY = 0.32f;
    MeshPtr wool = cached(world, "sheep/body", [](MeshBuilder& b) {
        // A fixed seed, so the wool has the same shape in each world that builds it.
        Lcg r{7};
        b.sphere(at({0.0f, 0.2f, 0.0f}, {}, {0.6f, 0.45f, 0.75f}), rgb(0xF8FAFC), 10, 6);
        for (int i = 0; i < 9; ++i) {
            // Nine tufts, 40 degrees apart, on an oval 0.24 wide and 0.3 long to each side of the
            // middle.
            const float a = static_cast<float>(i) / 9.0f * 2.0f * kPi;
            // Each tuft draws its size first and its lift second. With seed 7 the first draw of
            // about 0.2388 gives a size of 0.26 + 0.08 * 0.2388, about 0.279.
            const float size = r.range(0.26f, 0.34f);
            const float lift = r.range(-0.04f, 0.08f);
            b.sphere(at({std::cos(a) * 0.24f, 0.28f + lift, std::sin(a) * 0.3f}, {}, Vector3(size)), rgb(0xFFFFFF), 8,
                     5);
        }
    });
    MeshPtr face = cached(world, "sheep/head", [](MeshBuilder& b) {
        b.sphere(at({0.0f, 0.0f, 0.42f}, {}, {0.24f, 0.28f, 0.26f}), rgb(0x1F2937), 8, 5);
        for (float side : {-1.0f, 1.0f}) {
            b.sphere(at({side * 0.15f, 0.06f, 0.38f}, {0.0f, 0.0f, side * 30.0f}, {0.16f, 0.06f, 0.08f}), rgb(0x1F2937),
                     6, 4);
            b.sphere(at({side * 0.06f, 0.05f, 0.53f}, {}, Vector3(0.06f)), kWhite, 6, 4);
        }
        b.sphere(at({0.0f, 0.14f, 0.36f}, {}, {0.2f, 0.1f, 0.16f}), rgb(0xFFFFFF), 8, 4);
    });
    MeshPtr legs = cached(world, "sheep/leg", [](MeshBuilder& b) {
        // Two legs in one mesh, 0.2 ahead of and behind the pivot, so the front and rear leg on
        // one side swing together.
        for (float z : {-0.2f, 0.2f}) b.cylinder(at({0.0f, -0.11f, z}), 0.05f, 0.045f, 0.22f, rgb(0x111827), 6);
    });
    // An empty mesh rather than a null one: node() adds a renderer only when it gets a mesh, and
    // the loop below dereferences the arms' renderers.
    MeshPtr none = cached(world, "sheep/none", [](MeshBuilder&) {});
    Skeleton s = skeleton(world, "Model_Sheep", parent, 1.0f, p, wool, face, none, legs, 0.45f);
    // Only the drawing is turned off. The arm objects stay, because the rig has them as parts and
    // the hand pivot hangs from the right one.
    for (Transform* arm : {s.armLeft, s.armRight}) arm->gameObject().getComponent<MeshRenderer>()->visible = false;
    s.model.rig->apply(0, 0.0f, 0.0f);
    return s.model;
}

// --- enemies -------------------------------------------------------------------------------------

Model buildEnemyModel(World& world, int level, Transform* parent) {
    // One builder covers twenty levels. Gear comes in steps: horns at 4, shoulder pads at 6, a
    // club at 8, a helmet at 10, pad spikes and a blade at 12, a breastplate at 14, dark armour
    // and red eyes at 16. Levels outside 0 to 19 are clamped, which also keeps the colour index in
    // range.
    level = std::clamp(level, 0, 19);
    // Grey imps → browns → rust → dark red → black.
    static const std::uint32_t ramp[] = {0x9CA3AF, 0x8B8F98, 0x8B6B4E, 0x7C5A3C, 0xB45309,
                                         0x9A3412, 0x991B1B, 0x6F1515, 0x2A2A30, 0x18181B};
    // Spreads the levels 0 to 19 over the ten ramp colours, indices 0 to 9. Level 10 gives 4.74,
    // so it mixes 0xB45309 with 74 percent of 0x9A3412.
    const float pos = static_cast<float>(level) / 19.0f * 9.0f;
    // Capped at 8 so that i0 + 1 stays inside the ramp. Level 19 gives position 9, so i0 is 8 and
    // the blend is 1: exactly the last colour.
    const int i0 = std::min(static_cast<int>(pos), 8);
    const Vector4 main = glm::mix(rgb(ramp[i0]), rgb(ramp[i0 + 1]), pos - static_cast<float>(i0));
    const Vector4 dark = shade(main, -0.35f), armour = rgb(level >= 16 ? 0x3F3F46 : 0x94A3B8);
    const Vector4 eye = level >= 16 ? rgb(0xFF3B30) : rgb(0xFDE047);
    // Each level has its own colour and gear, so each has its own set of meshes.
    const std::string key = "enemy/" + std::to_string(level) + "/";
    // From 0.85 at level 0 to 1.515 at level 19.
    const float scale = 0.85f + 0.035f * static_cast<float>(level);
    Proportions p;
    p.shoulderX = 0.3f + 0.004f * static_cast<float>(level);
    MeshPtr body = cached(world, key + "body", [&](MeshBuilder& b) {
        b.capsule(at({0.0f, 0.26f, 0.0f}), 0.24f, 0.62f, main, 10, 2);
        b.sphere(at({0.0f, 0.22f, 0.17f}, {}, {0.3f, 0.34f, 0.2f}), shade(main, 0.2f), 6, 4);
        // Integer division: none below level 3, then one more for each three levels, up to six at
        // level 19. They go down the back from 0.5 in steps of 0.08.
        const int spikes = level / 3;
        for (int i = 0; i < spikes; ++i) {
            const float y = 0.5f - static_cast<float>(i) * 0.08f;
            b.cone(at({0.0f, y, -0.24f}, {-75.0f, 0.0f, 0.0f}), 0.05f, 0.12f + 0.01f * level, dark, 5);
        }
        if (level >= 6)
            for (float side : {-1.0f, 1.0f}) {
                // Pads stand on both shoulders from level 6 on; the spike on top of each waits for
                // level 12.
                b.sphere(at({side * 0.28f, 0.48f, 0.0f}, {}, {0.26f, 0.16f, 0.26f}), armour, 6, 4);
                if (level >= 12) b.cone(at({side * 0.32f, 0.6f, 0.0f}), 0.05f, 0.16f, armour, 5);
            }
        if (level >= 14) b.box(at({0.0f, 0.26f, 0.2f}, {-5.0f, 0.0f, 0.0f}), {0.34f, 0.3f, 0.06f}, armour);
    });
    MeshPtr head = cached(world, key + "head", [&](MeshBuilder& b) {
        b.sphere(at({0.0f, 0.1f, 0.02f}, {}, {0.34f, 0.32f, 0.32f}), main, 8, 5);
        for (float side : {-1.0f, 1.0f}) {
            b.sphere(at({side * 0.07f, 0.12f, 0.15f}, {}, Vector3(0.07f)), eye, 4, 3);
            // The roll changes sign with `side`, so both ears tip outward.
            b.sphere(at({side * 0.17f, 0.14f, 0.0f}, {0.0f, 0.0f, -side * 70.0f}, {0.06f, 0.16f, 0.05f}), main, 4,
                     3);  // ears
            if (level >= 4)
                b.cone(at({side * 0.1f, 0.28f, 0.0f}, {0.0f, 0.0f, -side * 25.0f}), 0.04f, 0.1f + 0.008f * level,
                       rgb(0xE7E5E4), 5);
        }
        b.box(at({0.0f, 0.02f, 0.175f}), {0.12f, 0.035f, 0.04f}, kBlack);                             // mouth
        // A little wider than the head, 0.37 against 0.34, so the skin does not show through its
        // sides.
        if (level >= 10) b.sphere(at({0.0f, 0.16f, 0.0f}, {}, {0.37f, 0.22f, 0.36f}), armour, 8, 4);  // helmet
    });
    MeshPtr arm = limb(world, key + "arm", 0.07f, 0.28f, main, 0.08f, dark);
    MeshPtr leg = limb(world, key + "leg", 0.085f, 0.3f, dark);
    Skeleton s = skeleton(world, "Model_Enemy_" + std::to_string(level), parent, scale, p, body, head, arm, leg, 0.42f);
    // Set on this enemy's renderers and not in the cached mesh, whose vertices other enemies of
    // the level share.
    if (level >= 16)
        for (MeshRenderer* r : s.head->gameObject().getComponents<MeshRenderer>()) r->emissive = 0.15f;
    if (level >= 8) {
        MeshPtr weapon = cached(world, key + "weapon", [&](MeshBuilder& b) {
            // The handle is turned to lie along +Z, pointing forward out of the fist. It spans z
            // from -0.02 to 0.3, and the head or blade starts where it ends.
            b.cylinder(at({0.0f, 0.0f, 0.14f}, {90.0f, 0.0f, 0.0f}), 0.025f, 0.025f, 0.32f, rgb(0x78350F), 5);
            if (level >= 12)
                b.box(at({0.0f, 0.0f, 0.38f}), {0.04f, 0.12f, 0.28f}, rgb(0xCBD5E1));
            else
                b.sphere(at({0.0f, 0.0f, 0.34f}, {}, {0.14f, 0.14f, 0.2f}), rgb(0x57534E), 6, 4);
        });
        // Placed at the hand pivot itself, so the weapon's mesh origin is the grip.
        node(world, "Weapon", *s.model.hand, {}, weapon);
    }
    s.model.rig->apply(0, 0.0f, 0.0f);
    return s.model;
}

// --- bosses --------------------------------------------------------------------------------------

Model buildBossModel(World& world, BossKind kind, Transform* parent) {
    // Each case fills in the proportions, four body meshes, a glowing mesh and its place; the
    // assembly after the switch is common to the bosses. Mesh keys are fixed strings because a
    // boss has a single look.
    Proportions p;
    MeshPtr body, head, arm, leg;
    float scale = 2.5f;
    std::string name;
    // One bright part per boss glows unlit (eyes and core), so each reads from far away.
    MeshPtr glowMesh;
    // Measured from the head's pivot, since the eyes become a child of the head.
    Vector3 glowAt(0.0f);
    switch (kind) {
        case BossKind::Brontle: {  // a stone golem with huge fists
            name = "Brontle";
            scale = 2.4f;
            const Vector4 stone = rgb(0xA8A29E), dark = rgb(0x6B6560), moss = rgb(0x65A30D), crystal = rgb(0x38BDF8);
            // The hip height and the leg mesh belong together: the foot box below reaches 0.27 +
            // 0.04 = 0.31 down from a hip at 0.3, which puts the sole at the ground. Change one
            // and the boss floats or sinks.
            p.hipY = 0.3f;
            p.shoulderX = 0.5f;
            p.shoulderY = 0.5f;
            p.headY = 0.56f;
            p.legX = 0.18f;
            body = cached(world, "boss/brontle/body", [&](MeshBuilder& b) {
                b.sphere(at({0.0f, 0.3f, 0.0f}, {8.0f, 20.0f, 0.0f}, {0.95f, 0.8f, 0.72f}), stone, 7, 4);
                b.sphere(at({0.0f, 0.08f, 0.02f}, {0.0f, 45.0f, 0.0f}, {0.62f, 0.34f, 0.52f}), dark, 6, 3);
                for (float side : {-1.0f, 1.0f}) {
                    b.sphere(at({side * 0.42f, 0.6f, 0.0f}, {0.0f, side * 30.0f, 0.0f}, {0.5f, 0.42f, 0.48f}), stone, 6,
                             4);
                    b.sphere(at({side * 0.44f, 0.78f, -0.02f}, {0.0f, side * 20.0f, 0.0f}, {0.36f, 0.12f, 0.34f}), moss,
                             6, 2);
                }
                // Crystals grow out of its back.
                for (int i = 0; i < 3; ++i)
                    b.cone(at({-0.16f + 0.16f * i, 0.62f - 0.04f * std::abs(i - 1), -0.3f},
                              {-35.0f, 0.0f, (i - 1) * -20.0f}),
                           0.07f, 0.3f - 0.06f * std::abs(i - 1), crystal, 4);
                b.box(at({0.12f, 0.42f, 0.34f}, {0.0f, 0.0f, 25.0f}), {0.2f, 0.05f, 0.04f}, dark);  // a crack
            });
            head = cached(world, "boss/brontle/head", [&](MeshBuilder& b) {
                b.sphere(at({0.0f, 0.06f, 0.12f}, {0.0f, 45.0f, 0.0f}, {0.38f, 0.3f, 0.36f}), stone, 5, 3);
                b.box(at({0.0f, 0.15f, 0.27f}, {-10.0f, 0.0f, 0.0f}), {0.34f, 0.07f, 0.08f}, dark);  // brow
                b.box(at({0.0f, -0.04f, 0.27f}), {0.22f, 0.08f, 0.06f}, dark);                       // jaw
            });
            glowMesh = cached(world, "boss/brontle/eyes", [&](MeshBuilder& b) {
                for (float side : {-1.0f, 1.0f})
                    b.box(at({side * 0.08f, 0.0f, 0.0f}), {0.08f, 0.05f, 0.03f}, rgb(0xFDBA74));
            });
            // The eyes fit between the brow and the jaw: they span about 0.055 to 0.105 in height,
            // below the brow's lower edge and above the jaw's top at 0. At z 0.3 they lie at the
            // front of the head.
            glowAt = {0.0f, 0.08f, 0.3f};
            arm = cached(world, "boss/brontle/arm", [&](MeshBuilder& b) {
                b.sphere(at({0.0f, -0.16f, 0.0f}, {0.0f, 30.0f, 0.0f}, {0.26f, 0.4f, 0.26f}), stone, 6, 3);
                // The fist is centred 0.48 below the shoulder, so it swings in a wider arc than
                // the hand pivot at 0.34.
                b.sphere(at({0.0f, -0.48f, 0.04f}, {15.0f, 20.0f, 0.0f}, {0.5f, 0.44f, 0.5f}), dark, 6, 4);  // the fist
                for (int i = -1; i <= 1; ++i)
                    b.box(at({0.1f * i, -0.5f, 0.26f}), {0.09f, 0.12f, 0.06f}, stone);  // knuckles
            });
            leg = cached(world, "boss/brontle/leg", [&](MeshBuilder& b) {
                b.cylinder(at({0.0f, -0.14f, 0.0f}), 0.16f, 0.13f, 0.28f, dark, 6);
                b.box(at({0.0f, -0.27f, 0.05f}), {0.28f, 0.08f, 0.34f}, stone);
            });
            break;
        }
        case BossKind::Vesk: {  // a lean clawed beast
            name = "Vesk";
            scale = 2.6f;
            const Vector4 hide = rgb(0x3F4A5C), belly = rgb(0x14B8A6), spike = rgb(0xDC2626), claw = rgb(0xF5F5F4);
            p.hipY = 0.42f;
            p.shoulderX = 0.25f;
            p.shoulderY = 0.5f;
            p.headY = 0.62f;
            p.legX = 0.12f;
            body = cached(world, "boss/vesk/body", [&](MeshBuilder& b) {
                // This pitch belongs to the mesh alone and does not move the head or arms. The
                // rest pose set after the switch pitches the body node by another 14 degrees, and
                // that one carries them along.
                b.capsule(at({0.0f, 0.3f, 0.04f}, {18.0f, 0.0f, 0.0f}), 0.19f, 0.74f, hide, 8);
                b.sphere(at({0.0f, 0.28f, 0.16f}, {18.0f, 0.0f, 0.0f}, {0.24f, 0.48f, 0.14f}), belly, 7, 4);
                // Six spikes run down the back from height 0.66 to 0.06, shrinking from 0.26 to
                // 0.135 long.
                for (int i = 0; i < 6; ++i)
                    b.cone(at({0.0f, 0.66f - 0.12f * i, -0.12f - 0.02f * i}, {-60.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 1.0f}),
                           0.07f, 0.26f - 0.025f * i, spike, 4);
                b.cone(at({0.0f, 0.02f, -0.42f}, {-110.0f, 0.0f, 0.0f}), 0.08f, 0.7f, hide, 5);  // tail
                // The fin on the tail's end. It repeats the tail's pitch of -110 degrees, so a
                // change to one angle needs the other changed as well.
                b.cone(at({0.0f, -0.09f, -0.8f}, {-110.0f, 0.0f, 0.0f}, {0.4f, 1.0f, 1.0f}), 0.08f, 0.16f, spike, 4);
            });
            head = cached(world, "boss/vesk/head", [&](MeshBuilder& b) {
                b.sphere(at({0.0f, 0.06f, 0.08f}, {}, {0.28f, 0.22f, 0.3f}), hide, 7, 4);
                b.sphere(at({0.0f, 0.0f, 0.25f}, {8.0f, 0.0f, 0.0f}, {0.18f, 0.13f, 0.26f}), hide, 6, 3);  // snout
                for (float side : {-1.0f, 1.0f}) {
                    b.cone(at({side * 0.1f, 0.2f, -0.06f}, {-55.0f, 0.0f, -side * 25.0f}), 0.045f, 0.3f, claw,
                           4);  // swept horns
                    b.cone(at({side * 0.05f, -0.07f, 0.33f}, {180.0f, 0.0f, 0.0f}), 0.02f, 0.07f, claw, 3);  // fangs
                }
            });
            glowMesh = cached(world, "boss/vesk/eyes", [&](MeshBuilder& b) {
                for (float side : {-1.0f, 1.0f})
                    b.sphere(at({side * 0.085f, 0.0f, 0.0f}, {0.0f, 0.0f, side * 20.0f}, {0.08f, 0.045f, 0.04f}),
                             rgb(0xFDE047), 5, 3);
            });
            glowAt = {0.0f, 0.1f, 0.2f};
            arm = cached(world, "boss/vesk/arm", [&](MeshBuilder& b) {
                b.capsule(at({0.0f, -0.25f, 0.0f}), 0.06f, 0.5f, hide, 6);
                b.sphere(at({0.0f, -0.5f, 0.03f}, {}, {0.14f, 0.1f, 0.14f}), hide, 5, 3);
                // Three claws side by side, the outer two rolled 12 degrees to opposite sides so
                // the set fans out.
                for (int i = -1; i <= 1; ++i)
                    b.cone(at({0.045f * i, -0.6f, 0.1f}, {50.0f, 0.0f, 12.0f * i}), 0.03f, 0.24f, claw, 4);
            });
            leg = cached(world, "boss/vesk/leg", [&](MeshBuilder& b) {
                b.capsule(at({0.0f, -0.2f, -0.02f}, {-10.0f, 0.0f, 0.0f}), 0.08f, 0.42f, hide, 6);
                // A pitch near +90 degrees lays a cone forward along +Z, so these read as toes.
                for (int i = -1; i <= 1; ++i)
                    b.cone(at({0.04f * i, -0.4f, 0.1f}, {80.0f, 0.0f, 0.0f}), 0.025f, 0.12f, claw, 3);
            });
            break;
        }
        case BossKind::Pellow: {  // an armoured round brute
            name = "Pellow";
            scale = 2.5f;
            const Vector4 skin = rgb(0xC2410C), plate = rgb(0x94A3B8), darkPlate = rgb(0x475569), trim = rgb(0xFACC15);
            p.hipY = 0.26f;
            p.shoulderX = 0.5f;
            p.shoulderY = 0.5f;
            p.headY = 0.78f;
            p.legX = 0.18f;
            body = cached(world, "boss/pellow/body", [&](MeshBuilder& b) {
                b.sphere(at({0.0f, 0.32f, 0.0f}, {}, {0.98f, 0.86f, 0.86f}), skin, 10, 6);
                // A riveted breastplate with a gold stripe, a belt and spiked pauldrons.
                b.sphere(at({0.0f, 0.3f, 0.24f}, {}, {0.62f, 0.5f, 0.46f}), plate, 8, 5);
                b.box(at({0.0f, 0.3f, 0.46f}, {-8.0f, 0.0f, 0.0f}), {0.07f, 0.3f, 0.04f}, trim);
                b.torus(at({0.0f, 0.04f, 0.0f}), 0.44f, 0.06f, rgb(0x78350F), 12, 4);
                b.box(at({0.0f, 0.04f, 0.46f}), {0.16f, 0.12f, 0.05f}, trim);
                for (float side : {-1.0f, 1.0f}) {
                    b.sphere(at({side * 0.46f, 0.64f, 0.0f}, {}, {0.44f, 0.28f, 0.44f}), darkPlate, 8, 4);
                    // The spikes cross the pauldron diagonally: x goes 0.38, 0.46, 0.54 while z
                    // goes -0.12, 0, 0.12. Both x and the roll take `side`, which mirrors the
                    // other shoulder.
                    for (int i = 0; i < 3; ++i)
                        b.cone(at({side * (0.38f + 0.08f * i), 0.78f, -0.12f + 0.12f * i}, {0.0f, 0.0f, -side * 25.0f}),
                               0.05f, 0.18f, trim, 4);
                }
            });
            head = cached(world, "boss/pellow/head", [&](MeshBuilder& b) {
                b.sphere(at({0.0f, 0.04f, 0.06f}, {}, {0.3f, 0.26f, 0.3f}), skin, 8, 5);
                b.sphere(at({0.0f, 0.12f, 0.04f}, {}, {0.36f, 0.24f, 0.36f}), plate, 8, 4);  // helmet
                b.box(at({0.0f, 0.12f, 0.22f}), {0.05f, 0.14f, 0.03f}, trim);                // nasal
                for (float side : {-1.0f, 1.0f}) {
                    b.cone(at({side * 0.2f, 0.24f, 0.02f}, {0.0f, 0.0f, -side * 50.0f}), 0.05f, 0.22f, rgb(0xFEF3C7),
                           5);  // horns
                    // The upper part of each horn, starting where the outward-leaning lower part
                    // ends and turned almost upright.
                    b.cone(at({side * 0.27f, 0.36f, 0.02f}, {0.0f, 0.0f, side * 5.0f}), 0.035f, 0.12f, rgb(0xFEF3C7),
                           5);
                    b.cone(at({side * 0.07f, -0.02f, 0.2f}), 0.025f, 0.09f, kWhite, 4);  // tusks
                }
            });
            glowMesh = cached(world, "boss/pellow/eyes", [&](MeshBuilder& b) {
                for (float side : {-1.0f, 1.0f})
                    b.sphere(at({side * 0.07f, 0.0f, 0.0f}, {}, Vector3(0.06f)), rgb(0xF87171), 5, 3);
            });
            glowAt = {0.0f, 0.06f, 0.19f};
            arm = cached(world, "boss/pellow/arm", [&](MeshBuilder& b) {
                b.capsule(at({0.0f, -0.14f, 0.0f}), 0.11f, 0.3f, skin, 7);
                b.sphere(at({0.0f, -0.34f, 0.02f}, {}, Vector3(0.3f)), darkPlate, 7, 4);  // gauntlet
                // Steps by 2, so `i` is -1 and then 1: two studs and none in the middle.
                for (int i = -1; i <= 1; i += 2)
                    b.cone(at({0.08f * i, -0.36f, 0.12f}, {70.0f, 0.0f, 0.0f}), 0.03f, 0.1f, trim, 4);
            });
            leg = cached(world, "boss/pellow/leg", [&](MeshBuilder& b) {
                b.cylinder(at({0.0f, -0.1f, 0.0f}), 0.13f, 0.12f, 0.2f, darkPlate, 7);
                b.box(at({0.0f, -0.21f, 0.05f}), {0.22f, 0.07f, 0.3f}, plate);
            });
            break;
        }
    }
    Skeleton s = skeleton(world, "Model_Boss_" + name, parent, scale, p, body, head, arm, leg, 0.55f);
    if (kind == BossKind::Vesk) {  // the prowl, kept as the rest pose
        // Turning the body after skeleton() means registering it again, as for the Red monster's
        // hunch.
        s.body->setLocalEulerAngles({14.0f, 0.0f, 0.0f});
        s.model.rig->setPart(RigPart::Body, *s.body);
    }
    // Null only when `kind` matched no case. The eyes are an object of their own because emissive
    // is set per renderer, and the rest of the head should not glow.
    if (glowMesh) {
        GameObject& eyes = node(world, "Eyes", *s.head, glowAt, glowMesh);
        eyes.getComponent<MeshRenderer>()->emissive = 0.85f;
    }
    s.model.rig->apply(0, 0.0f, 0.0f);
    return s.model;
}

// --- themes --------------------------------------------------------------------------------------

namespace {

// One theme's palette as 0xRRGGBB values; buildTheme() copies it into the lambda that builds the
// ground later.
struct ThemeLook {
    std::uint32_t laneA, laneB;  ///< the fighting strip, alternating per stage
    std::uint32_t side;          ///< the field beside it
    std::uint32_t edge;          ///< the border between strip and field
    std::uint32_t skyTop, skyBottom;
    float rows;  ///< how strongly the strip's rows alternate (mown lawn, ripples)
};

// Values follow the order of the fields in ThemeLook.
ThemeLook themeLook(ThemeKind kind) {
    switch (kind) {
        case ThemeKind::Desert:
            return {0xEDCF8E, 0xE5C580, 0xD6AD66, 0xB9834A, 0xF6B26B, 0xFDE7C2, 0.035f};
        case ThemeKind::Snow:
            return {0xCCDCEE, 0xC5D6EA, 0xAFC6E0, 0x8FAED0, 0x8FB8DE, 0xE9F3FC, 0.025f};
        case ThemeKind::Forest:
            // Leaves the switch for the forest palette at the end, which also serves a value
            // outside the enum.
            break;
    }
    return {0x8AD36C, 0x80CB63, 0x5FA34D, 0x9A7348, 0x7EC8F2, 0xDDF1FF, 0.06f};
}

// Half the fighting strip's width; the battle never leaves it, so tall scenery starts past the
// border and only flat details lie on it.
constexpr float kLaneHalf = 6.5f;

/// Sets the theme's sky on the world's render settings while the theme is shown.
class ThemeSky : public Component {
  public:
    ThemeSky(GameObject& owner, Vector4 top, Vector4 bottom) : Component(owner), top_(top), bottom_(bottom) {}
    // Runs when the theme is enabled, so the theme enabled last decides the sky. Nothing is put
    // back when it is hidden.
    void onEnable() override {
        RenderSettings& s = gameObject().world().state<RenderSettings>();
        s.skyTop = top_;
        s.skyBottom = bottom_;
    }

  private:
    Vector4 top_, bottom_;
};

// `p` is the point on the ground and `s` scales heights, offsets and radii alike, so trees of
// different sizes keep their shape. The trunk's centre is half its height up, so it stands on the
// ground. `yaw` turns each ball of leaves about itself, not the offsets between them.
void roundTree(MeshBuilder& b, const Vector3& p, float s, float yaw, const Vector4& leaf) {
    b.cylinder(at(p + Vector3(0, 0.6f * s, 0)), 0.16f * s, 0.11f * s, 1.2f * s, rgb(0x8B5A2B), 6);
    b.sphere(at(p + Vector3(0, 1.7f * s, 0), {0, yaw, 0}, Vector3(1.6f * s)), leaf, 8, 5);
    b.sphere(at(p + Vector3(0.35f * s, 2.15f * s, 0.1f * s), {0, yaw, 0}, Vector3(1.0f * s)), shade(leaf, 0.12f), 7, 4);
    b.sphere(at(p + Vector3(-0.4f * s, 1.5f * s, -0.2f * s), {0, yaw, 0}, Vector3(0.9f * s)), shade(leaf, -0.08f), 7,
             4);
}

void pine(MeshBuilder& b, const Vector3& p, float s, float yaw, bool snowy) {
    b.cylinder(at(p + Vector3(0, 0.3f * s, 0)), 0.14f * s, 0.1f * s, 0.6f * s, rgb(0x6B4423), 6);
    for (int i = 0; i < 3; ++i) {
        // Three overlapping cones, the higher the narrower: at scale 1 the radii are 0.95, 0.71
        // and 0.47, centred at 0.9, 1.45 and 2.0.
        const float y = (0.9f + 0.55f * static_cast<float>(i)) * s, rad = (0.95f - 0.24f * static_cast<float>(i)) * s;
        b.cone(at(p + Vector3(0, y, 0), {0, yaw + 20.0f * static_cast<float>(i), 0}), rad, 0.95f * s,
               rgb(snowy ? 0x2F6B4F : 0x2E7D46), 7);
        // A smaller white cone raised over each tier, so the snow covers the upper part and the
        // green edge stays visible.
        if (snowy) b.cone(at(p + Vector3(0, y + 0.26f * s, 0), {0, yaw, 0}), rad * 0.56f, 0.46f * s, rgb(0xF8FAFC), 7);
    }
}

/// Tall scenery beside the strip.
void decorate(MeshBuilder& b, ThemeKind kind, Lcg& r, const Vector3& p, bool nearLane) {
    // Size, yaw and pick are drawn first for each piece, then what the chosen kind needs. All
    // pieces share one sequence, so an extra draw in one kind rearranges the scenery after it.
    const float s = r.range(0.75f, 1.25f);
    const float yaw = r.range(0.0f, 360.0f);
    // Next to the strip only the low kinds (the later part of each list) grow.
    const float lowFrom = kind == ThemeKind::Snow ? 0.6f : kind == ThemeKind::Desert ? 0.45f : 0.55f;
    // Beside the strip the draw is squeezed into the range from `lowFrom` to 1. In the forest 0.5
    // becomes 0.55 + 0.45 * 0.5 = 0.775, a bush. The `lowFrom` values equal the thresholds below
    // where the tall kinds end (0.55 forest, 0.45 desert, 0.6 snow), so the two have to be changed
    // together.
    const float pick = nearLane ? lowFrom + (1.0f - lowFrom) * r.next() : r.next();
    switch (kind) {
        case ThemeKind::Forest:
            // Away from the strip these limits are plain shares: 40 percent round trees, 15 pines,
            // 25 bushes, 10 mushrooms, 10 rocks.
            if (pick < 0.4f) {
                roundTree(b, p, s, yaw, r.next() < 0.5f ? rgb(0x3F9B4A) : rgb(0x4CAF50));
            } else if (pick < 0.55f) {
                pine(b, p, s, yaw, false);
            } else if (pick < 0.8f) {  // bush with berries
                b.sphere(at(p + Vector3(0, 0.32f * s, 0), {0, yaw, 0}, {1.1f * s, 0.75f * s, 0.95f * s}), rgb(0x4E9F3D),
                         7, 4);
                b.sphere(at(p + Vector3(0.35f * s, 0.25f * s, 0.1f), {0, yaw, 0}, {0.7f * s, 0.55f * s, 0.6f * s}),
                         rgb(0x5DB249), 6, 4);
                for (int i = 0; i < 3; ++i) {
                    // Drawn into variables one after the other. As separate function arguments the
                    // order would be up to the compiler, and builds could differ; a braced list is
                    // evaluated left to right.
                    const float z = r.range(-0.3f, 0.3f), x = r.range(-0.35f, 0.35f);
                    b.sphere(at(p + Vector3(x * s, 0.55f * s, z * s), {}, Vector3(0.12f)), rgb(0xE11D48), 5, 3);
                }
            } else if (pick < 0.9f) {  // mushroom
                b.cylinder(at(p + Vector3(0, 0.18f * s, 0)), 0.08f * s, 0.07f * s, 0.36f * s, rgb(0xFEF3C7), 6);
                b.sphere(at(p + Vector3(0, 0.38f * s, 0), {}, {0.5f * s, 0.3f * s, 0.5f * s}), rgb(0xDC2626), 8, 4);
                b.sphere(at(p + Vector3(0.1f * s, 0.5f * s, 0.08f * s), {}, Vector3(0.08f * s)), kWhite, 4, 2);
            } else {  // mossy rock
                b.sphere(at(p + Vector3(0, 0.22f * s, 0), {10, yaw, 0}, {0.9f * s, 0.55f * s, 0.75f * s}),
                         rgb(0x9CA3AF), 5, 3);
                b.sphere(at(p + Vector3(0, 0.42f * s, 0), {0, yaw, 0}, {0.5f * s, 0.15f * s, 0.4f * s}), rgb(0x65A30D),
                         5, 2);
            }
            break;
        case ThemeKind::Desert:
            if (pick < 0.3f) {  // dune
                // Sunk by 0.25 so only the upper cap shows: at scale 1 the half height is 0.65 and
                // the dune rises 0.4 above the ground.
                b.sphere(at(p + Vector3(0, -0.25f, 0), {0, yaw, 0}, {4.0f * s, 1.3f * s, 2.6f * s}), rgb(0xE2BE72), 8,
                         4);
            } else if (pick < 0.45f) {  // mesa of stacked sandstone
                b.box(at(p + Vector3(0, 0.6f * s, 0), {0, yaw, 0}), {2.0f * s, 1.2f * s, 1.6f * s}, rgb(0xC2703D));
                b.box(at(p + Vector3(0, 1.45f * s, 0), {0, yaw + 8.0f, 0}), {1.5f * s, 0.5f * s, 1.2f * s},
                      rgb(0xD9894F));
            } else if (pick < 0.75f) {  // cactus, arms up
                const Vector4 green = rgb(0x4D8C1F), dark = rgb(0x3F6212);
                b.capsule(at(p + Vector3(0, 0.85f * s, 0)), 0.2f * s, 1.7f * s, green, 5);
                b.capsule(at(p + Vector3(0.32f * s, 0.75f * s, 0), {0, 0, 90}), 0.1f * s, 0.45f * s, dark, 4);
                b.capsule(at(p + Vector3(0.5f * s, 1.0f * s, 0)), 0.1f * s, 0.55f * s, green, 4);
                // Six cacti in ten get the second arm. Whether there is a bloom is a draw of its
                // own, so the two are independent.
                if (r.next() < 0.6f) {
                    b.capsule(at(p + Vector3(-0.3f * s, 1.05f * s, 0), {0, 0, 90}), 0.09f * s, 0.4f * s, dark, 4);
                    b.capsule(at(p + Vector3(-0.46f * s, 1.3f * s, 0)), 0.09f * s, 0.45f * s, green, 4);
                }
                if (r.next() < 0.4f)
                    b.sphere(at(p + Vector3(0, 1.72f * s, 0), {}, Vector3(0.16f)), rgb(0xF472B6), 5, 3);  // bloom
            } else {  // bleached bones and a skull
                const Vector4 bone = rgb(0xF5F5F4);
                // The roll of 90 degrees lays the upright capsule on its side, and the yaw then
                // turns it on the ground.
                b.capsule(at(p + Vector3(0, 0.08f, 0), {0, yaw, 90}), 0.06f, 0.9f * s, bone, 5);
                b.capsule(at(p + Vector3(0.1f, 0.08f, 0.25f), {0, yaw + 40.0f, 90}), 0.05f, 0.6f * s, bone, 5);
                b.sphere(at(p + Vector3(0.45f * s, 0.16f, 0), {}, {0.34f * s, 0.28f * s, 0.36f * s}), bone, 6, 4);
            }
            break;
        case ThemeKind::Snow:
            if (pick < 0.6f) {
                pine(b, p, s, yaw, true);
            } else if (pick < 0.63f) {  // snowman
                // Ignores the drawn size and yaw, so each snowman is alike, with its nose towards
                // -Z. The band from 0.6 to 0.63 is 3 percent of the far row but 7.5 percent beside
                // the strip, where draws are squeezed into 0.6 to 1.
                b.sphere(at(p + Vector3(0, 0.35f, 0), {}, Vector3(0.75f)), rgb(0xF8FAFC), 8, 5);
                b.sphere(at(p + Vector3(0, 0.9f, 0), {}, Vector3(0.52f)), rgb(0xF8FAFC), 8, 5);
                b.cone(at(p + Vector3(0, 0.92f, -0.3f), {-90, 0, 0}), 0.05f, 0.22f, rgb(0xF97316), 5);
                b.cylinder(at(p + Vector3(0, 1.22f, 0)), 0.2f, 0.2f, 0.22f, rgb(0x1F2937), 8);
            } else if (pick < 0.85f) {  // ice crystals
                const Vector4 ice = rgb(0xA5D8F3);
                b.sphere(at(p + Vector3(0, 0.45f * s, 0), {r.range(-15, 15), yaw, r.range(-15, 15)},
                            {0.55f * s, 1.1f * s, 0.55f * s}),
                         ice, 4, 2);
                b.sphere(at(p + Vector3(0.35f * s, 0.3f * s, 0.1f), {0, yaw, -25}, {0.35f * s, 0.7f * s, 0.35f * s}),
                         shade(ice, 0.3f), 4, 2);
            } else {  // snow mound
                // Centred just under the ground, so only the rounded top shows.
                b.sphere(at(p + Vector3(0, -0.05f, 0), {0, yaw, 0}, {1.8f * s, 0.6f * s, 1.3f * s}), rgb(0xF1F6FB), 8,
                         4);
            }
            break;
    }
}

/// A flat disc of radius 1 facing up: a patch on the ground shows only its top, so it needs no
/// sides or underside.
void flatPatch(MeshBuilder& b, const Matrix4& place, const Vector4& colour) {
    // Twelve triangles round the centre make the disc.
    constexpr int kSegments = 12;
    MeshBuilder disc;
    auto rim = [](int i) {
        const float a = static_cast<float>(i) / kSegments * 2.0f * kPi;
        return Vector3(std::cos(a), 0.0f, std::sin(a));
    };
    // The order centre, next, current makes the triangle's normal point up. Swapping the two rim
    // points would turn the disc face down.
    for (int i = 0; i < kSegments; ++i) disc.triangle(Vector3(0.0f), rim(i + 1), rim(i), colour);
    // The disc is built at unit size in its own builder and then copied in through `place`, whose
    // X and Z scales become the patch's two radii.
    b.append(disc.mesh(), place);
}

/// Small flat things on the strip itself: they break up the ground and stop nothing.
void detail(MeshBuilder& b, ThemeKind kind, Lcg& r, const Vector3& p) {
    // Yaw and pick are drawn for each detail, even where the kind chosen makes no use of the yaw.
    const float yaw = r.range(0.0f, 360.0f);
    const float pick = r.next();
    switch (kind) {
        case ThemeKind::Forest:
            if (pick < 0.55f) {  // grass tuft
                // Three blades 0.07 apart, leaning -15, 0 and 15 degrees.
                for (int i = 0; i < 3; ++i)
                    b.cone(at(p + Vector3(0.07f * static_cast<float>(i - 1), 0.08f, 0.0f),
                              {0, yaw, 15.0f * static_cast<float>(i - 1)}),
                           0.04f, 0.18f, rgb(0x4F9F3A), 3);
            } else if (pick < 0.85f) {  // flowers
                static const std::uint32_t petals[] = {0xFDE047, 0xFFFFFF, 0xF9A8D4, 0x93C5FD};
                // A draw stays below 1, so the product stays below 3.99 and the index runs from 0
                // to 3; 0.9 gives 3.59 and picks the last colour. One colour serves the three
                // flowers of the cluster.
                const Vector4 c = rgb(petals[static_cast<int>(r.next() * 3.99f)]);
                for (int i = 0; i < 3; ++i) {
                    const float z = r.range(-0.2f, 0.2f), x = r.range(-0.2f, 0.2f);
                    b.sphere(at(p + Vector3(x, 0.04f, z), {}, {0.12f, 0.05f, 0.12f}), c, 5, 2);
                }
            } else {  // darker patch
                // The strip's top face is at height 0. Raising the patch by 0.009 keeps the two
                // from lying in the same plane and flickering.
                flatPatch(b,
                          at(p + Vector3(0, 0.009f, 0), {0, yaw, 0}, {r.range(0.5f, 0.9f), 1.0f, r.range(0.35f, 0.6f)}),
                          rgb(0x7CC662));
            }
            break;
        case ThemeKind::Desert:
            if (pick < 0.5f) {  // pebbles
                for (int i = 0; i < 2; ++i) {
                    const float z = r.range(-0.2f, 0.2f), x = r.range(-0.2f, 0.2f);
                    b.sphere(at(p + Vector3(x, 0.03f, z), {0, yaw, 0}, {0.16f, 0.08f, 0.12f}), rgb(0xB08355), 5, 2);
                }
            } else if (pick < 0.8f) {  // wind ripple
                // Ripples take their own small turn of up to 12 degrees instead of the yaw, so
                // they lie roughly parallel across the strip.
                const float length = r.range(1.0f, 2.2f), turn = r.range(-12.0f, 12.0f);
                // 0.01 thick and centred at 0.005, so it rests exactly on the strip.
                b.box(at(p + Vector3(0, 0.005f, 0), {0, turn, 0}), {length, 0.01f, 0.09f}, rgb(0xD9B56F));
            } else {  // dry tuft
                for (int i = 0; i < 3; ++i)
                    b.cone(at(p + Vector3(0.06f * static_cast<float>(i - 1), 0.08f, 0.0f),
                              {0, yaw, 20.0f * static_cast<float>(i - 1)}),
                           0.035f, 0.17f, rgb(0xA3A05A), 3);
            }
            break;
        case ThemeKind::Snow:
            if (pick < 0.3f) {  // icy patch
                flatPatch(
                    b, at(p + Vector3(0, 0.009f, 0), {0, yaw, 0}, {r.range(0.45f, 0.8f), 1.0f, r.range(0.3f, 0.55f)}),
                    rgb(0xBED3EA));
            } else if (pick < 0.8f) {  // fresh snow lump
                // Centred 0.02 up with a half height of 0.06, so its lower part is under the
                // ground and it looks settled.
                b.sphere(at(p + Vector3(0, 0.02f, 0), {0, yaw, 0}, {0.36f, 0.12f, 0.28f}), rgb(0xF8FBFE), 6, 3);
            } else {  // a pebble poking through
                b.sphere(at(p + Vector3(0, 0.03f, 0), {0, yaw, 0}, {0.16f, 0.08f, 0.13f}), rgb(0x8193A8), 5, 2);
            }
            break;
    }
}

/// Builds its object's mesh the first time a frame is drawn: only the picture shows the ground
/// and the scenery (no collider or navmesh reads them), so a world nobody draws never builds
/// the theme's tens of thousands of facets.
class SceneryMesh : public FramePoser {
  public:
    // Takes the key and the recipe and keeps both until a frame is drawn. The recipe outlives the
    // function that made it, so it must own what it captures.
    SceneryMesh(GameObject& owner, std::string key, std::function<void(MeshBuilder&)> build)
        : FramePoser(owner), key_(std::move(key)), build_(std::move(build)) {}
    void poseForFrame() override {
        auto* renderer = gameObject().getComponent<MeshRenderer>();
        // The null check makes this a one-time step for the object. Going through cached() means a
        // second theme with the same key takes the finished mesh and does not run its recipe.
        if (renderer && !renderer->mesh) renderer->mesh = cached(gameObject().world(), key_, build_);
    }

  private:
    std::string key_;
    std::function<void(MeshBuilder&)> build_;
};

}  // namespace

GameObject& buildTheme(World& world, ThemeKind kind, Transform* parent, float length, float stageLength) {
    // Creates the theme's root, sky, ground and scenery objects right away, while the two large
    // meshes wait for the first drawn frame.
    const ThemeLook look = themeLook(kind);
    const std::string names[] = {"Forest", "Desert", "Snow"};
    // Indexed by the enum's value, so the names have to stay in the order of ThemeKind.
    const std::string name = names[static_cast<int>(kind)];
    GameObject& root = world.createObject("Theme_" + name, parent);
    root.addComponent<ThemeSky>(rgb(look.skyTop), rgb(look.skyBottom));
    // Length goes in as whole units and stage length as tenths: Snow at 120 with stages of 25
    // gives "theme/Snow/120/250". lazyPart adds the part's suffix.
    const std::string key = "theme/" + name + "/" + std::to_string(static_cast<int>(length)) + "/" +
                            std::to_string(static_cast<int>(stageLength * 10.0f));
    // Stage length is the step of the loop below; at zero or less that loop would not end.
    stageLength = std::max(stageLength, 1.0f);
    // Captures by value because it runs on the first drawn frame, long after this function's
    // locals are gone. The same holds for `decor`.
    auto ground = [look, length, stageLength](MeshBuilder& b) {
        // The fighting strip in rows of 2 (one shade per stage), a border each side, and a wide field
        // under them, last: the strip then hides the field's face by the depth test instead of
        // being shaded over it, and the strip fills most of the screen.
        int stage = 0;
        for (float z = -30.0f; z < length; z += stageLength, ++stage) {
            // Cuts the last stage at `length`. With length 100 and stages of 40 the stages start
            // at -30, 10, 50 and 90, and the last is 10 long.
            const float len = std::min(stageLength, length - z);
            const Vector4 base = rgb(stage % 2 ? look.laneB : look.laneA);
            int row = 0;
            // The 0.01 margin keeps rounding from adding a sliver of a row at the end. A stage 5
            // long gets rows of 2, 2 and 1.
            for (float rz = z; rz < z + len - 0.01f; rz += 2.0f, ++row) {
                const float rl = std::min(2.0f, z + len - rz);
                // Second rows are darkened by the theme's `rows` value, from 0.025 in the snow to
                // 0.06 in the forest. The box is 0.1 thick with its top at height 0, the level the
                // battle's details stand on.
                b.box(at({0.0f, -0.05f, rz + rl * 0.5f}), {kLaneHalf * 2.0f, 0.1f, rl},
                      row % 2 ? shade(base, -look.rows) : base);
            }
            for (float side : {-1.0f, 1.0f}) {
                const Vector4 edge = shade(rgb(look.edge), stage % 2 ? -0.06f : 0.0f);
                // The border starts exactly at the strip's edge: it is 0.5 wide around 6.75, so it
                // covers 6.5 to 7. The lighter band on it reaches 0.14, just above the border's
                // top at 0.12.
                b.box(at({side * (kLaneHalf + 0.25f), 0.04f, z + len * 0.5f}), {0.5f, 0.16f, len}, edge);
                b.box(at({side * (kLaneHalf + 0.25f), 0.125f, z + len * 0.5f}), {0.36f, 0.03f, len},
                      shade(edge, 0.15f));
            }
        }
        // Reaches 30 units past each end of the strip, from -60 to length + 30. Its top is at
        // -0.1, which is the underside of the strip's boxes.
        b.box(at({0.0f, -0.3f, (length - 30.0f) * 0.5f}), {70.0f, 0.4f, length + 90.0f}, rgb(look.side));
    };
    auto decor = [kind, length](MeshBuilder& b) {
        // The seed depends on the kind alone, so a theme of a given size grows the same scenery
        // each time; Desert, at index 1, starts from 18.
        Lcg r{static_cast<std::uint32_t>(11 + 7 * static_cast<int>(kind))};
        // One step each 1.7 units, running 25 past the end. The near row starts at 7.4, clear of
        // the border's edge at 7, and passes true to decorate() so that only low kinds grow there.
        for (float z = -25.0f; z < length + 25.0f; z += 1.7f)
            for (float side : {-1.0f, 1.0f}) {
                // A close row that frames the strip at the top of the view, a looser one behind.
                if (r.next() < 0.55f)
                    decorate(b, kind, r, {side * r.range(7.4f, 9.0f), 0.0f, z + r.range(-0.6f, 0.6f)}, true);
                if (r.next() < 0.6f)
                    decorate(b, kind, r, {side * r.range(9.3f, 17.0f), 0.0f, z + r.range(-0.8f, 0.8f)}, false);
            }
        // One detail per 1.1 units and a second half of the time. Staying 0.4 inside the strip's
        // half width keeps their centres within 6.1 of the middle.
        for (float z = -28.0f; z < length; z += 1.1f) {
            detail(b, kind, r, {r.range(-kLaneHalf + 0.4f, kLaneHalf - 0.4f), 0.0f, z + r.range(-0.5f, 0.5f)});
            if (r.next() < 0.5f)
                detail(b, kind, r, {r.range(-kLaneHalf + 0.4f, kLaneHalf - 0.4f), 0.0f, z + r.range(-0.5f, 0.5f)});
        }
    };
    // Makes an object whose renderer has no mesh yet and a SceneryMesh that fills it in.
    // SceneryMesh looks the renderer up on its own object, so both have to be added to the same
    // one.
    const auto lazyPart = [&](const char* part, const std::string& partKey, std::function<void(MeshBuilder&)> build) {
        GameObject& go = node(world, part, root.transform(), {});
        go.addComponent<MeshRenderer>();
        go.addComponent<SceneryMesh>(key + partKey, std::move(build));
    };
    // The suffixes keep the two meshes of a theme apart in the cache.
    lazyPart("Ground", "/ground", ground);
    lazyPart("Scenery", "/decor", decor);
    return root;
}

// --- castle --------------------------------------------------------------------------------------

namespace {

constexpr float kFlagRise = 2.2f;

/// Runs the banner up its pole each time it is shown; hidden again, it starts from the bottom.
class FlagRaise : public Component {
  public:
    explicit FlagRaise(GameObject& owner) : Component(owner) {}
    void onEnable() override {
        // Takes off the height already raised to find the foot of the climb again, so showing the
        // flag a second time does not start from the top. At 10.8 with 2.2 raised the base is 8.6
        // again; the first time nothing is raised yet.
        base_ = transform().localPosition() - Vector3(0.0f, raised_, 0.0f);
        time_ = 0.0f;
        place(0.0f);
    }
    void onUpdate() override {
        time_ += gameObject().world().clock().deltaTime();
        // A climb of 1.6 seconds that slows towards the top. After 0.8 seconds k is 0.5 and the
        // flag has done 0.75 of the way, 1.65 units. Past the end k stays at 1 and the flag stays
        // up.
        const float k = std::clamp(time_ / 1.6f, 0.0f, 1.0f);
        place(kFlagRise * (1.0f - (1.0f - k) * (1.0f - k)));
    }

  private:
    void place(float up) {
        // Recorded together with the move, because onEnable() relies on `raised_` matching the
        // current position.
        raised_ = up;
        transform().setLocalPosition(base_ + Vector3(0.0f, up, 0.0f));
    }
    Vector3 base_{0.0f};
    float raised_ = 0.0f;
    float time_ = 0.0f;
};

// A wall segment from x0 to x1 (or along z) with a darker footing and merlons on top.
void wallX(MeshBuilder& b, float x0, float x1, float z, float height, const Vector4& stone, const Vector4& base,
           bool merlons) {
    // The wall stands on the ground with its middle line at `z`. Footing and top band are a little
    // thicker and longer than the wall, so they stand out from its faces.
    const float w = x1 - x0, cx = (x0 + x1) * 0.5f;
    b.box(at({cx, height * 0.5f, z}), {w, height, 1.1f}, stone);
    b.box(at({cx, 0.3f, z}), {w + 0.1f, 0.6f, 1.26f}, base);
    b.box(at({cx, height - 0.05f, z}), {w + 0.06f, 0.14f, 1.2f}, shade(stone, 0.18f));
    if (!merlons) return;
    // Merlons 0.55 wide at a spacing of 0.95, set towards the -Z face. The front wall from -7 to
    // -1.5 gets six, at -6.65 up to -1.9; stopping 0.2 before the end keeps one from hanging far
    // over it.
    for (float x = x0 + 0.35f; x < x1 - 0.2f; x += 0.95f)
        b.box(at({x, height + 0.25f, z - 0.3f}), {0.55f, 0.5f, 0.45f}, stone);
}

// The same wall running along Z, without the light band at the top and with its merlons centred on
// it.
void wallZ(MeshBuilder& b, float x, float z0, float z1, float height, const Vector4& stone, const Vector4& base) {
    const float l = z1 - z0, cz = (z0 + z1) * 0.5f;
    b.box(at({x, height * 0.5f, cz}), {1.0f, height, l}, stone);
    b.box(at({x, 0.3f, cz}), {1.16f, 0.6f, l + 0.1f}, base);
    for (float z = z0 + 0.5f; z < z1 - 0.2f; z += 0.95f) b.box(at({x, height + 0.25f, z}), {0.45f, 0.5f, 0.55f}, stone);
}

void roundTower(MeshBuilder& b, const Vector3& p, float radius, float height, const Vector4& stone, const Vector4& base,
                const Vector4& roof) {
    // A cylinder takes its lower radius first, so the tower narrows slightly towards the top.
    b.cylinder(at(p + Vector3(0.0f, height * 0.5f, 0.0f)), radius * 1.06f, radius, height, stone, 10);
    b.cylinder(at(p + Vector3(0.0f, 0.35f, 0.0f)), radius * 1.14f, radius * 1.1f, 0.7f, base, 10);
    b.cylinder(at(p + Vector3(0.0f, height + 0.2f, 0.0f)), radius * 1.2f, radius * 1.2f, 0.4f, shade(stone, 0.15f), 10);
    // The roof rests on the parapet: that ends at height + 0.4, and a cone 1.9 tall centred at
    // height + 1.35 begins there.
    b.cone(at(p + Vector3(0.0f, height + 1.35f, 0.0f)), radius * 1.3f, 1.9f, roof, 10);
    // On the -Z side, which faces outward for the two front towers.
    b.box(at(p + Vector3(0.0f, height * 0.62f, -radius * 0.98f)), {0.18f, 0.6f, 0.1f}, rgb(0x1F2937));  // arrow slit
}

}  // namespace

GameObject& buildCastle(World& world, Transform* parent) {
    // Walls, gate and flag are separate objects: the flag has to move on its own, and the gate can
    // be handled apart from the masonry.
    GameObject& root = world.createObject("Castle", parent);
    const Vector4 stone = rgb(0xB4ADA4), base = rgb(0x7C746B), roof = rgb(0xC0392B), wood = rgb(0x8B5A2B);
    // Fixed keys, since there is one castle; a second one in the same world shares the meshes.
    MeshPtr walls = cached(world, "castle/walls", [&](MeshBuilder& b) {
        // A courtyard as wide as the strip: front wall with its gate at z = 0, back wall at 10,
        // round corner towers, two gate towers and the keep behind the back wall with the pole.
        wallX(b, -7.0f, -1.5f, 0.0f, 3.4f, stone, base, true);
        wallX(b, 1.5f, 7.0f, 0.0f, 3.4f, stone, base, true);
        // The lintel spans 2.9 to 3.4 in height, so it starts on top of the dark gateway and ends
        // level with the front walls.
        b.box(at({0.0f, 3.15f, 0.0f}), {3.2f, 0.5f, 1.1f}, stone);           // over the gate
        b.box(at({0.0f, 1.45f, 0.05f}), {3.0f, 2.9f, 1.0f}, rgb(0x292524));  // the dark gateway
        wallX(b, -7.0f, 7.0f, 10.0f, 3.0f, shade(stone, -0.06f), base, true);
        // Each side gets a side wall, a front and a back corner tower, a gate tower and a banner,
        // mirrored by the sign of `side`.
        for (float side : {-1.0f, 1.0f}) {
            wallZ(b, side * 7.0f, 0.0f, 10.0f, 3.0f, shade(stone, -0.04f), base);
            roundTower(b, {side * 7.2f, 0.0f, 0.0f}, 1.35f, 5.0f, stone, base, roof);
            roundTower(b, {side * 7.2f, 0.0f, 10.0f}, 1.25f, 4.6f, stone, base, roof);
            // Square gate towers with pyramid roofs.
            b.box(at({side * 2.35f, 2.3f, -0.2f}), {1.5f, 4.6f, 1.6f}, stone);
            b.box(at({side * 2.35f, 0.3f, -0.2f}), {1.62f, 0.6f, 1.72f}, base);
            // A cone of four sides is a pyramid with its corners on the axes; 45 degrees lines its
            // edges up with the square tower. Its base is at 5.45 - 0.85 = 4.6, the tower's top.
            b.cone(at({side * 2.35f, 5.45f, -0.2f}, {0.0f, 45.0f, 0.0f}), 1.25f, 1.7f, roof, 4);
            b.box(at({side * 2.35f, 3.3f, -1.02f}), {0.2f, 0.6f, 0.06f}, rgb(0x1F2937));
            // Banners beside the gate.
            b.box(at({side * 4.4f, 2.2f, -0.62f}), {0.9f, 1.6f, 0.05f}, rgb(0x1D4ED8));
            b.box(at({side * 4.4f, 2.2f, -0.66f}), {0.3f, 1.0f, 0.03f}, kGold);
            b.box(at({side * 4.4f, 3.02f, -0.64f}), {1.1f, 0.08f, 0.08f}, wood);
        }
        // The keep.
        b.box(at({0.0f, 3.0f, 12.5f}), {5.2f, 6.0f, 4.4f}, stone);
        b.box(at({0.0f, 0.35f, 12.5f}), {5.4f, 0.7f, 4.6f}, base);
        b.box(at({0.0f, 6.05f, 12.5f}), {5.5f, 0.2f, 4.7f}, shade(stone, 0.18f));
        // The base lies at 6.1, inside the slab that caps the keep, which leaves no gap. The 45
        // degree turn squares the pyramid with the walls, as on the gate towers.
        b.cone(at({0.0f, 7.45f, 12.5f}, {0.0f, 45.0f, 0.0f}), 3.8f, 2.7f, roof, 4);
        for (float x : {-1.4f, 0.0f, 1.4f}) b.box(at({x, 4.4f, 10.28f}), {0.45f, 0.8f, 0.06f}, rgb(0x1F2937));
        b.box(at({0.0f, 1.2f, 10.28f}), {1.4f, 2.0f, 0.06f}, wood);
        // Paving inside, so the taken courtyard reads as the castle's own ground.
        b.box(at({0.0f, 0.015f, 5.0f}), {13.0f, 0.03f, 9.0f}, rgb(0xA8A097));
        // The joints lie directly on the paving, whose top is at 0.03. Limits of 4.6 here and 9.6
        // below leave room for rounding, so the lines at 4.5 and 9 are not lost.
        for (float x = -4.5f; x < 4.6f; x += 1.5f) b.box(at({x, 0.035f, 5.0f}), {0.06f, 0.01f, 9.0f}, rgb(0x8F877D));
        for (float z = 1.5f; z < 9.6f; z += 1.5f) b.box(at({0.0f, 0.035f, z}), {13.0f, 0.01f, 0.06f}, rgb(0x8F877D));
        // Starts at 7.1 inside the roof, comes out of its tip at 8.8 and ends at 11.3.
        b.box(at({0.07f, 9.2f, 12.5f}), {0.14f, 4.2f, 0.14f}, rgb(0x57534E));  // flag pole
        b.sphere(at({0.07f, 11.35f, 12.5f}, {}, Vector3(0.24f)), kGold, 6, 4);
    });
    node(world, "Walls", root.transform(), {}, walls);
    MeshPtr gate = cached(world, "castle/gate", [&](MeshBuilder& b) {
        b.box(at({0.0f, 1.3f, 0.0f}), {2.4f, 2.6f, 0.2f}, wood);
        for (float y : {0.6f, 1.9f}) b.box(at({0.0f, y, -0.12f}), {2.5f, 0.16f, 0.06f}, rgb(0x44403C));
        for (float x : {-0.6f, 0.0f, 0.6f}) b.box(at({x, 1.3f, -0.11f}), {0.04f, 2.5f, 0.02f}, rgb(0x6B4423));
        for (float x : {-0.9f, 0.9f})
            for (float y : {0.6f, 1.9f}) b.sphere(at({x, y, -0.17f}, {}, Vector3(0.1f)), rgb(0xA8A29E), 5, 3);  // studs
    });
    // Hung 0.75 in front of the wall's middle line, so the leaf stands clear of the wall face at
    // -0.55.
    node(world, "Gate", root.transform(), {0.0f, 0.0f, -0.75f}, gate);
    MeshPtr flag = cached(world, "castle/flag", [&](MeshBuilder& b) {
        // The cloth begins at x 0, so the object's origin is on the edge that meets the pole.
        b.box(at({0.75f, 0.0f, 0.0f}), {1.5f, 0.9f, 0.05f}, rgb(0x2563EB));
        b.box(at({1.55f, 0.0f, 0.0f}, {0.0f, 0.0f, 45.0f}), {0.45f, 0.45f, 0.05f}, rgb(0x2563EB));  // swallowtail tip
        b.sphere(at({0.75f, 0.0f, -0.04f}, {}, {0.4f, 0.4f, 0.02f}), kGold, 8, 4);
    });
    // The same x and z as the pole in the wall mesh; moving the pole means moving this too.
    GameObject& banner = node(world, "Flag", root.transform(), {0.07f, 8.6f, 12.5f}, flag);
    // Added after node() has placed the flag, because FlagRaise reads the local position as the
    // foot of its climb.
    banner.addComponent<FlagRaise>();
    root.addComponent<BlobShadow>(0.0f).opacity = 0.0f;
    return root;
}

// --- test tube -----------------------------------------------------------------------------------

GameObject& buildTestTube(World& world, Transform* parent) {
    // A corked tube lying along Z: liquid and glass are two objects so that one can glow and the
    // other be see-through.
    GameObject& root = world.createObject("TestTube", parent);
    MeshPtr liquid = cached(world, "tube/liquid", [](MeshBuilder& b) {
        // Thinner and shorter than the glass, 0.055 against 0.07 in radius, so it stays inside.
        b.capsule(at({0.0f, 0.0f, -0.05f}, {90.0f, 0.0f, 0.0f}), 0.055f, 0.24f, rgb(0x4ADE80), 8);
        b.cylinder(at({0.0f, 0.0f, 0.15f}, {90.0f, 0.0f, 0.0f}), 0.045f, 0.045f, 0.06f, rgb(0xA16207), 6);  // cork
    });
    MeshPtr glass = cached(world, "tube/glass", [](MeshBuilder& b) {
        b.capsule(at({0.0f, 0.0f, 0.0f}, {90.0f, 0.0f, 0.0f}), 0.07f, 0.35f, rgb(0xE0F2FE), 8);
    });
    node(world, "Liquid", root.transform(), {}, liquid).getComponent<MeshRenderer>()->emissive = 0.5f;
    GameObject& g = node(world, "Glass", root.transform(), {}, glass);
    // The glass is made translucent on its renderer through an alpha of 0.45, and the liquid shows
    // through.
    g.getComponent<MeshRenderer>()->colour = Vector4(1.0f, 1.0f, 1.0f, 0.45f);
    return root;
}

// --- effects -------------------------------------------------------------------------------------

namespace {

/// Plays a built effect: `drive(t)` poses its parts `t` seconds after the effect was enabled.
/// Only the picture shows those parts, so they are posed when a frame is drawn, not each tick.
class EffectPlayer : public FramePoser {
  public:
    // `duration` is in seconds: the length of one pass for a looping effect, the last moment posed
    // for the others.
    EffectPlayer(GameObject& owner, float duration, bool loop) : FramePoser(owner), duration_(duration), loop_(loop) {}
    // Called once per drawn frame, so calls may be skipped or far apart. It has to work out the
    // whole pose from the time it gets and must not add up steps between calls.
    std::function<void(float)> drive;
    // Enabling the object again plays the effect from its start, so a built effect can be reused.
    void onEnable() override { time_ = 0.0f; }
    void onUpdate() override { time_ += gameObject().world().clock().deltaTime(); }
    void poseForFrame() override {
        float t = time_;
        // Wraps the time into one pass. The duration check avoids a remainder by zero, which would
        // give NaN.
        if (loop_ && duration_ > 0.0f) t = std::fmod(time_, duration_);
        // An effect that does not loop keeps getting t = duration once it is over, so `drive`
        // should leave its parts as they ought to remain. The fading effects here have their parts
        // hidden by then.
        if (drive) drive(std::min(t, duration_));
    }

  private:
    float duration_;
    bool loop_;
    float time_ = 0.0f;
};

struct Particle {
    // Handles instead of pointers, because `drive` may run after a part has been destroyed; get()
    // then gives null and fly() passes over that particle.
    Handle<Transform> t;
    Handle<MeshRenderer> r;
    // Units per second before drag; `spin` is in degrees per second.
    Vector3 velocity{0.0f};
    Vector3 spin{0.0f};
    float size = 1.0f;
};

std::vector<Particle> spray(World& world, Transform& parent, const std::string& name, int count, const MeshPtr& mesh,
                            const std::vector<Vector4>& colours, float speed, float up, std::uint32_t seed) {
    // Creates `count` objects at the parent's origin, each with a velocity, spin and size drawn
    // from `seed`, so an effect scatters the same way each time. fly() moves them afterwards.
    Lcg r{seed};
    std::vector<Particle> out;
    for (int i = 0; i < count; ++i) {
        GameObject& go = node(world, name, parent, {});
        MeshRenderer& mr = go.addComponent<MeshRenderer>(mesh);
        // Cycles through the list, which must not be empty since its size is the divisor.
        mr.colour = colours[static_cast<std::size_t>(i) % colours.size()];
        // `a` is the heading round the circle and `e` the elevation in radians, from a little
        // below level to about 57 degrees up. Cosine and sine of `e` make a unit direction, and
        // `up` then adds lift, which also makes steep particles faster.
        const float a = r.range(0.0f, 2.0f * kPi), e = r.range(-0.2f, 1.0f);
        Particle p;
        p.t = &go.transform();
        p.r = &mr;
        p.velocity = Vector3(std::cos(a) * std::cos(e), std::sin(e) + up, std::sin(a) * std::cos(e)) * speed *
                     r.range(0.5f, 1.0f);
        // Three separate draws in a fixed order, which keeps the sequence the same in each build.
        const float spinZ = r.range(-500, 500), spinY = r.range(-500, 500), spinX = r.range(-500, 500);
        p.spin = Vector3(spinX, spinY, spinZ);
        p.size = r.range(0.7f, 1.3f);
        out.push_back(p);
    }
    return out;
}

// Ballistic flight with fading; positions relative to the effect's root.
void fly(std::vector<Particle>& ps, float t, float gravity, float drag, float life, bool shrink) {
    // Distance covered per unit of starting speed when drag slows it exponentially: it approaches
    // 1 / drag instead of growing on. With drag 1.2 after 3.5 seconds it is (1 - 0.015) / 1.2,
    // about 0.82, where without drag it would be 3.5. No drag takes plain `t`, avoiding a division
    // by zero.
    const float k = drag > 0.0f ? (1.0f - std::exp(-drag * t)) / drag : t;
    for (Particle& p : ps) {
        Transform* tr = p.t.get();
        MeshRenderer* mr = p.r.get();
        if (!tr || !mr) continue;
        // Written outright from `t`, so the pose does not depend on earlier frames. Drag does not
        // slow the fall, and a negative gravity makes particles rise, as the smoke does.
        tr->setLocalPosition(p.velocity * k + Vector3(0.0f, -0.5f * gravity * t * t, 0.0f));
        tr->setLocalEulerAngles(p.spin * t);
        // Runs from 1 at the start to 0 at `life`, which must be above zero.
        const float left = std::clamp(1.0f - t / life, 0.0f, 1.0f);
        tr->setLocalScale(Vector3(p.size * (shrink ? left : 1.0f)));
        // Fully opaque for the first two thirds of the life, then fading: 3 * left drops below 1
        // once less than a third is left.
        mr->colour.a = std::min(1.0f, left * 3.0f) * (left > 0.0f ? 1.0f : 0.0f);
        mr->visible = left > 0.0f;
    }
}

}  // namespace

GameObject& buildBeamSpark(World& world, Transform* parent) {
    GameObject& root = world.createObject("BeamSpark", parent);
    MeshPtr ball = cached(world, "fx/spark", [](MeshBuilder& b) {
        // A tinted ball with a white one inside it, both centred on the effect's origin.
        b.sphere(at({}, {}, Vector3(0.55f)), rgb(0xE879F9), 8, 5);
        b.sphere(at({}, {}, Vector3(0.3f)), kWhite, 6, 4);
    });
    GameObject& glow = node(world, "Glow", root.transform(), {}, ball);
    MeshRenderer& r = *glow.getComponent<MeshRenderer>();
    r.emissive = 1.0f;
    r.colour.a = 0.9f;
    // Loops each 0.24 seconds until the object is disabled; the sine below has the same period, so
    // there is no jump where the loop starts over.
    auto& play = root.addComponent<EffectPlayer>(0.24f, true);
    Handle<Transform> th = &glow.transform();
    play.drive = [th](float t) {
        // The scale swings between 0.45 and 1.15 round 0.8. The handle is captured instead of a
        // pointer, so a destroyed glow is simply not scaled.
        if (Transform* tr = th.get()) tr->setLocalScale(Vector3(0.8f + 0.35f * std::sin(t / 0.24f * 2.0f * kPi)));
    };
    return root;
}

GameObject& buildEffect(World& world, EffectKind kind, Transform* parent) {
    // Indexed by the enum's value, so the names must stay in the order of EffectKind.
    static const char* names[] = {"Confetti",        "HitEffect",       "PunchHitEffect",
                                  "GoldEffect",      "LightningEffect", "ExplosionEffect",
                                  "TransformEffect", "MeteorEffect",    "TargetEffect"};
    GameObject& root = world.createObject(names[static_cast<int>(kind)], parent);
    Transform& rt = root.transform();
    // One white ball serves sparks, smoke, flashes and fire; the look comes from each renderer's
    // colour.
    MeshPtr ball = cached(world, "fx/ball", [](MeshBuilder& b) { b.sphere(at({}), kWhite, 12, 7); });
    switch (kind) {
        case EffectKind::Confetti: {
            MeshPtr chip = cached(world, "fx/chip", [](MeshBuilder& b) {
                b.box(at({}), {0.18f, 0.02f, 0.12f}, kWhite);
            });
            // Held by a shared pointer because std::function copies what it holds: copies of
            // `drive` then refer to the same particles instead of duplicating the list.
            auto ps = std::make_shared<std::vector<Particle>>(
                spray(world, rt, "Chip", 90, chip,
                      {rgb(0xF43F5E), rgb(0xFACC15), rgb(0x22C55E), rgb(0x3B82F6), rgb(0xA855F7), rgb(0xF97316)}, 7.0f,
                      1.2f, 3));
            for (Particle& p : *ps) p.r->emissive = 0.3f;
            auto& play = root.addComponent<EffectPlayer>(3.5f, false);
            // The life passed to fly() equals the player's duration, so the last pose has the
            // chips hidden. Change both together.
            play.drive = [ps](float t) { fly(*ps, t, 4.0f, 1.2f, 3.5f, false); };
            break;
        }
        case EffectKind::Hit:
        case EffectKind::Transform: {
            // Both kinds are a spray of balls and differ in numbers: a hit is fast, small and
            // short, a transformation slow, large and soft.
            const bool puff = kind == EffectKind::Transform;
            auto ps = std::make_shared<std::vector<Particle>>(
                spray(world, rt, "Spark", puff ? 14 : 12, ball,
                      puff ? std::vector<Vector4>{rgb(0xF9A8D4), rgb(0xF472B6), rgb(0xFBCFE8)}
                           : std::vector<Vector4>{rgb(0xFFFFFF), rgb(0xFDE68A), rgb(0xFACC15)},
                      puff ? 1.6f : 4.0f, 0.3f, puff ? 5u : 9u));
            for (Particle& p : *ps) {
                // Scales the drawn size, which fly() uses for each frame's scale; a scale set on
                // the transform here would be overwritten.
                p.size *= puff ? 0.5f : 0.26f;
                p.r->emissive = puff ? 0.4f : 1.0f;
            }
            // A hit also flashes: one bright ball that swells and fades, seen even inside a crowd.
            Handle<MeshRenderer> flash;
            // For a transformation the handle stays empty, and the check in `drive` then leaves
            // the flash out.
            if (!puff) {
                GameObject& f = node(world, "Flash", rt, {0.0f, 0.5f, 0.0f}, ball);
                MeshRenderer& fr = *f.getComponent<MeshRenderer>();
                fr.emissive = 1.0f;
                fr.colour = rgb(0xFEF9C3);
                flash = &fr;
            }
            auto& play = root.addComponent<EffectPlayer>(puff ? 0.8f : 0.35f, false);
            play.drive = [ps, puff, flash](float t) {
                if (MeshRenderer* f = flash.get()) {
                    // The flash lasts 0.22 seconds of the hit's 0.35. Halfway, at 0.11, its scale
                    // is 0.8 and its alpha 0.45.
                    const float k = std::clamp(t / 0.22f, 0.0f, 1.0f);
                    f->transform().setLocalScale(Vector3(0.3f + 1.0f * k));
                    f->colour.a = 0.9f * (1.0f - k);
                    f->visible = k < 1.0f;
                }
                // The life again matches the player's duration. The puff's negative gravity lifts
                // it, while the hit's sparks fall and shrink.
                fly(*ps, t, puff ? -0.5f : 2.0f, puff ? 3.0f : 4.0f, puff ? 0.8f : 0.35f, !puff);
                // Has to come after fly(), which sets each scale to the plain size. The factor
                // grows from 1 to 2.6 over the 0.8 seconds.
                if (puff)  // smoke swells as it fades
                    for (Particle& p : *ps)
                        if (Transform* tr = p.t.get()) tr->setLocalScale(Vector3(p.size * (1.0f + t * 2.0f)));
            };
            break;
        }
        case EffectKind::PunchHit:
        case EffectKind::Target: {
            const bool target = kind == EffectKind::Target;
            MeshPtr ring =
                cached(world, "fx/ring", [](MeshBuilder& b) { b.torus(at({}), 1.0f, 0.12f, kWhite, 24, 4); });
            // Built at radius 1, so the scale set in `drive` is the ring's radius. It lies just
            // above the ground to stay visible.
            GameObject& r = node(world, "Ring", rt, {0.0f, 0.05f, 0.0f}, ring);
            MeshRenderer& mr = *r.getComponent<MeshRenderer>();
            mr.emissive = 1.0f;
            mr.colour = target ? rgb(0xFDE047) : rgb(0xFFF7D6);
            if (target) {
                MeshPtr dot = cached(world, "fx/dot",
                                     [](MeshBuilder& b) { b.cylinder(at({}), 0.18f, 0.18f, 0.03f, kWhite, 12); });
                node(world, "Dot", rt, {0.0f, 0.04f, 0.0f}, dot).getComponent<MeshRenderer>()->emissive = 1.0f;
            }
            // The target marker repeats a one second pulse until disabled; the punch ring spreads
            // once in half a second.
            auto& play = root.addComponent<EffectPlayer>(target ? 1.0f : 0.5f, target);
            Handle<Transform> th = &r.transform();
            Handle<MeshRenderer> mh = &mr;
            play.drive = [th, mh, target](float t) {
                Transform* tr = th.get();
                MeshRenderer* m = mh.get();
                if (!tr || !m) return;
                if (target) {
                    // Goes between 0 and 1 once per second, starting at 0.5. The ring's radius
                    // follows from 0.6 to 0.85 and its alpha from 0.55 to 1. Y keeps scale 1 so
                    // the ring's height does not pulse.
                    const float pulse = 0.5f + 0.5f * std::sin(t * 2.0f * kPi);
                    tr->setLocalScale(Vector3(0.6f + 0.25f * pulse, 1.0f, 0.6f + 0.25f * pulse));
                    m->colour.a = 0.55f + 0.45f * pulse;
                } else {
                    // Grows from 0.3 to 3 units in radius while fading evenly, and is switched off
                    // at the end.
                    const float k = t / 0.5f;
                    tr->setLocalScale(Vector3(0.3f + 2.7f * k, 1.0f, 0.3f + 2.7f * k));
                    m->colour.a = std::max(0.0f, 1.0f - k);
                    m->visible = k < 1.0f;
                }
            };
            break;
        }
        case EffectKind::Gold: {
            // The text goes on a child, so `drive` can raise it without moving the effect's root.
            GameObject& text = world.createObject("Text", &rt);
            TextRenderer& tr = text.addComponent<TextRenderer>("+10$");
            tr.colour = rgb(0xFDE047);
            tr.outlineColour = rgb(0x3B2A05);
            tr.height = 0.7f;
            auto& play = root.addComponent<EffectPlayer>(1.2f, false);
            Handle<TextRenderer> h = &tr;
            play.drive = [h](float t) {
                TextRenderer* r = h.get();
                if (!r) return;
                r->transform().setLocalPosition({0.0f, 1.6f + 1.2f * t, 0.0f});
                // Full strength for 0.7 seconds, then a fade over the last 0.5. By then the text
                // has risen from 1.6 to 3.04.
                r->colour.a = std::clamp((1.2f - t) / 0.5f, 0.0f, 1.0f);
                r->visible = t < 1.2f;
            };
            break;
        }
        case EffectKind::Lightning: {
            // A jagged bolt from the sky in segments, flickering out.
            Lcg r{21};
            std::vector<Handle<LineRenderer>> segs;
            Vector3 p(0.0f, 14.0f, 0.0f);
            // Nine pieces share the drop of 14, about 1.56 each, and every piece starts where the
            // last one ended. The sideways offsets are measured from the centre line and not added
            // up, so the bolt does not drift away.
            for (int i = 0; i < 9; ++i) {
                Vector3 q(0.0f);
                // The last piece keeps q at zero and so strikes the effect's origin exactly.
                if (i != 8) {
                    const float z = r.range(-0.4f, 0.4f), x = r.range(-0.7f, 0.7f);
                    q = Vector3(x, p.y - 14.0f / 9.0f, z);
                }
                GameObject& seg = world.createObject("Bolt", &rt);
                LineRenderer& l = seg.addComponent<LineRenderer>();
                // Positions are relative to the effect, so the bolt comes down wherever the effect
                // is placed.
                l.useWorldSpace = false;
                l.setPositions(p, q);
                l.startWidth = l.endWidth = 0.45f;
                l.startColour = l.endColour = Vector4(0.55f, 0.9f, 1.0f, 1.0f);
                segs.push_back(&l);
                p = q;
            }
            GameObject& glow = node(world, "Flash", rt, {0.0f, 0.2f, 0.0f}, ball);
            glow.getComponent<MeshRenderer>()->emissive = 1.0f;
            glow.getComponent<MeshRenderer>()->colour = Vector4(0.75f, 0.95f, 1.0f, 0.7f);
            Handle<MeshRenderer> gh = glow.getComponent<MeshRenderer>();
            auto& play = root.addComponent<EffectPlayer>(0.5f, false);
            play.drive = [segs, gh](float t) {
                // On for 0.09 of each 0.12 seconds and dark from 0.45 on, which makes four
                // flashes: at 0.1 the bolt is off, at 0.13 it is back.
                const bool on = t < 0.45f && std::fmod(t, 0.12f) < 0.09f;
                for (const auto& s : segs)
                    if (LineRenderer* l = s.get()) l->setEnabled(on);
                if (MeshRenderer* g = gh.get()) {
                    // The ground flash does not flicker; it swells from 1 to 2.2 and is gone after
                    // 0.3 seconds.
                    g->visible = t < 0.3f;
                    g->transform().setLocalScale(Vector3(1.0f + 4.0f * t));
                }
            };
            break;
        }
        case EffectKind::Explosion: {
            // Three layers from one spot: a white core for 0.3 seconds, a fireball for 0.55 and
            // smoke that outlasts both.
            GameObject& fire = node(world, "Fireball", rt, {0.0f, 0.6f, 0.0f}, ball);
            MeshRenderer& fr = *fire.getComponent<MeshRenderer>();
            fr.emissive = 0.9f;
            GameObject& core = node(world, "Core", rt, {0.0f, 0.6f, 0.0f}, ball);
            MeshRenderer& cr = *core.getComponent<MeshRenderer>();
            cr.emissive = 1.0f;
            auto smoke = std::make_shared<std::vector<Particle>>(
                spray(world, rt, "Smoke", 12, ball, {rgb(0xA8A29E), rgb(0xD6D3D1), rgb(0xE7E5E4)}, 2.8f, 0.9f, 13));
            // Pale and spread out: a dark clump of smoke in the middle would read as a boulder.
            for (Particle& p : *smoke) {
                p.size *= 0.75f;
                p.r->emissive = 0.3f;
            }
            auto& play = root.addComponent<EffectPlayer>(1.2f, false);
            Handle<MeshRenderer> fh = &fr, ch = &cr;
            play.drive = [fh, ch, smoke](float t) {
                if (MeshRenderer* f = fh.get()) {
                    const float k = std::clamp(t / 0.55f, 0.0f, 1.0f);
                    // Grows quickly at first and then slows, from 0.6 to 3.4. At k = 0.5 three
                    // quarters of the growth is done and the scale is 2.7.
                    f->transform().setLocalScale(Vector3(0.6f + 2.8f * (1.0f - (1.0f - k) * (1.0f - k))));
                    f->colour = glm::mix(rgb(0xFDBA74), rgb(0xEA580C), k);
                    // Set after the colour, since mixing two whole colours writes the alpha as
                    // well.
                    f->colour.a = 0.95f * (1.0f - k * k);
                    f->visible = k < 1.0f;
                }
                if (MeshRenderer* c = ch.get()) {  // the white-hot heart burns out first
                    const float k = std::clamp(t / 0.3f, 0.0f, 1.0f);
                    c->transform().setLocalScale(Vector3(0.5f + 1.4f * k));
                    c->colour = glm::mix(rgb(0xFFFFFF), rgb(0xFDE047), k);
                    c->colour.a = 1.0f - k;
                    c->visible = k < 1.0f;
                }
                // The smoke's clock starts 0.2 seconds late and waits at zero until then. Its life
                // of 1 second plus that delay gives the 1.2 seconds of the player. The negative
                // gravity makes it rise.
                fly(*smoke, std::max(0.0f, t - 0.2f), -0.8f, 2.0f, 1.0f, false);
            };
            break;
        }
        case EffectKind::Meteor: {
            MeshPtr rock = cached(world, "fx/rock", [](MeshBuilder& b) {
                b.sphere(at({}, {20, 30, 0}), rgb(0x7C2D12), 6, 4);
            });
            GameObject& m = node(world, "Rock", rt, {}, rock);
            m.getComponent<MeshRenderer>()->tint = Vector4(1.0f, 0.5f, 0.1f, 0.35f);
            // A child of the rock, so it moves with it and takes its scale too: 1.5 * 0.9 = 1.35.
            GameObject& blaze = node(world, "Blaze", m.transform(), {}, ball);  // the burning shell round the rock
            MeshRenderer& br = *blaze.getComponent<MeshRenderer>();
            br.emissive = 1.0f;
            br.colour = Vector4(1.0f, 0.6f, 0.15f, 0.55f);
            blaze.transform().setLocalScale(Vector3(1.5f));
            GameObject& trailGo = world.createObject("Trail", &rt);
            LineRenderer& trail = trailGo.addComponent<LineRenderer>();
            trail.useWorldSpace = false;
            // Wide and opaque at the rock, thin and transparent at the far end; setPositions() in
            // `drive` must therefore get the rock's position first.
            trail.startWidth = 0.9f;
            trail.endWidth = 0.05f;
            trail.startColour = Vector4(1.0f, 0.75f, 0.2f, 1.0f);
            trail.endColour = Vector4(1.0f, 0.3f, 0.05f, 0.0f);
            auto& play = root.addComponent<EffectPlayer>(0.8f, false);
            Handle<Transform> mh = &m.transform();
            Handle<LineRenderer> th = &trail;
            play.drive = [mh, th](float t) {
                // Falls in a straight line at even speed from up on one side to just above the
                // origin, in 0.8 seconds; halfway it is at (-3, 8.2, 3). It is still shown when it
                // lands, as nothing here hides it.
                const float k = std::clamp(t / 0.8f, 0.0f, 1.0f);
                const Vector3 from(-6.0f, 16.0f, 6.0f);
                const Vector3 p = glm::mix(from, Vector3(0.0f, 0.4f, 0.0f), k);
                if (Transform* tr = mh.get()) {
                    tr->setLocalPosition(p);
                    tr->setLocalScale(Vector3(0.9f));
                }
                // The trail runs 3 units back along the path. At the very start `from` and `p` are
                // equal, and the 0.001 keeps normalize() from dividing by a zero length.
                if (LineRenderer* l = th.get())
                    l->setPositions(p, p + glm::normalize(from - p + Vector3(0.001f)) * 3.0f);
            };
            break;
        }
    }
    return root;
}
