// A DOS program's screen taken headless, in a private copy of the issue.
#include "exporter/emulator_frames.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "dos/dos_emulator.h"
#include "exporter/issue_bundle.h"
#include "source/unpacked_tree.h"

namespace exporter {

namespace {

// The current directory changed for one run and put back after it (the emulator's drive C: is
// the current directory).
class InFolder {
public:
    explicit InFolder(const std::string& folder) : previous_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (previous_ < 0 || ::chdir(folder.c_str()) != 0) {
            const int error = errno;
            if (previous_ >= 0) ::close(previous_);
            throw std::runtime_error(folder + ": " + std::strerror(error));
        }
    }
    ~InFolder() {
        // The folder the export came from: it was open all along, so going back cannot fail
        // for want of its name.
        if (::fchdir(previous_) != 0) std::perror("lumora export: back to the issue's folder");
        ::close(previous_);
    }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    int previous_;
};

// The DOS code of a failed start in words for the page.
std::string FailedStart(int code, const std::string& problem) {
    std::string text = "programmet kunde inte startas i DOS-emulatorn (DOS-felkod " + std::to_string(code) + ")";
    if (!problem.empty()) text += ": " + problem;
    return text + ".";
}

}  // namespace

EntryFrame EmulatorFrameTaker::Take(const PageProgram& program, std::string_view keys) {
    platform::Result<source::PrivateFolder> copy = source::PrivateFolder::Make(environment_);
    if (!copy) return platform::Fail(0, "exporten kunde inte göra en mapp för körningen: " + copy.error().message);
    CopyIssueFiles(".", copy->Path());
    platform::HeadlessRun run;
    run.stillMilliseconds = still_;
    run.timeLimitMilliseconds = limit_;
    run.keys = std::string(keys);
    platform::Result<platform::SavedFrame> ran = [&] {
        const InFolder inCopy(copy->Path());
        platform::DosEmulator emulator(environment_);
        return emulator.RunHeadless(program.program, program.tail, run);
    }();
    if (!ran) return platform::Fail(ran.error().code, FailedStart(ran.error().code, ran.error().message));
    platform::SavedFrame& saved = *ran;
    if (saved.frames == 0 || saved.frame.width <= 0 || saved.frame.height <= 0) {
        return platform::Fail(0, "programmet visade ingenting på skärmen innan det slutade.");
    }
    return TakenScreen{DosScreen{saved.frame.width, saved.frame.height, std::move(saved.frame.pixels)},
                       saved.end == platform::FrameEnd::limit};
}

}  // namespace exporter
