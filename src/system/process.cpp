// Child processes started with fork and execve: no shell, no search along PATH, each in a
// process group of its own.
#include "system/process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "system/dos_errors.h"
#include "system/reader_end.h"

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

// In the child between fork and exec: only async-signal-safe calls. The exec errno goes to
// the parent through `errorPipe`, which closes by itself when the exec succeeds; so does the
// errno of a confinement that could not be applied, and the program is then not started.
[[noreturn]] void StartChild(const char* path, char* const* argv, char* const* envp, int errorPipe, int quietOutput,
                             bool outputQuiet, int terminal, const StartSignals& start,
                             const Confinement* confinement) {
    EnterJob(terminal, start);
    if (quietOutput >= 0) {
        if (outputQuiet) dup2(quietOutput, STDOUT_FILENO);
        dup2(quietOutput, STDERR_FILENO);
    }
    int error = confinement != nullptr ? confinement->ApplyInChild() : 0;
    if (error == 0) {
        execve(path, argv, envp);
        error = errno;
    }
    ssize_t written;
    do {
        written = write(errorPipe, &error, sizeof error);
    } while (written < 0 && errno == EINTR);
    _exit(127);
}

// The reader's environment with `settings` ("NAME=value") in place of those of the same names.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& settings) {
    auto nameOf = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view name = nameOf(*entry);
        const bool replaced =
            std::any_of(settings.begin(), settings.end(), [&](const std::string& s) { return nameOf(s) == name; });
        if (!replaced) entries.emplace_back(*entry);
    }
    entries.insert(entries.end(), settings.begin(), settings.end());
    return entries;
}

// The errno the child's exec failed with, or 0 when the exec succeeded (end of file).
int ExecError(int errorPipe) {
    int execError = 0;
    std::size_t got = 0;
    while (got < sizeof execError) {
        const ssize_t n = read(errorPipe, reinterpret_cast<char*>(&execError) + got, sizeof execError - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got == sizeof execError ? execError : 0;
}

// Every signal blocked for the lifetime of the object: across the fork, so that no handler of
// the reader runs in the child before the child has set its signals back.
class AllSignalsBlocked {
public:
    AllSignalsBlocked() {
        sigset_t all;
        sigfillset(&all);
        sigprocmask(SIG_BLOCK, &all, &previous_);
    }
    ~AllSignalsBlocked() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    AllSignalsBlocked(const AllSignalsBlocked&) = delete;
    AllSignalsBlocked& operator=(const AllSignalsBlocked&) = delete;

private:
    sigset_t previous_;
};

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

int StartAndWait(const std::string& program, const std::vector<std::string>& arguments, ChildOutput output,
                 const StartSignals& start, const std::vector<std::string>& settings, const Confinement* confinement) {
    // Everything the child needs is made before the fork: it may not allocate.
    std::vector<std::string> owned = arguments;
    std::vector<char*> argv;
    argv.reserve(owned.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (std::string& argument : owned) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = ChildEnvironment(settings);
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    int quietOutput = -1;
    if (output != ChildOutput::shared) {
        quietOutput = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (quietOutput < 0) return errno;
    }
    int errorPipe[2];
    if (pipe2(errorPipe, O_CLOEXEC) != 0) {
        const int error = errno;
        if (quietOutput >= 0) close(quietOutput);
        return error;
    }

    const JobSignals signals;
    Job job(TerminalForJob(), signals);
    pid_t child = -1;
    {
        const AllSignalsBlocked blocked;
        child = fork();
        if (child == 0) {
            StartChild(program.c_str(), argv.data(), envp.data(), errorPipe[1], quietOutput,
                       output == ChildOutput::discarded, job.Terminal(), start, confinement);
        }
    }
    const int forkError = errno;
    close(errorPipe[1]);
    if (quietOutput >= 0) close(quietOutput);
    if (child < 0) {
        close(errorPipe[0]);
        return forkError;
    }
    // The exec's answer comes before anything else: a child that could not start has ended.
    const int execError = ExecError(errorPipe[0]);
    close(errorPipe[0]);
    // The child's own exit status and any signal that ended it are not the reader's concern.
    if (const int ending = job.Wait(child); ending != 0) throw ReaderEnd::Signal(ending);
    return execError;
}

}  // namespace platform
