#include "viewer/term/term_text.h"

#include <climits>
#include <clocale>
#include <cwchar>
#include <locale.h>

#include "platform/codepage.h"

namespace velkor::term {
namespace {

// UTF-8 is decoded and encoded by the C library under a UTF-8 locale of its
// own, whatever the user's locale is.
locale_t utf8_locale() {
    static const locale_t locale = [] {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
            if (locale_t l = newlocale(LC_CTYPE_MASK, name, locale_t(0))) return l;
        return locale_t(0);
    }();
    return locale;
}

class scoped_locale {
public:
    explicit scoped_locale(locale_t locale) : previous_(locale ? uselocale(locale) : locale_t(0)) {}
    ~scoped_locale() {
        if (previous_) uselocale(previous_);
    }
    scoped_locale(const scoped_locale&) = delete;
    scoped_locale& operator=(const scoped_locale&) = delete;

private:
    locale_t previous_;
};

// Decoding and encoding under the thread's current locale.
std::wstring decode(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    std::mbstate_t state{};
    for (std::size_t i = 0; i < bytes.size();) {
        wchar_t c = 0;
        const std::size_t n = std::mbrtowc(&c, bytes.data() + i, bytes.size() - i, &state);
        if (n == std::size_t(-1) || n == std::size_t(-2)) {
            out += L'\uFFFD';
            state = std::mbstate_t{};
            ++i;
        } else {
            out += c;
            i += n == 0 ? 1 : n;
        }
    }
    return out;
}

std::string encode(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    char buffer[MB_LEN_MAX];
    std::mbstate_t state{};
    for (wchar_t c : text) {
        const std::size_t n = std::wcrtomb(buffer, c, &state);
        if (n == std::size_t(-1)) {
            out += '?';
            state = std::mbstate_t{};
        } else {
            out.append(buffer, n);
        }
    }
    return out;
}

}  // namespace

std::wstring utf8_to_wide(std::string_view bytes) {
    const scoped_locale utf8(utf8_locale());
    return decode(bytes);
}

std::string wide_to_utf8(std::wstring_view text) {
    const scoped_locale utf8(utf8_locale());
    return encode(text);
}

std::wstring ansi_to_wide(std::string_view text) { return utf8_to_wide(platform::ansi_to_utf8(text)); }

std::string wide_to_ansi(std::wstring_view text) { return platform::utf8_to_ansi(wide_to_utf8(text)); }

char wide_to_ansi(wchar_t c) { return wide_to_ansi(std::wstring_view(&c, 1))[0]; }

wchar_t printable(wchar_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0) ? L' ' : c; }

}  // namespace velkor::term
