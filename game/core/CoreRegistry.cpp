#include "game/core/CoreRegistry.h"

#include "engine/log/Log.h"
#include "engine/nav/NavSurface.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderers.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Templates.h"
#include "engine/scene/World.h"
#include "game/cards/CardManager.h"
#include "game/cards/RangeController.h"
#include "game/core/CoreTemplates.h"
#include "game/core/CounterHelper.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/MatchManager.h"
#include "game/core/PoolingSystem.h"
#include "game/levels/CameraFollow.h"
#include "game/levels/LevelRandom.h"
#include "game/levels/LevelSpawner.h"
#include "game/levels/TestLevel.h"
#include "game/ui/SoundManager.h"
#include "game/ui/UIManager.h"
#include "game/units/ActorSpawner.h"
#include "game/units/EnemySideManager.h"
#include "game/units/ModelLook.h"
#include "game/units/PlayerSideManager.h"
#include "game/units/UnitTemplates.h"

using engine::GameObject;
using engine::Vector3;
using engine::World;

void BuildStartupScene(World& w) {
    GameObject& game = w.createObject("GameManager");
    GameManager& manager = game.addComponent<GameManager>();
    GameObject& test = w.createObject("TestLevel", &game.transform());
    manager.testLevel = &test.addComponent<TestLevel>();
    w.createObject("DataManager").addComponent<DataManager>();
    w.createObject("UIManager").addComponent<UIManager>();
    w.createObject("SoundManager").addComponent<SoundManager>();
    GameObject& poolObj = w.createObject("PoolingSystem");
    PoolingSystem& pool = poolObj.addComponent<PoolingSystem>();
    pool.Prefabs = PoolingSystem::DefaultPrefabs();
    pool.pools = &poolObj.transform();
    w.createObject("CounterHelper").addComponent<CounterHelper>();
}

// The targeting circle as the player sees it: a glowing rim on the ground with a faint fill and
// a centre dot, one unit in radius so that it matches the trigger volume at every scale the cards
// give it.
void BuildTargetingCircle(World& w) {
    World::BuildScope scope(w);
    GameObject& root = w.createObject("RangeController");
    RangeController& range = root.addComponent<RangeController>();
    GameObject& circle = w.createObject("SimulateCircle", &root.transform());
    circle.transform().setLocalPosition(Vector3(0.0f, 0.06f, 0.0f));
    const engine::Vector4 white(1.0f);
    engine::MeshBuilder rim;
    rim.torus(engine::trsMatrix(Vector3(0.0f), engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f), Vector3(1.0f)), 0.96f, 0.05f,
              white, 40, 4);
    auto& rimLook = circle.addComponent<engine::MeshRenderer>(rim.share(), engine::Vector4(1.0f, 0.93f, 0.45f, 1.0f));
    rimLook.emissive = 1.0f;
    GameObject& fill = w.createObject("Fill", &circle.transform());
    engine::MeshBuilder disc;
    disc.cylinder(engine::trsMatrix(Vector3(0.0f), engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f), Vector3(1.0f)), 0.94f,
                  0.94f, 0.01f, white, 40);
    auto& fillLook = fill.addComponent<engine::MeshRenderer>(disc.share(), engine::Vector4(1.0f, 0.95f, 0.6f, 0.28f));
    fillLook.emissive = 1.0f;
    range.simulateCircle = &circle;
    // The centre marker stays on the ground (distances and the label are measured from it); its
    // dot floats just above the fill, and shows and hides with it.
    GameObject& centre = w.createObject("Center", &root.transform());
    GameObject& dot = w.createObject("Dot", &centre.transform());
    dot.transform().setLocalPosition(Vector3(0.0f, 0.08f, 0.0f));
    engine::MeshBuilder dotShape;
    dotShape.cylinder(engine::trsMatrix(Vector3(0.0f), engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f), Vector3(1.0f)),
                      0.11f, 0.11f, 0.02f, white, 20);
    auto& dotLook = dot.addComponent<engine::MeshRenderer>(dotShape.share(), engine::Vector4(1.0f, 1.0f, 1.0f, 0.9f));
    dotLook.emissive = 1.0f;
    range.center = &centre.transform();
}

void BuildGamePlayScene(World& w) {
    // Camera at the stage view of stage 0.
    GameObject& camera = w.createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.transform().setPosition(Vector3(0.0f, 13.3f, -15.3f));
    camera.transform().setEulerAngles(Vector3(43.5f, 0.0f, 0.0f));
    camera.addComponent<engine::Camera>();  // 60 degrees vertical, near 0.3, far 1000

    // Ground: walkable for the agents, solid for the targeting ray. It runs from behind the army
    // (z -12) past a third fighting stage (enemies up to z 70, the finger's bound at 71) to z 80.
    GameObject& ground = w.createObject("Ground");
    ground.setLayer(kGroundLayer);
    ground.addComponent<engine::NavSurface>(Vector3(0.0f, 0.0f, 34.0f), Vector3(16.0f, 0.0f, 92.0f));
    auto& groundBox = ground.addComponent<engine::BoxCollider>(Vector3(16.0f, 0.2f, 92.0f));
    groundBox.setCenter(Vector3(0.0f, -0.1f, 34.0f));
    ground.addComponent<ModelLook>("ground", engine::Vector4(0.35f, 0.6f, 0.3f, 1.0f));

    // Containers (the victory line-up treats world positions as player-container positions).
    GameObject& playerContainer = w.createObject("PlayerContainer");
    GameObject& playerSideParent = w.createObject("PlayerSideParent");
    playerSideParent.transform().setPosition(Vector3(0.0f, 0.0f, -2.0f));
    GameObject& enemyContainer = w.createObject("EnemyContainer");
    enemyContainer.transform().setPosition(Vector3(0.0f, 0.0f, 12.0f));
    GameObject& levelContainer = w.createObject("LevelContainer");
    GameObject& themeContainer = w.createObject("ThemeContainer");

    // Scene singletons.
    w.createObject("MatchManager").addComponent<MatchManager>();
    GameObject& spawnerObj = w.createObject("ActorSpawner");
    ActorSpawner& spawner = spawnerObj.addComponent<ActorSpawner>();
    PlayerSideManager& army =
        w.createObject("PlayerSideManager", &spawnerObj.transform()).addComponent<PlayerSideManager>();
    army.playerContainer = &playerContainer.transform();
    army.playerSideParent = &playerSideParent.transform();
    EnemySideManager& enemies =
        w.createObject("EnemySideManager", &spawnerObj.transform()).addComponent<EnemySideManager>();
    enemies.enemyContainer = &enemyContainer.transform();
    spawner.playerSideManager = &army;
    spawner.enemySideManager = &enemies;

    GameObject& levelObj = w.createObject("LevelSpawner");
    LevelSpawner& level = levelObj.addComponent<LevelSpawner>();
    LevelRandom& random = levelObj.addComponent<LevelRandom>();
    if (DataManager* data = w.findObjectOfType<DataManager>(true)) random.boss = data->bosses;
    level.levelRandom = &random;
    level.levelContainer = &levelContainer.transform();
    level.themeContainer = &themeContainer.transform();

    w.createObject("CardManager").addComponent<CardManager>();
    BuildTargetingCircle(w);
    w.createObject("CameraFollow").addComponent<CameraFollow>().mainCamera = &camera.transform();
}

void RegisterCore(World& world) {
    RegisterCoreTemplates(world);
    RegisterUnitTemplates(world);
    // Every identifier the pool can be asked for must have a builder.
    for (int v = 0; v < kEnumPrefabCount; ++v) {
        const std::string key(EnumPrefabName(static_cast<EnumPrefab>(v)));
        if (!world.templates().has(key))
            world.log().error("Templates: no builder for " + key + "; spawning it will fail.");
    }
    world.scenes().registerScene(kStartupScene, BuildStartupScene);
    world.scenes().registerScene(Constant::GAME_PLAY_SCENE, BuildGamePlayScene);
}
