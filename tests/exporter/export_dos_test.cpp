// The export with the real DOS emulator: each picture's DOS program runs headless, and its
// screen is a PNG at the VGA's raster on the entry's page and in the index; a program that
// never settles is cut at the time limit; one that cannot run gives the page's note; the issue
// is never written, even by a program that writes files; --no-programs gives today's pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "png_pixels.h"
#include "run_command.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunCommand;
using testing_support::TemporaryFolder;

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// Every file under `folder` with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        files[fs::relative(entry.path(), folder).string()] = entry.is_regular_file() ? Read(entry.path()) : "(folder)";
    }
    return files;
}

class ExportDos : public ::testing::Test {
protected:
    void SetUp() override {
        if (testing_support::FindOnPath("dosbox").empty()) {
            GTEST_SKIP() << "dosbox is not installed (Debian package dosbox): DOS programs not run";
        }
        issue_ = folder_.Path() + "/issue";
        fs::create_directory(issue_);
        fs::copy_file(PICTURE_COM, issue_ + "/PICTURE.COM");
        fs::copy_file(MOVING_COM, issue_ + "/MOVING.COM");
        // 1: the picture; 2: a program that never settles; 3: a text; 4: the same picture, typed
        // a key, on which it writes KEY.TXT on drive C: and ends.
        std::ofstream(issue_ + "/LUMORA.CFG", std::ios::binary)
            << "Bandnummer\r\nAnna\r\n[END]\r\n"
               "Banden\r\nPICTURE.COM\r\n1\r\n2\r\n"
               "Rörligt\r\nMOVING.COM\r\n1\r\n3\r\n"
               "Orden\r\nORD.TXT\r\n1\r\n1\r\n"
               "Banden med en tangent\r\nPICTURE.COM\r\n1\r\n2\r\n";
        std::ofstream(issue_ + "/ORD.TXT", std::ios::binary) << "Hej\r\n";
        std::ofstream(issue_ + "/LOADING.NOW", std::ios::binary) << "Laddar\r\n";
        std::ofstream(folder_.Path() + "/keys.txt") << "# the fourth entry gets a key\n4 x\n";
        before_ = Snapshot(issue_);
        site_ = folder_.Path() + "/site";
    }

    TemporaryFolder folder_;
    std::string issue_, site_;
    std::map<std::string, std::string> before_;
};

TEST_F(ExportDos, APicturesScreenIsItsPngAndAProgramThatNeverSettlesIsCutAtTheTimeLimit) {
    const auto exported = RunCommand({LUMORA_PATH, "export", issue_, "--output", site_, "--program-entries",
                                      "--program-time", "2", "--keys", folder_.Path() + "/keys.txt"});
    ASSERT_EQ(exported.exitCode, 0) << exported.output;
    EXPECT_TRUE(Contains(exported.output, "entry 2: running its DOS program")) << exported.output;

    for (const char* picture : {"/entry-001-dos.png", "/entry-001-dos@2x.png", "/entry-002-dos.png"}) {
        ASSERT_TRUE(fs::exists(site_ + picture)) << picture << " missing; the pages say:\n"
                                                 << Read(site_ + "/entry-001.html") << Read(site_ + "/entry-002.html");
    }
    // 320 x 200 at the VGA's raster: each pixel 2 x 2, four bands of 100 rows.
    const std::uint32_t bands[] = {0xAA0000, 0x00AA00, 0x0000AA, 0xFFFFFF};
    for (const int scale : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        const auto picture = testing_support::ReadPngFile(site_ + (scale == 1 ? "/entry-001-dos.png" : "/entry-001-dos@2x.png"));
        ASSERT_EQ(picture.width, 640 * scale);
        ASSERT_EQ(picture.height, 400 * scale);
        for (int band = 0; band < 4; ++band) {
            for (const int row : {band * 100, band * 100 + 50, band * 100 + 99}) {
                for (const int x : {0, 320, 639}) {
                    EXPECT_EQ(picture.At(x * scale, row * scale), bands[band]) << "band " << band << " at " << x << "," << row;
                }
            }
        }
    }
    const std::string page = Read(site_ + "/entry-001.html");
    EXPECT_TRUE(Contains(page, "<img src=\"entry-001-dos.png\" srcset=\"entry-001-dos@2x.png 2x\" width=\"640\" height=\"480\"")) << page;
    EXPECT_TRUE(Contains(page, "stått still"));
    const std::string index = Read(site_ + "/index.html");
    EXPECT_TRUE(Contains(index, "<th>Bild</th>"));
    EXPECT_TRUE(Contains(index, "<a href=\"entry-001.html\"><img src=\"entry-001-dos.png\"")) << index;

    // The program that changes colour at every retrace: its screen as the time limit found it.
    const auto moving = testing_support::ReadPngFile(site_ + "/entry-002-dos.png");
    EXPECT_EQ(moving.width, 640);
    EXPECT_EQ(moving.height, 400);
    EXPECT_EQ(moving.At(0, 0), moving.At(639, 399));
    EXPECT_TRUE(Contains(Read(site_ + "/entry-002.html"), "tidsgräns"));
    // A text runs nothing; and what the fourth entry's program wrote stayed in its own copy.
    EXPECT_FALSE(fs::exists(site_ + "/entry-003-dos.png"));
    EXPECT_EQ(Snapshot(issue_), before_);
}

TEST_F(ExportDos, WithoutTheEmulatorThePageSaysWhyAndWithoutProgramsThePagesAreAsBefore) {
    const auto missing = RunCommand({"/usr/bin/env", "PATH=/nonexistent", LUMORA_PATH, "export", issue_, "--output", site_});
    ASSERT_EQ(missing.exitCode, 0) << missing.output;
    const std::string page = Read(site_ + "/entry-001.html");
    EXPECT_TRUE(Contains(page, "<p class=\"dos-note\">")) << page;
    EXPECT_TRUE(Contains(page, "dosbox")) << page;
    EXPECT_FALSE(fs::exists(site_ + "/entry-001-dos.png"));

    const std::string plain = folder_.Path() + "/plain";
    const auto none = RunCommand({LUMORA_PATH, "export", issue_, "--output", plain, "--no-programs"});
    ASSERT_EQ(none.exitCode, 0) << none.output;
    EXPECT_FALSE(Contains(none.output, "running"));
    for (const auto& [name, bytes] : Snapshot(plain)) {
        EXPECT_EQ(name.find("-dos"), std::string::npos) << name;
        if (!name.ends_with(".html")) continue;
        EXPECT_FALSE(Contains(bytes, "dos-screen") || Contains(bytes, "dos-note") || Contains(bytes, "<th>Bild</th>")) << name;
    }
    EXPECT_EQ(Snapshot(issue_), before_);
}

}  // namespace
