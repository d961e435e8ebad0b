// The terminal device below curses: locale, starting size, foreground group.
#include "terminal/terminal_device.h"

#include <sys/ioctl.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include <langinfo.h>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>

#include "terminal/terminal_output.h"

namespace platform {

namespace {

// Whether a locale that would not load failed for want of memory: the system reports only the
// last of its tries, so the memory a locale's character table takes is asked for once more.
bool LocaleFailedForMemory() {
    constexpr std::size_t tableSize = std::size_t{1} << 19;
    void* probe = mmap(nullptr, tableSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED) return true;
    munmap(probe, tableSize);
    return false;
}

}  // namespace

void UseUtf8Locale() {
    if (std::setlocale(LC_CTYPE, "") == nullptr && LocaleFailedForMemory()) throw std::bad_alloc();
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return;
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    if (current != nullptr && (std::strcmp(current, "C") == 0 || std::strcmp(current, "POSIX") == 0)) {
        if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr && LocaleFailedForMemory()) throw std::bad_alloc();
    }
}

bool StartSizeUnusable() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row != 0 && size.ws_col != 0 &&
        !UsableTerminalSize(size.ws_row, size.ws_col)) {
        return true;
    }
    for (const char* name : {"LINES", "COLUMNS"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0' && !UsableTerminalSize(std::strtol(value, nullptr, 10), 1)) return true;
    }
    return false;
}

void TakeForeground() {
    if (tcgetpgrp(STDIN_FILENO) == getpgrp()) return;
    sigset_t ttou;
    sigset_t previous;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &previous);
    tcsetpgrp(STDIN_FILENO, getpgrp());
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace platform
