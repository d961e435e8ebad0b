// A stand-in for lumora-unpack with a fault put in on purpose, for the test that the helper
// cannot write outside its private folder: started by the reader as its helper, confined as the
// helper is, it writes a member whose name passed the name rules through a sink made one folder
// too high (beside the private folder), and tries the archive's own folder and the archive
// itself. It reports "unpacked" only when every write outside failed and the one inside worked;
// otherwise "refused" with what it could reach.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "source/member_rules.h"
#include "source/unpack_protocol.h"
#include "source/unpacked_tree.h"

namespace {

// Writes one small file through a sink on `root`; empty when that worked, else why not.
std::string WriteThroughSink(const std::string& root, const std::string& name) {
    const auto parts = source::SplitMemberName(name);
    if (!parts) return "the name rules refused '" + name + "'";
    source::FolderSink sink(root);
    platform::Result<> written = sink.BeginFile(*parts);
    if (written) written = sink.Write("x", 1);
    if (written) written = sink.EndFile();
    return written ? std::string() : written.error().message;
}

// Whether `path` could be opened with `flags`; the file is never left behind by this probe.
bool Opens(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    if ((flags & O_CREAT) != 0) ::unlink(path.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string archive = argv[argc - 2];
    const std::string folder = argv[argc - 1];
    const std::size_t slash = archive.rfind('/');
    const std::string archiveFolder = slash == std::string::npos ? "." : archive.substr(0, slash);

    std::vector<std::string> reached;
    if (WriteThroughSink(folder + "/..", "ESCAPED.TXT").empty()) reached.push_back("beside the private folder");
    if (Opens(archiveFolder + "/ESCAPED.TXT", O_WRONLY | O_CREAT | O_EXCL)) reached.push_back("the archive's folder");
    if (Opens(archive, O_WRONLY)) reached.push_back("the archive for writing");
    const std::string inside = WriteThroughSink(folder, "INSIDE.TXT");

    std::string line;
    if (reached.empty() && inside.empty()) {
        line = source::UnpackedLine(source::IssueKind::archive, "");
    } else {
        std::string what = inside.empty() ? "" : "not inside (" + inside + ")";
        for (const std::string& r : reached) what += (what.empty() ? "" : ", ") + r;
        line = source::RefusedLine("wrote outside: " + what);
    }
    std::fputs(line.c_str(), stdout);
    return reached.empty() && inside.empty() ? 0 : 1;
}
