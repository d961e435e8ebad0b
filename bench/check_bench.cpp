// lumora check on the largest issue the reader holds: 250 entries, each an article of 500 lines
// with colour codes. Runs the command a few times and writes its time and peak memory to a
// Markdown file.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Writes a full-size issue to a temporary folder, runs the check command on it several times as a
// child process, and reports the spread of times and the highest peak memory. Each run yields a
// small record of time, memory and wait status. The issue is removed once the runs are over, and
// one bad status ends the program before any results are written.
extern char** environ;

namespace {

constexpr int entries = 250;
constexpr int articleLines = 500;
constexpr int runs = 5;

std::string ArticleLine(int article, int n) {
    std::string line = n % 10 == 1 ? "^014" : "";
    line += "Artikel " + std::to_string(article) + ", rad " + std::to_string(n) + ": ";
    while (line.size() < 78) line += "lorem ipsum dolor sit amet ";
    return line.substr(0, 78);
}

// Returns a new folder that the caller must delete. With line endings, the articles come to 250 x
// 500 x 80 bytes, or 10,000,000.
std::filesystem::path MakeIssue() {
    char pattern[] = "/tmp/lumora-check-bench-XXXXXX";
    const std::filesystem::path dir = ::mkdtemp(pattern);
    std::ofstream catalogue(dir / "LUMORA.CFG", std::ios::binary);
    catalogue << "Prestanda\r\nAnna\r\n[END]\r\n";
    for (int a = 1; a <= entries; ++a) {
        const std::string name = "ART" + std::to_string(a) + ".TXT";
        catalogue << "Artikel " << a << "\r\n" << name << "\r\n1\r\n0\r\n";
        std::ofstream article(dir / name, std::ios::binary);
        for (int n = 1; n <= articleLines; ++n) article << ArticleLine(a, n) << "\r\n";
    }
    std::ofstream(dir / "LOADING.NOW", std::ios::binary) << "Laddar\r\n";
    return dir;
}

struct Run {
    double milliseconds = 0;
    long peakKilobytes = 0;
    int status = 0;
};

Run RunCheck(const std::string& lumora, const std::filesystem::path& issue) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The argument array takes pointers to writable characters, so the strings are local copies
    // that live until the child has been started.
    std::string program = lumora, check = "check", path = issue.string();
    char* argv[] = {program.data(), check.data(), path.data(), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    Run run;
    if (posix_spawn(&pid, lumora.c_str(), &actions, nullptr, argv, environ) != 0) {
        // No child exists here, so there is nothing to wait for; the nonzero status makes main
        // report the failure.
        run.status = -1;
        return run;
    }
    rusage usage{};
    // Waits for this child and gets the resource use of it alone, so one run's peak memory does
    // not carry over into the next.
    wait4(pid, &run.status, 0, &usage);
    run.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.peakKilobytes = usage.ru_maxrss;
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: check_bench LUMORA RESULTS.md\n");
        return 2;
    }
    const std::string lumora = argv[1];
    const std::filesystem::path issue = MakeIssue();
    std::vector<Run> results;
    for (int i = 0; i < runs; ++i) results.push_back(RunCheck(lumora, issue));
    // Comes before the statuses are examined, so the early return below leaves no issue behind.
    std::filesystem::remove_all(issue);
    for (const Run& r : results) {
        // This is the raw wait status, not the exit code: an exit with 1 shows as 256, while death
        // by signal 9 shows as 9.
        if (r.status != 0) {
            std::fprintf(stderr, "check_bench: lumora check did not end with 0 (status %d)\n", r.status);
            return 1;
        }
    }
    std::vector<double> times;
    long peak = 0;
    for (const Run& r : results) {
        times.push_back(r.milliseconds);
        peak = std::max(peak, r.peakKilobytes);
    }
    std::sort(times.begin(), times.end());
    utsname host{};
    uname(&host);
    char text[1024];
    // The sizes of the issue are written out in this text, so a change to the entry or line
    // constants must be repeated here. The median of five sorted times is index 2, and dividing by
    // 1024 turns 51200 KB into 50.0 MB.
    std::snprintf(text, sizeof text,
                  "# lumora check on a full issue\n\n"
                  "250 entries, each a text article with colour codes of 500 lines of 78 characters (about 10 MB in\n"
                  "all); `lumora check PATH`, output to /dev/null, %d runs on %s %s.\n\n"
                  "| measure | value |\n|---|---|\n"
                  "| fastest | %.0f ms |\n| median | %.0f ms |\n| slowest | %.0f ms |\n| peak memory (max RSS) | %.1f MB |\n",
                  runs, host.sysname, host.machine, times.front(), times[times.size() / 2], times.back(),
                  static_cast<double>(peak) / 1024.0);
    std::fputs(text, stdout);
    std::ofstream(argv[2], std::ios::binary | std::ios::trunc) << text;
    return 0;
}
