// The bake's plan: a bot run collecting sprite uses, and the sizes chosen from them.
#include "game/art/sprites/SpriteBakePlan.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/time/Clock.h"
#include "game/Game.h"
#include "game/art/sprites/GameSprites.h"
#include "game/bot/AutoPlayer.h"

using engine::art::BakeRequest;
using engine::art::SpriteUse;

PlayedSpriteUses playSpriteUses(const std::string& contentDir, int first, int last, int width, int height,
                                std::uint64_t seed) {
    engine::WorldConfig config;
    config.contentDir = contentDir;
    config.seed = seed;
    config.screenWidth = width;
    config.screenHeight = height;
    engine::World world(config);
    world.scenes().loadScene(RegisterGame(world));
    AutoplayOptions options;
    options.firstLevel = first;
    options.lastLevel = last;
    AutoPlayer& bot = AttachAutoPlayer(world, options);
    PlayedSpriteUses played;
    // Five minutes of world time per level: levels 0 to 1 give 300 × 2 = 600 seconds. A bot that
    // gets stuck ends the loop here.
    const float capSeconds = 300.0f * static_cast<float>(last - first + 1);
    for (std::uint64_t frame = 0; !bot.finished() && world.clock().time() < capSeconds; ++frame) {
        world.tick(1.0f / 60.0f);
        if (frame % 6 == 0) engine::art::collectSpriteUses(world, gameSprites(), played.uses);
    }
    // The loop can stop between two collections, which are six frames apart, so the last state of
    // the screens is collected once more.
    engine::art::collectSpriteUses(world, gameSprites(), played.uses);
    played.levelsPlayed = static_cast<int>(bot.results().size());
    // A fault rules out success even if the bot reports that it has finished.
    played.finished = bot.finished() && bot.fault().empty();
    played.fault = bot.fault();
    return played;
}

std::vector<BakeRequest> planSpriteBake(const engine::art::SpriteBook& book, const std::vector<SpriteUse>& uses) {
    constexpr double kPhoneScale = static_cast<double>(kBakeScreenWidth) / 1080.0;
    struct Key {
        std::string sprite, variant;
        int aspect;  // the aspect's bucket for stretching sprites (about 10 % apart), else 0
        // By hand: the browser's standard library has no three-way comparison of strings.
        bool operator<(const Key& o) const {
            return std::tie(sprite, variant, aspect) < std::tie(o.sprite, o.variant, o.aspect);
        }
    };
    struct Size {
        std::optional<engine::Color> variant;
        double w = 0, h = 0;
    };
    std::map<Key, Size> sizes;
    std::map<std::string, bool> asked;
    for (const SpriteUse& u : uses) {
        const auto info = book.find(u.sprite);
        if (!info) continue;
        asked[u.sprite] = true;
        const engine::Vector2 n = info->nativeSize;
        double w = n.x * kPhoneScale, h = n.y * kPhoneScale;
        int aspect = 0;
        if (u.width > 0 && u.height > 0) {
            if (info->stretches) {
                w = u.width;
                h = u.height;
                // Ten times the natural logarithm of the aspect, rounded: 400 × 160 gives 9.16, so
                // bucket 9, and 440 × 160 gives 10.1, so bucket 10.
                aspect = static_cast<int>(std::lround(std::log(w / h) * 10.0));
            } else {
                // The smaller ratio keeps the sprite's shape inside the box: a 200 × 280 sprite
                // asked for at 100 × 100 gets k = 0.357, so about 71 × 100.
                const double k = std::min(u.width / n.x, u.height / n.y);
                w = n.x * k;
                h = n.y * k;
            }
        }
        // An absent variant shares the empty key. Width and height then grow separately, so the
        // two maxima of one entry can come from different uses.
        Size& s = sizes[{u.sprite, u.variant ? engine::art::variantKey(*u.variant) : "", aspect}];
        s.variant = u.variant;
        s.w = std::max(s.w, w);
        s.h = std::max(s.h, h);
    }
    std::vector<BakeRequest> requests;
    for (const engine::art::SpriteInfo& s : book.sprites()) {
        // A sprite asked for only with a variant counts as asked, so it gets no extra plain
        // picture.
        if (asked.count(s.name)) continue;
        asked[s.name] = true;
        sizes[{s.name, "", 0}] = {std::nullopt, s.nativeSize.x * kPhoneScale, s.nativeSize.y * kPhoneScale};
    }
    // Taking off 0.01 before rounding up keeps a tiny excess from costing a pixel: 217.005 stays
    // 217, while 216.67 becomes 217. The floor of 1 rules out empty pictures. Requests come out in
    // the map's order: sprite, variant, aspect.
    for (const auto& [key, size] : sizes)
        requests.push_back({key.sprite, size.variant, std::max(1, static_cast<int>(std::ceil(size.w - 0.01))),
                            std::max(1, static_cast<int>(std::ceil(size.h - 0.01)))});
    return requests;
}
