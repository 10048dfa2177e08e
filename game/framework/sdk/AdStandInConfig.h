// How the local ad SDK stand-ins behave: load latency, fill, injected failures and how long a
// full-screen ad runs. Authored in content/framework/sdk_standins.json ("mobileAds", "mediation");
// tests change the values of a running stand-in through its Config(). The JSON binding is in
// AdStandInConfigJson.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace NLX::Sdk {

struct UnitFill {
    std::string unitId;
    float fillRate = 1.0f;  ///< [0, 1]
};

struct AdStandInConfig {
    float initLatency = 0.2f;        ///< s (unscaled) until the SDK reports that it has started
    float loadLatency = 0.5f;        ///< s (unscaled) a load takes
    float fillRate = 1.0f;           ///< [0, 1] chance that a load fills
    std::vector<UnitFill> unitFill;  ///< per-unit fill, e.g. for the app-open tiers
    std::int32_t loadFailures = 0;   ///< the next n loads fail with a network error; -1 = every load
    std::int32_t showFailures = 0;   ///< the next n shows fail; -1 = every show
    float adLength = 5.0f;           ///< s (unscaled) of a full-screen ad's countdown
    float skipAfter = 2.0f;          ///< s until an interstitial or app-open ad may be closed
    bool autoClose = true;           ///< headless runs: the ad is closed as soon as its countdown ends
    float userClosesAt = -1.0f;      ///< headless runs, >= 0: the user closes after this many s, even early
};

/// Fill rate of one unit: its own entry, else the default.
float FillRateOf(const AdStandInConfig& config, const std::string& unitId);

}  // namespace NLX::Sdk
