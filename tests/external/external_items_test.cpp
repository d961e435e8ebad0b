// Pictures and external programs: the batch-file test, what is run and how, the run-error
// screen after a failed start, and the main screen and state after every run.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "core/fatal_error.h"
#include "external/external_items.h"
#include "text/cp437.h"
#include "screen/main_screen.h"
#include "support/fakes.h"

namespace {

using platform::operator""_cp437;
using testing_support::Ending;
using testing_support::TrimmedRow;

// Records every run like RecordingRunner, and with it the screen and the state the child
// would have found when it started.
class SnapshotRunner final : public platform::ProgramRunner {
public:
    // Run fills this by position, so the order of the fields here and of the values in its
    // push_back must stay the same.
    struct Call {
        std::string path;
        std::string parameters;
        std::string screen;  // the screen's dump
        std::string articleFileName;
        std::int16_t loadedArticle;
        std::int16_t lineCursor;
        std::int16_t textColour;
        // The display's hand-over count at the moment of the start; a 1 here means the terminal
        // was given away before the child ran, not after.
        int handOvers;
    };
    // Both pointers are set by ExternalReader's constructor body. They cannot be constructor
    // arguments, because the platform needs this runner before the reader exists. Run follows them
    // without a null check, so they must be set before the first run.
    core::Reader* reader = nullptr;
    const testing_support::CountingDisplay* display = nullptr;
    std::vector<Call> calls;
    std::deque<int> results;  // result of each next run; 0 when empty

    // Takes the snapshot first and decides the result afterwards, so a start that is told to fail
    // is recorded as well.
    platform::Result<> Run(std::string_view path, std::string_view parameters) override {
        const core::State& s = reader->state;
        calls.push_back({std::string(path), std::string(parameters), reader->platform.screen.Dump(),
                         s.articleFileName, s.loadedArticle, s.lineCursor, s.textColour, display->handOvers});
        if (results.empty()) return {};
        const int result = results.front();
        results.pop_front();
        // The queued number becomes the error code with an empty message. A queued 0 falls through
        // to success, the same as an empty queue.
        if (result != 0) return platform::Fail(result, std::string());
        return {};
    }
};

struct Entry {
    std::string title;
    std::string fileName;
    core::ArticleKind kind;
};

// A reader on fakes whose program runner takes snapshots. The issue "Testnummer" has one
// author, Anna, and the entries given; its catalogue is in memory for the file-name lookup,
// and its tables are filled as the loader leaves them.
struct ExternalReader {
    // When this body runs, the members below are already built, so the runner can be given its
    // pointers and the reader's state can be filled in place.
    explicit ExternalReader(const std::vector<Entry>& entries) {
        runner.reader = &reader;
        runner.display = &fakes.display;
        // The catalogue is the issue's title, its author and the end mark, then four lines for
        // each entry. For the three entries of `issue` that makes 3 + 3 * 4 = 15 lines.
        std::vector<std::string> lines = {"Testnummer", "Anna", "[END]"};
        core::State& s = reader.state;
        s.magazineTitle = "Testnummer";
        s.authorCount = 1;
        s.authorNames[1] = "Anna";
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            // Title, file name, author number and kind, in that order. The 1 is Anna's index in
            // authorNames and must agree with articleAuthor below.
            lines.insert(lines.end(), {e.title, e.fileName, "1", std::to_string(e.kind)});
            // The tables count from 1 while the vector counts from 0, so entries[0] becomes
            // article 1. That number is what currentArticle and loadedArticle hold.
            s.articleTitle[i + 1] = e.title;
            s.articleAuthor[i + 1] = 1;
            s.articleKind[i + 1] = e.kind;
        }
        fakes.files.files["LUMORA.CFG"] = testing_support::CrLfLines(lines);
        // A colour code carries into the text colour, which the runs leave as it is.
        fakes.files.files["LOADING.NOW"] = "^030Laddar...\r\n";
        s.articleCount = static_cast<std::int16_t>(entries.size());
        s.frameColour = 1;
        s.helpLabelColour = 12;
        s.infoColour = 14;
        s.titleBarColour = 79;
        s.currentArticle = 1;
        s.textColour = 15;
        s.running = true;
        // A fixed time, which ExpectedMainScreen copies, so that two screens drawn at different
        // moments can be compared cell by cell.
        fakes.clock.Set(10, 20, 30);
    }

    // The main screen as start-up draws it for the selected entry, cursor hidden.
    std::string ExpectedMainScreen() const {
        // Draws on a second reader with its own screen, so nothing left over from the run under
        // test can reach the expected dump.
        testing_support::TestReader fresh;
        fresh.clock.now = fakes.clock.now;
        // The expectation is drawn from the state under test, so a wrong value there would appear
        // in both dumps. That is why the tests check fields such as loadedArticle and
        // currentArticle separately.
        fresh.reader.state = reader.state;
        core::HideCursor(fresh.reader);
        screen::DrawMainScreen(fresh.reader);
        screen::ShowArticleInfo(fresh.reader);
        return fresh.screen().Dump();
    }

    // The order of these four members matters: the platform refers to the fakes and the runner,
    // and the reader refers to the platform. Members are built in the order of declaration, so
    // each must come after what it uses.
    testing_support::TestReader fakes;  // keyboard, clock, display, environment, files
    SnapshotRunner runner;
    platform::Platform platform{fakes.keyboard, fakes.display, fakes.clock, runner, fakes.environment, fakes.files};
    core::Reader reader{platform};
};

// The tests name these entries by position: 1 is the picture, 2 the program, 3 the batch file. A
// new entry belongs at the end, or the entry numbers in the case tables must change too.
const std::vector<Entry> issue = {
    {"Bilden", "BILD.EXE", core::Picture},
    {"Programmet", "PROG.EXE", core::External},
    {"Menyn", "MENY.BAT", core::External},
};

using Operation = void (*)(core::Reader&);

// Builds the expected attribute string of a row, which has two hex digits for each cell:
// Repeated("07", 80) gives 160 characters. A count of 0 gives an empty string.
std::string Repeated(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

TEST(IsBatchFile, TakesOnlyAFullStopAndBatInAnyLetterCaseAtTheEnd) {
    struct Case {
        std::string_view name;
        bool batch;
    };
    // The accepted names include one that is nothing but the ending. The rejected ones each miss
    // by a little: no full stop, a blank or letter after the ending, the ending in the middle. The
    // last has an explicit length of 5, so the NUL is part of the name and stands where the full
    // stop should be.
    const Case cases[] = {
        {".BAT", true},       {".bat", true},       {".Bat", true},        {".bAt", true},
        {"X.BAT", true},      {"MENY.bat", true},   {"A:\\DIR\\S.BaT", true},
        {"XBAT", false},      {"BAT", false},       {"A.BA", false},       {"", false},
        {"X.BAT ", false},    {"X.BATS", false},    {"X,BAT", false},      {"X.B4T", false},
        {"X.EXE", false},     {"X.BAT.EXE", false}, {std::string_view("X\0BAT", 5), false},
    };
    for (const Case& c : cases) {
        // PrintToString quotes the name and escapes the NUL, so the trailing blank and the NUL can
        // be seen in a failure message.
        SCOPED_TRACE(testing::PrintToString(std::string(c.name)));
        EXPECT_EQ(external::IsBatchFile(c.name), c.batch);
    }
}

TEST(ExternalItems, RunEachKindWithItsPathAndParameterText) {
    const std::string longBatch = std::string(62, 'L') + ".BAT";  // 66 characters, the most a file name holds
    struct Case {
        std::string_view name;
        std::string fileName;
        core::ArticleKind kind;
        bool comspecSet;
        std::string path, parameters;
        // Empty when the folder does not hold the file, which is the lookup's missing case. The
        // default lets most rows leave it out.
        std::string onDisk = {};  // the entry's file as the folder holds it
    };
    // 66 characters in code page 437 ("\x94" is ö), 67 bytes on disk in UTF-8.
    const std::string longUtf8Batch = "\x94" + std::string(61, 'L') + ".BAT";
    const std::string longUtf8OnDisk = "\xC3\xB6" + std::string(61, 'L') + ".BAT";
    // The parameter text for the interpreter starts with a blank before /C. When the batch file is
    // found, the name follows as the disk spells it; when it is missing, the letters stay but a
    // backslash still becomes a slash, as in SPEL\Kor.bat to SPEL/Kor.bat. Pictures never take
    // this route, whatever their ending.
    const Case cases[] = {
        {"a picture gets exactly /FAD", "BILD.EXE", core::Picture, true, "BILD.EXE", "/FAD"},
        {"a picture named .BAT is still run directly", "BILD.BAT", core::Picture, true, "BILD.BAT", "/FAD"},
        {"a program gets an empty parameter text", "PROG.EXE", core::External, true, "PROG.EXE", ""},
        {"a batch file runs through COMSPEC", "MENY.BAT", core::External, true, "C:\\KOMMANDO", " /C MENY.BAT"},
        {"the name is passed as read", "sub/meny.Bat", core::External, true, "C:\\KOMMANDO", " /C sub/meny.Bat"},
        {"a 66-character batch name fits whole", longBatch, core::External, true, "C:\\KOMMANDO",
         " /C " + longBatch},
        {"BAT without a full stop is a program", "XBAT", core::External, true, "XBAT", ""},
        {"three characters are a program", "BAT", core::External, true, "BAT", ""},
        {"COMSPEC unset: the interpreter's path is empty", "MENY.BAT", core::External, false, "", " /C MENY.BAT"},
        {"the interpreter gets the name as found", "Meny.bat", core::External, true, "C:\\KOMMANDO", " /C MENY.BAT",
         "MENY.BAT"},
        {"found through a backslash folder", "SPEL\\kor.bat", core::External, true, "C:\\KOMMANDO",
         " /C spel/KOR.BAT", "spel/KOR.BAT"},
        {"a missing one keeps its letters", "SPEL\\Kor.bat", core::External, true, "C:\\KOMMANDO", " /C SPEL/Kor.bat"},
        {"found in UTF-8 and longer than 66 bytes, still whole", longUtf8Batch, core::External, true, "C:\\KOMMANDO",
         " /C " + longUtf8OnDisk, longUtf8OnDisk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExternalReader t({{"Posten", c.fileName, c.kind}});
        if (!c.onDisk.empty()) t.fakes.files.files[c.onDisk] = "@ECHO OFF\r\n";
        // When this is skipped the variable is absent from the environment, not set to an empty
        // text.
        if (c.comspecSet) t.fakes.environment.values["COMSPEC"] = "C:\\KOMMANDO";
        const Operation run = c.kind == core::Picture ? external::ShowPicture : external::RunExternal;

        // No key is queued and no result either, so the start succeeds and the operation has to
        // come back by itself.
        EXPECT_EQ(testing_support::RunUntilEnd([&] { run(t.reader); }).how, Ending::How::Returned);
        // An assertion, not an expectation, because the lines below index calls[0].
        ASSERT_EQ(t.runner.calls.size(), 1u);
        EXPECT_EQ(t.runner.calls[0].path, c.path);
        EXPECT_EQ(t.runner.calls[0].parameters, c.parameters);
        // The state keeps the name as the catalogue has it even when the interpreter gets another
        // spelling: for the entry Meny.bat the parameters say MENY.BAT, but articleFileName stays
        // Meny.bat.
        EXPECT_EQ(t.runner.calls[0].articleFileName, c.fileName);
    }
}

TEST(ExternalItems, TheChildStartsOverTheLoadingScreenWithItsEntryLookedUp) {
    const struct {
        std::string_view name;
        Operation run;
        std::int16_t entry;
    } cases[] = {{"picture", external::ShowPicture, 1}, {"program", external::RunExternal, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExternalReader t(issue);
        t.reader.state.currentArticle = c.entry;
        c.run(t.reader);

        ASSERT_EQ(t.runner.calls.size(), 1u);
        const SnapshotRunner::Call& call = t.runner.calls[0];
        // While the child runs, the entry counts as loaded; the next test checks that this is back
        // to 0 afterwards.
        EXPECT_EQ(call.loadedArticle, c.entry);
        EXPECT_EQ(call.lineCursor, 24);
        EXPECT_EQ(call.handOvers, 1);  // RunProgram hands the terminal over around the child
        // The hand-over count comes from the snapshot at the start, this one from after the
        // return. One of each shows that the terminal came back.
        EXPECT_EQ(t.fakes.display.takeBacks, 1);
        // The loading text has risen to row 1; the rows under it are blank.
        const std::string firstRow = call.screen.substr(0, call.screen.find('\n'));
        // The file starts with ^030, which sets the colour and takes no cell, so the nine
        // characters of the text begin in the first column.
        EXPECT_EQ(firstRow.substr(0, 9), "Laddar...");
        EXPECT_EQ(firstRow.find_first_not_of(' ', 9), std::string::npos);
    }
}

TEST(ExternalItems, AfterARunTheMainScreenIsBackWithNothingLoaded) {
    struct Case {
        std::string_view name;
        Operation run;
        std::int16_t entry;
        // What the run leaves in lineCount: 1 for a picture, 0 for a program or batch file. The
        // loop over textLines below shows that the picture's one line is blank.
        std::int16_t lineCount;
        std::string_view kindText;
    };
    const Case cases[] = {
        {"picture", external::ShowPicture, 1, 1, "Bild"},
        {"program", external::RunExternal, 2, 0, "Extern"},
        {"batch file", external::RunExternal, 3, 0, "Extern"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExternalReader t(issue);
        t.fakes.environment.values["COMSPEC"] = "C:\\KOMMANDO";
        t.reader.state.currentArticle = c.entry;
        // A text article was open before: its lines must not survive the run.
        t.reader.state.loadedArticle = 2;
        t.reader.state.textLines[1] = "Gammal rad";
        t.reader.state.lineCount = 1;

        // No key is typed: a run that starts must not wait for one.
        EXPECT_EQ(testing_support::RunUntilEnd([&] { c.run(t.reader); }).how, Ending::How::Returned);

        const core::State& s = t.reader.state;
        ASSERT_EQ(t.runner.calls.size(), 1u);
        EXPECT_EQ(s.loadedArticle, 0);
        EXPECT_EQ(s.currentArticle, c.entry);
        EXPECT_EQ(s.lineCount, c.lineCount);
        EXPECT_EQ(s.lineCursor, 24);
        // Compares with the value at the child's start instead of a constant. The loading screen
        // has changed the colour by then, and the redraw of the main screen must not change it
        // again.
        EXPECT_EQ(s.textColour, t.runner.calls[0].textColour);  // as the loading screen left it
        // Lines count from 1 up to and including maxTextLines. A line passes when it is empty or
        // holds only blanks, and the assertion stops at the first bad one so that a failure does
        // not print the whole table.
        for (int i = 1; i <= core::maxTextLines; ++i) {
            const std::string& line = s.textLines[static_cast<std::size_t>(i)];
            ASSERT_EQ(line.find_first_not_of(' '), std::string::npos) << "line " << i << ": " << line;
        }

        const platform::CellScreen& screen = t.platform.screen;
        EXPECT_FALSE(screen.CursorVisible());
        EXPECT_EQ(TrimmedRow(screen, 1), "Testnummer");
        // The area between the title and the information rows must be blank in both text and
        // attributes, so a colour left by the loading screen is noticed even where no character
        // is.
        for (int row = 2; row <= 19; ++row) {
            EXPECT_EQ(screen.RowText(row), std::string(80, ' ')) << "row " << row;
            EXPECT_EQ(screen.RowAttributes(row), Repeated("07", 80)) << "row " << row;
        }
        // A search and not an equality, since the kind is only part of what the row may show. The
        // full row is covered by the dump comparison below.
        EXPECT_NE(TrimmedRow(screen, 21).find(std::string(c.kindText)), std::string::npos);
        EXPECT_EQ(screen.Dump(), t.ExpectedMainScreen());
    }
}

TEST(ExternalItems, AFailedStartShowsTheRunErrorScreenAndWaitsForOneKey) {
    // Written in code page 437 like the program's own texts, then converted to UTF-8 to be
    // comparable with the rows TrimmedRow returns.
    const std::string memoryLine(
        platform::Cp437ToUtf8("Felet har uppstått på grund av för lite minne!"_cp437));
    const std::string heading(platform::Cp437ToUtf8("Ett fel har uppstått!"_cp437));
    const std::string prompt(platform::Cp437ToUtf8("Tryck på någon tangent för att återgå."_cp437));
    struct Case {
        std::string_view name;
        Operation run;
        std::int16_t entry;
        bool comspecSet;
        int code;
        bool extendedKey;
        // The expected rows from row 1 down, without trailing blanks. Rows not listed must be
        // empty.
        std::vector<std::string> rows;
    };
    // Of the codes tried, 8 adds the memory line and moves the prompt from row 3 to row 4; 2 and
    // 11 do not. The codes are queued in the runner, so the row without COMSPEC fails because of
    // its queued 2, not because the fake looks at the empty path.
    const Case cases[] = {
        {"not enough memory adds the memory line", external::ShowPicture, 1, true, 8, false,
         {heading, memoryLine, "", prompt}},
        {"file not found has no memory line", external::RunExternal, 2, true, 2, true, {heading, "", prompt}},
        {"bad format has no memory line", external::ShowPicture, 1, true, 11, false, {heading, "", prompt}},
        {"a batch file with COMSPEC unset", external::RunExternal, 3, false, 2, false, {heading, "", prompt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExternalReader t(issue);
        if (c.comspecSet) t.fakes.environment.values["COMSPEC"] = "C:\\KOMMANDO";
        t.reader.state.currentArticle = c.entry;
        t.runner.results.push_back(c.code);
        if (c.extendedKey) {
            t.fakes.keyboard.Extended(0x3B);  // both codes of the key are taken
        } else {
            t.fakes.keyboard.Key('x');
        }
        // Filled while the reader waits for the key. After the operation returns it is too late,
        // because the main screen has been drawn over the error screen.
        std::vector<std::string> shown;
        std::string attributes;
        t.fakes.keyboard.onRead = [&] {
            // Keeps the first capture if the hook runs again, for instance for the second code of
            // an extended key.
            if (!shown.empty()) return;
            for (int row = 1; row <= 25; ++row) shown.push_back(TrimmedRow(t.platform.screen, row));
            attributes = t.platform.screen.RowAttributes(1);
        };

        EXPECT_EQ(testing_support::RunUntilEnd([&] { c.run(t.reader); }).how, Ending::How::Returned);
        // Exactly one key was queued, so an empty queue together with a normal return means that
        // one key was waited for and taken whole.
        EXPECT_EQ(t.fakes.keyboard.Remaining(), 0u);
        // Fails with size 0 if no key was ever read, which tells a missing wait apart from a wrong
        // screen.
        ASSERT_EQ(shown.size(), 25u);
        std::vector<std::string> expected = c.rows;
        // Pads with empty strings: the memory case has 4 rows and gets 21 more, the others have 3
        // and get 22.
        expected.resize(25);
        EXPECT_EQ(shown, expected);
        // The colour covers the full width of row 1, including the blank cells after the heading.
        EXPECT_EQ(attributes, Repeated("0E", 80));

        // The reader goes on: the main screen is back with nothing loaded.
        EXPECT_EQ(t.reader.state.loadedArticle, 0);
        EXPECT_FALSE(t.platform.screen.CursorVisible());
        EXPECT_EQ(t.platform.screen.Dump(), t.ExpectedMainScreen());
    }
}

}  // namespace
