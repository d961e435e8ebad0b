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
#include <utility>

#include "system/dos_errors.h"

namespace exporter {

namespace {

// 1 January 1980, the first time a ZIP archive (and DOS) can hold.
constexpr time_t bundleTime = 315532800;
// Files are read in pieces of 65536 bytes, so memory use while copying does not grow with a file's
// size.
constexpr std::size_t chunkSize = 1 << 16;

// Lets unique_ptr free the archive on every return. Freeing an archive that is still open closes
// it first, which can call AppendToString once more.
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
        // A failed open leaves -1 here, which must not be closed.
        if (fd >= 0) ::close(fd);
    }
    // A copy would close the same descriptor a second time, perhaps after the number had been
    // given to another file.
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd;
};

// A failed system call on `path`, with the errno's words.
platform::Unexpected<platform::Error> Failed(const std::string& path, int error) {
    return platform::Fail(platform::DosErrorForErrno(error), path + ": " + std::strerror(error));
}

// Lists the regular files at every depth, as paths relative to `folder` with '/' between the
// parts. Folders are not listed themselves, so an empty one appears neither in the archive nor in
// a copy.
platform::Result<std::vector<std::string>> PlainFiles(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code error;
    // Links to folders are not followed: directory_options::none.
    fs::recursive_directory_iterator it(folder, fs::directory_options::none, error), end;
    if (error) return platform::Fail(0, folder + ": " + error.message());
    for (; it != end; it.increment(error)) {
        if (error) return platform::Fail(0, folder + ": " + error.message());
        // symlink_status looks at the link itself and not its target, so links are left out even
        // when they point to plain files.
        if (it->symlink_status(error).type() != fs::file_type::regular) continue;
        names.push_back(fs::relative(it->path(), folder, error).generic_string());
    }
    // Directory order is unspecified; sorting gives the same names the same order in the archive
    // each time.
    std::sort(names.begin(), names.end());
    return names;
}

// Turns a libarchive status into a Result. Anything but ARCHIVE_OK is a failure, warnings
// included.
platform::Result<> Check(archive* a, int status) {
    if (status != ARCHIVE_OK)
        return platform::Fail(0, std::string("cannot write the issue's archive: ") + archive_error_string(a));
    return {};
}

// Reads one listed file through a descriptor opened without following a link, so that what is
// read is the plain file that was listed; `begin` is told its size first, `chunk` is given its
// bytes, and the first error of either ends the reading. Returns its size.
template <class Begin, class Chunk>
platform::Result<std::uint64_t> ReadPlainFile(const std::string& path, Begin begin, Chunk chunk) {
    // O_NONBLOCK keeps the open from waiting for a writer if a named pipe has taken the file's
    // place; the fstat below then refuses it.
    const OpenFile file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    const int fd = file.fd;
    if (fd < 0) return Failed(path, errno);
    struct stat info {};
    // Asks the open descriptor, not the path, so the type and size are those of the very file that
    // is read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return platform::Fail(0, path + ": not a plain file");
    // Runs before any byte is read, because the archive's entry header, with the size in it, has
    // to precede the data.
    if (platform::Result<> begun = begin(static_cast<std::uint64_t>(info.st_size)); !begun) {
        return platform::Fail(std::move(begun).error());
    }
    std::string buffer(chunkSize, '\0');
    std::uint64_t total = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        // A signal interrupted the read before it gave any data, so it is simply tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return Failed(path, errno);
        if (got == 0) break;
        if (platform::Result<> taken = chunk(buffer.data(), static_cast<std::size_t>(got)); !taken) {
            return platform::Fail(std::move(taken).error());
        }
        total += static_cast<std::uint64_t>(got);
    }
    // What is kept is what the size said: a file that grew or shrank meanwhile is refused.
    if (total != static_cast<std::uint64_t>(info.st_size)) return platform::Fail(0, path + ": changed while read");
    return total;
}

// Writes one file as an archive entry: the first lambda writes the header, the second the data.
// Both borrow `entry` and the arguments by reference, which holds because ReadPlainFile calls them
// only before it returns.
platform::Result<std::uint64_t> AddFile(archive* a, const std::string& folder, const std::string& name) {
    const std::unique_ptr<archive_entry, EntryFreer> entry(archive_entry_new());
    return ReadPlainFile(
        folder + "/" + name,
        [&](std::uint64_t size) {
            archive_entry_set_pathname(entry.get(), name.c_str());
            archive_entry_set_filetype(entry.get(), AE_IFREG);
            // The mode, like the time below, is the same for each entry, so the source file's own
            // do not show in the archive.
            archive_entry_set_perm(entry.get(), 0644);
            archive_entry_set_size(entry.get(), static_cast<la_int64_t>(size));
            archive_entry_set_mtime(entry.get(), bundleTime, 0);
            return Check(a, archive_write_header(a, entry.get()));
        },
        [&](const char* bytes, std::size_t size) {
            // archive_write_data returns a count of bytes and not a status, so it is compared with
            // the size asked for before Check is used.
            if (archive_write_data(a, bytes, size) != static_cast<la_ssize_t>(size)) return Check(a, ARCHIVE_FATAL);
            return platform::Result<>();
        });
}

// The callback libarchive hands its output to; `bytes` is the string given to archive_write_open.
// Returning the full length says that everything was taken.
la_ssize_t AppendToString(archive*, void* bytes, const void* buffer, std::size_t length) {
    static_cast<std::string*>(bytes)->append(static_cast<const char*>(buffer), length);
    return static_cast<la_ssize_t>(length);
}

}  // namespace

platform::Result<IssueBundle> MakeIssueBundle(const std::string& folder) {
    // Has to be declared before the archive: locals are destroyed in reverse order, so on an early
    // return the archive can still append to `bundle.bytes` while it is freed.
    IssueBundle bundle;
    const std::unique_ptr<archive, ArchiveCloser> a(archive_write_new());
    platform::Result<> opened = Check(a.get(), archive_write_set_format_zip(a.get()));
    // A last block size of 1 turns off padding, so the bytes stop where the ZIP data stops.
    if (opened) opened = Check(a.get(), archive_write_set_bytes_in_last_block(a.get(), 1));
    // The format and block size must be set before the archive is opened. Each step runs only if
    // the one before succeeded, so `opened` holds the first error.
    if (opened) opened = Check(a.get(), archive_write_open(a.get(), &bundle.bytes, nullptr, AppendToString, nullptr));
    if (!opened) return platform::Fail(std::move(opened).error());
    const platform::Result<std::vector<std::string>> names = PlainFiles(folder);
    if (!names) return platform::Fail(names.error());
    for (const std::string& name : *names) {
        const platform::Result<std::uint64_t> size = AddFile(a.get(), folder, name);
        if (!size) return platform::Fail(size.error());
        bundle.files.push_back({name, *size});
    }
    // Closing writes the ZIP's central directory, so it must come before the bundle is returned.
    // Doing it here also lets a failure be reported, which the deleter could not do.
    if (platform::Result<> closed = Check(a.get(), archive_write_close(a.get())); !closed) {
        return platform::Fail(std::move(closed).error());
    }
    return bundle;
}

// Copies the files PlainFiles lists, keeping their relative paths. It stops at the first error,
// and the files copied until then stay in `into`.
platform::Result<> CopyIssueFiles(const std::string& folder, const std::string& into) {
    namespace fs = std::filesystem;
    const platform::Result<std::vector<std::string>> names = PlainFiles(folder);
    if (!names) return platform::Fail(names.error());
    for (const std::string& name : *names) {
        const std::string target = into + "/" + name;
        const fs::path parent = fs::path(target).parent_path();
        std::error_code error;
        // Makes all missing levels, as for "a/b/c.txt"; a folder that exists already is no error.
        fs::create_directories(parent, error);
        if (error) return platform::Fail(0, parent.string() + ": " + error.message());
        fs::permissions(parent, fs::perms::owner_all, error);
        // O_EXCL makes an existing target an error, so nothing in `into` is overwritten. The new
        // file is readable and writable by its owner alone, whatever the source's mode.
        const OpenFile out(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (out.fd < 0) return Failed(target, errno);
        // A plain copy has no header, so the first callback ignores the size and succeeds.
        const platform::Result<std::uint64_t> copied = ReadPlainFile(
            folder + "/" + name, [](std::uint64_t) { return platform::Result<>(); },
            [&](const char* bytes, std::size_t size) -> platform::Result<> {
                // write may take fewer bytes than asked: if 40000 of 65536 are taken, the next
                // round offers the remaining 25536 from where it stopped.
                for (std::size_t done = 0; done < size;) {
                    const ssize_t put = ::write(out.fd, bytes + done, size - done);
                    if (put < 0 && errno == EINTR) continue;
                    if (put < 0) return Failed(target, errno);
                    done += static_cast<std::size_t>(put);
                }
                return {};
            });
        if (!copied) return platform::Fail(copied.error());
    }
    return {};
}

}  // namespace exporter
