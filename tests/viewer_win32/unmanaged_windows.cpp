// Run before the dialog tests: tells Wine to leave the windows of the test
// program to itself rather than to a window manager. The tests run on a bare
// virtual display, where no window manager ever answers, and Wine would wait
// two seconds for one each time a window is hidden. Wine reads the setting
// when a program starts, so it is written here, before the tests start.
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: unmanaged_windows PROGRAM.exe\n");
        return 2;
    }
    if (!GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version")) return 0;  // not Wine
    const std::string key = std::string("Software\\Wine\\AppDefaults\\") + argv[1] + "\\X11 Driver";
    HKEY handle;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr))
        return 1;
    const LONG result = RegSetValueExA(handle, "Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>("N"), 2);
    RegCloseKey(handle);
    return result == ERROR_SUCCESS ? 0 : 1;
}
