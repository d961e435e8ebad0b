// Byte checks of text files.
#include "check/byte_checks.h"

#include <algorithm>
#include <cstdint>

#include "check/reading_listener.h"
#include "issue/sauce_record.h"
#include "text/cp437.h"

namespace check {

namespace {

// Reports the bytes of one file that the reader takes otherwise than an editor shows them.
// CheckBytes first finds where reading ends, at a Ctrl-Z, a SAUCE trailer or the end of the file,
// and reports what lies behind that point. It then walks the bytes before it once for TABs, NULs
// and lone line feeds, with the role deciding which of these count, and last hands the same bytes
// to IsModernUtf8. A file whose bytes the Report cannot give yields no findings here.
constexpr char ctrlZ = 26;

// Title and author are each left out when empty; with neither, the note starts "a SAUCE record:
// the description".
std::string SauceNote(const issue::SauceRecord& sauce) {
    std::string named;
    if (!sauce.title.empty()) named += " " + Quoted(sauce.title);
    if (!sauce.author.empty()) named += " by " + Quoted(sauce.author);
    return "a SAUCE record" + named + ": the description art tools write after the work; the reader never shows it";
}

}  // namespace

// One malformed sequence makes the whole text not UTF-8, even after good ones, so `first` counts
// only when the result is true. Pure ASCII gives false as well. "caf" followed by C3 A9 gives true
// with `first` 3, while "caf" followed by 82, the code page 437 form of the same letter, gives
// false.
bool IsModernUtf8(const std::string& bytes, std::size_t& first) {
    bool found = false;
    for (std::size_t i = 0; i < bytes.size();) {
        if (static_cast<std::uint8_t>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t codePoint = 0;
        const std::size_t length = platform::Utf8SequenceAt(bytes, i, codePoint);
        if (length == 0) return false;
        if (!found) first = i;
        found = true;
        i += length;
    }
    return found;
}

void CheckBytes(Report& report, const std::string& file, TextRole role) {
    const bool lineEndsMatter = role != TextRole::colourFile && role != TextRole::art;
    const std::string* all = report.Bytes(file);
    if (all == nullptr) return;
    // The reader reads up to the first Ctrl-Z; a run of Ctrl-Z at the very end is the old
    // end-of-file padding and harmless, and so is a SAUCE record after it, which art tools write.
    const auto sauce = issue::ReadSauceRecord(*all, all->size());
    const std::size_t trailer = sauce.has_value() ? static_cast<std::size_t>(sauce->trailerStart) : all->size();
    const std::size_t end = std::min({all->find(ctrlZ), all->size(), trailer});
    // In a file of 100 bytes without SAUCE and with a Ctrl-Z at 90, bytes 91 to 99 being Ctrl-Z
    // too give npos and no finding; a letter at 95 gives one, placed at 90. The bound `trailer`
    // keeps the SAUCE record itself from counting as lost text.
    if (const std::size_t more = all->find_first_not_of(ctrlZ, end); more != std::string::npos && more < trailer) {
        report.At(file, end, 1, Code::EarlyCtrlZ,
                  "a Ctrl-Z ends the file here for the reader: nothing after it is read");
    }
    if (sauce.has_value()) report.At(file, trailer, all->size() - trailer, Code::SauceRecord, SauceNote(*sauce));
    const std::string bytes = all->substr(0, end);
    bool nulOnLine = false;
    bool tabOnLine = false;
    bool lineFeedSeen = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // Starting afresh at each line end limits TAB and NUL to one finding a line; lineFeedSeen
        // is never reset, so lone line feeds give one a file.
        if (c == '\r' || c == '\n') nulOnLine = tabOnLine = false;
        // The reader writes every byte as its glyph, as DOS's screen does: a TAB is one "○".
        if (c == '\t' && (role == TextRole::catalogue || role == TextRole::shownText) && !tabOnLine) {
            tabOnLine = true;
            report.At(file, i, 1, Code::Tab,
                      role == TextRole::shownText
                          ? "a TAB shows as \u201C\u25CB\u201D in the reader, not as blanks (lumora check --fix "
                            "expands it to blanks up to the next multiple of 8 columns)"
                          : "a TAB shows as \u201C\u25CB\u201D in the reader, not as blanks");
        }
        if (c == '\0' && !nulOnLine) {
            nulOnLine = true;
            report.At(file, i, 1, Code::NulByte, "a NUL byte: it shows as a blank");
        }
        // In "a\r\nb\nc" the line feed at 2 passes and the one at 4 is reported.
        if (c == '\n' && (i == 0 || bytes[i - 1] != '\r') && lineEndsMatter && !lineFeedSeen) {
            lineFeedSeen = true;
            report.At(file, i, 1, Code::LfLineEnds,
                      "a line feed without a carriage return is no line end for the reader: the lines around it are "
                      "read as one (lumora check --fix makes them CR LF)");
        }
    }
    std::size_t first = 0;
    if (IsModernUtf8(bytes, first)) {
        report.At(file, first, 1, Code::Utf8Text,
                  "the text is UTF-8: the reader shows code page 437, so these letters come out wrong (lumora check "
                  "--fix converts it when every character has a code page 437 form)");
    }
}

}  // namespace check
