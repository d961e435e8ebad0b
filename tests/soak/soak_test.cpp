// A run of random keys against issues of every shape: bounds kept, nothing crashes.
#include "soak/soak.h"

#include <gtest/gtest.h>

TEST(Soak, RandomKeysKeepTheStateInBounds) {
    const soak::IssueShape shapes[] = {soak::IssueShape::OneEntry, soak::IssueShape::ManyEntries,
                                       soak::IssueShape::EmptyArticles, soak::IssueShape::LongArticles,
                                       soak::IssueShape::EveryKind};
    std::uint64_t seed = 1;
    for (auto shape : shapes) {
        SCOPED_TRACE(soak::ShapeName(shape));
        const auto result = soak::RunSoak(shape, 20'000, seed++);
        EXPECT_GE(result.keys, 20'000);
        for (const auto& failure : result.failures) ADD_FAILURE() << failure;
    }
}
