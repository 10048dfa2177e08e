// The bake of the game's sprites: baked and resampled, every sprite looks like its drawing at
// the same size; the bake holds every picture the screen layouts name and every (sprite,
// variant) a bot run on another screen asks for, at no smaller size than the phone asks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/json/Json.h"
#include "engine/render/Bitmap.h"
#include "game/art/sprites/GameSprites.h"
#include "game/art/sprites/SpriteBakePlan.h"
#include "game/cards/CardFace.h"

using namespace engine;
using namespace engine::art;

namespace {

using Pair = std::pair<std::string, std::string>;  // sprite, variant key ("" = own colours)

Pair pairOf(const std::string& sprite, const std::optional<Color>& variant) {
    return {sprite, variant ? variantKey(*variant) : ""};
}

std::set<Pair> pairsOf(const std::vector<BakeRequest>& plan) {
    std::set<Pair> out;
    for (const BakeRequest& r : plan) out.insert(pairOf(r.sprite, r.variant));
    return out;
}

void spriteNames(const nlohmann::ordered_json& j, std::set<std::string>& out) {
    if (j.is_object()) {
        for (const auto& [key, value] : j.items()) {
            if (key == "sprite" && value.is_string()) out.insert(value.get<std::string>());
            spriteNames(value, out);
        }
    } else if (j.is_array()) {
        for (const auto& value : j) spriteNames(value, out);
    }
}

Bitmap asBitmap(const Image& im) {
    Bitmap b(im.width, im.height);
    b.rgba = im.rgba;
    return b;
}

}  // namespace

TEST(SpriteBake, EveryBakedSpriteLooksLikeItsDrawing) {
    const std::vector<BakeRequest> plan = planSpriteBake(gameSprites(), {});
    ASSERT_EQ(plan.size(), gameSprites().sprites().size());
    const SpriteBook baked =
        bakedSpriteBook(bakeSprites(gameSprites(), plan), [](const std::string& line) { ADD_FAILURE() << line; });
    for (const SpriteInfo& s : gameSprites().sprites()) {
        for (const double share : {0.8, 0.45}) {
            const int w = static_cast<int>(s.nativeSize.x * share), h = static_cast<int>(s.nativeSize.y * share);
            SCOPED_TRACE(s.name + " " + std::to_string(w) + "x" + std::to_string(h));
            const Image picture = baked.render(s.name, w, h);
            ASSERT_TRUE(picture.ok()) << picture.error;
            const BitmapDifference d =
                compareBitmaps(asBitmap(picture), asBitmap(gameSprites().render(s.name, w, h)), 64);
            // Antialiased edges and cairo's hinted labels differ a little between sizes; a wrong
            // placement or aspect is off by tens.
            EXPECT_LT(d.meanAbsolute, 4.5);
            EXPECT_LT(d.worstPixelShare, 0.04);
        }
    }
}

TEST(SpriteBake, HoldsWhatTheLayoutsNameAndWhatAnotherRunAsksFor) {
    const PlayedSpriteUses bakeRun =
        playSpriteUses("", kBakeFirstLevel, kBakeLastLevel, kBakeScreenWidth, kBakeScreenHeight, kBakeSeed);
    ASSERT_TRUE(bakeRun.finished) << bakeRun.fault;
    const std::vector<BakeRequest> plan = planSpriteBake(gameSprites(), bakeRun.uses);
    const std::set<Pair> baked = pairsOf(plan);

    // Every sprite of the book, and so every name a layout or a template may use.
    for (const SpriteInfo& s : gameSprites().sprites()) EXPECT_TRUE(baked.count({s.name, ""})) << s.name;
    std::set<std::string> named;
    for (const auto& file : std::filesystem::directory_iterator(std::string(HEXHORDE_CONTENT_DIR) + "/ui")) {
        if (file.path().extension() != ".json") continue;
        std::ifstream in(file.path());
        spriteNames(nlohmann::ordered_json::parse(in), named);
    }
    for (const CardType type :
         {CardType::Multiple, CardType::Add, CardType::Transform, CardType::Action, CardType::Upgrade, CardType::Color})
        for (int colour = 0; colour < 5; ++colour) named.insert(CardFaceSprite(type, colour));
    EXPECT_GT(named.size(), 10u);
    for (const std::string& name : named) EXPECT_TRUE(baked.count({name, ""})) << name;

    // On the phone no picture the run asked for is larger than its bake.
    for (const SpriteUse& u : bakeRun.uses) {
        const auto info = gameSprites().find(u.sprite);
        if (!info || u.width == 0) continue;
        const double k = info->stretches ? 1.0 : std::min(u.width / info->nativeSize.x, u.height / info->nativeSize.y);
        const double w = info->stretches ? u.width : info->nativeSize.x * k;
        const double h = info->stretches ? u.height : info->nativeSize.y * k;
        const bool covered = std::any_of(plan.begin(), plan.end(), [&](const BakeRequest& r) {
            return pairOf(r.sprite, r.variant) == pairOf(u.sprite, u.variant) && r.width >= w - 0.5 &&
                   r.height >= h - 0.5 &&
                   (!info->stretches ||
                    std::abs(std::log(static_cast<double>(r.width) / r.height) - std::log(w / h)) < 0.1);
        });
        EXPECT_TRUE(covered) << u.sprite << " " << u.width << "x" << u.height;
    }

    // Another screen and seed ask for nothing the bake lacks.
    const PlayedSpriteUses other = playSpriteUses("", 0, 1, 591, 1280, 5);
    ASSERT_TRUE(other.finished) << other.fault;
    EXPECT_GT(other.uses.size(), 20u);
    for (const SpriteUse& u : other.uses)
        EXPECT_TRUE(baked.count(pairOf(u.sprite, u.variant)) || !gameSprites().find(u.sprite))
            << u.sprite << (u.variant ? " " + variantKey(*u.variant) : "");
}
