/*
 * Turns the settings JSON into a config object, and that object into a set of define names.
 * RegisterSettingsAsset installs a loader under the key "NLX Settings", and LoadData and
 * LoadDataOrDefaults ask for that key, so registration has to come first. While the file is read,
 * the name tables and codecs here turn flag names into bits; Changes tests those bits to decide
 * which symbols enter or leave the set.
 */
#include "game/framework/NLXSettingConfig.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/log/Log.h"
#include "engine/scene/Templates.h"
#include "engine/scene/WorldSystems.h"
#include "game/framework/NLXSettingConfigJson.h"

namespace NLX {

namespace {

// Indexed by the numeric value of Define, so the order must follow that enum; two swapped entries
// would make Changes set the wrong symbol.
constexpr std::array<const char*, 13> kDefineNames = {
    "NLX_TWEENING",         "NLX_NOTIFICATION",     "NLX_IAP",
    "NLX_ADS_TESTMODE",     "NLX_ADS_ADMOB",        "NLX_ADS_MAX",
    "NLX_ANALYZE_FIREBASE", "NLX_ANALYZE_APPFLYER", "NLX_DEBUG_NORMAL",
    "NLX_DEBUG_WARNING",    "NLX_DEBUG_ERROR",      "NLX_DEBUG_ASSERT",
    "NLX_ADDRESSABLE",
};

bool HasBit(std::int32_t value, std::int32_t bit) { return (value & bit) != 0; }
template <class E>
std::int32_t Raw(E e) {
    return static_cast<std::int32_t>(e);
}

// The match is exact, including case. When no name fits, `value` is left as it was.
template <class E, std::size_t N>
bool FromName(std::string_view name, E& value, const std::array<std::pair<const char*, E>, N>& names) {
    for (const auto& [n, v] : names)
        if (name == n) {
            value = v;
            return true;
        }
    return false;
}

// A flag set: a number, one name, or a list of names.
template <class E, std::size_t N>
bool ReadFlags(const engine::Json& in, E& value, std::string& problem,
               const std::array<std::pair<const char*, E>, N>& names) {
    // Adds one item's bits to `bits`. It serves both a lone value and each entry of a list, so a
    // list may mix names and numbers, and [1, 4] gives 5. A list inside a list is refused.
    auto one = [&](const engine::Json& item, std::int32_t& bits) {
        if (item.is_number_integer()) {
            // This `one` is the item's number and hides the lambda of the same name. The number is
            // taken as raw bits and not compared with the name table.
            std::int32_t one = 0;
            if (!engine::json_detail::readInteger(item, one, problem)) return false;
            bits |= one;
            return true;
        }
        if (item.is_string()) {
            E e{};
            if (FromName(item.get_ref<const std::string&>(), e, names)) {
                bits |= Raw(e);
                return true;
            }
            problem = "unknown name \"" + item.get<std::string>() + "\"";
            return false;
        }
        problem = std::string("expected a number, a name or a list of names, found ") + item.type_name();
        return false;
    };
    // An empty list succeeds with 0. A bad item ends the read before `value` is assigned, so the
    // caller's value stays unchanged on failure.
    std::int32_t bits = 0;
    if (in.is_array()) {
        for (const auto& item : in)
            if (!one(item, bits)) return false;
    } else if (!one(in, bits)) {
        return false;
    }
    value = static_cast<E>(bits);
    return true;
}

constexpr std::array<std::pair<const char*, Ads::AdsType>, 5> kAdsTypeNames = {{
    {"None", Ads::AdsType::None},
    {"OpenAds", Ads::AdsType::OpenAds},
    {"Banner", Ads::AdsType::Banner},
    {"Interstitial", Ads::AdsType::Interstitial},
    {"RewardedVideo", Ads::AdsType::RewardedVideo},
}};
constexpr std::array<std::pair<const char*, DebugLogLevel>, 5> kLogLevelNames = {{
    {"None", DebugLogLevel::None},
    {"Debug", DebugLogLevel::Debug},
    {"Warning", DebugLogLevel::Warning},
    {"Error", DebugLogLevel::Error},
    {"Assert", DebugLogLevel::Assert},
}};

}  // namespace

// A value past the table gives an empty string; a negative one does too, since the cast to size_t
// makes it very large.
const char* DefineName(Define define) {
    const auto i = static_cast<std::size_t>(define);
    return i < kDefineNames.size() ? kDefineNames[i] : "";
}

// Matches a single library name. Changes tests the value as bits, but no name here stands for a
// combination.
bool hexhordeEnumFromName(std::string_view name, AdsLibrary& value) {
    static constexpr std::array<std::pair<const char*, AdsLibrary>, 3> names = {
        {{"None", AdsLibrary::None}, {"Admob", AdsLibrary::Admob}, {"MaxMediation", AdsLibrary::MaxMediation}}};
    return FromName(name, value, names);
}

bool hexhordeEnumFromName(std::string_view name, AnalyzeLibrary& value) {
    static constexpr std::array<std::pair<const char*, AnalyzeLibrary>, 3> names = {
        {{"None", AnalyzeLibrary::None},
         {"Firebase", AnalyzeLibrary::Firebase},
         {"AppsFlyer", AnalyzeLibrary::AppsFlyer}}};
    return FromName(name, value, names);
}

// Splits at semicolons, drops empty parts and merges duplicates; spaces are kept. For "A;;B" the
// passes start at 0, 2 and 3: the first adds A, the second finds nothing between the separators,
// the third adds B, and the next start, 5, is past the size of 4.
std::set<std::string> NLXSettingConfig::ParseSymbolList(const std::string& list) {
    std::set<std::string> out;
    std::size_t start = 0;
    while (start <= list.size()) {
        // Without a further separator, find returns npos, the largest size_t, and min brings it
        // back to the end of the list.
        const std::size_t end = std::min(list.find(';', start), list.size());
        if (end > start) out.insert(list.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Sets or erases every symbol it has a rule for, so one left over from earlier settings disappears
// and a second run changes nothing. Symbols without a rule, NLX_ADDRESSABLE among them, stay as
// the caller passed them.
void NLXSettingConfig::Changes(std::set<std::string>& defines) const {
    auto apply = [&defines](Define d, bool on) {
        if (on)
            defines.insert(DefineName(d));
        else
            defines.erase(DefineName(d));
    };
    const std::int32_t library = Raw(adsLibrary);
    const std::int32_t analyze = Raw(analyzeLibrary);
    const std::int32_t level = Raw(debugLogLevel);
    // The switch of a group wins over its flags: with enableAds false the three ads symbols are
    // erased, whatever adsLibrary holds.
    apply(Define::NLX_ADS_TESTMODE, enableAds && isTestMode);
    apply(Define::NLX_ADS_ADMOB, enableAds && HasBit(library, Raw(AdsLibrary::Admob)));
    apply(Define::NLX_ADS_MAX, enableAds && HasBit(library, Raw(AdsLibrary::MaxMediation)));
    apply(Define::NLX_ANALYZE_FIREBASE, enableAnalyze && HasBit(analyze, Raw(AnalyzeLibrary::Firebase)));
    apply(Define::NLX_ANALYZE_APPFLYER, enableAnalyze && HasBit(analyze, Raw(AnalyzeLibrary::AppsFlyer)));
    // Each log level is tested by its own flag, not as a threshold on the ones after it.
    apply(Define::NLX_DEBUG_NORMAL, enableDebugLog && HasBit(level, Raw(DebugLogLevel::Debug)));
    apply(Define::NLX_DEBUG_WARNING, enableDebugLog && HasBit(level, Raw(DebugLogLevel::Warning)));
    apply(Define::NLX_DEBUG_ERROR, enableDebugLog && HasBit(level, Raw(DebugLogLevel::Error)));
    apply(Define::NLX_DEBUG_ASSERT, enableDebugLog && HasBit(level, Raw(DebugLogLevel::Assert)));
    apply(Define::NLX_TWEENING, isUsingTweening);
    apply(Define::NLX_IAP, isUsingIAP);
    apply(Define::NLX_NOTIFICATION, isUsingLocalNotification);
}

NLXSettingConfig NLXSettingConfig::FromFile(const std::string& file, std::string& error) {
    NLXSettingConfig config;
    // Callers recognise failure by a non-empty text, so an old one must not remain, and a failure
    // that brings no text gets one below.
    error.clear();
    if (!engine::loadJsonFile(file, config, error)) {
        if (error.empty()) error = file + ": (file): cannot be read";
        // A fresh object, because `config` may be partly filled when the read fails.
        return NLXSettingConfig{};
    }
    return config;
}

std::shared_ptr<NLXSettingConfig> NLXSettingConfig::LoadData(engine::World& world) {
    return engine::assetsOf(world).load<NLXSettingConfig>("NLX Settings");
}

// Covers only a missing registration; an unreadable file has already been replaced by defaults in
// the registered loader. Each fallback call logs again and returns a new object, so callers do not
// share it.
std::shared_ptr<NLXSettingConfig> NLXSettingConfig::LoadDataOrDefaults(engine::World& world) {
    if (auto config = LoadData(world)) return config;
    engine::logOf(world).error("NLX Settings: the settings asset is not registered (using the default settings)");
    return std::make_shared<NLXSettingConfig>();
}

// The file is read when the loader runs, not here. The loader therefore copies the path, and since
// it keeps a plain pointer to the world, it must not run after that world is gone.
void RegisterSettingsAsset(engine::World& world, const std::string& file) {
    engine::World* w = &world;
    engine::assetsOf(world).registerAsset<NLXSettingConfig>("NLX Settings", [w, file] {
        std::string error;
        auto config = std::make_shared<NLXSettingConfig>(NLXSettingConfig::FromFile(file, error));
        // Bad settings: one line, and the defaults (ads and analytics keys off) keep the game running.
        if (!error.empty()) engine::logOf(*w).error(error + " (using the default settings)");
        return config;
    });
}

}  // namespace NLX

namespace NLX::Ads {
// Accepts the upper-case names only; with anything else `value` keeps what it had.
bool hexhordeEnumFromName(std::string_view name, BannerAdsPosition& value) {
    if (name == "BOTTOM")
        value = BannerAdsPosition::BOTTOM;
    else if (name == "TOP")
        value = BannerAdsPosition::TOP;
    else
        return false;
    return true;
}
}  // namespace NLX::Ads

namespace engine {

// Written as a plain number, which ReadFlags accepts, so a combination of flags can be read back
// although no single name describes it.
void JsonCodec<NLX::Ads::AdsType>::write(Json& out, const NLX::Ads::AdsType& value) {
    out = static_cast<std::int32_t>(value);
}
bool JsonCodec<NLX::Ads::AdsType>::read(const Json& in, NLX::Ads::AdsType& value, std::string& problem) {
    return NLX::ReadFlags(in, value, problem, NLX::kAdsTypeNames);
}
void JsonCodec<NLX::DebugLogLevel>::write(Json& out, const NLX::DebugLogLevel& value) {
    out = static_cast<std::int32_t>(value);
}
// Takes a number, "Error" or ["Warning", "Error"] alike; the list joins the flags of both names.
bool JsonCodec<NLX::DebugLogLevel>::read(const Json& in, NLX::DebugLogLevel& value, std::string& problem) {
    return NLX::ReadFlags(in, value, problem, NLX::kLogLevelNames);
}

}  // namespace engine
