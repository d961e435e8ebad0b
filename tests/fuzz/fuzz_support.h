// What the fuzz targets share: aborting on a broken expectation, and keys drawn from the input.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "support/fakes.h"
#include "support/state_bounds.h"

namespace fuzz_support {

// Aborts, so the fuzzer records the input, when `condition` is false.
inline void Require(bool condition) {
    if (!condition) std::abort();
}

// A generator for key sequences, seeded by the input so that each input types its own keys.
inline testing_support::XorShift RandomFrom(std::string_view seed) {
    std::uint64_t state = 1469598103934665603ull;
    for (char c : seed) state = (state ^ static_cast<std::uint8_t>(c)) * 1099511628211ull;
    return {state};
}

}  // namespace fuzz_support
