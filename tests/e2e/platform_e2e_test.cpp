// The terminal presenter on real pseudo-terminals: glyphs, colours, keys and every way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "e2e_checks.h"
#include "harness.h"
#include "text/cp437.h"

#ifndef PLATFORM_PROBE_PATH
#error "PLATFORM_PROBE_PATH must name the probe program"
#endif

namespace {

using namespace std::chrono_literals;
using e2e::Colours;
using e2e::ExpectExit;
using e2e::ExpectTerminalRestored;
using e2e::PtySession;
using e2e::ReadFile;
using e2e::SessionOptions;
using e2e::TempDirectory;

// Runs `script` through `/bin/sh -c` and leaves the other options at their defaults, so a test can
// still adjust the terminal type, size or environment before it starts the session.
SessionOptions Shell(std::string script) {
    SessionOptions options;
    options.program = "/bin/sh";
    options.arguments = {"-c", std::move(script)};
    return options;
}

// ---- The harness itself, on programs whose output is known to the byte.

TEST(PtyHarness, DecodesColoursAndAttributesAsPaletteIndices) {
    PtySession s(Shell(R"(printf '\033[31;44mR\033[1;92mB\033[0;5;7;4mX\033[38;5;200mI\033[38;2;1;2;3mQ\033[0mD')"));
    auto status = s.WaitForExit();
    ASSERT_TRUE(status) << s.Dump();
    EXPECT_TRUE(status->ExitedWith(0)) << e2e::Describe(*status);
    ASSERT_EQ(s.TrimmedRowText(1), "RBXIQD") << s.Dump();

    // Columns count from 1, as on the terminal; foreground and background are palette indices, or
    // one of the harness's markers for a default or direct colour.
    struct Case {
        int column;
        int foreground, background;
        bool bold, blink, reverse, underline;
    };
    const Case cases[] = {
        {1, 1, 4, false, false, false, false},
        {2, 10, 4, true, false, false, false},
        {3, e2e::defaultColour, e2e::defaultColour, false, true, true, true},
        {4, 200, e2e::defaultColour, false, true, true, true},
        {5, e2e::rgbColour, e2e::defaultColour, false, true, true, true},
        {6, e2e::defaultColour, e2e::defaultColour, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("column " + std::to_string(c.column));
        auto cell = s.Cell(c.column, 1);
        EXPECT_EQ(cell.foreground, c.foreground);
        EXPECT_EQ(cell.background, c.background);
        EXPECT_EQ(cell.bold, c.bold);
        EXPECT_EQ(cell.blink, c.blink);
        EXPECT_EQ(cell.reverse, c.reverse);
        EXPECT_EQ(cell.underline, c.underline);
    }
    // A direct colour shows in `foreground` only as the marker, so its value is checked apart: 1,
    // 2 and 3 are packed with red highest, which gives 0x010203.
    EXPECT_EQ(s.Cell(5, 1).foregroundRgb, 0x010203u);
    // ANSI red on blue is PC red (4) on blue (1); bold bright green is PC light green (0xA).
    EXPECT_EQ(s.RowAttributes(1).substr(0, 6), "141A??");
}

TEST(PtyHarness, StartsInGivenDirectoryAndEnvironment) {
    TempDirectory dir;
    // `${HOME-unset}` yields "unset" only when the variable does not exist at all, so it tells a
    // removed variable from an empty one. `stty size` prints rows before columns, hence "30 100"
    // for 100 columns and 30 rows.
    SessionOptions options = Shell(R"sh(printf '%s|%s|%s|%s|' "$TERM" "$(pwd)" "$E2E_SET" "${HOME-unset}"; stty size)sh");
    options.term = "linux";
    options.workingDirectory = dir.path.string();
    options.environment["E2E_SET"] = "yes";
    options.removeEnvironment = {"HOME"};
    options.columns = 100;
    options.rows = 30;
    PtySession s(options);
    ASSERT_TRUE(s.WaitForExit()) << s.Dump();
    // The temporary directory may be reached through a symbolic link while `pwd` prints the
    // resolved path, so the expected text uses the canonical form.
    const std::string expected =
        "linux|" + std::filesystem::canonical(dir.path).string() + "|yes|unset|30 100";
    EXPECT_EQ(s.TrimmedRowText(1), expected) << s.Dump();

    // A program or directory that cannot be used has to surface as an exception from the
    // constructor, not as an exit status that a test could mistake for the program's own.
    EXPECT_THROW(PtySession(SessionOptions{.program = "/nonexistent/program"}), std::runtime_error);
    SessionOptions badDirectory = Shell("true");
    badDirectory.workingDirectory = (dir.path / "missing").string();
    EXPECT_THROW(PtySession{badDirectory}, std::runtime_error);
}

TEST(PtyHarness, ReportsExitCodesSignalsAndModesLeftBehind) {
    PtySession exits(Shell("exit 7"));
    auto status = exits.WaitForExit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->ExitedWith(7)) << e2e::Describe(*status);
    EXPECT_TRUE(exits.Modes().Cooked());

    // `$$` is the shell itself, so the shell dies by SIGTERM right after `stty` and nothing puts
    // the modes back. InitialModes() has to keep the state from before the program, while Modes()
    // shows what was left behind.
    PtySession killed(Shell("stty raw -echo; kill -TERM $$"));
    status = killed.WaitForExit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->KilledBy(SIGTERM)) << e2e::Describe(*status);
    // The modes a program leaves behind stay readable after it ended.
    EXPECT_TRUE(killed.InitialModes().Cooked());
    EXPECT_FALSE(killed.Modes().canonical);
    EXPECT_FALSE(killed.Modes().echo);
}

TEST(PtyHarness, KeysFollowTerminfoAndApplicationCursorMode) {
    // `ESC [?1h` turns on application cursor keys and `ESC =` the application keypad. Raw mode
    // lets `dd` take exactly three bytes without waiting for a newline, and with echo off only the
    // hex dump from `od` appears after "ready".
    PtySession s(Shell(R"(stty raw -echo; printf 'ready\033[?1h\033='; dd bs=1 count=3 2>/dev/null | od -An -tx1)"));
    EXPECT_EQ(s.KeySequence("Up"), "\x1b[A");  // before the program asked for application keys
    EXPECT_EQ(s.KeySequence("F1"), "\x1bOP");
    EXPECT_EQ(s.KeySequence("PageDown"), "\x1b[6~");
    ASSERT_TRUE(s.WaitForText("ready", 1)) << s.Dump();
    EXPECT_TRUE(s.ApplicationCursorKeys());
    EXPECT_TRUE(s.ApplicationKeypad());
    EXPECT_EQ(s.KeySequence("Up"), "\x1bOA");
    // Up is now ESC O A, which `od` prints as 1b 4f 41; the sequence from before the switch would
    // have given 5b in the middle.
    s.Key("Up");
    ASSERT_TRUE(s.WaitForExit());
    EXPECT_EQ(s.TrimmedRowText(1), "ready 1b 4f 41") << s.Dump();

    // The Linux console sends other sequences than xterm for the same keys, so this shows that
    // they follow the session's `term`. A key name without a sequence throws, which the key test
    // of the presenter relies on to pass over keys a terminal lacks.
    SessionOptions consoleOptions = Shell("true");
    consoleOptions.term = "linux";
    PtySession console(consoleOptions);
    EXPECT_EQ(console.KeySequence("F1"), "\x1b[[A");
    EXPECT_EQ(console.KeySequence("Home"), "\x1b[1~");
    EXPECT_THROW(console.KeySequence("F13"), std::invalid_argument);
}

TEST(PtyHarness, ResizeReachesTheProgramAndTheScreen) {
    // `read` holds the shell back until Enter is typed; without it `stty size` could run before
    // the resize. The echoed Enter takes up row 1, so the size appears on row 2.
    PtySession s(Shell("read line; stty size"));
    s.Resize(100, 30);
    s.Type("\r");
    ASSERT_TRUE(s.WaitForExit()) << s.Dump();
    EXPECT_EQ(s.Columns(), 100);
    EXPECT_EQ(s.Rows(), 30);
    EXPECT_EQ(s.TrimmedRowText(2), "30 100") << s.Dump();
}

TEST(PtyHarness, CountsBytesAndTimesOutWithoutHanging) {
    PtySession s(SessionOptions{.program = "/bin/cat"});
    s.Mark();
    s.Type("abc\r");
    // The terminal echoes "abc\r\n" and cat writes the line back: ten bytes.
    ASSERT_TRUE(s.WaitFor([&] { return s.BytesSinceMark() >= 10; })) << s.Dump();
    // The wait above proves only that at least ten bytes came. Letting the output fall quiet first
    // makes the exact count below meaningful, since a late eleventh byte would then be seen.
    EXPECT_TRUE(s.Settle(50ms));
    EXPECT_EQ(s.BytesSinceMark(), 10u);
    EXPECT_EQ(s.OutputSinceMark(), "abc\r\nabc\r\n");
    // `cat` prints nothing more and does not end by itself, so both waits must run into their time
    // limit and return false while the program stays alive. The hangup then ends it through
    // SIGHUP, whose default action is to kill.
    EXPECT_FALSE(s.WaitForText("never", 0, 100ms));
    EXPECT_FALSE(s.WaitForExit(50ms));
    EXPECT_TRUE(s.Running());
    s.Hangup();
    auto status = s.WaitForExit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->KilledBy(SIGHUP)) << e2e::Describe(*status);
}

// ---- The presenter, through the probe program, on terminals of each kind.

struct TerminalType {
    const char* term;
    // How exactly colours can be expected to come out on this terminal; CellProblem judges every
    // attribute cell by it.
    Colours colours;
    // Whether the terminal's description can blink at all (xterm-mono cannot, so there blinking
    // text is shown steady).
    bool canBlink = true;
    // Colour settings applied on top of `term`, so that one terminal type can be tested under
    // several of them; the default adds none.
    e2e::ColourSetting colour{};
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to name the parameter in
// failure messages, where it would otherwise dump the bytes of the struct.
void PrintTo(const TerminalType& type, std::ostream* out) { *out << "TERM=" << type.term << Describe(type.colour); }

// GoogleTest wants parameter names that are unique and made of letters, digits and underscores.
// The colour settings keep rows with the same TERM apart, and dashes are replaced: xterm-256color
// with colorTerm "truecolor" and no palette becomes xterm_256color_truecolor. Two rows that differ
// only in other fields would clash.
std::string TermName(const testing::TestParamInfo<TerminalType>& info) {
    std::string name = info.param.term;
    if (info.param.colour.colorTerm) name += std::string("_") + info.param.colour.colorTerm;
    if (info.param.colour.palette) name += std::string("_palette_") + info.param.colour.palette;
    for (char& c : name) {
        if (c == '-') c = '_';
    }
    return name;
}

// Always two digits, taken from the low eight bits: 0x3B gives 3 from the high half and 11,
// written B, from the low half. Callers pass values from 0 to 255.
std::string Hex(int value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    return std::string("0x") + digits[(value >> 4) & 15] + digits[value & 15];
}

// Reads the decimal numbers in the probe's log, separated by white space, up to the end or the
// first word that is no number. The file is read afresh on each call, so it can be polled while
// the probe is still writing.
std::vector<int> LoggedCodes(const std::filesystem::path& log) {
    std::vector<int> codes;
    std::istringstream lines(ReadFile(log));
    int code;
    while (lines >> code) codes.push_back(code);
    return codes;
}

// Codes 0 and 59 become "[0 59]" and no codes "[]", so a key that gave nothing is still visible in
// a report.
std::string Join(const std::vector<int>& codes) {
    std::string text;
    for (int c : codes) text += (text.empty() ? "" : " ") + std::to_string(c);
    return "[" + text + "]";
}

class PresenterOn : public testing::TestWithParam<TerminalType> {
protected:
    // A skip in SetUp() keeps the test body from running, so a system that lacks a needed terminal
    // description skips these cases and does not fail them.
    void SetUp() override {
        const std::string missing = e2e::MissingDescription(GetParam().colour);
        if (!missing.empty()) GTEST_SKIP() << missing;
    }
    SessionOptions Probe(std::vector<std::string> arguments) const {
        SessionOptions options;
        options.program = PLATFORM_PROBE_PATH;
        options.arguments = std::move(arguments);
        options.term = GetParam().term;
        // The colours depend on nothing but the parameter.
        options.removeEnvironment = {"NO_COLOR"};
        // Comes last so that none of the assignments above can overwrite what the colour setting
        // puts into the options.
        e2e::ApplyColourSetting(options, GetParam().colour);
        return options;
    }

    // Waits until the probe has drawn its first screen and is waiting.
    static void WaitUntilStarted(PtySession& s) {
        // The first byte shows only that drawing has begun; the quiet spell after it is what
        // stands for a finished screen.
        ASSERT_TRUE(s.WaitFor([&] { return s.BytesReceived() > 0; })) << s.Dump();
        ASSERT_TRUE(s.Settle(200ms)) << s.Dump();
    }
};

TEST_P(PresenterOn, ShowsEveryCodePage437Glyph) {
    PtySession s(Probe({"glyphs"}));
    // The probe's layout is 64 glyphs to a row: byte 0xE4 (228) is at column 1 + 36 = 37, row 1 +
    // 3 = 4. The same function serves as the condition to poll and as the failure text, so an
    // empty result means that all 256 cells match.
    auto mismatches = [&] {
        std::string found;
        for (int b = 0; b < 256; ++b) {
            std::string want;
            platform::AppendUtf8(want, platform::cp437ToUnicode[static_cast<std::size_t>(b)]);
            const std::string shown = s.Cell(1 + b % 64, 1 + b / 64).glyph;
            if (shown != want) found += " " + Hex(b) + " shows '" + shown + "' not '" + want + "';";
        }
        return found;
    };
    EXPECT_TRUE(s.WaitFor([&] { return mismatches().empty(); })) << mismatches() << "\n" << s.Dump();
    s.Type("x");
    ExpectExit(s, 0);
    ExpectTerminalRestored(s);
}

TEST_P(PresenterOn, ShowsEveryAttribute) {
    PtySession s(Probe({"attrs"}));
    // Here the layout is 16 cells to a row, so attribute 0x1F (31) is at column 16, row 2. What
    // counts as right depends on the terminal: CellProblem is told its colour ability and whether
    // it can blink.
    auto problems = [&] {
        std::string found;
        for (int a = 0; a < 256; ++a) {
            const std::string why = e2e::CellProblem(GetParam().colours, GetParam().canBlink, "A",
                                                     static_cast<std::uint8_t>(a), s.Cell(1 + a % 16, 1 + a / 16));
            if (!why.empty()) found += "\n" + Hex(a) + ":" + why;
        }
        return found;
    };
    EXPECT_TRUE(s.WaitFor([&] { return problems().empty(); })) << problems() << "\n" << s.Dump();
    s.Type("x");
    ExpectExit(s, 0);
    ExpectTerminalRestored(s);
}

TEST_P(PresenterOn, TurnsEveryKeyIntoOneCode) {
    struct Case {
        std::string_view name;
        std::string_view key;    // typed with Key() as the terminal sends it
        std::string_view bytes;  // or typed as they are
        // The codes the program must read, in order; empty means the input has to be swallowed
        // without a trace.
        std::vector<int> codes;
    };
    // Function and cursor keys give two codes, a 0 and then the key's own number, so F1 is logged
    // as 0 and 59. A letter such as å arrives as two UTF-8 bytes but must give the single code
    // 0x86.
    const Case cases[] = {
        {"F1", "F1", "", {0, 0x3B}},
        {"F2", "F2", "", {0, 0x3C}},
        {"F3", "F3", "", {0, 0x3D}},
        {"F4", "F4", "", {0, 0x3E}},
        {"F5", "F5", "", {0, 0x3F}},
        {"F6", "F6", "", {0, 0x40}},
        {"F7", "F7", "", {0, 0x41}},
        {"F8", "F8", "", {0, 0x42}},
        {"F9", "F9", "", {0, 0x43}},
        {"F10", "F10", "", {0, 0x44}},
        {"Home", "Home", "", {0, 0x47}},
        {"Up", "Up", "", {0, 0x48}},
        {"PageUp", "PageUp", "", {0, 0x49}},
        {"Left", "Left", "", {0, 0x4B}},
        {"Right", "Right", "", {0, 0x4D}},
        {"End", "End", "", {0, 0x4F}},
        {"Down", "Down", "", {0, 0x50}},
        {"PageDown", "PageDown", "", {0, 0x51}},
        {"Insert", "Insert", "", {0, 0x52}},
        {"Delete", "Delete", "", {0, 0x53}},
        {"Enter", "Enter", "", {13}},
        {"lone ESC", "Esc", "", {27}},
        {"Alt+x is no key", "", "\x1bx", {}},
        {"ESC ESC in one burst is ESC twice", "", "\x1b\x1b", {27, 27}},
        {"a", "", "a", {'a'}},
        {"ä", "", "ä", {0x84}},
        {"ö", "", "ö", {0x94}},
        {"å", "", "å", {0x86}},
        {"Ä", "", "Ä", {0x8E}},
        {"Ö", "", "Ö", {0x99}},
        {"Å", "", "Å", {0x8F}},
        {"euro sign has no code page 437 form", "", "€", {}},
        {"Ctrl-C is a key", "", "\x03", {3}},
    };
    TempDirectory dir;
    const auto log = dir.path / "keys.log";
    PtySession s(Probe({"keys", log.string()}));
    ASSERT_TRUE(s.WaitForText("ready", 1)) << s.Dump();
    ASSERT_TRUE(s.Settle(200ms)) << s.Dump();

    // `expected` runs through all keys in one sequence, and `ends[i]` is where the codes of typed
    // case i stop: F1, F2 and F3 give 2, 4 and 6. A key that is passed over adds to none of the
    // three lists, which keeps `typedCases` and `ends` in step.
    std::vector<int> expected;
    std::vector<std::string> typedCases;
    std::vector<std::size_t> ends;
    for (const Case& c : cases) {
        if (!c.key.empty()) {
            // Asked only to learn whether the key exists here; this must come before anything is
            // recorded as expected.
            try {
                (void)s.KeySequence(c.key);
            } catch (const std::invalid_argument&) {
                continue;  // this terminal type has no such key
            }
            s.Key(c.key);
        } else {
            s.Type(c.bytes);
        }
        // Added before the wait below, which compares the length of the log with the length of
        // `expected`.
        expected.insert(expected.end(), c.codes.begin(), c.codes.end());
        typedCases.emplace_back(c.name);
        ends.push_back(expected.size());
        // Each key on its own, as a user types them: the next one only after this one was
        // read, or after a pause where nothing is to be read, so that no ESC runs into it. A
        // lone ESC has its pause only: a program still taking it for the start of a sequence
        // then joins it to the next key.
        if (c.codes.empty()) {
            s.Settle(s.Options().escapePause);
        } else if (c.key != "Esc") {
            // A timeout is deliberately no failure at this point: the remaining keys are still
            // typed, and the comparison at the end shows which one went wrong.
            s.WaitFor([&] { return LoggedCodes(log).size() >= expected.size(); }, 2000ms);
        }
    }
    // `q` makes the probe end and is logged like any other key. As the last code it also closes
    // the list, so a stray code from an earlier key shows up before it.
    s.Type("q");
    expected.push_back('q');
    ExpectExit(s, 0);

    const std::vector<int> logged = LoggedCodes(log);
    // On a mismatch the log is cut up at the expected boundaries and shown key by key. A lost or
    // extra code shifts every slice after it, so the first marked line is the one to look at.
    if (logged != expected) {
        std::ostringstream report;
        std::size_t from = 0;
        for (std::size_t i = 0; i < typedCases.size(); ++i) {
            std::vector<int> want(expected.begin() + static_cast<long>(from), expected.begin() + static_cast<long>(ends[i]));
            std::vector<int> got;
            // The log may be shorter than expected, so the slice also stops at its end.
            for (std::size_t k = from; k < ends[i] && k < logged.size(); ++k) got.push_back(logged[k]);
            report << "\n  " << typedCases[i] << ": want " << Join(want) << " got " << Join(got)
                   << (want == got ? "" : "   <--");
            from = ends[i];
        }
        ADD_FAILURE() << "codes logged " << Join(logged) << "\nwanted " << Join(expected) << report.str();
    }
    ExpectTerminalRestored(s);
}

TEST_P(PresenterOn, RunTimeStopRestoresTerminalAndReportsOnOneLine) {
    PtySession s(Probe({"stop"}));
    ExpectExit(s, 106);
    ExpectTerminalRestored(s);
    // Exactly one row may show the number: none means the message was lost with the screen, two
    // that it was split or printed twice.
    EXPECT_EQ(e2e::RowsShowing(s, "106").size(), 1u) << s.Dump();
}

TEST_P(PresenterOn, BannerStaysReadableAfterTheEnd) {
    PtySession s(Probe({"banner"}));
    ExpectExit(s, 0);
    ExpectTerminalRestored(s);
    // Rows count from 1, so 0 stands for "not found". The loop ends one row early because each
    // step also reads the row below.
    int bannerRow = 0;
    for (int row = 1; row < s.Rows(); ++row) {
        if (s.TrimmedRowText(row) == "Lumora - Version 1.0." && s.TrimmedRowText(row + 1) == "Rad två") {
            bannerRow = row;
        }
    }
    ASSERT_NE(bannerRow, 0) << s.Dump();
    // The shell's prompt comes at the cursor: below the banner, not over it.
    EXPECT_GT(s.CursorRow(), bannerRow + 1) << s.Dump();
}

TEST_P(PresenterOn, TerminatingSignalRestoresTerminal) {
    // Each signal ends its probe, so each needs a session of its own. The probe has to die by the
    // signal itself and not merely exit, so that its parent sees the real cause, and still has to
    // restore the terminal first.
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        PtySession s(Probe({"idle"}));
        WaitUntilStarted(s);
        s.Signal(signal);
        auto status = s.WaitForExit();
        ASSERT_TRUE(status) << "still running\n" << s.Dump();
        EXPECT_TRUE(status->KilledBy(signal)) << e2e::Describe(*status);
        ExpectTerminalRestored(s);
    }
}

TEST_P(PresenterOn, EndsWhenTheTerminalHangsUp) {
    PtySession s(Probe({"idle"}));
    WaitUntilStarted(s);
    // Only the end itself is checked, within five seconds: with the terminal gone there is no
    // restored state to look for, and the way the probe ends is left open.
    s.Hangup();
    EXPECT_TRUE(s.WaitForExit(5000ms)) << "still running after the terminal went away";
}

TEST_P(PresenterOn, HandsTheTerminalToAChildInNormalMode) {
    TempDirectory dir;
    const auto sttyFile = dir.path / "stty.txt";
    SessionOptions options = Probe({"handover"});
    options.environment["LUMORA_PROBE_STTY"] = sttyFile.string();
    PtySession s(options);
    // The text "back" is awaited before the file is read, because the child's settings are
    // complete only once the probe has its terminal again.
    ASSERT_TRUE(s.WaitForText("back", 1)) << s.Dump();
    std::istringstream words(ReadFile(sttyFile));
    std::vector<std::string> settings;
    // `stty` ends some entries with a semicolon, which is cut off so that whole words can be
    // compared. A mode that is off is printed with a leading dash, so "-echo" does not pass for
    // "echo".
    for (std::string word; words >> word;) {
        if (!word.empty() && word.back() == ';') word.pop_back();
        settings.push_back(word);
    }
    for (const char* mode : {"icanon", "echo", "isig"}) {
        EXPECT_NE(std::find(settings.begin(), settings.end(), mode), settings.end())
            << "the child saw no " << mode << ":\n" << ReadFile(sttyFile);
    }
    s.Type("x");
    ExpectExit(s, 0);
    ExpectTerminalRestored(s);
}

// Every PresenterOn test runs once for each row. The same TERM returns with different colour
// settings, because those settings change which colours the presenter may use and so what the
// attribute test expects.
INSTANTIATE_TEST_SUITE_P(Terminals, PresenterOn,
                         testing::Values(TerminalType{"xterm-256color", Colours::Nearest256},
                                         TerminalType{"xterm-256color", Colours::Exact, true,
                                                      {"truecolor", nullptr, "xterm-direct"}},
                                         TerminalType{"xterm-256color", Colours::Many, true, {nullptr, "terminal"}},
                                         // Eight colours declared: bright as bright, never bold.
                                         TerminalType{"xterm", Colours::Exact, true, {"truecolor", nullptr, "xterm-direct"}},
                                         TerminalType{"xterm", Colours::Many, true, {nullptr, nullptr, "xterm-16color"}},
                                         TerminalType{"linux", Colours::Eight},
                                         TerminalType{"xterm-mono", Colours::None, false}),
                         TermName);

}  // namespace
