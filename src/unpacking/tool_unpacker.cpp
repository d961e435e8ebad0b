// 7-Zip or lhasa as a child: it lists the archive first, the listing is checked, then it
// unpacks into the private folder, and what it wrote is walked and checked again.
#include "unpacking/tool_unpacker.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "dos/dos_emulator.h"
#include "source/member_rules.h"
#include "source/unpacked_tree.h"

namespace source {

namespace {

// The program that unpacks a format, and the Debian package it comes in.
struct Tool {
    std::string_view program;
    std::string_view package;
};

Tool ToolFor(ToolFormat format) {
    if (format == ToolFormat::lha) return {"lha", "lhasa"};
    return {"7zz", "7zip"};
}
// The archive reaches the tool as this descriptor: its name is then never read as a wildcard.
constexpr int archiveDescriptor = 3;
constexpr std::size_t keptOutput = 4 << 20;

struct ToolRun {
    int startError = 0;  // errno of a failed start
    bool interrupted = false;
    int status = 0;      // as waitpid gives it
    std::string output;  // standard output and error together, at most keptOutput bytes
};

// In the child: only async-signal-safe calls. The archive as descriptor 3, output into the
// pipe, no input, a ceiling on the size of every file it writes.
[[noreturn]] void StartTool(const char* program, char* const* argv, char* const* environment, int archive, int output,
                            rlim_t largestFile) {
    const int input = ::open("/dev/null", O_RDONLY);
    if (input >= 0) ::dup2(input, STDIN_FILENO);
    ::dup2(output, STDOUT_FILENO);
    ::dup2(output, STDERR_FILENO);
    if (archive == archiveDescriptor) {
        ::fcntl(archive, F_SETFD, 0);
    } else {
        ::dup2(archive, archiveDescriptor);
    }
    const struct rlimit limit = {largestFile, largestFile};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(program, argv, environment);
    ::_exit(127);
}

// Reads the child's output until it ends; an ending signal noted by `watch` kills it.
void Collect(pid_t child, int output, UnpackWatch& watch, std::uint64_t total, ToolRun& run) {
    char buffer[4096];
    for (;;) {
        pollfd ready = {output, POLLIN, 0};
        ::poll(&ready, 1, 100);
        const ssize_t n = ready.revents != 0 ? ::read(output, buffer, sizeof buffer) : -1;
        if (n == 0) break;
        if (n > 0 && run.output.size() < keptOutput) run.output.append(buffer, static_cast<std::size_t>(n));
        // The tool's progress is its last "NN%" written.
        const std::size_t percent = run.output.rfind('%');
        std::size_t digits = percent;
        while (digits != std::string::npos && digits > 0 && run.output[digits - 1] >= '0' &&
               run.output[digits - 1] <= '9')
            --digits;
        const std::uint64_t share = percent != std::string::npos && digits < percent
                                        ? std::strtoull(run.output.c_str() + digits, nullptr, 10)
                                        : 0;
        if (!watch.Tick(total * (share > 100 ? 100 : share) / 100)) {
            ::kill(child, SIGKILL);
            run.interrupted = true;
            break;
        }
    }
    while (::waitpid(child, &run.status, 0) < 0 && errno == EINTR) {}
}

ToolRun RunTool(const std::string& program, std::string name, std::vector<std::string> arguments, int archive,
                rlim_t largestFile, UnpackWatch& watch, std::uint64_t total) {
    ToolRun run;
    std::vector<char*> argv;
    argv.push_back(name.data());
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // The tool reads and writes names as UTF-8 whatever the user's locale, and nothing else of
    // the user's environment.
    std::string locale = "LC_ALL=C.UTF-8";
    char* environment[] = {locale.data(), nullptr};
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        run.startError = errno;
        return run;
    }
    const pid_t child = ::fork();
    if (child == 0) StartTool(program.c_str(), argv.data(), environment, archive, pipeEnds[1], largestFile);
    ::close(pipeEnds[1]);
    if (child < 0) {
        run.startError = errno;
    } else {
        Collect(child, pipeEnds[0], watch, total, run);
    }
    ::close(pipeEnds[0]);
    return run;
}

// 7-Zip's line that names the member packed in a method it lacks.
std::string UnsupportedMember(const std::string& output) {
    const std::size_t at = output.rfind('\n', output.find("Unsupported Method"));
    const std::size_t from = at == std::string::npos ? 0 : at + 1;
    const std::size_t end = output.find('\n', from);
    return Quoted(output.substr(from, end == std::string::npos ? std::string::npos : end - from));
}

// The tool is told the format, so it never takes the file for another; a partitioned disk is
// the exception: the tool finds the partition table and the FAT inside by itself.
std::vector<std::string> Arguments(std::vector<std::string> command, ToolFormat format, const std::string& input) {
    // lhasa's options and its folder to unpack into all stand in its first argument.
    if (format == ToolFormat::lha) return {command.front(), input};
    switch (format) {
    case ToolFormat::zip: command.emplace_back("-tzip"); break;
    case ToolFormat::arj: command.emplace_back("-tarj"); break;
    case ToolFormat::diskImage: command.emplace_back("-tfat"); break;
    case ToolFormat::partitionedDisk:
    case ToolFormat::lha: break;
    }
    command.emplace_back("--");
    command.push_back(input);
    return command;
}

// Whether a run of the tool ended well, and why not.
platform::Result<> RunOutcome(const ToolRun& run, ToolFormat format, const Limits& limits) {
    const std::string program(ToolFor(format).program);
    if (run.startError != 0) return Refusal("cannot start " + program + ": " + std::strerror(run.startError));
    if (run.interrupted) return Refusal("interrupted");
    if (WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGXFSZ) {
        return Refusal("more than " + std::to_string(limits.unpackedBytes >> 20) + " MB unpacked in all");
    }
    if (WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) return {};
    // PKZIP 1.x's Reduce, for one, has no unpacker in Debian.
    if (run.output.find("Unsupported Method") != std::string::npos) {
        return Refusal("a member is packed in a way 7zz cannot unpack (" + UnsupportedMember(run.output) + ")");
    }
    return Refusal(std::string(IsDiskImage(format) ? "damaged disk image" : "damaged archive") + " (" +
                   ToolComplaintInWords(run.output, format) + ")");
}

}  // namespace

platform::Result<> UnpackWithTool(ToolFormat format, const std::string& path, const std::string& folder,
                                  const Limits& limits, UnpackWatch& watch, std::string_view searchPath) {
    const Tool tool = ToolFor(format);
    const std::string program = platform::FindOnSearchPath(tool.program, searchPath);
    if (program.empty()) {
        return Refusal("the unpacker " + std::string(tool.program) + " is not installed (install the Debian package " +
                       std::string(tool.package) + ")");
    }
    const std::string name(tool.program);
    const bool lha = format == ToolFormat::lha;
    const int archive = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (archive < 0) return Refusal(std::strerror(errno));
    struct stat info {};
    ::fstat(archive, &info);
    const std::uint64_t total = static_cast<std::uint64_t>(info.st_size);
    const std::string input = "/dev/fd/" + std::to_string(archiveDescriptor);
    const auto largestFile = static_cast<rlim_t>(limits.unpackedBytes);
    const std::vector<std::string> listCommand =
        lha ? std::vector<std::string>{"v"} : std::vector<std::string>{"l", "-slt"};
    const std::vector<std::string> unpackCommand =
        lha ? std::vector<std::string>{"xfw=" + folder}
            : std::vector<std::string>{"x", "-y", "-bd", "-bsp1", "-bb0", "-o" + folder};
    ToolRun listing = RunTool(program, name, Arguments(listCommand, format, input), archive, largestFile, watch, 0);
    platform::Result<> outcome = RunOutcome(listing, format, limits);
    if (outcome) outcome = CheckListing(lha ? ParseLhaListing(listing.output) : ParseListing(listing.output), limits);
    if (outcome) {
        const ToolRun unpack =
            RunTool(program, name, Arguments(unpackCommand, format, input), archive, largestFile, watch, total);
        outcome = RunOutcome(unpack, format, limits);
    }
    ::close(archive);
    if (!outcome) return outcome;
    UnpackBudget budget(limits);
    return CheckUnpackedTree(folder, budget);
}

}  // namespace source
