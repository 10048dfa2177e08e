// The authored mix: every sound entry plays a clip that has a recipe, at a volume a source can
// take, and a broken mix file costs one line per bad field while the rest of it still counts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "game/Game.h"
#include "game/ui/SoundManager.h"
#include "tests/TempDir.h"

TEST(SoundMix, EveryShippedEntryHasARecipeAndAVolumeInRange) {
    engine::World w;
    SoundManager* sound = SoundManager::Instance(w);
    EXPECT_EQ(w.log().errorCount(), 0u);
    const auto entries = sound->Entries();
    EXPECT_EQ(entries.size(), 17u);
    for (const auto& [name, info] : entries) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(std::filesystem::exists(ContentDir(w) + "/sounds/" + info->Clip + ".json")) << info->Clip;
        EXPECT_GT(info->Volume, 0.0f);
        EXPECT_LE(info->Volume, 1.0f);
    }
    // Frequent hits sit under the rare jingles, or a fight drowns the win fanfare.
    EXPECT_LT(sound->MeleeAtkSFX.Volume, sound->Win_SFX.Volume);
}

TEST(SoundMix, ABrokenFieldIsReportedAndOnlyThatEntryKeepsItsDefault) {
    engine::World w;
    SoundManager* sound = SoundManager::Instance(w);
    const testing_support::TempDir dir;
    const std::string file = dir.file("sound.json");
    std::ofstream(file) << R"({"UI_Click": {"clip": "UI_Click", "volume": 2}, "Nope": {"volume": 0.5},
                              "CoinSFX": {"clip": "Win_SFX", "volume": 0.3}, "YeahSFX": {"clip": ""}})";
    const float click = sound->UI_Click.Volume;
    w.log().clear();
    EXPECT_FALSE(sound->LoadMix(file));
    EXPECT_EQ(w.log().errorCount(), 3u);
    EXPECT_TRUE(w.log().contains(file + ": UI_Click.volume: expected a number from 0 to 1"));
    EXPECT_TRUE(w.log().contains(file + ": Nope: no such sound"));
    EXPECT_TRUE(w.log().contains(file + ": YeahSFX.clip: expected a clip name"));
    EXPECT_FLOAT_EQ(sound->UI_Click.Volume, click);
    EXPECT_EQ(sound->YeahSFX.Clip, "YeahSFX");
    EXPECT_EQ(sound->CoinSFX.Clip, "Win_SFX");
    EXPECT_FLOAT_EQ(sound->CoinSFX.Volume, 0.3f);

    w.log().clear();
    EXPECT_FALSE(sound->LoadMix(dir.file("missing.json")));
    EXPECT_EQ(w.log().errorCount(), 1u);
}
