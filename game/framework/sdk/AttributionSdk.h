// Local stand-in for the attribution SDK: started with a developer key and an app identifier,
// then takes named events (with or without values). Its start is recorded with the app
// identifier and only a fingerprint of the key: the key is a secret and is never stored in the
// clear nor written to a log.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "game/framework/sdk/AnalyticsRecorder.h"

namespace engine {
class World;
}

namespace NLX::Sdk {

/// Receives the attribution data the SDK reports after its start.
class ConversionDataListener {
  public:
    virtual ~ConversionDataListener() = default;
    virtual void onConversionDataSuccess(const std::string& conversionData) = 0;
    virtual void onConversionDataFail(const std::string& error) = 0;
    virtual void onAppOpenAttribution(const std::string& attributionData) = 0;
    virtual void onAppOpenAttributionFailure(const std::string& error) = 0;
};

class AttributionSdk {
  public:
    static constexpr const char* kProvider = "attribution";

    static AttributionSdk& Of(engine::World& world);
    explicit AttributionSdk(std::shared_ptr<AnalyticsRecorder> recorder) : recorder_(std::move(recorder)) {}

    /// `listener` is only used during StartSdk.
    void InitSdk(const std::string& devKey, const std::string& appId, ConversionDataListener* listener);
    /// Records the start (app identifier, key fingerprint) and reports organic conversion data.
    void StartSdk();
    /// `values` may be null: an event without values.
    void SendEvent(const std::string& name, const std::map<std::string, std::string>* values);

    bool Started() const { return started_; }
    const std::string& AppId() const { return appId_; }
    /// A one-way fingerprint of the key the SDK was given.
    const std::string& DevKeyFingerprint() const { return keyFingerprint_; }

    /// "fnv1a64:" and 16 hex digits; enough to tell keys apart, useless for recovering one.
    static std::string Fingerprint(const std::string& secret);

  private:
    std::shared_ptr<AnalyticsRecorder> recorder_;
    std::string appId_;
    std::string keyFingerprint_;
    ConversionDataListener* listener_ = nullptr;
    bool started_ = false;
};

}  // namespace NLX::Sdk
