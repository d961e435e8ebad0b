// The checker against the reader: the same bytes make an issue that the reader starts and opens
// every entry of, and that the checker checks. Fails when one of them finds an error (a fatal
// screen, a run-time stop) and the other does not.
#include <cstdint>
#include <string>

#include "check/check.h"
#include "check/memory_issue.h"
#include "control/start_up.h"
#include "fuzz/fuzz_support.h"

namespace {

// The issue of `bytes`: they are the catalogue; every line of it names a file, present when its
// first byte is even (so some are missing), holding the bytes again; LOADING.NOW and the saved
// colours are the bytes too, the colours only when the input's last byte is odd.
std::map<std::string, std::string> IssueOf(const std::string& bytes) {
    std::map<std::string, std::string> files;
    files["LUMORA.CFG"] = bytes;
    files["LOADING.NOW"] = bytes;
    if (!bytes.empty() && (bytes.back() & 1) != 0) files["LUMORA.CLR"] = bytes;
    std::string line;
    for (char c : bytes + '\r') {
        if (c == '\r' || c == 26) {
            const std::string name = line.substr(0, core::fileNameLength);
            if (!name.empty() && (static_cast<std::uint8_t>(name[0]) & 1) == 0 && name.find('\0') == std::string::npos) {
                files[name] = bytes;
            }
            line.clear();
        } else if (c != '\n') {
            line += c;
        }
    }
    return files;
}

// Whether the reader, started on `files` and told to open every entry in turn, ends on a
// fatal screen or a run-time stop.
bool ReaderFails(const std::map<std::string, std::string>& files) {
    testing_support::TestReader t;
    t.files.files = files;
    for (int n = 0; n < core::maxArticles; ++n) t.keyboard.Key(13).Extended(0x4D);
    t.keyboard.Key(27).Key(27);
    const auto ending = testing_support::RunUntilEnd([&] { control::StartUp(t.reader); });
    using How = testing_support::Ending::How;
    if (ending.how == How::RunTimeStop) return true;
    // The exit banner comes after the two ESCs; a fatal screen before them.
    return ending.how == How::ProgramEnd && t.keyboard.Remaining() > 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto files = IssueOf(bytes);
    check_testing::MemoryIssue issue;
    issue.files.files = files;
    const check::CheckResult result = check::CheckIssue(issue);
    fuzz_support::Require((result.errors > 0) == ReaderFails(files));
    fuzz_support::Require(issue.files.OpenHandles() == 0);
    return 0;
}
