/*
 * Fills a caller's World with fixed content, so that pictures drawn from it can be compared from
 * run to run. The builders only create and place objects; the caller then ticks the world, which
 * decides how far effects and fades have run, and draws it through referenceCamera. The boss panel
 * is the exception: it boots the registered game and ticks it until the panel is up. The UI and
 * card scenes lay out against the world's configured screen size, so that must be set before they
 * are called. Moving anything here changes the committed pictures.
 */
#include "tests/engine/render/ReferenceScenes.h"

#include "engine/input/Input.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Templates.h"
#include "engine/scene/World.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/Game.h"
#include "game/art/models/Models.h"
#include "game/cards/BaseCard.h"
#include "game/cards/RangeController.h"
#include "game/cards/UsedCard.h"
#include "game/core/CoreRegistry.h"
#include "game/core/CoreTemplates.h"
#include "game/core/PlayerData.h"
#include "game/core/PlayerDataJson.h"
#include "game/ui/UIManager.h"

using namespace engine;

// Stands 13.3 up and 15.3 back and looks down 43.5 degrees towards +z. The middle of the view
// meets the ground about 13.3 / tan(43.5°) = 14 units ahead, near z = -1.3, which is why the
// scenes are laid out around the origin. Only the pixel size varies, so callers can draw larger
// and reduce.
CameraView referenceCamera(int width, int height) {
    return makeCameraView({0.0f, 13.3f, -15.3f}, quatFromEuler({43.5f, 0.0f, 0.0f}), 60.0f, 0.3f, 1000.0f, width,
                          height);
}

namespace {

// Returns the new object so that the caller can still turn it or reach its renderer. A shadow of
// 0, the default, adds no BlobShadow at all, as for the ground.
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
    // The slab is 0.1 thick and centred at -0.05, so its top lies exactly at y = 0, the height the
    // other objects stand on.
    ground.box(trsMatrix({0.0f, -0.05f, 0.0f}, Quaternion(1, 0, 0, 0), kVectorOne), {12.0f, 0.1f, 30.0f},
               rgb(0x6BBF59));
    place(world, "ground", ground.share(), {0.0f, 0.0f, 0.0f});
    MeshBuilder box, sphere, cone, torus, capsule;
    box.box(id, {1.2f, 1.2f, 1.2f}, rgb(0x3B82F6));
    sphere.sphere(trsMatrix(kVectorZero, Quaternion(1, 0, 0, 0), Vector3(1.4f)), rgb(0xF97316), 12, 8);
    cone.cone(id, 0.7f, 1.6f, rgb(0xA855F7), 10);
    torus.torus(id, 0.7f, 0.22f, rgb(0xEAB308), 16, 6);
    capsule.capsule(id, 0.5f, 1.8f, rgb(0x22C55E), 12);
    // Heights are half of each shape's size, so it rests on the ground: the 1.2 box sits at 0.6,
    // the 1.4 sphere at 0.7, the 1.6 cone at 0.8 and the 1.8 capsule at 0.9.
    place(world, "box", box.share(), {-3.0f, 0.6f, -2.0f}, 0.9f).transform().setEulerAngles({0.0f, 30.0f, 0.0f});
    place(world, "sphere", sphere.share(), {0.0f, 0.7f, -3.0f}, 0.8f);
    place(world, "cone", cone.share(), {3.0f, 0.8f, -2.0f}, 0.7f);
    place(world, "torus", torus.share(), {-2.0f, 0.3f, 2.0f}, 0.9f).transform().setEulerAngles({60.0f, 0.0f, 0.0f});
    GameObject& selected = place(world, "capsule", capsule.share(), {2.0f, 0.9f, 2.0f}, 0.6f);
    MeshRenderer& r = *selected.getComponent<MeshRenderer>();
    // This is the scene's only outline. The rim test draws once with it and once with every
    // outline cleared, and expects between 0.2% and 5% of the picture to change, so the width and
    // the capsule's size have to stay within that.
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
            // Columns are colours, x from -4 to 4 in steps of 2; rows are tiers, at z = -5, -3.1
            // and -1.2, so higher tiers stand further from the camera.
            m.root->transform().setPosition({-4.0f + 2.0f * c, 0.0f, -5.0f + 1.9f * tier});
        }
    for (int i = 0; i < 5; ++i) {
        // Multiplying before the integer division spreads five picks over 0 to 19: 0, 4, 9, 14 and
        // 19. Dividing first would give steps of 4 and stop at 16.
        Model m = buildEnemyModel(world, i * 19 / 4);
        m.root->transform().setPosition({-4.0f + 2.0f * i, 0.0f, 1.5f});
        // A half turn about the vertical axis makes the enemies face the opposite way to the
        // monsters, which keep their built direction.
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

void buildBattlefieldScene(World& world) {
    buildTheme(world, ThemeKind::Desert);
    buildCastle(world).transform().setPosition({0.0f, 0.0f, 9.0f});
    Model red = buildMonsterModel(world, MonsterColour::Red, 2);
    red.root->transform().setPosition({-2.0f, 0.0f, -2.0f});
    // The outline flag belongs to a single MeshRenderer and a model may hold several, so it is set
    // on every one under the root. The purple monster is left plain for contrast.
    for (MeshRenderer* r : red.root->getComponentsInChildren<MeshRenderer>()) r->outline = true;
    Model purple = buildMonsterModel(world, MonsterColour::Purple, 1);
    purple.root->transform().setPosition({1.5f, 0.0f, -2.5f});
    buildEffect(world, EffectKind::Target).transform().setPosition({-2.0f, 0.0f, 1.0f});
    buildEffect(world, EffectKind::PunchHit).transform().setPosition({2.5f, 0.0f, 2.0f});
    buildEffect(world, EffectKind::Explosion).transform().setPosition({0.0f, 0.0f, 4.0f});
    GameObject& beam = world.createObject("beam");
    LineRenderer& line = beam.addComponent<LineRenderer>();
    // Runs from just above the purple monster's place to the explosion's, both set by hand above;
    // moving either object means moving the matching end too.
    line.setPositions({1.5f, 1.3f, -2.3f}, {0.0f, 1.0f, 4.0f});
    line.startColour = line.endColour = Vector4(0.85f, 0.45f, 1.0f, 1.0f);
    line.startWidth = line.endWidth = 0.18f;
    GameObject& tube = buildTestTube(world);
    tube.transform().setPosition({-1.0f, 1.5f, 0.0f});
    tube.transform().setLocalScale(Vector3(2.0f));
    GameObject& gold = buildEffect(world, EffectKind::Gold);
    gold.transform().setPosition({2.5f, 0.0f, 0.0f});
}

namespace {

// Position and size are in canvas units, with the position relative to the parent, so children
// such as the title and the coin move with their bar.
engine::GameObject& widget(World& world, const char* name, Transform& parent, Vector2 position, Vector2 size) {
    GameObject& go = world.createObject(name, &parent);
    RectTransform& rt = requireRectTransform(go);
    rt.setSizeDelta(size);
    rt.setAnchoredPosition(position);
    return go;
}

}  // namespace

void buildUiScene(World& world) {
    GameObject& root = world.createObject("Canvas");
    root.addComponent<Canvas>();
    Transform& c = root.transform();
    // A top bar, a title with an outline, a group at half alpha, fills and three button looks.
    GameObject& bar = widget(world, "TopBar", c, {0.0f, 900.0f}, {1080.0f, 200.0f});
    bar.addComponent<engine::Image>().setColor(Color(0.1f, 0.12f, 0.2f, 0.85f));
    GameObject& title = widget(world, "Title", bar.transform(), {0.0f, 0.0f}, {800.0f, 160.0f});
    Text& t = title.addComponent<Text>("Level 12");
    t.setFontSize(90.0f);
    t.setBold(true);
    t.setOutline(true);
    t.setColor(Color::fromBytes(253, 224, 71));
    GameObject& bg = widget(world, "ProgressBack", c, {0.0f, 500.0f}, {800.0f, 60.0f});
    bg.addComponent<engine::Image>().setColor(Color(0.2f, 0.2f, 0.25f, 1.0f));
    GameObject& fg = widget(world, "ProgressFill", bg.transform(), {0.0f, 0.0f}, {800.0f, 60.0f});
    engine::Image& fill = fg.addComponent<engine::Image>();
    fill.setColor(Color::fromBytes(34, 197, 94));
    fill.setType(ImageType::Filled);
    fill.setFillMethod(FillMethod::Horizontal);
    // The fill has the same 800-unit width as its back, so 0.6 covers 480 units and leaves the
    // rest of the back showing.
    fill.setFillAmount(0.6f);
    GameObject& dial = widget(world, "Dial", c, {0.0f, 150.0f}, {260.0f, 260.0f});
    engine::Image& radial = dial.addComponent<engine::Image>();
    radial.setColor(Color::fromBytes(59, 130, 246));
    radial.setType(ImageType::Filled);
    // No fill method is set here, so the dial shows Image's default one, while the progress bar
    // asks for Horizontal.
    radial.setFillAmount(0.7f);
    GameObject& coin = widget(world, "Coin", bar.transform(), {420.0f, 0.0f}, {110.0f, 110.0f});
    coin.addComponent<engine::Image>(Sprite("icon_coin", {128.0f, 128.0f}));
    GameObject& card = widget(world, "Card", c, {330.0f, 150.0f}, {240.0f, 330.0f});
    card.addComponent<engine::Image>(Sprite("card_multiply", {240.0f, 330.0f}));
    GameObject& faded = widget(world, "Faded", c, {0.0f, -200.0f}, {700.0f, 120.0f});
    faded.addComponent<CanvasGroup>().setAlpha(0.4f);
    faded.addComponent<engine::Image>().setColor(Color::fromBytes(239, 68, 68));
    const char* labels[] = {"Start", "Pressed", "Off"};
    for (int i = 0; i < 3; ++i) {
        GameObject& b = widget(world, labels[i], c, {-340.0f + 340.0f * i, -600.0f}, {300.0f, 160.0f});
        b.addComponent<engine::Image>(Sprite("button_orange", {400.0f, 160.0f}));
        Button& button = b.addComponent<Button>();
        // Only the third button is changed here. The middle one gets its pressed look from the
        // pointer set at the end of the function.
        if (i == 2) button.setInteractable(false);
        GameObject& label = widget(world, "Label", b.transform(), {0.0f, 0.0f}, {300.0f, 160.0f});
        Text& text = label.addComponent<Text>(labels[i]);
        text.setFontSize(56.0f);
        text.setBold(true);
        text.setShadow(true);
    }
    // Hold the pointer on the middle button so it draws pressed.
    const Vector2 screen =
        Vector2(static_cast<float>(world.config().screenWidth), static_cast<float>(world.config().screenHeight));
    // Turns canvas units into screen pixels, taking the canvas as 1080 units wide. On a 360 x 780
    // screen the scale is 1/3, so the pointer lands at (180, 390 - 200) = (180, 190), on the
    // middle button. It is never released, so the press lasts through the caller's ticks.
    const float scale = screen.x / 1080.0f;
    world.input().pointerDown(screen * 0.5f + Vector2(0.0f, -600.0f) * scale);
}

void buildCardPlayScene(World& world) {
    MeshBuilder ground;
    ground.box(trsMatrix({0.0f, -0.05f, 0.0f}, Quaternion(1, 0, 0, 0), kVectorOne), {12.0f, 0.1f, 30.0f},
               rgb(0x6BBF59));
    place(world, "ground", ground.share(), {0.0f, 0.0f, 0.0f});
    // Templates are looked up by name in the instantiate calls below, so both registrations have
    // to come first.
    RegisterCoreTemplates(world);
    RegisterUsedCardTemplates(world);

    // The circle, live, at its rest size.
    BuildTargetingCircle(world);
    // The circle is found by type, so it must already be built. The flag and the two active states
    // are then set by hand, as no card is picked through input here.
    RangeController* range = world.findObjectOfType<RangeController>();
    range->transform().setPosition({0.5f, 0.0f, 1.0f});
    range->hasChosenCard = true;
    range->simulateCircle->setActive(true);
    range->center->gameObject().setActive(true);

    // The labels a used multiply card and a used transform card leave.
    GameObject* text = world.templates().instantiate("Prefab_Txt_UsedCard");
    // Read after the circle has been moved, so the label lands on the centre dot's final place.
    text->transform().setPosition(range->center->position());
    text->getComponent<UsedCard>()->SetupCard("x3", "", "");
    GameObject* picture = world.templates().instantiate("Prefab_Img_UsedCard");
    picture->transform().setPosition({-3.2f, 0.0f, 5.0f});
    picture->getComponent<UsedCard>()->SetupCard("", "card_transform", "");

    // A card at rest and a used one, 0.2 s into its 0.3 s fade.
    GameObject& canvas = world.createObject("Hand");
    canvas.addComponent<Canvas>();
    for (int i = 0; i < 2; ++i) {
        GameObject* card = world.templates().instantiate("Prefab_Multiple_Card", &canvas.transform());
        card->getComponent<RectTransform>()->setAnchoredPosition({-220.0f + 440.0f * i, -600.0f});
        BaseCard* c = card->getComponent<BaseCard>();
        c->InitCard(3);
        c->ShowFace();
        // Only the right-hand card is used. The fade's 0.2 s comes from the caller, 12 ticks of
        // 1/60 s; another number of ticks would catch it at a different alpha.
        if (i == 1) c->OnUsedMove(nullptr);
    }
}

void buildBossStartPanelScene(World& world) {
    RegisterGame(world);
    PlayerData record;
    record.level = 9;
    // The level 9 record has to be in the store before the startup scene loads, so that the boot
    // can find it.
    world.store().setString("gamedata", engine::toJson(record));
    world.scenes().loadScene(kStartupScene);
    // Stops as soon as the gameplay UI opens, and after 600 ticks (10 s of game time) at the
    // latest, so a boot that never gets there cannot hang the run. The game draws on the world's
    // random numbers, so the caller fixes the seed to get a repeatable picture.
    for (int i = 0; i < 600 && !UIManager::Instance(world)->IsOpenedUI(UIID::UICGamePlay); ++i)
        world.tick(1.0f / 60.0f);
    for (int i = 0; i < 30; ++i) world.tick(1.0f / 60.0f);  // the start panel's bars settle
}
