// The exported sample issue in a real browser: headless Chromium opens its pages from file://,
// and what it shows is checked against the pictures and the article.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "text/cp437.h"
#include "png_pixels.h"
#include "run_command.h"

namespace {

using testing_support::FindOnPath;
using testing_support::RunCommand;
using testing_support::TemporaryFolder;

struct Box {
    double x = 0, y = 0, width = 0, height = 0;
};

// The box and the text's own top and bottom are kept apart because ExpectRowsInTheirCells checks
// both: the box can fit its 16-pixel row while the text reaches outside it.
struct Row {
    int number = 0;  // screen row, 1 to 25
    Box box;
    double textTop = 0, textBottom = 0;
    std::string text;
};

struct Figure {
    Box box;
    std::string picture;
    std::vector<Row> rows;
};

// ReadReport fills this from the text file that the script run by Open leaves behind. Within a
// scale the figures keep the order of their report lines, and Open pairs them by position with the
// expected screen names.
struct Report {
    std::vector<std::string> consoleErrors;
    std::vector<std::string> requests;
    std::map<int, std::vector<Figure>> figures;  // by device scale
};

// Empty fields are kept, so "a", tab, tab, "b" gives three fields with "" in the middle. The text
// after the last tab is added after the loop, so even an empty line yields one field and
// ReadReport can look at f[0].
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start)) {
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    fields.push_back(line.substr(start));
    return fields;
}

// Reads x, y, width and height from fields i to i + 3. The caller must pass a line that has them,
// and std::stod throws on a field that does not start with a number.
Box BoxAt(const std::vector<std::string>& f, std::size_t i) {
    return {std::stod(f[i]), std::stod(f[i + 1]), std::stod(f[i + 2]), std::stod(f[i + 3])};
}

// A file that cannot be opened gives an empty report rather than an error here; Open then fails on
// the empty request list. Lines with an unknown first field are passed over.
Report ReadReport(const std::string& path) {
    Report report;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> f = Fields(line);
        if (f[0] == "console-error") report.consoleErrors.push_back(f.at(1));
        if (f[0] == "request") report.requests.push_back(f.at(1));
        // The device scale is field 1, the box fields 3 to 6 and the picture's address field 7.
        // The rows start empty and are added by later "row" lines.
        if (f[0] == "figure") report.figures[std::stoi(f.at(1))].push_back({BoxAt(f, 3), f.at(7), {}});
        if (f[0] == "row") {
            // The row number follows one leading character, which substr(1) drops before
            // std::stoi.
            Row row{std::stoi(f.at(3).substr(1)), BoxAt(f, 4), std::stod(f.at(8)), std::stod(f.at(9)), f.at(10)};
            // Figures are numbered from 1 in the report, so figure 1 is element 0. A row line must
            // come after the line of its figure, otherwise at() throws.
            report.figures[std::stoi(f[1])].at(static_cast<std::size_t>(std::stoi(f[2]) - 1)).rows.push_back(row);
        }
    }
    return report;
}

// The first `count` lines of an article file as the text window shows them: cut to 79 columns,
// in UTF-8, trailing blanks gone.
std::vector<std::string> ArticleLines(const std::string& path, std::size_t count) {
    // Binary mode keeps the carriage returns that the loop below splits at.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (lines.size() < count && start < bytes.size()) {
        std::size_t end = bytes.find('\r', start);
        if (end == std::string::npos) end = bytes.size();
        // The cut is made on the CP437 bytes, one per column, before the conversion. After it a
        // character can take several bytes, and 79 bytes could end in the middle of one.
        std::string line = platform::Cp437ToUtf8(bytes.substr(start, std::min<std::size_t>(end - start, 79)));
        // For a line of blanks only, find_last_not_of gives npos, and adding 1 wraps it to 0, so
        // the whole line is erased and becomes "".
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
        // A CR LF pair is skipped as one line end, a lone CR as a single byte. At the end of the
        // file start lands one past the size, which ends the loop.
        start = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

// The machine's monospace font for a run of the browser: fontconfig is told by a file of the
// test's own (FONTCONFIG_FILE) to know only that font's folder, and to take it for monospace, so
// the run depends neither on what else the machine has nor on its defaults.
struct MachineFont {
    const char* family;
    const char* folder;  // where its Debian package puts it
    const char* package;
};

const MachineFont machineFonts[] = {
    {"DejaVu Sans Mono", "/usr/share/fonts/truetype/dejavu", "fonts-dejavu-core"},
    {"Noto Sans Mono", "/usr/share/fonts/truetype/noto", "fonts-noto-mono"},
};

void PrintTo(const MachineFont& font, std::ostream* out) { *out << font.family; }

std::string FontconfigFile(const MachineFont& font, const std::string& cache) {
    return std::string("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n") +
           "  <dir>" + font.folder + "</dir>\n  <cachedir>" + cache + "</cachedir>\n" +
           "  <alias><family>monospace</family><prefer><family>" + font.family + "</family></prefer></alias>\n" +
           "  <alias><family>sans-serif</family><prefer><family>" + font.family + "</family></prefer></alias>\n" +
           "</fontconfig>\n";
}

class SiteInBrowser : public ::testing::TestWithParam<MachineFont> {
protected:
    void SetUp() override {
        chromium_ = FindOnPath("chromium");
        node_ = FindOnPath("node");
        if (chromium_.empty()) GTEST_SKIP() << "chromium is not on PATH (Debian package chromium)";
        if (node_.empty()) GTEST_SKIP() << "node is not on PATH (Debian package nodejs)";
        UseMachineFont(GetParam());
        site_ = folder_.Path() + "/site";
        const auto exported = RunCommand({LUMORA_PATH, "export", DEMO_ISSUE_DIR, "--output", site_});
        ASSERT_EQ(exported.exitCode, 0) << exported.output;
    }

    // Opens `page` at device scales 1 and 2 and checks what every page must be: no console
    // error, nothing asked for outside the site's folder, and each screen shown as its picture
    // for that scale, pixel for pixel, with its text rows each inside their own 16-pixel row.
    void Open(const std::string& page, const std::vector<std::string>& screenNames, Report& report) {
        const std::string shots = folder_.Path() + "/" + page + "-shots";
        std::filesystem::create_directory(shots);
        const auto run = RunCommand({node_, CHECK_SITE_SCRIPT, chromium_, site_, page, shots});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        report = ReadReport(shots + "/report.txt");
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(report.consoleErrors.empty()) << report.consoleErrors.front();
        EXPECT_FALSE(report.requests.empty());
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        for (const std::string& url : report.requests) EXPECT_EQ(url.rfind("file://" + site_ + "/", 0), 0u) << url;
        for (const int scale : {1, 2}) {
            SCOPED_TRACE("device scale " + std::to_string(scale));
            const auto& figures = report.figures.at(scale);
            // This must be an ASSERT: the loop below indexes screenNames by the number of figures.
            ASSERT_EQ(figures.size(), screenNames.size());
            for (std::size_t n = 0; n < figures.size(); ++n) {
                SCOPED_TRACE(screenNames[n]);
                const std::string picture = screenNames[n] + (scale == 2 ? "@2x.png" : ".png");
                EXPECT_EQ(figures[n].picture, "file://" + site_ + "/" + picture);
                const auto shown = testing_support::ReadPngFile(shots + "/figure-" + std::to_string(scale) + "-" +
                                                                std::to_string(n + 1) + ".png");
                EXPECT_EQ(testing_support::FirstDifference(shown, testing_support::ReadPngFile(site_ + "/" + picture)), "");
                ExpectRowsInTheirCells(figures[n]);
            }
        }
    }

    // From here on the browser's fontconfig knows `font` alone, as the machine's monospace font.
    void UseMachineFont(const MachineFont& font) {
        ASSERT_TRUE(std::filesystem::is_directory(font.folder))
            << font.family << " is not installed (Debian package " << font.package << "): make test installs it";
        const std::string file = folder_.Path() + "/fonts.conf";
        std::ofstream(file) << FontconfigFile(font, folder_.Path() + "/font-cache");
        ::setenv("FONTCONFIG_FILE", file.c_str(), 1);
        const auto matched = RunCommand({"fc-match", "--format=%{family}", "monospace"});
        ASSERT_EQ(matched.output.substr(0, std::string(font.family).size()), font.family) << matched.output;
    }

    void TearDown() override { ::unsetenv("FONTCONFIG_FILE"); }

    static void ExpectRowsInTheirCells(const Figure& figure) {
        EXPECT_FALSE(figure.rows.empty());
        for (const Row& row : figure.rows) {
            SCOPED_TRACE("row " + std::to_string(row.number));
            // Row 1 starts at the figure's top edge. With a figure at y = 100, row 3 must lie
            // between 132 and 148.
            const double top = figure.box.y + (row.number - 1) * 16;
            EXPECT_GE(row.box.y, top);
            EXPECT_LE(row.box.y + row.box.height, top + 16);
            EXPECT_GE(row.textTop, top);
            EXPECT_LE(row.textBottom, top + 16);
            EXPECT_EQ(row.box.x, figure.box.x);
        }
    }

    TemporaryFolder folder_;
    std::string chromium_, node_, site_;
};

TEST_P(SiteInBrowser, TheIndexShowsTheMainHelpAndLoadingScreens) {
    Report report;
    Open("index.html", {"main", "help", "loading"}, report);
    // The text layer is in the site's own font, whatever the machine's monospace font is: its
    // rows stand exactly where they do with DejaVu Sans Mono, the font the site brings.
    const double expectedTop[] = {0, 0};  // the text's top within its 16-pixel row, at scales 1 and 2
    for (const int scale : {1, 2}) {
        SCOPED_TRACE("device scale " + std::to_string(scale));
        for (const Figure& figure : report.figures.at(scale)) {
            for (const Row& row : figure.rows) {
                const double top = figure.box.y + (row.number - 1) * 16;
                EXPECT_EQ(row.textTop - top, expectedTop[scale - 1]) << "row " << row.number;
            }
        }
    }
    EXPECT_TRUE(std::filesystem::exists(site_ + "/DejaVuSansMono-cp437.ttf"));
    std::ifstream licence(site_ + "/DejaVuSansMono-LICENSE.txt");
    const std::string licenceText(std::istreambuf_iterator<char>(licence), {});
    EXPECT_NE(licenceText.find("Bitstream Vera"), std::string::npos);
}

TEST_P(SiteInBrowser, BlinkingScreensShowTheirOnPhaseWhenMotionIsReduced) {
    Report report;
    Open("entry-001.html", {"entry-001-1", "entry-001-2", "entry-001-3"}, report);
}

TEST_P(SiteInBrowser, AnArticlePageCarriesTheArticlesLinesAsItsText) {
    std::vector<std::string> names;
    for (int i = 1; i <= 8; ++i) names.push_back("entry-003-" + std::to_string(i));
    Report report;
    Open("entry-003.html", names, report);
    ASSERT_FALSE(HasFailure());
    // Page 1 of the plain text: screen rows 2 to 19 are the article's lines 1 to 18; a blank
    // line has no row in the layer.
    const std::vector<std::string> lines = ArticleLines(DEMO_ISSUE_DIR "/FORMAT.TXT", 18);
    std::map<int, std::string> rows;
    for (const Row& row : report.figures.at(1).at(0).rows) rows[row.number] = row.text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int screenRow = static_cast<int>(i) + 2;
        EXPECT_EQ(rows.count(screenRow) != 0 ? rows[screenRow] : "", lines[i]) << "line " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(MachineFonts, SiteInBrowser, ::testing::ValuesIn(machineFonts),
                         [](const ::testing::TestParamInfo<MachineFont>& param) {
                             std::string name = param.param.family;
                             std::erase(name, ' ');
                             return name;
                         });

}  // namespace
