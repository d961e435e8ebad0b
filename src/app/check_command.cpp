// `lumora check [PATH] [--format=json] [--strict] [--fix [--dry-run]]`: every finding of an issue
// on standard output, a summary on standard error.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/current_folder.h"
#include "check/check.h"
#include "check/fix.h"
#include "check/output.h"
#include "platform/system_services.h"
#include "source/issue_source.h"

namespace app {

namespace {

// Runs one check from command line to exit code. ParseOptions fills a CheckOptions or settles the
// exit code itself. CheckCommand then opens PATH, when one is given, and makes its folder the
// current directory, because CurrentFolder lists and opens files relative to it. Repairs, if asked
// for, run before the check, and ReportFixes can end the command there. What a script reads goes
// to standard output, everything about the run to standard error.
constexpr int cleanExit = 0;
constexpr int faultsExit = 1;
constexpr int usageExit = 2;

// An empty `path` means no PATH was given: CheckCommand then opens no source and checks the
// current directory as it stands.
struct CheckOptions {
    std::string path;
    bool json = false;
    bool strict = false;
    bool fix = false;
    bool dryRun = false;
};

const char* const usage =
    "usage: lumora check [PATH] [--format=text|json] [--strict] [--fix [--dry-run]]\n"
    "Reports every fault of the issue in PATH (default: the current folder) as\n"
    "FILE:LINE:COLUMN: error|warning|note: message [code]. Exit 0: no error; 1: errors\n"
    "(with --strict also warnings); 2: a wrong command line or a PATH that cannot be read.\n";

int UsageError(const std::string& problem) {
    std::fprintf(stderr, "lumora: check: %s\n%s", problem.c_str(), usage);
    return usageExit;
}

// The options; the usage text names them itself. The format is one of two words, each
// written as one argument.
enum CheckOption : std::size_t { helpOption, jsonOption, textOption, strictOption, fixOption, dryRunOption };
// The rows must stand in the order of CheckOption: ReadCommandLine reports a row's index, which
// ParseOptions casts to that enum. "--strict" is row 3, the value of strictOption.
constexpr OptionRow checkOptions[] = {
    {"--help", "-h"}, {"--format=json"}, {"--format=text"}, {"--strict"}, {"--fix"}, {"--dry-run"},
};

// The options, or the exit code of a wrong command line (or of --help).
bool ParseOptions(const std::vector<std::string>& arguments, CheckOptions& options, int& exitCode) {
    bool pathSeen = false;
    // The false makes a lone "-" an unknown option instead of a PATH.
    for (const Token& token : ReadCommandLine(arguments, {checkOptions, false})) {
        if (token.kind == Token::Kind::operand) {
            if (pathSeen) {
                exitCode = UsageError("one PATH at most");
                return false;
            }
            options.path = token.text;
            pathSeen = true;
            continue;
        }
        // No row takes a value, so missingValue cannot occur and only unknown tokens get here.
        // "--format=xml" is one, since a row matches the whole argument.
        if (token.kind != Token::Kind::option) {
            exitCode = UsageError("unknown option " + check::Printable(token.text));
            return false;
        }
        switch (static_cast<CheckOption>(token.option)) {
        // Tokens are handled in order, so a --help after an unknown option is not reached, and
        // whatever follows --help is not looked at.
        case helpOption:
            std::fputs(usage, stdout);
            exitCode = cleanExit;
            return false;
        case jsonOption:
        // The last format given wins.
        case textOption: options.json = token.option == jsonOption; break;
        case strictOption: options.strict = true; break;
        case fixOption: options.fix = true; break;
        case dryRunOption: options.dryRun = true; break;
        }
    }
    // Tested after the loop so that --dry-run may stand before --fix.
    if (options.dryRun && !options.fix) {
        exitCode = UsageError("--dry-run goes with --fix");
        return false;
    }
    return true;
}

// Names each repair on standard error; false when a file too large to repair stopped them.
bool ReportFixes(const std::vector<check::FixedFile>& fixed, bool dryRun, const std::string& folder) {
    for (const check::FixedFile& f : fixed) {
        const std::string name = check::Printable(folder + f.name);
        if (f.tooLarge) {
            // The shift by 20 turns bytes into whole megabytes.
            std::fprintf(stderr, "lumora: check: %s is larger than %zu MB, more than --fix repairs; it is unchanged\n",
                         name.c_str(), check::maxRepairedBytes >> 20);
            return false;
        }
        if (dryRun) {
            std::fprintf(stderr, "lumora: check: would fix %s: %s\n", name.c_str(), f.what.c_str());
        } else if (f.written) {
            std::fprintf(stderr, "lumora: check: fixed %s: %s\n", name.c_str(), f.what.c_str());
        } else {
            // A failed write does not stop the command: the loop goes on, and the exit code still
            // comes from the check's findings.
            std::fprintf(stderr, "lumora: check: could not write %s; it is unchanged (%s)\n", name.c_str(),
                         check::Printable(f.failure ? f.failure->message : std::string()).c_str());
        }
    }
    return true;
}

}  // namespace

int CheckCommand(const std::vector<std::string>& arguments) {
    CheckOptions options;
    int exitCode = usageExit;
    if (!ParseOptions(arguments, options, exitCode)) return exitCode;

    // Names in the report are relative to PATH when it is a folder; an archive's are its own.
    std::string folder;
    // Declared outside the block below so that the opened issue lives until the function returns,
    // while its folder is being read.
    std::unique_ptr<source::IssueSource> source;
    if (!options.path.empty()) {
        platform::ProcessEnvironment environment;
        platform::Result<std::unique_ptr<source::IssueSource>> opened = source::OpenIssue(options.path, environment);
        if (!opened) {
            std::fprintf(stderr, "lumora: check: %s\n", check::Printable(opened.error().message).c_str());
            return usageExit;
        }
        source = std::move(*opened);
        // Refused before the folder is entered and before FixIssue runs.
        if (options.fix && source->Kind() != source::IssueKind::folder) {
            return UsageError("--fix changes a folder only, never an archive or a disk image");
        }
        if (chdir(source->Folder().c_str()) != 0) {
            std::fprintf(stderr, "lumora: check: cannot read %s: %s\n", check::Printable(options.path).c_str(),
                         std::strerror(errno));
            return usageExit;
        }
        // With PATH "issues/7" the prefix becomes "issues/7/", so names in the report still work
        // from where the user started, although the process has moved. A trailing slash is not
        // doubled, and "." adds no prefix.
        if (source->Kind() == source::IssueKind::folder && options.path != ".") {
            folder = options.path.back() == '/' ? options.path : options.path + "/";
        }
    }
    check::CurrentFolder issue;
    // Comes before CheckIssue, so the findings and the exit code describe the folder as the
    // repairs left it.
    if (options.fix && !ReportFixes(check::FixIssue(issue, options.dryRun), options.dryRun, folder)) return usageExit;

    const check::CheckResult result = check::CheckIssue(issue);
    const std::string text =
        options.json ? check::JsonArray(result.findings, folder) : check::GnuLines(result.findings, folder);
    std::fputs(text.c_str(), stdout);
    // Standard output may be buffered; flushing it keeps the findings ahead of the summary when
    // both streams go to one place.
    std::fflush(stdout);
    std::fprintf(stderr, "%zu errors, %zu warnings\n", result.errors, result.warnings);
    // Two warnings and no error give 0, or 1 with --strict.
    const bool failed = result.errors > 0 || (options.strict && result.warnings > 0);
    return failed ? faultsExit : cleanExit;
}

}  // namespace app
