// The repairs of --fix.
#include "check/fix.h"

#include <algorithm>
#include <cstdint>

#include "catalogue/catalogue_readers.h"
#include "check/byte_checks.h"
#include "check/reader_pass.h"
#include "check/tab_expansion.h"
#include "files/dos_names.h"
#include "files/text_file.h"
#include "issue/art_file.h"
#include "issue/file_names.h"
#include "issue/replace_file.h"
#include "report/report.h"
#include "text/cp437.h"

namespace check {

namespace {

// Decodes the UTF-8 character at `i`, advancing it; false when there is none.
bool NextCodePoint(const std::string& bytes, std::size_t& i, char32_t& cp) {
    const auto lead = static_cast<std::uint8_t>(bytes[i]);
    if (lead < 0x80) {
        cp = lead;
        ++i;
        return true;
    }
    const std::size_t length = platform::Utf8SequenceAt(bytes, i, cp);
    i += length;
    return length != 0;
}

// The cast matters where char is signed: there a byte such as 0xE9 is negative and would never
// compare as 0x80 or more.
bool HasHighBytes(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<std::uint8_t>(c) >= 0x80; });
}

// The repaired bytes of `bytes` and what was done, or nothing to do.
std::optional<FixedFile> Repair(const std::string& name, const std::string& bytes, bool convertText, bool expandTabs,
                                std::string& out) {
    FixedFile fixed{name, {}, false, false, std::nullopt};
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
    // After the conversion, so that every column is one byte.
    if (expandTabs && out.find('\t') != std::string::npos) {
        out = WithTabsExpanded(out);
        fixed.what += fixed.what.empty() ? "TABs expanded" : "; TABs expanded";
    }
    if (fixed.what.empty()) return std::nullopt;
    return fixed;
}

}  // namespace

// Looks back at the input, not at `out`, so "a\n\nb\r\n" becomes "a\r\n\r\nb\r\n". A carriage
// return without a line feed is kept as it is, and a second run changes nothing, which lets Repair
// detect work by comparing the strings.
std::string WithCrLfLineEnds(const std::string& bytes) {
    std::string out;
    // The extra sixteenth is only a guess at how many carriage returns come in; the string grows
    // when there are more.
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
    // The loop has no step of its own: NextCodePoint moves `i` past each character, and a failure
    // leaves the function at once.
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        if (!NextCodePoint(utf8, i, cp)) return std::nullopt;
        const auto byte = platform::UnicodeToCp437(cp);
        if (!byte) return std::nullopt;
        out += static_cast<char>(*byte);
    }
    return out;
}

namespace {

// The folder's files with one of them read as `bytes` instead: the reader pass of a dry run
// sees the catalogue as the repair would leave it.
class OverlaidFiles final : public platform::FileSystem {
public:
    OverlaidFiles(platform::FileSystem& base, std::string name, std::string bytes)
        : base_(base), name_(std::move(name)), bytes_(std::move(bytes)) {}
    std::string Locate(std::string_view name) override { return base_.Locate(name); }
    platform::Result<int> OpenRead(const std::string& name) override {
        if (Locate(name) != name_) return base_.OpenRead(name);
        position_ = 0;
        return overlayHandle;
    }
    platform::Result<std::size_t> Read(int handle, char* buffer, std::size_t size) override {
        if (handle != overlayHandle) return base_.Read(handle, buffer, size);
        const std::size_t got = std::min(size, bytes_.size() - position_);
        std::copy_n(bytes_.data() + position_, got, buffer);
        position_ += got;
        return got;
    }
    platform::Result<> Close(int handle) override {
        if (handle == overlayHandle) return {};
        return base_.Close(handle);
    }
    platform::Result<platform::CreatedFile> CreateBeside(const std::string& name) override {
        return base_.CreateBeside(name);
    }
    platform::Result<> Write(int handle, const char* data, std::size_t size) override {
        return base_.Write(handle, data, size);
    }
    platform::Result<> SyncAndClose(int handle) override { return base_.SyncAndClose(handle); }
    platform::Result<> Rename(const std::string& from, const std::string& to) override {
        return base_.Rename(from, to);
    }
    platform::Result<> Remove(const std::string& name) override { return base_.Remove(name); }

private:
    static constexpr int overlayHandle = 1 << 30;  // far above any handle of the base
    platform::FileSystem& base_;
    std::string name_;
    std::string bytes_;
    std::size_t position_ = 0;
};

struct Planned {
    FixedFile change;
    std::string bytes;
    FileToRepair file;
};

// Whether the bytes read are a DOS program's, which no repair touches.
bool IsDosProgramBytes(const std::string& name, const std::string& bytes) {
    return platform::HasExtension(name, ".COM") || bytes.rfind("MZ", 0) == 0;
}

// Opens `name` for a repair when the folder lists it as a file that may be changed, and judges
// it by what was opened: nothing for a link, a program or a file that cannot be read.
std::optional<Planned> Open(IssueFolder& folder, const std::vector<FolderFile>& listed, const std::string& name) {
    const auto it = std::find_if(listed.begin(), listed.end(), [&](const FolderFile& f) { return f.name == name; });
    if (it == listed.end() || it->link || it->dosProgram) return std::nullopt;
    Planned planned;
    planned.change = FixedFile{name, {}, false, false, std::nullopt};
    switch (folder.OpenForRepair(name, maxRepairedBytes, planned.file)) {
    case RepairOpening::skipped: return std::nullopt;
    case RepairOpening::tooLarge: planned.change.tooLarge = true; return planned;
    case RepairOpening::read: break;
    }
    if (IsDosProgramBytes(name, planned.file.bytes)) return std::nullopt;
    return planned;
}

// The repaired bytes of an opened file into `planned`; false when there is nothing to repair.
// TABs are expanded in texts only: in the catalogue they may be part of a file name, and art
// draws them itself, counting columns its own way.
bool PlanRepair(Planned& planned, bool convertText, bool expandTabs) {
    const std::string& bytes = planned.file.bytes;
    const bool art = expandTabs && issue::IsArtFile(planned.change.name, issue::ReadSauceRecord(bytes, bytes.size()));
    auto change = Repair(planned.change.name, bytes, convertText, expandTabs && !art, planned.bytes);
    if (!change) return false;
    planned.change = *change;
    return true;
}

// LOADING.NOW and the files of text entries, each once, leaving out the catalogue and any file
// that an entry also runs as a program.
std::vector<std::string> TextsToRepair(platform::FileSystem& files, const ReaderPass& pass,
                                       const std::string& catalogueName) {
    std::vector<std::string> texts = {files.Locate(issue::loadingScreenFileName)};
    std::vector<std::string> programs;
    for (const OpenedEntry& entry : pass.entries) {
        const bool text = entry.kind == core::MarkedText || entry.kind == core::PlainText;
        (text ? texts : programs).push_back(files.Locate(entry.fileName));
    }
    std::vector<std::string> chosen;
    for (const std::string& name : texts) {
        if (name == catalogueName || std::find(chosen.begin(), chosen.end(), name) != chosen.end()) continue;
        if (std::find(programs.begin(), programs.end(), name) != programs.end()) continue;
        chosen.push_back(name);
    }
    return chosen;
}

}  // namespace

RepairOpening IssueFolder::OpenForRepair(const std::string& name, std::size_t limit, FileToRepair& file) {
    auto bytes = ReadWholeFile(Files(), name, limit + 1);
    if (!bytes) return RepairOpening::skipped;
    if (bytes->size() > limit) return RepairOpening::tooLarge;
    file.bytes = std::move(*bytes);
    return RepairOpening::read;
}

platform::Result<> IssueFolder::ReplaceRepaired(const std::string& name, const FileToRepair&, std::string_view bytes) {
    return issue::ReplaceFileContents(Files(), name, bytes);
}

std::vector<FixedFile> FixIssue(IssueFolder& folder, bool dryRun) {
    platform::FileSystem& files = folder.Files();
    const std::vector<FolderFile> listed = folder.List();
    const std::string catalogueName = files.Locate(issue::catalogueFileName);
    std::vector<FixedFile> fixed;
    // Writes one planned repair (none on a dry run); false once the repair has to stop.
    auto apply = [&](Planned& p) {
        if (!dryRun && !p.change.tooLarge) {
            const platform::Result<> replaced = folder.ReplaceRepaired(p.change.name, p.file, p.bytes);
            p.change.written = replaced.has_value();
            if (!replaced) p.change.failure = replaced.error();
        }
        fixed.push_back(p.change);
        return !p.change.tooLarge;
    };

    // The catalogue first, opened once. Its entries are found in it with its line ends
    // repaired.
    std::optional<Planned> catalogue = Open(folder, listed, catalogueName);
    if (catalogue && catalogue->change.tooLarge) {
        apply(*catalogue);
        return fixed;
    }
    std::optional<std::string> catalogueBytes;
    if (catalogue) {
        catalogueBytes = WithCrLfLineEnds(catalogue->file.bytes);
    } else {
        catalogueBytes = ReadWholeFile(files, catalogueName);
    }
    OverlaidFiles overlaid(files, catalogueName, catalogueBytes.value_or(std::string()));
    Report scratch(overlaid);
    const ReaderPass pass = RunReaderPass(overlaid, scratch);
    catalogueBytes.reset();

    // Its text is converted only when no file name in it has letters above 127: those name
    // files on the disk by their bytes, and converting would lose them.
    const bool namesPlain = std::none_of(pass.checkedNames.begin(), pass.checkedNames.end(),
                                         [](const NamedFile& n) { return HasHighBytes(n.name); });
    if (catalogue && PlanRepair(*catalogue, namesPlain, false) && !apply(*catalogue)) return fixed;
    catalogue.reset();

    for (const std::string& name : TextsToRepair(files, pass, catalogueName)) {
        std::optional<Planned> text = Open(folder, listed, name);
        if (!text) continue;
        if (text->change.tooLarge) {
            apply(*text);
            return fixed;
        }
        if (PlanRepair(*text, true, true) && !apply(*text)) return fixed;
    }
    return fixed;
}

}  // namespace check
