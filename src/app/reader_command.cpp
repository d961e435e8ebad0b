// `lumora` itself: with no argument the reader over the current directory, with PATH over the
// issue there (a folder, or an archive or disk image unpacked for the run).
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/run_reader.h"
#include "core/version.h"
#include "dos/dos_emulator.h"
#include "files/file_system.h"
#include "platform/system_services.h"
#include "source/issue_formats.h"
#include "source/issue_source.h"
#include "source/unpacked_tree.h"
#include "system/ending_signals.h"
#include "text/terminal_quoting.h"

namespace app {

namespace {

// Starts the reader, or prints the help or the version, as the arguments ask. Without a PATH,
// RunReader works straight on the current directory. With one, ReadIssueAt opens the issue, makes
// its folder the current directory, and restores saved colours before the run and keeps changed
// ones after it. The reader's own exit code is passed on, unless the command line is wrong or the
// issue cannot be opened or entered.
constexpr int badInputExitCode = 1;
constexpr int usageExitCode = 2;

enum ReaderOption : std::size_t { helpOption, versionOption };
constexpr OptionRow readerOptions[] = {
    {"--help", {}, false, "  --help     show this help and exit\n"},
    {"--version", {}, false, "  --version  show the version and exit\n"},
};

std::string HelpText() {
    return "Usage: lumora [PATH]\n"
           "       lumora check [PATH] [OPTIONS]\n"
           "       lumora export [PATH] [OPTIONS]\n"
           "Reads one issue of a disk magazine full screen in the terminal.\n"
           "\n"
           "PATH is the issue's folder (the current folder when none is given), or an\n"
           "archive (" +
           source::FormatList(source::archiveFormats, ", ") + ") or a disk image (" +
           source::FormatList(source::diskImageFormats, "/") +
           ")\n"
           "that holds it. An archive or image is unpacked into a private folder that is\n"
           "removed when the reader ends; the archive itself is never written to.\n"
           "\n"
           "Options:\n" +
           OptionsHelp(readerOptions) +
           "\n"
           "Exit status: 0 after the reader ended in order, 1 when PATH cannot be read,\n"
           "2 for a wrong command line; otherwise the error number of a run-time stop.\n"
           "See lumora(1) for more.\n";
}

// What the command line asks for.
struct Request {
    enum class Action { read, help, version } action = Action::read;
    // Unset means the current directory, which is read without opening a source.
    std::optional<std::string> path;
};

int UsageError(const std::string& problem) {
    std::fprintf(stderr, "lumora: %s\nTry 'lumora --help' for more information.\n",
                 platform::QuotedForTerminal(problem).c_str());
    return usageExitCode;
}

// Reads the arguments; fails with the problem of a wrong command line.
platform::Result<Request> ParseArguments(const std::vector<std::string>& arguments) {
    Request request;
    for (const Token& token : ReadCommandLine(arguments, {readerOptions})) {
        if (token.kind == Token::Kind::option && token.option == helpOption) {
            request.action = Request::Action::help;
        } else if (token.kind == Token::Kind::option && token.option == versionOption) {
            if (request.action != Request::Action::help) request.action = Request::Action::version;
        } else if (token.kind != Token::Kind::operand) {
            return platform::Fail(0, "unknown option '" + token.text + "'");
        } else if (request.path) {
            return platform::Fail(0, "more than one PATH: '" + *request.path + "' and '" + token.text + "'");
        } else {
            request.path = token.text;
        }
    }
    return request;
}

// One line on the terminal that is written over as an unpack goes on, and wiped at its end.
class ProgressLine {
public:
    void Show(std::string_view given) {
        // The line names the archive, whose name is a stranger's as much as its contents.
        const std::string quoted = platform::QuotedForTerminal(given);
        const std::string_view line = quoted;
        std::string text = "\r" + std::string(line);
        if (line.size() < shownWidth_) text += std::string(shownWidth_ - line.size(), ' ') + "\r" + std::string(line);
        shownWidth_ = line.size();
        std::fputs(text.c_str(), stderr);
        std::fflush(stderr);
    }

private:
    std::size_t shownWidth_ = 0;
};

int ReadIssueAt(const std::string& path) {
    // What earlier readers left (killed with SIGKILL, a fault) goes first, without a word.
    platform::ProcessEnvironment environment;
    for (const std::string& problem : source::SweepStaleFolders(environment)) {
        std::fprintf(stderr, "lumora: %s\n", platform::QuotedForTerminal(problem).c_str());
    }
    source::OpenOptions options;
    ProgressLine progressLine;
    if (isatty(STDERR_FILENO)) options.progress = [&progressLine](std::string_view line) { progressLine.Show(line); };
    // From here until the reader's own handlers are in force the ending signals wait, so that
    // none ends the process with an unpacked copy left behind (the unpack itself takes them,
    // and removes what it unpacked). Made before the issue, it is let go after the issue's end.
    platform::EndingSignalsHeld held;
    platform::Result<std::unique_ptr<source::IssueSource>> opened = source::OpenIssue(path, environment, options);
    if (!opened) {
        std::fprintf(stderr, "lumora: %s\n", platform::QuotedForTerminal(opened.error().message).c_str());
        return badInputExitCode;
    }
    const std::unique_ptr<source::IssueSource> issue = std::move(*opened);
    // The reader names every file relative to the current directory, which is also the
    // emulator's drive C:.
    if (::chdir(issue->Folder().c_str()) != 0) {
        std::fprintf(stderr, "lumora: %s: %s\n", platform::QuotedForTerminal(path).c_str(), std::strerror(errno));
        return badInputExitCode;
    }
    // A stranger's DOS programs run only confined: the emulator, the reader's and that of the
    // command interpreter it starts, learns it from the environment.
    if (issue->Kind() != source::IssueKind::folder) {
        ::setenv(std::string(platform::dosConfinementVariable).c_str(), "required", 1);
    }
    issue->RestoreSavedColours();
    platform::PosixFileSystem files;
    RunHooks hooks;
    hooks.maskAtStart = &held.MaskFound();
    hooks.started = [&held] { held.Release(); };
    // Every end removes the unpacked copy before the process may end.
    hooks.ending = [&issue](bool bySignal) {
        if (!bySignal) {
            if (const platform::Result<> kept = issue->KeepChangedColours(); !kept) {
                std::fprintf(stderr, "lumora: %s\n", platform::QuotedForTerminal(kept.error().message).c_str());
            }
        }
        issue->Remove();
    };
    return RunReader(files, hooks);
}

}  // namespace

int ReaderCommand(const std::vector<std::string>& arguments) {
    const platform::Result<Request> request = ParseArguments(arguments);
    if (!request) return UsageError(request.error().message);
    switch (request->action) {
    case Request::Action::help: std::fputs(HelpText().c_str(), stdout); return 0;
    case Request::Action::version: std::printf("lumora %s\n", std::string(core::version).c_str()); return 0;
    case Request::Action::read: break;
    }
    if (request->path) return ReadIssueAt(*request->path);
    platform::PosixFileSystem files;
    return RunReader(files);
}

}  // namespace app
