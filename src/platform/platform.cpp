// The Platform facade: forwards to the services and shows the screen before every wait.
#include "platform/platform.h"

#include "system/reader_end.h"

namespace platform {

// The lambda captures the parameter, not keyboard_, because dataFile is initialised before that
// member; it refers to the caller's keyboard itself and so stays valid after the constructor
// returns.
Platform::Platform(Keyboard& keyboard, Display& display, Clock& clock, ProgramRunner& runner, Environment& environment,
                   FileSystem& files)
    : dataFile(files, [&keyboard] { keyboard.CheckSignals(); }),
      screenMode(display.ScreenMode()),
      keyboard_(keyboard),
      display_(display),
      clock_(clock),
      runner_(runner),
      environment_(environment),
      files_(files) {}

bool Platform::KeyWaiting() { return keyboard_.KeyWaiting(); }

std::uint8_t Platform::ReadKeyCode() {
    // With keys already queued the screen is not presented, so typed-ahead input is worked off
    // without a redraw for each key.
    if (!keyboard_.KeyWaiting()) display_.Present(screen);
    return keyboard_.ReadKeyCode();
}

void Platform::WaitForKeyOrNextSecond(const TimeOfDay& now) {
    if (keyboard_.KeyWaiting()) return;
    display_.Present(screen);
    // Hundredths run 0 to 99; wake just after the next second has begun.
    const int hundredths = now.hundredths > 99 ? 99 : now.hundredths;
    // At 37 hundredths this waits (100 - 37) * 10 + 1 = 631 ms, at 99 it waits 11 ms.
    keyboard_.WaitForKey((100 - hundredths) * 10 + 1);
}

std::uint8_t Platform::ReadKey() {
    const std::uint8_t code = ReadKeyCode();
    return code != 0 ? code : ReadKeyCode();
}

TimeOfDay Platform::GetTimeOfDay() { return clock_.GetTimeOfDay(); }

std::string Platform::GetEnvironment(std::string_view name) { return environment_.Get(name); }

void Platform::RunProgram(std::string_view path, std::string_view parameters) {
    display_.HandOver(screen);
    const Result<> ran = runner_.Run(path, parameters);
    // A failed start is only recorded here, so the terminal is taken back below just as after a
    // successful run.
    lastRunError = ran ? 0 : ran.error().code;
    display_.TakeBack(screen);
}

void Platform::StopProgram() { throw ReaderEnd::Stopped(); }

}  // namespace platform
