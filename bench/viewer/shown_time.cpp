// shown_time VELKOR_EXE DOCUMENT [TIMEOUT_SECONDS]
//
// Starts the Windows viewer on a document as a user would and prints how
// long it took until its window showed the tree's first screen (the dialog
// is visible and its tree has nothing left to paint) and until the whole
// document was there (its message loop answers as well, so the build is
// over): "FIRST_SECONDS WHOLE_SECONDS NODES", NODES the tree's item count.
// Then closes the viewer. Exit status 1 when the window did not appear
// within the timeout.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct dialog_search {
    DWORD process_id;
    HWND found;
};

BOOL CALLBACK match_dialog(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<dialog_search*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char class_name[16] = "";
    GetClassNameA(window, class_name, sizeof class_name);
    if (owner != search->process_id || std::string(class_name) != "#32770" || !IsWindowVisible(window))
        return TRUE;
    search->found = window;
    return FALSE;
}

HWND find_dialog(DWORD process_id) {
    dialog_search search{process_id, nullptr};
    EnumWindows(match_dialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

double seconds_since(const LARGE_INTEGER& start) {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return double(now.QuadPart - start.QuadPart) / double(frequency.QuadPart);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: shown_time VELKOR_EXE DOCUMENT [TIMEOUT_SECONDS]\n");
        return 2;
    }
    const double timeout = argc > 3 ? std::atof(argv[3]) : 600;
    // The viewer takes its whole command line, quotes removed, as the path.
    std::string command = std::string("\"") + argv[1] + "\" \"" + argv[2] + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        std::fprintf(stderr, "shown_time: cannot start %s\n", argv[1]);
        return 2;
    }
    HWND dialog = nullptr;
    HWND tree = nullptr;
    double first = -1;
    bool shown = false;
    while (!shown && seconds_since(start) < timeout) {
        if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) break;
        if (!dialog) dialog = find_dialog(process.dwProcessId);
        if (dialog && !tree) tree = GetDlgItem(dialog, 201);
        if (!tree) {
            Sleep(2);
            continue;
        }
        // Asked briefly and often: a viewer that draws its first rows while
        // it builds answers only once the build is over.
        const bool painted = !GetUpdateRect(tree, nullptr, FALSE);
        if (painted && first < 0) first = seconds_since(start);
        DWORD_PTR answer = 0;
        if (painted && SendMessageTimeoutA(dialog, WM_NULL, 0, 0, SMTO_NORMAL, 10, &answer) &&
            !GetUpdateRect(tree, nullptr, FALSE))
            shown = true;
        else
            Sleep(2);
    }
    const double took = seconds_since(start);
    LRESULT nodes = 0;
    if (shown) nodes = SendMessageA(GetDlgItem(dialog, 201), TVM_GETCOUNT, 0, 0);
    if (dialog) PostMessageA(dialog, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    if (!shown) {
        std::fprintf(stderr, "shown_time: no window within %.0f s\n", timeout);
        return 1;
    }
    std::printf("%.3f %.3f %ld\n", first, took, static_cast<long>(nodes));
    return 0;
}
