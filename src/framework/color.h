#pragma once

#include <cstdint>

namespace fw {

// A 24-bit RGB colour, written RRGGBB in hexadecimal.
struct Color {
    std::uint32_t rgb = 0;
    constexpr Color() = default;
    constexpr explicit Color(std::uint32_t value) : rgb(value & 0xFFFFFFu) {}
    friend constexpr bool operator==(Color, Color) = default;
};

} // namespace fw
