// Fakes of the platform's services for the reader's tests, and a reader wired to them.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/state.h"
#include "platform/platform.h"
#include "system/reader_end.h"
#include "platform/services.h"
#include "support/memory_file_system.h"

namespace testing_support {

// A clock that shows the time it is set to.
class FixedClock final : public platform::Clock {
public:
    platform::TimeOfDay now{12, 0, 0, 0};
    platform::TimeOfDay GetTimeOfDay() override { return now; }
    void Set(int hour, int minute, int second, int hundredths = 0);
    void AdvanceSeconds(int seconds);
};

// Raised when the reader waits for a key after the script has run out: ends a scenario.
struct ScriptExhausted : std::runtime_error {
    ScriptExhausted() : std::runtime_error("keyboard script exhausted") {}
};

// Key codes to type: ordinary codes, extended keys (0 and a scan code) and pauses in which the
// clock moves on. A wait with the script's head on a pause moves the clock and takes the pause.
class ScriptedKeyboard final : public platform::Keyboard {
public:
    explicit ScriptedKeyboard(FixedClock& clock) : clock_(clock) {}

    ScriptedKeyboard& Type(std::string_view codes);     // each byte one code
    ScriptedKeyboard& Key(std::uint8_t code);          // one ordinary code
    ScriptedKeyboard& Extended(std::uint8_t scanCode);  // 0, then the scan code
    ScriptedKeyboard& Pause(int seconds);               // the clock moves on while idle

    bool KeyWaiting() override;
    std::uint8_t ReadKeyCode() override;
    bool WaitForKey(int milliseconds) override;

    std::size_t Remaining() const { return script_.size(); }
    int waits = 0;  // how often WaitForKey was called
    // Called whenever the reader reads a key, before the key is taken: the action of the key
    // before it has run to its end, so a test can check the state between keys.
    std::function<void()> onRead;

private:
    struct Item {
        bool pause;
        int value;
    };
    FixedClock& clock_;
    std::deque<Item> script_;
};

// Records every run and answers with the codes it is given (0 by default).
class RecordingRunner final : public platform::ProgramRunner {
public:
    struct Call {
        std::string path;
        std::string parameters;
    };
    std::vector<Call> calls;
    std::deque<int> results;  // result of each next run; 0 when empty
    platform::Result<> Run(std::string_view path, std::string_view parameters) override;
};

class FakeEnvironment final : public platform::Environment {
public:
    std::map<std::string, std::string, std::less<>> values;
    std::string Get(std::string_view name) override;
};

// Counts what the reader hands the terminal.
class CountingDisplay final : public platform::Display {
public:
    int presents = 0;
    int handOvers = 0;
    int takeBacks = 0;
    int mode = 3;
    void Present(const platform::CellScreen&) override { ++presents; }
    void HandOver(const platform::CellScreen&) override { ++handOvers; }
    void TakeBack(const platform::CellScreen&) override { ++takeBacks; }
    int ScreenMode() const override { return mode; }
};

// A reader on fakes: a scripted keyboard, a fixed clock, and `Files`, in memory unless a test
// asks for the real files of the current directory (DiskTestReader).
template <typename Files>
struct BasicTestReader {
    BasicTestReader() : platform(keyboard, display, clock, runner, environment, files), reader(platform) {}
    FixedClock clock;
    ScriptedKeyboard keyboard{clock};
    CountingDisplay display;
    RecordingRunner runner;
    FakeEnvironment environment;
    Files files;
    platform::Platform platform;
    core::Reader reader;

    platform::CellScreen& screen() { return platform.screen; }
    core::State& state() { return reader.state; }
};
using TestReader = BasicTestReader<MemoryFileSystem>;
using DiskTestReader = BasicTestReader<platform::PosixFileSystem>;

// How a reader's run ended.
struct Ending {
    enum class How { ProgramEnd, RunTimeStop, ScriptExhausted, Returned } how;
    int code = 0;          // exit code, or the run-time stop's number
    std::string file;      // the run-time stop's file
};

// Runs `action` and reports how it ended.
template <typename Action>
Ending RunUntilEnd(Action&& action) {
    try {
        action();
    } catch (const platform::ReaderEnd& end) {
        if (end.kind == platform::ReaderEnd::Kind::stopped) return {Ending::How::ProgramEnd, end.code, {}};
        if (end.kind == platform::ReaderEnd::Kind::runTimeError) return {Ending::How::RunTimeStop, end.code, end.file};
        throw;
    } catch (const ScriptExhausted&) {
        return {Ending::How::ScriptExhausted, 0, {}};
    }
    return {Ending::How::Returned, 0, {}};
}

// Text with CR LF after every line.
std::string CrLfLines(const std::vector<std::string>& lines);

// A row of the screen as UTF-8 text with its trailing blanks removed.
std::string TrimmedRow(const platform::CellScreen& screen, int row);

}  // namespace testing_support
