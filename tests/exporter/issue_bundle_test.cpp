// The issue's files in one ZIP archive: read back with libarchive.
#include "exporter/issue_bundle.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "run_command.h"

namespace {

namespace fs = std::filesystem;

// Builds an issue folder on disk, bundles it with MakeIssueBundle and checks the result twice: the
// archive's members as unpacked by ReadZip, and the bundle's own file list. A last test covers a
// folder that does not exist.
struct Member {
    std::string contents;
    time_t time = 0;
};

std::map<std::string, Member> ReadZip(const std::string& bytes) {
    std::map<std::string, Member> members;
    archive* a = archive_read_new();
    archive_read_support_format_zip(a);
    EXPECT_EQ(archive_read_open_memory(a, bytes.data(), bytes.size()), ARCHIVE_OK);
    archive_entry* entry = nullptr;
    while (archive_read_next_header(a, &entry) == ARCHIVE_OK) {
        Member member;
        member.time = archive_entry_mtime(entry);
        char buffer[4096];
        // Zero marks the end of the member and a negative count an error. Longer members arrive in
        // several pieces; an empty one leaves contents as "".
        for (la_ssize_t got; (got = archive_read_data(a, buffer, sizeof buffer)) > 0;) {
            member.contents.append(buffer, static_cast<std::size_t>(got));
        }
        members[archive_entry_pathname(entry)] = member;
    }
    archive_read_free(a);
    return members;
}

TEST(IssueBundle, HoldsEveryPlainFileOfTheIssueAndNothingElse) {
    testing_support::TemporaryFolder temporary;
    const std::string issue = temporary.Path() + "/issue";
    fs::create_directories(issue + "/SPEL/DATA");
    std::ofstream(issue + "/LUMORA.CFG", std::ios::binary) << "Nummer\r\n[END]\r\n";
    // The explicit length keeps the leading zero byte, which would end a plain C string at once.
    std::ofstream(issue + "/SPEL/DATA/NIVA.DAT", std::ios::binary) << std::string("\0\1\2", 3);
    std::ofstream(issue + "/TOM.TXT", std::ios::binary);
    std::ofstream(temporary.Path() + "/outside.txt") << "not the issue's";
    fs::create_symlink(temporary.Path() + "/outside.txt", issue + "/LINK.TXT");
    // The link leads to the issue's own parent, so following it would come back to the issue
    // again.
    fs::create_directory_symlink(temporary.Path(), issue + "/UPP");
    ASSERT_EQ(mkfifo((issue + "/FIFO").c_str(), 0644), 0);

    const exporter::IssueBundle bundle = exporter::MakeIssueBundle(issue).value();
    const std::map<std::string, Member> members = ReadZip(bundle.bytes);
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members.at("LUMORA.CFG").contents, "Nummer\r\n[END]\r\n");
    EXPECT_EQ(members.at("SPEL/DATA/NIVA.DAT").contents, std::string("\0\1\2", 3));
    EXPECT_EQ(members.at("TOM.TXT").contents, "");
    // The files were written just now, so one fixed time shows that disk times stay out of the
    // archive; otherwise equal issues could give different bytes.
    for (const auto& [name, member] : members) EXPECT_EQ(member.time, 315532800) << name;

    ASSERT_EQ(bundle.files.size(), 3u);
    EXPECT_EQ(bundle.files[0].name, "LUMORA.CFG");
    EXPECT_EQ(bundle.files[1].name, "SPEL/DATA/NIVA.DAT");
    EXPECT_EQ(bundle.files[1].size, 3u);
    EXPECT_EQ(bundle.files[2].name, "TOM.TXT");
    // The same issue makes the same archive, byte for byte.
    EXPECT_EQ(exporter::MakeIssueBundle(issue).value().bytes, bundle.bytes);
}

TEST(IssueBundle, AFolderThatCannotBeReadIsOneLine) {
    const platform::Result<exporter::IssueBundle> bundle = exporter::MakeIssueBundle("/nonexistent-lumora-issue");
    ASSERT_FALSE(bundle) << "no error";
    EXPECT_EQ(bundle.error().message.find('\n'), std::string::npos);
}

}  // namespace
