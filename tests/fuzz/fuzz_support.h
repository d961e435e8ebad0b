// What the fuzz targets share: a reader on fakes and the bounds its state must keep.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "support/fakes.h"

namespace fuzz_support {

// Aborts, so the fuzzer records the input, when `condition` is false.
inline void Require(bool condition) {
    if (!condition) std::abort();
}

// The bounds the reader's state keeps between keys, once the catalogue is loaded.
inline void RequireStateInBounds(const testing_support::TestReader& t) {
    const auto& s = t.reader.state;
    Require(s.articleCount >= 1 && s.articleCount <= control::maxArticles);
    Require(s.currentArticle >= 1 && s.currentArticle <= s.articleCount);
    Require(s.loadedArticle >= 0 && s.loadedArticle <= s.articleCount);
    Require(s.lineCount >= 0 && s.lineCount <= control::maxTextLines);
    Require(s.lineCursor >= 0 && s.lineCursor <= control::maxTextLines);
    Require(s.lineCursor <= (s.lineCount > 24 ? s.lineCount : 24));
    Require(t.platform.screen.WindowIsWholeScreen());
}

// A small deterministic generator for key sequences derived from the input.
struct Random {
    std::uint64_t state;
    explicit Random(std::string_view seed) : state(1469598103934665603ull) {
        for (char c : seed) state = (state ^ static_cast<std::uint8_t>(c)) * 1099511628211ull;
    }
    std::uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<std::uint32_t>(state >> 32);
    }
};

}  // namespace fuzz_support
