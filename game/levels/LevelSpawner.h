// Turns the stored level number into a built level when the gameplay scene starts; holds the
// level's flags for the match flow. Scene singleton.
#pragma once

#include <optional>

#include "game/framework/Singleton.h"
#include "game/levels/LevelData.h"

class LevelRandom;

class LevelSpawner : public Singleton<LevelSpawner> {
  public:
    explicit LevelSpawner(engine::GameObject& owner);

    /// Builds the level of the stored level number (or the designer's test level); only a
    /// spawner with its containers (the gameplay scene's) builds one.
    void onStart() override;

    /// Releases the theme (first child of themeContainer) to the pool.
    void DespawnTheme();
    void SetupExtraCard();
    void SetupTutorial();
    /// The theme of stored level L: snow / desert / forest on multiples of 30 / 20 / 10, else
    /// the stored one.
    static EnumPrefab ThemeFor(int level, EnumPrefab stored);

    LevelRandom* levelRandom = nullptr;
    engine::Transform* levelContainer = nullptr;
    engine::Transform* themeContainer = nullptr;
    bool hasDestroyCastle = false;
    bool hasUnlockCard = false;
    bool hasOfferCard = false;
    std::optional<LevelData> currentLevel;  ///< none for a generated level

  private:
    void PlaceTheme(int level);
    void BuildMap(const LevelData& level);
};
