// Tests of how the sample issue's command interpreter reads batch files and shows cp437 text.
#include "batch_script.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using Kind = demo::BatchStep::Kind;
using Words = std::vector<std::string>;

// A line end closes a line and doesn't open another, so "ECHO A\r\nCLS\r\n" gives two lines, not
// three with an empty last one. A Ctrl-Z keeps what stands before it on its line, but at the start
// of a line it adds no empty line.
TEST(SplitBatchLines, EndsLinesAtLineFeedsWithOrWithoutCarriageReturn) {
    struct Case {
        std::string_view name;
        std::string_view bytes;
        Words lines;
    };
    // The literals are split after \x1A because a hex escape takes every hex digit that follows:
    // joined to "ECHO B" or "B", it would swallow the E and C or the B.
    const Case cases[] = {
        {"CR LF", "ECHO A\r\nCLS\r\n", {"ECHO A", "CLS"}},
        {"LF alone", "ECHO A\nCLS\n", {"ECHO A", "CLS"}},
        {"mixed, last line without a line end", "ECHO A\r\nCLS\nPAUSE", {"ECHO A", "CLS", "PAUSE"}},
        {"empty lines count", "\r\n\r\nCLS\r\n", {"", "", "CLS"}},
        {"a lone carriage return stays in its line", "ECHO A\rB\r\n", {"ECHO A\rB"}},
        {"Ctrl-Z ends the file", "ECHO A\r\n\x1A" "ECHO B\r\n", {"ECHO A"}},
        {"Ctrl-Z inside a line", "ECHO A\x1A" "B\r\n", {"ECHO A"}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(demo::SplitBatchLines(c.bytes), c.lines);
    }
}

TEST(ReadBatchLine, UnderstandsTheCommandsOfTheSampleIssue) {
    struct Case {
        std::string_view line;
        // The echo state before the line runs. "ECHO OFF" read with echo on is therefore still
        // shown, although it turns echo off.
        bool echoOn;
        Kind kind;
        // True in the rows where echo was on and the line has no leading @, isn't blank and
        // doesn't start with a colon.
        bool shown;
        // One separator after ECHO is dropped and the rest kept: three spaces before "två" leave
        // two. A point counts as the separator too, so "ECHO." echoes an empty line where a bare
        // "ECHO" asks for the state.
        std::string text = {};
        // Compared for SetEcho rows only; in Run rows the false merely fills the place before the
        // arguments.
        bool newEcho = false;
        Words arguments = {};
    };
    const Case cases[] = {
        {"ECHO Hej då", true, Kind::Echo, true, "Hej då"},
        {"echo   två  blanka", false, Kind::Echo, false, "  två  blanka"},
        {"ECHO.", true, Kind::Echo, true, ""},
        {"echo.Punkt efter", true, Kind::Echo, true, "Punkt efter"},
        {"ECHO", true, Kind::ShowEcho, true},
        {"ECHO   ", false, Kind::ShowEcho, false},
        {"ECHO OFF", true, Kind::SetEcho, true, "", false},
        {"@echo off", true, Kind::SetEcho, false, "", false},
        {"Echo On ", false, Kind::SetEcho, false, "", true},
        {"ECHO ONCE MORE", false, Kind::Echo, false, "ONCE MORE"},
        {"ECHOHEJ", false, Kind::Run, false, "", false, {"ECHOHEJ"}},
        {"PAUSE", true, Kind::Pause, true},
        {"  pause  ", false, Kind::Pause, false},
        {"CLS", true, Kind::ClearScreen, true},
        {"@  cls", true, Kind::ClearScreen, false},
        {"REM Inget händer | > <", true, Kind::Nothing, true},
        {"rem", true, Kind::Nothing, true},
        {"REMARK", false, Kind::Run, false, "", false, {"REMARK"}},
        {":: kommentar", true, Kind::Nothing, false},
        {":SLUT", true, Kind::Nothing, false},
        {"", true, Kind::Nothing, false},
        {"   \t ", true, Kind::Nothing, false},
        {"BILD.PRG", true, Kind::Run, true, "", false, {"BILD.PRG"}},
        {"@spel/SPEL.PRG  /FAD\tsnabbt ", true, Kind::Run, false, "", false, {"spel/SPEL.PRG", "/FAD", "snabbt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const demo::BatchStep step = demo::ReadBatchLine(c.line, c.echoOn);
        EXPECT_EQ(step.kind, c.kind);
        EXPECT_EQ(step.shown, c.shown);
        EXPECT_EQ(step.text, c.text);
        if (c.kind == Kind::SetEcho) {
            EXPECT_EQ(step.echoOn, c.newEcho);
        }
        // Checked for every kind, so a line that runs no program must leave the arguments empty.
        // For Run the program's name comes first, in the case it was typed.
        EXPECT_EQ(step.arguments, c.arguments);
    }
}

TEST(ReadBatchLine, ReportsWhatItDoesNotUnderstandAndRunsNoneOfIt) {
    struct Case {
        std::string_view line;
        std::string problem;
    };
    // A command is reported in capitals however it was typed, and its name goes before other
    // problems: the FOR row also holds %% but reports FOR. ECHO, though understood, is refused
    // once its text holds a variable or a redirection.
    const Case cases[] = {
        {"GOTO SLUT", "GOTO"},
        {"if exist X.TXT ECHO ja", "IF"},
        {"FOR %%A IN (1 2) DO ECHO %%A", "FOR"},
        {"SET NAMN=Glimt", "SET"},
        {"CALL ANNAN.BAT", "CALL"},
        {"shift", "SHIFT"},
        {"ECHO %NAMN%", "variabler med %"},
        {"SPEL.PRG %1", "variabler med %"},
        {"ECHO hej > UT.TXT", "rör och omdirigeringar"},
        {"SPEL.PRG < SVAR.TXT", "rör och omdirigeringar"},
        {"ECHO ja | SPEL.PRG", "rör och omdirigeringar"},
        {"ANNAN.BAT", "batch-filer inifrån en batch-fil"},
        {"andra.Bat FAD", "batch-filer inifrån en batch-fil"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const demo::BatchStep step = demo::ReadBatchLine(c.line, true);
        EXPECT_EQ(step.kind, Kind::Unsupported);
        EXPECT_EQ(step.problem, c.problem);
        // The line comes back unchanged, beside the problem found in it.
        EXPECT_EQ(step.line, c.line);
        EXPECT_TRUE(step.arguments.empty());
    }
}

TEST(ShownText, ShowsTheGlyphsOfAPcScreen) {
    EXPECT_EQ(demo::ShownText("Tryck p\x86 en tangent"), "Tryck på en tangent");
    EXPECT_EQ(demo::ShownText("\x8E\x8F\x99 \x84\x86\x94"), "ÄÅÖ äåö");
    EXPECT_EQ(demo::ShownText("\xB0\xB1\xB2\xDB\xDF\xDC\xDD\xDE"), "░▒▓█▀▄▌▐");
    EXPECT_EQ(demo::ShownText("\x01\t\x7F\xFF"), "☺\t⌂\u00A0");
    // The explicit length is needed because a view made from the bare literal would end at the
    // leading zero byte. The carriage return becomes a note here; only the tab passes through as a
    // control code.
    EXPECT_EQ(demo::ShownText(std::string_view("\0\x09\x0D", 3)), " \t♪");
}

TEST(StartFailure, SaysWhyAProgramDidNotStart) {
    struct Case {
        int dosCode;
        std::string message;
    };
    // Code 2 has a wording of its own, and a code without a text, such as 99, falls back to its
    // number.
    const Case cases[] = {
        {2, "Okänt kommando eller filnamn: SPÖK.PRG"},
        {3, "Kan inte starta SPÖK.PRG: sökvägen finns inte"},
        {4, "Kan inte starta SPÖK.PRG: för många öppna filer"},
        {5, "Kan inte starta SPÖK.PRG: åtkomst nekad"},
        {8, "Kan inte starta SPÖK.PRG: för lite minne"},
        {11, "Kan inte starta SPÖK.PRG: felaktigt programformat"},
        {99, "Kan inte starta SPÖK.PRG: fel 99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dosCode);
        EXPECT_EQ(demo::StartFailure(c.dosCode, "SPÖK.PRG"), c.message);
    }
}

}  // namespace
