// Shortcuts on Windows: shell links through IShellLinkA and IPersistFile.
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

// A shell link object with its file interface, in COM initialised for the
// object's lifetime.
class shell_link {
public:
    // The link path in UTF-16 for IPersistFile, then the objects. result()
    // tells whether all is ready; E_INVALIDARG when the path does not fit the
    // 260 characters of a Windows path.
    explicit shell_link(const char* link_path) {
        if (!link_path || !*link_path ||
            !::MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, link_path, -1, path, MAX_PATH)) {
            result_ = result_invalid_arg;
            return;
        }
        if (FAILED(result_ = com.result())) return;
        if (FAILED(result_ = ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                                reinterpret_cast<void**>(&link.p))))
            return;
        result_ = link.p->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file.p));
    }
    HRESULT result() const { return result_; }

    WCHAR path[MAX_PATH];
    com_scope com;  // before the interfaces: released after them
    released<IShellLinkA> link;
    released<IPersistFile> file;

private:
    HRESULT result_ = S_OK;
};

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
    shell_link shell(link_path);
    HRESULT hr = shell.result();
    if (FAILED(hr)) return hr;
    // Each step must work: a link saved without its path would be a broken
    // shortcut reported as made.
    if (FAILED(hr = shell.link.p->SetPath(target ? target : ""))) return hr;
    if (FAILED(hr = shell.link.p->SetArguments(arguments ? arguments : ""))) return hr;
    if (FAILED(hr = shell.link.p->SetWorkingDirectory(working_folder ? working_folder : ""))) return hr;
    return shell.file.p->Save(shell.path, TRUE);
}

com_result read_shell_link(const char* link_path, shortcut_info& out) {
    shell_link shell(link_path);
    HRESULT hr = shell.result();
    if (FAILED(hr)) return hr;
    if (FAILED(hr = shell.file.p->Load(shell.path, STGM_READ))) return hr;
    char target[MAX_PATH] = "", dir[MAX_PATH] = "", args[1024] = "";
    if (FAILED(hr = shell.link.p->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH))) return hr;
    if (FAILED(hr = shell.link.p->GetArguments(args, sizeof args))) return hr;
    if (FAILED(hr = shell.link.p->GetWorkingDirectory(dir, MAX_PATH))) return hr;
    out = {target, args, dir};
    return result_ok;
}

}  // namespace velkor::platform
