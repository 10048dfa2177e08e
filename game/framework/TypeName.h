// Readable class names for log lines and generated object names ("GameManager",
// "NLX.Ads.AdsManager"), taken from the compiler's type information.
#pragma once

#include <string>
#include <typeinfo>

namespace NLX::Ultilities {

/// Full name with namespaces joined by dots.
std::string FullTypeName(const std::type_info& type);
/// The name without its namespaces.
std::string ShortTypeName(const std::type_info& type);

}  // namespace NLX::Ultilities
