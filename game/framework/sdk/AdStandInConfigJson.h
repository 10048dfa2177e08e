// The JSON binding of the ad stand-ins' settings, for the settings reader and the validator only.
#pragma once

#include "engine/json/Json.h"
#include "game/framework/sdk/AdStandInConfig.h"

namespace NLX::Sdk {

HEXHORDE_JSON_RECORD(UnitFill, unitId, fillRate)
HEXHORDE_JSON_RECORD(AdStandInConfig, initLatency, loadLatency, fillRate, unitFill, loadFailures, showFailures,
                     adLength, skipAfter, autoClose, userClosesAt)

}  // namespace NLX::Sdk
