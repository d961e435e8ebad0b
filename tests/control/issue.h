// A small magazine issue in memory for the scenario tests of start-up, main loop and exit.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "control/start_up.h"
#include "text/key_codes.h"
#include "support/fakes.h"
#include "support/issue_builder.h"

namespace control_testing {

using testing_support::Ending;
using testing_support::TestReader;
using testing_support::TrimmedRow;

// Scan codes of the extended keys, and the two ordinary keys the scenarios press.
namespace scan = platform::key;
inline constexpr std::uint8_t enter = platform::key::enter;
inline constexpr std::uint8_t escape = platform::key::escape;

// "Rad 1" ... "Rad n", each line ended by CR LF.
inline std::string NumberedLines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "Rad " + std::to_string(i) + "\r\n";
    return text;
}

// The issue "Testnummer" with authors Anna and Bo and five entries:
//   1 "Första artikeln"  A.TXT  Anna  kind `firstKind` (its file follows the kind)
//   2 "Andra artikeln"   B.TXT  Bo    PlainText
//   3 "Bilden"           P.PRG  Anna  Picture
//   4 "Programmet"       X.EXE  none  External
//   5 "Trasig"           B.TXT  Bo    kind -1
// A.TXT holds `articleLines` numbered lines.
inline void MakeIssue(TestReader& t, int articleLines = 40, int firstKind = 0) {
    const char* firstFile = firstKind == 2 ? "P.PRG" : firstKind == 3 ? "X.EXE" : "A.TXT";
    testing_support::IssueBuilder issue;
    issue.title = "Testnummer";
    issue.entries = {
        {"F\x94rsta artikeln", firstFile, "1", std::to_string(firstKind)},
        {"Andra artikeln", "B.TXT", "2", "1"},
        {"Bilden", "P.PRG", "1", "2"},
        {"Programmet", "X.EXE", "0", "3"},
        {"Trasig", "B.TXT", "2", "-1"},
    };
    issue.loadingScreen = "Laddar\r\n";
    issue.files = {{"A.TXT", NumberedLines(articleLines)}, {"B.TXT", "Andra texten\r\n"}};
    issue.Install(t.files);
}

// Enter, ESC and lower-case letters are typed as ordinary codes, every other code as an
// extended key (0, then the code as its scan code).
inline bool TypedAsCharacter(std::uint8_t code) {
    return code == enter || code == escape || (code >= 'a' && code <= 'z');
}

// How many codes the reader reads for `keys`.
inline int CodesOf(const std::vector<std::uint8_t>& keys) {
    int codes = 0;
    for (std::uint8_t k : keys) codes += TypedAsCharacter(k) ? 1 : 2;
    return codes;
}

inline void Press(TestReader& t, std::uint8_t code) {
    if (TypedAsCharacter(code)) {
        t.keyboard.Key(code);
    } else {
        t.keyboard.Extended(code);
    }
}

inline void Press(TestReader& t, const std::vector<std::uint8_t>& codes) {
    for (std::uint8_t code : codes) Press(t, code);
}

// The characters of cells `from` to `to` of `row` as code page 437 bytes.
inline std::string Cells(const platform::CellScreen& screen, int row, int from, int to) {
    std::string out;
    for (int c = from; c <= to; ++c) out += static_cast<char>(screen.CharAt(c, row));
    return out;
}

inline Ending RunReader(TestReader& t) {
    return testing_support::RunUntilEnd([&] { control::StartUp(t.reader); });
}

// Copies of the screen taken each time the reader reads a key code, before the code is taken
// (an extended key is read as two codes, so it gives two copies).
struct ScreenAtEachRead {
    explicit ScreenAtEachRead(TestReader& t) {
        t.keyboard.onRead = [this, &t] { screens.push_back(t.screen()); };
    }
    std::vector<platform::CellScreen> screens;
};

// An attribute row as RowAttributes gives it: runs of (cell count, attribute).
inline std::string Attributes(std::initializer_list<std::pair<int, std::uint8_t>> runs) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const auto& [count, attribute] : runs) {
        for (int i = 0; i < count; ++i) {
            out += digits[attribute >> 4];
            out += digits[attribute & 0xF];
        }
    }
    return out;
}

}  // namespace control_testing
