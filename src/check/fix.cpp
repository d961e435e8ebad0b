// The repairs of --fix.
#include "check/fix.h"

#include <algorithm>
#include <cstdint>

#include "catalogue/catalogue_readers.h"
#include "check/byte_checks.h"
#include "check/reader_pass.h"
#include "files/text_file.h"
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
    const std::size_t length = Utf8SequenceAt(bytes, i, cp);
    i += length;
    return length != 0;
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

namespace {

// The folder's files with one of them read as `bytes` instead: the reader pass of a dry run
// sees the catalogue as the repair would leave it.
class OverlaidFiles final : public platform::FileSystem {
public:
    OverlaidFiles(platform::FileSystem& base, std::string name, std::string bytes)
        : base_(base), name_(std::move(name)), bytes_(std::move(bytes)) {}
    std::string Locate(std::string_view name) override { return base_.Locate(name); }
    int OpenRead(const std::string& name, int& handle) override {
        if (Locate(name) != name_) return base_.OpenRead(name, handle);
        handle = overlayHandle;
        position_ = 0;
        return 0;
    }
    int Read(int handle, char* buffer, std::size_t size, std::size_t& got) override {
        if (handle != overlayHandle) return base_.Read(handle, buffer, size, got);
        got = std::min(size, bytes_.size() - position_);
        std::copy_n(bytes_.data() + position_, got, buffer);
        position_ += got;
        return 0;
    }
    int Close(int handle) override { return handle == overlayHandle ? 0 : base_.Close(handle); }
    int CreateBeside(const std::string& name, int& handle, std::string& created) override {
        return base_.CreateBeside(name, handle, created);
    }
    int Write(int handle, const char* data, std::size_t size) override { return base_.Write(handle, data, size); }
    int SyncAndClose(int handle) override { return base_.SyncAndClose(handle); }
    int Rename(const std::string& from, const std::string& to) override { return base_.Rename(from, to); }
    int Remove(const std::string& name) override { return base_.Remove(name); }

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
};

// The repair of `name` when the folder lists it as a file that may be changed.
std::optional<Planned> Plan(platform::FileSystem& files, const std::vector<FolderFile>& listed, const std::string& name,
                            bool convertText) {
    const auto it = std::find_if(listed.begin(), listed.end(), [&](const FolderFile& f) { return f.name == name; });
    if (it == listed.end() || it->link || it->dosProgram) return std::nullopt;
    const auto bytes = ReadWholeFile(files, name, SIZE_MAX);
    if (!bytes) return std::nullopt;
    Planned planned;
    auto change = Repair(name, *bytes, convertText, planned.bytes);
    if (!change) return std::nullopt;
    planned.change = *change;
    return planned;
}

}  // namespace

std::vector<FixedFile> FixIssue(IssueFolder& folder, bool dryRun) {
    platform::FileSystem& files = folder.Files();
    const std::vector<FolderFile> listed = folder.List();
    const std::string catalogueName = files.Locate(issue::catalogueFileName);

    // The catalogue first, line ends only: its entries are found in it as repaired.
    std::vector<Planned> planned;
    auto catalogueFix = Plan(files, listed, catalogueName, false);
    const auto catalogueBytes =
        catalogueFix ? std::optional<std::string>(catalogueFix->bytes) : ReadWholeFile(files, catalogueName);
    OverlaidFiles overlaid(files, catalogueName, catalogueBytes.value_or(std::string()));
    Report scratch(overlaid);
    const ReaderPass pass = RunReaderPass(overlaid, scratch);

    // Its text is converted only when no file name in it has letters above 127: those name
    // files on the disk by their bytes, and converting would lose them.
    const bool namesPlain = std::none_of(pass.checkedNames.begin(), pass.checkedNames.end(),
                                         [](const NamedFile& n) { return HasHighBytes(n.name); });
    if (namesPlain) catalogueFix = Plan(files, listed, catalogueName, true);
    if (catalogueFix) planned.push_back(*catalogueFix);

    std::vector<std::string> texts = {files.Locate(issue::loadingScreenFileName)};
    std::vector<std::string> programs;
    for (const OpenedEntry& entry : pass.entries) {
        const bool text = entry.kind == core::MarkedText || entry.kind == core::PlainText;
        (text ? texts : programs).push_back(files.Locate(entry.fileName));
    }
    std::vector<std::string> done = {catalogueName};
    for (const std::string& name : texts) {
        if (std::find(done.begin(), done.end(), name) != done.end()) continue;
        if (std::find(programs.begin(), programs.end(), name) != programs.end()) continue;
        done.push_back(name);
        if (auto plan = Plan(files, listed, name, true)) planned.push_back(*plan);
    }

    std::vector<FixedFile> fixed;
    for (Planned& p : planned) {
        if (!dryRun) {
            p.change.written = issue::ReplaceFileContents(files, p.change.name, p.bytes).has_value();
            p.change.failed = !p.change.written;
        }
        fixed.push_back(p.change);
    }
    return fixed;
}

}  // namespace check
