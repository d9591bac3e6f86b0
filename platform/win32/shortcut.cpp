// Shortcuts on Windows: shell links through IShellLinkA and IPersistFile.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "platform/shortcut.h"

namespace velkor::platform {
namespace {

std::string& desktop_override() {
    static std::string folder;
    return folder;
}

// COM for the length of one call; uninitialised only when it was
// initialised (S_FALSE, already initialised, counts).
class com_scope {
public:
    com_scope() : result_(::CoInitialize(nullptr)) {}
    ~com_scope() {
        if (SUCCEEDED(result_)) ::CoUninitialize();
    }
    HRESULT result() const { return result_; }

private:
    HRESULT result_;
};

template <class T>
struct released {
    T* p = nullptr;
    ~released() {
        if (p) p->Release();
    }
};

// The link path in UTF-16 for IPersistFile; false when it does not fit the
// 260 characters of a Windows path.
bool wide_path(const char* path, WCHAR (&out)[MAX_PATH]) {
    return ::MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, path, -1, out, MAX_PATH) != 0;
}

}  // namespace

std::string desktop_folder() {
    if (!desktop_override().empty()) return desktop_override();
    char path[MAX_PATH];
    if (FAILED(::SHGetFolderPathA(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
    return path;
}

void set_desktop_folder(std::string folder) { desktop_override() = std::move(folder); }

com_result make_shell_link(const char* link_path, const char* target, const char* arguments,
                           const char* working_folder) {
    if (!link_path || !*link_path) return result_invalid_arg;
    WCHAR wide[MAX_PATH];
    if (!wide_path(link_path, wide)) return result_invalid_arg;
    com_scope com;
    if (FAILED(com.result())) return com.result();
    released<IShellLinkA> link;
    HRESULT hr = ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                    reinterpret_cast<void**>(&link.p));
    if (FAILED(hr)) return hr;
    // Each step must work: a link saved without its path would be a broken
    // shortcut reported as made.
    if (FAILED(hr = link.p->SetPath(target ? target : ""))) return hr;
    if (FAILED(hr = link.p->SetArguments(arguments ? arguments : ""))) return hr;
    if (FAILED(hr = link.p->SetWorkingDirectory(working_folder ? working_folder : ""))) return hr;
    released<IPersistFile> file;
    if (FAILED(hr = link.p->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file.p)))) return hr;
    return file.p->Save(wide, TRUE);
}

com_result read_shell_link(const char* link_path, shortcut_info& out) {
    if (!link_path) return result_invalid_arg;
    WCHAR wide[MAX_PATH];
    if (!wide_path(link_path, wide)) return result_invalid_arg;
    com_scope com;
    if (FAILED(com.result())) return com.result();
    released<IShellLinkA> link;
    HRESULT hr = ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                    reinterpret_cast<void**>(&link.p));
    if (FAILED(hr)) return hr;
    released<IPersistFile> file;
    if (FAILED(hr = link.p->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file.p)))) return hr;
    if (FAILED(hr = file.p->Load(wide, STGM_READ))) return hr;
    char target[MAX_PATH] = "", dir[MAX_PATH] = "", args[1024] = "";
    if (FAILED(hr = link.p->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH))) return hr;
    if (FAILED(hr = link.p->GetArguments(args, sizeof args))) return hr;
    if (FAILED(hr = link.p->GetWorkingDirectory(dir, MAX_PATH))) return hr;
    out = {target, args, dir};
    return result_ok;
}

}  // namespace velkor::platform
