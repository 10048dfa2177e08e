/*
 * Turns a type's runtime type information into readable text: the ABI demangler gives the C++
 * name, each "::" becomes a dot, and the short name is cut from the full one.
 */
#include "game/framework/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace NLX::Ultilities {

std::string FullTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the deleter has to be free rather than
    // delete.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    const std::string raw = status == 0 && demangled ? demangled.get() : type.name();
    // Built by appending: in-place replace trips a false restrict warning in optimised builds.
    std::string name;
    name.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == ':' && i + 1 < raw.size() && raw[i + 1] == ':') {
            name += '.';
            ++i;
        } else {
            name += raw[i];
        }
    }
    return name;
}

std::string ShortTypeName(const std::type_info& type) {
    const std::string full = FullTypeName(type);
    const std::size_t dot = full.rfind('.');
    // "NLX::Ads::AdsManager" arrives as "NLX.Ads.AdsManager" and leaves as "AdsManager"; a global
    // type has no dot and is returned whole.
    return dot == std::string::npos ? full : full.substr(dot + 1);
}

}  // namespace NLX::Ultilities
