// `lumora export` of issues with DOS pictures, as a user runs it: the time each DOS entry adds
// to an export (its program run headless until its screen stands still, or cut at the time
// limit), and the size of the site with and without the DOS emulator for the browser.
// Writes the tables to the file named by its last argument.
//
// Usage: export_dos_bench LUMORA SAMPLE-ISSUE-DIR PICTURE.COM MOVING.COM RESULT-FILE
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "export_run.h"

namespace {

namespace fs = std::filesystem;

// Measures what DOS pictures cost an export, first in time and then in bytes. For the time,
// MakeIssue builds an issue around one program and Median exports it with the programs left out
// and with them run; the difference is shared out over the entries. For the size, FolderBytes adds
// up the site after an export without and one with the browser emulator. Both parts export into
// the same site folder, which is emptied before each export so that nothing of the one before is
// left in it.
double Median(const std::string& lumora, const std::string& issue, const std::string& out,
              const std::vector<std::string>& extra, int rounds) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        // Done outside the span that ExportOnce times, so clearing the old site is not counted and
        // every round starts without an output folder.
        fs::remove_all(out);
        times.push_back(bench::ExportOnce(lumora, issue, out, extra).seconds);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Adds the lengths of the files, not the disk blocks they take up, and goes down into subfolders;
// the folders themselves count for nothing.
std::uintmax_t FolderBytes(const std::string& folder) {
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) bytes += entry.file_size();
    }
    return bytes;
}

// An issue of `count` picture entries, each the program `program`, and one text.
std::string MakeIssue(const std::string& folder, const std::string& program, int count) {
    fs::create_directories(folder);
    // One copy serves all the picture entries: with a count of 4 the catalogue lists "Bild 1" to
    // "Bild 4", and all four name PICTURE.COM.
    fs::copy_file(program, folder + "/PICTURE.COM", fs::copy_options::overwrite_existing);
    // The stream closes when the function returns, so the catalogue is complete on disk before an
    // export can read it.
    std::ofstream catalogue(folder + "/LUMORA.CFG", std::ios::binary);
    catalogue << "Bildnummer\r\nAnna\r\n[END]\r\nOrden\r\nORD.TXT\r\n1\r\n1\r\n";
    for (int i = 1; i <= count; ++i) catalogue << "Bild " << i << "\r\nPICTURE.COM\r\n1\r\n2\r\n";
    std::ofstream(folder + "/ORD.TXT", std::ios::binary) << "Hej\r\n";
    std::ofstream(folder + "/LOADING.NOW", std::ios::binary) << "Laddar\r\n";
    return folder;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: export_dos_bench LUMORA SAMPLE-ISSUE-DIR PICTURE.COM MOVING.COM RESULT-FILE\n");
        return 2;
    }
    const std::string lumora = argv[1], sample = argv[2], picture = argv[3], moving = argv[4], result = argv[5];
    char pattern[] = "/tmp/lumora-export-dos-bench-XXXXXX";
    const std::string scratch = mkdtemp(pattern);
    const std::string site = scratch + "/site";
    // The number of entries is both what MakeIssue writes and what the time difference is divided
    // by. The time limit is spelled out once more as 2 in the row's name below.
    constexpr int entries = 4, rounds = 3, timeLimit = 2;

    struct Timing {
        std::string name;
        double without, with;
    };
    std::vector<Timing> timings;
    // The first element names its type so that the list's type can be deduced; the second is then
    // converted to it. The still picture gets no extra option, the moving one its time limit.
    for (const auto& [name, program, extra] :
         {std::tuple<std::string, std::string, std::vector<std::string>>{
              "a picture that stands still (VGA bands)", picture, {}},
          {"a picture that never settles, cut at --program-time 2", moving, {"--program-time", std::to_string(timeLimit)}}}) {
        // The number of timings so far names the folder, 0 for the first program and 1 for the
        // second, so each has an issue of its own.
        const std::string issue = MakeIssue(scratch + "/" + std::to_string(timings.size()), program, entries);
        // The baseline exports the same issue, so the start of the process and the text entry
        // weigh on both medians and drop out of the difference.
        std::vector<std::string> none = {"--no-programs"};
        const double without = Median(lumora, issue, site, none, rounds);
        const double with = Median(lumora, issue, site, extra, rounds);
        timings.push_back({name, without, with});
    }

    struct Size {
        std::string name;
        std::uintmax_t plain, running;
    };
    std::vector<Size> sizes;
    // Both pairs are built before the first pass, so the issue of four pictures is already on disk
    // when the sample issue is exported.
    for (const auto& [name, issue] :
         {std::pair<std::string, std::string>{"sample issue (examples/demo-issue)", sample},
          {"4 VGA pictures", MakeIssue(scratch + "/sizes", picture, entries)}}) {
        // On the first pass this clears the last timed export, whose files would otherwise be
        // added to the plain size.
        fs::remove_all(site);
        bench::ExportOnce(lumora, issue, site);
        const std::uintmax_t plain = FolderBytes(site);
        fs::remove_all(site);
        bench::ExportOnce(lumora, issue, site, {"--run-in-browser"});
        sizes.push_back({name, plain, FolderBytes(site)});
    }
    fs::remove_all(scratch);

    utsname machine{};
    uname(&machine);
    std::ofstream out(result);
    out << "# lumora export with DOS pictures\n\n"
        << "The built `lumora export` run as a child program over an issue of " << entries
        << " picture entries (one DOS program) and a text; the median wall time of " << rounds
        << " runs with the pictures' programs run headless, and with `--no-programs`. The difference, divided by the "
           "entries, is what one DOS entry adds: an emulator started, the program run until its screen has stood "
           "still for half a second (or cut at the time limit), the private copy of the issue, two PNG files.\n\n"
        << "Machine: " << machine.sysname << " " << machine.release << " " << machine.machine << "\n\n"
        << "| DOS program | --no-programs (s) | with the programs (s) | per DOS entry (s) |\n|---|---|---|---|\n";
    for (const Timing& t : timings) {
        char line[512];
        // Medians of 0.40 s without and 2.80 s with the programs would give 2.40 / 4 = 0.60 s for
        // each entry.
        std::snprintf(line, sizeof line, "| %s | %.2f | %.2f | %.2f |\n", t.name.c_str(), t.without, t.with,
                      (t.with - t.without) / entries);
        out << line;
        std::fputs(line, stdout);
    }
    out << "\nThe site's size (every file in its folder) as exported, and with `--run-in-browser`, which adds the "
           "DOS emulator for the browser (the same files for every issue), the page script, the issue's files in "
           "issue.zip and about.html.\n\n"
        << "| issue | site (KiB) | with --run-in-browser (KiB) | added (KiB) |\n|---|---|---|---|\n";
    for (const Size& s : sizes) {
        char line[512];
        // Each column is cut to whole KiB by itself, so the last can be one less than the
        // difference of the other two: 1535 and 2048 bytes show as 1 and 2, but the 513 bytes
        // added show as 0.
        std::snprintf(line, sizeof line, "| %s | %ju | %ju | %ju |\n", s.name.c_str(), s.plain / 1024, s.running / 1024,
                      (s.running - s.plain) / 1024);
        out << line;
        std::fputs(line, stdout);
    }
    return 0;
}
