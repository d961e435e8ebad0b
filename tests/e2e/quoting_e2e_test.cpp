// Names that would drive the terminal, through every front that prints a name: nothing of
// them reaches the terminal as it stands, on any front's standard output or error.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/archive_fixtures.h"
#include "e2e/e2e_checks.h"
#include "e2e/harness.h"
#include "e2e/issue_folder.h"

namespace {

using e2e::IssueFolder;
using e2e::PtySession;
using e2e::SessionOptions;

struct Hostile {
    const char* name;
    std::string bytes;
};

const std::vector<Hostile> hostiles = {
    {"ESC", "\x1B" "c"},
    {"CSI as a C1 byte", "\x9B" "2J"},
    {"CSI as ESC [", "\x1B[2J"},
    {"OSC with BEL", "\x1B]0;pwned\x07"},
    {"U+009B in UTF-8", "\xC2\x9B" "2J"},
    {"a bare 0x9B byte", "\x9B"},
    {"U+202E", "\xE2\x80\xAE" "txt"},
    {"U+200B", "\xE2\x80\x8B"},
};

// The first place in `output` where something stands that a terminal would act on or that
// hides itself: a control byte other than a line end, DEL, a byte that is not UTF-8, a C1
// control in UTF-8, U+202E or U+200B. Empty when there is none.
std::string Problem(std::string_view output) {
    for (std::size_t i = 0; i < output.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(output[i]);
        const std::string at = " at byte " + std::to_string(i);
        if ((byte < 0x20 && byte != '\r' && byte != '\n') || byte == 0x7F) return "control byte" + at;
        if (byte < 0x80) continue;
        std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
        if (length == 0 || i + length > output.size()) return "a byte that is not UTF-8" + at;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<std::uint8_t>(output[i + k]) & 0xC0) != 0x80) return "a byte that is not UTF-8" + at;
        }
        const std::string_view sequence = output.substr(i, length);
        if (byte == 0xC2 && static_cast<std::uint8_t>(output[i + 1]) < 0xA0) return "a C1 control" + at;
        if (sequence == "\xE2\x80\xAE" || sequence == "\xE2\x80\x8B") return "a hidden character" + at;
        i += length - 1;
    }
    return {};
}

SessionOptions Front(const std::string& program, const std::vector<std::string>& arguments, const IssueFolder& where) {
    SessionOptions options = where.Reader();
    options.program = program;
    options.arguments = arguments;
    options.environment["TMPDIR"] = where.Path().string();
    return options;
}

// Runs the front to its end and checks every byte it wrote; `expected` must be among them, so
// that the name was really printed.
void ExpectQuoted(const SessionOptions& options, int exitCode, std::string_view expected) {
    PtySession s(options);
    const auto status = s.WaitForExit(e2e::milliseconds{30000});
    ASSERT_TRUE(status.has_value()) << s.Dump();
    EXPECT_TRUE(status->ExitedWith(exitCode)) << e2e::Describe(*status) << "\n" << s.Output();
    EXPECT_EQ(Problem(s.Output()), "") << s.Output();
    EXPECT_NE(s.Output().find(expected), std::string::npos) << s.Output();
}

TEST(Quoting, NoFrontSendsANameThatDrivesTheTerminal) {
    for (const Hostile& h : hostiles) {
        SCOPED_TRACE(h.name);
        IssueFolder folder;
        const std::string name = "N" + h.bytes + "N";
        // An issue whose catalogue names a missing file, in a folder whose own name is hostile.
        const std::filesystem::path issue = folder.Path() / ("issue" + h.bytes);
        std::filesystem::create_directory(issue);
        folder.Write(issue.filename().string() + "/LUMORA.CFG",
                     e2e::CrLf({"Titel", "Anna", "[END]", "Artikeln", name + ".TXT", "1", "1"}));
        folder.Write(issue.filename().string() + "/LOADING.NOW", "Laddar\r\n");
        // A file that is no archive, and a ZIP whose member reaches outside.
        folder.Write(name + ".ZIP", "not an archive at all");
        e2e::WriteBytes(folder.Path() / "bad.zip", e2e::ZipBytes({{"../" + name, "x"}}));
        folder.Write(name + ".BAT", "@ECHO OFF\r\n");

        {
            SCOPED_TRACE("lumora PATH, not an archive");
            ExpectQuoted(Front(LUMORA_PATH, {name + ".ZIP"}, folder), 1, "not an archive or disk image");
        }
        {
            SCOPED_TRACE("lumora PATH, a member's name");
            ExpectQuoted(Front(LUMORA_PATH, {"bad.zip"}, folder), 1, "reaches outside the issue's folder");
        }
        {
            SCOPED_TRACE("lumora PATH, a wrong command line");
            ExpectQuoted(Front(LUMORA_PATH, {"-" + name}, folder), 2, "unknown option");
        }
        {
            SCOPED_TRACE("lumora check, text");
            ExpectQuoted(Front(LUMORA_PATH, {"check", issue.string()}, folder), 1, "[missing-file]");
        }
        {
            SCOPED_TRACE("lumora check, JSON");
            ExpectQuoted(Front(LUMORA_PATH, {"check", "--format=json", issue.string()}, folder), 1, "\"missing-file\"");
        }
        {
            SCOPED_TRACE("lumora check, a PATH that cannot be read");
            ExpectQuoted(Front(LUMORA_PATH, {"check", name + ".ZIP"}, folder), 2, "lumora: check:");
        }
        {
            SCOPED_TRACE("lumora export, a PATH that cannot be read");
            ExpectQuoted(Front(LUMORA_PATH, {"export", name + ".ZIP", "--output", "out"}, folder), 1, "lumora export:");
        }
        {
            SCOPED_TRACE("lumora export, an output folder inside the issue");
            ExpectQuoted(Front(LUMORA_PATH, {"export", issue.string(), "--output", (issue / name).string()}, folder), 2,
                         "inside it");
        }
        {
            SCOPED_TRACE("lumora-command, a batch file that is not there");
            ExpectQuoted(Front(LUMORA_COMMAND_PATH, {"/C", "MISSING" + h.bytes + ".BAT"}, folder), 2, "lumora-command:");
        }
    }
}

}  // namespace
