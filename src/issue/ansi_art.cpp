// Interpreting ANSI art into rows of cells.
#include "issue/ansi_art.h"

#include <algorithm>
#include <array>

namespace issue {

namespace {

// Turns a stream of text and ANSI escape sequences into rows of cells, each a character with a PC
// attribute byte. Feed takes the bytes through three modes (text, escape, sequence) kept in
// members, so a sequence may be split between two calls. Plain bytes go to Glyph, finished
// sequences to Sequence, which picks the erase, colour or cursor method. These share the cursor
// and the current colours, and rows are added only as RowAt is asked for them. What is not
// understood is noted with its offset, and the picture goes on.
constexpr std::uint8_t escapeByte = 27;
constexpr std::uint8_t ctrlZ = 26;
constexpr int tabWidth = 8;
// Cursor rows beyond this are held here: far below any row kept, and far from overflowing.
constexpr std::int64_t deepestRow = std::int64_t{1} << 40;
// A parameter's value is held to this; no work moves further.
constexpr int largestParameter = 9999;
// Longer parameter texts are not a sequence of any work.
constexpr std::size_t longestSequence = 64;

// The PC numbers its colours blue first, ANSI red first: ANSI colour n is PC colour ansiToPcColour[n].
constexpr std::array<int, 8> ansiToPcColour{0, 4, 2, 6, 1, 5, 3, 7};

// The three ranges do not overlap and together cover 0x20 to 0x7E; a byte outside them breaks a
// sequence off in Feed.
bool IsParameterByte(std::uint8_t c) { return c >= 0x30 && c <= 0x3F; }
bool IsIntermediateByte(std::uint8_t c) { return c >= 0x20 && c <= 0x2F; }
bool IsFinalByte(std::uint8_t c) { return c >= 0x40 && c <= 0x7E; }

// The parameters of `text` (digits and ';' only): an empty one is -1. False when it holds
// anything else.
bool Parameters(std::string_view text, std::vector<int>& values) {
    values.clear();
    int value = -1;
    for (const char c : text) {
        if (c == ';') {
            values.push_back(value);
            value = -1;
        } else if (c >= '0' && c <= '9') {
            // Held at every digit, not at the end, so that a long run of digits cannot overflow
            // the int.
            value = std::min(largestParameter, (value < 0 ? 0 : value) * 10 + (c - '0'));
        } else {
            return false;
        }
    }
    // The last parameter has no ';' after it. An empty text therefore gives one -1, and "5;;7"
    // gives 5, -1, 7.
    values.push_back(value);
    return true;
}

// Parameter `k`, with `fallback` where it is missing or empty (and, for moves, where it is 0).
int ValueOr(const std::vector<int>& values, std::size_t k, int fallback, bool zeroIsFallback) {
    if (k >= values.size() || values[k] < 0 || (zeroIsFallback && values[k] == 0)) return fallback;
    return values[k];
}

}  // namespace

AnsiArtInterpreter::AnsiArtInterpreter(ArtOptions options) : options_(options) {
    // At least one column, so that columns - 1 is a valid cursor column.
    options_.columns = std::clamp(options_.columns, 1, 1000);
}

// Bits 0 to 3 are the foreground (8 for bold), bits 4 to 6 the background, bit 7 blink. After
// "1;33;44" the foreground is 6 + 8 = 14 and the background 1, which gives 0x1E. Reverse swaps
// before bold is added, so bold brightens the colour that ends up in front.
std::uint8_t AnsiArtInterpreter::Attribute() const {
    int fg = foreground_;
    int bg = background_;
    if (reverse_) std::swap(fg, bg);
    int foreground = fg | (bold_ ? 8 : 0);
    if (concealed_) foreground = bg;
    return static_cast<std::uint8_t>(foreground | (bg << 4) | (blink_ ? 0x80 : 0));
}

// Null for a row outside the picture; rowsCut_ records only rows too deep, not negative ones.
// Growing rows_ may move its cells, so the pointer holds only until the next call.
ArtRow* AnsiArtInterpreter::RowAt(std::int64_t row) {
    if (row < 0 || row >= static_cast<std::int64_t>(options_.maxRows)) {
        rowsCut_ = rowsCut_ || row >= 0;
        return nullptr;
    }
    const auto index = static_cast<std::size_t>(row);
    if (rows_.size() <= index) rows_.resize(index + 1);
    return &rows_[index];
}

void AnsiArtInterpreter::NewRow() {
    column_ = 0;
    row_ = std::min(row_ + 1, deepestRow);
}

void AnsiArtInterpreter::Glyph(std::uint8_t c) {
    // A column past the cells of a row is not stored, but the cursor still advances, so the wrap
    // stays at options_.columns.
    if (ArtRow* row = RowAt(row_); row != nullptr && column_ < artRowCells) {
        (*row)[static_cast<std::size_t>(column_)] = ArtCell{c, Attribute()};
    }
    // The PC's cursor leaves the last column at once: the next glyph goes to the next row.
    if (++column_ >= options_.columns) NewRow();
}

// Both columns are inclusive. The blanks take the current attribute, so erasing paints with the
// background in force.
void AnsiArtInterpreter::Erase(std::int64_t row, int fromColumn, int toColumn) {
    ArtRow* cells = RowAt(row);
    if (cells == nullptr) return;
    const ArtCell blank{' ', Attribute()};
    for (int c = std::max(0, fromColumn); c <= std::min(toColumn, artRowCells - 1); ++c) {
        (*cells)[static_cast<std::size_t>(c)] = blank;
    }
}

// Cuts the rows off rather than blanking them: if the cursor writes there again, they come back
// with default cells, not in the current colour as after Erase.
void AnsiArtInterpreter::EraseRows(std::int64_t fromRow) {
    if (fromRow < 0) fromRow = 0;
    if (fromRow < static_cast<std::int64_t>(rows_.size())) rows_.resize(static_cast<std::size_t>(fromRow));
}

// Each text is kept once, with the offset where it was first seen, up to mostUnknownKept; the
// empty text stands for a lone ESC.
void AnsiArtInterpreter::Unknown(std::uint64_t offset, std::size_t length, std::string text) {
    if (unknown_.size() >= mostUnknownKept) return;
    for (const ArtSequence& seen : unknown_) {
        if (seen.text == text) return;
    }
    unknown_.push_back(ArtSequence{offset, length, std::move(text)});
}

// Parameters yields at least one value, so "ESC[m" arrives as a single -1 and resets like 0. An
// unknown value clears `known`, but the values around it still take effect.
void AnsiArtInterpreter::Sgr(const std::vector<int>& values, bool& known) {
    for (const int given : values) {
        const int v = given < 0 ? 0 : given;
        if (v == 0) {
            foreground_ = 7;
            background_ = 0;
            bold_ = blink_ = reverse_ = concealed_ = false;
        } else if (v == 1) {
            bold_ = true;
        } else if (v == 5 || v == 6) {
            blink_ = true;
        } else if (v == 7) {
            reverse_ = true;
        } else if (v == 8) {
            concealed_ = true;
        } else if (v == 22) {
            bold_ = false;
        } else if (v == 25) {
            blink_ = false;
        } else if (v == 27) {
            reverse_ = false;
        } else if (v == 28) {
            concealed_ = false;
        } else if (v >= 30 && v <= 37) {
            // 31 (ANSI red) is index 1, which gives PC colour 4.
            foreground_ = ansiToPcColour[static_cast<std::size_t>(v - 30)];
        } else if (v == 39) {
            foreground_ = 7;
        } else if (v >= 40 && v <= 47) {
            background_ = ansiToPcColour[static_cast<std::size_t>(v - 40)];
        } else if (v == 49) {
            background_ = 0;
        } else {
            known = false;
        }
    }
}

bool AnsiArtInterpreter::Move(std::uint8_t final, const std::vector<int>& values) {
    const int count = ValueOr(values, 0, 1, true);
    switch (final) {
    case 'A': row_ = std::max<std::int64_t>(0, row_ - count); break;
    case 'B': row_ = std::min(row_ + count, deepestRow); break;
    case 'C': column_ = std::min(options_.columns - 1, column_ + count); break;
    case 'D': column_ = std::max(0, column_ - count); break;
    case 'H':
    case 'f':
        // Positions are 1-based in the sequence and 0-based here: "5;10" gives row 4, column 9,
        // and no parameters give the top left corner.
        row_ = ValueOr(values, 0, 1, true) - 1;
        column_ = std::min(options_.columns, ValueOr(values, 1, 1, true)) - 1;
        break;
    case 's':
        savedRow_ = row_;
        savedColumn_ = column_;
        break;
    case 'u':
        row_ = savedRow_;
        column_ = savedColumn_;
        break;
    default: return false;
    }
    return true;
}

bool AnsiArtInterpreter::EraseInDisplay(int how) {
    switch (how) {
    case 0:
        Erase(row_, column_, options_.columns - 1);
        EraseRows(row_ + 1);
        return true;
    case 1:
        // Bounded by the rows that exist: the cursor may be as deep as deepestRow, and rows not
        // yet made have nothing to erase.
        for (std::int64_t r = 0; r < row_ && r < static_cast<std::int64_t>(rows_.size()); ++r) {
            Erase(r, 0, options_.columns - 1);
        }
        Erase(row_, 0, column_);
        return true;
    case 2:
        // Clearing the whole display also brings the cursor home; the other two forms leave it in
        // place.
        EraseRows(0);
        row_ = 0;
        column_ = 0;
        return true;
    default: return false;
    }
}

bool AnsiArtInterpreter::EraseInLine(int how) {
    switch (how) {
    case 0: Erase(row_, column_, options_.columns - 1); return true;
    case 1: Erase(row_, 0, column_); return true;
    case 2: Erase(row_, 0, options_.columns - 1); return true;
    default: return false;
    }
}

void AnsiArtInterpreter::Sequence(std::uint8_t final) {
    const std::string_view text(sequence_);
    const std::string_view parameterText = text.substr(1, text.size() - 2);  // between '[' and the final
    std::vector<int> values;
    bool known = false;
    // Too long a text is tested first, so its parameters are never acted on.
    if (text.size() > longestSequence || !Parameters(parameterText, values)) {
        // Private and intermediate forms: only those that change nothing in a picture are known.
        known = (final == 'h' || final == 'l') && (parameterText == "?25" || (parameterText == "?7" && final == 'h'));
    } else if (final == 'J') {
        known = EraseInDisplay(ValueOr(values, 0, 0, false));
    } else if (final == 'K') {
        known = EraseInLine(ValueOr(values, 0, 0, false));
    } else if (final == 'm') {
        known = true;
        Sgr(values, known);
    } else {
        known = Move(final, values);
    }
    // The added 1 is the ESC, which sequence_ does not hold.
    if (!known) Unknown(sequenceStart_, sequence_.size() + 1, sequence_);
}

void AnsiArtInterpreter::Feed(std::string_view bytes) {
    // offset_ runs on across calls and advances on `continue` too, so sequenceStart_ is a position
    // in the whole stream.
    for (std::size_t i = 0; i < bytes.size() && !finished_; ++i, ++offset_) {
        const auto c = static_cast<std::uint8_t>(bytes[i]);
        if (mode_ == Mode::escape) {
            if (c == '[') {
                sequence_.assign(1, '[');
                mode_ = Mode::sequence;
                continue;
            }
            // An ESC not followed by '[' is skipped alone; the byte after it counts as itself.
            Unknown(sequenceStart_, 1, std::string());
            // Control falls through to the switch below: in ESC ESC '[' the second ESC starts a
            // new sequence.
            mode_ = Mode::text;
        } else if (mode_ == Mode::sequence) {
            if (IsParameterByte(c) || IsIntermediateByte(c)) {
                // One byte more than the limit may be stored, so that an overlong sequence still
                // measures as too long in Sequence while the buffer stays small.
                if (sequence_.size() <= longestSequence) sequence_.push_back(static_cast<char>(c));
                continue;
            }
            if (IsFinalByte(c)) {
                sequence_.push_back(static_cast<char>(c));
                Sequence(c);
                mode_ = Mode::text;
                continue;
            }
            // A sequence broken off by a byte that cannot stand in one: skipped up to that byte,
            // which counts as itself.
            Unknown(sequenceStart_, sequence_.size() + 1, sequence_);
            mode_ = Mode::text;
        }
        switch (c) {
        case ctrlZ: finished_ = true; break;
        case escapeByte:
            mode_ = Mode::escape;
            sequenceStart_ = offset_;
            break;
        case '\r': column_ = 0; break;
        // A glyph in the last column has already moved the cursor down, so a line feed right after
        // a full row leaves an empty row.
        case '\n': NewRow(); break;
        case '\t': {
            const std::int64_t row = row_;
            // A tab writes spaces over what is there, at least one: from column 3 it writes five
            // and stops at column 8.
            do Glyph(' ');
            while (row_ == row && column_ % tabWidth != 0);
            break;
        }
        // Control bytes without a case above are drawn as characters too.
        default: Glyph(c);
        }
    }
}

// Gives at least one row, even when nothing was drawn.
std::vector<ArtRow> AnsiArtInterpreter::Rows() const {
    if (rows_.empty()) return std::vector<ArtRow>(1);
    return rows_;
}

bool IsAnsiArt(std::string_view fileName, bool hasSauce, bool sauceSaysAnsi, bool loadingScreen) {
    // A SAUCE record decides alone, even against the extension; the name counts only without one.
    if (hasSauce) return sauceSaysAnsi;
    if (loadingScreen || fileName.size() < 4) return false;
    const std::string_view extension = fileName.substr(fileName.size() - 4);
    constexpr std::string_view ans = ".ANS";
    for (std::size_t k = 0; k < ans.size(); ++k) {
        const char c = extension[k];
        const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        if (upper != ans[k]) return false;
    }
    return true;
}

// An ESC with no '[' right after it, or at the very end, does not count. `first` is set only when
// the result is true.
bool HoldsAnsiSequence(std::string_view bytes, std::size_t& first) {
    for (std::size_t at = bytes.find(static_cast<char>(escapeByte)); at != std::string_view::npos;
         at = bytes.find(static_cast<char>(escapeByte), at + 1)) {
        if (at + 1 < bytes.size() && bytes[at + 1] == '[') {
            first = at;
            return true;
        }
    }
    return false;
}

}  // namespace issue
