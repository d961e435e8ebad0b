// Loaded into the DOS emulator (through LD_PRELOAD) when it draws the DOS screen on the
// terminal as coloured characters, to mend three things between the emulator and the terminal:
//
// - The emulator writes its own messages to standard output, and the character-drawing library
//   it uses draws the screen there too, through curses. Before the emulator's own code runs,
//   this keeps the terminal on a descriptor of its own and points standard output at /dev/null;
//   curses is then started on the kept terminal. The screen reaches the terminal, the messages
//   go nowhere.
// - A terminal reports when a key is pressed, never when it is let go, and the library passes
//   on only the presses: the emulator would take every key typed for one held down and repeat
//   it. Each press is followed by its release. A capital letter, which the emulator knows no
//   key for (a terminal sends no Shift), becomes the letter's key.
// - The emulator's SDL leaves the library's glyphs and dithering at the library's defaults
//   (letters and an ordered dither, which speckles even a black screen). The glyphs and the
//   dithering named in LUMORA_DOS_GLYPHS and LUMORA_DOS_DITHERING are used instead.
#include <curses.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

int keptTerminal = -1;

// The library's events as its older interface, the one the emulator's SDL calls, gives them:
// the kind in the top byte, the key below it.
constexpr unsigned int keyPress = 0x01000000;
constexpr unsigned int keyRelease = 0x02000000;
constexpr unsigned int keyOfEvent = 0x00FFFFFF;

using GetEvent = unsigned int (*)(unsigned int, int);
using CreateBitmap = void* (*)(unsigned int, unsigned int, unsigned int, unsigned int, unsigned long, unsigned long,
                               unsigned long, unsigned long);
using SetDitherText = int (*)(void*, const char*);

// Calls the library's `setter` on `dither` with the value of `variable`, where both are there.
void SetFromEnvironment(void* dither, const char* setter, const char* variable) {
    const char* value = std::getenv(variable);
    const auto set = reinterpret_cast<SetDitherText>(dlsym(RTLD_DEFAULT, setter));
    if (value != nullptr && *value != '\0' && set != nullptr) set(dither, value);
}

__attribute__((constructor)) void KeepTerminal() {
    if (isatty(STDOUT_FILENO) == 0) return;
    const int kept = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (kept < 0) return;
    const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (quiet < 0 || dup2(quiet, STDOUT_FILENO) < 0) {
        if (quiet >= 0) close(quiet);
        close(kept);
        return;
    }
    close(quiet);
    keptTerminal = kept;
}

}  // namespace

// Takes the place of curses' own initscr: the same, but on the kept terminal.
extern "C" WINDOW* initscr() {
    FILE* terminal = keptTerminal >= 0 ? fdopen(keptTerminal, "w") : stdout;
    if (terminal == nullptr || newterm(nullptr, terminal, stdin) == nullptr) {
        std::fputs("Error opening terminal for the DOS screen.\n", stderr);
        std::exit(1);
    }
    def_prog_mode();
    return stdscr;
}

// Takes the place of the library's event call: the release of a key comes with the next call
// after its press, and a release of the library's own (should it send any) is passed over.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the library's own name, which this one interposes.
extern "C" unsigned int __caca0_get_event(unsigned int mask, int timeout) {
    static const auto next = reinterpret_cast<GetEvent>(dlsym(RTLD_NEXT, "__caca0_get_event"));
    static unsigned int release = 0;
    if (next == nullptr) return 0;
    if (release != 0 && (mask & keyRelease) != 0) {
        const unsigned int event = release;
        release = 0;
        return event;
    }
    unsigned int event = next(mask, timeout);
    while ((event & keyRelease) != 0) event = next(mask, 0);
    if ((event & keyPress) != 0) {
        const unsigned int key = event & keyOfEvent;
        if (key >= 'A' && key <= 'Z') event = keyPress | (key - 'A' + 'a');
        release = (event & keyOfEvent) | keyRelease;
    }
    return event;
}

// Takes the place of the library's bitmap call: the dither it makes for the emulator's frames
// gets the glyphs and the dithering chosen for it.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the library's own name, which this one interposes.
extern "C" void* __caca0_create_bitmap(unsigned int bits, unsigned int width, unsigned int height, unsigned int pitch,
                                       unsigned long red, unsigned long green, unsigned long blue,
                                       unsigned long alpha) {
    static const auto next = reinterpret_cast<CreateBitmap>(dlsym(RTLD_NEXT, "__caca0_create_bitmap"));
    if (next == nullptr) return nullptr;
    void* dither = next(bits, width, height, pitch, red, green, blue, alpha);
    if (dither != nullptr) {
        SetFromEnvironment(dither, "caca_set_dither_charset", "LUMORA_DOS_GLYPHS");
        SetFromEnvironment(dither, "caca_set_dither_algorithm", "LUMORA_DOS_DITHERING");
    }
    return dither;
}
