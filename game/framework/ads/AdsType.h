// Ad formats and banner positions shared by the ads manager, the providers and the settings asset.
// `AdsType` values are bit flags: the settings' `adType` combines them.
#pragma once

#include <cstdint>

namespace NLX::Ads {

enum class AdsType : std::int32_t {
    None = 0,
    OpenAds = 1,
    Banner = 2,
    Interstitial = 4,
    RewardedVideo = 8,
};

constexpr AdsType operator|(AdsType a, AdsType b) {
    return static_cast<AdsType>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
/// True when every bit of `flag` is in `set`.
constexpr bool HasFlag(AdsType set, AdsType flag) {
    return (static_cast<std::int32_t>(set) & static_cast<std::int32_t>(flag)) == static_cast<std::int32_t>(flag) &&
           flag != AdsType::None;
}

enum class BannerAdsPosition : std::int32_t {
    BOTTOM = 0,
    TOP = 1,
};

}  // namespace NLX::Ads
