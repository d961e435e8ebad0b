// A child program for the tests of the runner: writes to report.txt how it was started (its
// process and group, which signals it ignores and which it has blocked), one fact a line.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

int main() {
    std::string ignored;
    std::string blocked;
    sigset_t mask;
    sigprocmask(SIG_SETMASK, nullptr, &mask);
    for (int signal = 1; signal < 32; ++signal) {
        struct sigaction action {};
        if (sigaction(signal, nullptr, &action) == 0 && (action.sa_flags & SA_SIGINFO) == 0 &&
            action.sa_handler == SIG_IGN) {
            ignored += " " + std::to_string(signal);
        }
        if (sigismember(&mask, signal) == 1) blocked += " " + std::to_string(signal);
    }
    std::FILE* report = std::fopen("report.txt", "w");
    if (report == nullptr) return 1;
    std::fprintf(report, "pid %d\ngroup %d\nignored%s\nblocked%s\n", static_cast<int>(getpid()),
                 static_cast<int>(getpgrp()), ignored.c_str(), blocked.c_str());
    return std::fclose(report) == 0 ? 0 : 1;
}
