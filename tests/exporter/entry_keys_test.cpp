// The key script of an export: each entry's keys, escapes undone, and the lines it refuses.
#include "exporter/entry_keys.h"

#include <gtest/gtest.h>

#include "support/result_reason.h"

namespace {

TEST(EntryKeys, EachLineGivesItsEntryItsKeys) {
    // The literals join into one script. It mixes a comment, an empty line, a tab or several
    // blanks after the number, both line endings, and a last line with no ending.
    const auto keys = exporter::ParseEntryKeys(
        "# keys for the pictures\n"
        "4 \\r\n"
        "\n"
        "7\t\\e[21~x y\\s\r\n"
        "12   \\x1bx\\\\\n"
        "250 ä");
    ASSERT_TRUE(keys) << testing_support::Reason(keys);
    // The blank at the end of entry 7 comes from \s and must survive. In the C++ literal for entry
    // 12 the hex escape stops at x, which is no hex digit.
    const std::map<int, std::string> expected = {
        {4, "\r"}, {7, "\x1b[21~x y "}, {12, "\x1bx\\"}, {250, "ä"}};
    EXPECT_EQ(*keys, expected);
}

TEST(EntryKeys, ALineThatIsNoEntryAndItsKeysIsRefusedByItsNumber) {
    struct Case {
        std::string_view name, script, problem;
    };
    const Case cases[] = {
        {"no number", "x \\r\n", "line 1: no entry number"},
        {"entry 0", "1 a\n0 a\n", "line 2: no entry number"},
        {"beyond 250", "251 a\n", "line 1: no entry number"},
        {"a long number", "00004 a\n", "line 1: no entry number"},
        {"no blank after the number", "4a\n", "line 1: the entry number and its keys are not parted"},
        {"an unknown escape", "4 \\q\n", "line 1: a backslash"},
        {"a half byte", "4 \\x4\n", "line 1: a backslash"},
        {"a backslash at the end", "4 a\\\n", "line 1: a backslash"},
        {"an entry twice", "4 a\n\n4 b\n", "line 3: entry 4 twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto keys = exporter::ParseEntryKeys(c.script);
        EXPECT_FALSE(keys);
        const std::string problem = testing_support::Reason(keys);
        // rfind from position 0 matches only at the start, so the message may go on after the
        // expected words.
        EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << problem;
    }
}

TEST(EntryKeys, ANumberWithNoKeysTypesNothing) {
    const auto keys = exporter::ParseEntryKeys("3 \n");
    ASSERT_TRUE(keys) << testing_support::Reason(keys);
    // The entry is present with an empty string; at() would throw if the line had been dropped.
    EXPECT_EQ(keys->at(3), "");
}

}  // namespace
