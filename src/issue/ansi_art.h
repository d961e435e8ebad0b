// ANSI art: code page 437 text with ESC [ sequences (colours, cursor moves, erases), drawn into
// rows of the PC's cells, character and attribute, as an art viewer on a PC shows it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace issue {

struct ArtCell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 7;  // bits 0-3 foreground, 4-6 background, 7 blink (or a bright background)
    bool operator==(const ArtCell&) const = default;
};

inline constexpr int artRowCells = 80;
using ArtRow = std::array<ArtCell, artRowCells>;

// A sequence the interpreter does not act on: `length` bytes from `offset` (0-based, counted
// in the bytes fed), starting with its ESC. `text` is the sequence after the ESC.
struct ArtSequence {
    std::uint64_t offset = 0;
    std::size_t length = 0;
    std::string text;
};

struct ArtOptions {
    int columns = artRowCells;  // where a line wraps, 1 to 1000; rows keep their first 80 cells
    std::size_t maxRows = 500;  // what is drawn below the last of these is dropped
};

// Interprets the bytes of a work fed to it in order, into rows from the top of the work; the
// canvas is as tall as the work, so a cursor move never scrolls anything away. A Ctrl-Z ends
// the work (what follows is a SAUCE record or padding).
//
// Bytes act as they do when an art viewer draws a work on the PC: CR goes to column 1, LF to
// column 1 of the next row, TAB writes blanks up to the next multiple of 8 columns, ESC begins a
// sequence, and every other byte is a glyph, the control range included (BS shows as ◘, BEL as
// •): works use those glyphs. Writing in the last column moves the cursor to the next row at
// once, so an 80-column line needs no line end, and one followed by CR LF leaves a blank row,
// as on the PC.
//
// Sequences (ESC [, parameters, a final letter): SGR m (0 reset, 1 bold as a bright foreground,
// 5 blink, 7 reverse, 8 concealed, 22, 25, 27, 28 off, 30-37 and 39 foreground, 40-47 and 49
// background); cursor moves A B C D, H and f, s and u (save and restore); erases J (0, 1, 2:
// 2 clears the work and homes the cursor) and K (0, 1, 2) in the colour in force. ?7h (wrap,
// which is always on) and ?25h/?25l (the cursor, which a work never shows) change nothing and
// are known. Every other sequence is skipped, and kept in Unknown(), each different one once.
class AnsiArtInterpreter {
public:
    explicit AnsiArtInterpreter(ArtOptions options = {});

    void Feed(std::string_view bytes);
    // True once a Ctrl-Z has been fed: the rest is not the work.
    bool Finished() const { return finished_; }

    // The rows from the first to the lowest one written or erased (none after ESC [ 2 J), at
    // least one.
    std::vector<ArtRow> Rows() const;
    // Whether something was drawn below row maxRows and dropped.
    bool RowsCut() const { return rowsCut_; }
    const std::vector<ArtSequence>& Unknown() const { return unknown_; }

    static constexpr std::size_t mostUnknownKept = 50;

private:
    enum class Mode { text, escape, sequence };

    void Glyph(std::uint8_t c);
    void Sequence(std::uint8_t final);
    // Each false when its sequence is none it knows.
    bool Move(std::uint8_t final, const std::vector<int>& values);
    bool EraseInDisplay(int how);
    bool EraseInLine(int how);
    void Sgr(const std::vector<int>& values, bool& known);
    void Erase(std::int64_t row, int fromColumn, int toColumn);  // columns 0-based, inclusive
    void EraseRows(std::int64_t fromRow);                        // every row from `fromRow` on
    void NewRow();
    void Unknown(std::uint64_t offset, std::size_t length, std::string text);
    std::uint8_t Attribute() const;
    ArtRow* RowAt(std::int64_t row);  // nullptr below maxRows; adds blank rows as needed

    ArtOptions options_;
    std::vector<ArtRow> rows_;
    std::vector<ArtSequence> unknown_;
    std::uint64_t offset_ = 0;  // of the next byte fed
    Mode mode_ = Mode::text;
    std::uint64_t sequenceStart_ = 0;
    std::string sequence_;  // after the ESC
    bool finished_ = false;
    bool rowsCut_ = false;

    std::int64_t row_ = 0;  // 0-based
    int column_ = 0;        // 0-based, below options_.columns
    std::int64_t savedRow_ = 0;
    int savedColumn_ = 0;

    int foreground_ = 7;  // 0-7
    int background_ = 0;  // 0-7
    bool bold_ = false;
    bool blink_ = false;
    bool reverse_ = false;
    bool concealed_ = false;
};

// Whether a file is shown as ANSI art: with a SAUCE record when the record says data type
// Character, file type ANSi or ANSiMation; without one when its name ends in ".ANS" (in any
// letter case) and it is not the loading screen, which is art only with its record.
bool IsAnsiArt(std::string_view fileName, bool hasSauce, bool sauceSaysAnsi, bool loadingScreen);

// Whether `bytes` hold an ANSI sequence: ESC followed by "[". The offset of the first is put in
// `first`.
bool HoldsAnsiSequence(std::string_view bytes, std::size_t& first);

}  // namespace issue
