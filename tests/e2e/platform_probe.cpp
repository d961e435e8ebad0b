// A small program of the platform alone: shows one behaviour of the terminal presenter per run.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "text/cell_screen.h"
#include "text/cp437.h"
#include "system/reader_end.h"
#include "terminal/terminal.h"

namespace {

using platform::operator""_cp437;

// Stores the two bytes of a cell directly, character first and attribute second, leaving the
// cursor and currentAttribute alone. Column and row count from 1 and must lie on the screen, as
// nothing is checked here. With 80 columns, column 3 of row 2 gives (80 + 2) * 2 = 164.
void Put(platform::CellScreen& screen, int column, int row, std::uint8_t character, std::uint8_t attribute) {
    const auto offset = static_cast<std::size_t>(((row - 1) * platform::CellScreen::columns + (column - 1)) * 2);
    screen.Bytes()[offset] = character;
    screen.Bytes()[offset + 1] = attribute;
}

// Leaves currentAttribute at 7 whatever it held before, so a colour given here does not carry over
// into later writes.
void WriteAt(platform::CellScreen& screen, int column, int row, std::string_view text, std::uint8_t attribute = 7) {
    screen.currentAttribute = attribute;
    screen.MoveCursor(column, row);
    screen.WriteText(text);
    screen.currentAttribute = 7;
}

// Reads one key, taking the scan code of an extended key with it.
void WaitForAnyKey(platform::Terminal& terminal) {
    // An extended key arrives as two codes, 0 first. Without the second read its scan code would
    // be taken for the next key.
    if (terminal.ReadKeyCode() == 0) terminal.ReadKeyCode();
}

int Glyphs(platform::Terminal& terminal, platform::CellScreen& screen) {
    // Lays the bytes out 64 to a row on four rows: byte 200 lands in column 9 of row 4.
    for (int b = 0; b < 256; ++b) Put(screen, 1 + b % 64, 1 + b / 64, static_cast<std::uint8_t>(b), 7);
    terminal.Present(screen);
    WaitForAnyKey(terminal);
    terminal.Finish(screen, false);
    return 0;
}

int Attributes(platform::Terminal& terminal, platform::CellScreen& screen) {
    // The low four bits choose the column and the high four the row, so 0x4E stands in column 15
    // of row 5.
    for (int a = 0; a < 256; ++a) Put(screen, 1 + a % 16, 1 + a / 16, 'A', static_cast<std::uint8_t>(a));
    terminal.Present(screen);
    WaitForAnyKey(terminal);
    terminal.Finish(screen, false);
    return 0;
}

int Keys(platform::Terminal& terminal, platform::CellScreen& screen, const char* logPath) {
    // Appending keeps the codes logged by earlier runs with the same path.
    std::FILE* log = std::fopen(logPath, "a");
    if (log == nullptr) {
        terminal.Finish(screen, false);
        std::perror(logPath);
        return 2;
    }
    // Shown only once the log is open, so whoever watches the screen can take it as the sign to
    // start sending keys.
    WriteAt(screen, 1, 1, "ready");
    terminal.Present(screen);
    for (;;) {
        const std::uint8_t code = terminal.ReadKeyCode();
        std::fprintf(log, "%d\n", code);
        // Flushed per code, so the log can be followed while the loop waits for the next key. The
        // closing 'q' is logged too.
        std::fflush(log);
        if (code == 'q') break;
    }
    std::fclose(log);
    terminal.Finish(screen, false);
    return 0;
}

int Stop(platform::Terminal& terminal, platform::CellScreen& screen) {
    WriteAt(screen, 1, 1, "x");
    terminal.Present(screen);
    // Finish comes before the report, so that the line on standard error is printed after the
    // presenter has ended.
    terminal.Finish(screen, false);
    std::fprintf(stderr, "%s\n", platform::RunTimeErrorReport(platform::ReaderEnd::RunTimeError(106, "X.CFG")).c_str());
    return 106;
}

int Banner(platform::Terminal& terminal, platform::CellScreen& screen) {
    WriteAt(screen, 1, 1, "Lumora - Version 1.0.", 12);
    WriteAt(screen, 1, 2, "Rad två"_cp437);
    // Placed after both texts, because WriteAt moves the cursor as well.
    screen.MoveCursor(1, 4);
    screen.SetCursorShape(7, 8);
    terminal.Present(screen);
    terminal.Finish(screen, true);
    return 0;
}

int Idle(platform::Terminal& terminal, platform::CellScreen& screen) {
    WriteAt(screen, 1, 1, "idle");
    screen.SetCursorShape(1, 0);
    terminal.Present(screen);
    for (;;) {
        // A key is read only when the wait reports one; a wait that ends without a key just starts
        // the next.
        if (terminal.WaitForKey(1000) && terminal.ReadKeyCode() == 'q') break;
    }
    terminal.Finish(screen, false);
    return 0;
}

int HandOver(platform::Terminal& terminal, platform::CellScreen& screen) {
    WriteAt(screen, 1, 25, "loading");
    screen.SetCursorShape(1, 0);
    // Must precede the fork: the child's stty records the terminal modes as they stand after this
    // call.
    terminal.HandOver(screen);
    const pid_t child = fork();
    if (child == 0) {
        char shell[] = "/bin/sh";
        char option[] = "-c";
        // stty reads the modes from the inherited standard input, and the environment names the
        // file that receives them.
        char command[] = "stty -a > \"$LUMORA_PROBE_STTY\"; sleep 0.2";
        char* arguments[] = {shell, option, command, nullptr};
        execv(shell, arguments);
        // Reached only if execv fails. _exit ends the child without running the exit handlers or
        // flushing the stdio buffers it copied from the parent.
        _exit(127);
    }
    if (child > 0) {
        int status = 0;
        // Tries again when a signal interrupts the wait, so the terminal is not taken back while
        // the child still runs.
        while (waitpid(child, &status, 0) < 0) {
        }
    }
    terminal.TakeBack(screen);
    WriteAt(screen, 1, 1, "back");
    terminal.Present(screen);
    WaitForAnyKey(terminal);
    terminal.Finish(screen, false);
    return 0;
}

// One random change of the kinds the reader makes: text runs and single cells anywhere, one-line
// scrolls of the text window both ways, the loading screen's scroll of the whole screen, cleared
// windows, and the cursor moved, shown or hidden.
void RandomChange(platform::CellScreen& screen, std::mt19937& random) {
    // Both bounds are included. Every draw comes from the one generator, so adding, dropping or
    // reordering a draw changes all that follow for a given seed.
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    auto byte = [&] { return static_cast<std::uint8_t>(pick(0, 255)); };
    auto text = [&](int length) {
        std::string run;
        for (int i = 0; i < length; ++i) run += static_cast<char>(byte());
        return run;
    };
    // An earlier change may have left a smaller window behind; each one starts again from the
    // whole screen.
    screen.SetWindow(1, 1, platform::CellScreen::columns, platform::CellScreen::rows);
    screen.currentAttribute = byte();
    switch (pick(0, 7)) {
    case 0:
    case 1:
        screen.MoveCursor(pick(1, 80), pick(1, 25));
        screen.WriteText(text(pick(1, 40)));
        break;
    case 2:
        for (int i = pick(1, 20); i > 0; --i) Put(screen, pick(1, 80), pick(1, 25), byte(), byte());
        break;
    case 3:
        // The window covers screen rows 2 to 19, so its row 18 is screen row 19, the line that
        // deleting the top one opens.
        screen.SetWindow(1, 2, 80, 19);
        screen.MoveCursor(1, 1);
        screen.DeleteLine();
        screen.MoveCursor(1, 18);
        screen.WriteText(text(pick(0, 79)));
        break;
    case 4:
        screen.SetWindow(1, 2, 80, 19);
        screen.MoveCursor(1, 1);
        screen.InsertLine();
        screen.WriteText(text(pick(0, 79)));
        break;
    case 5:
        screen.MoveCursor(1, 25);
        screen.WriteText(text(pick(0, 79)));
        screen.NewLine();
        break;
    case 6:
        // The ranges for opposite edges do not overlap, so left stays below right and top below
        // bottom.
        screen.SetWindow(pick(1, 40), pick(1, 12), pick(41, 80), pick(13, 25));
        screen.ClearWindow();
        break;
    default:
        screen.MoveCursor(pick(1, 80), pick(1, 25));
        if (pick(0, 1) == 0) {
            screen.SetCursorShape(7, 8);
        } else {
            screen.SetCursorShape(1, 0);
        }
        break;
    }
}

// The same random changes from `seed`, shown after each step (partial) or only at the end (full);
// then `doneFile` is written (holding 1 when the cursor is to be seen, 0 when not) and the probe
// waits for a key.
int Repaint(platform::Terminal& terminal, platform::CellScreen& screen, char** argv) {
    std::mt19937 random(static_cast<std::mt19937::result_type>(std::stoul(argv[2])));
    const int steps = std::stoi(argv[3]);
    const bool partial = std::string_view(argv[4]) == "partial";
    for (int step = 0; step < steps; ++step) {
        // The count is drawn from the same generator and Present draws nothing, so partial and
        // full runs of one seed end with the same cells.
        for (int change = std::uniform_int_distribution<int>(1, 3)(random); change > 0; --change) {
            RandomChange(screen, random);
        }
        if (partial) terminal.Present(screen);
    }
    terminal.Present(screen);
    // Written after the last Present, so the file's appearance also tells that the final screen
    // has been sent.
    if (std::FILE* done = std::fopen(argv[5], "w")) {
        std::fputs(screen.CursorVisible() ? "1" : "0", done);
        std::fclose(done);
    }
    WaitForAnyKey(terminal);
    terminal.Finish(screen, false);
    return 0;
}

// Each mode calls Finish itself before returning. A mode given too few arguments falls through to
// the unknown-mode message and status 2.
int Run(platform::Terminal& terminal, platform::CellScreen& screen, int argc, char** argv) {
    const std::string_view mode = argv[1];
    if (mode == "glyphs") return Glyphs(terminal, screen);
    if (mode == "attrs") return Attributes(terminal, screen);
    if (mode == "keys" && argc >= 3) return Keys(terminal, screen, argv[2]);
    if (mode == "stop") return Stop(terminal, screen);
    if (mode == "banner") return Banner(terminal, screen);
    if (mode == "idle") return Idle(terminal, screen);
    if (mode == "handover") return HandOver(terminal, screen);
    if (mode == "repaint" && argc >= 6) return Repaint(terminal, screen, argv);
    terminal.Finish(screen, false);
    std::fprintf(stderr, "platform_probe: unknown mode %s\n", argv[1]);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: platform_probe glyphs|attrs|keys LOGFILE|stop|banner|idle|handover|"
                     "repaint SEED STEPS partial|full DONEFILE\n");
        return 2;
    }
    platform::Result<std::unique_ptr<platform::Terminal>> opened = platform::Terminal::Open();
    if (!opened) {
        std::fprintf(stderr, "%s\n", opened.error().message.c_str());
        return 1;
    }
    std::unique_ptr<platform::Terminal> terminal = std::move(*opened);
    // Declared outside the try block because the handler needs it for Finish.
    platform::CellScreen screen;
    try {
        return Run(*terminal, screen, argc, argv);
    } catch (const platform::ReaderEnd& gone) {
        // The terminal is put in order first, since raising the signal with its default action
        // normally ends the process without running destructors. The return serves a signal that
        // does not end it: code 15 gives 143.
        terminal->Finish(screen, false);
        std::signal(gone.code, SIG_DFL);
        std::raise(gone.code);
        return 128 + gone.code;
    }
}
