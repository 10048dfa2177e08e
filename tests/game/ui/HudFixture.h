// The game booted with a given player record up to the open gameplay HUD, plus helpers that find
// the HUD's widgets by name and press them through the pointer, as a player would.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Templates.h"
#include "engine/scene/World.h"
#include "engine/store/Store.h"
#include "engine/ui/RectTransform.h"
#include "game/Game.h"
#include "game/core/CoreRegistry.h"
#include "game/core/DataManager.h"
#include "game/core/PlayerData.h"
#include "game/core/PlayerDataJson.h"
#include "game/framework/NLXSettingConfig.h"
#include "game/framework/ads/AdsManager.h"
#include "game/ui/GamePlayCanvas.h"
#include "game/ui/UIManager.h"

namespace hudtest {

constexpr float kFrame = 1.0f / 60.0f;

inline engine::WorldConfig Config(const std::string& dataDir = {}) {
    engine::WorldConfig c;
    c.dataDir = dataDir;
    c.echoLog = std::getenv("HUD_ECHO") != nullptr;  // HUD_ECHO=1 shows the game's log while debugging a test
    return c;
}

struct HudWorld {
    engine::World w;
    GamePlayCanvas* hud = nullptr;

    explicit HudWorld(const PlayerData& record = {}, const engine::WorldConfig& config = Config()) : w(config) {
        RegisterGame(w);
        w.store().setString("gamedata", engine::toJson(record));
        w.scenes().loadScene(kStartupScene);
        EXPECT_TRUE(runUntil([&] { return UIManager::Instance(w)->IsOpenedUI(UIID::UICGamePlay); }, 6.0f));
        hud = UIManager::Instance(w)->FindUI<GamePlayCanvas>(UIID::UICGamePlay);
        EXPECT_NE(hud, nullptr);
        // Without a first loading there is no ad service. A development build's service with ads
        // switched off grants every rewarded video at once.
        if (config.developmentBuild) {
            w.assets().registerAsset<NLX::NLXSettingConfig>("NLX Settings", [] {
                auto settings = std::make_shared<NLX::NLXSettingConfig>();
                settings->enableAds = false;
                return settings;
            });
            w.createObject("AdsManager").addComponent<NLX::Ads::AdsManager>();
        }
        run(0.3f);  // the start panel's bars settle
    }

    PlayerData& data() { return DataManager::Instance(w)->playerData; }

    void run(float seconds) {
        for (float t = 0.0f; t < seconds; t += kFrame) w.tick(kFrame);
    }
    bool runUntil(const std::function<bool()>& done, float seconds) {
        for (float t = 0.0f; t < seconds; t += kFrame) {
            w.tick(kFrame);
            if (done()) return true;
        }
        return false;
    }

    /// The HUD's object of that name, active or not; null when there is none.
    engine::GameObject* find(const std::string& name) const {
        std::vector<engine::Transform*> stack{&hud->transform()};
        while (!stack.empty()) {
            engine::Transform* t = stack.back();
            stack.pop_back();
            if (t->gameObject().name() == name) return &t->gameObject();
            for (engine::Transform* c : t->children()) stack.push_back(c);
        }
        return nullptr;
    }
    bool shown(const std::string& name) const {
        engine::GameObject* obj = find(name);
        return obj && obj->activeInHierarchy();
    }
    /// Switched on itself, whatever its parents are.
    bool on(const std::string& name) const {
        engine::GameObject* obj = find(name);
        return obj && obj->activeSelf();
    }
    engine::Vector2 centreOf(const std::string& name) const {
        auto* rect = find(name)->getComponent<engine::RectTransform>();
        const auto c = rect->screenCorners();
        return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    }
    /// A tap on the widget's centre: down in one frame, up in the next.
    void press(const std::string& name) {
        ASSERT_TRUE(shown(name)) << name << " is not on screen";
        const engine::Vector2 at = centreOf(name);
        w.input().pointerDown(at);
        w.tick(kFrame);
        w.input().pointerUp(at);
        w.tick(kFrame);
    }
    /// Closes and opens the HUD again: a new start-panel visit.
    void reopen() {
        UIManager::Instance(w)->CloseUI(UIID::UICGamePlay);
        UIManager::Instance(w)->OpenUI(UIID::UICGamePlay);
        w.tick(kFrame);
    }
};

inline PlayerData Record(int level, int gold = 0) {
    PlayerData r;
    r.level = level;
    r.gold = gold;
    return r;
}

}  // namespace hudtest
