// Runs a program in a pseudo-terminal of its own, types keys into it and decodes its screen.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <termios.h>
#include <vector>

namespace e2e {

using std::chrono::milliseconds;

// Colour values of a decoded cell besides the palette indices 0-255.
inline constexpr int defaultColour = -1;  // the terminal's default foreground or background
inline constexpr int rgbColour = -2;      // a direct colour that matches no palette entry

// One cell of the decoded screen.
struct ScreenCell {
    std::string glyph = " ";  // UTF-8; a cell nothing was written to reads as a blank
    // Palette index 0-255, defaultColour or rgbColour. A direct colour that equals a palette
    // entry is reported as that entry, so the 16 ANSI colours always read as 0-15.
    int foreground = defaultColour;
    int background = defaultColour;
    std::uint32_t foregroundRgb = 0;  // 0xRRGGBB as the emulator would show it
    std::uint32_t backgroundRgb = 0;
    bool bold = false;
    bool underline = false;
    bool italic = false;
    bool blink = false;
    bool reverse = false;
    bool strike = false;
    int width = 1;
};

// Whether `cell` shows nothing of its foreground: a blank (a space or a no-break space) that
// is neither underlined nor reversed. Its foreground colour and boldness are not to be seen.
inline bool ShowsNoForeground(const ScreenCell& cell) {
    return (cell.glyph == " " || cell.glyph == "\u00A0") && !cell.underline && !cell.reverse;
}

// The terminal's line discipline, read from the pseudo-terminal.
struct TerminalModes {
    termios raw{};
    bool canonical = false;  // ICANON: lines are edited before the program reads them
    bool echo = false;       // ECHO
    bool signals = false;    // ISIG: Ctrl-C and Ctrl-\ raise signals
    bool flowControl = false;        // IXON: Ctrl-S and Ctrl-Q stop and start output
    bool crToNewline = false;        // ICRNL
    bool outputProcessing = false;   // OPOST (with ONLCR a line feed goes out as CR LF)
    // The modes a shell expects back: line editing, echo and signal keys.
    bool Cooked() const { return canonical && echo && signals; }
};

// How the program ended.
struct ExitStatus {
    bool exited = false;  // ended by exit(); otherwise killed by `signal`
    int code = 0;
    int signal = 0;
    bool ExitedWith(int c) const { return exited && code == c; }
    bool KilledBy(int s) const { return !exited && signal == s; }
};
std::string Describe(const ExitStatus& status);

struct SessionOptions {
    std::string program{};                 // path as given: executed directly, never searched for
    std::vector<std::string> arguments{};  // argv[1] onwards; argv[0] is `program`
    std::string workingDirectory{};        // empty: the test's own
    // Environment of the test process, with these set (or replaced) and those removed.
    std::map<std::string, std::string> environment{};
    std::vector<std::string> removeEnvironment{};
    std::string term = "xterm-256color";
    // A UTF-8 locale unless `environment` sets LC_ALL itself; terminals today speak UTF-8.
    std::string locale = "C.UTF-8";
    int columns = 80;
    int rows = 25;
    // How long a lone ESC is left alone so the program takes it as the ESC key and not as the
    // start of a sequence: longer than any escape delay a program uses.
    milliseconds escapePause{300};
    // false: the terminal ignores the switch to the alternate screen and back (xterm with
    // titeInhibit), so a program's screen stays on the only screen there is.
    bool alternateScreen = true;
};

// A program running on a pseudo-terminal of its own (new session, the pty its controlling
// terminal and its standard input, output and error), its output decoded by libvterm.
//
// Output is read only inside the calls that wait or type (Pump, WaitFor, WaitForText, Settle,
// WaitForExit, Type, Key, Resize), so the screen does not change under a test between them. Every wait has a timeout. Positions are
// 1-based (column, row). One session is used from one thread.
class PtySession {
public:
    // Starts the program. Throws std::runtime_error when it cannot be started (exec failed,
    // no such working directory), with the reason.
    explicit PtySession(SessionOptions options);
    // Kills a program still running (its whole process group) and reaps it.
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // ---- Typing
    // Writes raw bytes to the terminal, as typed.
    void Type(std::string_view bytes);
    // Types a key as the terminal sends it: "F1".."F10", "Up", "Down", "Left", "Right", "Home",
    // "End", "PageUp", "PageDown", "Insert", "Delete", "Enter", "Tab", "Backspace", "Esc".
    // "Esc" then waits for the escape pause and for the screen to settle.
    void Key(std::string_view name);
    // The bytes Key(name) types now: the terminfo string of the session's TERM, in the normal
    // form of the cursor keys while the program has not switched on application cursor keys.
    // Throws std::invalid_argument for an unknown name or a key the terminal does not have.
    std::string KeySequence(std::string_view name) const;

    // ---- Waiting
    // Reads what the program wrote, waiting at most `timeout` for the first bytes. Returns
    // whether anything arrived.
    bool Pump(milliseconds timeout = milliseconds{0});
    // Reads output until `ready` holds or the timeout passes, or the program has ended and its
    // output is drained. `ready` is checked at once, after every read and every 20 ms, so it may
    // look at more than the screen (a file the program writes). Returns the last result.
    bool WaitFor(const std::function<bool()>& ready, milliseconds timeout = milliseconds{10000});
    // WaitFor the text (UTF-8) to appear on some row; on `row` only when row > 0.
    bool WaitForText(std::string_view text, int row = 0, milliseconds timeout = milliseconds{10000});
    // Waits until the program has read every byte typed so far (the terminal's input queue is
    // empty); false when the timeout passed first.
    bool WaitUntilTypedIsRead(milliseconds timeout = milliseconds{10000});
    // Reads output until none has arrived for `quiet`; false when the timeout passed first.
    bool Settle(milliseconds quiet = milliseconds{100}, milliseconds timeout = milliseconds{10000});
    // Waits for the program to end and reads all it wrote. Nothing when it still runs.
    std::optional<ExitStatus> WaitForExit(milliseconds timeout = milliseconds{10000});
    bool Running();
    // Sends a signal to the program (its process only).
    void Signal(int signal);
    // Closes the terminal's master side: the program sees its terminal hang up.
    void Hangup();
    // Changes the terminal's size; the program gets SIGWINCH.
    void Resize(int columns, int rows);
    // Gives the terminal a size as the program sees it (SIGWINCH and all) while the decoded
    // screen keeps its own: for sizes no emulator could hold.
    void ReportSize(int columns, int rows);

    // ---- The decoded screen
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    ScreenCell Cell(int column, int row) const;
    std::string RowText(int row) const;         // UTF-8, every column, trailing blanks kept
    std::string TrimmedRowText(int row) const;  // trailing blanks removed
    // The PC attribute byte a cell's colours stand for, or nothing when its colours stand for no
    // PC colour or it is shown reversed. Foreground 0-15 and background 0-7 are read from the 16
    // ANSI colours (a bold 0-7 counting as bright), from the 256-colour entries the reader uses
    // for the VGA colours, or from the VGA colours sent as direct colour; blink is bit 7.
    std::optional<std::uint8_t> PcAttribute(int column, int row) const;
    // PcAttribute of every cell of a row as hex digit pairs, "??" where there is none, and '.'
    // for the foreground digit of a cell whose foreground cannot be seen (ShowsNoForeground) and
    // that is not the visible cursor's, which some terminals draw in its foreground. Compares
    // with AsShown(row, platform::CellScreen::RowAttributes(row)).
    std::string RowAttributes(int row) const;
    // `attributes` (hex digit pairs from column 1 on, as many as given) with the same '.' as
    // RowAttributes puts into `row`: what of them is to be seen on this screen.
    std::string AsShown(int row, std::string_view attributes) const;
    int CursorColumn() const;
    int CursorRow() const;
    bool CursorVisible() const { return cursorVisible_; }
    bool AlternateScreen() const { return alternateScreen_; }
    // DECCKM: the cursor keys send their application forms ("\eOA").
    bool ApplicationCursorKeys() const;
    // DECKPAM: the keypad sends its application forms (the second half of keypad transmit).
    bool ApplicationKeypad() const;
    unsigned Bells() const { return bells_; }
    // 25 numbered rows of text, the cursor and the modes, for failure messages.
    std::string Dump() const;

    // ---- The terminal's modes (readable after the program ended too)
    TerminalModes Modes() const;
    const TerminalModes& InitialModes() const { return initialModes_; }

    // ---- Output counting
    std::uint64_t BytesReceived() const { return output_.size(); }
    void Mark() { mark_ = output_.size(); }
    std::uint64_t BytesSinceMark() const { return output_.size() - mark_; }
    // Every byte the program wrote, as written.
    const std::string& Output() const { return output_; }
    std::string_view OutputSinceMark() const { return std::string_view(output_).substr(mark_); }

    pid_t Pid() const { return pid_; }
    const SessionOptions& Options() const { return options_; }

    struct Emulator;

private:
    // One round of waiting: reads output and notices the program's end. Returns whether output
    // arrived.
    bool PollOnce(milliseconds timeout);
    void Feed(const char* bytes, std::size_t length);
    void Reap(bool block);
    bool OutputClosed() const { return masterFd_ < 0 || outputEnded_; }
    std::string ProbeKeyboard(int vtermKey) const;

    SessionOptions options_;
    int columns_;
    int rows_;
    pid_t pid_ = -1;
    int masterFd_ = -1;
    int pidFd_ = -1;
    bool outputEnded_ = false;
    std::optional<ExitStatus> status_;
    TerminalModes initialModes_;
    std::map<std::string, std::string, std::less<>> keys_;  // terminfo strings of the TERM

    std::unique_ptr<Emulator> emulator_;
    bool cursorVisible_ = true;
    bool alternateScreen_ = false;
    unsigned bells_ = 0;
    std::string output_;
    std::size_t mark_ = 0;
    std::string slaveName_;      // the pty's terminal side, for its input queue
    std::string heldBack_;       // the start of an escape sequence or character the next read completes
};

// The TerminalModes of a termios.
TerminalModes ModesOf(const termios& t);

// Whether the terminfo database has a description called `type`.
bool HasTerminalDescription(const std::string& type);

// A new private directory (an issue to run in, files a program writes), removed with all it
// holds when the object goes.
struct TempDirectory {
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    std::filesystem::path path;
};

// The bytes of a file; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

}  // namespace e2e
