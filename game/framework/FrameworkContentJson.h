// The JSON binding of the stand-in settings file, for its reader and the validator only.
#pragma once

#include "engine/json/Json.h"
#include "game/framework/FrameworkContent.h"
#include "game/framework/sdk/AdStandInConfigJson.h"

namespace NLX {

HEXHORDE_JSON_RECORD(AnalyticsStandInConfig, dependencyStatus, dependencyCheckMs)
HEXHORDE_JSON_RECORD(StandInSettings, mobileAds, mediation, analytics)

}  // namespace NLX
