// BILD.PRG: the sample issue's picture, a midsummer night by a lake, drawn with block characters.
//
// With the argument /FAD the picture dawns from the sun outwards through the shades ░ ▒ ▓;
// without it, it is drawn at once. A key pressed while it dawns shows the rest at once. Then it
// waits for a key and leaves the terminal as it found it: modes, colours and a visible cursor.
// Output goes through terminfo; the alternate screen is never used, so the picture is drawn
// on the screen that the program was started on.
#include <strings.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <curses.h>
#include <term.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "raw_keys.h"

namespace {

constexpr int pictureColumns = 80;
constexpr int pictureRows = 23;  // rows 1 to 23; row 24 holds the caption
constexpr int pixelRows = pictureRows * 2;
constexpr int captionRow = 23;   // 0-based
constexpr std::uint8_t sky = 255;  // a pixel that shows the sky of its row

// PC colours: the terminal's colour index of each, and their names in the picture.
constexpr std::array<int, 16> terminalColour = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
enum Colour : std::uint8_t {
    Black, Blue, Green, Cyan, Red, Magenta, Brown, LightGrey,
    DarkGrey, LightBlue, LightGreen, LightCyan, LightRed, LightMagenta, Yellow, White,
};

constexpr std::string_view full = "█", upperHalf = "▀", lowerHalf = "▄", leftHalf = "▌", rightHalf = "▐";
constexpr std::array<std::string_view, 3> shades = {"░", "▒", "▓"};

struct Cell {
    std::string_view glyph = " ";
    std::uint8_t fg = Black;
    std::uint8_t bg = Black;
    // The colour that shows most: what the cell dawns in.
    std::uint8_t Main() const { return glyph == " " ? bg : fg; }
};

// The sky, one cell row at a time: bands of blue, light blue, light cyan and light magenta
// towards the horizon, blended into each other through the three shades.
constexpr int skyRows = 15;
constexpr std::array<Cell, skyRows> skyCells = {{
    {full, Blue, Blue}, {full, Blue, Blue}, {shades[0], LightBlue, Blue}, {shades[1], LightBlue, Blue},
    {shades[2], LightBlue, Blue}, {full, LightBlue, LightBlue}, {full, LightBlue, LightBlue},
    {shades[0], LightCyan, LightBlue}, {shades[1], LightCyan, LightBlue}, {shades[2], LightCyan, LightBlue},
    {full, LightCyan, LightCyan}, {shades[0], LightMagenta, LightCyan}, {shades[1], LightMagenta, LightCyan},
    {shades[2], LightMagenta, LightCyan}, {full, LightMagenta, LightMagenta},
}};
constexpr std::array<std::uint8_t, skyRows> skyColour = {Blue, Blue, Blue, Blue, LightBlue, LightBlue, LightBlue,
                                                         LightBlue, LightBlue, LightCyan, LightCyan, LightCyan,
                                                         LightCyan, LightMagenta, LightMagenta};

constexpr double sunX = 60, sunY = 21, sunRadius = 4.6;

using Pixels = std::array<std::array<std::uint8_t, pictureColumns>, pixelRows>;
using Cells = std::array<std::array<Cell, pictureColumns>, pictureRows>;

// A small fixed hash, so that the ripples and flowers fall the same way every time.
unsigned Scatter(int x, int y) {
    unsigned h = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

void Disc(Pixels& p, double cx, double cy, double rx, double ry, std::uint8_t colour) {
    for (int y = 0; y < pixelRows; ++y) {
        for (int x = 0; x < pictureColumns; ++x) {
            const double dx = (x - cx) / rx, dy = (y - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) p[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = colour;
        }
    }
}

void Box(Pixels& p, int left, int top, int right, int bottom, std::uint8_t colour) {
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) p[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = colour;
    }
}

std::uint8_t& At(Pixels& p, int x, int y) { return p[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]; }

int MeadowTop(int x) { return x < 8 ? 31 : 31 + (x - 8) * 5 / 11; }

Pixels PaintPixels() {
    Pixels p;
    for (auto& row : p) row.fill(sky);
    // Clouds, and the low sun of a midsummer night.
    Disc(p, 13, 5, 7, 1.6, White);
    Disc(p, 19, 4, 5, 1.8, White);
    Disc(p, 40, 10, 6, 1.2, White);
    Disc(p, 71, 7, 4, 1.0, White);
    Disc(p, sunX, sunY, sunRadius, sunRadius, Yellow);
    // The far shore: a band of spruce forest, one pointed tree after the other.
    for (int x = 0; x < pictureColumns; ++x) {
        int top = 28;
        for (int tree = -2; tree < pictureColumns + 2; tree += 3) {
            const int height = 2 + static_cast<int>(Scatter(tree, 7) % 4);
            top = std::min(top, 28 - height + 2 * std::abs(x - tree));
        }
        for (int y = std::max(top, 0); y <= 29; ++y) At(p, x, y) = Green;
    }
    // The lake.
    Box(p, 0, 30, pictureColumns - 1, pixelRows - 1, Blue);
    // The meadow on this side, with flowers in it.
    for (int x = 0; x < pictureColumns; ++x) {
        for (int y = MeadowTop(x); y < pixelRows; ++y) {
            std::uint8_t colour = y > 41 ? Green : LightGreen;
            const unsigned h = Scatter(x, y);
            if (h % 23 == 0) colour = Yellow;
            else if (h % 29 == 0) colour = White;
            else if (h % 37 == 0) colour = LightMagenta;
            At(p, x, y) = colour;
        }
    }
    // The red cottage: walls, a dark roof, a chimney, a door and a lit window.
    Box(p, 6, 22, 19, 32, Red);
    for (int y = 15; y <= 21; ++y) {
        const int half = (y - 15) * 3 / 2 + 1;
        Box(p, std::max(4, 12 - half), y, std::min(21, 13 + half), y, DarkGrey);
    }
    Box(p, 16, 14, 17, 17, Red);
    Box(p, 9, 26, 11, 32, Brown);
    Box(p, 14, 24, 17, 27, Yellow);
    // The birch's crown; its white trunk is drawn on the cells.
    Disc(p, 25, 12, 4.5, 4, LightGreen);
    Disc(p, 28, 15, 3.5, 3, LightGreen);
    Disc(p, 23, 16, 3, 2.5, Green);
    // The maypole's crossbar and its two wreaths.
    Box(p, 30, 18, 40, 18, Green);
    for (const int x : {30, 40}) {
        Box(p, x - 1, 20, x + 1, 22, LightGreen);
        At(p, x, 21) = sky;
    }
    return p;
}

Cell CellOf(std::uint8_t top, std::uint8_t bottom, int row) {
    if (top == sky && bottom == sky) return skyCells[static_cast<std::size_t>(row)];
    const auto r = static_cast<std::size_t>(row);
    if (top == sky) top = skyColour[r];
    if (bottom == sky) bottom = skyColour[r];
    if (top == bottom) return {full, top, top};
    return {upperHalf, top, bottom};
}

Cells PaintCells() {
    const Pixels p = PaintPixels();
    Cells cells;
    for (int row = 0; row < pictureRows; ++row) {
        for (int x = 0; x < pictureColumns; ++x) {
            const auto r = static_cast<std::size_t>(row), c = static_cast<std::size_t>(x);
            const std::uint8_t top = p[2 * r][c], bottom = p[2 * r + 1][c];
            Cell cell = CellOf(top, bottom, row);
            // A glow of shaded cells around the sun.
            const double dx = x - sunX, dy = 2 * row + 1 - sunY;
            const double distance = std::sqrt(dx * dx + dy * dy);
            if (top == sky && bottom == sky && distance <= sunRadius + 3.0) cell = {shades[0], Yellow, cell.Main()};
            // Ripples on the lake, and the sun's road across it.
            if (top == Blue && bottom == Blue) {
                const unsigned h = Scatter(x, row);
                const double road = 1.5 + (row - 15) * 0.6;
                if (std::abs(dx) <= road && h % 3 != 0) cell = {row % 2 ? lowerHalf : upperHalf, Yellow, Blue};
                else if (h % 7 == 0) cell = {upperHalf, LightBlue, Blue};
                else if (h % 11 == 0) cell = {shades[0], LightBlue, Blue};
            }
            cells[r][c] = cell;
        }
    }
    auto overlay = [&](int x, int row, std::string_view glyph, std::uint8_t colour) {
        Cell& cell = cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(x)];
        cell = {glyph, colour, cell.glyph == full ? cell.fg : cell.bg};
    };
    // The cottage's white corners, the birch trunk with its dark marks, the maypole.
    for (int row = 11; row <= 16; ++row) {
        overlay(6, row, leftHalf, White);
        overlay(19, row, rightHalf, White);
    }
    for (int row = 9; row <= 19; ++row) overlay(25, row, rightHalf, row % 4 == 1 ? DarkGrey : White);
    for (int row = 7; row <= 21; ++row) overlay(35, row, leftHalf, row % 3 == 0 ? LightGreen : Green);
    return cells;
}

// Terminal output through terminfo.
class Output {
public:
    bool Open() {
        int error = 0;
        if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) return false;
        cup_ = Capability("cup");
        setaf_ = Capability("setaf");
        setab_ = Capability("setab");
        sgr0_ = Capability("sgr0");
        civis_ = Capability("civis");
        cnorm_ = Capability("cnorm");
        clear_ = Capability("clear");
        colours_ = tigetnum(const_cast<char*>("colors"));
        winsize size {};
        rows_ = 25;
        columns_ = pictureColumns;
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
            rows_ = size.ws_row;
            columns_ = size.ws_col;
        }
        return cup_ != nullptr;
    }
    // What puts the terminal back: ordinary colours and a visible cursor.
    std::string RestoreText() const {
        std::string text;
        if (sgr0_) text += sgr0_;
        if (cnorm_) text += cnorm_;
        return text;
    }
    void Begin() {
        Put(civis_);
        if (sgr0_) Put(sgr0_);
        if (clear_) Put(clear_);
        shownFg_ = shownBg_ = -1;
    }
    void Draw(int row, int column, const Cell& cell) {
        if (row >= rows_ || column >= columns_) return;
        Put(tiparm(cup_, row, column));
        if (colours_ >= 8 && setaf_ && setab_) {
            const int fg = Terminal(cell.fg), bg = Terminal(cell.bg);
            if (fg != shownFg_) Put(tiparm(setaf_, fg));
            if (bg != shownBg_) Put(tiparm(setab_, bg));
            shownFg_ = fg;
            shownBg_ = bg;
        }
        std::fwrite(cell.glyph.data(), 1, cell.glyph.size(), stdout);
    }
    void Text(int row, int column, std::string_view text, std::uint8_t fg) {
        if (row >= rows_) return;
        Put(tiparm(cup_, row, column));
        if (colours_ >= 8 && setaf_ && setab_) {
            Put(tiparm(setaf_, Terminal(fg)));
            Put(tiparm(setab_, 0));
            shownFg_ = Terminal(fg);
            shownBg_ = 0;
        }
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
    // Ordinary colours, the cursor visible again on the row below the caption.
    void End() {
        if (sgr0_) Put(sgr0_);
        Put(tiparm(cup_, std::min(captionRow + 1, rows_ - 1), 0));
        Put(cnorm_);
        std::fflush(stdout);
    }
    void Flush() { std::fflush(stdout); }

private:
    static const char* Capability(const char* name) {
        const char* value = tigetstr(const_cast<char*>(name));
        return value == nullptr || value == reinterpret_cast<const char*>(-1) ? nullptr : value;
    }
    static void Put(const char* text) {
        if (text) putp(text);
    }
    // Sixteen colours where the terminal has them, the dark eight otherwise.
    int Terminal(std::uint8_t pc) const { return colours_ >= 16 ? terminalColour[pc] : terminalColour[pc & 7]; }

    const char* cup_ = nullptr;
    const char* setaf_ = nullptr;
    const char* setab_ = nullptr;
    const char* sgr0_ = nullptr;
    const char* civis_ = nullptr;
    const char* cnorm_ = nullptr;
    const char* clear_ = nullptr;
    int colours_ = 0;
    int rows_ = 25;
    int columns_ = pictureColumns;
    int shownFg_ = -1;
    int shownBg_ = -1;
};

constexpr std::string_view caption = " Midsommar vid Glimsjön  ·  bild av Teo Rask";
constexpr std::string_view keyHint = "Tryck på en tangent ";

// Columns that a UTF-8 text takes: one for each character.
int Width(std::string_view utf8) {
    int width = 0;
    for (const char c : utf8) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return width;
}

// How far a cell lies from the sun, in steps of the dawn: counted in pixels, two to a cell row.
int DawnStep(int row, int x) {
    const double dx = x - sunX, dy = 2 * row + 1 - sunY;
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

void DrawAll(Output& out, const Cells& cells) {
    for (int row = 0; row < pictureRows; ++row) {
        for (int x = 0; x < pictureColumns; ++x) out.Draw(row, x, cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(x)]);
    }
}

// Each step brings a ring of cells on by one shade: ░, ▒, ▓ in the cell's own colour on black,
// then the cell itself. A key ends the dawn and shows the whole picture.
void Dawn(Output& out, const Cells& cells, const demo::RawKeys& keys) {
    constexpr int stepMilliseconds = 18;
    int last = 0;
    for (int row = 0; row < pictureRows; ++row) {
        for (int x = 0; x < pictureColumns; ++x) last = std::max(last, DawnStep(row, x));
    }
    for (int step = 0; step <= last + static_cast<int>(shades.size()); ++step) {
        for (int row = 0; row < pictureRows; ++row) {
            for (int x = 0; x < pictureColumns; ++x) {
                const Cell& cell = cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(x)];
                const int stage = step - DawnStep(row, x);
                if (stage < 0 || stage > static_cast<int>(shades.size())) continue;
                if (stage == static_cast<int>(shades.size())) out.Draw(row, x, cell);
                else out.Draw(row, x, {shades[static_cast<std::size_t>(stage)], cell.Main(), Black});
            }
        }
        out.Flush();
        if (keys.KeyWaiting(stepMilliseconds)) {
            keys.TakeKey();
            DrawAll(out, cells);
            return;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool fade = false;
    for (int i = 1; i < argc; ++i) {
        if (strcasecmp(argv[i], "/FAD") == 0) fade = true;
    }
    Output out;
    if (!out.Open()) {
        std::fputs("BILD.PRG: terminalen är okänd, kontrollera TERM.\n", stderr);
        return 1;
    }
    const Cells cells = PaintCells();
    {
        const demo::RawKeys keys(out.RestoreText());
        out.Begin();
        if (fade) Dawn(out, cells, keys);
        else DrawAll(out, cells);
        out.Text(captionRow, 0, caption, White);
        out.Text(captionRow, pictureColumns - Width(keyHint) - 1, keyHint, DarkGrey);
        out.Flush();
        keys.TakeKey();
        out.End();
    }
    return 0;
}
