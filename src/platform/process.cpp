// Child processes started with fork and execv: no shell, no search along PATH.
#include "platform/process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/dos_errors.h"

namespace platform {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Whether the directory part of `path` (everything before its last '/', or the current
// directory when it has none) names an existing directory.
bool DirectoryPartExists(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return true;
    const std::string directory = slash == 0 ? std::string("/") : path.substr(0, slash);
    struct stat status {};
    return stat(directory.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

int DosCodeOfStartError(int error, const std::string& path) {
    // A missing program in a folder that is there is DOS's "file not found"; a missing folder on
    // the way to it is "path not found".
    if (error == ENOENT && !DirectoryPartExists(path)) return dos::pathNotFound;
    return DosErrorForErrno(error);
}

namespace {

// SIGINT and SIGQUIT ignored for the lifetime of the object, as they were before afterwards:
// a Ctrl-C typed into the child reaches the whole foreground group and is the child's.
class InterruptsIgnored {
public:
    InterruptsIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGINT, &ignore, &savedInterrupt_);
        sigaction(SIGQUIT, &ignore, &savedQuit_);
    }
    ~InterruptsIgnored() {
        sigaction(SIGINT, &savedInterrupt_, nullptr);
        sigaction(SIGQUIT, &savedQuit_, nullptr);
    }
    InterruptsIgnored(const InterruptsIgnored&) = delete;
    InterruptsIgnored& operator=(const InterruptsIgnored&) = delete;

private:
    struct sigaction savedInterrupt_ {};
    struct sigaction savedQuit_ {};
};

// In the child between fork and exec: only async-signal-safe calls. The exec errno goes to
// the parent through `errorPipe`, which closes by itself when the exec succeeds.
[[noreturn]] void StartChild(const char* path, char* const* argv, int errorPipe, int quietOutput) {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(SIGINT, &standard, nullptr);
    sigaction(SIGQUIT, &standard, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (quietOutput >= 0) {
        dup2(quietOutput, STDOUT_FILENO);
        dup2(quietOutput, STDERR_FILENO);
    }
    execv(path, argv);
    const int error = errno;
    ssize_t written;
    do {
        written = write(errorPipe, &error, sizeof error);
    } while (written < 0 && errno == EINTR);
    _exit(127);
}

}  // namespace

std::vector<std::string> SplitParameters(std::string_view parameters) {
    std::vector<std::string> arguments;
    std::size_t at = 0;
    while (at < parameters.size()) {
        while (at < parameters.size() && IsBlank(parameters[at])) ++at;
        const std::size_t start = at;
        while (at < parameters.size() && !IsBlank(parameters[at])) ++at;
        if (at > start) arguments.emplace_back(parameters.substr(start, at - start));
    }
    return arguments;
}

int StartAndWait(const std::string& program, const std::vector<std::string>& arguments, ChildOutput output) {
    // Everything the child needs is made before the fork: it may not allocate.
    std::vector<std::string> owned = arguments;
    std::vector<char*> argv;
    argv.reserve(owned.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (std::string& argument : owned) argv.push_back(argument.data());
    argv.push_back(nullptr);

    int quietOutput = -1;
    if (output == ChildOutput::discarded) {
        quietOutput = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (quietOutput < 0) return errno;
    }
    int errorPipe[2];
    if (pipe2(errorPipe, O_CLOEXEC) != 0) {
        const int error = errno;
        if (quietOutput >= 0) close(quietOutput);
        return error;
    }

    const InterruptsIgnored ignored;
    const pid_t child = fork();
    if (child < 0) {
        const int error = errno;
        close(errorPipe[0]);
        close(errorPipe[1]);
        if (quietOutput >= 0) close(quietOutput);
        return error;
    }
    if (child == 0) StartChild(program.c_str(), argv.data(), errorPipe[1], quietOutput);

    close(errorPipe[1]);
    if (quietOutput >= 0) close(quietOutput);
    // End of file: the exec succeeded and closed the pipe. A whole int: the exec's errno.
    int execError = 0;
    std::size_t got = 0;
    while (got < sizeof execError) {
        const ssize_t n = read(errorPipe[0], reinterpret_cast<char*>(&execError) + got, sizeof execError - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(errorPipe[0]);

    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The child's own exit status and any signal that ended it are not the reader's concern.
    return got == sizeof execError ? execError : 0;
}

}  // namespace platform
