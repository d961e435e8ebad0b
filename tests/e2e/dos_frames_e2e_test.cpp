// The emulator's frames taken at SDL's boundary with neither a display nor a terminal: the
// picture a DOS program shows, how the run ends (standing still, the time limit, the program's
// own end), and the keys it is typed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dos/dos_emulator.h"
#include "harness.h"
#include "support/fakes.h"
#include "support/result_reason.h"

namespace {

namespace fs = std::filesystem;
using platform::FrameEnd;
using platform::Rgb;
using platform::SavedFrame;

class DosFrames : public testing::Test {
protected:
    void SetUp() override {
        const char* path = std::getenv("PATH");
        if (platform::FindOnSearchPath(platform::emulatorProgram, path ? path : "").empty()) {
            GTEST_SKIP() << "dosbox is not installed (Debian package dosbox): DOS programs not run";
        }
        previous_ = fs::current_path();
        fs::current_path(issue.path);
        environment.values["PATH"] = path;
        environment.values["TMPDIR"] = temporary.path.string();
        environment.values["HOME"] = home.path.string();
    }
    void TearDown() override {
        if (!previous_.empty()) fs::current_path(previous_);
    }

    void Install(const char* from, const std::string& name) {
        std::ofstream(issue.path / name, std::ios::binary) << e2e::ReadFile(from);
    }

    int Run(const std::string& program, const platform::HeadlessRun& run, SavedFrame& frame) {
        platform::DosEmulator emulator(environment);
        const platform::Result<SavedFrame> ran = emulator.RunHeadless("C:\\" + program, "", run);
        EXPECT_EQ(testing_support::Reason(ran), "");
        if (ran) frame = *ran;
        return testing_support::CodeOf(ran);
    }

    e2e::TempDirectory issue;
    e2e::TempDirectory temporary;
    e2e::TempDirectory home;
    testing_support::FakeEnvironment environment;
    fs::path previous_;
};

TEST_F(DosFrames, APictureThatStandsStillIsItsFrameInTheVgaColours) {
    Install(DOS_PICTURE_COM_PATH, "PICTURE.COM");
    SavedFrame frame;
    ASSERT_EQ(Run("PICTURE.COM", {300, 20000, ""}, frame), 0);
    EXPECT_EQ(frame.end, FrameEnd::still);
    ASSERT_EQ(frame.frame.width, 320);
    ASSERT_EQ(frame.frame.height, 200);
    // Four bands of 50 rows: red, green, blue and white, the VGA's default colours 4, 2, 1, 15.
    const Rgb bands[] = {{170, 0, 0}, {0, 170, 0}, {0, 0, 170}, {255, 255, 255}};
    for (int band = 0; band < 4; ++band) {
        SCOPED_TRACE(band);
        for (const int y : {band * 50, band * 50 + 49}) {
            for (const int x : {0, 160, 319}) EXPECT_EQ(frame.frame.At(x, y), bands[band]) << x << "," << y;
        }
    }
    // The work folder, the frame file in it included, is gone; nothing was written at home.
    EXPECT_TRUE(fs::is_empty(temporary.path));
    EXPECT_TRUE(fs::is_empty(home.path));
}

TEST_F(DosFrames, AProgramThatNeverSettlesIsCutAtTheTimeLimitWithItsFrame) {
    Install(DOS_MOVING_COM_PATH, "MOVING.COM");
    SavedFrame frame;
    ASSERT_EQ(Run("MOVING.COM", {300, 1500, ""}, frame), 0);
    EXPECT_EQ(frame.end, FrameEnd::limit);
    EXPECT_EQ(frame.frame.width, 320);
    EXPECT_GT(frame.frames, 5U);
}

TEST_F(DosFrames, KeysAreTypedOnceTheProgramRunsAndItsOwnEndEndsTheRun) {
    Install(DOS_PICTURE_COM_PATH, "PICTURE.COM");
    SavedFrame frame;
    // No stillness and no limit: only the program's end (after its key) ends the run. Shift,
    // Alt-keypad and plain keys all type their characters.
    ASSERT_EQ(Run("PICTURE.COM", {0, 0, "xY!\xc3\xa4"}, frame), 0);
    EXPECT_EQ(frame.end, FrameEnd::exited);
    EXPECT_EQ(e2e::ReadFile(issue.path / "KEY.TXT"), "xY!\x84");
}

TEST_F(DosFrames, AProgramDosCannotStartShowsNoFrameAndGetsDosCode) {
    SavedFrame frame;
    EXPECT_EQ(Run("MISSING.COM", {300, 5000, ""}, frame), 2);
    EXPECT_EQ(frame.frames, 0U);
}

}  // namespace
