// Colours as the terminal can show them: the window's RGB colours on a
// direct-colour terminal, else the nearest colour of the terminal's palette
// (the xterm palette of 256, 16 or 8 colours).
#pragma once
#include <cstdint>

#include "viewer/window_settings.h"

namespace velkor::term {

// 0xRRGGBB from a Windows COLORREF, which holds blue in its high byte.
constexpr std::uint32_t from_colorref(std::uint32_t c) {
    return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

inline constexpr std::uint32_t dialog_colour = from_colorref(background_colour);
inline constexpr std::uint32_t highlight_colour = 0x0078D7;
inline constexpr std::uint32_t button_colour = 0xE1E1E1;

// Colour `index` of the xterm palette as 0xRRGGBB.
std::uint32_t xterm_colour(int index);
// The index of the palette colour (of the first `palette_size`) nearest to rgb.
int nearest_colour(std::uint32_t rgb, int palette_size);

}  // namespace velkor::term
