// A child program for the end-to-end tests of jobs: it writes its process id to child.pid and
// then behaves as argv[1] says, the way a real picture or program might.
//   wait        prints "barn-kör", says "fortsatt" whenever it is continued, reads a line
//               from the terminal, prints "barnet-klart" and ends
//   grandchild  leaves a grandchild (its id in grandchild.pid) reading the terminal, and ends
//   foreground  gives the terminal's foreground to a new process group, and ends
//   nonblock    leaves the terminal non-blocking, and ends
// With "brokenstderr PROGRAM ARGS..." it is no child but a starter: it runs PROGRAM in its own
// place with standard error a pipe whose reading end is closed.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

void Say(const char* text) {
    const std::size_t length = std::strlen(text);
    [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, text, length);
}

extern "C" void SayContinued(int) { Say("fortsatt\r\n"); }

// Writes `value` to `name` whole: the test sees the file only once it is complete.
void WriteNumber(const char* name, long value) {
    const std::string temporary = std::string(name) + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "w");
    if (file == nullptr) return;
    std::fprintf(file, "%ld\n", value);
    std::fclose(file);
    std::rename(temporary.c_str(), name);
}

int WaitForALine() {
    struct sigaction action {};
    action.sa_handler = SayContinued;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGCONT, &action, nullptr);
    Say("barn-k\xC3\xB6r\r\n");
    char c = 0;
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n == 0 || (n == 1 && c == '\n')) break;
    }
    Say("barnet-klart\r\n");
    return 0;
}

int LeaveAGrandchild() {
    int ready[2];
    if (pipe(ready) != 0) return 1;
    const pid_t grandchild = fork();
    if (grandchild == 0) {
        close(ready[0]);
        WriteNumber("grandchild.pid", static_cast<long>(getpid()));
        close(ready[1]);
        char buffer[64];
        for (;;) {
            if (read(STDIN_FILENO, buffer, sizeof buffer) < 0) pause();
        }
    }
    close(ready[1]);
    char byte;
    [[maybe_unused]] const ssize_t got = read(ready[0], &byte, 1);  // end of file: it is set
    Say("barnet-klart\r\n");
    return 0;
}

int GiveAwayTheForeground() {
    const pid_t other = fork();
    if (other == 0) {
        setpgid(0, 0);
        signal(SIGTTOU, SIG_IGN);
        tcsetpgrp(STDIN_FILENO, getpid());
        _exit(0);
    }
    waitpid(other, nullptr, 0);
    Say("barnet-klart\r\n");
    return 0;
}

int LeaveNonBlocking() {
    fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
    Say("barnet-klart\r\n");
    return 0;
}

}  // namespace

int WithBrokenStandardError(char** argv) {
    int broken[2];
    if (pipe(broken) != 0) return 1;
    close(broken[0]);
    dup2(broken[1], STDERR_FILENO);
    close(broken[1]);
    execv(argv[0], argv);
    return 127;
}

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "brokenstderr") return WithBrokenStandardError(argv + 2);
    WriteNumber("child.pid", static_cast<long>(getpid()));
    const std::string how = argc > 1 ? argv[1] : "";
    if (how == "wait") return WaitForALine();
    if (how == "grandchild") return LeaveAGrandchild();
    if (how == "foreground") return GiveAwayTheForeground();
    if (how == "nonblock") return LeaveNonBlocking();
    return 2;
}
