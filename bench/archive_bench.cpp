// An issue of 1.44 MB read straight from its archive or image, beside unpacking it by hand into
// a folder and reading it there: the time from the start to the first full screen.
// Usage: archive_bench LUMORA RESULTS.md
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "archive_fixtures.h"
#include "bench_clock.h"
#include "harness.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::Since;
using std::chrono::milliseconds;

// Builds one issue in a temporary folder, packs it as a zip file and as a floppy image, then times
// five ways of reaching the reader's first full screen. The fixtures are made once, before the
// rounds, and the rounds fill one row of times per way. Unpacking by hand is timed apart and added
// to the reader's own start. The report reads the sizes of the fixtures, so the work folder is
// deleted only after it is built.
constexpr int rounds = 15;
constexpr int articles = 40;
constexpr int articleLines = 500;

// Words drawn by a fixed generator: text that packs about as well as real articles.
std::string ArticleText(int article) {
    static const char* words[] = {"och", "det", "att", "i", "en", "jag", "hon", "som", "han", "på", "den", "med", "var",
                                  "sig", "för", "så", "till", "är", "men", "ett", "om", "hade", "de", "av", "icke",
                                  "mig", "du", "henne", "då", "sin", "nu", "har", "inte", "hans", "honom", "skulle",
                                  "diskett", "nummer", "redaktion", "program", "spel", "grafik", "musik", "demo"};
    // A xorshift generator stays at zero forever once its state is zero, so the seed must not be
    // zero. Adding the article number gives each article its own text, the same on every run.
    std::uint32_t state = 2463534242u + static_cast<std::uint32_t>(article);
    std::string text;
    for (int line = 0; line < articleLines; ++line) {
        std::string row;
        // A row stops growing at the first word that brings it to 66 bytes or more. The longest
        // word with its space is 10 bytes, so a row ends between 66 and 75 bytes before its line
        // ending.
        while (row.size() < 66) {
            state ^= state << 13, state ^= state >> 17, state ^= state << 5;
            row += std::string(words[state % (sizeof words / sizeof *words)]) + " ";
        }
        text += row + "\r\n";
    }
    return text;
}

fs::path MakeIssue(const fs::path& work) {
    const fs::path issue = work / "NUMMER1";
    fs::create_directories(issue);
    std::ofstream catalogue(issue / "LUMORA.CFG", std::ios::binary);
    catalogue << "Prestanda\r\nAnna\r\n[END]\r\n";
    for (int n = 1; n <= articles; ++n) {
        const std::string name = "ART" + std::to_string(n) + ".TXT";
        catalogue << "Artikel " << n << "\r\n" << name << "\r\n1\r\n1\r\n";
        std::ofstream(issue / name, std::ios::binary) << ArticleText(n);
    }
    catalogue.close();
    std::ofstream(issue / "LOADING.NOW", std::ios::binary) << "Laddar\r\n";
    return issue;
}

// Adds up file lengths, not the disk blocks they occupy, and walks into subfolders; folders
// themselves count for nothing.
std::uint64_t FolderBytes(const fs::path& folder) {
    std::uint64_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) bytes += entry.file_size();
    }
    return bytes;
}

// Runs a tool to its end with its output discarded; false when it failed.
bool Run(const std::vector<std::string>& argv, const fs::path& folder) { return e2e::RunTool(argv, folder) == 0; }

// Rows at the top, middle and bottom must all be filled, so a half-drawn screen does not stop the
// clock. The title on row 1 is the first line MakeIssue writes to the catalogue.
bool FirstFullScreen(e2e::PtySession& s) {
    return s.TrimmedRowText(1).starts_with("Prestanda") && s.TrimmedRowText(24).size() > 70 && s.TrimmedRowText(19).size() > 30;
}

// Milliseconds from the start of `lumora` with `arguments` in `folder` to its first full screen.
double TimeToFirstScreen(const std::string& lumora, const fs::path& folder, const std::vector<std::string>& arguments,
                         const fs::path& tmpdir) {
    e2e::SessionOptions options;
    options.program = lumora;
    options.arguments = arguments;
    options.workingDirectory = folder.string();
    // Temporary files that follow TMPDIR land inside the work folder and go away with it at the
    // end.
    options.environment["TMPDIR"] = tmpdir.string();
    // The clock starts before the session is constructed, so the cost of starting the program is
    // part of the result.
    const auto start = Clock::now();
    e2e::PtySession s(options);
    if (!s.WaitFor([&] { return FirstFullScreen(s); }, milliseconds{20000})) {
        std::fprintf(stderr, "no full screen:\n%s\n", s.Dump().c_str());
        return -1;
    }
    // Taken before the closing keys, so the wait for the reader to quit is not measured.
    const double taken = Since(start);
    s.Type("\x1b");
    s.Settle(milliseconds{100});
    s.Type("\x1b");
    s.WaitForExit(milliseconds{5000});
    return taken;
}

struct Row {
    std::string what;
    std::vector<double> times;
};

// Works on a copy, so the caller's times keep their order. With 15 times it returns index 7, the
// eighth smallest; an even count gives the upper of the two middle values, and an empty list gives
// 0.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The row needs at least one time, because the smallest and largest are dereferenced without a
// check.
std::string Describe(const Row& row) {
    char line[200];
    std::snprintf(line, sizeof line, "| %s | %.1f | %.1f | %.1f |", row.what.c_str(), Median(row.times),
                  *std::min_element(row.times.begin(), row.times.end()), *std::max_element(row.times.begin(), row.times.end()));
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: archive_bench LUMORA RESULTS.md\n");
        return 2;
    }
    // Made absolute because the sessions run in other working folders, where a relative path would
    // no longer lead to the program.
    const std::string lumora = fs::absolute(argv[1]).string();
    char pattern[] = "/tmp/lumora-archive-bench-XXXXXX";
    const fs::path work = ::mkdtemp(pattern);
    const fs::path tmpdir = work / "tmp";
    fs::create_directory(tmpdir);
    const fs::path issue = MakeIssue(work);
    // The tools run inside the issue folder with bare file names, so the files lie at the top of
    // the archive, and the leading ../ puts the archive beside the folder instead of in it.
    std::vector<std::string> zip = {"zip", "-q", "-9", "../ISSUE.ZIP"};
    for (const auto& entry : fs::directory_iterator(issue)) zip.push_back(entry.path().filename().string());
    std::vector<std::string> mcopy = {"mcopy", "-i", "../ISSUE.IMG"};
    // Skips the four leading elements of the zip command and reuses only the file names. Another
    // zip option would have to move this offset too.
    mcopy.insert(mcopy.end(), zip.begin() + 4, zip.end());
    mcopy.push_back("::");
    // The order matters: mformat creates the empty 1440 KB image that mcopy then fills. The first
    // failure skips the rest.
    if (!Run(zip, issue) || !Run({"mformat", "-C", "-f", "1440", "-i", "ISSUE.IMG", "::"}, work) || !Run(mcopy, issue)) {
        std::fprintf(stderr, "the fixtures could not be made (zip, mtools)\n");
        return 1;
    }
    // The loop below addresses these rows by index, so their order must match it.
    std::vector<Row> rows = {{"`lumora ISSUE.ZIP` (libarchive)", {}},
                             {"`unzip -q ISSUE.ZIP -d DIR`, then `lumora` in DIR", {}},
                             {"`lumora` in a folder already unpacked", {}},
                             {"`lumora ISSUE.IMG` (FAT12 through 7zz)", {}},
                             {"`mcopy -s` out of ISSUE.IMG, then `lumora` in DIR", {}}};
    // Each round takes every way once, so a slow spell of the machine is spread over the rows
    // instead of falling on one.
    for (int round = 0; round < rounds; ++round) {
        rows[0].times.push_back(TimeToFirstScreen(lumora, work, {(work / "ISSUE.ZIP").string()}, tmpdir));
        const fs::path byHand = work / "unzipped";
        // An earlier round's files would make unzip ask before overwriting. In the first round
        // there is nothing to remove, which is no error.
        fs::remove_all(byHand);
        auto start = Clock::now();
        Run({"unzip", "-q", "ISSUE.ZIP", "-d", byHand.string()}, work);
        const double unpacked = Since(start);
        // Unpacking in 12 ms and a first screen after 40 ms would count as 52 ms.
        rows[1].times.push_back(unpacked + TimeToFirstScreen(lumora, byHand, {}, tmpdir));
        // Uses the folder just unpacked, so it must come after the unzip step of the same round.
        rows[2].times.push_back(TimeToFirstScreen(lumora, byHand, {}, tmpdir));
        rows[3].times.push_back(TimeToFirstScreen(lumora, work, {(work / "ISSUE.IMG").string()}, tmpdir));
        const fs::path copied = work / "copied";
        fs::remove_all(copied);
        // mcopy needs its target folder to exist, while unzip makes its own; this is done before
        // the clock starts.
        fs::create_directory(copied);
        start = Clock::now();
        Run({"mcopy", "-s", "-i", (work / "ISSUE.IMG").string(), "::*", copied.string()}, work);
        const double copiedOut = Since(start);
        rows[4].times.push_back(copiedOut + TimeToFirstScreen(lumora, copied, {}, tmpdir));
    }
    std::ostringstream report;
    utsname host{};
    ::uname(&host);
    report << "# Opening an issue from its archive or image\n\n"
           << "Made by `bench/archive_bench` (`make bench`). The issue: " << articles << " articles of " << articleLines
           << " lines, " << FolderBytes(issue) << " bytes in all; ISSUE.ZIP (`zip -9`) is " << fs::file_size(work / "ISSUE.ZIP")
           << " bytes, ISSUE.IMG a 1.44 MB FAT12 floppy image. Time from the start of the command to the reader's first "
           << "full screen in an 80 x 25 pseudo-terminal, " << rounds << " rounds, on " << host.sysname << " "
           << host.release << ".\n\n| how | median ms | min ms | max ms |\n|---|---|---|---|\n";
    for (const Row& row : rows) report << Describe(row) << "\n";
    std::fputs(report.str().c_str(), stdout);
    std::ofstream(argv[2]) << report.str();
    fs::remove_all(work);
    return 0;
}
