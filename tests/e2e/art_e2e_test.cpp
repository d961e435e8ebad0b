// An ANSI art article on a real terminal: paged to its end and back, with the colours of its
// cells as the PC showed them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_checks.h"
#include "e2e/harness.h"
#include "e2e/issue_folder.h"
#include "text/vga_palette.h"

#ifndef LUMORA_PATH
#error "LUMORA_PATH must name the reader"
#endif

namespace {

using namespace std::chrono_literals;
using e2e::CrLf;
using e2e::IssueFolder;
using e2e::PtySession;

const std::string esc = "\x1B[";
constexpr int artRows = 40;

// Row 1 is 80 bright green blocks, with no line end; row k after it "Rad k" and a star, brown on
// blue for odd k and a bright red star on black for even k.
std::string Art() {
    std::string art = esc + "1;32m" + std::string(80, '\xDB');
    for (int k = 2; k <= artRows; ++k) {
        art += k % 2 == 1 ? esc + "0;33;44m" : esc + "0m";
        art += "Rad " + std::to_string(k) + " " + (k % 2 == 1 ? "" : esc + "1;31m") + "*" + esc + "0m\r\n";
    }
    return art + "\x1A";
}

std::string Hex(std::uint8_t attribute, int cells) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (int k = 0; k < cells; ++k) hex += std::string{digits[attribute >> 4], digits[attribute & 15]};
    return hex;
}

// What screen row `row` shows of art row k: its text and attributes over the 80 columns.
struct Shown {
    std::string text;
    std::string attributes;
};
Shown ArtRow(int k) {
    if (k == 1) {
        std::string blocks;
        for (int c = 0; c < 79; ++c) blocks += "\u2588";
        return {blocks + " ", Hex(0x0A, 79) + Hex(0x07, 1)};  // column 80 cut
    }
    const std::string text = "Rad " + std::to_string(k) + " *";
    const auto n = static_cast<int>(text.size());
    const std::string attributes =
        k % 2 == 1 ? Hex(0x16, n) + Hex(0x07, 80 - n) : Hex(0x07, n - 1) + Hex(0x0C, 1) + Hex(0x07, 80 - n);
    return {text + std::string(static_cast<std::size_t>(80 - n), ' '), attributes};
}

// Columns 1 to 79 of a row's attributes: column 80 is never written, and keeps the blank that
// the clear or the scroll which made the row left there (white or light grey on black).
std::string Drawn(const std::string& attributes) { return attributes.substr(0, 158); }

// The text window shows art rows `first` to `first` + 17.
bool WindowShows(const PtySession& s, int first) {
    for (int i = 0; i < 18; ++i) {
        const Shown row = ArtRow(first + i);
        if (s.RowText(2 + i) != row.text || Drawn(s.RowAttributes(2 + i)) != Drawn(s.AsShown(2 + i, row.attributes))) return false;
    }
    return true;
}

void ExpectWindow(PtySession& s, int first) {
    s.WaitFor([&] { return WindowShows(s, first); }, 5000ms);
    for (int i = 0; i < 18; ++i) {
        SCOPED_TRACE("screen row " + std::to_string(2 + i) + ", art row " + std::to_string(first + i));
        const Shown row = ArtRow(first + i);
        EXPECT_EQ(s.RowText(2 + i), row.text);
        EXPECT_EQ(Drawn(s.RowAttributes(2 + i)), Drawn(s.AsShown(2 + i, row.attributes)));
    }
}

TEST(ReaderArt, AnArtArticlePagesToItsEndAndBackWithTheColoursOfItsCells) {
    IssueFolder issue;
    issue.Write("LUMORA.CFG", CrLf({"Konst", "Ada", "[END]", "Solnedgang", "SOL.ANS", "1", "0"}));
    issue.Write("LOADING.NOW", "Laddar\r\n");
    issue.Write("SOL.ANS", Art());
    PtySession s(issue.Reader());
    ASSERT_TRUE(s.WaitFor([&] { return s.TrimmedRowText(1) == "Konst" && s.TrimmedRowText(24).ends_with("\u255D"); }))
        << s.Dump();
    {
        SCOPED_TRACE("first page");
        ExpectWindow(s, 1);
    }
    struct Step {
        const char* key;
        int first;  // the art row on the window's top row afterwards
    };
    for (const Step step : {Step{"PageDown", 19}, Step{"End", 23}, Step{"Up", 22}, Step{"Down", 23}, Step{"PageUp", 5},
                            Step{"Home", 1}}) {
        SCOPED_TRACE(step.key);
        s.Key(step.key);
        ExpectWindow(s, step.first);
    }
    s.Key("Esc");
    ASSERT_TRUE(s.WaitFor([&] { return !s.TrimmedRowText(25).empty(); })) << s.Dump();
    s.Key("Esc");
    const auto status = s.WaitForExit(10s);
    ASSERT_TRUE(status.has_value());
    e2e::ExpectTerminalRestored(s);
}

TEST(ReaderArt, BrightBackgroundsWhereTheRecordAsksForThemAndBlinkWhereNot) {
    // A SAUCE record: data type Character, file type ANSi, 80 columns, the flags byte last but 22.
    auto record = [](char flags) {
        std::string r = "\x1ASAUCE00" + std::string(35 + 20 + 20, ' ') + "20270102" + std::string(4, '\0');
        r += std::string("\x01\x01\x50\x00", 4) + std::string(6, '\0') + std::string(1, '\0') + flags;
        return r + std::string(22, '\0');
    };
    struct Case {
        const char* name;
        char flags;
        bool blink;
        int background;  // 1 red, 9 bright red
    };
    for (const Case c : {Case{"iCE colours", 1, false, 9}, Case{"blink", 0, true, 1}}) {
        SCOPED_TRACE(c.name);
        IssueFolder issue;
        issue.Write("LUMORA.CFG", CrLf({"Konst", "Ada", "[END]", "Het", "HET.TXT", "1", "1"}));
        issue.Write("LOADING.NOW", "Laddar\r\n");
        issue.Write("HET.TXT", esc + "5;41mHett" + record(c.flags));
        PtySession s(issue.Reader());  // xterm-256color: the nearest entries of its palette
        ASSERT_TRUE(s.WaitFor([&] { return s.TrimmedRowText(2) == "Hett"; })) << s.Dump();
        const e2e::ScreenCell cell = s.Cell(1, 2);
        EXPECT_EQ(cell.blink, c.blink);
        EXPECT_EQ(cell.background, platform::VgaInPalette256()[c.background == 9 ? 12 : 4]);
    }
}

}  // namespace
