// Single keys from the terminal for the sample issue's programs, and the terminal put back after.
#pragma once

#include <termios.h>

#include <string>

namespace demo {

// While an object lives, standard input, when it is a terminal, is in raw mode: no line
// editing, no echo, and Ctrl-C is a key like any other. The destructor puts the saved modes
// back and drops what was typed and not read. A SIGTERM, SIGHUP or SIGQUIT meanwhile puts the
// modes back too, writes `restoreText` (the escape sequences that undo the program's own
// output, such as colours and a hidden cursor) and ends the program by the same signal.
// One object at a time.
class RawKeys {
public:
    explicit RawKeys(std::string restoreText = {});
    ~RawKeys();
    RawKeys(const RawKeys&) = delete;
    RawKeys& operator=(const RawKeys&) = delete;

    // Whether a key comes within `milliseconds`; it is left unread.
    bool KeyWaiting(int milliseconds) const;
    // Waits for one key and takes it whole: the bytes that follow it at once (the rest of
    // an escape sequence such as an arrow key's) go with it, so none of them is left for
    // the program that reads the terminal next. Returns false at the end of input.
    bool TakeKey() const;

private:
    bool raw_ = false;
    termios saved_{};
};

}  // namespace demo
