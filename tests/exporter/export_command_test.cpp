// `lumora export` as a user runs it: its command line, the output folder's rules, an issue that
// cannot be read, progress, pages that pass the HTML checker, archives, and a signal midway.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "long_issue.h"
#include "run_command.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing_support::RunCommand;
using testing_support::TemporaryFolder;

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// Sorted because a directory iterator gives no fixed order, and the tests compare whole listings.
// Only the names directly in the folder are returned, and a folder that does not exist throws.
std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ExportCommand, AWrongCommandLineIsAUsageError) {
    TemporaryFolder temporary;
    const std::string out = temporary.Path() + "/site";
    struct Case {
        std::string_view name;
        std::vector<std::string> arguments;
        std::string_view message;
    };
    // Each case breaks one rule. The hour check is at its edge, 24:00 being the first time past
    // the last hour of the day.
    const Case cases[] = {
        {"no output folder", {DEMO_ISSUE_DIR}, "no output folder: give --output DIR"},
        {"--output without its folder", {DEMO_ISSUE_DIR, "--output"}, "--output needs a folder"},
        {"--output= empty", {DEMO_ISSUE_DIR, "--output="}, "--output needs a folder"},
        {"an unknown option", {DEMO_ISSUE_DIR, "--output", out, "--colour"}, "unknown option '--colour'"},
        {"two paths", {DEMO_ISSUE_DIR, DEMO_ISSUE_DIR, "--output", out}, "more than one PATH"},
        {"an hour out of range", {DEMO_ISSUE_DIR, "--output", out, "--time", "24:00"}, "--time needs"},
        {"a time without its minutes", {DEMO_ISSUE_DIR, "--output", out, "--time=9"}, "--time needs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> command = {LUMORA_PATH, "export"};
        command.insert(command.end(), c.arguments.begin(), c.arguments.end());
        const auto result = RunCommand(command);
        // Exit code 2 is for a command line that is wrong, as against 1 for an export that was
        // understood but failed.
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(Contains(result.output, c.message)) << result.output;
        EXPECT_TRUE(Contains(result.output, "Try 'lumora export --help'")) << result.output;
        // The command line has to be judged before the output folder is created, so a usage error
        // leaves nothing behind.
        EXPECT_FALSE(fs::exists(out));
    }
    // Help needs neither a path nor an output folder and counts as success.
    const auto help = RunCommand({LUMORA_PATH, "export", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(Contains(help.output, "Usage: lumora export [PATH] --output DIR"));
}

TEST(ExportCommand, WritesTheSiteWithProgressAndLeavesTheIssueAsItWas) {
    TemporaryFolder temporary;
    const std::string out = temporary.Path() + "/site";
    // Taken before the export so that a file added to or removed from the sample issue shows up;
    // it compares names, not contents.
    const std::vector<std::string> issueBefore = Listing(DEMO_ISSUE_DIR);
    const auto result = RunCommand({LUMORA_PATH, "export", DEMO_ISSUE_DIR, "--output", out, "--time", "09:05"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // The sample issue has 28 screens: enough for progress, a line at each quarter.
    EXPECT_TRUE(Contains(result.output, "lumora export: 7 of 28 screens\n")) << result.output;
    // With 28 screens a quarter is 7, so the lines fall at 7, 14, 21 and 28; the test looks at the
    // first and the last.
    EXPECT_TRUE(Contains(result.output, "lumora export: 28 of 28 screens\n")) << result.output;
    EXPECT_EQ(Listing(DEMO_ISSUE_DIR), issueBefore);
    for (const char* name : {"index.html", "lumora.css", "main.png", "main@2x.png", "help.png", "loading.png",
                             "entry-001.html", "entry-001-2-off.png", "entry-001-2-off@2x.png", "entry-007.html"}) {
        EXPECT_TRUE(fs::is_regular_file(out + "/" + name)) << name;
    }
    std::ifstream index(out + "/index.html");
    const std::string page((std::istreambuf_iterator<char>(index)), {});
    EXPECT_TRUE(Contains(page, "09:05:00"));  // the clock the screens show
}

TEST(ExportCommand, EveryPagePassesTheHtmlChecker) {
    const std::string tidy = testing_support::FindOnPath("tidy");
    // The skip returns from the test at once, so the empty path is never run as a command.
    if (tidy.empty()) GTEST_SKIP() << "tidy is not on PATH (Debian package tidy)";
    TemporaryFolder temporary;
    const std::string out = temporary.Path() + "/site";
    ASSERT_EQ(RunCommand({LUMORA_PATH, "export", DEMO_ISSUE_DIR, "--output", out}).exitCode, 0);
    // Counted so that a site with no pages cannot pass merely because the loop had nothing to
    // check.
    int pages = 0;
    for (const std::string& name : Listing(out)) {
        if (!name.ends_with(".html")) continue;
        ++pages;
        // Exit 0: neither errors nor warnings.
        const auto check = RunCommand({tidy, "-q", "-e", "--show-warnings", "yes", out + "/" + name});
        EXPECT_EQ(check.exitCode, 0) << name << ":\n" << check.output;
    }
    EXPECT_EQ(pages, 8);  // the index and the sample issue's seven entries
}

// The pages a site with programs run in the page adds, and what each page holds then.
TEST(ExportCommand, ASiteThatRunsItsProgramsCarriesTheEmulatorAndTheIssueAndStaysValid) {
    const std::string tidy = testing_support::FindOnPath("tidy");
    if (tidy.empty()) GTEST_SKIP() << "tidy is not on PATH (Debian package tidy)";
    TemporaryFolder temporary;
    // Two sites from the same issue, one without the option and one with it, so that their pages
    // can be compared byte for byte.
    const std::string plain = temporary.Path() + "/plain", running = temporary.Path() + "/running";
    ASSERT_EQ(RunCommand({LUMORA_PATH, "export", DEMO_ISSUE_DIR, "--output", plain}).exitCode, 0);
    const auto exported = RunCommand({LUMORA_PATH, "export", DEMO_ISSUE_DIR, "--output", running, "--run-in-browser"});
    ASSERT_EQ(exported.exitCode, 0) << exported.output;
    // Without the option the site has no script, no emulator and no copy of the issue: pages,
    // pictures, the style sheet, and the text layer's font with its licence.
    for (const std::string& name : Listing(plain)) {
        EXPECT_TRUE(name.ends_with(".html") || name.ends_with(".png") || name.ends_with(".css") ||
                    name == "DejaVuSansMono-cp437.ttf" || name == "DejaVuSansMono-LICENSE.txt")
            << name;
    }
    for (const std::string name : {"js-dos.js", "js-dos.css", "emulators.js", "wdosbox.js", "wdosbox.wasm", "wlibzip.js",
                                   "wlibzip.wasm", "js-dos-LICENSE.txt", "lumora-run.js", "issue.zip", "about.html"}) {
        EXPECT_TRUE(fs::is_regular_file(running + "/" + name)) << name;
    }
    // Checked again here because this site has pages the plain one lacks, such as about.html, and
    // others with added markup.
    for (const std::string& name : Listing(running)) {
        if (!name.ends_with(".html")) continue;
        const auto check = RunCommand({tidy, "-q", "-e", "--show-warnings", "yes", running + "/" + name});
        EXPECT_EQ(check.exitCode, 0) << name << ":\n" << check.output;
    }
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    // A text's page is as without the option; the index links the about page, which names the
    // emulator's packages with their licence and every file of the issue.
    EXPECT_EQ(read(running + "/entry-001.html"), read(plain + "/entry-001.html"));
    EXPECT_TRUE(Contains(read(running + "/index.html"), "href=\"about.html\""));
    const std::string about = read(running + "/about.html");
    for (const std::string_view part : {"<code>js-dos</code>", "<code>emulators</code>", "GPL-2.0", "js-dos-LICENSE.txt",
                                        "<code>LUMORA.CFG</code>", "<code>BILD.PRG</code>", "<code>MENY.BAT</code>"}) {
        EXPECT_TRUE(Contains(about, part)) << part;
    }
    // The sample issue's programs are programs of this machine, not DOS programs: their pages
    // say that they run only in the reader.
    const std::string picture = read(running + "/entry-004.html");
    // The section is there to carry the explanation, but without a button, as there is nothing the
    // browser could start.
    EXPECT_TRUE(Contains(picture, "<section class=\"run\">")) << picture;
    EXPECT_FALSE(Contains(picture, "<button"));
}

TEST(ExportCommand, AFolderThatHoldsFilesIsRefusedUnlessForced) {
    TemporaryFolder temporary;
    const std::string out = temporary.Path() + "/site";
    fs::create_directory(out);
    // One foreign file makes the folder count as not empty; it also shows later that a forced
    // export adds its files and does not clear the folder.
    std::ofstream(out + "/notes.txt") << "mine";
    const auto refused = RunCommand({LUMORA_PATH, "export", DEMO_ISSUE_DIR, "--output", out});
    // The command line itself is valid here, so the refusal is exit code 1 and not 2.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(Contains(refused.output, "the folder is not empty (--force writes into it)")) << refused.output;
    // The refusal comes before the first write: the listing holds the user's file and nothing
    // else.
    EXPECT_EQ(Listing(out), std::vector<std::string>{"notes.txt"});
    const auto forced = RunCommand({LUMORA_PATH, "export", DEMO_ISSUE_DIR, "--output", out, "--force"});
    EXPECT_EQ(forced.exitCode, 0) << forced.output;
    EXPECT_TRUE(fs::is_regular_file(out + "/index.html"));
    EXPECT_TRUE(fs::is_regular_file(out + "/notes.txt"));
}

// Every file below `folder`, by its path relative to it, with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
    // Two snapshots compare as whole maps, so a file that was added, removed, renamed or changed
    // in content makes them differ.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        // The link test has to come first, since is_regular_file follows links. A link is thus
        // noted by a marker and the file behind it is not read.
        if (entry.is_symlink() || !entry.is_regular_file()) {
            files[name] = entry.is_directory() ? "(folder)" : "(other)";
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        files[name] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

TEST(ExportCommand, TheIssuesOwnFolderOrOneInsideItIsRefusedEvenWhenForced) {
    TemporaryFolder temporary;
    const std::string issue = temporary.Path() + "/issue";
    // The test works on a copy, because an export that was wrongly let through would write into
    // the issue.
    fs::copy(DEMO_ISSUE_DIR, issue, fs::copy_options::recursive);
    // An article named as a page of the site would be, which an export into the folder replaced.
    std::ofstream(issue + "/index.html") << "an article of the issue";
    fs::create_directory_symlink(issue, temporary.Path() + "/link");
    const auto before = Snapshot(issue);
    struct Case {
        const char* name;
        std::string output;
    };
    // The same folder is reached by several spellings, so comparing the text of the paths is not
    // enough. The last case goes through a link to folders that do not exist yet, so the part that
    // exists has to be resolved by itself.
    const Case cases[] = {
        {"the issue's folder", issue},
        {"the issue's folder, spelt with a dot", issue + "/."},
        {"a new folder inside it", issue + "/site"},
        {"a link to the issue's folder", temporary.Path() + "/link"},
        {"a new folder inside it through a link", temporary.Path() + "/link/site/deeper"},
    };
    for (const Case& c : cases) {
        // --force lifts only the rule about a folder that holds files; this refusal has to be the
        // same with and without it.
        for (const bool force : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (force ? ", --force" : ""));
            std::vector<std::string> command = {LUMORA_PATH, "export", issue, "--output", c.output};
            if (force) command.emplace_back("--force");
            const auto refused = RunCommand(command);
            EXPECT_EQ(refused.exitCode, 2) << refused.output;
            EXPECT_TRUE(Contains(refused.output, "the output folder is the issue's folder or inside it"))
                << refused.output;
            // Exactly one newline means the message stands alone, without the hint about --help
            // that other errors with exit code 2 carry.
            EXPECT_EQ(std::count(refused.output.begin(), refused.output.end(), '\n'), 1) << refused.output;
            // Checked after each run, so the case that first touches the issue is the one
            // reported.
            EXPECT_EQ(Snapshot(issue), before);
        }
    }
    // A folder beside the issue is no part of it.
    const auto beside = RunCommand({LUMORA_PATH, "export", issue, "--output", temporary.Path() + "/issue-site"});
    EXPECT_EQ(beside.exitCode, 0) << beside.output;
    EXPECT_EQ(Snapshot(issue), before);
}

// A file of the site that cannot be written ends the export with its name, whether a drawing
// thread meets it or the last page; the site is then left without its index.
TEST(ExportCommand, AFileThatCannotBeWrittenIsNamedAndLeavesNoIndex) {
    struct Case {
        std::string_view name;
        // A directory under the temporary's name makes opening it for writing fail whatever the
        // user's rights, which a read-only file would not do for root.
        std::string_view blocked;  // a directory where the file's temporary goes
        std::string_view message;
    };
    const Case cases[] = {
        {"a picture", ".main.png.part", "/main.png: Is a directory"},
        {"the index", ".index.html.part", "/index.html: Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder temporary;
        const std::string out = temporary.Path() + "/site";
        // This creates the output folder along with the blocking directory. The folder is then not
        // empty, which is why the command below needs --force.
        fs::create_directories(out + "/" + std::string(c.blocked));
        const auto result = RunCommand({LUMORA_PATH, "export", DEMO_ISSUE_DIR, "--output", out, "--force"});
        EXPECT_EQ(result.exitCode, 1);
        // The message names the file the user would look for, main.png, and not the hidden
        // temporary that really failed.
        EXPECT_TRUE(Contains(result.output, "lumora export: " + out + std::string(c.message) + "\n")) << result.output;
        // In both cases the index is absent, so its presence can be taken as the sign of a
        // finished site.
        EXPECT_FALSE(fs::exists(out + "/index.html"));
    }
}

TEST(ExportCommand, AnIssueThatCannotBeReadWritesNothing) {
    TemporaryFolder temporary;
    const std::string issue = temporary.Path() + "/issue";
    fs::create_directory(issue);
    std::ofstream(issue + "/LUMORA.CFG") << "Titel\r\nAnna\r\n[END]\r\nEtt\r\nA.TXT\r\n1\r\n0\r\n";
    // The entry's own text exists, so what the issue lacks is the LOADING.NOW that the expected
    // message names.
    std::ofstream(issue + "/A.TXT") << "Hej\r\n";
    const std::string out = temporary.Path() + "/site";
    struct Case {
        std::string_view name;
        std::string path;
        std::string_view message;
    };
    const Case cases[] = {
        {"its fatal error screen", issue, "the issue cannot be read: Hittar inte LOADING.NOW!"},
        {"no such path", temporary.Path() + "/missing", "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = RunCommand({LUMORA_PATH, "export", c.path, "--output", out});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(Contains(result.output, "lumora export: ")) << result.output;
        EXPECT_TRUE(Contains(result.output, c.message)) << result.output;
        // The issue is read before the output folder is made, so neither failure leaves an empty
        // site. Both cases can share one output path for the same reason.
        EXPECT_FALSE(fs::exists(out));
    }
}

}  // namespace

namespace {

// A zip of every file of `folder`, made with the zip tool; "" when zip is missing.
std::string ZipOf(const std::string& folder, const std::string& zipPath) {
    const std::string zip = testing_support::FindOnPath("zip");
    if (zip.empty()) return "";
    // With -j the files are stored without their folder, so they lie at the top of the archive.
    std::vector<std::string> command = {zip, "-q", "-j", zipPath};
    for (const std::string& name : Listing(folder)) command.push_back(folder + "/" + name);
    // A zip that fails gives the same empty string as a missing tool, so callers handle both in
    // one test.
    return RunCommand(command).exitCode == 0 ? zipPath : "";
}

// Binary mode keeps the bytes as they are, for pictures as well as pages. A file that cannot be
// opened reads as an empty string and not as an error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ExportCommand, AnArchiveExportsAsItsFolderDoesAndLeavesNoUnpackedCopy) {
    TemporaryFolder temporary;
    const std::string zip = ZipOf(DEMO_ISSUE_DIR, temporary.Path() + "/glimt.zip");
    if (zip.empty()) GTEST_SKIP() << "zip is not on PATH (Debian package zip)";
    // A temporary folder of the test's own, empty at the start, so that any unpacked copy left
    // behind can be seen.
    const std::string unpackHome = temporary.Path() + "/tmp";
    fs::create_directory(unpackHome);
    ASSERT_EQ(RunCommand({LUMORA_PATH, "export", DEMO_ISSUE_DIR, "--output", temporary.Path() + "/a"}).exitCode, 0);
    // env sets TMPDIR for this one run and leaves the test's own environment alone.
    const auto fromZip = RunCommand({"env", "TMPDIR=" + unpackHome, LUMORA_PATH, "export", zip, "--output", temporary.Path() + "/b"});
    ASSERT_EQ(fromZip.exitCode, 0) << fromZip.output;
    // The full list of names is compared first, then the bytes of a few files of different kinds:
    // the index, an entry's page, and pictures at both scales.
    EXPECT_EQ(Listing(temporary.Path() + "/b"), Listing(temporary.Path() + "/a"));
    for (const char* name : {"index.html", "entry-002.html", "entry-001-2.png", "entry-001-2-off@2x.png"}) {
        EXPECT_EQ(ReadFile(temporary.Path() + "/b/" + name), ReadFile(temporary.Path() + "/a/" + name)) << name;
    }
    EXPECT_TRUE(Listing(unpackHome).empty());
}

TEST(ExportCommand, ATerminatingSignalStopsTheExportWithoutAnIndexAndRemovesTheUnpackedCopy) {
    TemporaryFolder temporary;
    // The issue is long so that much drawing remains when the first progress line appears; a short
    // one could be finished before the signal arrives.
    const std::string issue = testing_support::MakeLongIssue(temporary.Path() + "/issue", 10);  // 283 screens
    const std::string zip = ZipOf(issue, temporary.Path() + "/long.zip");
    const std::string unpackHome = temporary.Path() + "/tmp";
    fs::create_directory(unpackHome);
    const std::string out = temporary.Path() + "/site";

    // Without the zip tool the folder itself is exported. The signal is still tested then, while
    // the check for an unpacked copy has nothing to find.
    std::vector<std::string> arguments = {LUMORA_PATH, "export", zip.empty() ? issue : zip, "--output", out};
    std::vector<char*> argv;
    // The pointers lead into the strings of arguments, so that vector must not change until the
    // child has been started. posix_spawn needs the null pointer at the end, as it does for the
    // environment below.
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables = {"TMPDIR=" + unpackHome, "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (std::string& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    // The child is started by hand because the test needs its process id, to send a signal while
    // it is still running.
    int errors[2];
    ASSERT_EQ(pipe(errors), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard error goes into the pipe, as the progress lines are read from there. The child
    // also closes its copy of the reading end.
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, errors[0]);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its writing end, or read would never report the end of the stream
    // after the child has exited.
    close(errors[1]);

    // The first progress line says the pictures are being drawn: the signal comes in the middle.
    std::string said;
    pollfd waiting{errors[0], POLLIN, 0};
    // Ends at the first progress line, at the end of the stream, or when nothing arrives for 120
    // seconds; that limit starts afresh with each wait.
    while (said.find(" screens\n") == std::string::npos && poll(&waiting, 1, 120000) == 1) {
        char buffer[256];
        const ssize_t n = read(errors[0], buffer, sizeof buffer);
        if (n <= 0) break;
        // The buffer has no terminating zero, so the count is passed along. Collecting the text
        // lets the search find a line that arrived in two pieces.
        said.append(buffer, static_cast<std::size_t>(n));
    }
    // The child has not been waited for yet, so its process id cannot have passed to another
    // process even if it has already ended.
    kill(child, SIGTERM);
    int status = 0;
    // The reading end stays open until the child is gone. Closed earlier, a further progress line
    // could end the child by SIGPIPE, and the check for SIGTERM would fail.
    waitpid(child, &status, 0);
    close(errors[0]);
    // The child must die of the signal itself, not exit with a code of its own, so that a calling
    // shell sees the interruption. An export that finished before the signal fails here, and its
    // output is shown.
    ASSERT_TRUE(WIFSIGNALED(status)) << said;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_TRUE(fs::exists(out));
    EXPECT_FALSE(fs::exists(out + "/index.html"));  // what is there is whole, but the site is not
    // SIGTERM's default action would end the process with the unpacked files still there, so the
    // program has to remove them first and only then die of the signal.
    EXPECT_TRUE(Listing(unpackHome).empty());
}

}  // namespace
