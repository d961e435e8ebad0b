// The random-key soak over readers on fake services.
#include "soak/soak.h"

#include <string>

#include "control/start_up.h"
#include "support/fakes.h"
#include "support/state_bounds.h"

namespace soak {

namespace {

using testing_support::CrLfLines;
using testing_support::TestReader;

// The scan codes of every extended key the keyboard delivers.
constexpr std::uint8_t scanCodes[] = {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x47,
                                      0x48, 0x49, 0x4B, 0x4D, 0x4F, 0x50, 0x51, 0x52, 0x53};


std::string Lines(int count, bool marked) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += "Rad " + std::to_string(i);
        if (marked && i % 7 == 1) text += " ^0" + std::to_string(10 + i % 90) + "f\x84rg";
        if (i % 13 == 0) text += std::string(90, 'x');
        text += "\r\n";
    }
    return text;
}

// One entry is four lines in a fixed order: title, file, author, kind. Swapping them would shift
// the meaning of each line.
void Entry(std::vector<std::string>& cfg, const std::string& title, const std::string& file, int author, int kind) {
    cfg.insert(cfg.end(), {title, file, std::to_string(author), std::to_string(kind)});
}

// Fills the reader's in-memory files and, for one shape, its environment. It has to run before
// StartUp gets the reader.
void MakeIssue(TestReader& t, IssueShape shape) {
    auto& files = t.files.files;
    std::vector<std::string> cfg = {"Soak", "Anna", "Bo", "[END]"};
    files["LOADING.NOW"] = "^030Laddar...\r\n^142blink\r\n";
    // Empty is enough for the programs: RecordingRunner notes the path and returns a scripted
    // result without opening the file.
    files["P.PRG"] = "";
    files["M.BAT"] = "";
    switch (shape) {
    case IssueShape::OneEntry:
        files["A.TXT"] = Lines(30, true);
        Entry(cfg, "Enda", "A.TXT", 1, 0);
        break;
    case IssueShape::ManyEntries:
        files["A.TXT"] = Lines(40, true);
        files["B.TXT"] = Lines(3, false);
        for (int n = 1; n <= 250; ++n) {
            // Kinds cycle by 4 and authors by 3, so the pairs repeat every 12 entries. Entry 1 is
            // B.TXT with kind 1, entry 4 is A.TXT with kind 0.
            const int kind = n % 4;
            Entry(cfg, "Nummer " + std::to_string(n), kind == 0 ? "A.TXT" : kind == 1 ? "B.TXT" : kind == 2 ? "P.PRG" : "M.BAT",
                  n % 3, kind);
        }
        break;
    case IssueShape::EmptyArticles:
        files["E.TXT"] = "";
        files["Z.TXT"] = "\x1A";
        Entry(cfg, "Tom", "E.TXT", 0, 0);
        Entry(cfg, "Ctrl-Z", "Z.TXT", 2, 1);
        Entry(cfg, "Bild", "P.PRG", 1, 2);
        break;
    case IssueShape::LongArticles:
        files["L.TXT"] = Lines(500, true);
        files["X.TXT"] = Lines(600, false);
        // Replaces the two-line file set before the switch.
        files["LOADING.NOW"] = Lines(40, true);
        Entry(cfg, "Lang", "L.TXT", 1, 0);
        Entry(cfg, "Langre", "X.TXT", 2, 1);
        Entry(cfg, "Program", "M.BAT", 0, 3);
        break;
    case IssueShape::EveryKind:
        files["A.TXT"] = Lines(19, true);
        files["B.TXT"] = Lines(18, false);
        Entry(cfg, "Negativ", "A.TXT", -1, -2);
        Entry(cfg, "Markerad", "A.TXT", 1, 0);
        Entry(cfg, "Ren", "B.TXT", 2, 1);
        Entry(cfg, "Bild", "P.PRG", 0, 2);
        Entry(cfg, "Program", "P.PRG", 1, 3);
        Entry(cfg, "Batch", "M.BAT", 2, 3);
        t.environment.values["COMSPEC"] = "KOMMANDO";
        break;
    }
    // Written last, once the chosen shape has added its entries to cfg.
    files["LUMORA.CFG"] = CrLfLines(cfg);
}


}  // namespace

const char* ShapeName(IssueShape shape) {
    switch (shape) {
    case IssueShape::OneEntry: return "one entry";
    case IssueShape::ManyEntries: return "250 entries";
    case IssueShape::EmptyArticles: return "empty articles";
    case IssueShape::LongArticles: return "500-line articles";
    case IssueShape::EveryKind: return "every kind";
    }
    return "?";
}

SoakResult RunSoak(IssueShape shape, long keys, std::uint64_t seed) {
    SoakResult result;
    // The added constant gives seed 0 a state other than zero; an xorshift generator started at
    // zero yields nothing but zeros.
    testing_support::XorShift random{seed * 2654435761u + 88172645463325252ull};
    // Both limits are checked between readers only, so the key count may pass its goal. A reader
    // that reads no key adds a failure instead, which still brings the loop to an end.
    while (result.keys < keys && result.failures.size() < 10) {
        TestReader t;
        MakeIssue(t, shape);
        // Program starts fail now and then, with the memory code or another.
        for (int i = 0; i < 64; ++i) t.runner.results.push_back(random.Next() % 5 == 0 ? (random.Next() % 2 ? 8 : 2) : 0);
        const long batch = std::min(5'000L, keys - result.keys + 1);
        for (long i = 0; i < batch; ++i) {
            const std::uint32_t pick = random.Next();
            if (pick % 3 == 0) {
                t.keyboard.Extended(pick % 7 == 0 ? static_cast<std::uint8_t>(random.Next())
                                                  : scanCodes[random.Next() % std::size(scanCodes)]);
            } else if (pick % 401 == 0) {
                // Multiples of 3 went to the branch above, so the remainder is 1 or 2 and the
                // pause 2 or 3 seconds: a pick of 401 gives 3, 802 gives 2.
                t.keyboard.Pause(1 + static_cast<int>(pick % 3));
            } else {
                // ESC rarely, so that readers live long enough to page about.
                auto code = static_cast<std::uint8_t>(random.Next());
                if (code == 27 && random.Next() % 64 != 0) code = 'P';
                t.keyboard.Key(code);
            }
        }
        ++result.readers;
        bool started = false;
        std::string broken;
        // Counts the codes the reader reads: a reader that ends through its exit leaves the rest of
        // its script untyped.
        t.keyboard.onRead = [&] {
            started = true;
            ++result.keys;
            // Keeps the first broken bound only, so later checks on the same reader don't bury
            // where it began.
            if (broken.empty()) broken = testing_support::BrokenBound(t);
        };
        auto ending = testing_support::RunUntilEnd([&] { control::StartUp(t.reader); });
        if (!broken.empty()) result.failures.push_back(std::string(ShapeName(shape)) + ": " + broken);
        if (!started) result.failures.push_back(std::string(ShapeName(shape)) + ": no key was read");
        using How = testing_support::Ending::How;
        // An exit by the reader and a script that runs out are the two normal endings; a run-time
        // stop or a plain return from StartUp is a failure.
        if (ending.how == How::RunTimeStop || ending.how == How::Returned) {
            result.failures.push_back(std::string(ShapeName(shape)) + ": unexpected end, code " + std::to_string(ending.code));
        }
    }
    return result;
}

}  // namespace soak
