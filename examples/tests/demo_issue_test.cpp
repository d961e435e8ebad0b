// Tests of the sample issue's files: the reader's own readers take the catalogue, and every
// text keeps to the line rules, so nothing in the issue is cut or coloured by accident.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "batch_script.h"
#include "catalogue/catalogue_readers.h"
#include "support/fakes.h"

namespace {

// The programs are built, not kept with the issue: stand-ins take their place.
const std::set<std::string> builtPrograms = {"BILD.PRG", "SPEL.PRG", "KOMMANDO.PRG"};

std::string ReadSourceFile(const std::string& name) {
    std::ifstream file(std::filesystem::path(DEMO_ISSUE_SOURCE) / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class DemoIssue : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& entry : std::filesystem::directory_iterator(DEMO_ISSUE_SOURCE)) {
            const std::string name = entry.path().filename().string();
            t.files.files[name] = ReadSourceFile(name);
        }
        for (const std::string& program : builtPrograms) t.files.files[program] = "";
    }

    // Loads the catalogue as the reader does at start; false when it would not start.
    bool Load() {
        const auto ending = testing_support::RunUntilEnd([&] {
            catalogue::CheckFiles(t.reader);
            catalogue::LoadCatalogue(t.reader);
        });
        return ending.how == testing_support::Ending::How::Returned;
    }

    std::string FileOf(std::int16_t entry) {
        t.state().currentArticle = entry;
        catalogue::FindArticleFile(t.reader);
        return t.state().articleFileName;
    }

    testing_support::TestReader t;
};

// The lines of a text file of the issue, checked for what the reader would cut or mistake:
// line ends are CR LF, no Ctrl-Z, at most 79 characters (the 80th is never shown), and in a
// file with colour codes every caret starts a code of three digits, unless it directly follows
// a code (such a caret is shown as it stands).
std::vector<std::string> CheckedLines(const std::string& name, const std::string& bytes, bool codesApply) {
    EXPECT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.find('\x1A'), std::string::npos);
    EXPECT_TRUE(bytes.ends_with("\r\n"));
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) break;
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    // A colour code: a caret and three decimal digits.
    auto isCode = [](std::string_view four) {
        return four.size() == 4 && four[0] == '^' &&
               std::all_of(four.begin() + 1, four.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        SCOPED_TRACE(name + " line " + std::to_string(n + 1));
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
        EXPECT_LE(line.size(), 79u);
        if (!codesApply) continue;
        for (std::size_t p = line.find('^'); p != std::string::npos; p = line.find('^', p + 1)) {
            const bool startsCode = isCode(std::string_view(line).substr(p, 4));
            const bool followsCode = p >= 4 && isCode(std::string_view(line).substr(p - 4, 4));
            EXPECT_TRUE(startsCode || followsCode) << "caret at position " << p + 1;
            if (startsCode) p += 3;
        }
    }
    return lines;
}

TEST_F(DemoIssue, CatalogueLoadsWithOneEntryOfEveryKind) {
    ASSERT_TRUE(Load());
    const core::State& s = t.state();
    EXPECT_EQ(s.authorCount, 4);
    std::set<std::int16_t> kinds;
    for (std::int16_t n = 1; n <= s.articleCount; ++n) kinds.insert(s.articleKind[static_cast<std::size_t>(n)]);
    EXPECT_EQ(kinds, (std::set<std::int16_t>{core::MarkedText, core::PlainText, core::Picture, core::External}));
    // The first entry opens at start: it is a text, so the reader starts on a page of it.
    EXPECT_EQ(s.articleKind[1], core::MarkedText);
    bool batchEntry = false;
    for (std::int16_t n = 1; n <= s.articleCount; ++n) {
        const std::string name = FileOf(n);
        SCOPED_TRACE(name);
        if (demo::IsBatchFileName(name)) batchEntry = true;
        if (s.articleKind[static_cast<std::size_t>(n)] >= core::Picture) continue;
        EXPECT_EQ(builtPrograms.count(name), 0u);
    }
    EXPECT_TRUE(batchEntry);
}

TEST_F(DemoIssue, TextsKeepToTheLineRules) {
    ASSERT_TRUE(Load());
    const core::State& s = t.state();
    CheckedLines("LUMORA.CFG", t.files.files["LUMORA.CFG"], false);
    const auto loading = CheckedLines("LOADING.NOW", t.files.files["LOADING.NOW"], true);
    EXPECT_EQ(loading.size(), 24u);
    std::size_t longest = 0;
    for (std::int16_t n = 1; n <= s.articleCount; ++n) {
        const auto kind = s.articleKind[static_cast<std::size_t>(n)];
        if (kind != core::MarkedText && kind != core::PlainText) continue;
        const std::string name = FileOf(n);
        const auto lines = CheckedLines(name, t.files.files[name], kind == core::MarkedText);
        EXPECT_LE(lines.size(), 500u) << name;
        longest = std::max(longest, lines.size());
    }
    // One article is long enough to page through.
    EXPECT_GT(longest, 100u);
}

TEST_F(DemoIssue, BatchFileUsesOnlyWhatTheInterpreterUnderstands) {
    const std::string bytes = t.files.files["MENY.BAT"];
    CheckedLines("MENY.BAT", bytes, false);
    for (const std::string& line : demo::SplitBatchLines(bytes)) {
        SCOPED_TRACE(line);
        const demo::BatchStep step = demo::ReadBatchLine(line, false);
        EXPECT_NE(step.kind, demo::BatchStep::Kind::Unsupported);
        if (step.kind == demo::BatchStep::Kind::Run) {
            EXPECT_TRUE(t.files.files.count(step.arguments[0])) << "a program the issue does not hold";
        }
    }
}

}  // namespace
