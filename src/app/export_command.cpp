// `lumora export [PATH] --output DIR`: the issue's screens as pictures and as a site.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "app/commands.h"
#include "dos/dos_emulator.h"
#include "exporter/emulator_frames.h"
#include "exporter/entry_keys.h"
#include "exporter/screen_tour.h"
#include "files/file_system.h"
#include "platform/system_services.h"
#include "site/export_issue.h"
#include "site/output_folder.h"
#include "site/site_emulator.h"
#include "source/issue_source.h"
#include "system/dos_errors.h"
#include "system/install_layout.h"
#include "text/terminal_quoting.h"

namespace app {

namespace {

// Parses the arguments into a Request, opens the issue and runs the exporter from inside the
// issue's folder. While it runs, a stop signal is only noted in `stopSignal`; ShowProgress, which
// the exporter gets as its progress callback, sees it and throws Stopped. That unwinds through
// Export, destroying the opened issue on the way, up to ExportCommand, which puts the earlier
// signal handlers back and raises the signal again. Other failures become a message on standard
// error and an exit code.
constexpr int failureExitCode = 1;
constexpr int usageExitCode = 2;
// Below this many screens an export is over before progress would tell anything.
constexpr std::size_t manyScreens = 20;

enum ExportOption : std::size_t {
    outputOption,
    forceOption,
    timeOption,
    noProgramsOption,
    programEntriesOption,
    programTimeOption,
    keysOption,
    runInBrowserOption,
    helpOption,
};
constexpr OptionRow exportOptions[] = {
    {"--output", {}, true, "  --output DIR    the folder to write; it must be empty or not exist yet\n"},
    {"--force", {}, false, "  --force         write into DIR even when it holds files\n"},
    {"--time", {}, true, "  --time HH:MM[:SS]  the time the clock on the screens shows (12:00:00)\n"},
    {"--no-programs",
     {},
     false,
     "  --no-programs   run no DOS program: picture and program pages show only the\n"
     "                  reader's screens\n"},
    {"--program-entries",
     {},
     false,
     "  --program-entries  run the program entries' DOS programs too, not only the\n"
     "                  pictures'\n"},
    {"--program-time",
     {},
     true,
     "  --program-time SECONDS  how long a DOS program may run before its screen is\n"
     "                  taken as it stands (10; its screen is taken earlier once it\n"
     "                  has stood still for half a second)\n"},
    {"--keys",
     {},
     true,
     "  --keys FILE     keys to type into DOS programs: lines of an entry number and\n"
     "                  its keys (\\r Enter, \\e Esc, \\xHH a byte)\n"},
    {"--run-in-browser",
     {},
     false,
     "  --run-in-browser   the site also carries a DOS emulator for the browser and\n"
     "                  the issue's files: each picture's and program's page can\n"
     "                  run it (the site must then be served over HTTP)\n"},
    {"--help", {}, false, "  --help          show this help and exit\n"},
};

std::string HelpText() {
    return "Usage: lumora export [PATH] --output DIR [OPTIONS]\n"
           "Writes every screen of the issue at PATH (a folder, archive or disk image; the\n"
           "current folder when none is given) as PNG pictures with the VGA font and\n"
           "colours, and a web site in DIR that shows them: DIR/index.html.\n"
           "\n"
           "Options:\n" +
           OptionsHelp(exportOptions) +
           "\n"
           "Exit status: 0 when the site was written, 1 when the issue cannot be read or\n"
           "DIR cannot be written, 2 for a wrong command line.\n";
}

// How long a DOS program may run during an export, by default, and at most.
constexpr int defaultProgramSeconds = 10;
constexpr int longestProgramSeconds = 600;
// How long a DOS program's screen must stand still to be taken.
constexpr int stillMilliseconds = 500;

struct Request {
    bool help = false;
    bool runInBrowser = false;
    bool noPrograms = false;
    int programSeconds = defaultProgramSeconds;
    std::optional<std::string> keysFile;
    std::string path = ".";
    std::optional<std::string> output;
    exporter::ExportOptions options;
};

int UsageError(const std::string& problem) {
    std::fprintf(stderr, "lumora export: %s\nTry 'lumora export --help' for more information.\n",
                 platform::QuotedForTerminal(problem).c_str());
    return usageExitCode;
}

int Failure(const std::string& reason) {
    std::fprintf(stderr, "lumora export: %s\n", platform::QuotedForTerminal(reason).c_str());
    return failureExitCode;
}

// "HH:MM" or "HH:MM:SS", each field two digits in range.
std::optional<platform::TimeOfDay> ParseTime(const std::string& text) {
    // The two lengths are those of "HH:MM" and "HH:MM:SS". With them fixed, both digits of each
    // field are sure to exist in the loop below.
    if (text.size() != 5 && text.size() != 8) return std::nullopt;
    int fields[3] = {0, 0, 0};
    // Field i starts at position i * 3: "09:30" gives 9 and 30, and the seconds stay 0.
    for (std::size_t i = 0; i * 3 < text.size(); ++i) {
        const char a = text[i * 3], b = text[i * 3 + 1];
        if (a < '0' || a > '9' || b < '0' || b > '9') return std::nullopt;
        // The last field ends the text, so no colon is looked for after it.
        if (i * 3 + 2 < text.size() && text[i * 3 + 2] != ':') return std::nullopt;
        fields[i] = (a - '0') * 10 + (b - '0');
    }
    if (fields[0] > 23 || fields[1] > 59 || fields[2] > 59) return std::nullopt;
    return platform::TimeOfDay{static_cast<std::uint16_t>(fields[0]), static_cast<std::uint16_t>(fields[1]),
                               static_cast<std::uint16_t>(fields[2]), 0};
}

// What an option of a value needs when it is missing or cannot be read.
std::string_view NeedOf(std::size_t option) {
    switch (option) {
    case outputOption: return "--output needs a folder";
    case timeOption: return "--time needs a time of day as HH:MM or HH:MM:SS";
    case programTimeOption: return "--program-time needs a number of seconds from 1 to 600";
    case keysOption: return "--keys needs a file";
    default: return {};
    }
}

// Takes an option of a value; false when the value cannot be read.
bool TakeValue(Request& request, std::size_t option, const std::string& value) {
    switch (option) {
    case outputOption: request.output = value; return !value.empty();
    case keysOption: request.keysFile = value; return !value.empty();
    case timeOption: {
        const std::optional<platform::TimeOfDay> time = ParseTime(value);
        if (time) request.options.clock = *time;
        return time.has_value();
    }
    default: {
        const int seconds =
            !value.empty() && value.size() <= 3 && value.find_first_not_of("0123456789") == std::string::npos
                ? std::stoi(value)
                : 0;
        request.programSeconds = seconds;
        return seconds >= 1 && seconds <= longestProgramSeconds;
    }
    }
}

platform::Result<Request> ParseArguments(const std::vector<std::string>& arguments) {
    Request request;
    bool pathGiven = false;
    for (const Token& token : ReadCommandLine(arguments, {exportOptions})) {
        if (token.kind == Token::Kind::missingValue) return platform::Fail(0, std::string(NeedOf(token.option)));
        if (token.kind == Token::Kind::unknown) return platform::Fail(0, "unknown option '" + token.text + "'");
        if (token.kind == Token::Kind::operand) {
            if (pathGiven) {
                return platform::Fail(0, "more than one PATH: '" + request.path + "' and '" + token.text + "'");
            }
            request.path = token.text;
            pathGiven = true;
            continue;
        }
        switch (token.option) {
        case helpOption: request.help = true; break;
        case runInBrowserOption: request.runInBrowser = true; break;
        case noProgramsOption: request.noPrograms = true; break;
        case programEntriesOption: request.options.frames.programEntries = true; break;
        case forceOption: request.options.force = true; break;
        default:
            if (!TakeValue(request, token.option, token.value))
                return platform::Fail(0, std::string(NeedOf(token.option)));
        }
    }
    if (!request.help && !request.output) return platform::Fail(0, "no output folder: give --output DIR");
    return request;
}

// SIGINT, SIGTERM and SIGHUP are noted while the export runs; it stops between two screens,
// removes an unpacked issue and then ends by the same signal.
volatile std::sig_atomic_t stopSignal = 0;

// A signal handler may do very little, so this one stores the number and leaves the stopping to
// ShowProgress. If several signals arrive before it looks, the last one counts.
extern "C" void NoteStopSignal(int signal) { stopSignal = signal; }

// Not derived from std::exception, so handlers for that type let it pass.
struct Stopped {
    int signal;
};

// Catches the stop signals for as long as the object lives and then restores the handlers it
// found. It cannot be copied, since a copy's destructor would restore them too early.
class StopSignals {
public:
    StopSignals() {
        struct sigaction action {};
        action.sa_handler = NoteStopSignal;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < count; ++i) sigaction(signals[i], &action, &previous_[i]);
    }
    ~StopSignals() {
        for (std::size_t i = 0; i < count; ++i) sigaction(signals[i], &previous_[i], nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    static constexpr std::size_t count = 3;
    static constexpr int signals[count] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction previous_[count] {};
};

// Progress on standard error for an export of many screens: one line written over on a
// terminal, otherwise a line at each quarter.
void ShowProgress(std::size_t done, std::size_t total) {
    // Comes before the test for few screens, so that a small export can be stopped too.
    if (stopSignal != 0) throw Stopped{stopSignal};
    if (total < manyScreens) return;
    if (isatty(STDERR_FILENO)) {
        // The carriage return writes over the line before; only the last screen ends the line.
        std::fprintf(stderr, "\rlumora export: %zu of %zu screens%s", done, total, done == total ? "\n" : "");
    } else if (done == total || (done * 4 / total) != ((done - 1) * 4 / total)) {
        std::fprintf(stderr, "lumora export: %zu of %zu screens\n", done, total);
    }
    std::fflush(stderr);
}

// One line for each DOS program the export runs: each may take seconds.
void ShowRunning(int entryNumber) {
    if (stopSignal != 0) throw Stopped{stopSignal};
    std::fprintf(stderr, "lumora export: entry %d: running its DOS program\n", entryNumber);
    std::fflush(stderr);
}

// The key script of --keys, read before the issue is opened; an error's message names `path`.
platform::Result<std::map<int, std::string>> ReadKeys(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        const int error = errno;
        return platform::Fail(platform::DosErrorForErrno(error), path + ": " + std::strerror(error));
    }
    // A script of keys is a few lines; a larger file is not one.
    constexpr std::size_t largestScript = 1 << 16;
    std::string script(largestScript + 1, '\0');
    in.read(script.data(), static_cast<std::streamsize>(script.size()));
    script.resize(static_cast<std::size_t>(in.gcount()));
    if (script.size() > largestScript) return platform::Fail(0, path + ": larger than a key script");
    platform::Result<std::map<int, std::string>> keys = exporter::ParseEntryKeys(script);
    if (!keys) return platform::Fail(keys.error().code, path + ": " + keys.error().message);
    return keys;
}

// Where the browser's emulator was installed: with the installation's data, or beside the
// program in a build.
std::string SiteEmulatorFolder() {
    return exporter::FindSiteEmulator(
        {platform::InstalledPath(platform::InstalledKind::data, exporter::siteEmulatorFolderName)});
}

int Export(const Request& request) {
    std::error_code ignored;
    const std::string output = std::filesystem::absolute(*request.output, ignored).string();
    exporter::ExportOptions options = request.options;
    if (request.keysFile) {
        platform::Result<std::map<int, std::string>> keys = ReadKeys(*request.keysFile);
        if (!keys) return Failure(keys.error().message);
        options.frames.keys = std::move(*keys);
    }
    platform::ProcessEnvironment environment;
    platform::Result<std::unique_ptr<source::IssueSource>> opened = source::OpenIssue(request.path, environment);
    if (!opened) return Failure(opened.error().message);
    const std::unique_ptr<source::IssueSource> issue = std::move(*opened);
    // Nothing of the issue is ever written: not even with --force may the pages go into its
    // folder, where they would replace its own files (an article named index.html).
    if (exporter::LiesWithin(output, issue->Folder())) {
        std::fprintf(stderr, "lumora export: %s: the output folder is the issue's folder or inside it\n",
                     platform::QuotedForTerminal(*request.output).c_str());
        return usageExitCode;
    }
    // The reader names every file relative to the current directory.
    if (::chdir(issue->Folder().c_str()) != 0) return Failure(request.path + ": " + std::strerror(errno));
    // A stranger's DOS programs run only confined, as in the reader.
    if (issue->Kind() != source::IssueKind::folder) {
        ::setenv(std::string(platform::dosConfinementVariable).c_str(), "required", 1);
    }
    exporter::EmulatorFrameTaker frames(environment, stillMilliseconds, request.programSeconds * 1000);
    if (!request.noPrograms) options.frames.taker = &frames;
    options.running = ShowRunning;
    if (request.runInBrowser) {
        options.siteEmulatorFolder = SiteEmulatorFolder();
        if (options.siteEmulatorFolder.empty()) {
            return Failure("--run-in-browser: the DOS emulator for the browser is not installed (no " +
                           std::string(exporter::siteEmulatorFolderName) + " folder in share/lumora)");
        }
    }
    platform::PosixFileSystem files;
    options.progress = ShowProgress;
    const exporter::ExportResult<exporter::ExportSummary> exported = exporter::ExportIssue(files, output, options);
    if (!exported) {
        const platform::Error& error = exported.error().error;
        return Failure(exported.error().ofTheIssue ? request.path + ": " + error.message : error.message);
    }
    return 0;
}

}  // namespace

int ExportCommand(const std::vector<std::string>& arguments) {
    const platform::Result<Request> request = ParseArguments(arguments);
    if (!request) return UsageError(request.error().message);
    if (request->help) {
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    }
    int stoppedBy = 0;
    int exitCode = 0;
    {
        StopSignals noted;
        try {
            exitCode = Export(*request);
        } catch (const Stopped& stopped) {
            stoppedBy = stopped.signal;
        } catch (const std::exception& failure) {
            // Only what fails by no error of the issue or the folder is thrown below: a bug, or
            // no memory left (std::bad_alloc).
            exitCode = Failure(failure.what());
        }
    }
    if (stoppedBy != 0) {
        std::signal(stoppedBy, SIG_DFL);
        std::raise(stoppedBy);
    }
    return exitCode;
}

}  // namespace app
