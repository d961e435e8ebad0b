// The result type: a value or an error, moved in and out as std::expected would be.
#include "system/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "system/dos_errors.h"

namespace {

// Returns through both conversions into Result: a plain int for an even number, a Fail for an odd
// one. Half(8) holds 4, Half(3) holds the error with the text "3 is odd".
platform::Result<int> Half(int n) {
    if (n % 2 != 0) return platform::Fail(platform::dos::invalidNumericFormat, std::to_string(n) + " is odd");
    return n / 2;
}

TEST(Result, HoldsAValueOrAnError) {
    const platform::Result<int> good = Half(8);
    ASSERT_TRUE(good.has_value());
    EXPECT_TRUE(static_cast<bool>(good));
    EXPECT_EQ(*good, 4);
    EXPECT_EQ(good.value_or(-1), 4);

    const platform::Result<int> bad = Half(3);
    ASSERT_FALSE(bad.has_value());
    // Compares code and message together, so a change to either one shows.
    EXPECT_EQ(bad.error(), (platform::Error{platform::dos::invalidNumericFormat, "3 is odd"}));
    EXPECT_EQ(bad.value_or(-1), -1);
}

// A unique_ptr has no copy constructor, so this test compiles only while Result takes its value in
// and hands it out by moving.
TEST(Result, MovesAValueThatCannotBeCopied) {
    platform::Result<std::unique_ptr<std::string>> made = std::make_unique<std::string>("kept");
    ASSERT_TRUE(made);
    EXPECT_EQ(*made->get(), "kept");
    std::unique_ptr<std::string> taken = std::move(*made);
    EXPECT_EQ(*taken, "kept");
}

// With no value type there is nothing to pass in: default construction already means success.
TEST(Result, WithoutAValueIsSuccessUntilAFailureIsGiven) {
    const platform::Result<> done;
    EXPECT_TRUE(done.has_value());
    const platform::Result<> failed = platform::Fail(platform::dos::accessDenied, "cannot write LUMORA.CLR");
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().code, platform::dos::accessDenied);
    EXPECT_EQ(failed.error().message, "cannot write LUMORA.CLR");
}

}  // namespace
