/*
 * Holds the player's saved record and the unit, boss and level tables read from content files.
 * Tables are loaded and indexed in onCreate, the save is read in onStart, and from then on pausing
 * or quitting writes it back. The Change methods alter only the record in memory; it reaches the
 * store with the next GameSave. A record that cannot be read in full is copied to a numbered
 * backup slot before play goes on, because that next save overwrites the original.
 */
#include "game/core/DataManager.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/scene/FindObjects.h"
#include "engine/store/Store.h"
#include "game/Game.h"
#include "game/core/PlayerDataCheck.h"
#include "game/core/PlayerDataJson.h"
#include "game/core/UnitTableFiles.h"
#include "game/levels/LevelDataJson.h"
#include "game/ui/GamePlayCanvas.h"
#include "game/ui/UIManager.h"
#include "game/units/UnitTableRules.h"

namespace {

// Clips a sum made in 64 bits to the range of int: 2147483600 + 100 becomes 2147483647 instead of
// wrapping to a negative number.
int Saturate(std::int64_t v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace

DataManager::DataManager(engine::GameObject& owner) : PersistentSingleton<DataManager>(owner) {}

void DataManager::onCreate() {
    PersistentSingleton<DataManager>::onCreate();
    // Tables that are already filled in are kept. LoadContent logs its own failures, so start-up
    // goes on with whatever was read.
    if (actors.empty()) LoadContent(ContentDir(world()));
    SetupActorDict();
}

void DataManager::onStart() { GameLoad(); }

// Pausing and resuming are handled alike: both save.
void DataManager::onApplicationPause(bool /*paused*/) { GameSave(); }

void DataManager::onApplicationQuit() { GameSave(); }

// With no stored text the player gets a default record. Otherwise the text is parsed, backed up if
// damaged or unreadable, and the parsed record is used. Each path ends by setting isLoad, which
// allows saving.
void DataManager::GameLoad() {
    engine::Store& store = this->store();
    engine::Log& log = this->log();
    const std::optional<std::string> text = store.rawText(KEY::GAME_DATA);
    if (!text) {
        playerData = PlayerData{};
        isLoad = true;
        return;
    }
    const std::string where = "DataManager: store key \"" + KEY::GAME_DATA + "\": ";
    const PlayerDataReading read = ReadPlayerData(*text);
    if (read.damaged || read.unreadable) {
        // Never lose a save silently: the text stays beside the record read from it.
        const std::string slot = KeepUnreadable(*text);
        log.error(where + (read.unreadable ? "unreadable record (" : "damaged record (") + read.error +
                  "); kept under \"" + slot + "\", " +
                  (read.unreadable ? "starting from a new record." : "using the fields stored before the damage."));
    }
    if (!read.unreadable)  // otherwise the line above says it all
        for (const PlayerDataReading::Fix& fix : read.fixes) {
            // Wrong values are logged as errors, other adjustments as information.
            if (fix.wrong)
                log.error(where + "field " + fix.line);
            else
                log.info(where + "field " + fix.line);
        }
    playerData = read.record;
    isLoad = true;
}

std::string DataManager::UnreadableKey(int slot) { return KEY::GAME_DATA + ".unreadable-" + std::to_string(slot); }

// Returns the key under which the text is kept. All old copies are read into memory first, then
// trimmed and written back, so the slots stay numbered from 1 without gaps, oldest first.
std::string DataManager::KeepUnreadable(const std::string& text) {
    engine::Store& store = this->store();
    // Oldest first: the single copy older versions kept, then the numbered slots.
    std::vector<std::string> kept;
    if (auto legacy = store.rawText(LEGACY_BACKUP_KEY)) kept.push_back(std::move(*legacy));
    for (int slot = 1; slot <= MAX_UNREADABLE; ++slot)
        if (auto old = store.rawText(UnreadableKey(slot))) {
            // The same text met again (a run that ended before saving over it) is kept once.
            if (*old == text) return UnreadableKey(slot);
            kept.push_back(std::move(*old));
        }
    kept.push_back(text);
    const auto limit = static_cast<std::size_t>(MAX_UNREADABLE);
    // With a limit of 3, for example, three full slots and the new text make four, so the oldest
    // goes; a legacy copy on top makes five, and two go.
    if (kept.size() > limit) {
        const std::size_t dropped = kept.size() - limit;
        kept.erase(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(dropped));
        log().error("DataManager: store key \"" + KEY::GAME_DATA + "\": at most " + std::to_string(MAX_UNREADABLE) +
                    " unreadable records are kept; dropped the oldest" +
                    (dropped == 1 ? std::string() : " " + std::to_string(dropped)));
    }
    // The legacy text is already in the list, so unless it was trimmed it moves into slot 1.
    store.deleteKey(LEGACY_BACKUP_KEY);
    for (int slot = 1; slot <= MAX_UNREADABLE; ++slot) {
        const auto i = static_cast<std::size_t>(slot - 1);
        if (i < kept.size())
            store.setString(UnreadableKey(slot), std::move(kept[i]));
        else
            store.deleteKey(UnreadableKey(slot));
    }
    store.flush();
    // The new text was added last, so its slot number equals the count.
    return UnreadableKey(static_cast<int>(kept.size()));
}

void DataManager::GameSave() {
    // Before GameLoad has run, playerData does not hold the player's progress, and a pause at that
    // moment would overwrite the real save.
    if (!isLoad) return;
    engine::Store& store = this->store();
    store.setString(KEY::GAME_DATA, engine::toJson(playerData));
    store.flush();
}

// Empties the whole store, backup slots included; playerData in memory is left as it is.
void DataManager::ClearData() {
    engine::Store& store = this->store();
    store.deleteAll();
    store.flush();
}

// Sets the level when jumpToLevel is true, otherwise adds to it: level 0 with -1 gives -1, which
// is raised to 0.
void DataManager::ChangeLevel(int level, bool jumpToLevel) {
    const int next = jumpToLevel ? level : Saturate(static_cast<std::int64_t>(playerData.level) + level);
    // A negative level would reach the level builder; the first level is the floor.
    playerData.level = next < 0 ? 0 : next;
}

// A negative addGold lowers the total. The HUD text is refreshed only if a UIManager and its
// gameplay canvas are found.
void DataManager::ChangeGold(int addGold) {
    playerData.gold = Saturate(static_cast<std::int64_t>(playerData.gold) + addGold);
    if (auto* ui = engine::findObjectOfType<UIManager>(world(), true))
        if (auto* hud = ui->FindUI<GamePlayCanvas>(UIID::UICGamePlay)) hud->UpdateGoldText(playerData.gold);
}

void DataManager::ChangeBossLevel() {
    playerData.bossLevel += 1;
    if (playerData.bossLevel >= Constant::TOTAL_BOSS) playerData.bossLevel = 0;
}

void DataManager::ResetPowerBag() { playerData.powerBag = Constant::POWER_BASE; }

void DataManager::ChangePowerBag(bool isAdd) {
    const std::int64_t bag = playerData.powerBag;
    // Two percent in whole numbers, rounded towards zero: 3000 goes to 3060 or 2940, while a bag
    // from 0 to 49 has a step of 0. Working in 64 bits keeps the doubling from overflowing.
    const std::int64_t step = bag * 2 / 100;
    playerData.powerBag = Saturate(isAdd ? bag + step : bag - step);
}

// The dictionaries hold copies, and try_emplace keeps the first entry when an id occurs twice, so
// running this again does not replace entries.
void DataManager::SetupActorDict() {
    for (const ActorTypeData& table : actors) {
        for (const ActorData& entry : table.actorEvolutionType) actorDict.try_emplace(entry.id, entry);
        maxEvolutionDict.try_emplace(table.maxEvolutionData.id, table.maxEvolutionData);
    }
}

// Gives null for an unknown id; otherwise the pointer leads into actorDict, which keeps ownership.
const ActorData* DataManager::FindActor(EnumPrefab id) const {
    auto it = actorDict.find(id);
    return it == actorDict.end() ? nullptr : &it->second;
}

const MaxEvolutionData* DataManager::FindMaxEvolution(EnumPrefab id) const {
    auto it = maxEvolutionDict.find(id);
    return it == maxEvolutionDict.end() ? nullptr : &it->second;
}

std::vector<std::string> DataManager::ValidateActors(const std::vector<ActorTypeData>& tables) {
    return ValidateActorTables(tables);
}

std::vector<std::string> DataManager::ValidateBosses(const ActorTypeData& table) { return ValidateBossTable(table); }

// Carries on after a failure so that one run logs the problems of each table; the result is true
// only if nothing failed.
bool DataManager::LoadContent(const std::string& contentDir) {
    engine::Log& log = this->log();
    bool ok = true;
    // Unit tables.
    const std::string actorsFile = contentDir + "/units/actors.json";
    UnitTablesFile units;
    std::string error;
    if (!engine::loadJsonFile(actorsFile, units, error)) {
        log.error(error);
        ok = false;
    } else {
        const std::vector<std::string> problems = ValidateActors(units.actors);
        for (const std::string& p : problems) log.error(actorsFile + ": " + p);
        ok = ok && problems.empty();
        // Tables with reported problems are still taken over; only a file that fails to load
        // leaves the earlier ones in place.
        actors = std::move(units.actors);
    }
    const std::string bossFile = contentDir + "/units/bosses.json";
    BossTableFile boss;
    if (!engine::loadJsonFile(bossFile, boss, error)) {
        log.error(error);
        ok = false;
    } else {
        const std::vector<std::string> problems = ValidateBosses(boss.boss);
        for (const std::string& p : problems) log.error(bossFile + ": " + p);
        ok = ok && problems.empty();
        bosses = std::move(boss.boss);
    }
    // Authored levels, level_00.json, level_01.json, ... in stored-level order, when present.
    levels.clear();
    // Numbers below 10 get a leading zero: 7 gives level_07.json, 12 gives level_12.json. The
    // first absent number ends the list without an error.
    for (int i = 0;; ++i) {
        const std::string name = (i < 10 ? "/levels/level_0" : "/levels/level_") + std::to_string(i) + ".json";
        const std::string file = contentDir + name;
        // Passing an error code keeps exists from throwing on a file system error; it then returns
        // false and the loop ends.
        std::error_code missing;
        if (!std::filesystem::exists(file, missing)) break;
        // The start-up content check has read each level already: its record is shared.
        const std::shared_ptr<const LevelData> level = engine::loadJsonRecord<LevelData>(file, error);
        if (!level) {
            log.error(error);
            ok = false;
            break;  // a gap would shift every later level onto the wrong number
        }
        levels.push_back(*level);
    }
    return ok;
}
