// What the long-running checks share: the bounds a reader's state keeps between keys, and a
// small deterministic generator for the keys they type.
#pragma once

#include <cstdint>
#include <string>

#include "support/fakes.h"

namespace testing_support {

// Which bound the state of a reader whose catalogue is loaded breaks between two keys, or
// empty text when it keeps them all.
inline std::string BrokenBound(const TestReader& t) {
    const auto& s = t.reader.state;
    if (s.articleCount < 1 || s.articleCount > core::maxArticles) return "articleCount " + std::to_string(s.articleCount);
    if (s.currentArticle < 1 || s.currentArticle > s.articleCount) return "currentArticle " + std::to_string(s.currentArticle);
    if (s.loadedArticle < 0 || s.loadedArticle > s.articleCount) return "loadedArticle " + std::to_string(s.loadedArticle);
    if (s.lineCount < 0 || s.lineCount > core::maxTextLines) return "lineCount " + std::to_string(s.lineCount);
    // After a program run the blank store keeps the loading screen's 24.
    const int highest = s.lineCount > 24 ? s.lineCount : 24;
    if (s.lineCursor < 0 || s.lineCursor > highest) return "lineCursor " + std::to_string(s.lineCursor);
    if (!t.platform.screen.WindowIsWholeScreen()) return "the active window is not the whole screen";
    return {};
}

// Xorshift: the same numbers for the same seed on every machine.
struct XorShift {
    std::uint64_t state;
    std::uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<std::uint32_t>(state >> 32);
    }
};

}  // namespace testing_support
