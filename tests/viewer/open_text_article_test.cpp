// Opening a text article: the lookup in the catalogue, a fresh store, the first page.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "issue/article_file.h"
#include "support/fakes.h"
#include "viewer/text_store.h"
#include "viewer_test_support.h"

namespace {

using testing_support::CrLfLines;
using testing_support::TestReader;
using testing_support::TrimmedRow;
using viewer_testing::AttributeRuns;
using viewer_testing::NumberedLines;

// Entry 1 is a MarkedText article of 30 lines that turns white on blue on line 2; entry 2 a
// PlainText article of 3 lines with a code in it.
class OpenTextArticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.files.files["LUMORA.CFG"] = CrLfLines({"Numret", "Skribent", "[END]", "Markerad", "A.TXT", "1", "0",
                                                 "Vanlig", "B.TXT", "1", "1"});
        auto marked = NumberedLines(30);
        marked[1] = "^030Rad 2";
        t.files.files["A.TXT"] = CrLfLines(marked);
        t.files.files["B.TXT"] = CrLfLines({"^014Rad 1", "Rad 2", "Rad 3"});
        auto& s = t.state();
        s.articleCount = 2;
        s.articleKind[1] = core::MarkedText;
        s.articleKind[2] = core::PlainText;
        // What a loading screen leaves behind.
        issue::ClearTextLines(t.reader);
        s.lineCount = 30;
        s.lineCursor = 24;
        s.textColour = 99;
    }
    void Open(int entry) {
        t.state().currentArticle = static_cast<std::int16_t>(entry);
        viewer::OpenTextArticle(t.reader);
    }
    TestReader t;
};

TEST_F(OpenTextArticleTest, ShowsTheFirstPageWithItsCodes) {
    Open(1);
    const auto& s = t.state();
    EXPECT_EQ(s.loadedArticle, 1);
    EXPECT_EQ(s.articleFileName, "A.TXT");
    EXPECT_EQ(s.lineCount, 30);
    EXPECT_EQ(s.lineCursor, 18);
    EXPECT_EQ(s.textColour, 30);
    EXPECT_EQ(TrimmedRow(t.screen(), 2), "Rad 1");
    EXPECT_EQ(t.screen().RowAttributes(2), AttributeRuns({{79, 0x0F}}));
    EXPECT_EQ(TrimmedRow(t.screen(), 3), "Rad 2");
    EXPECT_EQ(t.screen().RowAttributes(3), AttributeRuns({{75, 0x1E}}));
    EXPECT_EQ(TrimmedRow(t.screen(), 19), "Rad 18");
    EXPECT_EQ(t.screen().RowAttributes(19), AttributeRuns({{79, 0x1E}}));
    EXPECT_TRUE(t.screen().WindowIsWholeScreen());
    EXPECT_EQ(t.files.OpenHandles(), 0u);
}

TEST_F(OpenTextArticleTest, StartsFromWhiteAndAFreshStore) {
    Open(1);
    Open(2);
    const auto& s = t.state();
    EXPECT_EQ(s.loadedArticle, 2);
    EXPECT_EQ(s.lineCount, 3);
    EXPECT_EQ(s.lineCursor, 3);
    EXPECT_EQ(s.textColour, 15);
    EXPECT_EQ(s.textLines[4], std::string(78, ' '));  // nothing left of the longer article
    EXPECT_EQ(TrimmedRow(t.screen(), 2), "^014Rad 1");
    for (int row = 2; row <= 4; ++row) EXPECT_EQ(t.screen().RowAttributes(row), AttributeRuns({{79, 0x0F}})) << row;
    for (int row = 5; row <= 19; ++row) EXPECT_EQ(TrimmedRow(t.screen(), row), "") << row;
}

}  // namespace
