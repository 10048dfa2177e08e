// Owns what the game keeps about the player (the record, saved under "gamedata" on pause, resume
// and quit only) and the authored tables every match reads: the unit tables, the levels, and the
// lookups built from the unit tables at creation. Process-wide; survives scene loads.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "game/core/PlayerData.h"
#include "game/framework/Singleton.h"
#include "game/levels/LevelData.h"
#include "game/units/ActorData.h"

class DataManager : public PersistentSingleton<DataManager> {
  public:
    explicit DataManager(engine::GameObject& owner);

    void onCreate() override;  ///< registers, loads the authored tables, builds the lookups
    void onStart() override;   ///< GameLoad()
    void onApplicationPause(bool paused) override;
    void onApplicationQuit() override;

    /// Reads the stored record (missing fields keep their defaults). An unreadable text is kept
    /// under BACKUP_KEY, one error line is written and the defaults are used. Writes nothing else.
    void GameLoad();
    /// Only after a load: the record as JSON under "gamedata", flushed at once.
    void GameSave();
    /// Deletes every key of the store; the record in memory stays.
    void ClearData();
    void ChangeLevel(int level, bool jumpToLevel);
    /// Adds (or, negative, removes) gold, saturating at the 32-bit limits; refreshes the HUD.
    void ChangeGold(int addGold);
    void ChangeBossLevel();
    void ResetPowerBag();
    /// +/- 2 % of the budget, truncated; saturates at the 32-bit limit.
    void ChangePowerBag(bool isAdd);
    /// Builds actorDict and maxEvolutionDict from `actors`; the first entry for an id wins.
    void SetupActorDict();

    /// Reads content/units/ (and content/levels/ when present) into `actors` and `levels`.
    /// Every problem is one error line (file, field, what); returns false if anything failed.
    bool LoadContent(const std::string& contentDir);

    /// Problems of the unit tables against the rules the code relies on (order, ids, tiers,
    /// enemy power >= 1 and rising), one "field: problem" text each; empty when sound.
    static std::vector<std::string> ValidateActors(const std::vector<ActorTypeData>& tables);
    static std::vector<std::string> ValidateBosses(const ActorTypeData& table);

    /// The unit table entry of a model, or null (an authoring error: the caller gives up).
    const ActorData* FindActor(EnumPrefab id) const;
    const MaxEvolutionData* FindMaxEvolution(EnumPrefab id) const;

    static inline const std::string BACKUP_KEY{"gamedata.unreadable"};

    PlayerData playerData;
    std::vector<ActorTypeData> actors;  ///< five colours and the sheep first, enemies from 6
    std::vector<LevelData> levels;      ///< entry i = stored level i
    std::unordered_map<EnumPrefab, ActorData> actorDict;
    std::unordered_map<EnumPrefab, MaxEvolutionData> maxEvolutionDict;
    bool isLoad = false;
    /// Base attributes of the three bosses (content/units/bosses.json), for the generator.
    ActorTypeData bosses;
};
