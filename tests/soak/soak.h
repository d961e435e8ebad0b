// The random-key soak: random codes and extended keys against sample issues of several shapes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soak {

enum class IssueShape {
    OneEntry,
    ManyEntries,    // 250 entries of every kind
    EmptyArticles,  // every text article an empty file
    LongArticles,   // 500-line marked-up articles and a 600-line one
    EveryKind,      // one entry of each kind, a negative kind, failing program starts
};

struct SoakResult {
    long keys = 0;      // codes read by the readers (an extended key is two)
    long readers = 0;   // readers started (each ends through its exit or runs out of keys)
    std::vector<std::string> failures;  // a bound broken, or an unexpected ending
};

// Types `keys` random keys (seeded) into readers of the given shape, starting a new reader each
// time one ends, and checks after every key that the selection, the line cursor and the loaded
// entry stay within their bounds and that the whole screen is the active window again.
SoakResult RunSoak(IssueShape shape, long keys, std::uint64_t seed);

const char* ShapeName(IssueShape shape);

}  // namespace soak
