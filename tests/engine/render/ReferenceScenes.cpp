#include "tests/engine/render/ReferenceScenes.h"

#include "engine/render/Mesh.h"
#include "engine/render/Renderers.h"
#include "engine/render/models/Models.h"
#include "engine/scene/World.h"

using namespace engine;

CameraView referenceCamera(int width, int height) {
    return makeCameraView({0.0f, 13.3f, -15.3f}, quatFromEuler({43.5f, 0.0f, 0.0f}), 60.0f, 0.3f, 1000.0f, width,
                          height);
}

namespace {

GameObject& place(World& world, const char* name, MeshPtr mesh, Vector3 at, float shadow = 0.0f) {
    GameObject& go = world.createObject(name);
    go.transform().setPosition(at);
    go.addComponent<MeshRenderer>(std::move(mesh));
    if (shadow > 0.0f) go.addComponent<BlobShadow>(shadow);
    return go;
}

}  // namespace

void buildShapesScene(World& world) {
    const Matrix4 id(1.0f);
    MeshBuilder ground;
    ground.box(trsMatrix({0.0f, -0.05f, 0.0f}, Quaternion(1, 0, 0, 0), kVectorOne), {12.0f, 0.1f, 30.0f}, rgb(0x6BBF59));
    place(world, "ground", ground.share(), {0.0f, 0.0f, 0.0f});
    MeshBuilder box, sphere, cone, torus, capsule;
    box.box(id, {1.2f, 1.2f, 1.2f}, rgb(0x3B82F6));
    sphere.sphere(trsMatrix(kVectorZero, Quaternion(1, 0, 0, 0), Vector3(1.4f)), rgb(0xF97316), 12, 8);
    cone.cone(id, 0.7f, 1.6f, rgb(0xA855F7), 10);
    torus.torus(id, 0.7f, 0.22f, rgb(0xEAB308), 16, 6);
    capsule.capsule(id, 0.5f, 1.8f, rgb(0x22C55E), 12);
    place(world, "box", box.share(), {-3.0f, 0.6f, -2.0f}, 0.9f).transform().setEulerAngles({0.0f, 30.0f, 0.0f});
    place(world, "sphere", sphere.share(), {0.0f, 0.7f, -3.0f}, 0.8f);
    place(world, "cone", cone.share(), {3.0f, 0.8f, -2.0f}, 0.7f);
    place(world, "torus", torus.share(), {-2.0f, 0.3f, 2.0f}, 0.9f).transform().setEulerAngles({60.0f, 0.0f, 0.0f});
    GameObject& selected = place(world, "capsule", capsule.share(), {2.0f, 0.9f, 2.0f}, 0.6f);
    MeshRenderer& r = *selected.getComponent<MeshRenderer>();
    r.outline = true;
    r.outlineColour = Vector4(1.0f, 1.0f, 1.0f, 1.0f);
    r.outlineWidth = 0.08f;
    GameObject& beam = world.createObject("beam");
    auto& line = beam.addComponent<LineRenderer>();
    line.setPositions({-4.0f, 1.0f, 5.0f}, {4.0f, 1.5f, 7.0f});
    line.startWidth = line.endWidth = 0.25f;
    line.startColour = line.endColour = Vector4(0.8f, 0.4f, 1.0f, 1.0f);
}

void buildLineupScene(World& world) {
    buildTheme(world, ThemeKind::Forest);
    const MonsterColour colours[] = {MonsterColour::Blue, MonsterColour::Green, MonsterColour::Orange,
                                     MonsterColour::Purple, MonsterColour::Red};
    for (int tier = 0; tier < 3; ++tier)
        for (int c = 0; c < 5; ++c) {
            Model m = buildMonsterModel(world, colours[c], tier);
            m.root->transform().setPosition({-4.0f + 2.0f * c, 0.0f, -5.0f + 1.9f * tier});
        }
    for (int i = 0; i < 5; ++i) {
        Model m = buildEnemyModel(world, i * 19 / 4);
        m.root->transform().setPosition({-4.0f + 2.0f * i, 0.0f, 1.5f});
        m.root->transform().setEulerAngles({0.0f, 180.0f, 0.0f});
    }
    buildSheepModel(world).root->transform().setPosition({0.0f, 0.0f, 3.5f});
    const BossKind bosses[] = {BossKind::Brontle, BossKind::Pellow, BossKind::Vesk};
    for (int i = 0; i < 3; ++i) {
        Model m = buildBossModel(world, bosses[i]);
        m.root->transform().setPosition({-3.5f + 3.5f * i, 0.0f, 6.5f});
        m.root->transform().setEulerAngles({0.0f, 180.0f, 0.0f});
    }
}
