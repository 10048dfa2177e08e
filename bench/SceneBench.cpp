// The world's own share of a frame and of a look-up as it grows: 200 active components with
// per-frame steps beside range(0) inactive pooled objects (three components each, like a unit's
// parts). Neither the frame nor the look-ups should grow with the pool. And what building and
// throwing away objects costs, as a level's build and unload do by the thousand.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

struct Busy : Component {
    using Component::Component;
    int frames = 0;
    void onUpdate() override { ++frames; }
    void onLateUpdate() override { ++frames; }
};
struct Part : Component {
    using Component::Component;
};

void populate(World& world, int pooled) {
    GameObject& cam = world.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.addComponent<Camera>();
    for (int i = 0; i < 200; ++i) world.createObject("busy").addComponent<Busy>();
    GameObject& pool = world.createObject("Pool");
    for (int i = 0; i < pooled; ++i) {
        GameObject& unit = world.createObject("unit", &pool.transform());
        unit.addComponent<Busy>();
        unit.addComponent<Part>();
        world.createObject("model", &unit.transform()).addComponent<Part>();
        unit.setActive(false);
    }
    world.tick(1.0f / 60.0f);
}

void BM_WorldTickBesidePool(benchmark::State& state) {
    World world;
    populate(world, static_cast<int>(state.range(0)));
    for (auto _ : state) world.tick(1.0f / 60.0f);
    state.counters["objects"] = static_cast<double>(world.liveObjectCount());
}
BENCHMARK(BM_WorldTickBesidePool)->Arg(0)->Arg(14000)->Unit(benchmark::kMicrosecond);

void BM_MainCameraBesidePool(benchmark::State& state) {
    World world;
    populate(world, static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Camera::main(world));
}
BENCHMARK(BM_MainCameraBesidePool)->Arg(0)->Arg(14000);

/// range(0) unit-like trees (a root, two parts, four components) built in one build scope, then
/// destroyed at the end of a frame, beside the 14000 pooled objects of a long session.
void BM_BuildAndDestroyUnits(benchmark::State& state) {
    World world;
    populate(world, 14000);
    const int units = static_cast<int>(state.range(0));
    std::vector<GameObject*> roots;
    for (auto _ : state) {
        roots.clear();
        {
            World::BuildScope scope(world);
            for (int i = 0; i < units; ++i) {
                GameObject& unit = world.createObject("unit");
                unit.addComponent<Busy>();
                unit.addComponent<Part>();
                world.createObject("model", &unit.transform()).addComponent<Part>();
                world.createObject("bar", &unit.transform()).addComponent<Part>();
                roots.push_back(&unit);
            }
        }
        for (GameObject* r : roots) world.destroy(*r);
        world.tick(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * units * 3);  // objects built and destroyed
}
BENCHMARK(BM_BuildAndDestroyUnits)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
