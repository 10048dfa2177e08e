// The game's sprites by name, size and layout, in the book's order: what the game's screens and
// the content check look up. No pictures here, so a headless run needs no drawing library; the
// desktop recipes (cairo/) draw each of these names.
#include <string>
#include <vector>

#include "game/art/sprites/GameSprites.h"

namespace {

std::vector<engine::art::SpriteInfo> buildInfos() {
    std::vector<engine::art::SpriteInfo> s;
    const auto add = [&s](std::string name, float w, float h, bool stretches) {
        s.push_back({std::move(name), engine::Vector2(w, h), stretches});
    };
    const char* const kinds[] = {"blue", "green", "orange", "purple", "red"};
    for (const char* kind : kinds) add(std::string("card_color_") + kind, 200, 280, false);
    for (const char* card : {"card_multiply", "card_add", "card_upgrade", "card_transform", "card_action"})
        add(card, 200, 280, false);
    for (const char* kind : kinds) add(std::string("card_bg_") + kind, 200, 280, false);
    for (const char* back : {"multiply", "add", "upgrade", "transform", "action"})
        add(std::string("card_bg_") + back, 200, 280, false);

    // Each state: the plain button (coloured by its variant), then one per colour.
    for (const char* state : {"", "_pressed", "_disabled"}) {
        add(std::string("button") + state, 400, 160, true);
        for (const char* colour : {"green", "blue", "orange", "red", "purple", "yellow"})
            add(std::string("button_") + colour + state, 400, 160, true);
    }

    for (const char* icon :
         {"icon_coin", "icon_video", "icon_gear", "icon_catalogue", "icon_power", "icon_lock", "icon_retry",
          "icon_close", "icon_sound_on", "icon_sound_off", "icon_vibration_on", "icon_vibration_off"})
        add(icon, 128, 128, false);
    for (const char* boss : {"boss_brontle", "boss_vesk", "boss_pellow"}) add(boss, 256, 256, false);

    add("progress_done", 64, 64, false);
    add("progress_todo", 64, 64, false);
    add("tutorial_hand", 160, 200, false);

    add("panel", 600, 400, true);
    add("panel_light", 600, 400, true);
    add("multiplier_bar", 800, 120, true);
    add("multiplier_arrow", 80, 112, false);
    add("target_ring", 256, 256, false);
    for (const char* bar : {"healthbar_frame", "healthbar_fill", "healthbar_fill_green", "healthbar_fill_red"})
        add(bar, 200, 32, true);

    add("app_icon", 256, 256, false);
    return s;
}

}  // namespace

const std::vector<engine::art::SpriteInfo>& gameSpriteInfos() {
    static const std::vector<engine::art::SpriteInfo> infos = buildInfos();
    return infos;
}
