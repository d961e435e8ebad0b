// Finding names as DOS does: a table of folder layouts in memory, and real folders for links.
#include "files/name_resolver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/file_system.h"
#include "support/memory_folder_lookup.h"

namespace {

using platform::NameMatch;
using platform::ResolveName;
using testing_support::MemoryFolderLookup;

// Lets the tests compare matches as text, so a failure names both values. The switch has no
// default, so a compiler that warns about unhandled enumerators points here when one is added; the
// final return serves values outside the enumeration.
const char* MatchName(NameMatch match) {
    switch (match) {
    case NameMatch::exact: return "exact";
    case NameMatch::sameLetters: return "sameLetters";
    case NameMatch::otherCase: return "otherCase";
    case NameMatch::missing: return "missing";
    case NameMatch::folderMissing: return "folderMissing";
    }
    return "?";
}

TEST(NameResolver, FindsNamesAsDosDoes) {
    struct Case {
        std::string_view name;
        std::vector<std::string> layout;  // a trailing '/' makes a folder
        std::string given;
        // The expected path has slashes even where the given name has backslashes, and parts that
        // were not found keep their given letters.
        std::string path;
        NameMatch match;
        // An upper bound, not an exact count. A name that exists as written needs 0 reads;
        // otherwise the folders whose next part has to be searched for are read.
        int lists;  // folder reads the resolver may make
        std::vector<std::string> choices = {};  // the names of the one part with several candidates
    };
    // Trace of A\X\C.TXT over a/b/c.txt: A is not there as written, so the top folder is read and
    // gives a; X is not in a, which takes the second read; the rest stays as given. The result is
    // a/X/C.TXT with folderMissing after 2 reads. Had only the last part been absent, the match
    // would be missing instead.
    const Case cases[] = {
        {"exact", {"LUMORA.CFG"}, "LUMORA.CFG", "LUMORA.CFG", NameMatch::exact, 0},
        {"lower case on disk", {"lumora.cfg", "loading.now"}, "LUMORA.CFG", "lumora.cfg", NameMatch::otherCase, 1},
        {"lower case in the catalogue", {"VALKOMST.TXT"}, "valkomst.txt", "VALKOMST.TXT", NameMatch::otherCase, 1},
        {"backslash folder", {"BILDER/VISA.EXE"}, "BILDER\\VISA.EXE", "BILDER/VISA.EXE", NameMatch::exact, 0},
        {"backslash and case", {"TEXTER/ART1.TXT"}, "TEXTER\\Art1.txt", "TEXTER/ART1.TXT", NameMatch::otherCase, 1},
        {"folder in lower case", {"bilder/visa.prg"}, "BILDER\\VISA.PRG", "bilder/visa.prg", NameMatch::otherCase, 2},
        {"both separators", {"a/b/c.txt"}, "A\\B/C.TXT", "a/b/c.txt", NameMatch::otherCase, 3},
        {"exact spelling wins", {"art1.txt", "ART1.TXT"}, "ART1.TXT", "ART1.TXT", NameMatch::exact, 0},
        {"exact lower spelling wins", {"art1.txt", "ART1.TXT"}, "art1.txt", "art1.txt", NameMatch::exact, 0},
        {"several without case: first in byte order", {"art1.TXT", "Art1.txt", "ART1.txt"}, "ART1.TXT", "ART1.txt",
         NameMatch::otherCase, 1, {"ART1.txt", "Art1.txt", "art1.TXT"}},
        {"missing file", {"A.TXT"}, "B.TXT", "B.TXT", NameMatch::missing, 1},
        {"missing folder", {"TEXTER/ART1.TXT"}, "BILDER\\VISA.EXE", "BILDER/VISA.EXE", NameMatch::folderMissing, 1},
        {"missing middle folder", {"a/b/c.txt"}, "A\\X\\C.TXT", "a/X/C.TXT", NameMatch::folderMissing, 2},
        {"missing file in a found folder", {"texter/a.txt"}, "TEXTER\\B.TXT", "texter/B.TXT", NameMatch::missing, 2},
        {"a name that is a folder", {"TEXTER/ART1.TXT"}, "texter", "TEXTER", NameMatch::otherCase, 1},
        {"a file on the way", {"TEXTER"}, "TEXTER\\ART1.TXT", "TEXTER/ART1.TXT", NameMatch::folderMissing, 1},
        {"a file on the way, a folder in another case", {"TEXTER", "texter/ART1.TXT"}, "TEXTER\\ART1.TXT",
         "texter/ART1.TXT", NameMatch::otherCase, 1},
        {"only folders are taken on the way", {"texter", "Texter/ART1.TXT"}, "TEXTER\\ART1.TXT", "Texter/ART1.TXT",
         NameMatch::otherCase, 1},
        {"dot dot inside", {"TEXTER/A.TXT", "ART1.TXT"}, "texter\\..\\art1.txt", "TEXTER/../ART1.TXT", NameMatch::otherCase, 2},
        {"dot dot after a missing folder", {"ART1.TXT"}, "INGEN\\..\\ART1.TXT", "INGEN/../ART1.TXT", NameMatch::folderMissing, 1},
        {"dot", {"A/B.TXT"}, ".\\a\\b.txt", "./A/B.TXT", NameMatch::otherCase, 2},
        {"empty part", {"A/B"}, "A\\\\B", "A/B", NameMatch::exact, 0},
        {"empty part and case", {"A/B"}, "a\\\\b", "A/B", NameMatch::otherCase, 2},
        {"separator at the end: a folder", {"A/B"}, "a\\", "A/", NameMatch::otherCase, 1},
        {"separator at the end of a file", {"A"}, "A\\", "A/", NameMatch::missing, 1},
        // Code page 437 in the catalogue, UTF-8 or code page 437 on disk.
        {"UTF-8 on disk", {"BILD\xC3\x96.EXE"}, "BILD\x99.EXE", "BILD\xC3\x96.EXE", NameMatch::sameLetters, 1},
        {"UTF-8 in lower case", {"bild\xC3\xB6.exe"}, "BILD\x99.EXE", "bild\xC3\xB6.exe", NameMatch::otherCase, 1},
        {"code page 437 in lower case", {"bild\x94.exe"}, "BILD\x99.EXE", "bild\x94.exe", NameMatch::otherCase, 1},
        {"same letters before another case", {"bild\xC3\xB6.exe", "BILD\xC3\x96.EXE"}, "BILD\x99.EXE", "BILD\xC3\x96.EXE",
         NameMatch::sameLetters, 1},
        {"\xC3\xA4 and \xC3\x84 in a folder", {"V\xC3\x84LKOMST/A.TXT"}, "v\x84lkomst\\a.txt", "V\xC3\x84LKOMST/A.TXT",
         NameMatch::otherCase, 2},
        {"\xC3\xA5 \xC3\xA9 \xC3\xBC \xC3\xA7 \xC3\xA6 \xC3\xB1 fold", {"\x8F\x90\x9A\x80\x92\xA5"}, "\x86\x82\x81\x87\x91\xA4",
         "\x8F\x90\x9A\x80\x92\xA5", NameMatch::otherCase, 1},
        {"an accent is not a case", {"A.TXT"}, "\x83.TXT", "\x83.TXT", NameMatch::missing, 1},
        {"sigma is not a letter to DOS", {"\xE4.TXT"}, "\xE5.TXT", "\xE5.TXT", NameMatch::missing, 1},
        {"UTF-8 of a character code page 437 lacks", {"BILD\xC5\x81.EXE"}, "BILD\x99.EXE", "BILD\x99.EXE", NameMatch::missing, 1},
        {"overlong UTF-8 is not a letter", {"A\xC1\x81"}, "AA", "AA", NameMatch::missing, 1},
        {"broken UTF-8 matches as bytes", {"bild\xC3.exe"}, "BILD\xC3.EXE", "bild\xC3.exe", NameMatch::otherCase, 1},
        {"empty name", {"A"}, "", "", NameMatch::missing, 0},
        {"a separator first: from the root, not the folder", {"A.TXT"}, "\\a.txt", "/a.txt", NameMatch::missing, 1},
        {"a NUL byte", {"A"}, std::string("a\0b", 3), std::string("a\0b", 3), NameMatch::missing, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh lookup for each row, so the count of reads starts at 0.
        MemoryFolderLookup folders(c.layout);
        // The empty folder argument means that names are looked up from the current folder.
        const platform::ResolvedName found = ResolveName(folders, {}, c.given);
        EXPECT_EQ(found.path, c.path);
        EXPECT_STREQ(MatchName(found.match), MatchName(c.match));
        EXPECT_LE(folders.lists, c.lists);
        // Choices are reported only where the resolver had to pick. When art1.txt and ART1.TXT
        // both exist and one is asked for exactly, there was nothing to pick and the list stays
        // empty.
        if (c.choices.empty()) {
            EXPECT_TRUE(found.choices.empty());
        } else {
            ASSERT_EQ(found.choices.size(), 1u);
            // Compares the order too: the candidates are in byte order, where capitals come before
            // small letters, and the first is the one taken. ART1.txt precedes Art1.txt because R
            // sorts before r.
            EXPECT_EQ(found.choices[0].names, c.choices);
        }
    }
}

TEST(NameResolver, ReadsEachFolderOnceAndOnlyWhenTheExactNameIsMissing) {
    MemoryFolderLookup folders({"issue/TEXTER/bilder/visa.prg"});
    EXPECT_EQ(ResolveName(folders, {}, "issue\\TEXTER\\bilder\\visa.prg").match, NameMatch::exact);
    EXPECT_EQ(folders.lists, 0);
    // The whole path is tried in a single look before it is taken apart, so an exact name costs
    // one look however deep it lies.
    EXPECT_EQ(folders.looks, 1);

    folders.looks = 0;
    // The first two parts are found as written, the last two are not: their folders are read.
    EXPECT_EQ(ResolveName(folders, {}, "issue\\TEXTER\\BILDER\\Visa.prg").path, "issue/TEXTER/bilder/visa.prg");
    // The first call left this count at 0, so both reads belong to the second: one of issue/TEXTER
    // to find bilder, one of issue/TEXTER/bilder to find visa.prg.
    EXPECT_EQ(folders.lists, 2);
}

TEST(NameResolver, SeveralPartsWithSeveralCandidatesAreEachReported) {
    // Two folders match BILDER, and the chosen one again holds two files that match VISA.PRG, so
    // both parts are ambiguous.
    MemoryFolderLookup folders({"bilder/visa.prg", "Bilder/Visa.prg", "Bilder/VISA.prg"});
    const platform::ResolvedName found = ResolveName(folders, {}, "BILDER\\VISA.PRG");
    EXPECT_EQ(found.path, "Bilder/VISA.prg");
    ASSERT_EQ(found.choices.size(), 2u);
    // With no folder given, the top one is reported as a full stop and not as an empty string.
    EXPECT_EQ(found.choices[0].folder, ".");
    // The parentheses around the vector are needed: without them the macro would take the comma
    // inside the braces as the start of another argument.
    EXPECT_EQ(found.choices[0].names, (std::vector<std::string>{"Bilder", "bilder"}));
    // The second search goes on below the first candidate only. The file in bilder is therefore
    // not among the names, although it would match as well.
    EXPECT_EQ(found.choices[1].folder, "Bilder");
    EXPECT_EQ(found.choices[1].names, (std::vector<std::string>{"VISA.prg", "Visa.prg"}));
}

TEST(NameResolver, NamesBelowAGivenFolder) {
    MemoryFolderLookup folders({"packed/ISSUE/lumora.cfg"});
    EXPECT_EQ(ResolveName(folders, "packed/ISSUE", "LUMORA.CFG").path, "packed/ISSUE/lumora.cfg");
    // A separator at the end of the folder must not be doubled in the result.
    EXPECT_EQ(ResolveName(folders, "packed/ISSUE/", "LUMORA.CFG").path, "packed/ISSUE/lumora.cfg");
    // Only the name is matched without case, never the folder it is looked for in.
    const platform::ResolvedName found = ResolveName(folders, "packed/issue", "LUMORA.CFG");
    EXPECT_EQ(found.path, "packed/issue/LUMORA.CFG");
    // The match describes the parts of the name, not the folder given. LUMORA.CFG has one part,
    // and it was not found, so this is missing and not folderMissing, even though packed/issue
    // does not exist.
    EXPECT_EQ(found.match, NameMatch::missing);
}

// Real folders: symbolic links, and a name that starts at the root.
class NameResolverOnDisk : public testing::Test {
protected:
    // mkdtemp replaces the six X characters in the string it is given, which is why the pattern is
    // a modifiable local. If it fails, the assertion keeps the test body from running and root
    // stays empty.
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumora-names-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        // The overload with an error code does not throw, so trouble while tidying up cannot fail
        // a test. Links are removed themselves and not followed, so the looping one does no harm
        // here.
        std::filesystem::remove_all(root, ignored);
    }
    std::filesystem::path root;
};

TEST_F(NameResolverOnDisk, LinksCountAsWhatTheyLeadTo) {
    std::filesystem::create_directories(root / "REAL");
    std::ofstream(root / "REAL" / "ART1.TXT") << "x";
    // The target is relative to the folder the link lies in, so REAL is found below root whatever
    // the current folder is.
    std::filesystem::create_directory_symlink("REAL", root / "lank");
    std::filesystem::create_symlink("REAL/ART1.TXT", root / "fil.lnk");
    std::filesystem::create_symlink("ingenstans", root / "borta");
    // A link that leads to itself. Following it never reaches a folder, so a name below it must
    // end as folderMissing.
    std::filesystem::create_symlink("slinga", root / "slinga");
    struct Case {
        std::string given;
        std::string path;  // below root
        NameMatch match;
    };
    // A link to a folder can be passed through and a link to a file can be the last part. In
    // LANK\art1.txt both parts differ in case, and the path keeps the link's name lank instead of
    // its target REAL.
    const Case cases[] = {
        {"LANK\\art1.txt", "lank/ART1.TXT", NameMatch::otherCase},
        {"lank\\ART1.TXT", "lank/ART1.TXT", NameMatch::exact},
        {"FIL.LNK", "fil.lnk", NameMatch::otherCase},
        // A link to nothing is an entry all the same: opening it says what is wrong.
        {"BORTA", "borta", NameMatch::otherCase},
        // Not folders: the rest stays as written.
        {"BORTA\\X", "BORTA/X", NameMatch::folderMissing},
        {"SLINGA\\X", "SLINGA/X", NameMatch::folderMissing},
        {"FIL.LNK\\X", "FIL.LNK/X", NameMatch::folderMissing},
    };
    platform::PosixFolderLookup folders;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        const platform::ResolvedName found = ResolveName(folders, root.string(), c.given);
        // The resolver returns the folder joined with the name, so root is put before the expected
        // path.
        EXPECT_EQ(found.path, (root / c.path).string());
        EXPECT_STREQ(MatchName(found.match), MatchName(c.match));
    }
}

TEST_F(NameResolverOnDisk, ANameFromTheRootStaysOne) {
    std::filesystem::create_directories(root / "Mapp");
    std::ofstream(root / "Mapp" / "fil.txt") << "x";
    // Starts with the slash of the temporary folder's own path and goes on with backslashes, so
    // both separators occur in one name from the root.
    std::string dosName = root.string() + "\\MAPP\\FIL.TXT";
    platform::PosixFolderLookup folders;
    // The folder given does not exist and must play no part: a name that begins at the root is not
    // joined to it.
    const platform::ResolvedName found = ResolveName(folders, "ignored/folder", dosName);
    EXPECT_EQ(found.path, (root / "Mapp" / "fil.txt").string());
    EXPECT_EQ(found.match, NameMatch::otherCase);
}

}  // namespace
