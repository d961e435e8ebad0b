// One `lumora export` run as a user starts it, for the export benchmarks: its wall time and the
// peak resident memory of the export's process.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_clock.h"

extern char** environ;

namespace bench {

struct ExportRun {
    double seconds = 0;
    long peakKiB = 0;
};

// Runs `lumora export ISSUE --output OUT --force EXTRA...`, its messages to /dev/null, and
// measures it. An export that fails ends the benchmark: its figures would mean nothing.
inline ExportRun ExportOnce(const std::string& lumora, const std::string& issue, const std::string& out,
                            const std::vector<std::string>& extra = {}) {
    std::vector<std::string> arguments = {lumora, "export", issue, "--output", out, "--force"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::perror("posix_spawn");
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double seconds = Since(start) / 1000;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "export of %s failed\n", issue.c_str());
        std::exit(1);
    }
    return {seconds, usage.ru_maxrss};
}

}  // namespace bench
