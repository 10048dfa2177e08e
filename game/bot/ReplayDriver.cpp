// The bot's options as a replay's driver line.
#include "game/bot/ReplayDriver.h"

#include <cstdio>
#include <set>
#include <sstream>

#include "engine/core/NumberText.h"

namespace {

// First word of a driver line; the writer, the test and the parser below share it, so they cannot
// drift apart.
constexpr const char* kTag = "autoplay";

template <class T>
bool ParseNumber(const std::string& text, T& out) {
    return engine::parseWholeNumber(text, out);
}

}  // namespace

// Writes all seven options as key=value words split by spaces. ParseAutoplayDriver refuses a line
// that lacks any of them, so a new option has to go in here, in the parser's chain and in its
// count of 7.
std::string AutoplayDriver(const AutoplayOptions& o) {
    char timeout[32];
    // Nine significant digits are enough for any float to read back as the same value.
    std::snprintf(timeout, sizeof timeout, "%.9g", o.matchTimeout);
    return std::string(kTag) + " first=" + std::to_string(o.firstLevel) + " last=" + std::to_string(o.lastLevel) +
           " skipAfterLosses=" + std::to_string(o.skipAfterLosses) +
           " skipAfterStuck=" + std::to_string(o.skipAfterStuck) + " single=" + (o.singleLevel ? "1" : "0") +
           " buyUpgrades=" + (o.buyUpgrades ? "1" : "0") + " matchTimeout=" + timeout;
}

bool IsAutoplayDriver(const std::string& driver) {
    // rfind from position 0 can only match at the start. The space after the tag keeps a longer
    // word such as "autoplayer" from passing.
    return driver == kTag || driver.rfind(std::string(kTag) + " ", 0) == 0;
}

std::optional<AutoplayOptions> ParseAutoplayDriver(const std::string& driver, std::string& error) {
    std::istringstream in(driver);
    std::string tag;
    in >> tag;
    if (tag != kTag) {
        error = "driver \"" + driver + "\" is not the bot";
        return std::nullopt;
    }
    AutoplayOptions o;
    std::set<std::string> seen;
    for (std::string item; in >> item;) {
        // "first=0" splits at 5 into "first" and "0"; a word without '=' becomes the key whole,
        // with an empty value.
        const std::size_t eq = item.find('=');
        const std::string key = item.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : item.substr(eq + 1);
        int flag = 0;
        bool ok = true;
        if (key == "first")
            ok = ParseNumber(value, o.firstLevel) && o.firstLevel >= 0;
        else if (key == "last")
            ok = ParseNumber(value, o.lastLevel) && o.lastLevel >= 0;
        else if (key == "skipAfterLosses")
            ok = ParseNumber(value, o.skipAfterLosses) && o.skipAfterLosses >= 0;
        else if (key == "skipAfterStuck")
            ok = ParseNumber(value, o.skipAfterStuck) && o.skipAfterStuck >= 0;
        else if (key == "single")
            ok = ParseNumber(value, flag) && (flag == 0 || flag == 1), o.singleLevel = flag == 1;
        else if (key == "buyUpgrades")
            ok = ParseNumber(value, flag) && (flag == 0 || flag == 1), o.buyUpgrades = flag == 1;
        else if (key == "matchTimeout")
            ok = ParseNumber(value, o.matchTimeout) && o.matchTimeout > 0.0f;
        else {
            error = "driver: unknown bot option \"" + key + "\"";
            return std::nullopt;
        }
        if (!ok) {
            error = "driver: bot option " + key + " has a bad value \"" + value + "\"";
            return std::nullopt;
        }
        // A repeated key overwrites the option but counts once here, so it cannot stand in for a
        // missing one.
        seen.insert(key);
    }
    // Unknown keys have already returned, so seven distinct ones means all are present and no
    // default slips in unnoticed.
    if (seen.size() != 7) {
        error =
            "driver: the bot needs all of first, last, skipAfterLosses, skipAfterStuck, single, buyUpgrades, "
            "matchTimeout";
        return std::nullopt;
    }
    // Checked after the loop because the keys may come in any order; equal levels are a range of
    // one.
    if (o.lastLevel < o.firstLevel) {
        error = "driver: the bot's last level comes before its first";
        return std::nullopt;
    }
    return o;
}
