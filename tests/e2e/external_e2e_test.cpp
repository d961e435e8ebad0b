// Pictures, programs and batch files run as real child programs of the reader on a terminal.
#include <gtest/gtest.h>

#include <sixel.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dos/dos_emulator.h"
#include "dos_screen/picture_place.h"
#include "e2e_checks.h"
#include "harness.h"
#include "issue_folder.h"
#include "system/confinement.h"
#include "text/cp437.h"
#include "text/vga_palette.h"

namespace {

using e2e::CrLf;
using e2e::IssueFolder;
using e2e::PtySession;
using e2e::SessionOptions;
using platform::operator""_cp437;

constexpr const char* issueTitle = "Diskmagasinet nummer 7";
// The issue's files hold code page 437; the terminal shows the same text in UTF-8.
constexpr std::string_view loadingLine = "Laddar... var god vänta"_cp437;
constexpr std::string_view articleLine = "Välkommen till nummer sju!"_cp437;
const std::string loadingLineShown = platform::Cp437ToUtf8(loadingLine);
const std::string articleLineShown = platform::Cp437ToUtf8(articleLine);
// What a child prints on the terminal as its last act: once it is in the output, whatever the
// screen shows next was drawn by the reader after the run.
constexpr const char* childDone = "barnet-klart";

struct Entry {
    std::string title;
    std::string file;
    int kind;  // 0 marked text, 1 plain text, 2 picture, 3 external
};

std::string Catalogue(const std::vector<Entry>& entries) {
    std::vector<std::string> lines = {issueTitle, "Anna Andersson", "[END]"};
    for (const Entry& e : entries) {
        lines.insert(lines.end(), {e.title, e.file, "1", std::to_string(e.kind)});
    }
    return CrLf(lines);
}

// A child that writes its argument count and its arguments, one per line, to `out`.
std::string ArgumentsScript(const std::string& out) {
    return "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > " + out + "\nprintf '" + childDone + "\\n'\n";
}

// Lines as a child's ArgumentsScript writes them.
std::string ArgumentLines(const std::vector<std::string>& arguments) {
    std::string text = std::to_string(arguments.size()) + "\n";
    for (const auto& a : arguments) text += a + "\n";
    return text;
}

// An issue of these entries, its loading screen and the one-line article ARTIKEL.TXT.
void WriteIssue(const IssueFolder& folder, const std::vector<Entry>& entries) {
    folder.Write("LUMORA.CFG", Catalogue(entries));
    folder.Write("LOADING.NOW", CrLf({std::string(loadingLine), "", "Programmet startas strax."}));
    folder.Write("ARTIKEL.TXT", CrLf({std::string(articleLine)}));
}

std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// What is wrong with the main screen as it must look after a run: title line, empty text
// window, frame, entry `number` of kind `kind` in the panel, cursor hidden. Empty when right.
std::string MainScreenAfterRunProblems(const PtySession& s, int number, const std::string& kind) {
    std::ostringstream why;
    auto expect = [&](const std::string& what, const std::string& shown, const std::string& wanted) {
        if (shown != wanted) why << "\n  " << what << ": '" << shown << "' (want '" << wanted << "')";
    };
    expect("row 1", s.TrimmedRowText(1), issueTitle);
    expect("row 1 attributes", s.RowAttributes(1), s.AsShown(1, Repeat("4F", 80)));
    for (int row = 2; row <= 19; ++row) {
        expect("row " + std::to_string(row), s.RowText(row), std::string(80, ' '));
        expect("row " + std::to_string(row) + " attributes", s.RowAttributes(row), s.AsShown(row, Repeat("07", 80)));
    }
    expect("row 20", s.TrimmedRowText(20),
           " ╔" + Repeat("═", 32) + "─ F1 Hjälp ─═══╦" + Repeat("═", 12) + "╦" + Repeat("═", 14) + "╗");
    expect("row 20 attributes", s.RowAttributes(20),
           s.AsShown(20, "07" + Repeat("01", 34) + Repeat("0C", 10) + Repeat("01", 33) + "0707"));
    const std::string row21 = s.RowText(21);
    // Columns 4 to 59 hold only single-byte characters besides the bars in 2, 42 and 50.
    std::string number3 = std::to_string(number);
    number3.insert(0, 3 - number3.size(), ' ');
    expect("author", s.RowText(21).substr(0, 1 + 3 + 1 + 14), " ║ Anna Andersson");
    expect("entry number", row21.substr(44 + 2 * 2, 3), number3);  // two bars of three bytes before
    const std::string kindField = row21.substr(53 + 2 * 3, 6);     // three bars before column 54
    expect("kind", kindField, kind == "Extern" ? kind : " " + kind + " ");
    expect("row 24", s.TrimmedRowText(24), " ╚" + Repeat("═", 75) + "╝");
    expect("row 25", s.RowText(25), std::string(80, ' '));
    if (s.CursorVisible()) why << "\n  cursor visible";
    return why.str();
}

// What is wrong with the run-error screen (no memory line); empty when right.
std::string RunErrorScreenProblems(const PtySession& s) {
    std::ostringstream why;
    auto expect = [&](int row, const std::string& wanted) {
        if (s.TrimmedRowText(row) != wanted) why << "\n  row " << row << ": '" << s.TrimmedRowText(row) << "'";
    };
    expect(1, "Ett fel har uppstått!");
    expect(2, "");
    expect(3, "Tryck på någon tangent för att återgå.");
    for (int row = 4; row <= 25; ++row) expect(row, "");
    const std::string firstLine = s.RowAttributes(1).substr(0, 2 * 21);
    if (firstLine != s.AsShown(1, Repeat("0E", 21))) why << "\n  row 1 attributes " << firstLine;
    return why.str();
}

// The colour a cell shows: its background when it shows nothing, its foreground when it is
// full, otherwise whichever of the two is nearer `wanted` (a half block shows both).
platform::Rgb ShownColour(const e2e::ScreenCell& cell, platform::Rgb wanted) {
    // An entry of the 256 colours as a terminal of today shows it (libvterm's cube differs), the
    // sixteen as the VGA's, a direct colour as sent.
    const auto shown = [](int index, std::uint32_t rgb) {
        constexpr int pcOfAnsi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
        if (index >= 16) return platform::Palette256Colour(index);
        if (index >= 0) return platform::vgaColours[static_cast<std::size_t>(pcOfAnsi[index])];
        return platform::RgbOf(rgb);
    };
    platform::Rgb foreground = shown(cell.foreground, cell.foregroundRgb);
    platform::Rgb background = shown(cell.background, cell.backgroundRgb);
    if (cell.reverse) std::swap(foreground, background);
    if (cell.glyph == " ") return background;
    if (cell.glyph == "█") return foreground;
    return platform::ColourDifference(foreground, wanted) < platform::ColourDifference(background, wanted) ? foreground
                                                                                                           : background;
}

// What is wrong with the terminal as it shows the test picture: four bands, red, green, blue and
// white from the top, each in its VGA colour (within a small difference: the nearest colours a
// 256-colour terminal has) across most of the picture's width, the picture standing as large
// as the terminal allows in the shape of the PC's screen. Empty when right.
std::string PictureProblems(const PtySession& s) {
    const platform::PicturePlace place = platform::FitPicture({s.Columns(), s.Rows(), 0, 0}, 0);
    const platform::Rgb bands[] = {platform::vgaColours[4], platform::vgaColours[2], platform::vgaColours[1],
                                   platform::vgaColours[15]};
    std::ostringstream why;
    for (int band = 0; band < 4; ++band) {
        const int row = place.row + (2 * band + 1) * place.rows / 8;
        int coloured = 0;
        for (int column = place.column; column < place.column + place.columns; ++column) {
            coloured +=
                platform::ColourDifference(ShownColour(s.Cell(column, row), bands[band]), bands[band]) < 6 ? 1 : 0;
        }
        if (coloured < place.columns * 3 / 4) {
            const e2e::ScreenCell middle = s.Cell(place.column + place.columns / 2, row);
            why << "\n  row " << row << ": " << coloured << " cells of band " << band << " (the middle one '"
                << middle.glyph << "' " << std::hex << middle.foregroundRgb << " on " << middle.backgroundRgb
                << std::dec << (middle.reverse ? " reversed" : "") << ")";
        }
    }
    return why.str();
}

// The words of a `stty -a` listing.
std::vector<std::string> SttyWords(const std::string& listing) {
    std::istringstream in(listing);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        if (!word.empty() && word.back() == ';') word.pop_back();
        words.push_back(word);
    }
    return words;
}

class ExternalEntries : public testing::Test {
protected:
    SessionOptions Reader() const { return folder.Reader(); }

    // The session's COMSPEC, set to `value` (the folder's options remove it otherwise).
    static void SetComspec(SessionOptions& options, const std::string& value) {
        options.environment["COMSPEC"] = value;
        auto& removed = options.removeEnvironment;
        removed.erase(std::remove(removed.begin(), removed.end(), "COMSPEC"), removed.end());
    }

    // Waits until the start-up article is on screen: the reader waits for keys.
    static void WaitForArticle(PtySession& s) {
        ASSERT_TRUE(s.WaitForText(articleLineShown, 2)) << s.Dump();
        ASSERT_TRUE(s.WaitForText(issueTitle, 1)) << s.Dump();
    }

    // Types Enter and waits until a child that prints `childDone` has run and the reader has
    // drawn its main screen again.
    static void RunWithEnter(PtySession& s, int number, const std::string& kind) {
        s.Mark();
        s.Key("Enter");
        WaitForMainScreenAfterChild(s, number, kind);
    }

    static void WaitForMainScreenAfterChild(PtySession& s, int number, const std::string& kind) {
        EXPECT_TRUE(s.WaitFor([&] {
            return s.OutputSinceMark().find(childDone) != std::string_view::npos &&
                   MainScreenAfterRunProblems(s, number, kind).empty();
        })) << MainScreenAfterRunProblems(s, number, kind)
            << "\n"
            << s.Dump();
    }

    // The run-error screen (no memory line) until a key, as ExpectMainScreenAfterAKey.
    static void ExpectRunErrorUntilAKey(PtySession& s, int number, const std::string& kind) {
        EXPECT_TRUE(s.WaitFor([&] { return RunErrorScreenProblems(s).empty(); })) << RunErrorScreenProblems(s) << "\n"
                                                                                  << s.Dump();
        ExpectMainScreenAfterAKey(s, number, kind);
    }

    // One key on the run-error screen: the main screen with entry `number` of kind `kind`.
    static void ExpectMainScreenAfterAKey(PtySession& s, int number, const std::string& kind) {
        s.Type("x");
        EXPECT_TRUE(s.WaitFor([&] { return MainScreenAfterRunProblems(s, number, kind).empty(); }))
            << MainScreenAfterRunProblems(s, number, kind) << "\n"
            << s.Dump();
    }

    // Moves the selection one entry with `key` (Left or Right), to entry `number`.
    static void Select(PtySession& s, const char* key, int number) {
        s.Key(key);
        std::string shown = std::to_string(number);
        shown.insert(0, 3 - shown.size(), ' ');
        ASSERT_TRUE(s.WaitFor([&] { return s.RowText(21).substr(48, 3) == shown; })) << s.Dump();
    }

    // ESC twice: the banner and an orderly end.
    static void Quit(PtySession& s) {
        s.Key("Esc");
        ASSERT_TRUE(s.WaitForText("Tryck på ESC för att avsluta", 25)) << s.Dump();
        s.Key("Esc");
        ASSERT_NO_FATAL_FAILURE(e2e::ExpectExit(s, 0));
        // Whatever the children did to the terminal, the shell gets back the terminal it had.
        EXPECT_TRUE(s.WaitForText("Lumora - Version 1.0.")) << s.Dump();
        e2e::ExpectTerminalRestored(s);
    }

    IssueFolder folder;
};

TEST_F(ExternalEntries, EachKindGetsItsArguments) {
    struct Case {
        Entry entry;
        std::string out;  // the file the run leaves its arguments in
        std::vector<std::string> arguments;
    };
    // "date" is a script of the issue: a search along PATH would find another program.
    const Case cases[] = {
        {{"Bilden", "BILD.PRG", 2}, "BILD.OUT", {"/FAD"}},
        {{"Programmet", "date", 3}, "PROG.OUT", {}},
        {{"Batchfil", "Start.Bat", 3}, "COMSPEC.OUT", {"/C", "Start.Bat"}},
        {{"Batchfil i mapp", "spel/KOR.bAt", 3}, "COMSPEC.OUT", {"/C", "spel/KOR.bAt"}},
        {{"Ingen batchfil", "KORBAT", 3}, "KORBAT.OUT", {}},
        {{"Kort namn", "BAT", 3}, "BAT.OUT", {}},
        // Named as on DOS: found in any letter case, with backslashes between folders.
        {{"Bild i mapp", "bilder\\visa.prg", 2}, "VISA.OUT", {"/FAD"}},
        {{"Program i mapp", "SPEL\\Start", 3}, "START.OUT", {}},
        {{"Batchfil i annat skiftl\x84ge", "MENY.bat", 3}, "COMSPEC.OUT", {"/C", "meny.BAT"}},
        {{"Batchfil i mapp med bakstreck", "SPEL\\kor.BAT", 3}, "COMSPEC.OUT", {"/C", "spel/KOR.bAt"}},
    };
    std::vector<Entry> entries = {{"Artikeln", "ARTIKEL.TXT", 0}};
    for (const Case& c : cases) entries.push_back(c.entry);
    WriteIssue(folder, entries);
    folder.Write("BILD.PRG", ArgumentsScript("BILD.OUT"), true);
    folder.Write("date", ArgumentsScript("PROG.OUT"), true);
    folder.Write("KORBAT", ArgumentsScript("KORBAT.OUT"), true);
    folder.Write("BAT", ArgumentsScript("BAT.OUT"), true);
    folder.Write("BILDER/VISA.PRG", ArgumentsScript("VISA.OUT"), true);
    folder.Write("spel/start", ArgumentsScript("START.OUT"), true);
    folder.Write("meny.BAT", "echo hej\r\n");
    // The batch files are the command interpreter's to read: the reader only names them.
    folder.Write("Start.Bat", "echo hej\r\n");
    folder.Write("spel/KOR.bAt", "echo hej\r\n");
    folder.Write("COMMAND.SH", ArgumentsScript("COMSPEC.OUT"), true);

    SessionOptions options = Reader();
    SetComspec(options, (folder.Path() / "COMMAND.SH").string());
    PtySession s(options);
    WaitForArticle(s);
    int number = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.file);
        ++number;
        Select(s, "Right", number);
        RunWithEnter(s, number, c.entry.kind == 2 ? "Bild" : "Extern");
        EXPECT_EQ(folder.Read(c.out), ArgumentLines(c.arguments));
        std::filesystem::remove(folder.Path() / c.out);
    }
    Quit(s);
}

TEST_F(ExternalEntries, ChildRunsUnderTheLoadingScreenInCookedModeAndMainScreenComesBack) {
    WriteIssue(folder, {{"Artikeln", "ARTIKEL.TXT", 0}, {"Bilden", "BILD.PRG", 2}});
    folder.Write("BILD.PRG",
                 "#!/bin/sh\nstty -a > STTY.TMP && mv STTY.TMP STTY.OUT\n"
                 "while [ ! -e GO ]; do sleep 0.05; done\nprintf '" +
                     std::string(childDone) + "\\n'\n",
                 true);
    PtySession s(Reader());
    WaitForArticle(s);
    Select(s, "Right", 2);
    s.Key("Enter");
    ASSERT_TRUE(s.WaitFor([&] { return folder.Has("STTY.OUT") && s.TrimmedRowText(1) == loadingLineShown; }))
        << s.Dump();
    // The loading screen stands as the reader left it: its 24 rows, nothing else.
    EXPECT_EQ(s.TrimmedRowText(3), "Programmet startas strax.") << s.Dump();
    EXPECT_EQ(s.TrimmedRowText(20), "") << s.Dump();
    EXPECT_EQ(s.RowAttributes(1).substr(0, 2 * loadingLine.size()),
              s.AsShown(1, Repeat("0F", static_cast<int>(loadingLine.size()))));
    EXPECT_TRUE(s.CursorVisible()) << s.Dump();
    EXPECT_TRUE(s.Modes().Cooked());
    const std::vector<std::string> words = SttyWords(folder.Read("STTY.OUT"));
    for (const char* mode : {"icanon", "echo", "isig", "icrnl", "opost"}) {
        EXPECT_NE(std::find(words.begin(), words.end(), mode), words.end()) << "the child saw no " << mode << ":\n"
                                                                            << folder.Read("STTY.OUT");
    }

    s.Mark();
    folder.Write("GO", "");
    WaitForMainScreenAfterChild(s, 2, "Bild");
    // The reader takes keys again: the article opens anew, since the run left nothing loaded.
    Select(s, "Left", 1);
    s.Key("Enter");
    EXPECT_TRUE(s.WaitForText(articleLineShown, 2)) << s.Dump();
    EXPECT_FALSE(s.CursorVisible());
    Quit(s);
}

TEST_F(ExternalEntries, CtrlCTypedWhileTheChildRunsLeavesTheReaderRunning) {
    WriteIssue(folder, {{"Artikeln", "ARTIKEL.TXT", 0}, {"Programmet", "VANTA", 3}});
    folder.Write("VANTA", "#!/bin/sh\necho running > RUNNING.OUT\nwhile [ ! -e GO ]; do sleep 0.05; done\n", true);
    PtySession s(Reader());
    WaitForArticle(s);
    Select(s, "Right", 2);
    s.Key("Enter");
    ASSERT_TRUE(s.WaitFor([&] { return folder.Has("RUNNING.OUT") && s.TrimmedRowText(1) == loadingLineShown; }))
        << s.Dump();

    s.Mark();
    s.Type("\x03");
    // The child dies of the interrupt; the reader does not, and draws its main screen again.
    EXPECT_TRUE(s.WaitFor([&] { return s.BytesSinceMark() > 0 && MainScreenAfterRunProblems(s, 2, "Extern").empty(); }))
        << MainScreenAfterRunProblems(s, 2, "Extern") << "\n"
        << s.Dump();
    folder.Write("GO", "");
    EXPECT_TRUE(s.Running());

    Select(s, "Left", 1);
    s.Key("Enter");
    EXPECT_TRUE(s.WaitForText(articleLineShown, 2)) << s.Dump();
    Quit(s);
}

TEST_F(ExternalEntries, ChildThatLeavesTheTerminalInDisorderGetsTheScreenTakenBack) {
    WriteIssue(folder, {{"Artikeln", "ARTIKEL.TXT", 0}, {"Spelet", "SPEL", 3}});
    // Raw mode without echo, the normal screen (as a full-screen program leaves it at its end),
    // bright magenta on green and normal cursor keys: all left behind when it ends.
    folder.Write("SPEL",
                 "#!/bin/sh\nstty raw -echo\nprintf '\\033[?1049l\\033[1;35;42m\\033[?1l'\n"
                 "printf '" +
                     std::string(childDone) + "'\n",
                 true);
    PtySession s(Reader());
    WaitForArticle(s);
    Select(s, "Right", 2);
    RunWithEnter(s, 2, "Extern");
    EXPECT_TRUE(s.AlternateScreen()) << s.Dump();
    Select(s, "Left", 1);
    s.Key("Enter");
    EXPECT_TRUE(s.WaitForText(articleLineShown, 2)) << s.Dump();
    EXPECT_EQ(s.RowAttributes(2).substr(0, 2 * articleLine.size()),
              s.AsShown(2, Repeat("0F", static_cast<int>(articleLine.size()))));
    Quit(s);
}

TEST_F(ExternalEntries, ChildThatHidesTheCursorLeavesItVisibleAfterTheEnd) {
    // One child hides the cursor on the reader's screen; the other leaves that screen first.
    for (const char* hide : {"\\033[?25l", "\\033[?1049l\\033[?25l"}) {
        SCOPED_TRACE(hide);
        WriteIssue(folder, {{"Artikeln", "ARTIKEL.TXT", 0}, {"Spelet", "SPEL", 3}});
        folder.Write("SPEL", "#!/bin/sh\nprintf '" + std::string(hide) + "'\nprintf '" + std::string(childDone) + "'\n",
                     true);
        PtySession s(Reader());
        WaitForArticle(s);
        Select(s, "Right", 2);
        RunWithEnter(s, 2, "Extern");
        Quit(s);
    }
}

TEST_F(ExternalEntries, FailedStartShowsTheRunErrorScreenUntilAKey) {
    struct Case {
        std::string name;
        std::string file;
        int kind;
        std::string bytes;  // the entry's file
        bool executable;
        bool comspecSet;  // set to the empty text when true
    };
    const Case cases[] = {
        {"batch file without COMSPEC", "START.BAT", 3, "echo hej\r\n", false, false},
        {"batch file with empty COMSPEC", "START.BAT", 3, "echo hej\r\n", false, true},
        {"program not executable", "PROG.EXE", 3, ArgumentsScript("PROG.OUT"), false, false},
        {"picture not executable", "BILD.EXE", 2, ArgumentsScript("BILD.OUT"), false, false},
        {"program of no known format", "PROG.EXE", 3, std::string("\x7f\x01garbage\n", 10), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IssueFolder issue;
        WriteIssue(issue, {{"Artikeln", "ARTIKEL.TXT", 0}, {"Trasig", c.file, c.kind}});
        issue.Write(c.file, c.bytes, c.executable);
        SessionOptions options = issue.Reader();
        if (c.comspecSet) SetComspec(options, "");
        PtySession s(options);
        WaitForArticle(s);
        Select(s, "Right", 2);
        s.Key("Enter");
        ExpectRunErrorUntilAKey(s, 2, c.kind == 2 ? "Bild" : "Extern");
        EXPECT_FALSE(issue.Has("PROG.OUT") || issue.Has("BILD.OUT"));
        Quit(s);
    }
}

TEST_F(ExternalEntries, FirstPictureRunsAtStartUpAndAgainOnEachEnter) {
    WriteIssue(folder, {{"Bilden", "BILD.PRG", 2}, {"Artikeln", "ARTIKEL.TXT", 0}});
    folder.Write("BILD.PRG", "#!/bin/sh\necho \"$*\" >> COUNT.OUT\nprintf '" + std::string(childDone) + "\\n'\n", true);
    PtySession s(Reader());
    s.Mark();
    // No key has been typed: the picture runs before the main loop starts.
    WaitForMainScreenAfterChild(s, 1, "Bild");
    EXPECT_EQ(folder.Read("COUNT.OUT"), "/FAD\n");
    RunWithEnter(s, 1, "Bild");
    EXPECT_EQ(folder.Read("COUNT.OUT"), "/FAD\n/FAD\n");
    RunWithEnter(s, 1, "Bild");
    EXPECT_EQ(folder.Read("COUNT.OUT"), "/FAD\n/FAD\n/FAD\n");
    Quit(s);
}

// DOS programs and batch files, run by the DOS emulator headless: its video and sound drivers
// set to dummy, a home and a temporary folder of the test's own.
class DosEntries : public ExternalEntries {
protected:
    // Skips the test where the emulator is not installed; it is needed to run DOS programs.
    static bool EmulatorMissing() {
        const char* path = std::getenv("PATH");
        return platform::FindOnSearchPath(platform::emulatorProgram, path ? path : "").empty();
    }

    SessionOptions Headless() const {
        SessionOptions options = Reader();
        options.environment["SDL_VIDEODRIVER"] = "dummy";
        options.environment["SDL_AUDIODRIVER"] = "dummy";
        options.environment["HOME"] = home.path.string();
        options.environment["TMPDIR"] = temporary.path.string();
        options.removeEnvironment.insert(options.removeEnvironment.end(), {"DISPLAY", "WAYLAND_DISPLAY"});
        return options;
    }

    // Without any display or video driver of the user's: the emulator draws on the terminal.
    SessionOptions WithoutDisplay() const {
        SessionOptions options = Headless();
        options.environment.erase("SDL_VIDEODRIVER");
        options.removeEnvironment.push_back("SDL_VIDEODRIVER");
        return options;
    }

    static std::string ProgramBytes(const char* path) { return e2e::ReadFile(path); }

    // Opens entry `number` with Enter and waits until `made` exists and the main screen is back.
    void RunAndWaitFor(PtySession& s, int number, const std::string& kind, const std::string& made) {
        s.Key("Enter");
        EXPECT_TRUE(s.WaitFor([&] { return folder.Has(made) && MainScreenAfterRunProblems(s, number, kind).empty(); },
                              e2e::milliseconds{30000}))
            << MainScreenAfterRunProblems(s, number, kind) << "\n"
            << s.Dump();
    }

    // The emulator wrote nothing of its own into the user's home, and its work folders are gone.
    void ExpectNothingLeftBehind() const {
        EXPECT_TRUE(std::filesystem::is_empty(home.path));
        EXPECT_TRUE(std::filesystem::is_empty(temporary.path));
    }

    e2e::TempDirectory home;
    e2e::TempDirectory temporary;
};

TEST_F(DosEntries, PicturesAndProgramsGetExactlyTheirCommandTailInTheEmulator) {
    if (EmulatorMissing()) GTEST_SKIP() << "dosbox is not installed (Debian package dosbox): DOS programs not run";
    WriteIssue(folder, {{"Artikeln", "ARTIKEL.TXT", 0},
                        {"COM-bilden", "TAIL.COM", 2},
                        {"COM-programmet", "TAIL.COM", 3},
                        {"EXE-bilden", "TAILEXE.EXE", 2},
                        {"EXE under annat namn", "tail.prg", 3},
                        {"COM i mapp, i gemener", "dos\\tail.com", 2}});
    folder.Write("TAIL.COM", ProgramBytes(DOS_TAIL_COM_PATH));
    folder.Write("DOS/TAIL.COM", ProgramBytes(DOS_TAIL_COM_PATH));
    folder.Write("TAILEXE.EXE", ProgramBytes(DOS_TAIL_EXE_PATH));
    folder.Write("tail.prg", ProgramBytes(DOS_TAIL_EXE_PATH));
    auto before = folder.Snapshot();
    PtySession s(Headless());
    WaitForArticle(s);
    struct Case {
        int number;
        std::string kind;
        std::string tail;
    };
    const Case cases[] = {
        {2, "Bild", "/FAD"}, {3, "Extern", ""}, {4, "Bild", "/FAD"}, {5, "Extern", ""}, {6, "Bild", "/FAD"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("entry " + std::to_string(c.number));
        Select(s, "Right", c.number);
        std::filesystem::remove(folder.Path() / "TAIL.TXT");
        RunAndWaitFor(s, c.number, c.kind, "TAIL.TXT");
        EXPECT_EQ(folder.Read("TAIL.TXT"), c.tail);
    }
    Quit(s);
    // Only what the program wrote is new in the issue's folder.
    before["TAIL.TXT"] = std::rbegin(cases)->tail;  // the last run's
    EXPECT_EQ(folder.Snapshot(), before);
    ExpectNothingLeftBehind();
}

TEST_F(DosEntries, AProgramTooLargeForDosMemoryShowsTheMemoryLine) {
    if (EmulatorMissing()) GTEST_SKIP() << "dosbox is not installed (Debian package dosbox): DOS programs not run";
    WriteIssue(folder, {{"Artikeln", "ARTIKEL.TXT", 0}, {"Stora bilden", "STOR.EXE", 2}});
    // The same program, its header asking for a megabyte beyond its image: DOS refuses it.
    std::string program = ProgramBytes(DOS_TAIL_EXE_PATH);
    program[10] = program[11] = '\xFF';
    folder.Write("STOR.EXE", program);
    PtySession s(Headless());
    WaitForArticle(s);
    Select(s, "Right", 2);
    s.Key("Enter");
    EXPECT_TRUE(s.WaitFor([&] { return s.TrimmedRowText(4) == "Tryck på någon tangent för att återgå."; },
                          e2e::milliseconds{30000}))
        << s.Dump();
    EXPECT_EQ(s.TrimmedRowText(1), "Ett fel har uppstått!");
    EXPECT_EQ(s.TrimmedRowText(2), "Felet har uppstått på grund av för lite minne!");
    EXPECT_EQ(s.TrimmedRowText(3), "");
    EXPECT_FALSE(folder.Has("TAIL.TXT"));
    ExpectMainScreenAfterAKey(s, 2, "Bild");
    Quit(s);
    ExpectNothingLeftBehind();
}

TEST_F(DosEntries, ABatchFileRunsThroughLumoraCommandWithDosCommands) {
    if (EmulatorMissing()) GTEST_SKIP() << "dosbox is not installed (Debian package dosbox): DOS programs not run";
    WriteIssue(folder, {{"Artikeln", "ARTIKEL.TXT", 0}, {"Menyn", "MENY.BAT", 3}});
    folder.Write("MENY.BAT", CrLf({"@ECHO OFF", "ECHO hej> MADE.TXT", "COPY MADE.TXT KOPIA.TXT"}));
    SessionOptions options = Headless();
    SetComspec(options, LUMORA_COMMAND_PATH);
    PtySession s(options);
    WaitForArticle(s);
    Select(s, "Right", 2);
    RunAndWaitFor(s, 2, "Extern", "KOPIA.TXT");
    EXPECT_EQ(folder.Read("MADE.TXT"), "hej\r\n");
    EXPECT_EQ(folder.Read("KOPIA.TXT"), "hej\r\n");
    Quit(s);
    ExpectNothingLeftBehind();
}

// A hostile batch file of a folder issue, run through lumora-command, mounts a folder outside
// as drive E:, writes there and copies a file from there: the confined emulator creates nothing
// outside the issue's folder and its work folder, and reads nothing there.
TEST_F(DosEntries, ABatchFileThatMountsAFolderOutsideReachesNothingThere) {
    if (EmulatorMissing()) GTEST_SKIP() << "dosbox is not installed (Debian package dosbox): DOS programs not run";
    const platform::ConfinementSupport support = platform::QueryConfinementSupport();
    if (!support.Available()) {
        GTEST_SKIP() << "this kernel offers no confinement (Landlock ABI " << support.landlockAbi
                     << "): a folder issue's DOS programs run unconfined";
    }
    e2e::TempDirectory outside;
    { std::ofstream(outside.path / "SECRET.TXT", std::ios::binary) << "secret of the user's"; }
    WriteIssue(folder, {{"Artikeln", "ARTIKEL.TXT", 0}, {"Menyn", "MENY.BAT", 3}});
    folder.Write("MENY.BAT", CrLf({"@ECHO OFF", "MOUNT E " + outside.path.string(), "ECHO pwned> E:\\PWNED.TXT",
                                   "COPY E:\\SECRET.TXT C:\\SEEN.TXT", "ECHO done> C:\\DONE.TXT"}));
    SessionOptions options = Headless();
    SetComspec(options, LUMORA_COMMAND_PATH);
    PtySession s(options);
    WaitForArticle(s);
    Select(s, "Right", 2);
    RunAndWaitFor(s, 2, "Extern", "DONE.TXT");
    EXPECT_FALSE(folder.Has("SEEN.TXT") && folder.Read("SEEN.TXT").find("secret") != std::string::npos);
    std::vector<std::string> outsideNames;
    for (const auto& entry : std::filesystem::directory_iterator(outside.path)) {
        outsideNames.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(outsideNames, std::vector<std::string>{"SECRET.TXT"});
    Quit(s);
    ExpectNothingLeftBehind();
}

TEST_F(DosEntries, WithoutADisplayPicturesProgramsAndBatchFilesAreDrawnOnTheTerminal) {
    if (EmulatorMissing()) GTEST_SKIP() << "dosbox is not installed (Debian package dosbox): DOS programs not run";
    WriteIssue(folder, {{"Artikeln", "ARTIKEL.TXT", 0},
                        {"Bilden", "BILD.COM", 2},
                        {"Programmet", "BILD.COM", 3},
                        {"Batchfilen", "VISA.BAT", 3}});
    folder.Write("BILD.COM", ProgramBytes(DOS_PICTURE_COM_PATH));
    folder.Write("VISA.BAT", CrLf({"@ECHO OFF", "BILD.COM"}));
    SessionOptions options = WithoutDisplay();
    options.environment["LUMORA_DOS_PIXELS"] = "symbols";
    SetComspec(options, LUMORA_COMMAND_PATH);
    PtySession s(options);
    WaitForArticle(s);
    struct Case {
        int number;
        std::string kind;
        std::string typed;
        std::string key;  // what the DOS program got: the key once, a capital letter with Shift
    };
    const Case cases[] = {{2, "Bild", "k", "k"}, {3, "Extern", "P", "P"}, {4, "Extern", " ", " "}};
    for (const Case& c : cases) {
        SCOPED_TRACE("entry " + std::to_string(c.number));
        Select(s, "Right", c.number);
        const e2e::TerminalModes before = s.Modes();
        std::filesystem::remove(folder.Path() / "KEY.TXT");
        s.Mark();
        s.Key("Enter");
        EXPECT_TRUE(s.WaitFor([&] { return PictureProblems(s).empty(); }, e2e::milliseconds{30000}))
            << PictureProblems(s) << "\n"
            << s.Dump();
        EXPECT_FALSE(folder.Has("KEY.TXT"));

        // The key typed on the terminal is the DOS program's; it ends, and the reader is back.
        s.Type(c.typed);
        EXPECT_TRUE(
            s.WaitFor([&] { return folder.Has("KEY.TXT") && MainScreenAfterRunProblems(s, c.number, c.kind).empty(); },
                      e2e::milliseconds{30000}))
            << MainScreenAfterRunProblems(s, c.number, c.kind) << "\n"
            << s.Dump();
        EXPECT_EQ(folder.Read("KEY.TXT"), c.key);
        const e2e::TerminalModes after = s.Modes();
        EXPECT_FALSE(after.canonical || after.echo || after.signals);
        EXPECT_EQ(after.raw.c_lflag, before.raw.c_lflag);
        EXPECT_EQ(after.raw.c_iflag, before.raw.c_iflag);
        EXPECT_EQ(after.raw.c_oflag, before.raw.c_oflag);
        EXPECT_TRUE(s.AlternateScreen());
        // Nothing the emulator says of itself reached the terminal, nor its window title.
        for (const char* message : {"DOSBox", "CONFIG:", "MIXER:", "MIDI:", "ALSA", "SHELL:", "\033]0;"}) {
            EXPECT_EQ(s.OutputSinceMark().find(message), std::string_view::npos) << message;
        }
    }
    Quit(s);
    ExpectNothingLeftBehind();
}

TEST_F(DosEntries, LumoraCommandFindsItsBatchFilesAndProgramsAsDosDoes) {
    if (EmulatorMissing()) GTEST_SKIP() << "dosbox is not installed (Debian package dosbox): DOS programs not run";
    folder.Write("MENY.BAT", CrLf({"@ECHO OFF", "ECHO meny> MADE.TXT"}));
    folder.Write("spel/KOR.BAT", CrLf({"@ECHO OFF", "ECHO kor> MADE.TXT"}));
    folder.Write("DOS/TAIL.COM", ProgramBytes(DOS_TAIL_COM_PATH));
    struct Case {
        std::vector<std::string> arguments;
        std::string made;  // the file the run leaves behind
        std::string bytes;
    };
    const Case cases[] = {
        {{"/C", "Meny.bat"}, "MADE.TXT", "meny\r\n"},
        {{"/C", "SPEL\\Kor.bat"}, "MADE.TXT", "kor\r\n"},
        {{"/C", "dos\\tail.com", "/X", "Y"}, "TAIL.TXT", "/X Y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[1]);
        SessionOptions options = Headless();
        options.program = LUMORA_COMMAND_PATH;
        options.arguments = c.arguments;
        PtySession s(options);
        ASSERT_NO_FATAL_FAILURE(e2e::ExpectExit(s, 0, e2e::milliseconds{30000}));
        EXPECT_EQ(folder.Read(c.made), c.bytes) << s.Dump();
        std::filesystem::remove(folder.Path() / c.made);
    }
    ExpectNothingLeftBehind();
}

TEST_F(DosEntries, WithoutTheEmulatorOrADisplayTheRunErrorScreenComesAtOnce) {
    // A stand-in emulator that leaves a mark when started: with no display for the window it
    // must not be.
    e2e::TempDirectory bin;
    const std::string fake = (bin.path / "dosbox").string();
    struct Case {
        std::string name;
        std::string path;
        std::vector<std::string> unset;
        std::string video;  // LUMORA_DOS_VIDEO
    };
    const Case cases[] = {
        {"no emulator along PATH", temporary.path.string(), {}, ""},
        {"an emulator but no display for its window", bin.path.string(), {"SDL_VIDEODRIVER"}, "window"},
        {"none chosen, and no display either", bin.path.string(), {"SDL_VIDEODRIVER"}, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IssueFolder issue;
        WriteIssue(issue, {{"Artikeln", "ARTIKEL.TXT", 0}, {"Bilden", "BILD.COM", 2}});
        issue.Write("BILD.COM", "\xCD\x20");
        std::ofstream(fake) << "#!/bin/sh\necho started > " << (issue.Path() / "STARTED").string() << "\n";
        std::filesystem::permissions(fake, std::filesystem::perms::owner_all);
        SessionOptions options = Headless();
        options.workingDirectory = issue.Path().string();
        options.environment["PATH"] = c.path;
        if (!c.video.empty()) options.environment["LUMORA_DOS_VIDEO"] = c.video;
        for (const auto& name : c.unset) options.environment.erase(name);
        options.removeEnvironment.insert(options.removeEnvironment.end(), c.unset.begin(), c.unset.end());
        PtySession s(options);
        WaitForArticle(s);
        Select(s, "Right", 2);
        s.Key("Enter");
        ExpectRunErrorUntilAKey(s, 2, "Bild");
        Quit(s);
        EXPECT_FALSE(issue.Has("STARTED"));
    }
}

TEST_F(DosEntries, LumoraCommandSaysWhyItCannotRunAndExitsWithTheDosCode) {
    folder.Write("MENY.BAT", CrLf({"ECHO hej> MADE.TXT"}));
    folder.Write("A>B.BAT", CrLf({"ECHO hej> MADE.TXT"}));
    struct Case {
        std::string name;
        std::vector<std::string> arguments;
        std::map<std::string, std::string> set;
        int code;
        std::string message;
    };
    const Case cases[] = {
        {"no command", {}, {}, 1, "usage: lumora-command /C FILE [PARAMETERS]"},
        {"no /C", {"MENY.BAT"}, {}, 1, "usage: lumora-command /C FILE [PARAMETERS]"},
        {"a missing batch file", {"/C", "INGEN.BAT"}, {}, 2, "lumora-command: INGEN.BAT: file not found"},
        {"a name DOS would read as a redirection", {"/c", "A>B.BAT"}, {}, 2, "lumora-command: A>B.BAT: file not found"},
        {"no emulator",
         {"/C", "MENY.BAT"},
         {{"PATH", temporary.path.string()}},
         2,
         "lumora-command: MENY.BAT: the DOS emulator dosbox is not installed"},
        {"a missing program", {"/C", "INGEN.EXE"}, {}, 2, "lumora-command: INGEN.EXE: file not found"},
        {"DOS programs not to be run",
         {"/C", "MENY.BAT"},
         {{"LUMORA_DOS_VIDEO", "none"}},
         5,
         "lumora-command: MENY.BAT: DOS programs are not run: LUMORA_DOS_VIDEO is none"},
        {"a DOS video of no such name",
         {"/C", "MENY.BAT"},
         {{"LUMORA_DOS_VIDEO", "tty"}},
         5,
         "lumora-command: MENY.BAT: LUMORA_DOS_VIDEO is none of window, terminal and none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionOptions options;
        options.program = LUMORA_COMMAND_PATH;
        options.arguments = c.arguments;
        options.workingDirectory = folder.Path().string();
        options.environment = c.set;
        options.environment["SDL_VIDEODRIVER"] = "dummy";
        PtySession s(options);
        ASSERT_NO_FATAL_FAILURE(e2e::ExpectExit(s, c.code));
        EXPECT_EQ(s.TrimmedRowText(1), c.message) << s.Dump();
    }
    EXPECT_FALSE(folder.Has("MADE.TXT"));
    EXPECT_FALSE(folder.Has("B.BAT"));
}

// ---- DOS programs on the terminal: text as text, pictures as pictures, every key, a way out

// The sixel image in `output` (the first DCS ... q ... ST) decoded by libsixel: its pixels as
// RGB, or an empty frame when there is none or it does not decode.
platform::DosFrame DecodeSixels(std::string_view output) {
    platform::DosFrame frame;
    const std::size_t start = output.find("\x1bP");
    if (start == std::string_view::npos) return frame;
    const std::size_t end = output.find("\x1b\\", start);
    if (end == std::string_view::npos) return frame;
    std::string sixels(output.substr(start, end + 2 - start));
    unsigned char* pixels = nullptr;
    unsigned char* palette = nullptr;
    int width = 0;
    int height = 0;
    int colours = 0;
    if (SIXEL_FAILED(sixel_decode_raw(reinterpret_cast<unsigned char*>(sixels.data()), static_cast<int>(sixels.size()),
                                      &pixels, &width, &height, &palette, &colours, nullptr))) {
        return frame;
    }
    frame.width = width;
    frame.height = height;
    for (int i = 0; i < width * height; ++i) {
        const int index = pixels[i];
        frame.pixels.push_back({palette[3 * index], palette[3 * index + 1], palette[3 * index + 2]});
    }
    sixel_allocator_t* allocator = nullptr;
    sixel_allocator_new(&allocator, nullptr, nullptr, nullptr, nullptr);
    sixel_allocator_free(allocator, pixels);
    sixel_allocator_free(allocator, palette);
    sixel_allocator_unref(allocator);
    return frame;
}

class DosOnTheTerminal : public DosEntries {
protected:
    // The reader with one DOS program entry (kind 3) after the article, on a terminal without a
    // display, with `pixels` forced; the program's entry is selected.
    std::unique_ptr<PtySession> StartWith(const char* program, const std::string& pixels = "symbols",
                                          const std::string& colourTerm = "") {
        WriteIssue(folder, {{"Artikeln", "ARTIKEL.TXT", 0}, {"DOS", "PROG.COM", 3}});
        folder.Write("PROG.COM", ProgramBytes(program));
        SessionOptions options = WithoutDisplay();
        options.environment["LUMORA_DOS_PIXELS"] = pixels;
        directColour_ = !colourTerm.empty();
        if (!colourTerm.empty()) {
            options.environment["COLORTERM"] = colourTerm;
            auto& removed = options.removeEnvironment;
            removed.erase(std::remove(removed.begin(), removed.end(), "COLORTERM"), removed.end());
        }
        auto s = std::make_unique<PtySession>(options);
        WaitForArticle(*s);
        Select(*s, "Right", 2);
        return s;
    }

    // Types `key` into the DOS program and waits for it to end and the main screen to be back.
    // (In direct colour a blank is sent in the colours of the cell before it, which the check of
    // the main screen's attributes cannot read: there its text is checked.)
    void EndWith(PtySession& s, std::string_view key, const std::string& made) {
        s.Type(key);
        const auto back = [&] {
            if (directColour_)
                return s.TrimmedRowText(1) == issueTitle && s.RowText(21).find("Extern") != std::string::npos;
            return MainScreenAfterRunProblems(s, 2, "Extern").empty();
        };
        EXPECT_TRUE(s.WaitFor([&] { return folder.Has(made) && back(); }, e2e::milliseconds{30000}))
            << MainScreenAfterRunProblems(s, 2, "Extern") << "\n"
            << s.Dump();
    }

    bool directColour_ = false;
};

TEST_F(DosOnTheTerminal, TextModeShowsEveryCharacterAndColourWhereTheProgramPutThemWithTheCursor) {
    if (EmulatorMissing()) GTEST_SKIP() << "dosbox is not installed (Debian package dosbox): DOS programs not run";
    // In direct colour, to see the exact colours.
    auto s = StartWith(DOS_TEXT_COM_PATH, "symbols", "truecolor");
    s->Key("Enter");
    ASSERT_TRUE(s->WaitFor([&] { return s->TrimmedRowText(13) == "DOS says hello" && s->CursorVisible(); },
                           e2e::milliseconds{30000}))
        << s->Dump();
    ASSERT_TRUE(s->Settle(e2e::milliseconds{200}));
    const auto colour = [](int index) { return platform::vgaColours[static_cast<std::size_t>(index)].Packed(); };
    // Straight into video memory: the 16 foregrounds on each of the 8 backgrounds; a character in
    // its own background's colour shows as a blank, on the PC as here.
    for (int background = 0; background < 8; ++background) {
        for (int foreground = 0; foreground < 16; ++foreground) {
            SCOPED_TRACE(std::to_string(foreground) + " on " + std::to_string(background));
            const e2e::ScreenCell cell = s->Cell(1 + foreground, 1 + background);
            const std::string digit(1, "0123456789ABCDEF"[foreground]);
            EXPECT_EQ(cell.glyph, foreground == background ? " " : digit);
            EXPECT_EQ(cell.backgroundRgb, colour(background));
            if (foreground != background) {
                EXPECT_EQ(cell.foregroundRgb, colour(foreground));
            }
        }
        EXPECT_EQ(s->RowText(1 + background).substr(16), std::string("äÄ╔═╗░▒▓█") + std::string(80 - 16 - 9, ' '));
        EXPECT_EQ(s->Cell(17, 1 + background).foregroundRgb, colour(14));
        EXPECT_EQ(s->Cell(17, 1 + background).backgroundRgb, colour(1));
    }
    // By the BIOS and by DOS.
    EXPECT_EQ(s->TrimmedRowText(11), "BIOS teletype       BIOS 09");
    EXPECT_EQ(s->Cell(1, 11).foregroundRgb, colour(7));
    EXPECT_EQ(s->Cell(1, 11).backgroundRgb, colour(0));
    EXPECT_EQ(s->Cell(21, 11).foregroundRgb, colour(14));
    EXPECT_EQ(s->Cell(21, 11).backgroundRgb, colour(1));
    EXPECT_EQ(s->Cell(1, 13).foregroundRgb, colour(7));
    // The cursor where the program put it (column 33, row 20 counted from 0).
    EXPECT_EQ(s->CursorColumn(), 34);
    EXPECT_EQ(s->CursorRow(), 21);
    EndWith(*s, "q", "KEY.TXT");
    EXPECT_EQ(folder.Read("KEY.TXT"), "q");
    Quit(*s);
    ExpectNothingLeftBehind();
}

TEST_F(DosOnTheTerminal, WithSixelsForcedThePictureDecodesToItsBandsInTheVgaColours) {
    if (EmulatorMissing()) GTEST_SKIP() << "dosbox is not installed (Debian package dosbox): DOS programs not run";
    auto s = StartWith(DOS_PICTURE_COM_PATH, "sixel");
    s->Mark();
    s->Key("Enter");
    platform::DosFrame image;
    EXPECT_TRUE(s->WaitFor(
        [&] {
            image = DecodeSixels(s->OutputSinceMark());
            return image.width > 0;
        },
        e2e::milliseconds{30000}))
        << s->Dump();
    ASSERT_GT(image.height, 8);
    const platform::Rgb bands[] = {platform::vgaColours[4], platform::vgaColours[2], platform::vgaColours[1],
                                   platform::vgaColours[15]};
    for (int band = 0; band < 4; ++band) {
        SCOPED_TRACE(band);
        const int y = (2 * band + 1) * image.height / 8;
        for (const int x : {image.width / 8, image.width / 2, image.width * 7 / 8}) {
            EXPECT_LT(platform::ColourDifference(image.At(x, y), bands[band]), 3.0) << x << "," << y;
        }
    }
    // The picture leaves the bottom row free: the notice of the way out goes from there.
    EXPECT_TRUE(s->WaitFor([&] { return s->TrimmedRowText(25).empty(); }, e2e::milliseconds{10000})) << s->Dump();
    EndWith(*s, "x", "KEY.TXT");
    Quit(*s);
}

TEST_F(DosOnTheTerminal, EveryKeyReachesDosOnceAsThePcsKey) {
    if (EmulatorMissing()) GTEST_SKIP() << "dosbox is not installed (Debian package dosbox): DOS programs not run";
    auto s = StartWith(DOS_KEYS_COM_PATH);
    s->Key("Enter");
    ASSERT_TRUE(s->WaitForText("keys?", 1, e2e::milliseconds{30000})) << s->Dump();
    struct Key {
        const char* typed;  // as xterm sends it
        std::uint16_t got;  // scan code and character, as the BIOS's function 10h gives them
    };
    const Key keys[] = {
        {"\x1bOP", 0x3b00},   {"\x1bOQ", 0x3c00},   {"\x1bOR", 0x3d00},   {"\x1bOS", 0x3e00},   {"\x1b[15~", 0x3f00},
        {"\x1b[17~", 0x4000}, {"\x1b[18~", 0x4100}, {"\x1b[19~", 0x4200}, {"\x1b[20~", 0x4300}, {"\x1b[21~", 0x4400},
        {"\x1b[23~", 0x8500}, {"\x1b[24~", 0x8600}, {"\x1b[H", 0x47e0},   {"\x1b[F", 0x4fe0},   {"\x1b[5~", 0x49e0},
        {"\x1b[6~", 0x51e0},  {"\x1b[2~", 0x52e0},  {"\x1b[3~", 0x53e0},  {"\x01", 0x1e01},     {"\x1bx", 0x2d00},
        {"\x1b[Z", 0x0f00},   {"A", 0x1e41},        {"q", 0x1071},
    };
    std::string typed;
    for (const Key& key : keys) {
        s->Type(key.typed);
        ASSERT_TRUE(s->WaitUntilTypedIsRead());
    }
    ASSERT_TRUE(
        s->WaitFor([&] { return folder.Has("KEYS.BIN") && MainScreenAfterRunProblems(*s, 2, "Extern").empty(); },
                   e2e::milliseconds{30000}))
        << s->Dump();
    const std::string got = folder.Read("KEYS.BIN");
    ASSERT_EQ(got.size(), 2 * std::size(keys));
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        SCOPED_TRACE(testing::PrintToString(std::string(keys[i].typed)));
        const auto word = static_cast<std::uint16_t>(static_cast<unsigned char>(got[2 * i]) |
                                                     static_cast<unsigned char>(got[2 * i + 1]) << 8);
        EXPECT_EQ(word, keys[i].got) << std::hex << word;
    }
    Quit(*s);
}

TEST_F(DosOnTheTerminal, TheWayOutChordEndsAProgramThatNeverEndsAndGivesEverythingBack) {
    if (EmulatorMissing()) GTEST_SKIP() << "dosbox is not installed (Debian package dosbox): DOS programs not run";
    auto s = StartWith(DOS_MOVING_COM_PATH);
    const e2e::TerminalModes before = s->Modes();
    s->Key("Enter");
    // The chord is named on the bottom row as the DOS screen opens.
    ASSERT_TRUE(s->WaitForText("Ctrl-] avslutar DOS-programmet", 25, e2e::milliseconds{30000})) << s->Dump();
    s->Type("\x1d");
    EXPECT_TRUE(
        s->WaitFor([&] { return MainScreenAfterRunProblems(*s, 2, "Extern").empty(); }, e2e::milliseconds{1000}))
        << MainScreenAfterRunProblems(*s, 2, "Extern") << "\n"
        << s->Dump();
    // The emulator is gone and its work folder with it (the reader removes it once the emulator
    // has ended); the terminal's modes are the reader's own again.
    EXPECT_TRUE(s->WaitFor([&] { return std::filesystem::is_empty(temporary.path); }, e2e::milliseconds{2000}));
    const e2e::TerminalModes after = s->Modes();
    EXPECT_EQ(after.raw.c_lflag, before.raw.c_lflag);
    EXPECT_EQ(after.raw.c_iflag, before.raw.c_iflag);
    EXPECT_EQ(after.raw.c_oflag, before.raw.c_oflag);
    // The reader goes on: the entry runs again.
    s->Key("Enter");
    ASSERT_TRUE(s->WaitForText("Ctrl-] avslutar DOS-programmet", 25, e2e::milliseconds{30000})) << s->Dump();
    s->Type("\x1d");
    EXPECT_TRUE(
        s->WaitFor([&] { return MainScreenAfterRunProblems(*s, 2, "Extern").empty(); }, e2e::milliseconds{1000}))
        << s->Dump();
    Quit(*s);
    ExpectNothingLeftBehind();
}

TEST_F(DosOnTheTerminal, AStillPictureSendsNothingAndAResizeRedrawsItAtTheNewSize) {
    if (EmulatorMissing()) GTEST_SKIP() << "dosbox is not installed (Debian package dosbox): DOS programs not run";
    auto s = StartWith(DOS_PICTURE_COM_PATH, "symbols");
    s->Key("Enter");
    ASSERT_TRUE(s->WaitFor([&] { return PictureProblems(*s).empty(); }, e2e::milliseconds{30000}))
        << PictureProblems(*s) << "\n"
        << s->Dump();
    // Once the notice of the way out is gone, a still picture sends nothing.
    ASSERT_TRUE(s->WaitFor([&] { return s->TrimmedRowText(25).find("Ctrl-]") == std::string::npos; },
                           e2e::milliseconds{10000}));
    ASSERT_TRUE(s->Settle(e2e::milliseconds{300}));
    s->Mark();
    s->Pump(e2e::milliseconds{700});
    EXPECT_EQ(s->BytesSinceMark(), 0U);
    s->Resize(100, 30);
    EXPECT_TRUE(s->WaitFor([&] { return PictureProblems(*s).empty(); }, e2e::milliseconds{5000}))
        << PictureProblems(*s) << "\n"
        << s->Dump();
    s->Resize(80, 25);
    EXPECT_TRUE(s->WaitFor([&] { return PictureProblems(*s).empty(); }, e2e::milliseconds{5000}));
    EndWith(*s, "x", "KEY.TXT");
    Quit(*s);
}

}  // namespace
