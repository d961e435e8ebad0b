// The repairs of --fix.
#include "check/fix.h"

#include <algorithm>
#include <cstdint>

#include "catalogue/catalogue_readers.h"
#include "check/byte_checks.h"
#include "check/reader_pass.h"
#include "check/report.h"
#include "platform/cp437.h"
#include "platform/text_file.h"

namespace check {

namespace {

// Decodes the UTF-8 sequence at `i`, advancing it; false when there is none.
bool NextCodePoint(const std::string& bytes, std::size_t& i, char32_t& cp) {
    const auto lead = static_cast<std::uint8_t>(bytes[i]);
    if (lead < 0x80) {
        cp = lead;
        ++i;
        return true;
    }
    std::size_t first = 0;
    for (std::size_t length = 2; length <= 4 && i + length <= bytes.size(); ++length) {
        const std::string piece = bytes.substr(i, length);
        if (!IsModernUtf8(piece, first)) continue;
        cp = lead & (0x7Fu >> length);
        for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<std::uint8_t>(piece[k]) & 0x3Fu);
        i += length;
        return true;
    }
    return false;
}

bool HasHighBytes(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<std::uint8_t>(c) >= 0x80; });
}

// The repaired bytes of `bytes` and what was done, or nothing to do.
std::optional<FixedFile> Repair(const std::string& name, const std::string& bytes, bool convertText, std::string& out) {
    FixedFile fixed{name, {}, false, false};
    out = bytes;
    std::size_t first = 0;
    if (convertText && IsModernUtf8(out, first)) {
        if (auto converted = Utf8ToCp437(out)) {
            out = *converted;
            fixed.what = "UTF-8 converted to code page 437";
        }
    }
    const std::string crlf = WithCrLfLineEnds(out);
    if (crlf != out) {
        out = crlf;
        fixed.what += fixed.what.empty() ? "line ends made CR LF" : "; line ends made CR LF";
    }
    if (fixed.what.empty()) return std::nullopt;
    return fixed;
}

}  // namespace

std::string WithCrLfLineEnds(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 16);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) out += '\r';
        out += bytes[i];
    }
    return out;
}

std::optional<std::string> Utf8ToCp437(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        if (!NextCodePoint(utf8, i, cp)) return std::nullopt;
        const auto byte = platform::UnicodeToCp437(cp);
        if (!byte) return std::nullopt;
        out += static_cast<char>(*byte);
    }
    return out;
}

std::vector<FixedFile> FixIssue(IssueFolder& folder, bool dryRun) {
    platform::FileSystem& files = folder.Files();
    Report scratch(files);
    const ReaderPass pass = RunReaderPass(files, scratch);
    // The catalogue's text is converted only when no file name in it has letters above 127:
    // those name files on the disk by their bytes, and converting would lose them.
    const bool namesPlain = std::none_of(pass.checkedNames.begin(), pass.checkedNames.end(),
                                         [](const NamedFile& n) { return HasHighBytes(n.name); });
    std::vector<std::pair<std::string, bool>> texts = {{std::string(catalogue::catalogueFileName), namesPlain},
                                                      {std::string(catalogue::loadingScreenFileName), true}};
    std::vector<std::string> programs;
    for (const OpenedEntry& entry : pass.entries) {
        if (entry.kind == core::MarkedText || entry.kind == core::PlainText) {
            texts.emplace_back(entry.fileName, true);
        } else {
            programs.push_back(entry.fileName);
        }
    }
    const std::vector<FolderFile> listed = folder.List();
    std::vector<FixedFile> fixed;
    std::vector<std::string> done;
    for (const auto& [name, convertText] : texts) {
        const auto it = std::find_if(listed.begin(), listed.end(), [&](const FolderFile& f) { return f.name == name; });
        if (it == listed.end() || it->link || it->dosProgram) continue;
        if (std::find(programs.begin(), programs.end(), name) != programs.end()) continue;
        if (std::find(done.begin(), done.end(), name) != done.end()) continue;
        done.push_back(name);
        const auto bytes = ReadWholeFile(files, name, SIZE_MAX);
        if (!bytes) continue;
        std::string repaired;
        auto change = Repair(name, *bytes, convertText, repaired);
        if (!change) continue;
        if (!dryRun) {
            change->written = platform::ReplaceFileContents(files, name, repaired);
            change->failed = !change->written;
        }
        fixed.push_back(*change);
    }
    return fixed;
}

}  // namespace check
