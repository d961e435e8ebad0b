// DOS programs on Unix: run inside a PC emulator (DOSBox) with the current directory as
// drive C:, started there by a loader of our own so that the program gets exactly its command
// tail and the reader learns whether DOS could start it.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos_screen/dos_frame.h"
#include "platform/services.h"
#include "system/confinement.h"
#include "system/job_control.h"
#include "system/result.h"

namespace platform {

// The emulator's own command interpreter, as a DOS path inside the emulator.
inline constexpr std::string_view dosCommandInterpreter = "Z:\\COMMAND.COM";
// The program searched for along PATH.
inline constexpr std::string_view emulatorProgram = "dosbox";
// The most characters of a DOS path (its NUL makes it 128).
inline constexpr std::size_t dosPathCapacity = 127;
// The most characters a DOS command tail holds (a length byte before, a CR after them).
inline constexpr std::size_t commandTailCapacity = 126;

// Whether the file must be run by the emulator: a name ending in ".COM" in any letter case, or
// a regular file that starts with the signature "MZ" of a DOS executable.
bool IsDosProgram(const std::string& path);

// The loader's job file: the program's DOS path, a NUL, then the command tail as DOS keeps it
// (length byte, characters, CR), cut to the capacity of a tail.
std::string LoaderJob(std::string_view dosPath, std::string_view tail);

// Where the emulator shows the DOS screen: in a window of its own, on the reader's terminal (as
// text in text modes, as a picture otherwise), or nowhere (DOS programs are then not run). `headless` is never the
// user's choice: a run that takes the frames with neither a display nor a terminal (RunHeadless).
enum class DosVideo { window, terminal, none, headless };

// How a run without a screen ends and what it is typed.
struct HeadlessRun {
    // Once the program has shown a frame, the run ends when the screen has stood still this
    // long (0: never for that).
    int stillMilliseconds = 500;
    // The run ends this long after the program started, whatever it does (0: no limit; then a
    // program that never ends keeps the run going).
    int timeLimitMilliseconds = 10000;
    // Keys typed once the program has started, as a terminal sends them ("\r", "\x1b[21~" for
    // F10, "\x1bx" for Alt-X), one after the other.
    std::string keys;
};

// The variable through which the user chooses: "window", "terminal" or "none".
inline constexpr std::string_view dosVideoVariable = "LUMORA_DOS_VIDEO";

// The user's choice; without one a window where there is a display, else the terminal.
// Nothing when the variable holds none of the three names.
std::optional<DosVideo> ChosenDosVideo(Environment& environment);

// The emulator's whole configuration for one run whose work folder (drive D:) is
// `workFolder`: nothing of the user's own configuration is read or written. On the terminal
// the screen is drawn without scaling and the sound is off.
std::string EmulatorConfiguration(std::string_view workFolder, DosVideo video = DosVideo::window);

// What the emulator's environment gets besides the reader's for drawing on the terminal: SDL's
// offscreen video, `preload` (the library of DosScreenImage, which takes the frames and the
// terminal, and keeps the emulator's messages off it) and the loader's font file.
std::vector<std::string> TerminalVideoSettings(Environment& environment, std::string_view preload,
                                               std::string_view fontsFile);

// What the emulator's environment gets besides the reader's for a run without a screen: SDL's
// offscreen video, `preload` (the library of DosScreenImage), the loader's font file, the file
// the last frame is written to, and how the run ends and what it is typed.
std::vector<std::string> HeadlessVideoSettings(Environment& environment, std::string_view preload,
                                               std::string_view fontsFile, std::string_view frameFile,
                                               const HeadlessRun& run);

// The helper program that tries a shared library (installed beside lumora-export).
inline constexpr const char* libraryCheckName = "lumora-library-check";

// Whether the shared library at `path` and all it needs can be loaded, tried by the program
// `checker` (lumora-library-check), never in the caller; fails when it cannot be started.
Result<bool> LibraryLoads(const std::string& checker, const std::string& path);

// Whether the emulator has a screen to open its window on: a display, or a video driver the
// user chose for it.
bool DisplayAvailable(Environment& environment);

// The variable that asks for DOS programs to run confined or not at all; the reader sets it to
// "required" for its children when the issue came from an archive or disk image.
inline constexpr std::string_view dosConfinementVariable = "LUMORA_DOS_CONFINEMENT";

// The first executable file `name` in one of the absolute directories of `searchPath` (a
// colon-separated list); empty when there is none. Relative entries are passed over: they
// would find a program in the folder.
std::string FindOnSearchPath(std::string_view name, std::string_view searchPath);

// The loader's code, assembled with the build.
std::string_view DosLoaderImage();

class DosEmulator {
public:
    // The emulator runs with the signals of `start` (see StartAndWait).
    // How a run's confinement is prepared: Confinement::Prepare, or a stand-in in tests.
    using PrepareConfinement = Result<std::unique_ptr<Confinement>> (*)(const ConfinementRules&);

    explicit DosEmulator(Environment& environment, const StartSignals& start = StartSignals::Capture(),
                         PrepareConfinement prepare = &Confinement::Prepare)
        : environment_(environment), start_(start), prepare_(prepare) {}

    // Runs `dosPath` (a path on drive C:, or a program of the emulator's own) with `tail` and
    // waits until the emulator has ended. Fails with the DOS code of the failed start: 2 when
    // the emulator is not installed, 5 when it has nowhere to show the DOS screen (the choice
    // is none, or the window has no display, or the terminal is no terminal) or ended without
    // starting the program, and DOS's own code when DOS refused the program (3 for a path
    // longer than DOS takes). The error's message is why the run failed before DOS could
    // answer, for a person to read ("the DOS emulator dosbox is not installed"); empty when
    // DOS answered, whose code says it all.
    Result<> Run(std::string_view dosPath, std::string_view tail);

    // Runs `dosPath` with `tail` as Run does, but with neither a display nor a terminal: the
    // emulator draws offscreen, gets the keys of `run`, and is ended as `run` says (or when the
    // program ends). The last frame the program showed, and why the run ended; or the error
    // Run gives.
    Result<SavedFrame> RunHeadless(std::string_view dosPath, std::string_view tail, const HeadlessRun& run);

    // Set once a program was not run because the kernel offers no confinement while the
    // environment asks for it: the one line to show after the reader's end; else empty.
    const std::string& EndNotice() const { return endNotice_; }

private:
    // Runs the emulator; `frame` (for a headless run) takes the last frame once it has started.
    Result<> Launch(DosVideo video, std::string_view dosPath, std::string_view tail, const HeadlessRun* headless,
                    SavedFrame* frame);
    // Fails with 5 when there is no display for the window nor a terminal to draw on.
    Result<> CheckScreen(DosVideo video);

    Environment& environment_;
    StartSignals start_;
    PrepareConfinement prepare_;
    std::string endNotice_;
};

}  // namespace platform
