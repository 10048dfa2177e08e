// A number read from the whole of a text, with from_chars' rules: no blanks, no sign but a
// minus, no hex prefix or words; anything left over refuses the text.
#pragma once

#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace engine {

template <class T>
bool parseWholeNumber(std::string_view text, T& out) {
    if (text.empty()) return false;
    [[maybe_unused]] const char* end = text.data() + text.size();
#if !defined(__cpp_lib_to_chars)
    if constexpr (std::is_floating_point_v<T>) {
        // A standard library without the floating-point from_chars (the browser toolchain's):
        // strtod on a text already held to from_chars' shape. That program stays in the C locale.
        if (!(text[0] == '-' || text[0] == '.' || (text[0] >= '0' && text[0] <= '9'))) return false;
        for (char c : text)
            if (!(c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E' || (c >= '0' && c <= '9'))) return false;
        const std::string copy(text);
        char* stop = nullptr;
        const double value = std::strtod(copy.c_str(), &stop);
        if (stop != copy.c_str() + copy.size()) return false;
        out = static_cast<T>(value);
        return true;
    } else
#endif
    {
        auto [ptr, ec] = std::from_chars(text.data(), end, out);
        return ec == std::errc() && ptr == end;
    }
}

}  // namespace engine
