// The reading steps on their own: lines kept to a length, lines passed over, numbers.
#include "issue/text_reading.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/memory_file_system.h"
#include "system/reader_end.h"

namespace {

// One file in memory, open on a text-file handle.
struct OpenFile {
    explicit OpenFile(const std::string& bytes) {
        files.files["T.TXT"] = bytes;
        file.OpenRead("T.TXT");
    }
    testing_support::MemoryFileSystem files;
    platform::TextFile file{files};
};

TEST(ReadLine, KeepsTheLineUpToItsEndAndFollowsTheLineEndRules) {
    struct Case {
        std::string_view name;
        std::string bytes;
        std::size_t keep;
        std::vector<std::string> lines;  // the lines read, one after another, until the end
    };
    const Case cases[] = {
        {"CR LF ends a line", "eins\r\nzwei\r\n", 80, {"eins", "zwei"}},
        {"the rest of a long line is discarded with its line end", "abcdef\r\nxy", 3, {"abc", "xy"}},
        {"a bare LF is a character of the line", "a\nb\r\nc", 80, {"a\nb", "c"}},
        {"a file of LF line ends is one line", "a\nb\nc\n", 80, {"a\nb\nc\n"}},
        {"CR alone ends a line; the LF after a second CR belongs to it", "ab\r\r\nx", 80, {"ab", "", "x"}},
        {"an empty line", "\r\nx", 80, {"", "x"}},
        {"Ctrl-Z ends the file inside a line",
         std::string("ab\x1A"
                     "cd\r\n"),
         80,
         {"ab"}},
        {"Ctrl-Z ends the file at a line's start",
         std::string("ab\r\n\x1A"
                     "cd\r\n"),
         80,
         {"ab"}},
        {"an empty file", "", 80, {}},
        {"the last line without its line end", "ab\r\ncd", 80, {"ab", "cd"}},
    };
    for (const Case& c : cases) {
        // A line is read a run of bytes at a time: the same lines however the reads cut the file
        // (a CR apart from its LF, a kept part cut short across reads).
        for (const std::size_t chunk : {std::size_t{4096}, std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
            SCOPED_TRACE(std::string(c.name) + ", reads of " + std::to_string(chunk));
            OpenFile f(c.bytes);
            f.files.readChunk = chunk;
            std::vector<std::string> got;
            while (!f.file.AtEnd()) {
                issue::LineExtent extent;
                got.push_back(issue::ReadLine(f.file, c.keep, extent));
                // The extent is the whole line in the file, of which the kept text is the start.
                const std::string_view whole = std::string_view(c.bytes).substr(extent.start, extent.length);
                EXPECT_EQ(whole.find_first_of("\r\x1A"), std::string_view::npos);
                EXPECT_EQ(whole.substr(0, c.keep), got.back());
            }
            EXPECT_EQ(got, c.lines);
            EXPECT_EQ(issue::ReadLine(f.file, c.keep), "");  // at the end: empty text, no stop
        }
    }
}

TEST(PassOverLine, PassesOneLineButNeverCtrlZ) {
    OpenFile f(
        "\r\neins\nnoch\r\nzwei\x1A"
        "drei");
    issue::PassOverLine(f.file);  // the empty line
    issue::PassOverLine(f.file);  // "eins\nnoch"
    issue::PassOverLine(f.file);  // "zwei", up to Ctrl-Z
    EXPECT_EQ(f.file.Peek(), platform::TextFile::ctrlZ);
    issue::PassOverLine(f.file);
    EXPECT_EQ(f.file.Peek(), platform::TextFile::ctrlZ);
    EXPECT_TRUE(f.file.AtEnd());
}

// A number followed by "\r\nnext": the value (or the stop 106) and whether the line was left.
struct NumberCase {
    std::string_view name;
    std::string line;
    std::optional<std::int32_t> value;  // nothing: run-time stop 106
};

void ExpectNumbers(const std::vector<NumberCase>& cases, std::int32_t (*read)(platform::TextFile&)) {
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.name);
        OpenFile f(c.line + "\r\nnext\r\n");
        try {
            const std::int32_t value = read(f.file);
            ASSERT_TRUE(c.value.has_value()) << "read " << value;
            EXPECT_EQ(value, *c.value);
            EXPECT_EQ(issue::ReadLine(f.file, 80), "next");  // the rest of the line is gone
        } catch (const platform::ReaderEnd& stop) {
            EXPECT_FALSE(c.value.has_value()) << "stopped with " << stop.code;
            EXPECT_EQ(stop.code, platform::dos::invalidNumericFormat);
            EXPECT_EQ(stop.file, "T.TXT");
        }
    }
}

std::int32_t Field(platform::TextFile& file) { return issue::ReadNumberField(file); }

TEST(ReadNumberField, ReadsDecimalAndHexadecimalNumbersOfSixteenBits) {
    ExpectNumbers(
        {
            {"decimal", "42", 42},
            {"text after a blank is ignored", "3 extern", 3},
            {"text after a tab is ignored", "3\tPicture", 3},
            {"leading blanks and tabs", " \t 5", 5},
            {"plus sign", "+7", 7},
            {"minus sign", "-2", -2},
            {"hexadecimal, upper case", "$1F", 31},
            {"hexadecimal, lower case", "$1f", 31},
            {"negative hexadecimal", "-$10", -16},
            {"leading zeros", "0007", 7},
            {"largest", "32767", 32767},
            {"smallest", "-32768", -32768},
            {"a letter", "A", std::nullopt},
            {"digits then a letter", "1x", std::nullopt},
            {"a sign alone", "-", std::nullopt},
            {"a dollar sign alone", "$", std::nullopt},
            {"hexadecimal digits without a dollar sign", "1F", std::nullopt},
            {"a code page 437 letter", "\x84", std::nullopt},
            {"above 16 bits", "70000", std::nullopt},
            {"one above the largest", "32768", std::nullopt},
            {"one below the smallest", "-32769", std::nullopt},
            {"hexadecimal above 16 bits", "$10000", std::nullopt},
            {"an empty line", "", std::nullopt},
            {"a blank line", "   \t", std::nullopt},
        },
        Field);
}

TEST(ReadNumberField, GivesZeroAtTheEndOfTheFile) {
    for (const std::string& bytes : {std::string(), std::string("   "),
                                     std::string("\x1A"
                                                 "5\r\n"),
                                     std::string(" \x1A"
                                                 "5")}) {
        SCOPED_TRACE(bytes);
        OpenFile f(bytes);
        EXPECT_EQ(issue::ReadNumberField(f.file), 0);
    }
}

TEST(ReadNumber, PassesOverLineEndsAndAllowsThirtyTwoBits) {
    ExpectNumbers(
        {
            {"decimal", "12", 12},
            {"above 16 bits", "70000", 70000},
            {"hexadecimal is a 32-bit pattern", "$FFFFFFFF", -1},
            {"largest", "2147483647", 2147483647},
            {"above 32 bits", "2147483648", std::nullopt},
            {"a letter", "x", std::nullopt},
        },
        issue::ReadNumber);

    OpenFile f("\r\n  \r\n 9 neun\r\nnext\r\n");  // empty and blank lines before the number
    EXPECT_EQ(issue::ReadNumber(f.file), 9);
    EXPECT_EQ(issue::ReadLine(f.file, 80), "next");
    EXPECT_EQ(issue::ReadNumber(f.file), 0);  // the end of the file: 0, no stop
}

}  // namespace
