// Running a peer tool (or the benchmark itself) as a child process for the
// benchmark programs (POSIX): its wall time and its peak memory.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace velkor::bench {

struct child_result {
    double seconds;  // from the start to the end of the process
    long peak_kib;   // its peak resident memory (VmHWM)
};

// Runs the program (found on the PATH) in `folder` (empty: this one), with
// standard output to `out` and standard error to /dev/null. With
// `sample_memory` its VmHWM is sampled until it ends (the parent's own
// high-water mark would hide it: ru_maxrss survives the exec); the sampling
// costs time, so timed runs may leave it out (peak 0). A program that cannot
// start or that fails ends the benchmark.
inline child_result run_child(const std::vector<std::string>& args, const std::string& out = "/dev/null",
                              const std::string& folder = "", bool sample_memory = true) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot run %s\n", argv[0]);
        std::exit(1);
    }
    int status = 0;
    long peak = 0;
    const std::string status_file = "/proc/" + std::to_string(pid) + "/status";
    while (sample_memory && waitpid(pid, &status, WNOHANG) == 0) {
        std::ifstream in(status_file);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("VmHWM:", 0) == 0) peak = std::max(peak, std::strtol(line.c_str() + 6, nullptr, 10));
        usleep(200);
    }
    if (!sample_memory) waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0]);
        std::exit(1);
    }
    return {seconds, peak};
}

}  // namespace velkor::bench
