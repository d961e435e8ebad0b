// The unpacking helper's messages: what it writes reads back, and what is not exactly a message
// is never taken for one.
#include <gtest/gtest.h>

#include <string>

#include "source/unpack_protocol.h"

namespace {

using source::HelperMessage;
using source::IssueKind;
using Type = HelperMessage::Type;

const std::string digest(64, 'a');

// A written line without its line end, as the reader reads it.
std::string Line(const std::string& written) {
    EXPECT_TRUE(written.ends_with('\n'));
    return written.substr(0, written.size() - 1);
}

TEST(UnpackProtocolTest, WrittenMessagesReadBack) {
    const HelperMessage progress = source::ParseHelperLine(Line(source::ProgressLine(40)));
    EXPECT_EQ(progress.type, Type::progress);
    EXPECT_EQ(progress.share, 40u);

    const HelperMessage image = source::ParseHelperLine(Line(source::UnpackedLine(IssueKind::diskImage, digest)));
    EXPECT_EQ(image.type, Type::unpacked);
    EXPECT_EQ(image.kind, IssueKind::diskImage);
    EXPECT_EQ(image.digest, digest);

    const HelperMessage noDigest = source::ParseHelperLine(Line(source::UnpackedLine(IssueKind::archive, "")));
    EXPECT_EQ(noDigest.type, Type::unpacked);
    EXPECT_EQ(noDigest.kind, IssueKind::archive);
    EXPECT_EQ(noDigest.digest, "");

    const HelperMessage refused = source::ParseHelperLine(Line(source::RefusedLine("member 'A' comes twice")));
    EXPECT_EQ(refused.type, Type::refused);
    EXPECT_EQ(refused.reason, "member 'A' comes twice");
}

TEST(UnpackProtocolTest, AReasonStaysOneLineOfPrintableText) {
    const std::string written = source::RefusedLine("two\nlines\x1b[2J");
    EXPECT_EQ(written, "refused two?lines?[2J\n");
    // A helper that sends control characters anyway has them replaced on reading.
    EXPECT_EQ(source::ParseHelperLine("refused a\x1b]0;title\x07").reason, "a?]0;title?");
}

TEST(UnpackProtocolTest, AnythingElseIsUnknown) {
    const char* const lines[] = {
        "",
        "progress",
        "progress ",
        "progress 101",
        "progress -1",
        "progress 4x",
        "progress 0040",
        "unpacked archive",
        "unpacked archive ",
        "unpacked folder -",
        "unpacked archive 1234",
        "unpacked image AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA",
        "refused ",
        "refused",
        "done",
        " progress 1",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        EXPECT_EQ(source::ParseHelperLine(line).type, Type::unknown);
    }
}

}  // namespace
