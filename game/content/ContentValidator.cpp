/*
 * Checks a whole content folder against what the game's code can take and gathers every finding as
 * a file, a field and a message. ValidateContent makes one Validator and runs it once; each check
 * reads its files through Parse or Load, then walks the records and adds problems instead of
 * stopping at the first. Some checks leave results for later ones: the boss table and the
 * formation places feed the level and line-up checks, and the set of files already handled tells
 * the last pass what remains. The order in Run is therefore part of the rules. What only the
 * running game knows, such as templates, clips, scenes and screen builders, comes in through
 * GameSurface.
 */
#include "game/content/ContentValidator.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "engine/audio/Synth.h"
#include "engine/json/Json.h"
#include "game/bot/BalanceTargets.h"
#include "game/core/Catalogue.h"
#include "game/core/JsonVector.h"
#include "game/core/UnitTableFiles.h"
#include "game/framework/FrameworkContentJson.h"
#include "game/framework/NLXSettingConfigJson.h"
#include "game/levels/LevelDataJson.h"
#include "game/levels/LineUpsJson.h"
#include "game/ui/ScreenLayout.h"
#include "game/units/ActorDataJson.h"
#include "game/units/UnitTableRules.h"

namespace fs = std::filesystem;
using engine::Vector3;
namespace limits = content_limits;

namespace {

// --- the files' top-level records ----------------------------------------------------------------

struct FormationFile {
    // Positions relative to the formation's parent; PlaceAt adds kFormationParent before comparing
    // them with points in the levels and line-ups.
    std::vector<Vector3> places;
};
HEXHORDE_JSON_RECORD(FormationFile, places)

struct FirstLoadingFile {
    std::string sceneName = "Startup";
    float fakeLoadingTime = 7.0f;
    // Absent and null are both accepted; only a value that is present has to be above 0.
    std::optional<float> developmentLoadingTime;
};
HEXHORDE_JSON_RECORD(FirstLoadingFile, sceneName, fakeLoadingTime, developmentLoadingTime)

// --- geometry the code fixes -----------------------------------------------------------------------

constexpr Vector3 kFormationParent{0.0f, 0.0f, -2.0f};  // the formation's parent at stage 0
constexpr Vector3 kCastleAt{0.0f, 0.0f, 49.5f};         // the pool shifts it to 49
// Indexed by the tens digit of the stored level number in CheckLevel, so the order matters: level
// 9 takes the first, 19 the second, 29 the third.
constexpr EnumPrefab kBossOrder[] = {EnumPrefab::Prefab_Boss_Brontle, EnumPrefab::Prefab_Boss_Vesk,
                                     EnumPrefab::Prefab_Boss_Pellow};
// Stored numbers run from 0 to kLevelCount - 1; a file numbered at or above it is reported as one
// too many.
constexpr int kLevelCount = Constant::TOTAL_LEVEL;

/// The paths in a folder (and its subfolders when `deep`), without throwing as a range-for over a
/// directory iterator would. A folder that cannot be opened lists nothing (the files it should hold
/// are then reported missing); an entry that cannot be stepped past ends the listing and says so
/// in `error`, so the files after it are never passed over in silence.
std::vector<fs::path> Listing(const std::string& folder, bool deep, std::string& error) {
    // Entries come in the order the file system gives, which is unspecified; callers whose reports
    // depend on the order sort or use a set.
    std::vector<fs::path> out;
    std::error_code ec;
    // Steps with the error_code form of increment, since the plain ++ of a range-for may throw.
    // The loops below test `ec` before they go round again, so a failed step ends the listing.
    const auto stepped = [&](auto& it) {
        it.increment(ec);
        // `out.back()` exists here because both loops push the current entry before they step; it
        // names the last entry that was read.
        if (ec) error = "cannot be listed past " + out.back().filename().string() + ": " + ec.message();
        return !ec;
    };
    if (deep) {
        // A subfolder that refuses permission is skipped without an error. If the folder itself
        // cannot be opened, `ec` is set, the loop never starts and `error` stays empty.
        fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
        for (; !ec && it != end; stepped(it)) out.push_back(it->path());
    } else {
        fs::directory_iterator it(folder, ec), end;
        for (; !ec && it != end; stepped(it)) out.push_back(it->path());
    }
    return out;
}

// Compares axis by axis with a tolerance of 0.001, because positions go through decimal text and
// float sums. A castle at z 49.4995 still matches 49.5, one at 49.0 does not. A NaN coordinate
// matches nothing.
bool Near(Vector3 a, Vector3 b) {
    return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f && std::abs(a.z - b.z) < 1e-3f;
}

std::string Name(EnumPrefab id) { return std::string(EnumPrefabName(id)); }
// Builds the field path of a list element: Index("stages", 2) gives "stages[2]", and feeding a
// result back in gives nested paths such as "stages[2].cards[0]".
std::string Index(const std::string& list, std::size_t i) { return list + "[" + std::to_string(i) + "]"; }
std::string Count(std::size_t n) { return std::to_string(n); }
int Raw(EnumPrefab id) { return static_cast<int>(id); }

// Both ends are included. The kinds below are runs of consecutive enumerators, so inserting or
// reordering identifiers in EnumPrefab changes what these tests accept.
bool InRange(EnumPrefab id, EnumPrefab first, EnumPrefab last) { return Raw(id) >= Raw(first) && Raw(id) <= Raw(last); }
bool IsCard(EnumPrefab id) { return InRange(id, EnumPrefab::Prefab_Multiple_Card, EnumPrefab::Prefab_Upgrade_Card); }
bool IsColourModel(EnumPrefab id) {
    return InRange(id, EnumPrefab::Prefab_BlueMonster_1, EnumPrefab::Prefab_RedMonster_3);
}
bool IsEnemyModel(EnumPrefab id) {
    return InRange(id, EnumPrefab::Prefab_Enemy_Type_0, EnumPrefab::Prefab_Enemy_Type_19);
}

/// The digits of a name "level_<digits>.json" (ASCII digits, one at least), else empty. A
/// pattern compiled per check costs more than all the names it reads.
std::string_view LevelDigits(std::string_view name) {
    // The result is a view into `name`, so the caller's string has to outlive it.
    constexpr std::string_view kHead = "level_";
    constexpr std::string_view kTail = ".json";
    // The two fixed parts take 11 characters, so a name must be longer than that to hold a digit;
    // "level_.json" is refused. The length test also comes first so that the substr calls stay in
    // range.
    if (name.size() <= kHead.size() + kTail.size() || name.substr(0, kHead.size()) != kHead ||
        name.substr(name.size() - kTail.size()) != kTail)
        return {};
    // For "level_07.json" this is the two characters from position 6, "07". Leading zeros are
    // kept; the caller decides whether they are the right ones.
    const std::string_view digits = name.substr(kHead.size(), name.size() - kHead.size() - kTail.size());
    for (const char c : digits)
        if (c < '0' || c > '9') return {};
    return digits;
}

// The one spelling accepted for a level: at least two digits, so 7 gives levels/level_07.json and
// 12 gives levels/level_12.json. CheckLevels compares the names it finds with this.
std::string LevelFileName(int stored) {
    return (stored < 10 ? "levels/level_0" : "levels/level_") + std::to_string(stored) + ".json";
}

// Made for a single Run: the report is moved out at the end and the handled files are never reset.
// It keeps a reference to the GameSurface, which must outlive it.
class Validator {
  public:
    // Looks up each identifier's template once by name and keeps the answers as flags, because the
    // level checks ask for the same few dozen identifiers thousands of times.
    Validator(std::string root, const GameSurface& game) : root_(std::move(root)), game_(game) {
        for (int v = 0; v < kEnumPrefabCount; ++v)
            hasTemplate_[static_cast<std::size_t>(v)] = game_.templates.count(Name(static_cast<EnumPrefab>(v))) > 0;
    }

    // Bosses come before line-ups, which compare their own boss table with bosses_; the formation
    // comes before levels and line-ups, which look places up in places_. CheckTheRest has to be
    // last, since it reads only what no earlier check put into handled_.
    ContentReport Run() {
        CheckActors();
        CheckBosses();
        CheckFormation();
        CheckLevels();
        CheckLineUps();
        CheckSounds();
        CheckFramework();
        CheckScreens();
        CheckBalanceTargets();
        CheckTheRest();
        // A member is not moved on return by itself; without the move the whole problem list would
        // be copied.
        return std::move(report_);
    }

  private:
    // --- reporting ----------------------------------------------------------------------------

    void Add(const std::string& file, const std::string& field, const std::string& message) {
        report_.problems.push_back({file, field, message});
    }
    /// Listing() of a folder under the root ("" is the root itself); a listing cut short is a problem.
    std::vector<fs::path> List(const std::string& rel, bool deep = false) {
        // A folder that cannot be opened gives an empty list and no problem here. A listing cut
        // short still returns what was read up to that point, so those files are checked as well.
        std::string error;
        std::vector<fs::path> out = Listing(rel.empty() ? root_ : root_ + "/" + rel, deep, error);
        if (!error.empty()) Add(rel.empty() ? "." : rel, "(folder)", error);
        return out;
    }
    /// Takes a "field: problem" text apart.
    void AddSplit(const std::string& file, const std::string& text) {
        // Cuts at the first ": " only, so a message may hold further colons: "boss.health: bad: 0"
        // gives the field "boss.health" and the message "bad: 0". Text without a separator is
        // filed under (root).
        const std::size_t cut = text.find(": ");
        if (cut == std::string::npos)
            Add(file, "(root)", text);
        else
            Add(file, text.substr(0, cut), text.substr(cut + 2));
    }

    // --- reading --------------------------------------------------------------------------------

    /// The parsed file, valid while the validator lives; null (with its problem) when unreadable.
    const engine::Json* Parse(const std::string& rel) {
        // Entered before reading, so a file that fails here is not read and reported a second time
        // by CheckTheRest.
        handled_.insert(rel);
        const std::string file = root_ + "/" + rel;
        std::string error;
        // Receives the document when the reader hands over ownership; otherwise it stays empty and
        // the returned pointer refers to a document kept elsewhere.
        std::optional<engine::Json> own;
        const engine::Json* json = engine::parsedJsonFile(file, own, error);
        if (!json) {
            // The report already carries the relative path, so the full path in front is taken
            // off. Left in place, AddSplit would cut at its ": " and show the path as the field.
            if (error.rfind(file + ": ", 0) == 0) error.erase(0, file.size() + 2);
            std::error_code ec;
            // For a file that is not there, the reader's message gives way to one fixed wording,
            // filed under the field (file).
            if (!fs::exists(file, ec)) error = "(file): missing";
            AddSplit(rel, error);
            return nullptr;
        }
        // Counts files that parsed as JSON, whether or not their content passes the later checks.
        ++report_.filesChecked;
        // `own` ends with this call, so its document moves into the validator and the pointer is
        // set to the new home. A deque leaves its earlier elements in place when it grows; in a
        // vector, growth would break the pointers already handed out.
        if (own) json = &parsed_.emplace_back(std::move(*own));
        return json;
    }

    /// Reads `rel` into `record`; false (with its problem) when unreadable or of the wrong shape.
    template <class T>
    bool Load(const std::string& rel, T& record) {
        // After a false result `record` may be partly filled, so callers must leave it alone; they
        // return or skip their checks. The problem is already in the report and needs no second
        // one.
        const engine::Json* json = Parse(rel);
        if (!json) return false;
        std::string error;
        if (!engine::fromJsonValue(*json, record, error)) {
            AddSplit(rel, error);
            return false;
        }
        return true;
    }

    /// An identifier read from content is only a number: it must name a template the code
    /// registers, and one of the kind this field takes.
    bool CheckPrefab(const std::string& file, const std::string& field, EnumPrefab id,
                     const std::function<bool(EnumPrefab)>& allowed, const char* kind) {
        // Wraps a ready-made field name for the few one-off fields; loops should call
        // CheckPrefabAt so that the name is built only on failure.
        return CheckPrefabAt(
            file, [&field] { return field; }, id, allowed, kind);
    }
    /// CheckPrefab with the field's name made by `field()` only when there is a problem: a level
    /// names thousands of fields, nearly all of them fine.
    template <class FieldName>
    bool CheckPrefabAt(const std::string& file, const FieldName& field, EnumPrefab id,
                       const std::function<bool(EnumPrefab)>& allowed, const char* kind) {
        // Must stay ahead of HasTemplate, which uses the identifier as an array index without a
        // check of its own. Each failed step returns, so an identifier gets one problem at most.
        if (!IsValidPrefab(id)) {
            Add(file, field(), std::to_string(Raw(id)) + " is not an object template identifier (0..62)");
            return false;
        }
        if (!HasTemplate(id)) {
            Add(file, field(), Name(id) + " has no template");
            return false;
        }
        // Passing nullptr for `allowed` accepts each identifier that has a template; `kind` is
        // then never used and may be empty.
        if (allowed && !allowed(id)) {
            Add(file, field(), Name(id) + " is not " + kind);
            return false;
        }
        return true;
    }

    // Precondition: IsValidPrefab(id) holds, otherwise the index falls outside the array.
    bool HasTemplate(EnumPrefab id) const { return hasTemplate_[static_cast<std::size_t>(Raw(id))]; }

    // Checks only that each row's identifier has a template; the numbers in the rows are left to
    // the callers, whose rules differ from table to table.
    void CheckTable(const std::string& file, const std::string& at, const ActorTypeData& table) {
        for (std::size_t t = 0; t < table.actorEvolutionType.size(); ++t)
            CheckPrefabAt(
                file, [&] { return Index(at + ".actorEvolutionType", t) + ".id"; }, table.actorEvolutionType[t].id,
                nullptr, "");
    }

    // --- unit tables ----------------------------------------------------------------------------

    void CheckActors() {
        const std::string rel = "units/actors.json";
        UnitTablesFile units;
        if (!Load(rel, units)) return;
        // Identifiers are checked table by table; the rules that span the tables come from
        // ValidateActorTables, whose texts have the "field: problem" form that AddSplit takes
        // apart.
        for (std::size_t i = 0; i < units.actors.size(); ++i) CheckTable(rel, Index("actors", i), units.actors[i]);
        for (const std::string& p : ValidateActorTables(units.actors)) AddSplit(rel, p);
    }

    void CheckBosses() {
        const std::string rel = "units/bosses.json";
        BossTableFile file;
        if (!Load(rel, file)) return;
        CheckTable(rel, "boss", file.boss);
        // Kept rather than only reported, because an empty list is also the condition for storing
        // the table below.
        const std::vector<std::string> order = ValidateBossTable(file.boss);
        for (const std::string& p : order) AddSplit(rel, p);
        for (std::size_t k = 0; k < file.boss.actorEvolutionType.size(); ++k) {
            const ActorData& b = file.boss.actorEvolutionType[k];
            const std::string at = Index("boss.actorEvolutionType", k);
            if (b.health < 1) Add(rel, at + ".health", "must be at least 1");
            // Written as a negated comparison so that NaN fails too; `attackSpeed <= 0` would let
            // it through. The other float checks in this class use the same form.
            if (!(b.attackSpeed > 0.0f)) Add(rel, at + ".attackSpeed", "must be above 0 (seconds between blows)");
        }
        // Stored only when ValidateBossTable found nothing, so that CheckLineUps does not compare
        // against a table already known to be wrong. The move comes last because the loop above
        // still reads the rows.
        if (order.empty()) bosses_ = std::move(file.boss);
    }

    void CheckFormation() {
        const std::string rel = "units/formation.json";
        FormationFile formation;
        if (!Load(rel, formation)) return;
        // Too few places is reported but the list is still used, so units standing on the places
        // that do exist are not reported as well.
        if (formation.places.size() < static_cast<std::size_t>(Constant::MAX_PLAYER_SIDE))
            Add(rel, "places",
                std::to_string(formation.places.size()) + " places, at least " +
                    std::to_string(Constant::MAX_PLAYER_SIDE) + " needed (the largest army)");
        // Returns with places_ empty, which turns off the place checks later on. It also bounds
        // the pairwise comparison below, whose cost grows with the square of the count.
        if (formation.places.size() > limits::kFormationPlaces) {
            Add(rel, "places", Count(formation.places.size()) + " places, at most " + Count(limits::kFormationPlaces));
            return;
        }
        // Each place is compared only with those before it and the search stops at the first
        // match, so a pair is reported once, at the later index; three equal places give two
        // problems.
        for (std::size_t i = 0; i < formation.places.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (Near(formation.places[i], formation.places[j])) {
                    Add(rel, Index("places", i), "the same place as places[" + std::to_string(j) + "]");
                    break;
                }
        places_ = std::move(formation.places);
    }

    /// Index of the formation place a stage-0 point stands on, or -1 (and -2 with no formation).
    int PlaceAt(Vector3 point) const {
        // Tells "no formation to compare with" apart from "not on a place", so that one broken
        // formation file does not bring a problem for each unit.
        if (places_.empty()) return -2;
        // Moves the place into stage space by adding the parent's offset: a place at (1, 0, 3)
        // matches a point at (1, 0, 1). The lowest matching index wins.
        for (std::size_t i = 0; i < places_.size(); ++i)
            if (Near(places_[i] + kFormationParent, point)) return static_cast<int>(i);
        return -1;
    }

    /// A player unit must stand on a formation place nobody else holds: the army reserves it.
    template <class FieldName>
    void CheckOnFreePlace(const std::string& file, const FieldName& field, Vector3 point, std::set<int>& taken) {
        // `taken` belongs to the caller and sets the scope of the rule: one set for a level, a new
        // one for each player line-up. Only points on a real place enter it.
        const int place = PlaceAt(point);
        if (place == -2) return;  // the formation's own problem is reported already
        if (place < 0)
            Add(file, field(), "not on a formation place (a place of units/formation.json plus (0, 0, -2))");
        else if (!taken.insert(place).second)
            Add(file, field(), "formation place " + std::to_string(place) + " is already taken");
    }

    // --- authored levels ------------------------------------------------------------------------

    void CheckLevels() {
        // Which level files exist: the game reads level_00, level_01, ... and stops at a gap.
        std::set<int> present;
        // Collects the valid numbers first and reads the files afterwards, so gaps can be reported
        // and the levels are then checked in ascending order, whatever order the folder was listed
        // in.
        for (const fs::path& path : List("levels")) {
            const std::string name = path.filename().string();
            const std::string_view digits = LevelDigits(name);
            if (digits.empty()) continue;
            int number = -1;
            // Reports a number too large for int as an error instead of wrapping round. `digits`
            // points into `name`, which lives until the end of this pass.
            const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
            const std::string rel = "levels/" + name;
            // Rebuilding the name from the number catches wrong padding: "level_7.json" and
            // "level_007.json" both parse as 7, but only levels/level_07.json is the name for it.
            if (ec != std::errc() || end != digits.data() + digits.size() || rel != LevelFileName(number)) {
                // Marked as handled although it was not read, so CheckTheRest does not add a parse
                // problem to a file that should not be there at all.
                handled_.insert(rel);
                Add(rel, "(file)", "never read: levels are named level_00.json … level_29.json");
                continue;
            }
            present.insert(number);
        }
        // Each missing number gets its own problem, so a gap at 4 and one at 9 are both named in
        // one run.
        for (int stored = 0; stored < kLevelCount; ++stored)
            if (!present.count(stored))
                Add(LevelFileName(stored), "(file)",
                    "missing: the game holds exactly " + std::to_string(kLevelCount) +
                        " authored levels, without a gap");
        for (int stored : present) {
            if (stored >= kLevelCount) {
                // Reported without being opened; marking it keeps CheckTheRest from parsing it
                // later.
                handled_.insert(LevelFileName(stored));
                Add(LevelFileName(stored), "(file)",
                    "one level too many: the game holds exactly " + std::to_string(kLevelCount) + " authored levels");
                continue;
            }
            // Read as the game reads it, so the game's own load gets the record kept here.
            const std::string rel = LevelFileName(stored);
            const engine::Json* json = Parse(rel);
            if (!json) continue;
            std::string error;
            // The shared pointer keeps the record alive while CheckLevel walks it; null means the
            // JSON did not fit the record and `error` says where.
            const std::shared_ptr<const LevelData> level = engine::readJsonRecord<LevelData>(*json, error);
            if (level)
                CheckLevel(rel, stored, *level);
            else
                AddSplit(rel, error);
        }
    }

    /// A card's value by its kind: a colour card gives an ActorType, every other kind a count with
    /// a ceiling the army and the arithmetic behind it can take.
    void CheckCardValue(const std::string& file, const std::string& at, EnumPrefab kind, int value) {
        // The counterpart of CheckPrefab: takes a ready-made field name, for the two cards that
        // belong to the level itself.
        CheckCardValueAt(
            file, [&at] { return at; }, kind, value);
    }
    template <class FieldName>
    void CheckCardValueAt(const std::string& file, const FieldName& at, EnumPrefab kind, int value) {
        // Leaves before the count rules, since 0 is a proper colour but would fail the "below 1"
        // test.
        if (kind == EnumPrefab::Prefab_Color_Card) {
            if (value < 0 || value > 4) Add(file, at(), std::to_string(value) + " is not a colour (0 Blue … 4 Red)");
            return;
        }
        if (value < 1) {
            Add(file, at(), std::to_string(value) + " is below 1");
            return;
        }
        // Multiplying cards have their own ceiling, adding and transforming cards share the one
        // for units per card, and the remaining kinds take the general amount.
        const int most = kind == EnumPrefab::Prefab_Multiple_Card ? limits::kMultiplyFactor
                         : kind == EnumPrefab::Prefab_Add_Card || kind == EnumPrefab::Prefab_Transform_Card
                             ? limits::kUnitsPerCard
                             : limits::kCardAmount;
        if (value > most)
            Add(file, at(), std::to_string(value) + " is above " + std::to_string(most) + " for " + Name(kind));
    }

    void CheckLevel(const std::string& file, int stored, const LevelData& level) {
        // Carries on after an empty list: the stage loop then does nothing, while the level-wide
        // rules below can still report.
        if (level.stages.empty()) Add(file, "stages", "empty: a level has at least one stage");
        if (level.stages.size() > limits::kStagesPerLevel) {
            // Nothing else is worth reading: the stages are laid out for at most this many.
            Add(file, "stages", Count(level.stages.size()) + " stages, at most " + Count(limits::kStagesPerLevel));
            return;
        }
        if (level.destroyCastle && level.stages.size() != 3)
            Add(file, "stages", std::to_string(level.stages.size()) + " stages, a castle level has three");
        // On an offer level one slot of the hand is kept back for the offered card, so each stage
        // may deal one card fewer.
        const std::size_t handCap = level.hasOfferCard ? limits::kCardsPerHand - 1 : limits::kCardsPerHand;
        std::size_t playerUnits = 0;
        // Shared by all of stage 0's player units, so a second unit on the same place is reported
        // at the later one.
        std::set<int> taken;
        // Gathers the bosses of all stages; the boss-level rule after the loop compares the whole
        // list.
        std::vector<EnumPrefab> bosses;
        for (std::size_t s = 0; s < level.stages.size(); ++s) {
            const LevelBaseData& st = level.stages[s];
            const std::string at = Index("stages", s);
            // True for the last stage of a castle level only; that stage follows opposite rules:
            // no enemies, no cards, and a castle among its decorations.
            const bool castleEnd = level.destroyCastle && s + 1 == level.stages.size();
            const bool hasEnemies = !st.enemySides.empty() || !st.boss.empty();
            // The fight of a stage starts only when its hand is used up; the castle ends the last one.
            if (castleEnd) {
                if (hasEnemies) Add(file, at, "the castle's stage holds enemies");
                if (!st.cards.empty()) Add(file, at + ".cards", "the castle's stage deals no cards");
            } else if (!hasEnemies) {
                Add(file, at, "no enemies: only a castle level's last stage goes without");
            } else if (st.cards.empty()) {
                Add(file, at + ".cards", "empty: a stage with enemies needs cards, or its fight never starts");
            }
            // The two lists are added up because both put enemies on the same stage; keeping each
            // under the limit alone would not be enough.
            if (st.enemySides.size() + st.boss.size() > limits::kEnemiesPerStage)
                Add(file, at,
                    Count(st.enemySides.size() + st.boss.size()) + " enemies (enemySides and boss), at most " +
                        Count(limits::kEnemiesPerStage));
            if (st.decoratedObj.size() > limits::kDecorationsPerStage)
                Add(file, at + ".decoratedObj",
                    Count(st.decoratedObj.size()) + " decorations, at most " + Count(limits::kDecorationsPerStage));
            // Summed over all stages, even though units outside stage 0 are a problem of their
            // own, and tested once after the loop.
            playerUnits += st.playerSides.size();
            if (st.cards.size() > handCap)
                Add(file, at + ".cards",
                    std::to_string(st.cards.size()) + " cards, at most " + std::to_string(handCap) +
                        (level.hasOfferCard ? " on an offer level" : ""));
            for (std::size_t c = 0; c < st.cards.size(); ++c) {
                const auto field = [&](const char* name) { return Index(at + ".cards", c) + name; };
                // The value is looked at only once the identifier is known to be a card, because
                // the kind decides which range applies to it.
                if (CheckPrefabAt(
                        file, [&] { return field(".enumPrefab"); }, st.cards[c].enumPrefab, IsCard, "a card template"))
                    CheckCardValueAt(
                        file, [&] { return field(".number"); }, st.cards[c].enumPrefab, st.cards[c].number);
            }
            for (std::size_t p = 0; p < st.playerSides.size(); ++p) {
                const auto field = [&](const char* name) { return Index(at + ".playerSides", p) + name; };
                CheckPrefabAt(
                    file, [&] { return field(".enumPrefab"); }, st.playerSides[p].enumPrefab, IsColourModel,
                    "a colour model (Prefab_BlueMonster_1 … Prefab_RedMonster_3)");
                // Places are measured in stage 0's coordinates, so positions in later stages are
                // not compared; units there are reported as a whole just below.
                if (s == 0)
                    CheckOnFreePlace(
                        file, [&] { return field(".position"); }, st.playerSides[p].position, taken);
            }
            // The whole army is placed at the start, on the formation of stage 0.
            if (s != 0 && !st.playerSides.empty()) Add(file, at + ".playerSides", "player units stand in stage 0 only");
            for (std::size_t e = 0; e < st.enemySides.size(); ++e)
                CheckPrefabAt(
                    file, [&] { return Index(at + ".enemySides", e) + ".enumPrefab"; }, st.enemySides[e].enumPrefab,
                    IsEnemyModel, "an enemy model (Prefab_Enemy_Type_0 … Prefab_Enemy_Type_19)");
            for (std::size_t b = 0; b < st.boss.size(); ++b) {
                const EnemyMapData& entry = st.boss[b];
                const std::string field = Index(at + ".boss", b);
                // The list may hold ordinary enemy models besides bosses, since its entries carry
                // their own health, damage and speed. Only real bosses go into `bosses`, so such
                // an enemy does not turn a level into a boss level.
                if (CheckPrefabAt(
                        file, [&] { return field + ".enumPrefab"; }, entry.enumPrefab,
                        [](EnumPrefab id) { return IsEnemyModel(id) || IsBoss(id); }, "an enemy model or a boss") &&
                    IsBoss(entry.enumPrefab))
                    bosses.push_back(entry.enumPrefab);
                if (entry.health < 1) Add(file, field + ".health", "must be at least 1");
                if (entry.damage < 1) Add(file, field + ".damage", "must be at least 1");
                if (!(entry.attackSpeed > 0.0f))
                    Add(file, field + ".attackSpeed", "must be above 0 (seconds between blows)");
                if (!(entry.attackRange > 0.0f)) Add(file, field + ".attackRange", "must be above 0");
            }
            for (std::size_t d = 0; d < st.decoratedObj.size(); ++d) {
                const auto field = [&] { return Index(at + ".decoratedObj", d); };
                const ObjectMapData& deco = st.decoratedObj[d];
                // The position rules that follow depend on which object this is, so a bad
                // identifier ends the work on this decoration.
                if (!CheckPrefabAt(
                        file, [&] { return field() + ".enumPrefab"; }, deco.enumPrefab, nullptr, ""))
                    continue;
                // A castle in the wrong stage gets this one problem; its position is compared only
                // when the stage is right.
                if (deco.enumPrefab == EnumPrefab::Prefab_Castle && !castleEnd)
                    Add(file, field(), "the castle belongs to a castle level's last stage");
                else if (deco.enumPrefab == EnumPrefab::Prefab_Castle && !Near(deco.position, kCastleAt))
                    Add(file, field() + ".position", "the castle stands at (0, 0, 49.5)");
            }
            // Only asks whether there is a castle; where it stands was checked in the loop above.
            if (castleEnd && std::none_of(st.decoratedObj.begin(), st.decoratedObj.end(), [](const ObjectMapData& d) {
                    return d.enumPrefab == EnumPrefab::Prefab_Castle;
                }))
                Add(file, at + ".decoratedObj", "a castle level's last stage holds the castle (Prefab_Castle)");
        }
        if (playerUnits > limits::kPlayerUnits)
            Add(file, "stages[0].playerSides",
                Count(playerUnits) + " player units, at most " + Count(limits::kPlayerUnits) + " (the largest army)");
        // The boss counter, the HUD's portraits and the generator tell one story: Brontle, Vesk, Pellow.
        if (stored % 10 == 9) {
            // Stored numbers count from 0, so the boss levels are 9, 19 and 29. For 19, 19 / 10 is
            // 1 and the boss wanted is the second in kBossOrder, Vesk.
            const EnumPrefab want = kBossOrder[(stored / 10) % 3];
            if (level.stages.size() != 1) Add(file, "stages", "a boss level has exactly one stage");
            // Comparing whole lists covers no boss, the wrong boss and several bosses in one test.
            if (bosses != std::vector<EnumPrefab>{want})
                Add(file, "stages[0].boss", "a boss level holds one boss, " + Name(want));
        } else if (!bosses.empty()) {
            Add(file, "stages", "a boss on a level that is not a boss level (9, 19, 29)");
        }
        // Without the flag the offer fields are not checked at all, so unused values there do no
        // harm. As with dealt cards, the number is checked only after the type has passed.
        if (level.hasOfferCard && CheckPrefab(file, "offerCardType", level.offerCardType, IsCard, "a card template"))
            CheckCardValue(file, "offerCardInt", level.offerCardType, level.offerCardInt);
        // The bonus card's label always reads "x" + value.
        if (CheckPrefab(file, "bonusCardType", level.bonusCardType, IsCard, "a card template"))
            CheckCardValue(file, "bonusCardInt", EnumPrefab::Prefab_Multiple_Card, level.bonusCardInt);
        if (level.hasUnlockCard) {
            // `rfind` with position 0 tests the prefix only. The picture lookup may be left unset
            // by the caller; then the prefix is the whole test.
            if (level.cardToUnlock.rfind("card_", 0) != 0 || (game_.isPicture && !game_.isPicture(level.cardToUnlock)))
                Add(file, "cardToUnlock",
                    engine::quotedText(level.cardToUnlock) +
                        " is not a card picture (card_multiply, card_color_blue, ...)");
        }
    }

    // --- generator line-ups ---------------------------------------------------------------------

    void CheckLineUps() {
        const std::string rel = "levels/lineups.json";
        LineUps content;
        if (!Load(rel, content)) return;
        for (const std::string& p : content.Validate()) AddSplit(rel, p);
        // Enough candidates that two generated levels in a row rarely look alike.
        const std::pair<const char*, std::size_t> counts[] = {{"player_LineUp", content.player_LineUp.size()},
                                                              {"lineUp_s1", content.lineUp_s1.size()},
                                                              {"lineUp_s2", content.lineUp_s2.size()}};
        // A list of one or two line-ups is too short here; an empty list gets no message from this
        // loop. The lower and upper limits apply to each list separately.
        for (const auto& [name, count] : counts) {
            if (count > 0 && count < 3) Add(rel, name, std::to_string(count) + " line-ups, at least 3 needed");
            if (count > limits::kLineUpsPerList)
                Add(rel, name, Count(count) + " line-ups, at most " + Count(limits::kLineUpsPerList));
        }

        // Compared with `availableClass` element by element, so the order counts as well as the
        // members: indices 0 to 2 are the melee models, 3 and 4 the ranged ones.
        const std::vector<EnumPrefab> tierOne = {EnumPrefab::Prefab_BlueMonster_1, EnumPrefab::Prefab_GreenMonster_1,
                                                 EnumPrefab::Prefab_OrangeMonster_1, EnumPrefab::Prefab_PurpleMonster_1,
                                                 EnumPrefab::Prefab_RedMonster_1};
        for (std::size_t i = 0; i < content.player_LineUp.size(); ++i) {
            // New for each line-up: two line-ups are alternatives and may use the same places,
            // while the teams within one stand on the field together and may not.
            std::set<int> taken;
            std::size_t markers = 0;
            const PlayerLineUp& lineUp = content.player_LineUp[i];
            if (lineUp.teams.size() > limits::kTeamsPerLineUp)
                Add(rel, Index("player_LineUp", i) + ".teams",
                    Count(lineUp.teams.size()) + " teams, at most " + Count(limits::kTeamsPerLineUp));
            for (std::size_t t = 0; t < lineUp.teams.size(); ++t) {
                const PlayerTeam& team = lineUp.teams[t];
                const std::string at = Index(Index("player_LineUp", i) + ".teams", t);
                for (std::size_t c = 0; c < team.availableClass.size(); ++c)
                    CheckPrefabAt(
                        rel, [&] { return Index(at + ".availableClass", c); }, team.availableClass[c], nullptr, "");
                // Melee draws take [0, 3) and ranged draws [3, 5): the order is the rule.
                if (team.availableClass.size() == tierOne.size() && team.availableClass != tierOne)
                    Add(rel, at + ".availableClass",
                        "must be the tier-1 models in colour order (Blue, Green, Orange, Purple, Red): melee first, "
                        "ranged from the fourth");
                if (team.playerPos.empty()) Add(rel, at + ".playerPos", "empty: a team has at least one marker");
                for (std::size_t p = 0; p < team.playerPos.size(); ++p)
                    CheckOnFreePlace(
                        rel, [&] { return Index(at + ".playerPos", p); }, team.playerPos[p], taken);
                // Added up across the teams, since the limit is on the army they form together.
                markers += team.playerPos.size();
            }
            if (markers > limits::kPlayerUnits)
                Add(rel, Index("player_LineUp", i) + ".teams",
                    Count(markers) + " markers, at most " + Count(limits::kPlayerUnits) + " (the largest army)");
        }
        // Holds pointers to the two enemy lists so that one loop serves both without copying them;
        // the name doubles as the start of the field path.
        const std::pair<const char*, const std::vector<EnemyLineup>*> stages[] = {{"lineUp_s1", &content.lineUp_s1},
                                                                                  {"lineUp_s2", &content.lineUp_s2}};
        for (const auto& [name, list] : stages)
            for (std::size_t i = 0; i < list->size(); ++i) {
                const EnemyLineup& lineUp = (*list)[i];
                const std::string at = Index(name, i);
                std::size_t markers = 0;
                for (std::size_t t = 0; t < lineUp.teams.size(); ++t) {
                    if (lineUp.teams[t].enemyPos.empty())
                        Add(rel, Index(at + ".teams", t) + ".enemyPos", "empty: a team has at least one marker");
                    // Counted before the limit on teams is tested, so a line-up can be reported
                    // for both its teams and its markers.
                    markers += lineUp.teams[t].enemyPos.size();
                }
                if (lineUp.teams.size() > limits::kTeamsPerLineUp)
                    Add(rel, at + ".teams",
                        Count(lineUp.teams.size()) + " teams, at most " + Count(limits::kTeamsPerLineUp));
                // One enemy at most per marker: the markers bound the stage's enemies.
                if (markers > limits::kEnemiesPerStage)
                    Add(rel, at + ".teams",
                        Count(markers) + " markers, at most " + Count(limits::kEnemiesPerStage) +
                            " (enemies per stage)");
                CheckTable(rel, at + ".maxLvEnemy", lineUp.maxLvEnemy);
                // Looks at the first row only, and only if there is one; indexing an empty table
                // would be undefined behaviour.
                if (!lineUp.maxLvEnemy.actorEvolutionType.empty() &&
                    !(lineUp.maxLvEnemy.actorEvolutionType[0].attackSpeed > 0.0f))
                    Add(rel, at + ".maxLvEnemy.actorEvolutionType[0].attackSpeed", "must be above 0");
            }
        CheckTable(rel, "boss", content.boss);
        // The three-row test guards the call, so a table of another length is not passed to
        // ValidateBossTable from here.
        if (content.boss.actorEvolutionType.size() == 3)
            for (const std::string& p : ValidateBossTable(content.boss)) AddSplit(rel, p);
        // The generator reads the boss table of units/bosses.json; this copy must not tell another story.
        if (bosses_ && content.boss.actorEvolutionType.size() == bosses_->actorEvolutionType.size())
            for (std::size_t k = 0; k < content.boss.actorEvolutionType.size(); ++k) {
                const ActorData& a = content.boss.actorEvolutionType[k];
                const ActorData& b = bosses_->actorEvolutionType[k];
                // Only health and damage have to agree; other differences between the two tables
                // pass. The loop runs only when units/bosses.json was accepted and both tables
                // have the same length, so the shared index stays in range.
                if (a.health != b.health || a.damage != b.damage)
                    Add(rel, Index("boss.actorEvolutionType", k), "health and damage differ from units/bosses.json");
            }
    }

    // --- sounds and framework -------------------------------------------------------------------

    void CheckSounds() {
        // Names without extension of the sound files that parsed as JSON, matched against the
        // clips of the game below.
        std::set<std::string> recipes;
        std::vector<fs::path> files;
        for (const fs::path& path : List("sounds"))
            if (path.extension() == ".json") files.push_back(path);
        // Folder order is unspecified; sorting makes the problems come out in the same order on
        // each machine.
        std::sort(files.begin(), files.end());
        for (const fs::path& path : files) {
            const std::string rel = "sounds/" + path.filename().string();
            const engine::Json* json = Parse(rel);
            if (!json) continue;
            std::string error;
            // The file name without its extension is the clip's name: for sounds/hit.json the
            // recipe is checked as "hit".
            if (!engine::synth::parseRecipe(*json, path.stem().string(), error)) AddSplit(rel, error);
            // Entered even if the recipe was refused just above, so its clip is not called missing
            // on top of that.
            recipes.insert(path.stem().string());
        }
        // Works in one direction: each clip the game plays needs a file, while a recipe that no
        // clip uses is no problem.
        for (const std::string& clip : game_.clips)
            if (!recipes.count(clip)) Add("sounds/" + clip + ".json", "(file)", "missing: the game plays this clip");
    }

    void CheckFramework() {
        {
            const std::string rel = "framework/nlx_settings.json";
            NLX::NLXSettingConfig settings;
            // Load comes first in the condition, so the settings are looked at only when they were
            // read; its own failure is already in the report.
            if (Load(rel, settings) && settings.enableAds && settings.adsLibrary == NLX::AdsLibrary::None)
                Add(rel, "adsLibrary", "ads are on but no ad library is chosen");
        }
        {
            const std::string rel = "framework/first_loading.json";
            FirstLoadingFile layout;
            if (Load(rel, layout)) {
                // The scene is compared by exact name with the set the game supplies, so a
                // difference in case counts as unknown.
                if (!game_.scenes.count(layout.sceneName))
                    Add(rel, "sceneName", engine::quotedText(layout.sceneName) + " is not a scene of the game");
                if (!(layout.fakeLoadingTime > 0.0f)) Add(rel, "fakeLoadingTime", "must be above 0 (seconds)");
                if (layout.developmentLoadingTime && !(*layout.developmentLoadingTime > 0.0f))
                    Add(rel, "developmentLoadingTime", "must be above 0 (seconds), or null");
            }
        }
        {
            const std::string rel = "framework/sdk_standins.json";
            NLX::StandInSettings settings;
            // Returning is fine here only because this is the last block; a check added after it
            // would be skipped whenever this file fails to load.
            if (!Load(rel, settings)) return;
            const std::pair<const char*, const NLX::Sdk::AdStandInConfig*> sdks[] = {
                {"mobileAds", &settings.mobileAds}, {"mediation", &settings.mediation}};
            // Both ends are allowed: 0 never fills, 1 always does. The negated form refuses NaN as
            // well.
            auto rate = [&](const std::string& field, float value) {
                if (!(value >= 0.0f && value <= 1.0f)) Add(rel, field, "a fill rate lies in [0, 1]");
            };
            // Both ad services follow the same rules, so they go through one loop; `name` starts
            // the field path, as in "mobileAds.unitFill[0].fillRate".
            for (const auto& [name, sdk] : sdks) {
                const std::string at = name;
                rate(at + ".fillRate", sdk->fillRate);
                for (std::size_t u = 0; u < sdk->unitFill.size(); ++u)
                    rate(Index(at + ".unitFill", u) + ".fillRate", sdk->unitFill[u].fillRate);
                if (!(sdk->initLatency >= 0.0f)) Add(rel, at + ".initLatency", "must not be negative (seconds)");
                if (!(sdk->loadLatency >= 0.0f)) Add(rel, at + ".loadLatency", "must not be negative (seconds)");
                if (!(sdk->adLength > 0.0f)) Add(rel, at + ".adLength", "must be above 0 (seconds)");
                if (!(sdk->skipAfter >= 0.0f)) Add(rel, at + ".skipAfter", "must not be negative (seconds)");
            }
            if (!(settings.analytics.dependencyCheckMs >= 0.0f))
                Add(rel, "analytics.dependencyCheckMs", "must not be negative (milliseconds)");
        }
    }

    // --- screens ----------------------------------------------------------------------------------

    /// The screens built from this folder, as the game builds them: their layout files are the only
    /// say in where the widgets sit, so every line a builder writes (a refused field, an object
    /// without an entry, an entry without an object) stops the game here.
    void CheckScreens() {
        // Layout files that parsed. The screen builders receive this set and so can tell which
        // files have already been reported as unreadable.
        std::set<std::string> readable;
        for (const char* rel : kScreenLayoutFiles)
            if (Parse(rel)) readable.insert(rel);
        // The builder is optional. Without it the layouts have still been parsed above, and by
        // that marked as handled.
        if (!game_.buildScreens) return;
        for (ContentProblem& problem : game_.buildScreens(root_, readable))
            report_.problems.push_back(std::move(problem));
    }

    // --- balance bands ---------------------------------------------------------------------------

    void CheckBalanceTargets() {
        const engine::Json* json = Parse(kBalanceTargetsFile);
        if (!json) return;
        // The leading `::` picks the free function; without it the name would find this member
        // function, which takes no arguments.
        for (const TargetProblem& p : ::CheckBalanceTargets(*json, nullptr))
            Add(kBalanceTargetsFile, p.field, p.message);
    }

    // --- everything else ------------------------------------------------------------------------

    /// Files no reader above knows: screen layouts and the like must at least be JSON objects,
    /// and any other JSON file must parse.
    void CheckTheRest() {
        std::vector<std::string> rest;
        std::error_code ec;
        // Walks the whole tree from the root, so JSON files in folders that no check above knows
        // are found too.
        for (const fs::path& path : List("", true)) {
            if (!fs::is_regular_file(path, ec) || path.extension() != ".json") continue;
            // handled_ holds paths relative to the root with forward slashes. generic_string gives
            // that form on Windows too; with backslashes no path would match and each file would
            // be read again.
            const std::string rel = path.lexically_relative(root_).generic_string();
            // Collected first and parsed later, because Parse itself adds to handled_ and because
            // the list is still to be sorted.
            if (!handled_.count(rel)) rest.push_back(rel);
        }
        std::sort(rest.begin(), rest.end());
        for (const std::string& rel : rest) {
            // For files outside ui/ this call is the whole check; Parse reports a failure itself,
            // and null skips the tests below.
            const engine::Json* json = Parse(rel);
            if (json && rel.rfind("ui/", 0) == 0 && !json->is_object()) {
                Add(rel, "(root)", std::string("expected an object, found ") + json->type_name());
            } else if (json && rel.rfind("ui/", 0) == 0 && json->contains("widgets")) {
                // A screen layout: the loader's own checks, so a bad field stops the build here
                // instead of leaving a silent default on screen.
                if (game_.checkLayout)
                    for (const std::string& p : game_.checkLayout(*json, rel)) AddSplit(rel, p);
            }
        }
    }

    std::string root_;
    // Held by reference and not copied, so the caller's object must last until Run returns.
    const GameSurface& game_;
    ContentReport report_;
    // Paths relative to the root of files read or already reported; CheckTheRest leaves them out.
    std::set<std::string> handled_;
    std::deque<engine::Json> parsed_;  ///< what Parse read when no memo keeps it
    // Empty until CheckBosses accepts units/bosses.json; while it is empty the comparison in
    // CheckLineUps is skipped.
    std::optional<ActorTypeData> bosses_;
    // Empty when units/formation.json could not be used; PlaceAt then answers -2 and the place
    // checks say nothing.
    std::vector<Vector3> places_;
    /// game_.templates by identifier (valid ones only), so a check needs no name built.
    std::array<bool, kEnumPrefabCount> hasTemplate_{};
};

}  // namespace

// Joins the three parts as "file: field: message", for example "units/formation.json: places[3]:
// the same place as places[1]".
std::string ContentProblem::line() const { return file + ": " + field + ": " + message; }

// The folder is a macro fixed at build time, so a program moved to another machine has to pass its
// own path to ValidateContent.
std::string DefaultContentDir() { return HEXHORDE_CONTENT_DIR; }

// The only way in to the Validator. Problems come back in the report, including a root that is no
// folder and standard exceptions thrown during the run.
ContentReport ValidateContent(const std::string& root, const GameSurface& game) {
    std::error_code ec;
    // The error_code form does not throw; a path that cannot be examined counts as not being a
    // folder.
    if (!fs::is_directory(root, ec)) {
        ContentReport report;
        report.problems.push_back({root, "(file)", "not a folder"});
        return report;
    }
    try {
        // The Validator is a temporary, and its parsed documents go with it; the report is moved
        // out and holds its own strings.
        return Validator(root, game).Run();
    } catch (const std::exception& e) {
        // The rules above report rather than throw; this keeps a fault among them (or memory
        // running out on a huge file) from ending the game or the tool without a line.
        ContentReport report;
        // What the run had found before the exception is lost with the Validator, so this report
        // holds a single problem.
        report.problems.push_back({root, "(file)", std::string("cannot be checked: ") + e.what()});
        return report;
    }
}
