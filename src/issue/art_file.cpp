// ANSI art files in the text store.
#include "issue/art_file.h"

#include <algorithm>
#include <string>

#include "files/text_file.h"
#include "issue/ansi_art.h"
#include "issue/file_names.h"

namespace issue {

namespace {

constexpr std::size_t chunkSize = 4096;

}  // namespace

std::optional<SauceRecord> ReadFileSauce(core::Reader& r) {
    auto& file = r.platform.dataFile;
    file.OpenRead(r.state.articleFileName);
    // Only the end of the file can hold the record: the last tailSize bytes read are kept in a
    // ring, which grows only as far as a short file needs.
    std::string ring;
    std::size_t next = 0;  // where the ring's next byte goes once it is full
    std::uint64_t size = 0;
    for (std::string_view ahead = file.Buffered(); !ahead.empty(); ahead = file.Buffered()) {
        file.Skip(ahead.size());
        size += ahead.size();
        const std::size_t growth = std::min(ahead.size(), SauceRecord::tailSize - ring.size());
        ring.append(ahead.substr(0, growth));
        // Once full, the ring takes the rest over its oldest bytes, up to its end and on from
        // its start.
        for (std::string_view rest = ahead.substr(growth); !rest.empty();) {
            const std::size_t piece = std::min(rest.size(), ring.size() - next);
            ring.replace(next, piece, rest.substr(0, piece));
            rest.remove_prefix(piece);
            next = (next + piece) % ring.size();
        }
    }
    file.Close();
    // The ring's oldest byte is at `next`.
    std::rotate(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(next), ring.end());
    return ReadSauceRecord(ring, size);
}

bool IsArtFile(std::string_view fileName, const std::optional<SauceRecord>& sauce) {
    return IsAnsiArt(fileName, sauce.has_value(), sauce.has_value() && sauce->IsAnsiArt(),
                     fileName == loadingScreenFileName);
}

int ArtColumns(const std::optional<SauceRecord>& sauce) {
    if (!sauce.has_value() || sauce->tInfo1 <= artRowCells) return artRowCells;
    return sauce->tInfo1;
}

void LoadArtFile(core::Reader& r, const std::optional<SauceRecord>& sauce) {
    auto& s = r.state;
    auto& file = r.platform.dataFile;
    AnsiArtInterpreter art({.columns = ArtColumns(sauce), .maxRows = static_cast<std::size_t>(core::maxTextLines)});
    file.OpenRead(s.articleFileName);
    // The content ends at the record (or the Ctrl-Z before it); the interpreter also stops at a
    // Ctrl-Z of its own, at the latest one chunk later.
    const std::uint64_t end = sauce.has_value() ? sauce->contentEnd : UINT64_MAX;
    std::uint64_t offset = 0;
    std::string chunk;
    for (int c = 0; !art.Finished() && offset < end && (c = file.Get()) >= 0; ++offset) {
        chunk.push_back(static_cast<char>(c));
        if (chunk.size() == chunkSize) {
            art.Feed(chunk);
            chunk.clear();
        }
    }
    art.Feed(chunk);
    file.Close();

    const std::vector<ArtRow> rows = art.Rows();
    s.lineCount = static_cast<std::int16_t>(std::min<std::size_t>(rows.size(), core::maxTextLines));
    for (int k = 1; k <= s.lineCount; ++k) {
        const ArtRow& row = rows[static_cast<std::size_t>(k - 1)];
        std::string& text = s.textLines[static_cast<std::size_t>(k)];
        std::string& attributes = s.lineAttributes[static_cast<std::size_t>(k)];
        text.resize(row.size());
        attributes.resize(row.size());
        for (std::size_t c = 0; c < row.size(); ++c) {
            text[c] = static_cast<char>(row[c].character);
            attributes[c] = static_cast<char>(row[c].attribute);
        }
    }
    s.lineCursor = 0;
    s.textIsArt = true;
    r.platform.screen.brightBackgrounds = sauce.has_value() && sauce->BrightBackgrounds();
}

}  // namespace issue
