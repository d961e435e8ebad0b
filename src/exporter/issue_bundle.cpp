// The issue's files as a ZIP archive, written with libarchive.
#include "exporter/issue_bundle.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace exporter {

namespace {

// 1 January 1980, the first time a ZIP archive (and DOS) can hold.
constexpr time_t bundleTime = 315532800;
constexpr std::size_t chunkSize = 1 << 16;

struct ArchiveCloser {
    void operator()(archive* a) const { archive_write_free(a); }
};
struct EntryFreer {
    void operator()(archive_entry* e) const { archive_entry_free(e); }
};
// A descriptor closed when it goes out of scope.
struct OpenFile {
    explicit OpenFile(int descriptor) : fd(descriptor) {}
    ~OpenFile() {
        if (fd >= 0) ::close(fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd;
};

std::vector<std::string> PlainFiles(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code error;
    // Links to folders are not followed: directory_options::none.
    fs::recursive_directory_iterator it(folder, fs::directory_options::none, error), end;
    if (error) throw std::runtime_error(folder + ": " + error.message());
    for (; it != end; it.increment(error)) {
        if (error) throw std::runtime_error(folder + ": " + error.message());
        if (it->symlink_status(error).type() != fs::file_type::regular) continue;
        names.push_back(fs::relative(it->path(), folder, error).generic_string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void Check(archive* a, int status) {
    if (status != ARCHIVE_OK)
        throw std::runtime_error(std::string("cannot write the issue's archive: ") + archive_error_string(a));
}

// Reads one listed file through a descriptor opened without following a link, so that what is
// read is the plain file that was listed; `begin` is told its size first, `chunk` is given its
// bytes. Returns its size.
template <class Begin, class Chunk>
std::uint64_t ReadPlainFile(const std::string& path, Begin begin, Chunk chunk) {
    const OpenFile file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    const int fd = file.fd;
    if (fd < 0) throw std::runtime_error(path + ": " + std::strerror(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) throw std::runtime_error(path + ": not a plain file");
    begin(static_cast<std::uint64_t>(info.st_size));
    std::string buffer(chunkSize, '\0');
    std::uint64_t total = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw std::runtime_error(path + ": " + std::strerror(errno));
        if (got == 0) break;
        chunk(buffer.data(), static_cast<std::size_t>(got));
        total += static_cast<std::uint64_t>(got);
    }
    // What is kept is what the size said: a file that grew or shrank meanwhile is refused.
    if (total != static_cast<std::uint64_t>(info.st_size)) throw std::runtime_error(path + ": changed while read");
    return total;
}

std::uint64_t AddFile(archive* a, const std::string& folder, const std::string& name) {
    const std::unique_ptr<archive_entry, EntryFreer> entry(archive_entry_new());
    return ReadPlainFile(
        folder + "/" + name,
        [&](std::uint64_t size) {
            archive_entry_set_pathname(entry.get(), name.c_str());
            archive_entry_set_filetype(entry.get(), AE_IFREG);
            archive_entry_set_perm(entry.get(), 0644);
            archive_entry_set_size(entry.get(), static_cast<la_int64_t>(size));
            archive_entry_set_mtime(entry.get(), bundleTime, 0);
            Check(a, archive_write_header(a, entry.get()));
        },
        [&](const char* bytes, std::size_t size) {
            if (archive_write_data(a, bytes, size) != static_cast<la_ssize_t>(size)) Check(a, ARCHIVE_FATAL);
        });
}

la_ssize_t AppendToString(archive*, void* bytes, const void* buffer, std::size_t length) {
    static_cast<std::string*>(bytes)->append(static_cast<const char*>(buffer), length);
    return static_cast<la_ssize_t>(length);
}

}  // namespace

IssueBundle MakeIssueBundle(const std::string& folder) {
    IssueBundle bundle;
    const std::unique_ptr<archive, ArchiveCloser> a(archive_write_new());
    Check(a.get(), archive_write_set_format_zip(a.get()));
    Check(a.get(), archive_write_set_bytes_in_last_block(a.get(), 1));
    Check(a.get(), archive_write_open(a.get(), &bundle.bytes, nullptr, AppendToString, nullptr));
    for (const std::string& name : PlainFiles(folder)) {
        bundle.files.push_back({name, AddFile(a.get(), folder, name)});
    }
    Check(a.get(), archive_write_close(a.get()));
    return bundle;
}

void CopyIssueFiles(const std::string& folder, const std::string& into) {
    namespace fs = std::filesystem;
    for (const std::string& name : PlainFiles(folder)) {
        const std::string target = into + "/" + name;
        const fs::path parent = fs::path(target).parent_path();
        std::error_code error;
        fs::create_directories(parent, error);
        if (error) throw std::runtime_error(parent.string() + ": " + error.message());
        fs::permissions(parent, fs::perms::owner_all, error);
        const OpenFile out(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (out.fd < 0) throw std::runtime_error(target + ": " + std::strerror(errno));
        ReadPlainFile(
            folder + "/" + name, [](std::uint64_t) {},
            [&](const char* bytes, std::size_t size) {
                for (std::size_t done = 0; done < size;) {
                    const ssize_t put = ::write(out.fd, bytes + done, size - done);
                    if (put < 0 && errno == EINTR) continue;
                    if (put < 0) throw std::runtime_error(target + ": " + std::strerror(errno));
                    done += static_cast<std::size_t>(put);
                }
            });
    }
}

}  // namespace exporter
