/*
 * Keeps one attribution SDK per World and turns its start and events into entries of that World's
 * AnalyticsRecorder. InitSdk only stores its arguments, so it has to run before StartSdk, which
 * records them and answers the listener before it returns.
 */
#include "game/framework/sdk/AttributionSdk.h"

#include <cstdint>
#include <cstdio>

#include "engine/scene/World.h"

namespace NLX::Sdk {

namespace {
struct AttributionSlot {
    std::unique_ptr<AttributionSdk> sdk;
};
}  // namespace

AttributionSdk& AttributionSdk::Of(engine::World& world) {
    AttributionSlot& slot = world.state<AttributionSlot>();
    if (!slot.sdk) slot.sdk = std::make_unique<AttributionSdk>(AnalyticsRecorder::Of(world));
    return *slot.sdk;
}

std::string AttributionSdk::Fingerprint(const std::string& secret) {
    std::uint64_t h = 1469598103934665603ull;
    // Read as unsigned bytes: a negative char would sign-extend and flip the upper bits of the
    // hash as well.
    for (unsigned char c : secret) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // Sixteen digits and the terminator; zero padding keeps small hashes at full length.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return std::string("fnv1a64:") + hex;
}

void AttributionSdk::InitSdk(const std::string& devKey, const std::string& appId, ConversionDataListener* listener) {
    appId_ = appId;
    keyFingerprint_ = Fingerprint(devKey);
    listener_ = listener;
}

void AttributionSdk::StartSdk() {
    started_ = true;
    recorder_->Record(kProvider, "start", appId_, keyFingerprint_, {});
    if (listener_) listener_->onConversionDataSuccess("{\"af_status\":\"Organic\",\"is_first_launch\":true}");
    // Starting again without a new InitSdk is recorded but reports to no listener.
    listener_ = nullptr;
}

void AttributionSdk::SendEvent(const std::string& name, const std::map<std::string, std::string>* values) {
    std::vector<Parameter> params;
    if (values)
        for (const auto& [k, v] : *values) params.push_back(Parameter{k, v});
    recorder_->Record(kProvider, "event", name, {}, params);
}

}  // namespace NLX::Sdk
