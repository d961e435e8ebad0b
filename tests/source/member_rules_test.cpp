// The rules of member names and the unpack budget, without any archive.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "source/member_rules.h"
#include "support/result_reason.h"

namespace {

using source::Limits;
using source::UnpackBudget;

using testing_support::Reason;

// Pins the exact results of splitting, quoting and converting member names, then of charging
// unpacked bytes to a budget. The name tests walk tables through free functions, each case
// standing alone. The budget tests depend on the order of calls, because one UnpackBudget carries
// its counts from call to call. A refusal shows up as the text that Reason returns, and success as
// an empty text. Where a message is expected it is compared whole, so rewording it in the rules
// breaks these tests.
TEST(MemberNames, SplitIntoPartsOrRefused) {
    struct Case {
        std::string_view name;
        std::vector<std::string> parts;  // empty with a reason: refused
        std::string_view reason;
    };
    const Case cases[] = {
        {"LUMORA.CFG", {"LUMORA.CFG"}, ""},
        {"NUMMER1/TEXTER/ART1.TXT", {"NUMMER1", "TEXTER", "ART1.TXT"}, ""},
        {"NUMMER1\\TEXTER\\ART1.TXT", {"NUMMER1", "TEXTER", "ART1.TXT"}, ""},
        {"./A//B/./C", {"A", "B", "C"}, ""},
        {"FOLDER/", {"FOLDER"}, ""},
        {"B\xC3\x84R.TXT", {"B\xC3\x84R.TXT"}, ""},
        {"...", {"..."}, ""},
        {"..A/B..", {"..A", "B.."}, ""},
        {"", {}, "a member has no name"},
        {"../EVIL", {}, "member '../EVIL' reaches outside the issue's folder ('..')"},
        {"A/../../EVIL", {}, "member 'A/../../EVIL' reaches outside the issue's folder ('..')"},
        {"A\\..\\EVIL", {}, "member 'A\\..\\EVIL' reaches outside the issue's folder ('..')"},
        {"/etc/passwd", {}, "member '/etc/passwd' has an absolute name"},
        {"\\DOS\\EVIL", {}, "member '\\DOS\\EVIL' has an absolute name"},
        {"C:EVIL.COM", {}, "member 'C:EVIL.COM' names a drive"},
        {"A\nB", {}, "member 'A\\x0AB' has a control character in its name"},
        {std::string_view("A\0B", 3), {}, "member 'A\\x00B' has a control character in its name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        const platform::Result<std::vector<std::string>> parts = source::SplitMemberName(c.name);
        const bool taken = parts.has_value();
        // An empty reason is what marks a row as accepted, so a refused row must carry its
        // message.
        EXPECT_EQ(taken, c.reason.empty());
        if (taken) {
            EXPECT_EQ(*parts, c.parts);
        } else {
            EXPECT_EQ(Reason(parts), c.reason);
        }
    }
    // The length boundary: 255 bytes pass and 256 are refused, here in a name without separators.
    EXPECT_FALSE(source::SplitMemberName(std::string(256, 'A')));
    EXPECT_TRUE(source::SplitMemberName(std::string(255, 'A')));
}

TEST(MemberNames, QuotedForOneLine) {
    EXPECT_EQ(source::Quoted("ART1.TXT"), "ART1.TXT");
    // Messages put names between apostrophes, so an apostrophe in a name is escaped too and cannot
    // seem to end it. Escaping ESC leaves "[2J" as harmless printable text.
    EXPECT_EQ(source::Quoted("A'\x1B[2J"), "A\\x27\\x1B[2J");
    // Of 70 characters the first 60 stay, and three dots mark the cut.
    EXPECT_EQ(source::Quoted(std::string(70, 'x')), std::string(60, 'x') + "...");
}

TEST(MemberNames, StoredNamesBecomeUtf8) {
    struct Case {
        std::string_view stored;
        std::string_view utf8;
    };
    // Well-formed UTF-8 passes through unchanged; other names are read byte by byte as code page
    // 437, so 0x8E becomes the two bytes C3 84.
    const Case cases[] = {
        {"ART1.TXT", "ART1.TXT"},
        {"B\x8ER.TXT", "B\xC3\x84R.TXT"},        // code page 437 Ä
        {"B\xC3\x84R.TXT", "B\xC3\x84R.TXT"},    // UTF-8 already
        {"\x94\x84", "\xC3\xB6\xC3\xA4"},        // öä; also no well-formed UTF-8
        {"\xC0\x80", "\xE2\x94\x94\xC3\x87"},    // an overlong form is no UTF-8: └Ç
        {"A\x01\x8E", "A\x01\xC3\x84"},          // a control byte stays, to be refused by name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored));
        EXPECT_EQ(source::NameAsUtf8(c.stored), c.utf8);
    }
}

TEST(UnpackBudget, MembersBytesAndExpansion) {
    // In order: at most 3 members, 1000 bytes in all, and 10 unpacked bytes for each packed one.
    const Limits limits{3, 1000, 10};
    UnpackBudget budget(limits);
    EXPECT_EQ(Reason(budget.AddMember()), "");
    // While a member grows, its packed size has the slack of one read ahead.
    EXPECT_EQ(Reason(budget.Grow("A", 100, 0)), "");
    // The end of a member is judged without slack: 10 packed bytes allow 100, so 101 is refused
    // here and exactly 100 passes for B.
    EXPECT_EQ(Reason(budget.EndMember("A", 101, 10)), "member 'A' unpacks to more than 10 times its packed size (a bomb)");
    EXPECT_EQ(Reason(budget.AddMember()), "");
    EXPECT_EQ(Reason(budget.EndMember("B", 100, 10)), "");
    EXPECT_EQ(Reason(budget.AddMember()), "");
    EXPECT_EQ(Reason(budget.EndMember("EMPTY", 0, 0)), "");
    // The refused member A still counts, so this fourth call is the one past the limit of 3.
    EXPECT_EQ(Reason(budget.AddMember()), "more than 3 members");
    // Having no packed bytes does not exempt a member from the ratio: EMPTY passed with 0 unpacked
    // bytes, while 11 from nothing are refused.
    EXPECT_EQ(Reason(UnpackBudget(limits).EndMember("TINY", 11, 0)), "member 'TINY' unpacks to more than 10 times its packed size (a bomb)");

    UnpackBudget total(Limits{10, 1000, 1000000});
    EXPECT_EQ(Reason(total.EndMember("C", 900, 900)), "");
    EXPECT_EQ(Reason(total.Grow("D", 100, 100)), "");
    // Grow takes the member's size so far, not an increment: C's 900 and D's 101 make 1001, one
    // over the limit.
    EXPECT_EQ(Reason(total.Grow("D", 101, 100)), "more than 1000 bytes unpacked in all");
    // The refused growth stays in the count, and D's earlier 100 is replaced rather than added.
    EXPECT_EQ(total.UnpackedBytes(), 1001u);

    UnpackBudget bomb(Limits{10, std::uint64_t{1} << 40, 1000});
    // With 0 packed bytes read, the slack alone allows ratio times packedSlack bytes; one byte
    // more must be refused.
    EXPECT_EQ(Reason(bomb.Grow("E", 1000 * UnpackBudget::packedSlack, 0)), "");
    EXPECT_NE(Reason(bomb.Grow("E", 1000 * UnpackBudget::packedSlack + 1, 0)), "");
}

// In a solid stream the first member of a block carries all the packed bytes and the others
// none: the stream is judged, all bytes unpacked so far against the archive's bytes read so far.
TEST(UnpackBudget, SolidMembersAreJudgedByTheirStream) {
    const std::uint64_t slack = UnpackBudget::packedSlack;
    struct Step {
        const char* member;
        std::uint64_t unpacked;
        // Counted over the whole stream, unlike unpacked, which is this member's own size so far.
        std::uint64_t packedSoFar;
        bool ends;  // EndSolidMember, judged exactly; else GrowSolid, with the slack of a read
        std::string problem;
    };
    struct Case {
        const char* name;
        Limits limits;
        std::vector<Step> steps;
    };
    // The sums decide each case. The text block has 5593 + 5632 = 11225 bytes from 1367, far below
    // 1000 to 1. The zeros reach 4195304 against 700 * 1000 = 700000, which only the slack lets
    // through until the end. In the third case A's 1000 bytes bring the first growth exactly to
    // the limit, so the next byte is refused. In the last, 600 + 401 is one over the total.
    const Case cases[] = {
        {"a text block: the second member brings no packed bytes of its own",
         {10, 1 << 20, 1000},
         {{"A.TXT", 5593, 1367, true, ""}, {"B.TXT", 5632, 1367, true, ""}}},
        {"a block of zeros past the ratio, refused at its end",
         {10, std::uint64_t{1} << 30, 1000},
         {{"A.TXT", 1000, 600, true, ""},
          {"ZEROS.BIN", 4 << 20, 700, false, ""},
          {"ZEROS.BIN", 4 << 20, 700, true, "member 'ZEROS.BIN' unpacks to more than 1000 times its packed size (a bomb)"}}},
        {"refused while it grows, once past the slack",
         {10, std::uint64_t{1} << 40, 1000},
         {{"A.TXT", 1000, 100, true, ""},
          {"ZEROS.BIN", 1000 * (100 + slack) - 1000, 100, false, ""},
          {"ZEROS.BIN", 1000 * (100 + slack) - 999, 100, false,
           "member 'ZEROS.BIN' unpacks to more than 1000 times its packed size (a bomb)"}}},
        {"the total still counts",
         {10, 1000, 1000000},
         {{"A", 600, 10, true, ""}, {"B", 401, 10, false, "more than 1000 bytes unpacked in all"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One budget serves all steps of a case, so earlier members weigh on later ones.
        UnpackBudget budget(c.limits);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.member);
            EXPECT_EQ(Reason(step.ends ? budget.EndSolidMember(step.member, step.unpacked, step.packedSoFar)
                                       : budget.GrowSolid(step.member, step.unpacked, step.packedSoFar)),
                      step.problem);
        }
    }
}

}  // namespace
