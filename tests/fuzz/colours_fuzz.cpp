// Fuzzes the reading of the colour settings file with arbitrary bytes.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "issue/colour_file.h"
#include "screen/colour_scheme.h"

// Hands the input to LoadColours as the content of LUMORA.CLR in a test reader and accepts just
// two endings: a run-time stop 106 that names this file, or a normal return that leaves no handle
// open.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    testing_support::TestReader t;
    t.files.files["LUMORA.CLR"] = std::string(reinterpret_cast<const char*>(data), size);
    auto ending = testing_support::RunUntilEnd([&] { issue::LoadColours(t.reader); });
    if (ending.how == testing_support::Ending::How::RunTimeStop) {
        fuzz_support::Require(ending.code == 106 && ending.file == "LUMORA.CLR");
    } else {
        fuzz_support::Require(ending.how == testing_support::Ending::How::Returned);
        fuzz_support::Require(t.files.OpenHandles() == 0);
    }
    return 0;
}
