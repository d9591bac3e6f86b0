// Dates read from any text, by the constructor and by assignment, and every
// query of what they read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "values/date.h"

using namespace velkor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Date constructed(text.c_str());
    Date assigned(0u);
    assigned = text.c_str();
    for (Date* d : {&constructed, &assigned}) {
        d->compact_text();
        d->dashed_text();
        d->dotted_text();
        d->day_of_year();
        d->day_name();
        d->month_name();
        if (d->is_set() && Date(d->compact_text()) != *d) __builtin_trap();  // what was read reads back
    }
    Date::month_index(text.c_str());
    Date::day_index(text.c_str());
    // Any day number, set directly.
    if (size >= 4) {
        std::uint32_t number = 0;
        for (int i = 0; i < 4; ++i) number = number << 8 | data[i];
        Date raw(number);
        raw.dashed_text();
        raw.day_of_year();
        raw.first_day_of_month();
    }
    return 0;
}
