// The game's side of the content check: what a scratch world with the game registered in it
// offers (templates, scenes, clips, pictures) and the screens its builders make from a folder.
// Kept out of the content library, which must link without the game.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Templates.h"
#include "engine/scene/World.h"
#include "game/Game.h"
#include "game/art/sprites/GameSprites.h"
#include "game/content/ContentValidator.h"
#include "game/core/Catalogue.h"
#include "game/ui/ScreenLayout.h"
#include "game/ui/SoundManager.h"

namespace {

/// "file: field: message" lines of a log, for the files in `files` only, split into problems.
std::vector<ContentProblem> ErrorsOf(const engine::Log& log, const std::string& prefix,
                                     const std::set<std::string>& files) {
    std::vector<ContentProblem> out;
    for (const engine::LogLine& line : log.lines()) {
        if (line.severity != engine::Severity::Error || line.text.rfind(prefix, 0) != 0) continue;
        const std::string text = line.text.substr(prefix.size());
        const std::size_t cut = text.find(": ");
        if (cut == std::string::npos || !files.count(text.substr(0, cut))) continue;
        const std::string rest = text.substr(cut + 2);
        const std::size_t field = rest.find(": ");
        if (field == std::string::npos)
            out.push_back({text.substr(0, cut), "(root)", rest});
        else
            out.push_back({text.substr(0, cut), rest.substr(0, field), rest.substr(field + 2)});
    }
    return out;
}

}  // namespace

GameSurface GameContentSurface(const std::string& root) {
    engine::WorldConfig config;
    config.contentDir = root;
    engine::World scratch(config);
    RegisterGame(scratch);
    GameSurface surface;
    for (int v = 0; v < kEnumPrefabCount; ++v) {
        const std::string key(EnumPrefabName(static_cast<EnumPrefab>(v)));
        if (scratch.templates().has(key)) surface.templates.insert(key);
    }
    for (const char* scene : {"FirstLoading", "Startup", "GamePlay"})
        if (scratch.scenes().isRegistered(scene)) surface.scenes.insert(scene);
    // The clips the sound manager plays, read from a live one so a renamed clip cannot drift.
    const SoundManager& sound = scratch.createObject("SoundProbe").addComponent<SoundManager>();
    for (const SoundInfor* info :
         {&sound.InGameBg1, &sound.InGameBg2, &sound.InGameBattle, &sound.MeleeAtkSFX, &sound.LazerSFX,
          &sound.RangerSFX, &sound.ThunderSFX, &sound.MeteorSFX, &sound.SheepSFX, &sound.Card_Use_Fail, &sound.CoinSFX,
          &sound.Lose_SFX, &sound.Win_SFX, &sound.Reward_SFX, &sound.YeahSFX, &sound.Upgrade_SFX, &sound.UI_Click})
        if (!info->Clip.empty()) surface.clips.push_back(info->Clip);
    surface.isPicture = [](const std::string& name) { return gameSprites().find(name).has_value(); };
    // The screens' layout files are the only say in where the widgets sit, so every line a builder
    // writes (a refused field, an object without an entry, an entry without an object) counts.
    surface.buildScreens = [](const std::string& folder, const std::set<std::string>& readable) {
        engine::WorldConfig screensConfig;
        screensConfig.contentDir = folder;
        engine::World screens(screensConfig);
        RegisterGame(screens);
        for (const char* key : {"UI/UICGamePlay", "UI/UICVictory", "UI/UICFail", "UI/UICLoading"})
            screens.templates().instantiate(key);
        return ErrorsOf(screens.log(), folder + "/", readable);
    };
    surface.checkLayout = [](const engine::Json& json, const std::string& rel) {
        ScreenLayout layout;
        engine::Log log;
        layout.loadJson(json, rel, log);
        std::vector<std::string> out;
        for (const engine::LogLine& line : log.lines())
            if (line.severity == engine::Severity::Error)
                out.push_back(line.text.rfind(rel + ": ", 0) == 0 ? line.text.substr(rel.size() + 2) : line.text);
        return out;
    };
    return surface;
}

ContentReport ValidateContent(const std::string& root) {
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) return ValidateContent(root, GameSurface{});  // says "not a folder"
    return ValidateContent(root, GameContentSurface(root));
}
