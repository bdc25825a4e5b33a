#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace tw {

/// The number a text stands for when it is written exactly as that number in decimal, the way
/// the program writes it: "5", never "05", "+5" or " 5" (which name another section or link).
/// Nothing for anything else, for a negative number, or out of int's range.
inline std::optional<int> DecimalNumber(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    if (std::to_string(value) != text) return std::nullopt;
    return value;
}

}  // namespace tw
