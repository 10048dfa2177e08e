// The stand-in ad overlay's layout: what it draws must sit where a player looks for it.
#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/framework/sdk/AdStandIn.h"
#include "game/framework/sdk/AdViews.h"

namespace {

// Finds an object by name, depth first from a given root, so that the layout test can reach the
// close box and its label inside the ad overlay and compare their corners on screen. The root
// itself counts as a match, the first match wins, and null means that nothing in the subtree has
// the name.
engine::GameObject* Named(engine::Transform& root, const std::string& name) {
    if (root.gameObject().name() == name) return &root.gameObject();
    for (engine::Transform* c : root.children())
        if (engine::GameObject* found = Named(*c, name)) return found;
    return nullptr;
}

}  // namespace

TEST(AdOverlayLayout, TheCloseMarkSitsInsideItsBoxForEveryFormat) {
    for (NLX::Sdk::AdFormat format :
         {NLX::Sdk::AdFormat::Interstitial, NLX::Sdk::AdFormat::Rewarded, NLX::Sdk::AdFormat::AppOpen}) {
        engine::World world;
        NLX::Sdk::AdOverlayView view(world, "Ads", format, [] {});
        world.tick(1.0f / 60.0f);
        engine::GameObject* box = Named(view.Root()->transform(), "CloseButton");
        ASSERT_NE(box, nullptr);
        // The search starts at the box, so a "Label" elsewhere in the overlay cannot be picked up
        // by mistake.
        engine::GameObject* mark = Named(box->transform(), "Label");
        ASSERT_NE(mark, nullptr);
        ASSERT_EQ(mark->getComponent<engine::Text>()->text(), "X");
        const auto outer = box->getComponent<engine::RectTransform>()->screenCorners();
        const auto inner = mark->getComponent<engine::RectTransform>()->screenCorners();
        for (const engine::Vector3& p : inner) {
            // Corner 0 serves as the lower bound and corner 2 as the upper one on both axes, with
            // half a unit of slack for rounding.
            EXPECT_GE(p.x, outer[0].x - 0.5f);
            EXPECT_LE(p.x, outer[2].x + 0.5f);
            EXPECT_GE(p.y, outer[0].y - 0.5f);
            EXPECT_LE(p.y, outer[2].y + 0.5f);
        }
        // And the box itself is on the screen, in the top-right corner.
        EXPECT_LE(outer[2].x, static_cast<float>(world.app().screenWidth()));
        EXPECT_LE(outer[2].y, static_cast<float>(world.app().screenHeight()));
        // The left edge must lie in the last 30 % of the width: on a screen 1000 wide, beyond 700.
        EXPECT_GT(outer[0].x, world.app().screenWidth() * 0.7f);
    }
}
