// The terminal side of the library loaded into the emulator.
#include "dos_screen/terminal_session.h"

#include <chafa.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "terminal/colour_capability.h"
#include "terminal/terminal_description.h"
#include "text/cp437.h"

namespace platform {

namespace {

using std::chrono::milliseconds;

// Set by SIGWINCH, taken by the next tick: the emulator's process has one terminal.
volatile std::sig_atomic_t resized = 0;
void NoteResize(int /*signal*/) { resized = 1; }

// A lone ESC is a key once nothing has followed it for this long: a terminal sends the rest of
// a sequence at once.
constexpr milliseconds escapeWait{30};
// At most one picture this often, and one text screen this often: a moving screen is a stream
// of them.
constexpr milliseconds pictureGap{33};
constexpr milliseconds textGap{20};
// The cursor blinks: it stays shown while it was drawn within this time.
constexpr milliseconds cursorKept{600};
// How long the way-out chord is shown when the DOS screen opens.
constexpr milliseconds noticeTime{3000};
// How long the terminal is given to answer whether it shows sixels.
constexpr int queryMilliseconds = 150;

std::string ReadWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Reads what is there without waiting; empty when nothing is.
std::string ReadAvailable(int fd, int waitMilliseconds) {
    pollfd poller{fd, POLLIN, 0};
    if (poll(&poller, 1, waitMilliseconds) <= 0 || (poller.revents & POLLIN) == 0) return {};
    char buffer[512];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

// Whether a primary device attributes answer ("ESC [ ? 6 3 ; 1 ; 4 c") names sixel graphics (4).
bool AnswerNamesSixels(const std::string& answer) {
    const std::size_t start = answer.find("\x1b[?");
    if (start == std::string::npos) return false;
    const std::size_t end = answer.find('c', start);
    if (end == std::string::npos) return false;
    const std::string parameters = ";" + answer.substr(start + 3, end - start - 3) + ";";
    return parameters.find(";4;") != std::string::npos;
}

}  // namespace

int KeepTerminalAside() {
    if (isatty(STDOUT_FILENO) == 0 || isatty(STDIN_FILENO) == 0) return -1;
    const int kept = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (kept < 0) return -1;
    const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (quiet < 0 || dup2(quiet, STDOUT_FILENO) < 0) {
        if (quiet >= 0) close(quiet);
        close(kept);
        return -1;
    }
    close(quiet);
    return kept;
}

TerminalSession::TerminalSession(int terminal, std::string fontsFile)
    : fontsFile_(std::move(fontsFile)), terminal_(terminal) {
    TakeTerminal();
    if (terminal_ < 0) return;
    ChoosePaths();
    noticeUntil_ = Clock::now() + noticeTime;
}

TerminalSession::~TerminalSession() { Restore(); }

void TerminalSession::TakeTerminal() {
    if (terminal_ < 0) return;
    input_ = STDIN_FILENO;
    termios modes{};
    if (tcgetattr(input_, &modes) == 0) {
        savedModes_.assign(reinterpret_cast<unsigned char*>(&modes),
                           reinterpret_cast<unsigned char*>(&modes) + sizeof modes);
        haveModes_ = true;
        // Every byte as typed, nothing echoed, no signals from the keyboard: Ctrl-C, Ctrl-Z and
        // Ctrl-\ are DOS's keys. Output is left as it was.
        termios raw = modes;
        raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
        raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
        raw.c_cflag |= CS8;
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(input_, TCSANOW, &raw);
    }
    struct sigaction onResize {};
    onResize.sa_handler = NoteResize;
    sigemptyset(&onResize.sa_mask);
    onResize.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &onResize, nullptr);
}

void TerminalSession::ChoosePaths() {
    const ColourChoice colours = ChooseColours(ColourEnvironmentFrom(std::getenv), LookUpColourFacts);
    textPainter_ = std::make_unique<TextPainter>(colours.mode);
    const char* term = std::getenv("TERM");
    const bool linuxConsole = term != nullptr && std::strncmp(term, "linux", 5) == 0;
    ChafaTermInfo* info = chafa_term_db_detect(chafa_term_db_get_default(), environ);
    const char* forced = std::getenv(pixelsVariable);
    if (const std::optional<PixelPath> path = PixelPathNamed(forced != nullptr ? forced : "")) {
        pixelPath_ = *path;
    } else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1)) {
        pixelPath_ = PixelPath::kitty;
    } else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS) ||
               (!linuxConsole && TerminalShowsSixels())) {
        pixelPath_ = PixelPath::sixel;
    } else {
        pixelPath_ = PixelPath::symbols;
    }
    // A path forced, or found by asking, needs its sequences even where Chafa's list of terminals
    // does not give them to this one.
    if (pixelPath_ == PixelPath::sixel || pixelPath_ == PixelPath::kitty) {
        ChafaTermInfo* fallback = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
        chafa_term_info_supplement(info, fallback);
        chafa_term_info_unref(fallback);
    }
    picturePainter_ = std::make_unique<PicturePainter>(pixelPath_, colours.mode, info, linuxConsole);
    chafa_term_info_unref(info);
}

bool TerminalSession::TerminalShowsSixels() {
    // The terminal's primary device attributes: every VT100-like terminal answers at once, and
    // one with sixel graphics names them. Keys typed meanwhile are kept for DOS.
    Send("\x1b[c");
    std::string answer;
    const Clock::time_point deadline = Clock::now() + milliseconds(queryMilliseconds);
    while (Clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
        const std::string more = ReadAvailable(input_, static_cast<int>(std::max<long long>(left, 0)));
        if (more.empty()) break;
        answer += more;
        const std::size_t start = answer.find("\x1b[?");
        if (start != std::string::npos && answer.find('c', start) != std::string::npos) break;
    }
    const bool sixels = AnswerNamesSixels(answer);
    const std::size_t start = answer.find("\x1b[?");
    const std::size_t end = start == std::string::npos ? std::string::npos : answer.find('c', start);
    typedAhead_ = start == std::string::npos || end == std::string::npos
                      ? answer
                      : answer.substr(0, start) + answer.substr(end + 1);
    return sixels;
}

TerminalGeometry TerminalSession::Geometry() const {
    TerminalGeometry geometry;
    winsize size{};
    if (ioctl(terminal_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        geometry.columns = size.ws_col;
        geometry.rows = size.ws_row;
        if (size.ws_xpixel > 0 && size.ws_ypixel > 0) {
            geometry.cellWidth = size.ws_xpixel / size.ws_col;
            geometry.cellHeight = size.ws_ypixel / size.ws_row;
        }
    }
    return geometry;
}

void TerminalSession::Send(const std::string& bytes) const {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(terminal_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the terminal is gone: the emulator's end will follow
        done += static_cast<std::size_t>(n);
    }
}

std::string TerminalSession::Notice() const {
    // On the terminal's bottom row, in reverse video, for the first seconds.
    const TerminalGeometry geometry = Geometry();
    std::string text = " " + std::string(wayOutName) + " avslutar DOS-programmet ";
    return "\x1b[" + std::to_string(geometry.rows) + ";1H\x1b[0;7m" + text + "\x1b[0m";
}

bool TerminalSession::Tick(Clock::time_point now, const DosFrame& frame, std::vector<KeyChange>& changes) {
    if (terminal_ < 0 || restored_) return false;
    std::string typed = std::move(typedAhead_);
    typedAhead_.clear();
    typed += ReadAvailable(input_, 0);
    std::vector<PcKeyStroke> strokes;
    if (!typed.empty()) {
        lastInput_ = now;
        strokes = decoder_.Feed(typed);
    } else if (decoder_.Pending() && now - lastInput_ >= escapeWait) {
        strokes = decoder_.Flush();
    }
    for (const PcKeyStroke& stroke : strokes) {
        if (stroke.wayOut) {
            Restore();
            return true;
        }
    }
    const std::vector<KeyChange> more = KeyChangesOf(strokes);
    changes.insert(changes.end(), more.begin(), more.end());

    if (resized != 0) {
        resized = 0;
        dirty_ = true;
    }
    if (!noticeGone_ && now >= noticeUntil_) {
        noticeGone_ = true;
        clearNotice_ = true;
        drawnText_.reset();  // the row under the notice is drawn again
        dirty_ = true;
    }
    // The cursor's blink shows as a change; the cursor is hidden once it was not drawn for a while.
    if (drawnCursorShown_ && now - cursorSeenAt_ > cursorKept) dirty_ = true;
    const milliseconds gap = drawnAsText_ ? textGap : pictureGap;
    if (dirty_ && frame.width > 0 && now - lastDraw_ >= gap) Draw(now, frame);
    return false;
}

std::string TerminalSession::DrawText(Clock::time_point now, TextScreen text) {
    std::string out;
    if (text.cursorDrawn) {
        cursorSeenAt_ = now;
        cursorColumn_ = text.cursorColumn;
        cursorRow_ = text.cursorRow;
    }
    const bool cursorShown = now - cursorSeenAt_ <= cursorKept;
    // The blink is not a change of the text.
    text.cursorDrawn = false;
    text.cursorColumn = 0;
    text.cursorRow = 0;
    const bool sameCursor = cursorShown == drawnCursorShown_ &&
                            (!cursorShown || (cursorColumn_ == drawnCursorColumn_ && cursorRow_ == drawnCursorRow_));
    if (!drawnText_ || !(*drawnText_ == text) || !sameCursor) {
        out += textPainter_->Paint(text, drawnText_ ? &*drawnText_ : nullptr, 1, 1, cursorShown, cursorColumn_,
                                   cursorRow_);
    }
    drawnText_ = std::move(text);
    drawnCursorShown_ = cursorShown;
    drawnCursorColumn_ = cursorColumn_;
    drawnCursorRow_ = cursorRow_;
    drawnAsText_ = true;
    return out;
}

void TerminalSession::Draw(Clock::time_point now, const DosFrame& frame) {
    dirty_ = false;
    lastDraw_ = now;
    if (!recognizer_ && !fontsFile_.empty()) {
        if (const std::optional<DosFonts> fonts = ParseDosFonts(ReadWhole(fontsFile_))) {
            recognizer_ = std::make_unique<TextRecognizer>(*fonts);
        }
    }
    const TerminalGeometry geometry = Geometry();
    const bool newGeometry = !(geometry == drawnGeometry_);
    std::optional<TextScreen> text =
        recognizer_ ? recognizer_->Recognize(frame, drawnText_ ? &*drawnText_ : nullptr) : std::nullopt;
    if (text && (text->columns > geometry.columns || text->rows > geometry.rows)) text.reset();
    std::string out;
    if (clearNotice_) {
        // The notice's row blank again, for what the DOS screen draws over it (a picture
        // leaves the terminal's bottom row free).
        clearNotice_ = false;
        out += "\x1b[" + std::to_string(geometry.rows) + ";1H\x1b[0m\x1b[2K";
    }
    if (!drewSomething_ || newGeometry || drawnAsText_ != text.has_value()) {
        out += "\x1b[0m\x1b[2J";
        if (pixelPath_ == PixelPath::kitty) out += "\x1b_Ga=d\x1b\\";
        drawnText_.reset();
    }
    if (text) {
        out += DrawText(now, std::move(*text));
    } else {
        const int spareRows = pixelPath_ == PixelPath::sixel || pixelPath_ == PixelPath::kitty ? 1 : 0;
        out += picturePainter_->Paint(frame, geometry, FitPicture(geometry, spareRows));
        drawnAsText_ = false;
        drawnCursorShown_ = false;
    }
    if (!noticeGone_ && !out.empty()) {
        const bool cursorBack = drawnAsText_ && drawnCursorShown_;
        out += "\x1b[?25l" + Notice();
        if (cursorBack) {
            out += "\x1b[" + std::to_string(drawnCursorRow_ + 1) + ";" + std::to_string(drawnCursorColumn_ + 1) +
                   "H\x1b[?25h";
        }
    }
    drawnGeometry_ = geometry;
    drewSomething_ = true;
    if (!out.empty()) Send(out);
}

void TerminalSession::Restore() {
    if (restored_ || terminal_ < 0) return;
    restored_ = true;
    // Images gone, colours and cursor as normal, the screen clear for the reader to draw again.
    std::string out = "\x1b[0m";
    if (pixelPath_ == PixelPath::kitty) out += "\x1b_Ga=d\x1b\\";
    out += "\x1b[2J\x1b[H\x1b[?25h";
    Send(out);
    if (haveModes_) {
        termios modes{};
        std::memcpy(&modes, savedModes_.data(), sizeof modes);
        tcsetattr(input_, TCSANOW, &modes);
    }
    signal(SIGWINCH, SIG_DFL);
}

}  // namespace platform
