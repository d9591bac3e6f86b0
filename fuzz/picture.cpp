// Any picture over any source, in both directions, through the formatter and
// through Str: results stay within 132 characters and the buffers hold.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "format/picture.h"
#include "format/str.h"
#include "values/number.h"

using namespace velkor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The picture is the input up to its first NUL, the source the rest.
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\0');
    const std::string picture = input.substr(0, cut);
    std::string source = cut == std::string::npos ? std::string() : input.substr(cut + 1);
    for (int direction : {0, 1}) {
        std::vector<char> src(source.begin(), source.end());
        src.push_back('\0');
        char out[picture_result_max + 1];
        std::memset(out, 0, sizeof out);
        apply_picture(out, src.data(), picture.c_str(), direction);
        if (std::strlen(out) > static_cast<std::size_t>(picture_result_max)) __builtin_trap();
        Str s(source.c_str());
        s.picture(picture.c_str(), direction);
        if (s.text_length() > picture_result_max) __builtin_trap();
    }
    char out[picture_result_max + 1];
    number_picture(out, Number(source.c_str()), picture.c_str());
    return 0;
}
