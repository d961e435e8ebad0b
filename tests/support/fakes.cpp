// Fakes of the platform's services for the reader's tests.
#include "support/fakes.h"

#include "system/reader_end.h"

namespace testing_support {

// Drives a reader under test without a real clock, keyboard or child program. The scripted
// keyboard is a queue of codes and pauses, and taking a pause moves the shared clock on, so time
// passes only as the script says. An empty queue throws ScriptExhausted, which RunUntilEnd turns
// into an ordinary ending.
void FixedClock::Set(int hour, int minute, int second, int hundredths) {
    now = {static_cast<std::uint16_t>(hour), static_cast<std::uint16_t>(minute), static_cast<std::uint16_t>(second),
           static_cast<std::uint16_t>(hundredths)};
}

void FixedClock::AdvanceSeconds(int seconds) {
    // Wraps at midnight: 23:59:50 plus 20 seconds gives 86410 % 86400 = 10, or 0:00:10.
    long total = ((now.hour * 60L + now.minute) * 60L + now.second + seconds) % 86400L;
    // The remainder of a negative sum is negative, so stepping back past midnight needs a day
    // added.
    if (total < 0) total += 86400L;
    now.hour = static_cast<std::uint16_t>(total / 3600);
    now.minute = static_cast<std::uint16_t>(total / 60 % 60);
    now.second = static_cast<std::uint16_t>(total % 60);
}

ScriptedKeyboard& ScriptedKeyboard::Type(std::string_view codes) {
    // The cast keeps bytes from 0x80 up at 128 to 255 where char is signed.
    for (char c : codes) script_.push_back({false, static_cast<std::uint8_t>(c)});
    return *this;
}

ScriptedKeyboard& ScriptedKeyboard::Key(std::uint8_t code) {
    script_.push_back({false, code});
    return *this;
}

ScriptedKeyboard& ScriptedKeyboard::Extended(std::uint8_t scanCode) {
    script_.push_back({false, 0});
    script_.push_back({false, scanCode});
    return *this;
}

ScriptedKeyboard& ScriptedKeyboard::Pause(int seconds) {
    script_.push_back({true, seconds});
    return *this;
}

// A pause at the head hides the keys queued behind it.
bool ScriptedKeyboard::KeyWaiting() { return !script_.empty() && !script_.front().pause; }

std::uint8_t ScriptedKeyboard::ReadKeyCode() {
    if (onRead) onRead();
    // A blocking read sits through all pauses before the next key.
    while (!script_.empty() && script_.front().pause) {
        clock_.AdvanceSeconds(script_.front().value);
        script_.pop_front();
    }
    if (script_.empty()) throw ScriptExhausted();
    const auto code = static_cast<std::uint8_t>(script_.front().value);
    script_.pop_front();
    return code;
}

bool ScriptedKeyboard::WaitForKey(int) {
    ++waits;
    if (script_.empty()) throw ScriptExhausted();
    // Takes at most one pause a call and ignores the timeout; false means that no key follows yet.
    if (script_.front().pause) {
        clock_.AdvanceSeconds(script_.front().value);
        script_.pop_front();
    }
    return KeyWaiting();
}

platform::Result<> RecordingRunner::Run(std::string_view path, std::string_view parameters) {
    // Recorded before the result is looked at, so failed runs are listed too.
    calls.push_back({std::string(path), std::string(parameters)});
    if (results.empty()) return {};
    const int result = results.front();
    results.pop_front();
    if (result != 0) return platform::Fail(result, std::string());
    return {};
}

std::string FakeEnvironment::Get(std::string_view name) {
    auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
}

std::string CrLfLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += line + "\r\n";
    return out;
}

std::string TrimmedRow(const platform::CellScreen& screen, int row) {
    std::string text = screen.RowText(row);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace testing_support
