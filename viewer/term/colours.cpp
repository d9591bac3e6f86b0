/*
 * Turns palette indexes into 0xRRGGBB values, and finds the index for a colour by trying each
 * palette entry.
 */
#include "viewer/term/colours.h"

namespace velkor::term {

std::uint32_t xterm_colour(int index) {
    static constexpr std::uint32_t base[16] = {0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD,
                                               0x00CDCD, 0xE5E5E5, 0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00,
                                               0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    if (index < 16) return base[index];
    if (index < 232) {
        static constexpr std::uint32_t level[6] = {0, 95, 135, 175, 215, 255};
        const int i = index - 16;
        // A 6x6x6 cube, blue changing fastest: index 110 gives i = 94, steps 2, 3 and 4, so
        // 0x87AFD7.
        return level[i / 36] << 16 | level[i / 6 % 6] << 8 | level[i % 6];
    }
    // Greys rise by 10, from 8 at index 232 to 238 at 255.
    const std::uint32_t grey = 8 + 10 * std::uint32_t(index - 232);
    return grey << 16 | grey << 8 | grey;
}

int nearest_colour(std::uint32_t rgb, int palette_size) {
    int best = 0;
    long best_distance = -1;
    for (int i = 0; i < palette_size; ++i) {
        const std::uint32_t c = xterm_colour(i);
        const long dr = long(c >> 16) - long(rgb >> 16), dg = long(c >> 8 & 0xFF) - long(rgb >> 8 & 0xFF),
                   db = long(c & 0xFF) - long(rgb & 0xFF);
        const long distance = dr * dr + dg * dg + db * db;
        // Strictly less, so a tie keeps the lower index: black gives 0, not 16.
        if (best_distance < 0 || distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

}  // namespace velkor::term
