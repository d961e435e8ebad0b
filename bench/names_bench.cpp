// Benchmarks of finding an issue's files on disk: the start-up check of a 250-entry catalogue
// whose names are spelled as on disk, in another letter case, or through backslash folders in
// another letter case, and single lookups.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalogue/catalogue_readers.h"
#include "files/file_system.h"
#include "files/name_resolver.h"
#include "support/fakes.h"

namespace {

constexpr int entries = 250;

enum class Spelling { exact, otherCase, folderAndOtherCase };

// A private folder, the current directory while it lives, holding an issue of `entries`
// articles whose catalogue names them as `spelling` says.
class DiskIssue {
public:
    explicit DiskIssue(Spelling spelling) {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumora-names-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        folder_ = pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::create_directory(folder_ / "texter");
        std::vector<std::string> lines = {"Prestandanumret", "Anna", "[END]"};
        for (int n = 1; n <= entries; ++n) {
            const std::string number = std::to_string(n);
            const bool inFolder = spelling == Spelling::folderAndOtherCase;
            // For article 7 the disk holds ART7.TXT in the first two spellings, and the catalogue
            // names it ART7.TXT or art7.txt. In the third the disk holds texter/art7.txt and the
            // catalogue says TEXTER\ART7.TXT.
            std::ofstream(folder_ / (inFolder ? "texter/art" + number + ".txt" : "ART" + number + ".TXT")) << "x\r\n";
            const std::string named = spelling == Spelling::exact       ? "ART" + number + ".TXT"
                                      : spelling == Spelling::otherCase ? "art" + number + ".txt"
                                                                        : "TEXTER\\ART" + number + ".TXT";
            lines.insert(lines.end(), {"Artikel " + number, named, "1", "1"});
        }
        std::ofstream(folder_ / "LUMORA.CFG") << testing_support::CrLfLines(lines);
        std::ofstream(folder_ / "LOADING.NOW") << "Laddar\r\n";
        std::filesystem::current_path(folder_);
    }
    ~DiskIssue() {
        // Leaves the folder before deleting it, so that the process is not left in a directory
        // that no longer exists.
        std::filesystem::current_path(previous_);
        // With an error code the removal reports a failure without throwing, which would end the
        // program if it came out of a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    // A copy would delete the same folder a second time and change the current directory again.
    DiskIssue(const DiskIssue&) = delete;
    DiskIssue& operator=(const DiskIssue&) = delete;

private:
    std::filesystem::path folder_;
    std::filesystem::path previous_;
};

void CheckFilesOnDisk(benchmark::State& state, Spelling spelling) {
    const DiskIssue issue(spelling);
    // Declared after the issue and so destroyed before it: the reader lives wholly while the
    // issue's folder is the current directory.
    testing_support::DiskTestReader t;
    for (auto _ : state) catalogue::CheckFiles(t.reader);
}
BENCHMARK_CAPTURE(CheckFilesOnDisk, names_as_on_disk, Spelling::exact)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CheckFilesOnDisk, names_in_another_case, Spelling::otherCase)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CheckFilesOnDisk, backslash_folder_in_another_case, Spelling::folderAndOtherCase)
    ->Unit(benchmark::kMicrosecond);

void ResolveOneName(benchmark::State& state, Spelling spelling, const char* name) {
    const DiskIssue issue(spelling);
    // One lookup object serves all iterations, so making it is not part of the time.
    platform::PosixFolderLookup folders;
    for (auto _ : state) benchmark::DoNotOptimize(platform::ResolveName(folders, {}, name));
}
// The names asked for carry the number 250, so the issue must keep at least that many entries for
// them to be found. The spelling decides only what lies on disk here, as the name is passed in
// directly and not read from the catalogue.
BENCHMARK_CAPTURE(ResolveOneName, exact, Spelling::exact, "ART250.TXT");
BENCHMARK_CAPTURE(ResolveOneName, another_case, Spelling::exact, "art250.txt");
BENCHMARK_CAPTURE(ResolveOneName, backslash_folder_another_case, Spelling::folderAndOtherCase, "TEXTER\\ART250.TXT");

}  // namespace

BENCHMARK_MAIN();
