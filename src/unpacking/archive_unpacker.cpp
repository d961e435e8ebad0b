// Unpacking with libarchive. Names come out as UTF-8: a name the archive marks as UTF-8, or
// stores in UTF-16 (7z, Joliet), is converted by libarchive; a name stored as bare bytes (DOS
// ZIPs, LHA, CAB, tar) is kept when it is well-formed UTF-8 and read as code page 437 otherwise.
#include "unpacking/archive_unpacker.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace source {

namespace {

using platform::Result;

constexpr std::size_t readBlock = 64 * 1024;
// The errno libarchive gives for a file in no format it reads.
constexpr int fileFormatError = EILSEQ;

// libarchive converts the names whose encoding an archive states to the encoding of the current
// locale, and leaves bare bytes as they are: the locale is UTF-8 for as long as the object
// lives, in this thread only, whatever the process's locale.
class Utf8Locale {
public:
    Utf8Locale() : locale_(::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr))) {
        if (locale_ != static_cast<locale_t>(nullptr)) previous_ = ::uselocale(locale_);
    }
    ~Utf8Locale() {
        if (locale_ == static_cast<locale_t>(nullptr)) return;
        ::uselocale(previous_);
        ::freelocale(locale_);
    }
    Utf8Locale(const Utf8Locale&) = delete;
    Utf8Locale& operator=(const Utf8Locale&) = delete;

private:
    locale_t locale_;
    locale_t previous_ = LC_GLOBAL_LOCALE;
};

struct ArchiveFree {
    void operator()(archive* a) const { archive_read_free(a); }
};
using ArchivePointer = std::unique_ptr<archive, ArchiveFree>;

ArchivePointer NewReader() {
    ArchivePointer a(archive_read_new());
    if (!a) return a;
    // Only the formats an issue comes in: never "raw" or "empty", which would take any file.
    archive_read_support_format_zip_seekable(a.get());
    archive_read_support_format_lha(a.get());
    archive_read_support_format_7zip(a.get());
    archive_read_support_format_cab(a.get());
    archive_read_support_format_iso9660(a.get());
    archive_read_support_format_tar(a.get());
    archive_read_support_filter_gzip(a.get());
    archive_read_support_filter_bzip2(a.get());
    archive_read_support_filter_xz(a.get());
    archive_read_support_filter_compress(a.get());
    return a;
}

std::string Damaged(archive* a) {
    const char* message = archive_error_string(a);
    return std::string("damaged archive") + (message != nullptr ? std::string(" (") + message + ")" : std::string());
}

bool IsZip(archive* a) { return (archive_format(a) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ZIP; }

bool IsLha(archive* a) { return (archive_format(a) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_LHA; }

bool ErrorSays(archive* a, const char* words) {
    const char* message = archive_error_string(a);
    return message != nullptr && std::strstr(message, words) != nullptr;
}

// A member in a compression libarchive does not have (PKZIP 1.x's in a ZIP, LArc's -lz5- in an
// LHA archive): another unpacker may have it.
std::optional<UnpackOutcome> LackedCompression(archive* a) {
    if (IsZip(a) && ErrorSays(a, "Unsupported ZIP compression method")) return UnpackOutcome::needsTool;
    if (IsLha(a) && ErrorSays(a, "Unsupported lzh compression method")) return UnpackOutcome::lhaNeedsTool;
    return std::nullopt;
}

// Whether members share packed streams: 7z's solid blocks, CAB's folders, and any archive
// under a compression filter (a tar.gz is one stream). Their members cannot be judged one by
// one against bytes of their own.
bool IsSolid(archive* a) {
    const int format = archive_format(a) & ARCHIVE_FORMAT_BASE_MASK;
    return format == ARCHIVE_FORMAT_7ZIP || format == ARCHIVE_FORMAT_CAB || archive_filter_count(a) > 1;
}

std::uint64_t BytesRead(archive* a) {
    const la_int64_t n = archive_filter_bytes(a, -1);
    return n > 0 ? static_cast<std::uint64_t>(n) : 0;
}

class Unpacker {
public:
    Unpacker(archive* a, MemberSink& sink, UnpackBudget& budget, UnpackWatch* watch)
        : a_(a), sink_(sink), budget_(budget), watch_(watch) {}

    Result<UnpackOutcome> Run() {
        for (;;) {
            archive_entry* entry = nullptr;
            const int r = archive_read_next_header(a_, &entry);
            if (r == ARCHIVE_EOF) return UnpackOutcome::unpacked;
            if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
                if (const auto lacked = LackedCompression(a_)) return *lacked;
                return Refusal(Damaged(a_));
            }
            // A name that cannot be read as the archive says is damaged, not guessed at.
            if (r == ARCHIVE_WARN && archive_entry_pathname(entry) == nullptr) return Refusal(Damaged(a_));
            Result<UnpackOutcome> outcome = Member(entry);
            if (!outcome || *outcome != UnpackOutcome::unpacked) return outcome;
        }
    }

private:
    Result<UnpackOutcome> Member(archive_entry* entry) {
        const char* stored = archive_entry_pathname(entry);
        const std::string name = NameAsUtf8(stored != nullptr ? stored : "");
        const Result<std::vector<std::string>> parts = SplitMemberName(name);
        if (!parts) return platform::Fail(parts.error());
        if (Result<> counted = budget_.AddMember(); !counted) return platform::Fail(std::move(counted).error());
        const std::string shown = "member '" + Quoted(name) + "'";
        if (archive_entry_is_encrypted(entry)) return Refusal(shown + " is password-protected");
        if (archive_entry_hardlink(entry) != nullptr) return Refusal(shown + " is a link");
        switch (archive_entry_filetype(entry)) {
        case AE_IFDIR:
            if (parts->empty()) return UnpackOutcome::unpacked;
            if (Result<> made = sink_.AddFolder(*parts); !made) return platform::Fail(std::move(made).error());
            return UnpackOutcome::unpacked;
        case AE_IFREG:
            // "." or "./" names no file; writing it would mean writing the folder itself.
            if (parts->empty()) return Refusal(shown + " names no file");
            return File(name, *parts);
        case AE_IFLNK: return Refusal(shown + " is a link");
        default: return Refusal(shown + " is a device or other special file");
        }
    }

    Result<UnpackOutcome> File(const std::string& name, const std::vector<std::string>& parts) {
        if (Result<> begun = sink_.BeginFile(parts); !begun) return platform::Fail(std::move(begun).error());
        const std::uint64_t start = BytesRead(a_);
        const bool solid = IsSolid(a_);
        // A solid archive's read position counts the packed bytes of every member so far; other
        // archives' members each bring their own.
        auto grow = [&](std::uint64_t unpacked) {
            return solid ? budget_.GrowSolid(name, unpacked, BytesRead(a_))
                         : budget_.Grow(name, unpacked, BytesRead(a_) - start);
        };
        std::uint64_t unpacked = 0;
        written_ = 0;
        for (;;) {
            const void* block = nullptr;
            std::size_t size = 0;
            la_int64_t offset = 0;
            const int r = archive_read_data_block(a_, &block, &size, &offset);
            if (r == ARCHIVE_EOF) break;
            if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
                if (const auto lacked = LackedCompression(a_)) return *lacked;
                if (archive_read_has_encrypted_entries(a_) > 0) {
                    return Refusal("member '" + Quoted(name) + "' is password-protected");
                }
                return Refusal(Damaged(a_));
            }
            // A warning that brings no data is a decoder stuck on a broken stream: it would answer
            // the same for ever.
            if (r == ARCHIVE_WARN && size == 0) {
                if (const auto lacked = LackedCompression(a_)) return *lacked;
                return Refusal(Damaged(a_));
            }
            // Sparse members come with offsets; a hole is not written (the file reads as zeros).
            const auto at = static_cast<std::uint64_t>(offset > 0 ? offset : 0);
            if (at + size > unpacked) unpacked = at + size;
            Result<> step = grow(unpacked);
            if (step) step = Write(block, size, at);
            if (step && watch_ != nullptr) step = watch_->Tick(BytesRead(a_));
            if (!step) return platform::Fail(std::move(step).error());
        }
        Result<> ended = solid ? budget_.EndSolidMember(name, unpacked, BytesRead(a_))
                               : budget_.EndMember(name, unpacked, BytesRead(a_) - start);
        if (ended) ended = sink_.EndFile();
        if (!ended) return platform::Fail(std::move(ended).error());
        return UnpackOutcome::unpacked;
    }

    // Writes a block at `at`, filling a hole before it with zeros.
    Result<> Write(const void* block, std::size_t size, std::uint64_t at) {
        static constexpr char zeros[4096] = {};
        while (written_ < at) {
            const std::size_t n = at - written_ < sizeof zeros ? static_cast<std::size_t>(at - written_) : sizeof zeros;
            if (Result<> wrote = sink_.Write(zeros, n); !wrote) return wrote;
            written_ += n;
        }
        written_ += size;
        return sink_.Write(static_cast<const char*>(block), size);
    }

    archive* a_;
    MemberSink& sink_;
    UnpackBudget& budget_;
    UnpackWatch* watch_;
    std::uint64_t written_ = 0;
};

}  // namespace

Result<UnpackOutcome> UnpackWithLibarchive(const ArchiveBytes& bytes, MemberSink& sink, UnpackBudget& budget,
                                           UnpackWatch* watch) {
    const Utf8Locale utf8;
    ArchivePointer a = NewReader();
    if (!a) return Refusal("out of memory");
    const int opened = bytes.fd >= 0 ? archive_read_open_fd(a.get(), bytes.fd, readBlock)
                                     : archive_read_open_memory(a.get(), bytes.data, bytes.size);
    if (opened != ARCHIVE_OK) {
        if (archive_errno(a.get()) == fileFormatError) return UnpackOutcome::notRecognised;
        return Refusal(Damaged(a.get()));
    }
    return Unpacker(a.get(), sink, budget, watch).Run();
}

}  // namespace source
