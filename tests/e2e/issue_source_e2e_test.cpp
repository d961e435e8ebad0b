// `lumora PATH` as a user meets it: the command line, and issues read from a folder named on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_checks.h"
#include "e2e/harness.h"
#include "e2e/issue_folder.h"

#ifndef LUMORA_PATH
#error "LUMORA_PATH must name the reader"
#endif

namespace {

using namespace std::chrono_literals;
using e2e::CrLf;
using e2e::ExpectExit;
using e2e::ExpectTerminalRestored;
using e2e::IssueFolder;
using e2e::PtySession;

// One text entry and its loading screen.
void WriteSmallIssue(const IssueFolder& issue, const std::string& folder = "") {
    issue.Write(folder + "LUMORA.CFG", CrLf({"Nummer ett", "Bo Ek", "[END]", "Hej", "ART1.TXT", "1", "1"}));
    issue.Write(folder + "LOADING.NOW", CrLf({"Laddar"}));
    issue.Write(folder + "ART1.TXT", CrLf({"Artikelns forsta rad", "Andra raden"}));
}

e2e::SessionOptions LumoraWith(const IssueFolder& where, std::vector<std::string> arguments) {
    e2e::SessionOptions options = where.Reader();
    options.arguments = std::move(arguments);
    return options;
}

void WaitForMainScreen(PtySession& s) {
    ASSERT_TRUE(s.WaitFor([&] {
        return s.TrimmedRowText(1).starts_with("Nummer ett") && s.TrimmedRowText(2) == "Artikelns forsta rad" &&
               s.TrimmedRowText(24).ends_with("╝");
    })) << s.Dump();
}

TEST(CommandLine, HelpVersionAndWrongCommandLines) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int exitCode;
        std::vector<std::string> shown;  // texts on the terminal afterwards
    };
    const Case cases[] = {
        {"help", {"--help"}, 0, {"Usage: lumora [PATH]", "--version"}},
        {"version", {"--version"}, 0, {"lumora 1.0"}},
        {"help wins over version", {"--version", "--help"}, 0, {"Usage: lumora [PATH]"}},
        {"unknown option", {"-x"}, 2, {"lumora: unknown option '-x'", "Try 'lumora --help'"}},
        {"two paths", {"a", "b"}, 2, {"lumora: more than one PATH: 'a' and 'b'", "Try 'lumora --help'"}},
        {"missing path", {"no-such-issue"}, 1, {"lumora: no-such-issue: No such file or directory"}},
        {"an option after -- is a path", {"--", "--help"}, 1, {"lumora: --help: No such file or directory"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IssueFolder here;
        PtySession s(LumoraWith(here, c.arguments));
        ExpectExit(s, c.exitCode);
        for (const std::string& text : c.shown) EXPECT_TRUE(e2e::ScreenShows(s, text)) << text << "\n" << s.Dump();
        if (c.exitCode != 0) {
            EXPECT_FALSE(e2e::ScreenShows(s, "Usage:")) << s.Dump();
        }
    }
}

TEST(IssueFromFolder, PathNamesTheFolderTheReaderReads) {
    IssueFolder elsewhere;
    WriteSmallIssue(elsewhere, "NUMMER1/");
    IssueFolder here;  // no issue where it starts
    PtySession s(LumoraWith(here, {(elsewhere.Path() / "NUMMER1").string()}));
    WaitForMainScreen(s);
    s.Key("Esc");
    s.Key("Esc");
    ExpectExit(s, 0);
    ExpectTerminalRestored(s);
    EXPECT_TRUE(e2e::ScreenShows(s, "Lumora - Version 1.0.")) << s.Dump();
}

}  // namespace
