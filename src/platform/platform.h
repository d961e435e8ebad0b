// The console and system services the reader works with, gathered in one object.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/file_system.h"
#include "files/text_file.h"
#include "platform/services.h"
#include "text/cell_screen.h"

namespace platform {

// One per reader. The references outlive the Platform; main() plugs in the real services,
// tests plug in fakes. The cell screen reaches the terminal only when the reader waits.
class Platform {
public:
    Platform(Keyboard& keyboard, Display& display, Clock& clock, ProgramRunner& runner, Environment& environment,
             FileSystem& files);

    CellScreen screen;
    TextFile dataFile;
    // DOS error code of the last RunProgram, 0 when the child started.
    int lastRunError = 0;
    // The text mode in force: 7 is monochrome.
    const int screenMode;

    bool KeyWaiting();
    std::uint8_t ReadKeyCode();  // shows the screen, then waits for a key
    // Waits for one key and gives it as one code: the character, or for an extended key the
    // scan code that follows its 0.
    std::uint8_t ReadKey();
    // Shows the screen, then waits for a key or until the time of day's next second begins.
    void WaitForKeyOrNextSecond(const TimeOfDay& now);
    TimeOfDay GetTimeOfDay();
    std::string GetEnvironment(std::string_view name);
    void SetCursorShape(int start, int end) { screen.SetCursorShape(start, end); }
    // Runs `path` as given with `parameters` split at blanks into its arguments, the terminal
    // handed to it for the run. Sets lastRunError.
    void RunProgram(std::string_view path, std::string_view parameters);
    // Whether the keyboard may stop the reader; the reader switches it off. With it off no key
    // combination stops or suspends the reader: such keys arrive as ordinary codes.
    void SetBreakCheck(bool on) { breakCheck_ = on; }
    bool BreakCheck() const { return breakCheck_; }
    // Ends the reader with exit code 0, leaving the screen as it stands.
    [[noreturn]] void StopProgram();
    // Brings the terminal up to date with the cell screen.
    void Present() { display_.Present(screen); }

    FileSystem& Files() { return files_; }

private:
    Keyboard& keyboard_;
    Display& display_;
    Clock& clock_;
    ProgramRunner& runner_;
    Environment& environment_;
    FileSystem& files_;
    bool breakCheck_ = true;
};

}  // namespace platform
