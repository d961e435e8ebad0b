// The long random-key soak: a million keys against issues of every shape.
#include <chrono>
#include <cstdio>

#include "soak/soak.h"

// Sends random keys to the reader for one issue shape after another, printing a line of counts and
// time for each and then its failures. A failure in one shape does not stop the others; the
// failures are added up, and any at all makes the exit code 1.
int main() {
    const soak::IssueShape shapes[] = {soak::IssueShape::OneEntry, soak::IssueShape::ManyEntries,
                                       soak::IssueShape::EmptyArticles, soak::IssueShape::LongArticles,
                                       soak::IssueShape::EveryKind};
    int failures = 0;
    std::uint64_t seed = 1000;
    for (auto shape : shapes) {
        const auto start = std::chrono::steady_clock::now();
        // Seeds run from 1000 to 1004 in the order of the shapes.
        const auto result = soak::RunSoak(shape, 200'000, seed++);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("soak %-18s %7ld keys %5ld readers %6.2f s %s\n", soak::ShapeName(shape), result.keys,
                    result.readers, seconds, result.failures.empty() ? "ok" : "FAILED");
        for (const auto& f : result.failures) std::printf("  %s\n", f.c_str());
        failures += static_cast<int>(result.failures.size());
    }
    return failures == 0 ? 0 : 1;
}
