// lumora-unpack: unpacks one archive or disk image into a folder the reader made for it, and
// tells the reader how it goes on its standard output (see source/unpack_protocol.h). It is
// the only program of Lumora that links the unpackers, so that a stranger's archive is decoded
// in a process of its own.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system_services.h"
#include "source/unpack_protocol.h"
#include "unpacking/content_digest.h"
#include "unpacking/issue_unpacking.h"

namespace {

constexpr int unpackedExit = 0;
constexpr int refusedExit = 1;
constexpr int usageExit = 2;

// Writes a whole message; a reader that has gone away ends the helper by SIGPIPE.
void Send(const std::string& line) {
    std::size_t at = 0;
    while (at < line.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, line.data() + at, line.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        at += static_cast<std::size_t>(n);
    }
}

int Refuse(const std::string& reason) {
    Send(source::RefusedLine(reason));
    return refusedExit;
}

bool ReadNumber(std::string_view text, std::uint64_t& number) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// --members=N --bytes=N --expansion=N -- ARCHIVE FOLDER
bool ParseArguments(int argc, char** argv, source::Limits& limits, std::string& archive, std::string& folder) {
    std::vector<std::string> paths;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        std::uint64_t number = 0;
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument.starts_with("--members=") && ReadNumber(argument.substr(10), number)) {
            limits.members = static_cast<std::size_t>(number);
        } else if (!optionsEnded && argument.starts_with("--bytes=") && ReadNumber(argument.substr(8), number)) {
            limits.unpackedBytes = number;
        } else if (!optionsEnded && argument.starts_with("--expansion=") && ReadNumber(argument.substr(12), number)) {
            limits.expansion = number;
        } else if (optionsEnded) {
            paths.emplace_back(argument);
        } else {
            return false;
        }
    }
    if (paths.size() != 2) return false;
    archive = paths[0];
    folder = paths[1];
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    source::Limits limits;
    std::string archive;
    std::string folder;
    if (!ParseArguments(argc, argv, limits, archive, folder)) {
        std::fputs(
            "usage: lumora-unpack [--members=N] [--bytes=N] [--expansion=N] -- ARCHIVE FOLDER\n"
            "Started by lumora for an archive or disk image; not for use by hand.\n",
            stderr);
        return usageExit;
    }
    // Read only, and never more than read: the archive or image is never written to.
    const int fd = ::open(archive.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Refuse(std::strerror(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return Refuse("not a folder, an archive or a disk image");
    const auto size = static_cast<std::uint64_t>(info.st_size);
    platform::Result<source::IssueKind> kind = source::IssueKind::archive;
    platform::ProcessEnvironment environment;
    {
        source::UnpackWatch watch([](unsigned share) { Send(source::ProgressLine(share)); }, size);
        kind = source::UnpackIssueFile(fd, size, archive, folder, limits, watch, environment);
        // An ending signal stops the unpack; the helper then ends by it, and the reader, which
        // sees how it ended, removes the folder.
        if (watch.NotedSignal() != 0) watch.EndByNotedSignal();
    }
    if (!kind) return Refuse(kind.error().message);
    // Without a digest the reader keeps no colours for the archive; the unpack stands.
    Send(source::UnpackedLine(*kind, source::ContentDigest(fd).value_or(std::string())));
    ::close(fd);
    return unpackedExit;
}
