// Desktop shortcuts.
//
// On Windows a shortcut is a shell link (.lnk) written through IShellLinkA
// and IPersistFile. On POSIX it is a desktop launcher: a file in the Desktop
// Entry format (what freedesktop desktops read as a .desktop file), written
// under the link path the caller gives, made executable so desktops trust it.
// Both report COM result codes.
#pragma once
#include <cstdint>
#include <string>

namespace velkor::platform {

// COM result codes (HRESULT values).
using com_result = std::int32_t;
inline constexpr com_result result_ok = 0;                                              // S_OK
inline constexpr com_result result_fail = static_cast<com_result>(0x80004005u);         // E_FAIL
inline constexpr com_result result_invalid_arg = static_cast<com_result>(0x80070057u);  // E_INVALIDARG

// The user's desktop folder without a trailing separator: on Windows the
// shell's CSIDL_DESKTOPDIRECTORY, on POSIX $XDG_DESKTOP_DIR or else
// $HOME/Desktop. Empty when there is none. set_desktop_folder overrides it.
std::string desktop_folder();

// Makes desktop_folder() answer `folder` from now on, for tests and for
// programs that put their shortcuts elsewhere; an empty text returns to the
// system's folder.
void set_desktop_folder(std::string folder);

// Writes a shortcut at link_path (a full path, replacing a file of that
// name) that starts target with arguments in working_folder. Returns
// result_ok when the shortcut was written whole, a failure code otherwise; a
// failed write leaves no partial shortcut on POSIX. Initialises COM for the
// call and uninitialises it afterwards (Windows).
com_result make_shell_link(const char* link_path, const char* target, const char* arguments,
                           const char* working_folder);

// What a shortcut holds, read back from its file.
struct shortcut_info {
    std::string target;
    std::string arguments;
    std::string working_folder;
};

// Reads a shortcut that make_shell_link (or the shell) wrote. Returns
// result_ok and fills out, or a failure code leaving out unchanged.
com_result read_shell_link(const char* link_path, shortcut_info& out);

}  // namespace velkor::platform
