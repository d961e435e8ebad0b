// Fuzzes the text store, the colour markup, the backward scan, ANSI art and its SAUCE record,
// and every paging key with arbitrary article bytes: the bytes are an article of each text
// kind, an .ANS article and the loading screen, and the whole reader pages through them with a
// key sequence drawn from the input.
#include <cstdint>
#include <string>

#include "control/start_up.h"
#include "fuzz/fuzz_support.h"

namespace {

// Down, Up, Home, End, PageDown, PageUp, Left, Right, and the characters that act as them.
constexpr std::uint8_t scanCodes[] = {0x50, 0x48, 0x47, 0x4F, 0x51, 0x49, 0x4B, 0x4D};
constexpr char aliases[] = "PHGOQIKM";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    testing_support::TestReader t;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    t.files.files["LUMORA.CFG"] = testing_support::CrLfLines(
        {"Fuzz", "[END]", "Marked", "A.TXT", "0", "0", "Plain", "A.TXT", "0", "1", "Bild", "B.PRG", "0", "2", "Konst",
         "A.ANS", "0", "0"});
    t.files.files["A.TXT"] = bytes;
    t.files.files["A.ANS"] = bytes;
    t.files.files["B.PRG"] = "";
    t.files.files["LOADING.NOW"] = bytes;

    auto random = fuzz_support::RandomFrom(bytes);
    for (int i = 0; i < 120; ++i) {
        const std::uint32_t pick = random.Next();
        if (pick % 11 == 0) {
            t.keyboard.Key(13);
        } else if (pick % 5 == 0) {
            t.keyboard.Key(static_cast<std::uint8_t>(aliases[pick / 5 % 8]));
        } else {
            t.keyboard.Extended(scanCodes[pick / 3 % 8]);
        }
    }
    t.keyboard.Key(27).Key(27);
    // The catalogue is loaded by the time the first key is read.
    t.keyboard.onRead = [&] { fuzz_support::Require(testing_support::BrokenBound(t).empty()); };
    auto ending = testing_support::RunUntilEnd([&] { control::StartUp(t.reader); });
    fuzz_support::Require(ending.how == testing_support::Ending::How::ProgramEnd);
    return 0;
}
