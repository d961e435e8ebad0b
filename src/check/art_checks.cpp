// Art checks: the reader's own interpreter run over the file's bytes.
#include "check/art_checks.h"

#include <algorithm>

#include "issue/ansi_art.h"
#include "issue/art_file.h"
#include "issue/file_names.h"
#include "issue/sauce_record.h"

namespace check {

namespace {

// Decides whether a shown file is ANSI art and reports the sequences and rows that will not show
// as meant. CheckArt takes the bytes from the Report, cuts them where the content ends, then goes
// one of two ways: text that is not art gets at most one finding, for its first ANSI sequence,
// while art is fed whole to the interpreter, which is then asked what it did not know or keep.
// IsArt applies the same test, so a role chosen with it agrees with CheckArt.
constexpr char ctrlZ = 26;

// The printable form of a sequence for a message: ESC, then its text.
std::string Shown(const std::string& text) {
    std::string out = "ESC";
    for (const char c : text) {
        // Unsigned, because a negative char would index the digit string out of range; byte 0x9B
        // comes out as \x9B.
        const auto b = static_cast<unsigned char>(c);
        out += b >= 0x20 && b < 0x7F ? std::string(1, c)
                                     : "\\x" + std::string{"0123456789ABCDEF"[b >> 4]} + "0123456789ABCDEF"[b & 15];
    }
    return out;
}

}  // namespace

bool IsArt(Report& report, const std::string& file) {
    const std::string* all = report.Bytes(file);
    if (all == nullptr) return false;
    return issue::IsArtFile(file, issue::ReadSauceRecord(*all, all->size()));
}

void CheckArt(Report& report, const std::string& file) {
    const std::string* all = report.Bytes(file);
    if (all == nullptr) return;
    const auto sauce = issue::ReadSauceRecord(*all, all->size());
    // Without a Ctrl-Z find gives npos, the largest value, so the file size or the SAUCE content
    // end wins.
    const std::size_t end = std::min(
        {all->find(ctrlZ), all->size(), sauce.has_value() ? static_cast<std::size_t>(sauce->contentEnd) : all->size()});
    // The content starts at byte 0, so an offset in it is also the offset in the file.
    const std::string_view content = std::string_view(*all).substr(0, end);
    if (!issue::IsArtFile(file, sauce)) {
        std::size_t first = 0;
        if (!issue::HoldsAnsiSequence(content, first)) return;
        const bool loading = file == issue::loadingScreenFileName;
        report.At(
            file, first, 2, Code::AnsiNotArt,
            std::string("an ANSI escape sequence in a file that is not ANSI art for the reader: it shows as escape "
                        "codes (") +
                (loading ? "a loading screen is art only with a SAUCE record of type ANSi"
                         : "name the file .ANS, or give it a SAUCE record of type ANSi") +
                ")");
        return;
    }
    issue::AnsiArtInterpreter art({.columns = issue::ArtColumns(sauce), .maxRows = core::maxTextLines});
    art.Feed(content);
    for (const issue::ArtSequence& unknown : art.Unknown()) {
        report.At(file, unknown.offset, unknown.length, Code::UnknownAnsiSequence,
                  Shown(unknown.text) +
                      " is a sequence the reader does not know: it is skipped, and the art may "
                      "look otherwise than the maker saw it");
    }
    if (art.RowsCut()) {
        report.OnFile(file, Code::IgnoredLines,
                      "the art is taller than " + std::to_string(core::maxTextLines) +
                          " rows: the reader shows its first " + std::to_string(core::maxTextLines));
    }
}

}  // namespace check
