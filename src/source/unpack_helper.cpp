// lumora-unpack as a child: started without a shell, read line by line, waited for.
#include "source/unpack_helper.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "source/unpack_protocol.h"
#include "system/confinement.h"
#include "system/install_layout.h"

namespace source {

namespace {

// More than any message the helper sends; a helper that sends longer lines is broken.
constexpr std::size_t longestLine = 8192;
constexpr int pollMilliseconds = 100;

std::string HelperFailure(const std::string& text) {
    return "the unpacking helper " + std::string(unpackHelperName) + " " + text;
}

// What the helper says when it cannot be confined: written by the child, which may not format.
constexpr std::string_view notConfinedLine = "refused the unpacking helper could not be confined\n";

// In the child: only async-signal-safe calls. A group of its own, killed with the reader, no
// input, its messages into the pipe, the signal mask cleared, then confined for good.
[[noreturn]] void StartHelper(const char* program, char* const* argv, int output, pid_t reader,
                              const platform::Confinement& confinement) {
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The reader may have died before the line above took effect.
    if (::getppid() != reader) ::_exit(127);
    const int input = ::open("/dev/null", O_RDONLY);
    if (input >= 0) ::dup2(input, STDIN_FILENO);
    ::dup2(output, STDOUT_FILENO);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (confinement.ApplyInChild() != 0) {
        const ssize_t written = ::write(STDOUT_FILENO, notConfinedLine.data(), notConfinedLine.size());
        ::_exit(written > 0 ? 1 : 127);
    }
    ::execve(program, argv, environ);
    ::_exit(127);
}

// The absolute, link-free form of an existing path, or the path as it is.
std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// The helper's last word: what it unpacked, or why it refused.
using Answer = platform::Result<HelperOutcome>;

// Takes the complete lines in `pending` as messages into `answer`; returns the last share of
// progress seen, or -1.
int TakeLines(std::string& pending, Answer& answer, bool& answered, bool& garbled) {
    int share = -1;
    for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
        const HelperMessage message = ParseHelperLine(std::string_view(pending).substr(0, end));
        pending.erase(0, end + 1);
        switch (message.type) {
        case HelperMessage::Type::progress: share = static_cast<int>(message.share); break;
        case HelperMessage::Type::unpacked:
            answer = HelperOutcome{message.kind, message.digest};
            answered = true;
            break;
        case HelperMessage::Type::refused:
            answer = platform::Fail(0, message.reason);
            answered = true;
            break;
        case HelperMessage::Type::unknown: garbled = true; break;
        }
    }
    if (pending.size() > longestLine) garbled = true;
    return share;
}

}  // namespace

platform::ConfinementRules UnpackerConfinementRules(const std::string& program, const std::string& path,
                                                    const std::string& folder, platform::Environment& environment) {
    platform::ConfinementRules rules;
    rules.writableFolders = {RealPath(folder)};
    // The programs and libraries (7zz among them), the loader's cache, what the C library reads
    // of the system (processors, memory), the helper itself and the archive. Nothing of the
    // user's files, nothing else of /etc, no network.
    rules.readablePaths = platform::ProgramStartPaths();
    rules.readablePaths.insert(rules.readablePaths.end(),
                               {"/sys/devices/system/cpu", "/etc/locale.alias", RealPath(program), RealPath(path)});
    for (const std::string& entry : platform::AbsoluteEntries(environment.Get("LD_LIBRARY_PATH")))
        rules.readablePaths.push_back(entry);
    for (const std::string& entry : platform::AbsoluteEntries(environment.Get("LD_PRELOAD")))
        rules.readablePaths.push_back(entry);
    rules.devices = {"/dev/null"};
    return rules;
}

std::string UnpackHelperPath() {
    return platform::InstalledPath(platform::InstalledKind::helperProgram, unpackHelperName);
}

namespace {

// The helper running: its process (the leader of its own group) and the reading end of its pipe.
struct RunningHelper {
    pid_t process = -1;
    int messages = -1;
};

// Why the helper could not be started: one line, with the code 0 that every failure of the
// unpacking carries.
platform::Unexpected<platform::Error> NotStarted(const std::string& program, int error) {
    return platform::Fail(0, "cannot start " + program + ": " + std::strerror(error));
}

// Starts the helper.
platform::Result<RunningHelper> StartHelperProcess(const std::string& program, const std::string& path,
                                                   const std::string& folder, const Limits& limits,
                                                   platform::Environment& environment) {
    if (::access(program.c_str(), X_OK) != 0) {
        const int error = errno;
        if (error == ENOENT) return platform::Fail(0, HelperFailure("is not installed (no " + program + ")"));
        return NotStarted(program, error);
    }
    const platform::Result<std::unique_ptr<platform::Confinement>> confinement =
        platform::Confinement::Prepare(UnpackerConfinementRules(program, path, folder, environment));
    if (!confinement) {
        return platform::Fail(0,
                              "an archive or disk image is unpacked only confined, and " + confinement.error().message);
    }
    std::vector<std::string> arguments = {unpackHelperName,
                                          "--members=" + std::to_string(limits.members),
                                          "--bytes=" + std::to_string(limits.unpackedBytes),
                                          "--expansion=" + std::to_string(limits.expansion),
                                          "--",
                                          path,
                                          folder};
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return NotStarted(program, errno);
    const pid_t reader = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) StartHelper(program.c_str(), argv.data(), pipeEnds[1], reader, **confinement);
    const int forkError = errno;
    ::close(pipeEnds[1]);
    if (child < 0) {
        ::close(pipeEnds[0]);
        return NotStarted(program, forkError);
    }
    // Set here as well, so that the group exists before the reader might kill it.
    ::setpgid(child, child);
    return RunningHelper{child, pipeEnds[0]};
}

// How reading the helper's messages ended.
struct Reading {
    bool answered = false;     // a last word came: unpacked or refused
    bool garbled = false;      // something that is no message
    bool interrupted = false;  // an ending signal noted by the watch
};

// Reads messages until the pipe closes, handing progress to `watch` and the last word to `answer`.
Reading ReadMessages(int messages, UnpackWatch& watch, Answer& answer) {
    Reading reading;
    std::string pending;
    unsigned share = 0;
    char buffer[4096];
    for (;;) {
        pollfd ready = {messages, POLLIN, 0};
        if (::poll(&ready, 1, pollMilliseconds) > 0) {
            const ssize_t n = ::read(messages, buffer, sizeof buffer);
            if (n == 0) break;
            if (n < 0 && errno != EINTR && errno != EAGAIN) break;
            if (n > 0) pending.append(buffer, static_cast<std::size_t>(n));
            const int seen = TakeLines(pending, answer, reading.answered, reading.garbled);
            if (seen >= 0) share = static_cast<unsigned>(seen);
        }
        if (!watch.Tick(share)) {
            reading.interrupted = true;
            break;
        }
        if (reading.garbled) break;
    }
    return reading;
}

// Waits for the helper's end; whatever it started ends with it, so that nothing goes on writing
// into the folder the caller is about to remove. The helper is reaped only after that, so that
// its group's number cannot yet belong to anyone else. Returns the status as waitpid gives it.
int EndHelper(pid_t helper, bool kill) {
    if (kill) ::kill(-helper, SIGKILL);
    siginfo_t ended{};
    while (::waitid(P_PID, static_cast<id_t>(helper), &ended, WEXITED | WNOWAIT) < 0 && errno == EINTR) {}
    ::kill(-helper, SIGKILL);
    int status = 0;
    while (::waitpid(helper, &status, 0) < 0 && errno == EINTR) {}
    return status;
}

}  // namespace

platform::Result<HelperOutcome> RunUnpackHelper(const std::string& program, const std::string& path,
                                                const std::string& folder, const Limits& limits, UnpackWatch& watch,
                                                platform::Environment& environment) {
    const platform::Result<RunningHelper> helper = StartHelperProcess(program, path, folder, limits, environment);
    if (!helper) return platform::Fail(helper.error());
    // Until the helper answers, its silence is a refusal; the reason is set below.
    Answer answer = platform::Fail(0, std::string());
    const Reading reading = ReadMessages(helper->messages, watch, answer);
    ::close(helper->messages);
    const int status = EndHelper(helper->process, reading.interrupted || reading.garbled);
    if (reading.interrupted) return platform::Fail(0, "interrupted");
    const bool exitedWell = WIFEXITED(status) && WEXITSTATUS(status) == (answer ? 0 : 1);
    if (!reading.garbled && reading.answered && exitedWell) return answer;
    // A helper that garbled its messages was killed for it: that is what is reported.
    if (reading.garbled) return platform::Fail(0, HelperFailure("sent a message it should not have"));
    if (WIFSIGNALED(status)) {
        return platform::Fail(0, HelperFailure("was ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
                                               ::strsignal(WTERMSIG(status)) + ")"));
    }
    return platform::Fail(0, HelperFailure("failed (exit code " + std::to_string(WEXITSTATUS(status)) + ")"));
}

}  // namespace source
