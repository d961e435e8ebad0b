// Loaded into the DOS emulator (through LD_PRELOAD) when it draws the DOS screen on the
// terminal as coloured characters. The emulator writes its own messages to standard output, and
// the character-drawing library it uses draws the screen there too, through curses. Before the
// emulator's own code runs, this keeps the terminal on a descriptor of its own and points
// standard output at /dev/null; curses is then started on the kept terminal. The screen reaches
// the terminal, the messages go nowhere.
#include <curses.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

int keptTerminal = -1;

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
