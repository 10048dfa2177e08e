// Pointer events through the real frame loop: which widget the pointer hits, clicks, drags,
// buttons, canvas groups and input fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Ui.h"
#include "engine/ui/Widgets.h"

using namespace engine;

namespace {

// Feeds pointer input to a world, ticks frames and checks which widgets are hit and which events
// reach them. The scene helpers take points in canvas units, turn them into screen pixels, queue
// the input and tick once, so the resulting events are in the log when a helper returns. Direct
// hit tests need no frame and answer from the present state of the scene. Recording components
// write to one shared log, so a single comparison covers the events and their order across
// widgets.
constexpr float kFrame = 1.0f / 60.0f;

/// Writes every pointer event it takes as "name:event".
struct Recorder : Component, PointerHandler {
    // Keeps a reference and not a copy, so the vector must outlive the calls made to the
    // component.
    Recorder(GameObject& o, std::vector<std::string>& log) : Component(o), log(log) {}
    std::vector<std::string>& log;
    // The widget's name goes in front, because several recorders write to the same log.
    void rec(const char* what) { log.push_back(gameObject().name() + ":" + what); }
    void onPointerDown(PointerEventData&) override { rec("down"); }
    void onPointerUp(PointerEventData&) override { rec("up"); }
    void onPointerClick(PointerEventData&) override { rec("click"); }
    void onBeginDrag(PointerEventData&) override { rec("begin"); }
    void onDrag(PointerEventData&) override { rec("drag"); }
    void onEndDrag(PointerEventData&) override { rec("end"); }
};

/// Takes drag events only, as a card in the hand does.
struct DragOnly : Component, BeginDragHandler, DragHandler {
    DragOnly(GameObject& o, std::vector<std::string>& log) : Component(o), log(log) {}
    std::vector<std::string>& log;
    // With no handler for the press, the click or the end of a drag, those leave no trace in the
    // log even when this object is the one dragged.
    void onBeginDrag(PointerEventData&) override { log.push_back(gameObject().name() + ":begin"); }
    void onDrag(PointerEventData&) override { log.push_back(gameObject().name() + ":drag"); }
};

/// A screen-space canvas on the default 591 x 1280 screen, with helpers in canvas units.
struct UiScene {
    World world;
    // Built from `world`, so it has to be declared after it.
    Canvas* canvas = &world.createObject("Canvas").addComponent<Canvas>();
    std::vector<std::string> log;

    /// An image of `size` centred at canvas point `at`.
    Image& box(const std::string& name, Vector2 at, Vector2 size, Transform* parent = nullptr) {
        // Without a parent the image goes directly under the canvas. Later boxes become later
        // siblings and are drawn on top of earlier ones.
        GameObject& go = world.createObject(name, parent ? parent : &canvas->transform());
        Image& img = go.addComponent<Image>();
        img.rectTransform().setSizeDelta(size);
        img.rectTransform().setAnchoredPosition(at);
        return img;
    }
    Recorder& record(Graphic& g) { return g.gameObject().addComponent<Recorder>(log); }
    // Pointer input and raycasts work in screen pixels, while the tests place widgets in canvas
    // units.
    Vector2 screen(Vector2 canvasPoint) const { return canvas->canvasToScreenPoint(canvasPoint); }
    // Asks for a hit without ticking, so it shows the effect of a change made just before. A miss
    // becomes "none", which lets tests compare plain strings.
    std::string hitName(Vector2 canvasPoint) const {
        Graphic* g = world.ui().raycast(screen(canvasPoint));
        return g ? g->gameObject().name() : "none";
    }
    void frame() { world.tick(kFrame); }
    void down(Vector2 p) {
        // The input is only queued here; the tick that follows turns it into events.
        world.input().pointerDown(screen(p));
        frame();
    }
    void move(Vector2 p) {
        world.input().pointerMove(screen(p));
        frame();
    }
    void up(Vector2 p) {
        world.input().pointerUp(screen(p));
        frame();
    }
    // Queues press and release before a single tick, as when a finger touches and lifts between
    // two frames.
    void tap(Vector2 p) {
        world.input().pointerDown(screen(p));
        world.input().pointerUp(screen(p));
        frame();
    }
};

using Events = std::vector<std::string>;

// Puts the scene's members and helpers directly within reach of each test body. The test framework
// makes a new instance per test, so world and log start out fresh.
struct UiEvents : testing::Test, UiScene {};

}  // namespace

TEST_F(UiEvents, TopmostRaycastTargetWins) {
    struct Case {
        std::string name;
        // Alters the finished scene, and the hit test follows at once with no frame between.
        std::function<void(UiScene&, Image& back, Image& front, Image& inner)> change;
        std::string expected;  ///< hit at the centre, where all three overlap
    };
    const std::vector<Case> cases = {
        {"later sibling and its child on top", [](UiScene&, Image&, Image&, Image&) {}, "inner"},
        {"not a raycast target", [](UiScene&, Image&, Image&, Image& i) { i.setRaycastTarget(false); }, "front"},
        {"disabled graphic", [](UiScene&, Image&, Image&, Image& i) { i.setEnabled(false); }, "front"},
        {"inactive subtree", [](UiScene&, Image&, Image& f, Image&) { f.gameObject().setActive(false); }, "back"},
        {"moved to the end of the drawing order",
         [](UiScene&, Image& b, Image&, Image&) { b.transform().setAsLastSibling(); }, "back"},
        {"group that lets the pointer through",
         [](UiScene&, Image&, Image& f, Image&) {
             // Set on `front`, it must also take away the child `inner`, so the hit falls through
             // both to `back`.
             f.gameObject().addComponent<CanvasGroup>().setBlocksRaycasts(false);
         },
         "back"},
        {"non-interactable group still blocks",
         [](UiScene&, Image&, Image& f, Image&) { f.gameObject().addComponent<CanvasGroup>().setInteractable(false); },
         "inner"},
        {"higher canvas sort order",
         [](UiScene& fx, Image&, Image&, Image&) {
             GameObject& popup = fx.world.createObject("Popup");
             popup.addComponent<Canvas>().setSortOrder(5);
             // Both canvases get a raised order, so 5 has to win over 1 by comparison and not
             // merely over an untouched canvas.
             fx.canvas->setSortOrder(1);
             GameObject& cover = fx.world.createObject("cover", &popup.transform());
             cover.addComponent<Image>().rectTransform().setSizeDelta({50, 50});
         },
         "cover"},
        {"lower canvas sort order",
         [](UiScene& fx, Image&, Image&, Image&) {
             GameObject& under = fx.world.createObject("Under");
             // This canvas is created later, which would put it on top if the orders were equal.
             // The order of -1 must count for more than that.
             under.addComponent<Canvas>().setSortOrder(-1);
             GameObject& cover = fx.world.createObject("cover", &under.transform());
             cover.addComponent<Image>().rectTransform().setSizeDelta({50, 50});
         },
         "inner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a scene of its own, because the changes are lasting. The one inherited by
        // the fixture is not used here.
        UiScene fx;
        Image& back = fx.box("back", {0, 0}, {400, 400});
        Image& front = fx.box("front", {0, 0}, {200, 200});
        // A child of `front`, so it is drawn over it, and changes to `front` reach it too.
        Image& inner = fx.box("inner", {0, 0}, {100, 100}, &front.transform());
        c.change(fx, back, front, inner);
        EXPECT_EQ(fx.hitName({0, 0}), c.expected);
    }
}

TEST_F(UiEvents, PointerOverWidgetFollowsThePointer) {
    // Covers y from -1050 to -750, so the move to -850 lands on it and the probe at -1100 misses
    // its lower edge.
    box("panel", {0, -900}, {1080, 300});
    down({0, 0});
    EXPECT_FALSE(world.ui().isPointerOverWidget());
    // The pointer went down on empty space and is still held, so this shows that the answer
    // follows its position and not the place of the press.
    move({100, -850});
    EXPECT_TRUE(world.ui().isPointerOverWidget());
    EXPECT_EQ(hitName({100, -1100}), "none");
}

TEST_F(UiEvents, ClickNeedsDownAndUpOverTheSameWidget) {
    record(box("a", {-200, 0}, {100, 100}));
    record(box("b", {200, 0}, {100, 100}));
    // Crossing from one box to the other is 400 canvas units, far enough to start a drag at the
    // default threshold and add drag events to the log.
    world.ui().setDragThreshold(1000.0f);  // the recorders take drags too; keep to the click rule here

    down({-200, 0});
    up({200, 0});
    EXPECT_EQ(log, (Events{"a:down", "a:up"})) << "the up goes to the pressed widget; no click";

    log.clear();
    down({-200, 0});
    move({-190, 5});  // within the drag threshold
    up({-190, 5});
    EXPECT_EQ(log, (Events{"a:down", "a:up", "a:click"}));

    log.clear();
    tap({200, 0});
    EXPECT_EQ(log, (Events{"b:down", "b:up", "b:click"})) << "a tap inside one frame";

    log.clear();
    // Lies in the gap between the boxes, whose near edges are at -150 and 150.
    tap({0, 0});
    EXPECT_TRUE(log.empty());

    // Lifted from a and touching b inside one frame: a's press ends before b's begins.
    down({-200, 0});
    // The release and the next press are queued for the same frame and must be handled in the
    // order they came. Looking only at the state at the end of the frame, which is pressed on `b`,
    // would lose the click on `a`.
    world.input().pointerUp(screen({-200, 0}));
    world.input().pointerDown(screen({200, 0}));
    frame();
    up({200, 0});
    EXPECT_EQ(log, (Events{"a:down", "a:up", "a:click", "b:down", "b:up", "b:click"}));
}

TEST_F(UiEvents, DragBeginsOnlyAfterThePointerMovesPastTheThreshold) {
    record(box("card", {0, 0}, {200, 300}));
    const float threshold = world.ui().dragThreshold();  // screen pixels
    // The threshold is in pixels but the helpers take canvas units, so distances are multiplied by
    // this before use.
    const float unit = 1.0f / canvas->scaleFactor();     // canvas units per pixel
    ASSERT_FLOAT_EQ(threshold, 10.0f);

    down({0, 0});
    // Eight pixels from the press, short of the ten needed.
    move({0, (threshold - 2) * unit});
    EXPECT_EQ(log, (Events{"card:down"}));
    EXPECT_FALSE(world.ui().dragging());
    // Only four pixels from the last position but twelve from the press. The drag starts because
    // the distance is measured from where the pointer went down. Begin and the first drag event
    // come in the same frame.
    move({0, (threshold + 2) * unit});
    EXPECT_EQ(log, (Events{"card:down", "card:begin", "card:drag"}));
    frame();         // no movement, no drag event
    // The card reaches 150 units up, so the pointer is now far outside it.
    move({0, 600});  // off the card: the drag stays with it
    EXPECT_EQ(world.ui().draggedObject()->name(), "card");
    // Released where the pointer already was, so no further drag event is added. The up comes
    // before the end of the drag.
    up({0, 600});
    EXPECT_EQ(log, (Events{"card:down", "card:begin", "card:drag", "card:drag", "card:up", "card:end"}));

    log.clear();
    down({0, 0});
    move({0, 100});
    // The release is at another point than the last move, which makes a second drag event before
    // the up.
    up({0, 0});  // back over the card: a drag happened, so no click
    EXPECT_EQ(log, (Events{"card:down", "card:begin", "card:drag", "card:drag", "card:up", "card:end"}));
}

TEST_F(UiEvents, EventsGoToTheNearestAncestorThatHandlesThem) {
    Image& card = box("card", {0, 0}, {200, 300});
    // Sits two levels above the button, so a drag that starts on the button has to pass the
    // picture, which has no handler, to get here.
    card.gameObject().addComponent<DragOnly>(log);
    Image& picture = box("picture", {0, 0}, {150, 150}, &card.transform());
    Button& button = box("button", {0, 0}, {80, 80}, &picture.transform()).gameObject().addComponent<Button>();
    int clicks = 0;
    button.onClick().addListener([&] { ++clicks; });

    down({0, 0});  // on the button inside the picture inside the card
    EXPECT_TRUE(button.pressed());
    // The press and the drag find their receivers separately: the button stays the pressed widget
    // while the card is dragged.
    move({0, 200});
    EXPECT_EQ(log, (Events{"card:begin", "card:drag"})) << "the button takes no drags; the card does";
    // Released outside the button, which ends its pressed state without a click. The log does not
    // change, as the card takes no end of drag.
    up({0, 200});
    EXPECT_FALSE(button.pressed());
    EXPECT_EQ(clicks, 0);

    tap({0, 0});
    EXPECT_EQ(clicks, 1);

    log.clear();
    down({50, 120});  // the picture has no handler: the card above it takes the drag
    move({50, 300});
    up({50, 300});
    EXPECT_EQ(log, (Events{"card:begin", "card:drag"}));
}

TEST_F(UiEvents, ButtonRunsListenersInOrderOnlyWhileInteractable) {
    Image& img = box("btn", {0, 0}, {200, 100});
    Button& b = img.gameObject().addComponent<Button>();
    std::vector<int> calls;
    b.onClick().addListener([&] { calls.push_back(1); });
    b.onClick().addListener([&] { calls.push_back(2); });
    tap({0, 0});
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));

    calls.clear();
    b.setInteractable(false);
    EXPECT_TRUE(b.disabled());
    // A press on a disabled button must not even set its pressed state, which is why press and
    // release are checked apart.
    down({0, 0});
    EXPECT_FALSE(b.pressed());
    up({0, 0});
    EXPECT_TRUE(calls.empty());

    // The button's own switch is turned back on first, so that only the group can be what disables
    // it below.
    b.setInteractable(true);
    CanvasGroup& group = canvas->gameObject().addComponent<CanvasGroup>();
    group.setInteractable(false);
    tap({0, 0});
    EXPECT_TRUE(calls.empty()) << "a group above switches the button off";
    EXPECT_TRUE(b.disabled());

    group.setInteractable(true);
    // Drops the first two listeners, so the next click must report 3 alone. The button keeps
    // working with listeners added afterwards.
    b.onClick().removeAllListeners();
    b.onClick().addListener([&] { calls.push_back(3); });
    tap({0, 0});
    EXPECT_EQ(calls, (std::vector<int>{3}));
}

TEST_F(UiEvents, GroupAlphaMultipliesDownTheTree) {
    Image& panel = box("panel", {0, 0}, {400, 400});
    Image& icon = box("icon", {0, 0}, {50, 50}, &panel.transform());
    icon.setColor(Color(1, 1, 1, 0.5f));
    panel.gameObject().addComponent<CanvasGroup>().setAlpha(0.5f);
    canvas->gameObject().addComponent<CanvasGroup>().setAlpha(0.8f);
    // The icon's own colour alpha, the panel's group and the canvas's group multiply: 0.5 · 0.5 ·
    // 0.8 = 0.2.
    EXPECT_FLOAT_EQ(icon.effectiveAlpha(), 0.5f * 0.5f * 0.8f);
    CanvasGroup& own = icon.gameObject().addComponent<CanvasGroup>();
    // Cuts off the groups above. The icon's own group was given no alpha and takes nothing away,
    // so only the 0.5 of its colour is left.
    own.setIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(icon.effectiveAlpha(), 0.5f);
}

TEST_F(UiEvents, InputFieldTakesIntegersWhileFocusedAndReportsTheEndOfTheEdit) {
    Image& bg = box("level field", {0, 0}, {300, 80});
    InputField& field = bg.gameObject().addComponent<InputField>();
    Text& shown = box("text", {0, 0}, {300, 80}, &bg.transform()).gameObject().addComponent<Text>();
    // The text covers the background at full size. With the text and the hint no longer targets,
    // the tap at the centre hits the background that carries the field.
    shown.setRaycastTarget(false);
    Text& hint = world.createObject("hint", &bg.transform()).addComponent<Text>("Level...");
    hint.setRaycastTarget(false);
    field.setTextComponent(&shown);
    field.setPlaceholder(&hint);
    field.setContentType(InputContentType::IntegerNumber);
    field.setCharacterLimit(4);
    std::vector<std::string> ended;
    field.onEndEdit().addListener([&](const std::string& t) { ended.push_back(t); });

    field.insertText("12");
    // Text sent before the field has the focus is dropped and not kept for later.
    EXPECT_EQ(field.text(), "") << "no typing without the focus";
    tap({0, 0});
    ASSERT_TRUE(field.isFocused());
    EXPECT_EQ(world.ui().focusedInputField(), &field);
    // The letter and the two-byte é are left out, which leaves "-427". The minus counts towards
    // the limit of four, so the field is now full and the "99" that follows is refused.
    field.insertText("-4a2é7");
    field.insertText("99");
    EXPECT_EQ(field.text(), "-427") << "digits and a leading minus, four at most";
    EXPECT_EQ(shown.text(), "-427");
    // The placeholder gives way as soon as there is text, and returns further down when the text
    // has been deleted.
    EXPECT_FALSE(hint.enabled());
    field.backspace();
    EXPECT_EQ(field.text(), "-42");

    // The field reaches only 40 units up from the centre, so this press lands on empty space. The
    // focus goes and the text is reported once.
    tap({0, 500});  // a press elsewhere ends the edit
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"-42"}));

    // A tap must not give the focus to a field that is switched off. No edit starts, so none is
    // reported either, as the final list shows.
    field.setInteractable(false);
    tap({0, 0});
    EXPECT_FALSE(field.isFocused());
    field.setInteractable(true);
    tap({0, 0});
    // The text "-42" was kept from the previous edit, so it takes three deletions to empty the
    // field.
    field.backspace();
    field.backspace();
    field.backspace();
    EXPECT_TRUE(hint.enabled());
    // Submitting also ends the edit, and an empty text is reported like any other.
    field.submit();
    EXPECT_EQ(ended, (std::vector<std::string>{"-42", ""}));
}

TEST_F(UiEvents, ScriptedSwipeDragsACardLikeAFinger) {
    Image& card = box("card", {0, -900}, {200, 300});
    record(card);
    // The swipe covers 900 units in ten steps of 90. The card does not follow, so the pointer soon
    // leaves it, yet the events must still go to the card.
    world.input().script().swipe(screen({0, -900}), screen({0, 0}), 10);
    // Two frames more than the ten steps, which leaves time for the release to be delivered.
    for (int i = 0; i < 12; ++i) frame();
    // Stops the test early if events are missing, as the lookups below would otherwise read
    // outside the log.
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[0], "card:down");
    EXPECT_EQ(log[1], "card:begin");
    EXPECT_EQ(log[log.size() - 2], "card:up");
    EXPECT_EQ(log.back(), "card:end");
    // One drag event per step: the first step already passes the threshold, so it both begins the
    // drag and counts as movement.
    EXPECT_EQ(std::count(log.begin(), log.end(), "card:drag"), 10);
}

TEST_F(UiEvents, WorldSpaceCanvasesAreHitThroughTheCameraAndSitBelowTheScreen) {
    GameObject& camObj = world.createObject("Main Camera");
    // The tag marks the camera that the world-space canvas is to be seen through; nothing in the
    // test hands the camera to the canvas directly.
    camObj.setTag("MainCamera");
    camObj.transform().setPosition({0.0f, 13.3f, -15.3f});
    camObj.transform().setEulerAngles({43.5f, 0.0f, 0.0f});
    Camera& cam = camObj.addComponent<Camera>();

    // A label standing above a unit at (1, 0, 2), facing the camera.
    GameObject& labelCanvas = world.createObject("label canvas");
    labelCanvas.addComponent<Canvas>(CanvasRenderMode::WorldSpace).rectTransform().setSizeDelta({200, 100});
    labelCanvas.transform().setPosition({1.0f, 2.0f, 2.0f});
    // At this scale 200 x 100 canvas units become 2 x 1 world units.
    labelCanvas.transform().setLocalScale(Vector3(0.01f));
    // Copies the camera's tilt, so the label faces the view squarely and is not seen at an angle.
    labelCanvas.transform().setRotation(cam.transform().rotation());
    GameObject& label = world.createObject("label", &labelCanvas.transform());
    label.addComponent<Image>().rectTransform().setSizeDelta({200, 100});

    // Projects the centre of the label to pixels, so the test needs no fixed screen position that
    // would depend on the camera's lens.
    const Vector2 onLabel = Vector2(cam.worldToScreenPoint({1.0f, 2.0f, 2.0f}));
    ASSERT_NE(world.ui().raycast(onLabel), nullptr);
    EXPECT_EQ(world.ui().raycast(onLabel)->gameObject().name(), "label");
    // The label's edge is only half a world unit above its centre, less than 40 pixels at this
    // distance, so the ray passes over it.
    EXPECT_EQ(world.ui().raycast(onLabel + Vector2(0, 40)), nullptr);

    // Converted back from pixels to the screen canvas, so the box lies over the label at the very
    // same point.
    box("hud", Vector2(canvas->screenToCanvasPoint(onLabel).value()), {100, 100});
    const auto all = world.ui().raycastAll(onLabel);
    // Both are hit, listed from front to back. The size is asserted first because the entries are
    // then read by index.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->gameObject().name(), "hud");
    EXPECT_EQ(all[1]->gameObject().name(), "label");
}

TEST_F(UiEvents, OnlyGraphicsThatAreActiveEnabledTargetsAreHit) {
    GameObject& camObj = world.createObject("Main Camera");
    camObj.setTag("MainCamera");
    camObj.transform().setPosition({0.0f, 0.0f, -10.0f});
    Camera& cam = camObj.addComponent<Camera>();
    // A bar of two images on a world-space canvas in front of the camera, over a HUD box.
    GameObject& bar = world.createObject("bar");
    bar.addComponent<Canvas>(CanvasRenderMode::WorldSpace).rectTransform().setSizeDelta({200, 100});
    bar.transform().setLocalScale(Vector3(0.01f));
    Image& back = world.createObject("back", &bar.transform()).addComponent<Image>();
    back.rectTransform().setSizeDelta({200, 100});
    // Starts switched off as a target. Being the earlier sibling, it also lies behind `fill`.
    back.setRaycastTarget(false);
    Image& fill = world.createObject("fill", &bar.transform()).addComponent<Image>();
    fill.rectTransform().setSizeDelta({200, 100});
    const Vector2 onBar = Vector2(cam.worldToScreenPoint({0.0f, 0.0f, 0.0f}));
    // Placed over the same pixel on the screen canvas, which comes before the world-space bar once
    // the box is a target.
    Image& hud = box("hud", Vector2(canvas->screenToCanvasPoint(onBar).value()), {50, 50});
    hud.setRaycastTarget(false);
    auto hit = [&] {
        // Looks only at the front entry of the list and ticks no frame, so each change has to show
        // at once.
        const auto all = world.ui().raycastAll(onBar);
        return all.empty() ? std::string("none") : all.front()->gameObject().name();
    };

    // The rows build on one another: each starts from the state the rows before it left, so
    // neither their order nor a single row can be changed alone.
    struct Change {
        const char* what;
        std::function<void()> apply;
        const char* hit;
    };
    const std::vector<Change> changes = {
        {"as built", [] {}, "fill"},
        {"fill no longer a target", [&] { fill.setRaycastTarget(false); }, "none"},
        {"back becomes one", [&] { back.setRaycastTarget(true); }, "back"},
        {"back disabled", [&] { back.setEnabled(false); }, "none"},
        {"back enabled", [&] { back.setEnabled(true); }, "back"},
        {"bar deactivated", [&] { bar.setActive(false); }, "none"},
        {"the HUD box becomes a target", [&] { hud.setRaycastTarget(true); }, "hud"},
        {"bar reactivated under it", [&] { bar.setActive(true); }, "hud"},
        {"the HUD box lets the pointer through", [&] { hud.setRaycastTarget(false); }, "back"},
        {"back destroyed",
         [&] {
             world.destroy(back.gameObject());
             // The one row that ticks after its change, so that the destroyed image is out of the
             // scene before the next hit test.
             frame();
         },
         "none"},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        EXPECT_EQ(hit(), c.hit);
    }
}

// The hit test keeps the order canvases were enabled in and each widget's matrix from the last
// test; every change below must show at once, with no frame in between.
TEST_F(UiEvents, HitTestsFollowCanvasEnablingAndMovesAtOnce) {
    GameObject& camObj = world.createObject("Main Camera");
    camObj.setTag("MainCamera");
    camObj.transform().setPosition({0.0f, 0.0f, -10.0f});
    camObj.addComponent<Camera>();
    // Made after the fixture's own canvas and with the same sort order, so it begins on top.
    Canvas& second = world.createObject("Second").addComponent<Canvas>();
    box("a", {0, 0}, {300, 300});
    Image& b = box("b", {0, 0}, {300, 300}, &second.transform());
    struct Change {
        const char* what;
        std::function<void()> apply;
        const char* hit;
    };
    // Applied one after another to the same scene, so each expected hit depends on the rows above
    // it.
    const std::vector<Change> changes = {
        {"equal sort orders: enabled later on top", [] {}, "b"},
        {"first canvas enabled again goes on top",
         [&] {
             // Switching off and on again moves the canvas to the end of the enabling order, which
             // decides between equal sort orders. An order remembered from the last test would
             // still answer "b".
             canvas->setEnabled(false);
             canvas->setEnabled(true);
         },
         "a"},
        {"second canvas off", [&] { second.setEnabled(false); }, "a"},
        {"second canvas on again", [&] { second.setEnabled(true); }, "b"},
        {"its widget moved away",
         [&] {
             // The box is 300 wide and now spans 250 to 550, which leaves the centre to `a`.
             b.rectTransform().setAnchoredPosition({400, 0});
         },
         "a"},
        {"and back",
         [&] {
             b.rectTransform().setAnchoredPosition({0, 0});
         },
         "b"},
        // A screen canvas's own transform does not count, though the widget's world matrix moves.
        {"its canvas moved",
         [&] {
             second.transform().setPosition({2, 0, 0});
         },
         "b"},
        {"both canvases off", [&] { canvas->setEnabled(false), second.setEnabled(false); }, "none"},
        {"second on, then first", [&] { second.setEnabled(true), canvas->setEnabled(true); }, "a"},
        {"first off, second shrunk beside the camera's axis",
         [&] {
             canvas->setEnabled(false);
             // Has no effect on the hit while the canvas is drawn on the screen, but it prepares
             // the last row. In the world the box will be 300 · 0.01 = 3 units wide around x = 2,
             // from 0.5 to 3.5, so the camera's axis at x = 0 passes beside it.
             second.transform().setLocalScale(Vector3(0.01f));
         },
         "b"},
        // The widget's world matrix stays; only the space the pointer comes in changes.
        {"second drawn in the world, off the centre of the view",
         [&] { second.setRenderMode(CanvasRenderMode::WorldSpace); }, "none"},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        // The same centre pixel is tested for each row. The conversion to pixels goes through the
        // first canvas, even in the rows where that canvas is disabled.
        EXPECT_EQ(hitName({0, 0}), c.hit);
    }
}
