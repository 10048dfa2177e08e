// The screen layout loader: file entries add to what is already there field by field, bad content
// costs one error line naming the file and the field, and laying out a screen names every object
// the layout misses and every entry the screen lacks.
#include <gtest/gtest.h>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/ui/ScreenLayout.h"

namespace {

using engine::Vector2;

// Feeds small JSON texts and object trees to the layout loader and checks the merged entries, the
// error lines and the components placed on the objects. Each test starts from the two entries
// built here, a button without text and a label with only text and font size, so fields can be
// seen to be kept, replaced or left unset. Loading comes first and merges a file into the entries;
// applyTree then matches entries to objects by name. Errors go to the log passed in, so a new log
// isolates the errors of one step.
ScreenLayout Defaults() {
    WidgetLayout button;
    button.anchorMin = button.anchorMax = Vector2(0.5f, 0.0f);
    button.position = Vector2(0.0f, 200.0f);
    button.size = Vector2(600.0f, 180.0f);
    button.sprite = "button_green";
    WidgetLayout label;
    label.text = "START";
    label.fontSize = 60.0f;
    return ScreenLayout({{"StartButton", button}, {"StartLabel", label}});
}

}  // namespace

TEST(HudScreenLayout, FileOverridesOnlyTheFieldsItGives) {
    engine::Log log;
    ScreenLayout layout = Defaults();
    // The button entry gives two fields, one of them new to it, and Extra is an entry the defaults
    // do not have. In the colour the last two hex digits are alpha: 80 is 128, so 128/255.
    const auto json = engine::Json::parse(
        R"({"widgets":{"StartButton":{"position":[10,300],"colour":"#FF000080"},"Extra":{"anchor":"top-right"}}})");
    EXPECT_TRUE(layout.loadJson(json, "hud.json", log));
    EXPECT_EQ(log.errorCount(), 0u);
    const WidgetLayout* b = layout.find("StartButton");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(*b->position, Vector2(10.0f, 300.0f));
    EXPECT_EQ(*b->size, Vector2(600.0f, 180.0f));  // kept from before
    EXPECT_EQ(*b->sprite, "button_green");
    EXPECT_NEAR(b->colour->a, 128.0f / 255.0f, 1e-6f);
    ASSERT_NE(layout.find("Extra"), nullptr);
    // The preset stands for the point (1, 1), the top right corner of the parent.
    EXPECT_EQ(*layout.find("Extra")->anchorMin, Vector2(1.0f, 1.0f));
    // New entries are listed after the ones already there.
    EXPECT_EQ(layout.names().back(), "Extra");
}

TEST(HudScreenLayout, BadFieldsAreNamedAndLeaveTheEntryAsItWas) {
    // The entry is the raw JSON value given to StartButton, and the fragment is the part of the
    // error line that must name the field. In the four-number anchor the left edge, 0.8, lies
    // beyond the right edge, 0.2, which is refused.
    struct Case {
        const char* entry;
        const char* fragment;
    } cases[] = {
        {R"({"size":[600]})", "hud.json: widgets.StartButton.size: expected [x, y]"},
        {R"({"size":[-1, 20]})", "widgets.StartButton.size: a size cannot be negative"},
        {R"({"sprite":"no_such_sprite"})", "widgets.StartButton.sprite: unknown sprite \"no_such_sprite\""},
        {R"({"colour":"red"})", "widgets.StartButton.colour: expected \"#RRGGBB\""},
        {R"({"anchor":"middle"})", "widgets.StartButton.anchor: unknown anchor preset \"middle\""},
        {R"({"anchor":[0.8,0,0.2,1]})", "widgets.StartButton.anchor: anchors must satisfy"},
        {R"({"fontSize":0})", "widgets.StartButton.fontSize: expected a number above 0"},
        {R"({"posiiton":[1,2]})", "widgets.StartButton.posiiton: unknown field"},
        {R"(7)", "widgets.StartButton: expected an object, found number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // A new log and new defaults for each case, so the count of one error belongs to this
        // entry alone.
        engine::Log log;
        ScreenLayout layout = Defaults();
        // Wraps the entry in a whole file: {"size":[600]} becomes
        // {"widgets":{"StartButton":{"size":[600]}}}.
        const auto json = engine::Json::parse(std::string(R"({"widgets":{"StartButton":)") + c.entry + "}}");
        EXPECT_FALSE(layout.loadJson(json, "hud.json", log));
        EXPECT_EQ(log.errorCount(), 1u);
        EXPECT_TRUE(log.contains(c.fragment));
        const WidgetLayout* b = layout.find("StartButton");
        // A refused value must not be stored, not even in part: after [-1, 20] the size is still
        // 600 by 180.
        EXPECT_EQ(*b->size, Vector2(600.0f, 180.0f));
        EXPECT_EQ(*b->sprite, "button_green");
    }
}

TEST(HudScreenLayout, AnUnreadableFileIsNamedAndChangesNothing) {
    engine::Log log;
    ScreenLayout layout = Defaults();
    EXPECT_FALSE(layout.loadFile("/nonexistent/hud.json", log));
    EXPECT_TRUE(log.contains("/nonexistent/hud.json"));
    EXPECT_EQ(*layout.find("StartButton")->position, Vector2(0.0f, 200.0f));
    engine::Log log2;
    // The key is misspelt, so the required widgets object is absent; that is an error too, not an
    // empty layout.
    EXPECT_FALSE(layout.loadJson(engine::Json::parse(R"({"widget":{}})"), "hud.json", log2));
    EXPECT_TRUE(log2.contains("hud.json: widgets: expected an object"));
}

TEST(HudScreenLayout, ApplyPlacesObjectsAndReportsEntriesWithoutObject) {
    engine::World w;
    engine::GameObject& root = w.createObject("Screen");
    engine::GameObject& button = w.createObject("StartButton", &root.transform());
    ScreenLayout layout = Defaults();
    engine::Log log;
    // Adds an entry for which the tree has no object. StartLabel has none either, so one unmatched
    // entry comes from the file and one from the defaults.
    layout.loadJson(engine::Json::parse(R"({"widgets":{"Renamed":{"position":[1,1]}}})"), "hud.json", log);
    layout.applyTree(root, log);
    auto* rect = button.getComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->anchorMin(), Vector2(0.5f, 0.0f));
    EXPECT_EQ(rect->anchoredPosition(), Vector2(0.0f, 200.0f));
    EXPECT_EQ(rect->sizeDelta(), Vector2(600.0f, 180.0f));
    // The test adds no Image itself; laying out an entry with a sprite has to provide one.
    auto* image = button.getComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->sprite().name, "button_green");
    // Both entries without an object are reported, so a renamed widget does not go unnoticed.
    EXPECT_TRUE(log.contains("widgets.StartLabel: no object of that name"));
    // The line carries the file name passed to loadJson, so the layout remembers where the entry
    // came from until it is applied.
    EXPECT_TRUE(log.contains("hud.json: widgets.Renamed: no object of that name"));
}

TEST(HudScreenLayout, ObjectsWithoutAnEntryAreNamedUnlessTheCodePlacesThem) {
    engine::World w;
    engine::GameObject& root = w.createObject("Screen");
    engine::GameObject& button = w.createObject("StartButton", &root.transform());
    // The label sits below the button and not directly below the screen, and still finds its
    // entry, so names are matched at any depth.
    w.createObject("StartLabel", &button.transform());
    engine::GameObject& fan = w.createObject("Fan", &root.transform());
    w.createObject("Anchor_0", &fan.transform());
    w.createObject("Stray", &button.transform());
    {
        engine::Log log;
        // Fan is listed as placed by code, which also covers Anchor_0 below it. StartButton and
        // StartLabel have entries, so Stray is the one object left to report.
        Defaults().applyTree(root, log, {"Fan"});
        EXPECT_EQ(log.errorCount(), 1u) << "the root, the placed fan and what lies below it need no entry";
        EXPECT_TRUE(log.contains("widgets.Stray: missing: this screen's object has no place"));
    }
    {
        // A file that did not load at all is named once, not once per object.
        engine::Log log;
        // This layout has no entries, so StartButton, StartLabel and Stray would each be reported
        // as missing if the failed load were not remembered.
        ScreenLayout layout;
        layout.loadFile("/nonexistent/hud.json", log);
        layout.applyTree(root, log, {"Fan"});
        EXPECT_EQ(log.errorCount(), 1u);
        EXPECT_TRUE(log.contains("/nonexistent/hud.json"));
    }
}
