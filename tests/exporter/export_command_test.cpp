// `lumora export` as a user runs it: its command line, the output folder's rules, an issue that
// cannot be read, progress, and pages that pass the HTML checker.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "run_command.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunCommand;
using testing_support::TemporaryFolder;

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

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
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(Contains(result.output, c.message)) << result.output;
        EXPECT_TRUE(Contains(result.output, "Try 'lumora export --help'")) << result.output;
        EXPECT_FALSE(fs::exists(out));
    }
    const auto help = RunCommand({LUMORA_PATH, "export", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(Contains(help.output, "Usage: lumora export [PATH] --output DIR"));
}

TEST(ExportCommand, WritesTheSiteWithProgressAndLeavesTheIssueAsItWas) {
    TemporaryFolder temporary;
    const std::string out = temporary.Path() + "/site";
    const std::vector<std::string> issueBefore = Listing(DEMO_ISSUE_DIR);
    const auto result = RunCommand({LUMORA_PATH, "export", DEMO_ISSUE_DIR, "--output", out, "--time", "09:05"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // The sample issue has 28 screens: enough for progress, a line at each quarter.
    EXPECT_TRUE(Contains(result.output, "lumora export: 7 of 28 screens\n")) << result.output;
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
    if (tidy.empty()) GTEST_SKIP() << "tidy is not on PATH (Debian package tidy)";
    TemporaryFolder temporary;
    const std::string out = temporary.Path() + "/site";
    ASSERT_EQ(RunCommand({LUMORA_PATH, "export", DEMO_ISSUE_DIR, "--output", out}).exitCode, 0);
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

TEST(ExportCommand, AFolderThatHoldsFilesIsRefusedUnlessForced) {
    TemporaryFolder temporary;
    const std::string out = temporary.Path() + "/site";
    fs::create_directory(out);
    std::ofstream(out + "/notes.txt") << "mine";
    const auto refused = RunCommand({LUMORA_PATH, "export", DEMO_ISSUE_DIR, "--output", out});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(Contains(refused.output, "the folder is not empty (--force writes into it)")) << refused.output;
    EXPECT_EQ(Listing(out), std::vector<std::string>{"notes.txt"});
    const auto forced = RunCommand({LUMORA_PATH, "export", DEMO_ISSUE_DIR, "--output", out, "--force"});
    EXPECT_EQ(forced.exitCode, 0) << forced.output;
    EXPECT_TRUE(fs::is_regular_file(out + "/index.html"));
    EXPECT_TRUE(fs::is_regular_file(out + "/notes.txt"));
}

TEST(ExportCommand, AnIssueThatCannotBeReadWritesNothing) {
    TemporaryFolder temporary;
    const std::string issue = temporary.Path() + "/issue";
    fs::create_directory(issue);
    std::ofstream(issue + "/LUMORA.CFG") << "Titel\r\nAnna\r\n[END]\r\nEtt\r\nA.TXT\r\n1\r\n0\r\n";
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
        EXPECT_FALSE(fs::exists(out));
    }
}

}  // namespace
