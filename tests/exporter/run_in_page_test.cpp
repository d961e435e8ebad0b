// A picture's program run in its exported page: headless Chromium over a local HTTP server on
// 127.0.0.1 (started and ended by the script for this test), the DOS emulator the site carries,
// and a VGA picture assembled by the test that draws four bands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "png_pixels.h"
#include "run_command.h"

namespace {

using testing_support::FindOnPath;
using testing_support::RunCommand;
using testing_support::TemporaryFolder;

// How long the script waits for each step; the DOS screen comes within about a second here.
constexpr int stepSeconds = 30;

struct Rgb {
    int red, green, blue;
};

Rgb Split(std::uint32_t rgb) {
    return {static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>(rgb & 0xFF)};
}

std::vector<std::vector<std::string>> ReadReport(const std::string& path) {
    std::vector<std::vector<std::string>> facts;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start)) {
            fields.push_back(line.substr(start, tab - start));
            start = tab + 1;
        }
        fields.push_back(line.substr(start));
        facts.push_back(fields);
    }
    return facts;
}

class RunInPage : public ::testing::Test {
protected:
    void SetUp() override {
        chromium_ = FindOnPath("chromium");
        node_ = FindOnPath("node");
        if (chromium_.empty()) GTEST_SKIP() << "chromium is not on PATH (Debian package chromium)";
        if (node_.empty()) GTEST_SKIP() << "node is not on PATH (Debian package nodejs)";
        const std::string issue = folder_.Path() + "/issue";
        std::filesystem::create_directory(issue);
        std::filesystem::copy_file(PICTURE_COM, issue + "/PICTURE.COM");
        std::ofstream(issue + "/LUMORA.CFG", std::ios::binary)
            << "Bandnummer\r\nAnna\r\n[END]\r\nBanden\r\nPICTURE.COM\r\n1\r\n2\r\nOrden\r\nORD.TXT\r\n1\r\n1\r\n";
        std::ofstream(issue + "/ORD.TXT", std::ios::binary) << "Hej\r\n";
        std::ofstream(issue + "/LOADING.NOW", std::ios::binary) << "Laddar\r\n";
        site_ = folder_.Path() + "/site";
        const auto exported = RunCommand({LUMORA_PATH, "export", issue, "--output", site_, "--run-in-browser"});
        ASSERT_EQ(exported.exitCode, 0) << exported.output;
    }

    TemporaryFolder folder_;
    std::string chromium_, node_, site_;
};

TEST_F(RunInPage, ThePicturesRunButtonShowsItsBandsAndFromAFileThePageKeepsItsStill) {
    const std::string out = folder_.Path() + "/out";
    std::filesystem::create_directory(out);
    const auto run = RunCommand({node_, RUN_IN_PAGE_SCRIPT, chromium_, site_, "entry-001.html", out,
                                 std::to_string(stepSeconds)});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string origin;
    std::vector<std::string> requests, errors;
    std::vector<std::vector<std::string>> facts = ReadReport(out + "/report.txt");
    std::map<std::string, std::vector<std::string>> last;
    for (const auto& fact : facts) {
        if (fact[0] == "origin") origin = fact.at(1);
        if (fact[0] == "request") requests.push_back(fact.at(1));
        if (fact[0] == "console-error") errors.push_back(fact.at(1));
        if (fact[0] == "served") {
            EXPECT_EQ(fact.at(2), "200") << fact.at(1);
        }
        last[fact[0]] = fact;
    }
    ASSERT_FALSE(origin.empty());
    EXPECT_TRUE(errors.empty()) << errors.front();
    // Nothing leaves the site: its own address, what its scripts made in memory, its folder.
    for (const std::string& url : requests) {
        const bool inSite = url.rfind(origin + "/", 0) == 0 || url.rfind("blob:" + origin + "/", 0) == 0 ||
                            url.rfind("file://" + site_ + "/", 0) == 0;
        EXPECT_TRUE(inSite) << url;
    }

    ASSERT_NE(last["shown"].at(1), "not-shown") << "the DOS screen did not show within " << stepSeconds << " s";
    // Each band in the VGA's colour at the middle of its quarter: red, green, blue, white.
    const auto shot = testing_support::ReadPngFile(out + "/dos.png");
    ASSERT_GT(shot.width, 0);
    const Rgb bands[] = {{0xAA, 0, 0}, {0, 0xAA, 0}, {0, 0, 0xAA}, {0xFF, 0xFF, 0xFF}};
    for (int band = 0; band < 4; ++band) {
        SCOPED_TRACE("band " + std::to_string(band + 1));
        for (const int x : {shot.width / 8, shot.width / 2, shot.width * 7 / 8}) {
            const int y = shot.height * (2 * band + 1) / 8;
            const Rgb pixel = Split(shot.At(x, y));
            const Rgb& want = bands[band];
            EXPECT_LE(std::abs(pixel.red - want.red), 8) << x << "," << y;
            EXPECT_LE(std::abs(pixel.green - want.green), 8) << x << "," << y;
            EXPECT_LE(std::abs(pixel.blue - want.blue), 8) << x << "," << y;
        }
    }
    // A key from the page reaches DOS: the picture ends and DOS's prompt stands; Stop ends it.
    EXPECT_EQ(last["after-key"].at(1), "text-mode");
    EXPECT_EQ(last["after-stop"].at(1), "stopped");
    EXPECT_EQ(last["after-stop"].at(2), "false");

    // Opened from a file: Run is off, the still picture shows, and the page says why.
    const auto& fromFile = last["file-state"];
    ASSERT_EQ(fromFile.size(), 5u);
    EXPECT_EQ(fromFile[1], "needs-http");
    EXPECT_EQ(fromFile[2], "true");
    EXPECT_EQ(fromFile[3], "true");
    EXPECT_NE(fromFile[4].find("HTTP"), std::string::npos);
    EXPECT_NE(fromFile[4].find("file://"), std::string::npos);
}

}  // namespace
