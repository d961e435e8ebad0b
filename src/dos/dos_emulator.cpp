// DOS programs run inside the emulator, from a work folder of their own that holds the
// emulator's configuration, the loader, its job and its result.
#include "dos/dos_emulator.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "dos/emulator_confinement.h"
#include "dos_screen/boundary_settings.h"
#include "dos_screen/screen_library.h"
#include "files/dos_names.h"
#include "files/file_system.h"
#include "system/dos_errors.h"
#include "system/install_layout.h"
#include "system/process.h"

namespace platform {

namespace {

constexpr std::string_view loaderName = "START.COM";
constexpr std::string_view jobName = "JOB";
constexpr std::string_view resultName = "RESULT";
constexpr std::string_view configurationName = "dosbox.conf";
constexpr std::string_view screenLibraryName = "dos_screen.so";
constexpr std::string_view fontsName = "FONTS";
constexpr std::string_view frameName = "frame.ppm";
constexpr std::string_view shellMessagesName = "shell.lng";
// The emulator's shell greets with a box of its own before the program starts; on the terminal
// it would stand there as coloured characters until the program draws. These messages of its
// language file are empty.
constexpr std::string_view quietShellMessages =
    ":SHELL_STARTUP_BEGIN\n\n.\n:SHELL_STARTUP_CGA\n\n.\n"
    ":SHELL_STARTUP_HERC\n\n.\n:SHELL_STARTUP_DEBUG\n\n.\n"
    ":SHELL_STARTUP_END\n\n.\n";
// The loader's result while the program runs; left behind when the emulator was closed then.
constexpr std::uint16_t stillRunning = 0xFFFF;

// Up to `count` bytes from the start of the file; nothing when it cannot be read.
std::optional<std::string> FirstBytes(const std::string& path, std::size_t count) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string bytes(count, '\0');
    ssize_t n;
    do {
        n = read(fd, bytes.data(), count);
    } while (n < 0 && errno == EINTR);
    close(fd);
    if (n < 0) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(n));
    return bytes;
}

// Writes a new file `path` holding `bytes`; false (errno set) when that fails.
bool WriteNewFile(const std::string& path, std::string_view bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            close(fd);
            errno = error;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return close(fd) == 0;
}

// The loader's result: the two bytes it wrote, or nothing when it wrote no such thing.
std::optional<std::uint16_t> ReadResult(const std::string& path) {
    const std::optional<std::string> bytes = FirstBytes(path, 3);
    if (!bytes || bytes->size() != 2) return std::nullopt;
    const auto low = static_cast<unsigned char>((*bytes)[0]);
    const auto high = static_cast<unsigned char>((*bytes)[1]);
    return static_cast<std::uint16_t>(low | high << 8);
}

// The absolute path of the current directory; empty when it cannot be told.
std::string CurrentFolder() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::string() : folder.string();
}

// A private folder made for one run, removed with all it holds (whatever the program wrote
// on drive D: included) when the run is over.
class WorkFolder {
public:
    explicit WorkFolder(Environment& environment) {
        const std::string temporary = environment.Get("TMPDIR");
        std::string pattern = (IsPlainFolderPath(temporary) ? temporary : std::string("/tmp")) + "/lumora-dos.XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        } else {
            error_ = errno;
        }
    }
    ~WorkFolder() {
        if (path_.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    bool Made() const { return !path_.empty(); }
    int Error() const { return error_; }  // why it could not be made
    const std::string& Path() const { return path_; }
    std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }

private:
    std::string path_;
    int error_ = 0;
};

// Writes the run's files into `work`; fails with the DOS code and why.
Result<> FillWorkFolder(const WorkFolder& work, DosVideo video, std::string_view dosPath, std::string_view tail) {
    const bool onTerminal = video == DosVideo::terminal;
    const bool withLibrary = onTerminal || video == DosVideo::headless;
    if (!WriteNewFile(work.File(loaderName), DosLoaderImage()) ||
        !WriteNewFile(work.File(jobName), LoaderJob(dosPath, tail)) ||
        !WriteNewFile(work.File(configurationName), EmulatorConfiguration(work.Path(), video)) ||
        (onTerminal && !WriteNewFile(work.File(shellMessagesName), quietShellMessages)) ||
        (withLibrary && !WriteNewFile(work.File(screenLibraryName), DosScreenImage()))) {
        return Fail(DosErrorForErrno(errno), "cannot write the DOS emulator's work folder " + work.Path());
    }
    // Without the library the emulator would run the program unseen and deaf to the keyboard,
    // with no way out: it is not started then.
    if (!withLibrary) return {};
    const Result<bool> loads =
        LibraryLoads(InstalledPath(InstalledKind::helperProgram, libraryCheckName), work.File(screenLibraryName));
    if (!loads) return Fail(loads.error());
    if (!*loads) {
        return Fail(dos::accessDenied,
                    "the DOS screen's library cannot be loaded (is Chafa, the Debian package libchafa0, installed?)");
    }
    return {};
}

// DOS's own answer to the program: its code says it all.
Unexpected<Error> DosRefused(int code) { return Fail(code, std::string()); }

}  // namespace

bool IsDosProgram(const std::string& path) {
    if (!IsRegularFile(path)) return false;
    return HasExtension(path, ".COM") || FirstBytes(path, 2) == "MZ";
}

std::string LoaderJob(std::string_view dosPath, std::string_view tail) {
    tail = tail.substr(0, std::min(tail.size(), commandTailCapacity));
    std::string job(dosPath);
    job += '\0';
    job += static_cast<char>(tail.size());
    job += tail;
    job += '\r';
    return job;
}

std::optional<DosVideo> ChosenDosVideo(Environment& environment) {
    const std::string choice = environment.Get(dosVideoVariable);
    if (choice.empty()) return DisplayAvailable(environment) ? DosVideo::window : DosVideo::terminal;
    if (choice == "window") return DosVideo::window;
    if (choice == "terminal") return DosVideo::terminal;
    if (choice == "none") return DosVideo::none;
    return std::nullopt;
}

std::string EmulatorConfiguration(std::string_view workFolder, DosVideo video) {
    const std::string folder(workFolder);
    // One line of the file a line:
    // clang-format off
    // On the terminal the character-drawing library scales the frame to the terminal's size
    // itself, and the keys it reports carry characters, not a PC keyboard's scan codes. Sound
    // stays off: over a remote login it would play on another machine.
    const std::string terminal = video != DosVideo::terminal && video != DosVideo::headless ? "" :
        "output=surface\n"
        "usescancodes=false\n"
        "[render]\n"
        "scaler=none\n"
        "aspect=false\n"
        "[mixer]\n"
        "nosound=true\n"
        "[midi]\n"
        "mpu401=none\n"
        "mididevice=none\n";
    return "# One run of a DOS program for Lumora, written for it and removed after it.\n"
           "[sdl]\n"
           "fullscreen=false\n"
           "mapperfile=" + folder + "/mapper.map\n" +
           terminal +
           "[dosbox]\n"
           "captures=" + folder + "/capture\n" +

           (video == DosVideo::terminal ? "language=" + folder + "/" + std::string(shellMessagesName) + "\n" : "") +
           // No way out through the emulated serial ports, the IPX network or a joystick's
           // input devices.
           "[serial]\n"
           "serial1=disabled\n"
           "serial2=disabled\n"
           "serial3=disabled\n"
           "serial4=disabled\n"
           "[ipx]\n"
           "ipx=false\n"
           "[joystick]\n"
           "joysticktype=none\n"
           "[autoexec]\n"
           "@ECHO OFF\n"
           "MOUNT C . > NUL\n"
           "MOUNT D " + folder + " > NUL\n"
           "C:\n"
           "D:\\" + std::string(loaderName) + "\n"
           "EXIT\n";
    // clang-format on
}

std::vector<std::string> TerminalVideoSettings(Environment& environment, std::string_view preload,
                                               std::string_view fontsFile) {
    std::string preloads(preload);
    const std::string others = environment.Get("LD_PRELOAD");
    if (!others.empty()) preloads += ":" + others;
    // SDL draws offscreen; the library takes the frames and the terminal from there.
    return {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "LD_PRELOAD=" + preloads,
            std::string(onTerminalVariable) + "=1", std::string(fontsFileVariable) + "=" + std::string(fontsFile)};
}

std::vector<std::string> HeadlessVideoSettings(Environment& environment, std::string_view preload,
                                               std::string_view fontsFile, std::string_view frameFile,
                                               const HeadlessRun& run) {
    std::string preloads(preload);
    const std::string others = environment.Get("LD_PRELOAD");
    if (!others.empty()) preloads += ":" + others;
    return {"SDL_VIDEODRIVER=dummy",
            "SDL_AUDIODRIVER=dummy",
            "LD_PRELOAD=" + preloads,
            std::string(fontsFileVariable) + "=" + std::string(fontsFile),
            std::string(frameFileVariable) + "=" + std::string(frameFile),
            std::string(stillVariable) + "=" + std::to_string(std::max(run.stillMilliseconds, 0)),
            std::string(timeLimitVariable) + "=" + std::to_string(std::max(run.timeLimitMilliseconds, 0)),
            std::string(keysVariable) + "=" + run.keys};
}

// The SDL the emulator runs with, whose functions the screen's library calls.
constexpr const char* emulatorSdlLibrary = "libSDL-1.2.so.0";

Result<bool> LibraryLoads(const std::string& checker, const std::string& path) {
    // In a program of its own: the reader is linked statically and loads no library itself, and
    // what the library needs is then never loaded into the caller. The emulator's SDL is loaded
    // first, as in the emulator: the library is bound at load time (as Debian's build flags link
    // it), so it loads only where SDL's functions already are.
    std::vector<char*> arguments = {const_cast<char*>(checker.c_str()), const_cast<char*>(emulatorSdlLibrary),
                                    const_cast<char*>(path.c_str()), nullptr};
    pid_t child = 0;
    const int started = posix_spawn(&child, checker.c_str(), nullptr, nullptr, arguments.data(), environ);
    if (started != 0) return Fail(DosErrorForErrno(started), "cannot start " + checker + ": " + std::strerror(started));
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return Fail(DosErrorForErrno(errno), "cannot wait for " + checker + ": " + std::strerror(errno));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool DisplayAvailable(Environment& environment) {
    return !environment.Get("DISPLAY").empty() || !environment.Get("WAYLAND_DISPLAY").empty() ||
           !environment.Get("SDL_VIDEODRIVER").empty();
}

std::string FindOnSearchPath(std::string_view name, std::string_view searchPath) {
    while (true) {
        const std::size_t colon = searchPath.find(':');
        const std::string_view directory = searchPath.substr(0, colon);
        if (!directory.empty() && directory.front() == '/') {
            std::string candidate(directory);
            if (candidate.back() != '/') candidate += '/';
            candidate += name;
            if (IsRegularFile(candidate) && access(candidate.c_str(), X_OK) == 0) {
                return candidate;
            }
        }
        if (colon == std::string_view::npos) return {};
        searchPath.remove_prefix(colon + 1);
    }
}

Result<> DosEmulator::CheckScreen(DosVideo video) {
    // Without a display the window would wait where nobody sees it.
    if (video == DosVideo::window && !DisplayAvailable(environment_)) {
        return Fail(dos::accessDenied, "no display for the DOS emulator: neither DISPLAY nor WAYLAND_DISPLAY is set");
    }
    // Curses draws on standard output and reads the keys from standard input.
    if (video == DosVideo::terminal && (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0)) {
        return Fail(dos::accessDenied, "no terminal to show the DOS screen on");
    }
    return {};
}

Result<> DosEmulator::Run(std::string_view dosPath, std::string_view tail) {
    if (dosPath.size() > dosPathCapacity) return DosRefused(dos::pathNotFound);
    const std::optional<DosVideo> video = ChosenDosVideo(environment_);
    const std::string variable(dosVideoVariable);
    if (!video) return Fail(dos::accessDenied, variable + " is none of window, terminal and none");
    if (*video == DosVideo::none) return Fail(dos::accessDenied, "DOS programs are not run: " + variable + " is none");
    return Launch(*video, dosPath, tail, nullptr, nullptr);
}

Result<SavedFrame> DosEmulator::RunHeadless(std::string_view dosPath, std::string_view tail, const HeadlessRun& run) {
    if (dosPath.size() > dosPathCapacity) return DosRefused(dos::pathNotFound);
    SavedFrame frame;
    if (Result<> ran = Launch(DosVideo::headless, dosPath, tail, &run, &frame); !ran)
        return Fail(std::move(ran).error());
    return frame;
}

Result<> DosEmulator::Launch(DosVideo videoChoice, std::string_view dosPath, std::string_view tail,
                             const HeadlessRun* headless, SavedFrame* frame) {
    const std::optional<DosVideo> video = videoChoice;
    const std::string emulator = FindOnSearchPath(emulatorProgram, environment_.Get("PATH"));
    if (emulator.empty()) {
        return Fail(dos::fileNotFound, "the DOS emulator " + std::string(emulatorProgram) + " is not installed");
    }
    if (Result<> screen = CheckScreen(*video); !screen) return screen;

    const WorkFolder work(environment_);
    if (!work.Made()) return Fail(DosErrorForErrno(work.Error()), "cannot make a work folder for the DOS emulator");
    const bool onTerminal = *video == DosVideo::terminal;
    const bool offscreen = *video == DosVideo::headless;
    const std::string configuration = work.File(configurationName);
    if (Result<> filled = FillWorkFolder(work, *video, dosPath, tail); !filled) return filled;

    // Whatever the program runs, the emulator's DOS side reaches only drives C: and D:, and no
    // network. Where the kernel cannot confine it, a program the environment asks to confine
    // (one from an archive) is not run; any other runs as it always has.
    const Result<std::unique_ptr<Confinement>> prepared =
        prepare_(EmulatorConfinementRules(environment_, CurrentFolder(), work.Path(), emulator, *video));
    if (!prepared && environment_.Get(dosConfinementVariable) == "required") {
        const std::string& problem = prepared.error().message;
        endNotice_ = "a DOS program of the issue was not run: " + problem;
        return Fail(dos::accessDenied, "DOS programs from an archive run only confined, and " + problem);
    }
    const Confinement* confinement = prepared ? prepared->get() : nullptr;

    // Its messages are not the reader's: they would land on the loading screen. On the
    // terminal its standard output must stay the terminal, which the library it is given moves
    // the messages off.
    const int error =
        onTerminal
            ? StartAndWait(emulator, {"-conf", configuration}, ChildOutput::errorsDiscarded, start_,
                           TerminalVideoSettings(environment_, work.File(screenLibraryName), work.File(fontsName)),
                           confinement)
        : offscreen ? StartAndWait(emulator, {"-conf", configuration}, ChildOutput::discarded, start_,
                                   HeadlessVideoSettings(environment_, work.File(screenLibraryName),
                                                         work.File(fontsName), work.File(frameName), *headless),
                                   confinement)
                    : StartAndWait(emulator, {"-conf", configuration}, ChildOutput::discarded, start_, {}, confinement);
    if (error != 0) return Fail(DosCodeOfStartError(error, emulator), "cannot start " + emulator);
    if (offscreen) {
        const std::optional<SavedFrame> saved = ReadFrameFile(work.File(frameName));
        *frame = saved ? *saved : SavedFrame{};
    }

    const std::optional<std::uint16_t> result = ReadResult(work.File(resultName));
    if (!result)
        return Fail(dos::accessDenied,
                    "the DOS emulator ended without starting the program (run " + emulator + " by hand to see why)");
    // Closed while the program ran: it was started, which is all the reader asks.
    if (*result == stillRunning || *result == 0) return {};
    return DosRefused(*result);
}

}  // namespace platform
