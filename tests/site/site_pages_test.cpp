// The site's pages and its output folder: hostile names made harmless, the text layer row by
// row, the blink overlay, the links between pages, and files written whole and never through a
// link.
#include "site/site_pages.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "site/output_folder.h"
#include "run_command.h"

namespace {

using exporter::EntryScreens;
using exporter::IssueScreens;
using platform::CellScreen;

// Checks the generated site in two ways. The page tests build a small issue in memory, let the
// exporter turn it into HTML and CSS strings, and search these for exact fragments that must or
// must not be there. The folder tests write through exporter::OutputFolder into a real temporary
// folder and read the files back from disk. Pages are asked for by an index from 0, while file
// names and headings count from 1.
bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// Puts code page 437 text at the start of a row, counted from 1. The default attribute 7 has bit 7
// clear, so such text does not blink.
void Write(CellScreen& screen, int row, std::string_view cp437, std::uint8_t attribute = 7) {
    screen.currentAttribute = attribute;
    screen.MoveCursor(1, row);
    screen.WriteText(cp437);
}

// Three entries; the second's title, author and the issue's title are hostile markup.
IssueScreens SmallIssue() {
    IssueScreens issue;
    // Byte 0x84 is ä in code page 437, so the title tests the conversion to UTF-8 along with the
    // escaping.
    issue.title = "<script>alert(\"\x84\")</script> & co";
    for (std::int16_t n = 1; n <= 3; ++n) {
        EntryScreens entry;
        entry.number = n;
        // The kinds run 0, 1, 2; the index shows kind 0 as "Text" and kind 2 as "Bild".
        entry.kind = static_cast<std::int16_t>(n - 1);
        entry.title = n == 2 ? "<img src=x onerror=alert(1)>" : "Artikel " + std::to_string(n);
        entry.author = n == 2 ? "\"><a href=\"http://example.com/\">" : "";
        // Entry 1 alone has two screens, which gives the tests both an entry with screen headings
        // and entries without.
        entry.screens.resize(n == 1 ? 2 : 1);
        issue.entries.push_back(entry);
    }
    Write(issue.entries[0].screens[0], 2, "Rad <ett> & \x94");
    Write(issue.entries[0].screens[0], 5, "   indrag");
    // Attribute 0x8E has the blink bit 0x80 set, so the second screen of entry 1 is the one with
    // blinking cells.
    Write(issue.entries[0].screens[1], 3, "BLINKA", 0x8E);
    return issue;
}

TEST(SitePages, EscapesEveryTextTakenFromTheIssue) {
    // The apostrophe is expected to stay as it is; the other four special characters become
    // entities.
    EXPECT_EQ(exporter::EscapeHtml("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c'");
    const IssueScreens issue = SmallIssue();
    const std::string index = exporter::IndexPage(issue);
    // Index 1 is the second entry, the one with the hostile title and author.
    const std::string entry = exporter::EntryPage(issue, 1);
    for (const std::string& page : {index, entry}) {
        EXPECT_FALSE(Contains(page, "<script")) << page;
        EXPECT_FALSE(Contains(page, "<img src=x")) << page;
        // Looks for a real quote after href=. The escaped author still contains the words, but
        // with &quot; in that place, so it does not match.
        EXPECT_FALSE(Contains(page, "href=\"http")) << page;
    }
    EXPECT_TRUE(Contains(index, "<h1>&lt;script&gt;alert(&quot;ä&quot;)&lt;/script&gt; &amp; co</h1>"));
    EXPECT_TRUE(Contains(index, "&lt;img src=x onerror=alert(1)&gt;"));
    EXPECT_TRUE(Contains(entry, "&quot;&gt;&lt;a href=&quot;http://example.com/&quot;&gt;"));
}

TEST(SitePages, TheIndexListsEveryEntryWithItsPage) {
    const std::string index = exporter::IndexPage(SmallIssue());
    // The page name is the entry number padded to three digits, and an entry without an author
    // still gets its empty cell, which keeps the columns in line.
    EXPECT_TRUE(Contains(index, "<td>1</td><td><a href=\"entry-001.html\">Artikel 1</a></td><td></td><td>Text</td>"));
    EXPECT_TRUE(Contains(index, "<td>3</td><td><a href=\"entry-003.html\">Artikel 3</a></td><td></td><td>Bild</td>"));
    EXPECT_TRUE(Contains(index, "src=\"main.png\" srcset=\"main@2x.png 2x\""));
    EXPECT_TRUE(Contains(index, "src=\"help.png\""));
    EXPECT_TRUE(Contains(index, "src=\"loading.png\""));
    EXPECT_TRUE(Contains(index, "<meta charset=\"utf-8\">"));
}

TEST(SitePages, EachScreenCarriesItsRowsAsTextInTheirOwnRowBoxes) {
    const std::string page = exporter::EntryPage(SmallIssue(), 0);
    // Row 2 with its markup characters escaped and code page 437 in UTF-8; row 5 keeps its
    // leading blanks; blank rows have no box.
    EXPECT_TRUE(Contains(page, "<span class=\"r2\">Rad &lt;ett&gt; &amp; ö</span>"));
    EXPECT_TRUE(Contains(page, "<span class=\"r5\">   indrag</span>"));
    EXPECT_FALSE(Contains(page, "class=\"r4\">"));
    // Each row is 16 pixels high and row 1 starts at 0, so row 5 lies at (5 - 1) * 16 = 64 and row
    // 25 at 24 * 16 = 384.
    EXPECT_TRUE(Contains(exporter::StyleSheet(), ".r5 { top: 64px; }"));
    EXPECT_TRUE(Contains(exporter::StyleSheet(), ".r25 { top: 384px; }"));
}

TEST(SitePages, OnlyAScreenWithBlinkingCellsGetsItsOffPhaseOverIt) {
    const std::string page = exporter::EntryPage(SmallIssue(), 0);
    // The picture name is made of the entry number and the screen number: entry-001-1 is the first
    // screen, which has no blinking cells and so no off phase.
    EXPECT_FALSE(Contains(page, "entry-001-1-off.png"));
    EXPECT_TRUE(Contains(page, "<img class=\"blink\" src=\"entry-001-2-off.png\" srcset=\"entry-001-2-off@2x.png 2x\""));
    EXPECT_TRUE(Contains(exporter::StyleSheet(), "prefers-reduced-motion"));
}

TEST(SitePages, EntryPagesLinkToTheIndexAndTheirNeighbours) {
    const IssueScreens issue = SmallIssue();
    const std::string first = exporter::EntryPage(issue, 0);
    const std::string middle = exporter::EntryPage(issue, 1);
    const std::string last = exporter::EntryPage(issue, 2);
    EXPECT_TRUE(Contains(first, "href=\"index.html\""));
    // The first entry has no neighbour before it and the last none after it, so those links must
    // be absent, not merely empty.
    EXPECT_FALSE(Contains(first, "rel=\"prev\""));
    EXPECT_TRUE(Contains(first, "href=\"entry-002.html\" rel=\"next\""));
    EXPECT_TRUE(Contains(middle, "href=\"entry-001.html\" rel=\"prev\""));
    EXPECT_TRUE(Contains(middle, "href=\"entry-003.html\" rel=\"next\""));
    EXPECT_FALSE(Contains(last, "rel=\"next\""));
    EXPECT_TRUE(Contains(first, "Sida 2 av 2"));
    EXPECT_FALSE(Contains(last, "<h2>Sida 1 av 1"));  // a single screen needs no heading
}

// The values of every src, srcset and href attribute in `page`.
std::vector<std::string> References(const std::string& page) {
    std::vector<std::string> values;
    // Each pattern ends in a real quote, so issue text with escaped quotes is not taken for an
    // attribute. The leading blank keeps out longer names that merely end in one of these.
    for (const std::string_view attribute : {" src=\"", " srcset=\"", " href=\""}) {
        for (std::size_t at = page.find(attribute); at != std::string::npos; at = page.find(attribute, at + 1)) {
            const std::size_t start = at + attribute.size();
            values.push_back(page.substr(start, page.find('"', start) - start));
        }
    }
    return values;
}

TEST(SitePages, NoPageNeedsAScriptOrAnythingFromOutside) {
    const IssueScreens issue = SmallIssue();
    std::vector<std::string> pages = {exporter::IndexPage(issue)};
    for (std::size_t i = 0; i < issue.entries.size(); ++i) pages.push_back(exporter::EntryPage(issue, i));
    for (const std::string& page : pages) {
        EXPECT_FALSE(Contains(page, "<script"));
        const std::vector<std::string> references = References(page);
        // Without this, a page in which no references were found would pass the check below
        // without testing anything.
        EXPECT_GT(references.size(), 3u);
        // Plain names in the same folder: no scheme, no other folder.
        for (const std::string& value : references) EXPECT_EQ(value.find_first_of(":/"), std::string::npos) << value;
    }
    const std::string css = exporter::StyleSheet();
    // The one file the style sheet names is the site's own font, beside it.
    std::vector<std::string> urls;
    for (std::size_t at = css.find("url(\""); at != std::string::npos; at = css.find("url(\"", at + 1)) {
        // The pattern url(" is 5 characters long, so the name starts at at + 5 and its length is
        // the position of the closing quote less that start.
        urls.push_back(css.substr(at + 5, css.find('"', at + 5) - at - 5));
    }
    EXPECT_EQ(urls, std::vector<std::string>{"DejaVuSansMono-cp437.ttf"});
    // Counts url( with or without a quote after it. A reference written in another form would be
    // missed by the loop above but makes this count larger than the list.
    std::size_t anyUrl = 0;
    for (std::size_t at = css.find("url("); at != std::string::npos; at = css.find("url(", at + 1)) ++anyUrl;
    EXPECT_EQ(anyUrl, urls.size());
    // An @import can name its file without url(, so the count above would not see it.
    EXPECT_FALSE(Contains(css, "@import"));
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, and a link is
// followed to its target.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(OutputFolder, IsMadeWhenMissingAndRefusedWhenItHoldsFilesUnlessForced) {
    testing_support::TemporaryFolder temporary;
    const std::string site = temporary.Path() + "/site";
    {
        // The inner block ends the first folder object before the same folder is opened again.
        platform::Result<exporter::OutputFolder> folder = exporter::OutputFolder::Open(site, false);
        ASSERT_TRUE(folder) << folder.error().message;
        EXPECT_TRUE(folder->Write("index.html", "one"));
    }
    EXPECT_EQ(ReadFile(site + "/index.html"), "one");
    // The folder now holds index.html, so opening it without force is refused.
    EXPECT_FALSE(exporter::OutputFolder::Open(site, false));
    platform::Result<exporter::OutputFolder> forced = exporter::OutputFolder::Open(site, true);
    ASSERT_TRUE(forced);
    EXPECT_TRUE(forced->Write("index.html", "two"));
    EXPECT_EQ(ReadFile(site + "/index.html"), "two");
    // A file is written under a hidden name ending in .part first; after a successful write that
    // name must be gone.
    EXPECT_FALSE(std::filesystem::exists(site + "/.index.html.part"));

    std::ofstream(temporary.Path() + "/file") << "x";
    // Force allows a folder that has files in it, but not a plain file in the folder's place.
    EXPECT_FALSE(exporter::OutputFolder::Open(temporary.Path() + "/file", true));
    // Open makes the last folder of the path, not missing parents above it.
    EXPECT_FALSE(exporter::OutputFolder::Open(temporary.Path() + "/no/such/parent", false));
}

TEST(OutputFolder, ALinkInTheFolderIsReplacedNeverWrittenThrough) {
    testing_support::TemporaryFolder temporary;
    const std::string victim = temporary.Path() + "/victim";
    std::ofstream(victim) << "keep";
    const std::string site = temporary.Path() + "/site";
    ASSERT_EQ(mkdir(site.c_str(), 0755), 0);
    // One link sits at a final name and one at a temporary name, because the two are handled
    // differently: the first is replaced by the finished file, the second makes the write fail.
    ASSERT_EQ(symlink(victim.c_str(), (site + "/index.html").c_str()), 0);
    ASSERT_EQ(symlink(victim.c_str(), (site + "/.main.png.part").c_str()), 0);
    // Force is needed because the links already count as contents.
    platform::Result<exporter::OutputFolder> folder = exporter::OutputFolder::Open(site, true);
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->Write("index.html", "page"));
    EXPECT_FALSE(folder->Write("main.png", "picture"));  // its temporary is a link
    EXPECT_EQ(ReadFile(victim), "keep");
    // ReadFile follows links, so the content alone would not show whether index.html is now a file
    // of its own.
    EXPECT_FALSE(std::filesystem::is_symlink(site + "/index.html"));
    EXPECT_EQ(ReadFile(site + "/index.html"), "page");
    // A name that leads out of the folder is a caller's mistake and throws, unlike a failed write,
    // which is returned as a result.
    EXPECT_THROW(folder->Write("../escape", "x"), std::invalid_argument);
}

}  // namespace
