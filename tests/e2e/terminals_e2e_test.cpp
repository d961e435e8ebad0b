// The reader on each common terminal type, on terminals that go away or change size, and when
// it is started without a terminal it can use.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "e2e_checks.h"
#include "issue_folder.h"
#include "text/cp437.h"

#ifndef LUMORA_PATH
#error "LUMORA_PATH must name the reader"
#endif

extern char** environ;

namespace {

using namespace std::chrono_literals;
using e2e::Colours;
using e2e::CrLf;
using e2e::ExpectTerminalRestored;
using e2e::IssueFolder;
using e2e::PtySession;
using e2e::SessionOptions;
using platform::operator""_cp437;

// ---- The issue: one coloured article, opened at start.
//
// Line 1 has a bright foreground, a background and a blinking word; line 2 the looks a
// monochrome display has besides intense: underline, reverse, invisible and normal.
const std::string articleLine1{"Vanlig ^012Ljusröd ^031Vit på blå^142Blink^015 slut"_cp437};
const std::string articleLine2{"^001Under^112Omvänd^000Osynlig^007Grå"_cp437};

void WriteIssue(const IssueFolder& issue) {
    issue.Write("LUMORA.CFG", CrLf({"Lumora testnummer", "Anna Berg", "[END]", std::string("Färgerna"_cp437),
                                    "FARG.TXT", "1", "0"}));
    issue.Write("FARG.TXT", CrLf({articleLine1, articleLine2}));
    issue.Write("LOADING.NOW", CrLf({"Laddar ..."}));
}

const std::string exitPrompt{"Tryck på ESC för att avsluta eller någon annan tangent för att fortsätta."};

// ---- The screen the reader should show: code page 437 rows with an attribute per column.

struct ExpectedRow {
    std::string text;                    // 80 code page 437 characters
    std::vector<std::uint8_t> attributes;  // 80 attributes
};

// Attributes from spans: each pair is the first column and the attribute from there up to the
// next span, the last to column 80.
std::vector<std::uint8_t> Spans(std::initializer_list<std::pair<int, std::uint8_t>> spans) {
    std::vector<std::uint8_t> out;
    auto it = spans.begin();
    std::uint8_t attribute = it->second;
    for (int column = 1; column <= 80; ++column) {
        if (it != spans.end() && it->first == column) {
            attribute = it->second;
            ++it;
        }
        out.push_back(attribute);
    }
    return out;
}

std::string Padded(std::string text) {
    text.resize(80, ' ');
    return text;
}

std::string Overlay(std::string row, int column, std::string_view text) {
    row.replace(static_cast<std::size_t>(column - 1), text.size(), text);
    return row;
}

// The main screen with the article's first page, entry 1 selected, the clock showing `clock`.
std::map<int, ExpectedRow> MainScreen(const std::string& clock) {
    std::map<int, ExpectedRow> rows;
    rows[1] = {Padded("Lumora testnummer"), Spans({{1, 0x4F}})};
    rows[2] = {Padded(std::string("Vanlig Ljusröd Vit på blåBlink slut"_cp437)),
               Spans({{1, 0x0F}, {8, 0x0C}, {16, 0x1F}, {26, 0x8E}, {31, 0x0F}, {64, 0x07}})};
    rows[3] = {Padded(std::string("UnderOmvändOsynligGrå"_cp437)),
               Spans({{1, 0x01}, {6, 0x70}, {12, 0x00}, {19, 0x07}})};
    for (int row = 4; row <= 19; ++row) rows[row] = {Padded(""), Spans({{1, 0x07}})};
    rows[20] = {std::string(" ╔════════════════════════════════─ F1 Hjälp ─═══╦════════════╦══════════════╗  "_cp437),
                Spans({{1, 0x07}, {2, 0x01}, {36, 0x0C}, {46, 0x01}, {79, 0x07}})};
    std::string fields{" ║                                       ║       ║            ║              ║  "_cp437};
    fields = Overlay(Overlay(Overlay(Overlay(fields, 4, "Anna Berg"), 45, "  1"), 55, "Text"), 67, clock);
    rows[21] = {fields, Spans({{1, 0x07}, {2, 0x01}, {4, 0x0E}, {13, 0x01}, {45, 0x0E}, {48, 0x01}, {55, 0x0E},
                               {59, 0x01}, {67, 0x0E}, {75, 0x01}, {79, 0x07}})};
    rows[22] = {std::string(" ╠═══════════════════════════════════════╩═══════╩════════════╩══════════════╣  "_cp437),
                Spans({{1, 0x07}, {2, 0x01}, {79, 0x07}})};
    rows[23] = {Overlay(std::string(" ║                                                                           ║  "_cp437),
                        4, "Färgerna"_cp437),
                Spans({{1, 0x07}, {2, 0x01}, {4, 0x0E}, {12, 0x01}, {79, 0x07}})};
    rows[24] = {std::string(" ╚═══════════════════════════════════════════════════════════════════════════╝  "_cp437),
                Spans({{1, 0x07}, {2, 0x01}, {79, 0x07}})};
    rows[25] = {Padded(""), Spans({{1, 0x07}})};
    return rows;
}

// ---- How each kind of terminal shows an attribute.

struct TerminalType {
    const char* name;  // for the test's name
    const char* term;
    bool noColor;  // NO_COLOR=1 in the environment
    Colours colours;
    // Whether the terminal's description can blink and hide the cursor at all (xterm-mono has
    // neither capability, so there the cursor stays and blinking text is shown steady).
    bool canBlink = true;
    bool canHideCursor = true;
    e2e::ColourSetting colour{};
};

void PrintTo(const TerminalType& type, std::ostream* out) {
    *out << "TERM=" << type.term << (type.noColor ? " NO_COLOR=1" : "") << Describe(type.colour);
}

std::string Hex(int value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    return std::string(1, digits[(value >> 4) & 15]) + digits[value & 15];
}

// What is wrong with the cell that should show code page 437 `character` in `attribute`, or
// nothing.
std::string CellProblem(const TerminalType& type, std::uint8_t character, std::uint8_t attribute,
                        const e2e::ScreenCell& cell, bool cursorHere) {
    std::string glyph;
    platform::AppendUtf8(glyph, platform::cp437ToUnicode[character]);
    return e2e::CellProblem(type.colours, type.canBlink, glyph, attribute, cell, cursorHere);
}

// Every cell of the rows given that does not show what it should, one line each.
std::string ScreenProblems(const PtySession& s, const TerminalType& type, const std::map<int, ExpectedRow>& rows) {
    std::string found;
    for (const auto& [row, expected] : rows) {
        for (int column = 1; column <= 80; ++column) {
            const auto i = static_cast<std::size_t>(column - 1);
            const bool cursorHere = s.CursorVisible() && column == s.CursorColumn() && row == s.CursorRow();
            const std::string why = CellProblem(type, static_cast<std::uint8_t>(expected.text[i]),
                                                expected.attributes[i], s.Cell(column, row), cursorHere);
            if (!why.empty()) {
                found += "\n  (" + std::to_string(column) + "," + std::to_string(row) + ") attribute " +
                         Hex(expected.attributes[i]) + ":" + why;
            }
        }
    }
    return found;
}

// The clock the screen shows (columns 67 to 74 of row 21) when it reads hh:mm:ss; otherwise
// eight blanks, which no main screen shows.
std::string ShownClock(const PtySession& s) {
    std::string clock;
    for (int column = 67; column <= 74; ++column) clock += s.Cell(column, 21).glyph;
    static const std::regex pattern("([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]");
    return std::regex_match(clock, pattern) ? clock : std::string(8, ' ');
}

// Waits until the whole main screen shows on the terminal as `colours` renders it.
void ExpectMainScreen(PtySession& s, const TerminalType& type) {
    auto problems = [&] { return ScreenProblems(s, type, MainScreen(ShownClock(s))); };
    EXPECT_TRUE(s.WaitFor([&] { return problems().empty(); })) << problems() << "\n" << s.Dump();
}

// ---- The terminal given back.

// After ESC ESC: the banner's two lines are the only text on the terminal, and the shell's
// prompt comes below them.
void ExpectBannerAlone(const PtySession& s) {
    int bannerRow = 0;
    for (int row = 1; row < s.Rows(); ++row) {
        if (s.TrimmedRowText(row) == "Lumora - Version 1.0.") bannerRow = row;
    }
    ASSERT_NE(bannerRow, 0) << s.Dump();
    EXPECT_NE(s.TrimmedRowText(bannerRow + 1), "") << "no maker's line under the banner\n" << s.Dump();
    for (int row = 1; row <= s.Rows(); ++row) {
        if (row == bannerRow || row == bannerRow + 1) continue;
        EXPECT_EQ(s.TrimmedRowText(row), "") << "row " << row << " left over\n" << s.Dump();
    }
    EXPECT_GT(s.CursorRow(), bannerRow + 1) << s.Dump();
}

// Types ESC at the main screen and ESC at the prompt; the reader ends on its banner.
void QuitThroughBanner(PtySession& s) {
    s.Key("Esc");
    ASSERT_TRUE(s.WaitForText(std::string(exitPrompt), 25)) << s.Dump();
    s.Key("Esc");
    e2e::ExpectExit(s, 0);
}

const TerminalType xterm{"xterm_256color", "xterm-256color", false, Colours::Nearest256};

// ---- 1. Each terminal type: the main screen, the coloured article and the way out.

class ReaderOn : public testing::TestWithParam<TerminalType> {
protected:
    SessionOptions Options() const {
        SessionOptions options = issue.Reader(GetParam().term);
        if (GetParam().noColor) {
            options.environment["NO_COLOR"] = "1";
            std::erase(options.removeEnvironment, std::string("NO_COLOR"));
        }
        e2e::ApplyColourSetting(options, GetParam().colour);
        return options;
    }
    IssueFolder issue;
    void SetUp() override {
        const std::string missing = e2e::MissingDescription(GetParam().colour);
        if (!missing.empty()) GTEST_SKIP() << missing;
        WriteIssue(issue);
    }
};

TEST_P(ReaderOn, ShowsMainScreenAndColouredArticleThenGivesTheTerminalBack) {
    const auto before = issue.Snapshot();
    PtySession s(Options());
    ExpectMainScreen(s, GetParam());
    if (GetParam().canHideCursor) {
        EXPECT_FALSE(s.CursorVisible()) << s.Dump();
    }

    QuitThroughBanner(s);
    ExpectTerminalRestored(s);
    ExpectBannerAlone(s);
    EXPECT_EQ(issue.Snapshot(), before) << "the reader wrote to the issue folder";
}

std::string TypeName(const testing::TestParamInfo<TerminalType>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Terminals, ReaderOn,
                         testing::Values(xterm,
                                         TerminalType{"xterm_256color_truecolor", "xterm-256color", false,
                                                      Colours::Exact, true, true, {"truecolor", nullptr, "xterm-direct"}},
                                         TerminalType{"xterm_256color_palette_terminal", "xterm-256color", false,
                                                      Colours::Many, true, true, {nullptr, "terminal"}},
                                         // Eight colours declared, sixteen shown: bright, not bold.
                                         TerminalType{"xterm_truecolor", "xterm", false, Colours::Exact, true, true,
                                                      {"truecolor", nullptr, "xterm-direct"}},
                                         TerminalType{"xterm", "xterm", false, Colours::Many, true, true,
                                                      {nullptr, nullptr, "xterm-16color"}},
                                         TerminalType{"screen", "screen", false, Colours::Many, true, true,
                                                      {nullptr, nullptr, "screen-16color"}},
                                         TerminalType{"tmux_256color", "tmux-256color", false, Colours::Nearest256},
                                         TerminalType{"tmux_256color_truecolor", "tmux-256color", false,
                                                      Colours::Exact, true, true, {"truecolor", nullptr, "tmux-direct"}},
                                         TerminalType{"screen_256color", "screen-256color", false,
                                                      Colours::Nearest256},
                                         TerminalType{"linux", "linux", false, Colours::Eight},
                                         TerminalType{"xterm_mono", "xterm-mono", false, Colours::None, false, false},
                                         TerminalType{"xterm_256color_NO_COLOR", "xterm-256color", true,
                                                      Colours::None}),
                         TypeName);

// ---- 1b. The end where there is no alternate screen to leave.

// The terminal after the end shows `kept` on its top rows, nothing else, and the cursor below.
void ExpectOnlyKeptRows(const PtySession& s, const std::vector<std::string>& kept) {
    for (int row = 1; row <= s.Rows(); ++row) {
        const auto i = static_cast<std::size_t>(row - 1);
        EXPECT_EQ(s.TrimmedRowText(row), i < kept.size() ? kept[i] : "") << "row " << row << "\n" << s.Dump();
    }
    EXPECT_EQ(s.CursorRow(), static_cast<int>(kept.size()) + 1) << s.Dump();
    EXPECT_EQ(s.CursorColumn(), 1) << s.Dump();
}

TEST(EndWithoutAlternateScreen, LeavesExactlyTheKeptRowsOnACleanScreen) {
    struct Case {
        const char* name;
        const char* term;
        bool alternateScreen;  // whether the terminal acts on the switch its description has
        bool declineTheSave;   // F2 first, then any key but Enter at the save question
    };
    // The banner's two lines and the empty line the cursor leaves under them.
    const std::vector<std::string> kept = {"Lumora - Version 1.0.", "Fri programvara, skriven för Lumora-projektet.",
                                           ""};
    const Case cases[] = {
        {"a type without smcup, banner", "linux", true, false},
        {"a type without smcup, save declined", "linux", true, true},
        {"the switch ignored, banner", "xterm-256color", false, false},
        {"the switch ignored, save declined", "xterm-256color", false, true},
        {"GNU screen with altscreen off, save declined", "screen", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IssueFolder issue;
        WriteIssue(issue);
        SessionOptions options = issue.Reader(c.term);
        options.alternateScreen = c.alternateScreen;
        PtySession s(options);
        ASSERT_TRUE(s.WaitForText("Vanlig Ljusröd", 2)) << s.Dump();
        if (c.declineTheSave) {
            s.Key("F2");
            ASSERT_TRUE(s.WaitFor([&] { return s.PcAttribute(2, 20) == 0x02; })) << s.Dump();
        }
        s.Key("Esc");
        ASSERT_TRUE(s.WaitForText(exitPrompt, 25)) << s.Dump();
        s.Key("Esc");
        if (c.declineTheSave) {
            ASSERT_TRUE(s.WaitForText("är skrivskyddad.", 5)) << s.Dump();
            s.Type("n");
        }
        ASSERT_NO_FATAL_FAILURE(e2e::ExpectExit(s, 0));
        ExpectTerminalRestored(s);
        ExpectOnlyKeptRows(s, kept);
        EXPECT_FALSE(issue.Has("LUMORA.CLR"));
    }
}

// ---- 2. Starts without a usable terminal.

// What a run of the reader outside the harness's terminal gave.
struct PlainRun {
    int status = 0;
    std::string out;       // what it wrote to its standard output, when that was a pipe
    std::string err;       // standard error
    std::string terminal;  // what reached the pty, when standard output or input was one
};

std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    return text;
}

enum class Stream { DevNull, Pipe, Pty };

// Runs the reader in `folder` with standard input and output as given and standard error a
// pipe, in a session of its own with no controlling terminal (a pty it is given is only a file
// to it). Blocks until it ends: a reader that waited for keys here would be a fault, and the
// test's timeout catches it.
PlainRun RunWithoutTerminal(const IssueFolder& folder, Stream in, Stream out) {
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        if (entry.starts_with("TERM=") || entry.starts_with("NO_COLOR=") || entry.starts_with("COMSPEC=")) continue;
        envStrings.emplace_back(entry);
    }
    envStrings.emplace_back("TERM=xterm-256color");
    std::vector<char*> envp;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = LUMORA_PATH;
    char* argv[] = {program.data(), nullptr};
    const std::string directory = folder.Path().string();

    int master = -1;
    int slave = -1;
    if (in == Stream::Pty || out == Stream::Pty) {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty");
        ::fcntl(master, F_SETFD, FD_CLOEXEC);
        ::fcntl(master, F_SETFL, O_NONBLOCK);
    }
    int inPipe[2] = {-1, -1};
    int outPipe[2] = {-1, -1};
    int errPipe[2];
    if (in == Stream::Pipe && ::pipe2(inPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe2");
    if (out == Stream::Pipe && ::pipe2(outPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe2");
    if (::pipe2(errPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe2");
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);

    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        ::setsid();
        const int inFd = in == Stream::DevNull ? devNull : in == Stream::Pipe ? inPipe[0] : slave;
        const int outFd = out == Stream::DevNull ? devNull : out == Stream::Pipe ? outPipe[1] : slave;
        if (::dup2(inFd, STDIN_FILENO) < 0 || ::dup2(outFd, STDOUT_FILENO) < 0 ||
            ::dup2(errPipe[1], STDERR_FILENO) < 0 || ::chdir(directory.c_str()) != 0) {
            ::_exit(126);
        }
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }
    // The pipe ends the reader reads from stay open here, so it sees no end of input: it must
    // refuse to start on its own.
    if (outPipe[1] >= 0) ::close(outPipe[1]);
    ::close(errPipe[1]);
    PlainRun run;
    if (outPipe[0] >= 0) run.out = ReadAll(outPipe[0]);
    run.err = ReadAll(errPipe[0]);
    while (::waitpid(pid, &run.status, 0) < 0 && errno == EINTR) {
    }
    if (master >= 0) run.terminal = ReadAll(master);  // non-blocking: what is there, if anything
    for (int fd : {outPipe[0], errPipe[0], inPipe[0], inPipe[1], master, slave, devNull}) {
        if (fd >= 0) ::close(fd);
    }
    return run;
}

int LineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST(BadStart, WithoutTerminalRefusesOnOneLineAndWritesNothingElse) {
    struct Case {
        const char* name;
        Stream in;
        Stream out;
    };
    const Case cases[] = {
        {"input /dev/null, output a pipe", Stream::DevNull, Stream::Pipe},
        {"input a pipe, output a terminal", Stream::Pipe, Stream::Pty},
        {"input /dev/null, output a terminal", Stream::DevNull, Stream::Pty},
        {"input a terminal, output a pipe", Stream::Pty, Stream::Pipe},
        {"input and output pipes", Stream::Pipe, Stream::Pipe},
    };
    IssueFolder issue;
    WriteIssue(issue);
    const auto before = issue.Snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlainRun run = RunWithoutTerminal(issue, c.in, c.out);
        ASSERT_TRUE(WIFEXITED(run.status)) << "status " << run.status;
        EXPECT_EQ(WEXITSTATUS(run.status), 1);
        EXPECT_TRUE(run.err.starts_with("lumora: ")) << run.err;
        EXPECT_EQ(LineCount(run.err), 1) << run.err;
        EXPECT_TRUE(run.err.ends_with("\n")) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.terminal, "") << "written to the terminal";
    }
    EXPECT_EQ(issue.Snapshot(), before);
}

// Compiles the terminfo source `source` into the database folder `folder` with tic.
void CompileDescription(const std::string& source, const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / "description.src";
    std::ofstream(file) << source;
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDERR_FILENO);
        ::execlp("tic", "tic", "-x", "-o", folder.c_str(), file.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("tic failed");
}

TEST(BadStart, TerminalOfUnknownTypeRefusesOnOneLine) {
    struct Case {
        const char* name;
        std::optional<std::string> term;  // nothing: TERM not set
        bool ownDescription = false;      // TERM names the description below, in a database of its own
    };
    const Case cases[] = {
        {"unknown type", "nosuchterm-xyz"},
        {"empty TERM", ""},
        {"no TERM", std::nullopt},
        {"a generic terminal", "dumb"},
        // Curses starts on it (it is neither generic nor hard copy), and is let go unseen.
        {"a terminal that cannot place the cursor", "lumora-nocup", true},
    };
    IssueFolder issue;
    WriteIssue(issue);
    e2e::TempDirectory descriptions;
    CompileDescription("lumora-nocup|a screen without cursor addressing,\n"
                       "\tam, cols#80, lines#25, bel=^G, cr=\\r, cud1=\\n, ind=\\n, clear=\\E[H\\E[2J,\n"
                       "\tsmcup=\\E[?1049h, rmcup=\\E[?1049l, sgr0=\\E[m, setaf=\\E[3%p1%dm, colors#8, pairs#64,\n",
                       descriptions.path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionOptions options = issue.Reader();  // xterm keys for the harness; the reader's TERM below
        if (c.term) {
            options.environment["TERM"] = *c.term;
        } else {
            options.removeEnvironment.push_back("TERM");
        }
        if (c.ownDescription) options.environment["TERMINFO"] = descriptions.path.string();
        PtySession s(options);
        auto status = s.WaitForExit();
        ASSERT_TRUE(status) << "still running\n" << s.Dump();
        EXPECT_TRUE(status->ExitedWith(1)) << e2e::Describe(*status);
        int textRows = 0;
        for (int row = 1; row <= s.Rows(); ++row) {
            if (!s.TrimmedRowText(row).empty()) ++textRows;
        }
        EXPECT_EQ(textRows, 1) << s.Dump();
        EXPECT_TRUE(s.TrimmedRowText(1).starts_with("lumora: ")) << s.Dump();
        // Nothing but the line: no terminal set-up sent before the refusal.
        EXPECT_EQ(s.Output().find('\x1b'), std::string::npos) << "escape sequences written";
        EXPECT_TRUE(s.Modes().Cooked());
    }
}

// How often each file of the folder that `inotify` watches was opened since the watch began,
// by name.
std::map<std::string, int> OpenedDescriptions(int inotify) {
    std::map<std::string, int> opened;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got = ::read(inotify, buffer, sizeof buffer); got > 0; got = ::read(inotify, buffer, sizeof buffer)) {
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if ((event->mask & IN_OPEN) != 0 && event->len > 0) ++opened[event->name];
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return opened;
}

// The compiled description of `type` from the system's database.
std::filesystem::path SystemDescription(const std::string& type) {
    for (const char* folder : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
        const std::filesystem::path file = std::filesystem::path(folder) / type.substr(0, 1) / type;
        if (std::filesystem::exists(file)) return file;
    }
    return {};
}

TEST(TerminalStart, ReadsEachDescriptionOnce) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> environment;
        std::map<std::string, int> opened;
    };
    const Case cases[] = {
        {"TERM's description alone", {}, {{"xterm-256color", 1}}},
        {"and the richer one the colours ask for",
         {{"COLORTERM", "truecolor"}},
         {{"xterm-256color", 1}, {"xterm-direct", 1}}},
    };
    IssueFolder issue;
    WriteIssue(issue);
    e2e::TempDirectory database;
    std::filesystem::create_directories(database.path / "x");
    for (const char* type : {"xterm-256color", "xterm-direct"}) {
        const std::filesystem::path system = SystemDescription(type);
        ASSERT_FALSE(system.empty()) << type;
        std::filesystem::copy_file(system, database.path / "x" / type);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(inotify, 0);
        ASSERT_GE(::inotify_add_watch(inotify, (database.path / "x").c_str(), IN_OPEN), 0);
        SessionOptions options = issue.Reader("xterm-256color");
        options.environment["TERMINFO"] = database.path.string();
        for (const auto& [name, value] : c.environment) {
            options.environment[name] = value;
            std::erase(options.removeEnvironment, name);
        }
        PtySession s(options);
        ASSERT_TRUE(s.WaitForText("Vanlig Ljusröd", 2)) << s.Dump();
        EXPECT_EQ(OpenedDescriptions(inotify), c.opened);
        ::close(inotify);
        s.Key("Esc");
        ASSERT_TRUE(s.WaitForText(exitPrompt, 25)) << s.Dump();
        s.Key("Esc");
        ASSERT_NO_FATAL_FAILURE(e2e::ExpectExit(s, 0));
    }
}

// ---- 3. The terminal goes away under the running reader.

// CPU ticks (user and system) the process has used so far, from /proc; nothing when gone.
std::optional<long> CpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return std::nullopt;
    // The fields after the command name in parentheses: state is field 3, utime 14, stime 15.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long utime = 0;
    long stime = 0;
    for (int n = 3; n <= 15 && fields >> field; ++n) {
        if (n == 14) utime = std::stol(field);
        if (n == 15) stime = std::stol(field);
    }
    return utime + stime;
}

TEST(HangUp, ReaderEndsAtOnceWhereverItWaits) {
    struct Case {
        const char* name;
        bool changeColour;      // F2 first, so that ESC ESC asks whether to save
        int escapes;            // ESC typed before the hang-up
        std::string shownThen;  // what the screen shows when the terminal goes
    };
    const Case cases[] = {
        {"main screen", false, 0, "Vanlig Ljusröd"},
        {"exit prompt", false, 1, exitPrompt},
        {"save question", true, 2, "Du har ändrat färginställningarna."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IssueFolder issue;
        WriteIssue(issue);
        const auto before = issue.Snapshot();
        PtySession s(issue.Reader());
        ASSERT_TRUE(s.WaitForText("Vanlig Ljusröd", 2)) << s.Dump();
        if (c.changeColour) {
            s.Key("F2");
            // The frame steps from blue to green.
            ASSERT_TRUE(s.WaitFor([&] { return s.PcAttribute(2, 20) == 0x02; })) << s.Dump();
        }
        for (int i = 0; i < c.escapes; ++i) {
            s.Key("Esc");
            if (i == 0) {
                ASSERT_TRUE(s.WaitForText(exitPrompt, 25)) << s.Dump();
            }
        }
        ASSERT_TRUE(s.WaitForText(c.shownThen)) << s.Dump();
        s.Hangup();
        auto status = s.WaitForExit(2000ms);
        if (!status) {
            const auto first = CpuTicks(s.Pid());
            status = s.WaitForExit(1000ms);
            const auto second = CpuTicks(s.Pid());
            if (!status && first && second) {
                ADD_FAILURE() << "still running 3 s after the hang-up, using " << (*second - *first)
                              << " CPU ticks in the last second";
            }
        }
        ASSERT_TRUE(status) << "still running after the terminal went away";
        EXPECT_TRUE(status->KilledBy(SIGHUP)) << e2e::Describe(*status);
        EXPECT_EQ(issue.Snapshot(), before) << "a hang-up must not save anything";
    }
}

// ---- 4. Terminals of other sizes.

// Text of every row of the terminal, for what a small terminal shows.
std::string AllText(const PtySession& s) {
    std::string text;
    for (int row = 1; row <= s.Rows(); ++row) text += s.TrimmedRowText(row) + "\n";
    return text;
}

// The notice of a terminal too small: it tells the size needed, and nothing of the main screen
// shows.
bool ShowsSmallTerminalNotice(const PtySession& s) {
    const std::string text = AllText(s);
    return text.find("80") != std::string::npos && text.find("25") != std::string::npos &&
           text.find("Lumora testnummer") == std::string::npos && text.find("═") == std::string::npos &&
           text.find("Vanlig") == std::string::npos;
}

TEST(SmallTerminal, ShowsNoticeUntilResizedToFullSize) {
    struct Case {
        int columns;
        int rows;
    };
    for (const Case c : {Case{60, 20}, Case{79, 25}, Case{80, 24}}) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        IssueFolder issue;
        WriteIssue(issue);
        SessionOptions options = issue.Reader();
        options.columns = c.columns;
        options.rows = c.rows;
        PtySession s(options);
        ASSERT_TRUE(s.WaitFor([&] { return ShowsSmallTerminalNotice(s); })) << s.Dump();

        s.Resize(80, 25);
        ExpectMainScreen(s, xterm);
        QuitThroughBanner(s);
        ExpectTerminalRestored(s);
    }
}

TEST(SmallTerminal, ShrinkingUnderTheReaderShowsNoticeAndGrowingBackRepaints) {
    IssueFolder issue;
    WriteIssue(issue);
    PtySession s(issue.Reader());
    ExpectMainScreen(s, xterm);

    s.Resize(70, 22);
    ASSERT_TRUE(s.WaitFor([&] { return ShowsSmallTerminalNotice(s); })) << s.Dump();
    s.Resize(80, 25);
    ExpectMainScreen(s, xterm);
    QuitThroughBanner(s);
    ExpectTerminalRestored(s);
    ExpectBannerAlone(s);
}

TEST(SmallTerminal, NoticeStaysAloneWhileTheClockTicksAndKeysBehindItAreDropped) {
    IssueFolder issue;
    WriteIssue(issue);
    // A second entry, a picture whose program leaves a file when it runs.
    issue.Write("LUMORA.CFG", CrLf({"Lumora testnummer", "Anna Berg", "[END]", std::string("Färgerna"_cp437),
                                    "FARG.TXT", "1", "0", "Bilden", "VISA.SH", "1", "2"}));
    issue.Write("VISA.SH", "#!/bin/sh\necho > STARTED\n", true);
    SessionOptions options = issue.Reader();
    options.columns = 80;
    options.rows = 24;  // what tmux's status line leaves of an 80 x 25 window
    PtySession s(options);
    ASSERT_TRUE(s.WaitFor([&] { return ShowsSmallTerminalNotice(s); })) << s.Dump();
    const std::string notice = AllText(s);
    // Long enough for the clock to change at least once behind the notice.
    s.Settle(1500ms, 4000ms);
    EXPECT_EQ(AllText(s), notice) << s.Dump();

    // Right, Right, Enter would start the picture, ESC ESC would end the reader: behind the
    // notice they do nothing at all.
    for (const char* key : {"Right", "Right", "Enter", "Esc", "Esc"}) s.Key(key);
    ASSERT_TRUE(s.WaitUntilTypedIsRead()) << s.Dump();
    s.Settle();
    EXPECT_TRUE(s.Running()) << s.Dump();
    EXPECT_FALSE(issue.Has("STARTED")) << "the picture was started behind the notice";
    EXPECT_EQ(AllText(s), notice) << s.Dump();

    // Large enough again: the whole main screen, still at entry 1, and the keys act again.
    s.Resize(80, 25);
    ExpectMainScreen(s, xterm);
    QuitThroughBanner(s);
    ExpectTerminalRestored(s);
    EXPECT_FALSE(issue.Has("STARTED"));
}

TEST(LargerTerminal, ResizeKeepsScreenInTopLeftCorner) {
    IssueFolder issue;
    WriteIssue(issue);
    PtySession s(issue.Reader());
    ExpectMainScreen(s, xterm);

    s.Resize(100, 30);
    // Whatever the reader sends on the resize, it has sent it once the output has calmed down.
    s.Settle();
    auto outside = [&] {
        std::string found;
        for (int row = 1; row <= 30; ++row) {
            for (int column = row <= 25 ? 81 : 1; column <= 100; ++column) {
                if (s.Cell(column, row).glyph != " ") {
                    found += " (" + std::to_string(column) + "," + std::to_string(row) + ")";
                }
            }
        }
        return found;
    };
    auto problems = [&] {
        return ScreenProblems(s, xterm, MainScreen(ShownClock(s))) + outside();
    };
    EXPECT_TRUE(s.WaitFor([&] { return problems().empty(); })) << problems() << "\n" << s.Dump();

    // The keys still reach the reader in the larger terminal.
    QuitThroughBanner(s);
    ExpectTerminalRestored(s);
    ExpectBannerAlone(s);
}

}  // namespace
