// Which entries an export runs for their DOS screens, with what, and what it does without a
// DOS program: a frame taker of the test's own over real files.
#include "exporter/entry_frames.h"

#include <gtest/gtest.h>

#include "core/state.h"
#include "files/file_system.h"
#include "support/child_directory.h"

namespace {

using exporter::EntryFrame;
using exporter::EntryScreens;
using exporter::PageProgram;

// Stands in for the emulator: it logs each run as program, tail and bracketed keys, and hands back
// a 1 x 1 screen. An empty tail leaves two blanks in the log, as in the SPEL.EXE line the test
// expects.
class RecordingTaker final : public exporter::FrameTaker {
public:
    platform::Result<EntryFrame> Take(const PageProgram& program, std::string_view keys) override {
        runs.push_back(program.program + " " + program.tail + " [" + std::string(keys) + "]");
        return EntryFrame(exporter::TakenScreen{exporter::DosScreen{1, 1, {platform::Rgb{}}}, false});
    }
    std::vector<std::string> runs;
};

class EntryFramesTest : public testing_support::ChildDirectory {
protected:
    void SetUp() override {
        ChildDirectory::SetUp();
        Write("BILD.COM", "\xC3", 0644);
        Write("SPEL.EXE", "MZ", 0644);
        // A shell script is a program of the host, not of DOS, so its entry must end with an error
        // in place of a screen.
        Write("NATIVE.PRG", "#!/bin/sh\n");
        Write("TEXT.TXT", "x\r\n", 0644);
        auto add = [this](std::int16_t kind, std::optional<exporter::ProgramRun> run) {
            EntryScreens entry;
            // Numbers start at 1 and follow the order of adding, as the size is read before the
            // push. Entry n is therefore element n - 1 of the frames: BILD.COM is entry 2 and
            // frames[1].
            entry.number = static_cast<std::int16_t>(issue_.entries.size() + 1);
            entry.kind = kind;
            entry.run = std::move(run);
            issue_.entries.push_back(entry);
        };
        add(core::PlainText, std::nullopt);
        add(core::Picture, exporter::ProgramRun{"BILD.COM", "/FAD"});
        add(core::External, exporter::ProgramRun{"SPEL.EXE", ""});
        add(core::Picture, exporter::ProgramRun{"NATIVE.PRG", "/FAD"});
    }
    exporter::IssueScreens issue_;
    platform::PosixFileSystem files_;
};

TEST_F(EntryFramesTest, PicturesRunWithTheirKeysAndProgramsOnlyWhenAsked) {
    struct Case {
        std::string_view name;
        bool programEntries;
        std::vector<std::string> runs;
        // True where the entry gets a frame at all, be it a screen or an error. That is why the
        // last entry is true in both cases though it is missing from the runs.
        std::vector<bool> framed;  // by entry
    };
    const Case cases[] = {
        {"pictures", false, {"C:\\BILD.COM /FAD [\r]"}, {false, true, false, true}},
        {"programs too", true, {"C:\\BILD.COM /FAD [\r]", "C:\\SPEL.EXE  []"}, {false, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingTaker taker;
        std::vector<int> told;
        // Only entry 2 is given keys, a carriage return; SPEL.EXE is entry 3 and so runs with
        // empty brackets.
        const auto taken = exporter::TakeEntryFrames(issue_, files_, {&taker, c.programEntries, {{2, "\r"}}},
                                                     [&told](int number) { told.push_back(number); });
        ASSERT_TRUE(taken);
        const auto& frames = *taken;
        EXPECT_EQ(taker.runs, c.runs);
        ASSERT_EQ(frames.size(), 4u);
        for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i].has_value(), c.framed[i]) << i;
        // The callback is told once for each program that really runs, so the refused script is
        // not announced.
        EXPECT_EQ(told.size(), c.runs.size());
        // A program of this machine is never run: its page says why instead.
        ASSERT_TRUE(frames[3]);
        // Two layers are checked: the outer one says the entry has a frame, the inner one that
        // this frame is an error with a message.
        EXPECT_FALSE(frames[3]->has_value());
        EXPECT_NE(frames[3]->error().message.find("DOS-program"), std::string::npos);
    }
}

TEST_F(EntryFramesTest, WithoutATakerNothingRuns) {
    // Default options carry no taker, and then even the host's script gets no error frame. The
    // callback may be null here.
    const auto frames = exporter::TakeEntryFrames(issue_, files_, {}, nullptr);
    ASSERT_TRUE(frames);
    for (const auto& frame : *frames) EXPECT_FALSE(frame);
}

}  // namespace
