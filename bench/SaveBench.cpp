// Cost of saving the player record as a level end does it: the record as JSON into the store and
// one durable transaction on disk (write-ahead log, full sync), and of reading a stored record
// field by field as a start does it.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/scene/World.h"
#include "engine/store/Store.h"
#include "game/core/PlayerDataCheck.h"
#include "game/core/PlayerDataJson.h"

static void BM_LevelEndSaveOnDisk(benchmark::State& state) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("hexhorde-bench-save-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        engine::WorldConfig config;
        config.dataDir = dir.string();
        engine::World world(config);
        PlayerData record;
        for (auto _ : state) {
            ++record.level;
            record.gold += 150;
            world.store().setString("gamedata", engine::toJson(record));
            if (!world.store().flush()) state.SkipWithError("the store refused the save");
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LevelEndSaveOnDisk)->Unit(benchmark::kMicrosecond);

static void BM_ReadStoredRecordFieldByField(benchmark::State& state) {
    const std::string text =
        R"({"level":1234,"gold":98765,"incomeLevel":40,"powerLevel":38,"bossLevel":2,"powerBag":15230,"currentTheme":31})";
    for (auto _ : state) benchmark::DoNotOptimize(ReadPlayerData(text));
}
BENCHMARK(BM_ReadStoredRecordFieldByField)->Unit(benchmark::kMicrosecond);
