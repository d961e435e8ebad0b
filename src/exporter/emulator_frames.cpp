// A DOS program's screen taken headless, in a private copy of the issue.
#include "exporter/emulator_frames.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "dos/dos_emulator.h"
#include "exporter/issue_bundle.h"
#include "source/unpacked_tree.h"
#include "system/dos_errors.h"

namespace exporter {

namespace {

// The current directory changed for one run and put back after it (the emulator's drive C: is
// the current directory).
class InFolder {
public:
    // Goes into `folder`; the error names it.
    static platform::Result<InFolder> Enter(const std::string& folder) {
        const int previous = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (previous < 0 || ::chdir(folder.c_str()) != 0) {
            const int error = errno;
            if (previous >= 0) ::close(previous);
            return platform::Fail(platform::DosErrorForErrno(error), folder + ": " + std::strerror(error));
        }
        return InFolder(previous);
    }
    ~InFolder() {
        if (previous_ < 0) return;
        // The folder the export came from: it was open all along, so going back cannot fail
        // for want of its name.
        if (::fchdir(previous_) != 0) std::perror("lumora export: back to the issue's folder");
        ::close(previous_);
    }
    InFolder(InFolder&& other) noexcept : previous_(std::exchange(other.previous_, -1)) {}
    InFolder& operator=(InFolder&&) = delete;
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    explicit InFolder(int previous) : previous_(previous) {}
    int previous_;
};

// The DOS code of a failed start in words for the page.
std::string FailedStart(int code, const std::string& problem) {
    std::string text = "programmet kunde inte startas i DOS-emulatorn (DOS-felkod " + std::to_string(code) + ")";
    if (!problem.empty()) text += ": " + problem;
    return text + ".";
}

}  // namespace

platform::Result<EntryFrame> EmulatorFrameTaker::Take(const PageProgram& program, std::string_view keys) {
    platform::Result<source::PrivateFolder> copy = source::PrivateFolder::Make(environment_);
    if (!copy) {
        return EntryFrame(platform::Fail(0, "exporten kunde inte göra en mapp för körningen: " + copy.error().message));
    }
    if (platform::Result<> copied = CopyIssueFiles(".", copy->Path()); !copied) {
        return platform::Fail(std::move(copied).error());
    }
    platform::HeadlessRun run;
    run.stillMilliseconds = still_;
    run.timeLimitMilliseconds = limit_;
    run.keys = std::string(keys);
    platform::Result<platform::SavedFrame> ran;
    {
        const platform::Result<InFolder> inCopy = InFolder::Enter(copy->Path());
        if (!inCopy) return platform::Fail(inCopy.error());
        platform::DosEmulator emulator(environment_);
        ran = emulator.RunHeadless(program.program, program.tail, run);
    }
    if (!ran) return EntryFrame(platform::Fail(ran.error().code, FailedStart(ran.error().code, ran.error().message)));
    platform::SavedFrame& saved = *ran;
    if (saved.frames == 0 || saved.frame.width <= 0 || saved.frame.height <= 0) {
        return EntryFrame(platform::Fail(0, "programmet visade ingenting på skärmen innan det slutade."));
    }
    return EntryFrame(TakenScreen{DosScreen{saved.frame.width, saved.frame.height, std::move(saved.frame.pixels)},
                                  saved.end == platform::FrameEnd::limit});
}

}  // namespace exporter
