// `lumora export` measured as a user runs it: the sample issue and a large made-up issue
// exported by the built program, screens and pages per second, and its peak resident memory.
// Writes the table to the file named by its second argument.
//
// Usage: export_bench LUMORA SAMPLE-ISSUE-DIR RESULT-FILE
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "export_run.h"
#include "exporter/long_issue.h"

namespace {

namespace fs = std::filesystem;

using bench::ExportRun;

// Times whole export processes over two issues and turns the sites they leave behind into rates.
// For each issue main calls Measure, which runs the export several times through ExportOnce, takes
// the median time and the highest memory peak, and then lets Count tally the files of the output
// folder into one Row. All rounds of an issue write to the same folder, so the files are counted
// once, after the last round, and the scratch folder may go only when both rows are filled. Count
// looks at the folder itself, not at folders inside it.
std::size_t Count(const std::string& folder, const std::string& ending) {
    std::size_t n = 0;
    for (const auto& entry : fs::directory_iterator(folder)) n += entry.path().string().ends_with(ending);
    return n;
}

struct Row {
    std::string name;
    std::size_t screens, pictures, pages;
    double medianSeconds;
    long peakKiB;
};

// Needs at least one round, because the median is read from the middle of the sorted runs: 11
// rounds give index 5, with five runs before it and five after, and 3 give index 1. An even number
// would give the slower of the two middle runs.
Row Measure(const std::string& name, const std::string& lumora, const std::string& issue, const std::string& out, int rounds) {
    std::vector<ExportRun> runs;
    for (int i = 0; i < rounds; ++i) runs.push_back(bench::ExportOnce(lumora, issue, out));
    std::sort(runs.begin(), runs.end(), [](const ExportRun& a, const ExportRun& b) { return a.seconds < b.seconds; });
    long peak = 0;
    for (const ExportRun& run : runs) peak = std::max(peak, run.peakKiB);
    const std::size_t pictures = Count(out, ".png");
    const std::size_t pages = Count(out, ".html");
    // Every screen has its two sizes; a blinking one two more.
    const std::size_t screens = Count(out, "@2x.png") - Count(out, "-off@2x.png");
    return {name, screens, pictures, pages, runs[runs.size() / 2].seconds, peak};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: export_bench LUMORA SAMPLE-ISSUE-DIR RESULT-FILE\n");
        return 2;
    }
    const std::string lumora = argv[1], sample = argv[2], result = argv[3];
    char pattern[] = "/tmp/lumora-export-bench-XXXXXX";
    const std::string scratch = mkdtemp(pattern);
    const std::string large = testing_support::MakeLongIssue(scratch + "/large", 40);
    // The round counts 11 and 3 are also written out in the report's text below, so a change here
    // needs the same change there.
    const std::vector<Row> rows = {
        Measure("sample issue (examples/demo-issue)", lumora, sample, scratch + "/sample-site", 11),
        Measure("40 articles of 500 lines", lumora, large, scratch + "/large-site", 3),
    };
    fs::remove_all(scratch);

    utsname machine{};
    uname(&machine);
    // Opened only after all measuring: a failed export ends the process inside ExportOnce, and an
    // earlier result file then keeps its contents.
    std::ofstream out(result);
    out << "# lumora export\n\n"
        << "The built `lumora export ISSUE --output DIR --force` run as a child program; the median wall time of "
           "its runs (11 for the sample issue, 3 for the large one), and the largest peak resident memory of "
           "any run (getrusage of the child). A screen is one picture at 1x and at 2x (and the same again for "
           "the blink's off phase where cells blink); pages are the HTML files.\n\n"
        << "Machine: " << machine.sysname << " " << machine.release << " " << machine.machine << "\n\n"
        << "| issue | screens | PNG files | HTML pages | median time (s) | screens per second | pages per second | peak memory (KiB) |\n"
        << "|---|---|---|---|---|---|---|---|\n";
    for (const Row& row : rows) {
        char line[512];
        std::snprintf(line, sizeof line, "| %s | %zu | %zu | %zu | %.3f | %.0f | %.0f | %ld |\n", row.name.c_str(),
                      row.screens, row.pictures, row.pages, row.medianSeconds, static_cast<double>(row.screens) / row.medianSeconds,
                      static_cast<double>(row.pages) / row.medianSeconds, row.peakKiB);
        out << line;
        std::fputs(line, stdout);
    }
    return 0;
}
