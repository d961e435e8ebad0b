// The pseudo-terminal session: starting the program, feeding its output to libvterm, typing keys.
#include "harness.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <utmp.h>
#include <sstream>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vterm.h>

#include "display/attribute_look.h"
#include "text/cp437.h"

extern char** environ;

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// How often WaitFor looks at its condition while no output arrives.
constexpr milliseconds recheck{20};

milliseconds Remaining(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
    return std::max(left, milliseconds{0});
}

// Reads the terminfo strings of the keys Key() knows for `term`; defined at the end of the file,
// where <term.h> and its macros cannot reach the rest of this file.
std::map<std::string, std::string, std::less<>> TerminfoKeys(const std::string& term);

// The ANSI colours' PC numbers: ANSI red (1) is PC red (4), and so on.
constexpr std::uint8_t pcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

// The libvterm terminal and what its callbacks report.
struct PtySession::Emulator {
    VTerm* vt = nullptr;
    VTermScreen* screen = nullptr;
    VTermState* state = nullptr;
    PtySession* session = nullptr;
    // While set, what libvterm would send to the program is collected here instead (keyboard
    // probes); otherwise it is written back to the program (answers to terminal queries).
    std::string* capture = nullptr;

    ~Emulator() {
        if (vt) vterm_free(vt);
    }

    static void Output(const char* s, std::size_t len, void* user) {
        auto* self = static_cast<Emulator*>(user);
        if (self->capture) {
            self->capture->append(s, len);
            return;
        }
        int fd = self->session->masterFd_;
        while (fd >= 0 && len > 0) {
            ssize_t n = ::write(fd, s, len);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;  // the program is gone or not reading; an answer is not worth a hang
            s += n;
            len -= static_cast<std::size_t>(n);
        }
    }
    static int SetTermProp(VTermProp prop, VTermValue* val, void* user) {
        auto* self = static_cast<Emulator*>(user);
        if (prop == VTERM_PROP_CURSORVISIBLE) self->session->cursorVisible_ = val->boolean != 0;
        if (prop == VTERM_PROP_ALTSCREEN) self->session->alternateScreen_ = val->boolean != 0;
        return 1;
    }
    static int Bell(void* user) {
        ++static_cast<Emulator*>(user)->session->bells_;
        return 1;
    }

    // Palette index of a colour, defaultColour or rgbColour; `rgb` gets what it shows as.
    int Normalise(VTermColor colour, bool foreground, std::uint32_t& rgb) const {
        const bool isDefault = foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour);
        int index = rgbColour;
        if (isDefault) {
            index = defaultColour;
        } else if (VTERM_COLOR_IS_INDEXED(&colour)) {
            index = colour.indexed.idx;
        }
        VTermColor shown = colour;
        vterm_screen_convert_color_to_rgb(screen, &shown);
        rgb = (std::uint32_t{shown.rgb.red} << 16) | (std::uint32_t{shown.rgb.green} << 8) | shown.rgb.blue;
        if (index == rgbColour) {
            // Some emulators report an indexed colour as its RGB value: find it in the palette.
            for (int i = 0; i < 256; ++i) {
                VTermColor entry;
                vterm_state_get_palette_color(state, i, &entry);
                vterm_state_convert_color_to_rgb(state, &entry);
                if (entry.rgb.red == shown.rgb.red && entry.rgb.green == shown.rgb.green &&
                    entry.rgb.blue == shown.rgb.blue) {
                    index = i;
                    break;
                }
            }
        }
        return index;
    }
};

std::string Describe(const ExitStatus& status) {
    if (status.exited) return "exit code " + std::to_string(status.code);
    return "killed by signal " + std::to_string(status.signal) + " (" + strsignal(status.signal) + ")";
}

TerminalModes ModesOf(const termios& t) {
    TerminalModes m;
    m.raw = t;
    m.canonical = (t.c_lflag & ICANON) != 0;
    m.echo = (t.c_lflag & ECHO) != 0;
    m.signals = (t.c_lflag & ISIG) != 0;
    m.flowControl = (t.c_iflag & IXON) != 0;
    m.crToNewline = (t.c_iflag & ICRNL) != 0;
    m.outputProcessing = (t.c_oflag & OPOST) != 0;
    return m;
}

PtySession::PtySession(SessionOptions options)
    : options_(std::move(options)), columns_(options_.columns), rows_(options_.rows) {
    keys_ = TerminfoKeys(options_.term);

    // Everything the child needs is made before the fork: after it only exec-safe calls.
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string_view entry(*e);
        auto eq = entry.find('=');
        if (eq == std::string_view::npos) continue;
        env[std::string(entry.substr(0, eq))] = std::string(entry.substr(eq + 1));
    }
    // The terminal's size comes from the pty, never from a size the test process inherited.
    env.erase("LINES");
    env.erase("COLUMNS");
    env["TERM"] = options_.term;
    if (!options_.locale.empty()) env["LC_ALL"] = options_.locale;
    for (const auto& [name, value] : options_.environment) env[name] = value;
    for (const auto& name : options_.removeEnvironment) env.erase(name);
    std::vector<std::string> envStrings;
    for (const auto& [name, value] : env) envStrings.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings{options_.program};
    argStrings.insert(argStrings.end(), options_.arguments.begin(), options_.arguments.end());
    std::vector<char*> argv;
    for (auto& s : argStrings) argv.push_back(s.data());
    argv.push_back(nullptr);
    const char* directory = options_.workingDirectory.empty() ? nullptr : options_.workingDirectory.c_str();

    // The child reports a failed chdir or exec through this pipe; exec closes it on success.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) Fail("pipe2");

    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_col = static_cast<unsigned short>(columns_);
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
        ::close(report[0]);
        ::close(report[1]);
        Fail("openpty");
    }
    // The modes before the program could change them, to compare with those it leaves.
    termios t{};
    if (::tcgetattr(slave, &t) == 0) initialModes_ = ModesOf(t);
    // Later sessions' children must not hold this terminal open.
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    if (const char* name = ::ptsname(master)) slaveName_ = name;

    pid_t pid = ::fork();
    if (pid < 0) {
        ::close(report[0]);
        ::close(report[1]);
        ::close(master);
        ::close(slave);
        Fail("fork");
    }
    if (pid == 0) {
        // The child: a new session with the pty as its controlling terminal and standard
        // input, output and error. Signals as a fresh program expects them, whatever the test
        // process had set.
        ::close(master);
        int error = 0;
        if (::login_tty(slave) != 0) {
            error = errno;
        } else {
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            for (int s = 1; s < NSIG; ++s) {
                if (s != SIGKILL && s != SIGSTOP) std::signal(s, SIG_DFL);
            }
            if (directory && ::chdir(directory) != 0) {
                error = errno;
            } else {
                ::execve(argv[0], argv.data(), envp.data());
                error = errno;
            }
        }
        ssize_t ignored = ::write(report[1], &error, sizeof error);
        (void)ignored;
        ::_exit(127);
    }
    ::close(slave);
    ::close(report[1]);
    pid_ = pid;
    masterFd_ = master;
    ::fcntl(masterFd_, F_SETFL, ::fcntl(masterFd_, F_GETFL) | O_NONBLOCK);

    int childError = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &childError, sizeof childError);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got == static_cast<ssize_t>(sizeof childError)) {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        ::close(masterFd_);
        masterFd_ = -1;
        pid_ = -1;
        errno = childError;
        Fail("cannot start " + options_.program + (directory ? " in " + options_.workingDirectory : ""));
    }

    pidFd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));  // -1 on old kernels: then polled

    emulator_ = std::make_unique<Emulator>();
    emulator_->session = this;
    emulator_->vt = vterm_new(rows_, columns_);
    vterm_set_utf8(emulator_->vt, 1);
    vterm_output_set_callback(emulator_->vt, &Emulator::Output, emulator_.get());
    emulator_->state = vterm_obtain_state(emulator_->vt);
    emulator_->screen = vterm_obtain_screen(emulator_->vt);
    static const VTermScreenCallbacks callbacks = [] {
        VTermScreenCallbacks c{};
        c.settermprop = &Emulator::SetTermProp;
        c.bell = &Emulator::Bell;
        return c;
    }();
    vterm_screen_set_callbacks(emulator_->screen, &callbacks, emulator_.get());
    vterm_screen_enable_altscreen(emulator_->screen, options_.alternateScreen ? 1 : 0);
    vterm_screen_reset(emulator_->screen, 1);
}

PtySession::~PtySession() {
    if (pid_ > 0 && !status_) {
        ::kill(-pid_, SIGKILL);  // the program is its process group's leader
        ::kill(pid_, SIGKILL);
        Reap(true);
    }
    if (masterFd_ >= 0) ::close(masterFd_);
    if (pidFd_ >= 0) ::close(pidFd_);
}

namespace {

// Where `text` ends inside an escape sequence, the position of its ESC; otherwise npos.
std::size_t UnfinishedSequence(std::string_view text) {
    const std::size_t escape = text.rfind('\x1b');
    if (escape == std::string_view::npos) return escape;
    if (escape + 1 == text.size()) return escape;
    if (text[escape + 1] != '[') return std::string_view::npos;
    for (std::size_t i = escape + 2; i < text.size(); ++i) {
        if (text[i] >= 0x40 && text[i] <= 0x7E) return std::string_view::npos;
    }
    return escape;
}

// Where `text` ends inside a UTF-8 sequence, the position of its first byte; otherwise npos.
// libvterm takes a character split over two writes as two bad ones.
std::size_t UnfinishedCharacter(std::string_view text) {
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? text.size() - back : std::string_view::npos;
    }
    return std::string_view::npos;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

void PtySession::Feed(const char* bytes, std::size_t length) {
    output_.append(bytes, length);
    std::string text = heldBack_ + std::string(bytes, length);
    std::size_t unfinished = UnfinishedSequence(text);
    if (unfinished == std::string::npos) unfinished = UnfinishedCharacter(text);
    heldBack_.clear();
    if (unfinished != std::string::npos) {
        heldBack_ = text.substr(unfinished);
        text.resize(unfinished);
    }
    // libvterm 0.1 reads the empty colour-space field of the ITU form of direct colour
    // (38:2::R:G:B, which xterm's description sends) as the red value; without the field it
    // reads the form right.
    ReplaceAll(text, "38:2::", "38:2:");
    ReplaceAll(text, "48:2::", "48:2:");
    if (!options_.alternateScreen) {
        // A terminal that ignores the switch ignores the cursor save and restore that go with it.
        ReplaceAll(text, "\x1b[?1049h", "");
        ReplaceAll(text, "\x1b[?1049l", "");
    }
    vterm_input_write(emulator_->vt, text.data(), text.size());
}

bool PtySession::WaitUntilTypedIsRead(milliseconds timeout) {
    return WaitFor(
        [&] {
            const int fd = ::open(slaveName_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
            if (fd < 0) return true;  // the terminal is gone: nothing is left to read
            int waiting = 0;
            const bool read = ::ioctl(fd, FIONREAD, &waiting) == 0 && waiting == 0;
            ::close(fd);
            return read;
        },
        timeout);
}

void PtySession::Reap(bool block) {
    if (status_ || pid_ <= 0) return;
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r != pid_) return;
    ExitStatus s;
    s.exited = WIFEXITED(status);
    s.code = s.exited ? WEXITSTATUS(status) : 0;
    s.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    status_ = s;
}

bool PtySession::PollOnce(milliseconds timeout) {
    Reap(false);
    pollfd fds[2];
    nfds_t count = 0;
    int masterSlot = -1;
    if (!OutputClosed()) {
        masterSlot = static_cast<int>(count);
        fds[count++] = {masterFd_, POLLIN, 0};
    }
    if (!status_ && pidFd_ >= 0) fds[count++] = {pidFd_, POLLIN, 0};
    int wait = static_cast<int>(timeout.count());
    if (!status_ && pidFd_ < 0) wait = std::min(wait, 10);  // no pidfd: look at the child now and then
    if (count == 0) {
        if (status_) return false;
        ::poll(nullptr, 0, wait);
        Reap(false);
        return false;
    }
    int ready = ::poll(fds, count, wait);
    if (ready < 0 && errno != EINTR) Fail("poll");
    bool got = false;
    if (masterSlot >= 0 && ready > 0 && (fds[masterSlot].revents & (POLLIN | POLLHUP | POLLERR))) {
        char buffer[65536];
        for (;;) {
            ssize_t n = ::read(masterFd_, buffer, sizeof buffer);
            if (n > 0) {
                Feed(buffer, static_cast<std::size_t>(n));
                got = true;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            // EIO (Linux) or end of file: every holder of the terminal's slave side closed it.
            outputEnded_ = true;
            break;
        }
    }
    Reap(false);
    return got;
}

bool PtySession::Pump(milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (PollOnce(Remaining(deadline))) return true;
        if (Clock::now() >= deadline || (status_ && OutputClosed())) return false;
    }
}

bool PtySession::WaitFor(const std::function<bool()>& ready, milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (ready()) return true;
        if (Clock::now() >= deadline) return false;
        if (status_ && OutputClosed()) return ready();
        // A program that ended while a grandchild keeps the terminal open: stop waiting for it
        // once its output has been quiet for a while.
        if (status_ && !PollOnce(std::min(Remaining(deadline), milliseconds{200}))) return ready();
        // The condition may hang on more than the screen (a file the program writes, the
        // terminal's modes): look again now and then even while no output comes.
        if (!status_) PollOnce(std::min(Remaining(deadline), recheck));
    }
}

bool PtySession::WaitForText(std::string_view text, int row, milliseconds timeout) {
    return WaitFor(
        [&] {
            for (int r = 1; r <= rows_; ++r) {
                if ((row <= 0 || r == row) && RowText(r).find(text) != std::string::npos) return true;
            }
            return false;
        },
        timeout);
}

bool PtySession::Settle(milliseconds quiet, milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    auto lastOutput = Clock::now();
    for (;;) {
        const auto now = Clock::now();
        if (now - lastOutput >= quiet) return true;
        if (now >= deadline) return false;
        if (status_ && OutputClosed()) return true;
        const auto untilQuiet = std::chrono::duration_cast<milliseconds>(lastOutput + quiet - now) + milliseconds{1};
        if (PollOnce(std::min(untilQuiet, Remaining(deadline)))) lastOutput = Clock::now();
    }
}

std::optional<ExitStatus> PtySession::WaitForExit(milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!status_) {
        if (Clock::now() >= deadline) return std::nullopt;
        PollOnce(Remaining(deadline));
    }
    // Drain what it wrote last. A grandchild may still hold the terminal: then take what comes
    // until it is quiet.
    while (!OutputClosed() && Clock::now() < deadline) {
        if (!PollOnce(std::min(Remaining(deadline), milliseconds{200}))) break;
    }
    return status_;
}

bool PtySession::Running() {
    Reap(false);
    return !status_;
}

void PtySession::Signal(int signal) {
    if (pid_ > 0 && !status_) ::kill(pid_, signal);
}

void PtySession::Hangup() {
    if (masterFd_ >= 0) ::close(masterFd_);
    masterFd_ = -1;
}

void PtySession::Resize(int columns, int rows) {
    Pump();
    columns_ = columns;
    rows_ = rows;
    vterm_set_size(emulator_->vt, rows, columns);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    if (masterFd_ >= 0 && ::ioctl(masterFd_, TIOCSWINSZ, &size) != 0) Fail("TIOCSWINSZ");
}

void PtySession::ReportSize(int columns, int rows) {
    Pump();
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    if (masterFd_ >= 0 && ::ioctl(masterFd_, TIOCSWINSZ, &size) != 0) Fail("TIOCSWINSZ");
}

void PtySession::Type(std::string_view bytes) {
    if (masterFd_ < 0) throw std::logic_error("Type after Hangup");
    const auto deadline = Clock::now() + milliseconds{10000};
    while (!bytes.empty()) {
        ssize_t n = ::write(masterFd_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) Fail("writing to the terminal");
        // The input queue is full: read the program's output meanwhile so neither side blocks.
        if (Clock::now() >= deadline) throw std::runtime_error("the program does not read its input");
        pollfd fd{masterFd_, POLLOUT, 0};
        ::poll(&fd, 1, 10);
        Pump();
    }
}

std::string PtySession::ProbeKeyboard(int vtermKey) const {
    std::string out;
    emulator_->capture = &out;
    vterm_keyboard_key(emulator_->vt, static_cast<VTermKey>(vtermKey), VTERM_MOD_NONE);
    emulator_->capture = nullptr;
    return out;
}

bool PtySession::ApplicationCursorKeys() const { return ProbeKeyboard(VTERM_KEY_UP) == "\x1bOA"; }

bool PtySession::ApplicationKeypad() const { return ProbeKeyboard(VTERM_KEY_KP_0) != "0"; }

std::string PtySession::KeySequence(std::string_view name) const {
    if (name == "Enter") return "\r";
    if (name == "Tab") return "\t";
    if (name == "Esc") return "\x1b";
    auto it = keys_.find(name);
    if (it == keys_.end()) {
        throw std::invalid_argument("no key " + std::string(name) + " for TERM=" + options_.term);
    }
    std::string sequence = it->second;
    // Terminfo holds the cursor keys as sent in keypad transmit mode ("\eOA"), but a terminal
    // sends the normal form ("\e[A") until the program switches application cursor keys on,
    // whatever its terminfo says.
    const bool cursorKey = name == "Up" || name == "Down" || name == "Left" || name == "Right" || name == "Home" ||
                           name == "End";
    if (cursorKey && sequence.size() == 3 && sequence[0] == '\x1b' && (sequence[1] == 'O' || sequence[1] == '[')) {
        sequence[1] = ApplicationCursorKeys() ? 'O' : '[';
    }
    return sequence;
}

void PtySession::Key(std::string_view name) {
    Type(KeySequence(name));
    if (name == "Esc") {
        // Nothing may follow the ESC within the program's escape delay.
        Settle(options_.escapePause);
    }
}

ScreenCell PtySession::Cell(int column, int row) const {
    if (column < 1 || column > columns_ || row < 1 || row > rows_) {
        throw std::out_of_range("cell " + std::to_string(column) + "," + std::to_string(row) + " off the screen");
    }
    VTermScreenCell c{};
    vterm_screen_get_cell(emulator_->screen, VTermPos{row - 1, column - 1}, &c);
    ScreenCell cell;
    if (c.chars[0] != 0 && c.chars[0] != 0xFFFFFFFFu) {
        cell.glyph.clear();
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i] != 0; ++i) {
            platform::AppendUtf8(cell.glyph, static_cast<char32_t>(c.chars[i]));
        }
    }
    cell.width = c.width;
    cell.bold = c.attrs.bold;
    cell.underline = c.attrs.underline != VTERM_UNDERLINE_OFF;
    cell.italic = c.attrs.italic;
    cell.blink = c.attrs.blink;
    cell.reverse = c.attrs.reverse;
    cell.strike = c.attrs.strike;
    cell.foreground = emulator_->Normalise(c.fg, true, cell.foregroundRgb);
    cell.background = emulator_->Normalise(c.bg, false, cell.backgroundRgb);
    return cell;
}

std::string PtySession::RowText(int row) const {
    std::string text;
    for (int column = 1; column <= columns_; ++column) {
        ScreenCell cell = Cell(column, row);
        text += cell.glyph;
        if (cell.width > 1) column += cell.width - 1;
    }
    return text;
}

std::string PtySession::TrimmedRowText(int row) const {
    std::string text = RowText(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

namespace {

// The PC colour (0-15) a decoded colour stands for: an ANSI colour, the 256-colour entry of a
// VGA colour, or a VGA colour sent as direct colour; nothing for any other.
std::optional<int> PcColourOf(int index, std::uint32_t rgb) {
    if (index >= 0 && index <= 15) return pcOfAnsi[index % 8] | (index & 8);
    const platform::Palette nearest = platform::PaletteOf(platform::ColourMode::nearest256);
    const platform::Palette exact = platform::PaletteOf(platform::ColourMode::exact);
    for (int pc = 0; pc < 16; ++pc) {
        const auto i = static_cast<std::size_t>(pc);
        if (index >= 16 && index == nearest.colour[i]) return pc;
        if (index == rgbColour && static_cast<int>(rgb) == exact.colour[i]) return pc;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::uint8_t> PtySession::PcAttribute(int column, int row) const {
    ScreenCell cell = Cell(column, row);
    const auto fg = PcColourOf(cell.foreground, cell.foregroundRgb);
    const auto bg = PcColourOf(cell.background, cell.backgroundRgb);
    if (cell.reverse || !fg || !bg || *bg > 7) return std::nullopt;
    return static_cast<std::uint8_t>(*fg | (cell.bold ? 8 : 0) | (*bg << 4) | (cell.blink ? 0x80 : 0));
}

std::string PtySession::RowAttributes(int row) const {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string text;
    for (int column = 1; column <= columns_; ++column) {
        auto a = PcAttribute(column, row);
        // A blank's foreground is not seen, and may be one that stands for no PC colour.
        const ScreenCell cell = Cell(column, row);
        const bool cursorHere = cursorVisible_ && column == CursorColumn() && row == CursorRow();
        if (!a && !cursorHere && ShowsNoForeground(cell)) {
            const auto bg = PcColourOf(cell.background, cell.backgroundRgb);
            if (bg && *bg <= 7) a = static_cast<std::uint8_t>((*bg << 4) | (cell.blink ? 0x80 : 0));
        }
        if (a) {
            text += hex[*a >> 4];
            text += hex[*a & 15];
        } else {
            text += "??";
        }
    }
    return AsShown(row, text);
}

std::string PtySession::AsShown(int row, std::string_view attributes) const {
    std::string shown(attributes);
    for (int column = 1; column <= columns_ && 2 * static_cast<std::size_t>(column) <= shown.size(); ++column) {
        const bool cursorHere = cursorVisible_ && column == CursorColumn() && row == CursorRow();
        const auto digit = 2 * static_cast<std::size_t>(column) - 1;
        if (!cursorHere && shown[digit] != '?' && ShowsNoForeground(Cell(column, row))) shown[digit] = '.';
    }
    return shown;
}

int PtySession::CursorColumn() const {
    VTermPos pos;
    vterm_state_get_cursorpos(emulator_->state, &pos);
    return pos.col + 1;
}

int PtySession::CursorRow() const {
    VTermPos pos;
    vterm_state_get_cursorpos(emulator_->state, &pos);
    return pos.row + 1;
}

TerminalModes PtySession::Modes() const {
    if (masterFd_ < 0) throw std::logic_error("the terminal was hung up");
    termios t{};
    // On Linux the master side reports the slave side's settings, also after the program ended.
    if (::tcgetattr(masterFd_, &t) != 0) Fail("tcgetattr");
    return ModesOf(t);
}

std::string PtySession::Dump() const {
    std::ostringstream out;
    out << "screen " << columns_ << "x" << rows_ << " (TERM=" << options_.term << "), cursor " << CursorColumn() << ","
        << CursorRow() << (cursorVisible_ ? " visible" : " hidden")
        << (alternateScreen_ ? ", alternate screen" : ", normal screen") << ", "
        << (status_ ? Describe(*status_) : std::string("running")) << ", " << output_.size() << " bytes\n";
    for (int row = 1; row <= rows_; ++row) {
        out << (row < 10 ? " " : "") << row << "|" << RowText(row) << "|\n";
    }
    return out.str();
}

TempDirectory::TempDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lumora-e2e-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) Fail("mkdtemp");
    path = pattern;
}

TempDirectory::~TempDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace e2e

// The terminfo lookup stays down here: <term.h> defines macros named like ordinary words.
#include <curses.h>
#include <term.h>

namespace e2e {

bool HasTerminalDescription(const std::string& type) {
    TERMINAL* saved = cur_term;
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    int error = 0;
    const bool found = setupterm(type.c_str(), devNull, &error) == OK;
    if (devNull >= 0) ::close(devNull);
    TERMINAL* loaded = set_curterm(saved);
    if (found) del_curterm(loaded);
    return found;
}

namespace {

std::map<std::string, std::string, std::less<>> TerminfoKeys(const std::string& term) {
    static constexpr std::pair<const char*, const char*> names[] = {
        {"F1", "kf1"},       {"F2", "kf2"},        {"F3", "kf3"},      {"F4", "kf4"},     {"F5", "kf5"},
        {"F6", "kf6"},       {"F7", "kf7"},        {"F8", "kf8"},      {"F9", "kf9"},     {"F10", "kf10"},
        {"Up", "kcuu1"},     {"Down", "kcud1"},    {"Left", "kcub1"},  {"Right", "kcuf1"}, {"Home", "khome"},
        {"End", "kend"},     {"PageUp", "kpp"},    {"PageDown", "knp"}, {"Insert", "kich1"},
        {"Delete", "kdch1"}, {"Backspace", "kbs"},
    };
    std::map<std::string, std::string, std::less<>> keys;
    // setupterm replaces the process's current terminal description: keep ours aside.
    TERMINAL* saved = cur_term;
    int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    int error = 0;
    int result = setupterm(term.c_str(), devNull, &error);
    if (devNull >= 0) ::close(devNull);
    if (result != OK) {
        set_curterm(saved);
        throw std::runtime_error("no terminfo description for TERM=" + term);
    }
    for (const auto& [name, capability] : names) {
        const char* value = tigetstr(capability);
        if (value != nullptr && value != reinterpret_cast<const char*>(-1)) keys[name] = value;
    }
    TERMINAL* ours = set_curterm(saved);
    del_curterm(ours);
    return keys;
}

}  // namespace
}  // namespace e2e
