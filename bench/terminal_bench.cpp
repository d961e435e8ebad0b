// The reader beside less in the same 80 x 25 pseudo-terminal, on the same 500-line article:
// time to the first full screen and peak memory in alternating pairs of starts, `--version`
// beside `less --version`, bytes and time to a settled screen for a line, a page and the end in
// each colour mode, idle CPU, and the spread of every key's settled time. Every process runs on
// the same pinned cores.
#include <sched.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_clock.h"
#include "harness.h"

namespace {

using bench::Clock;
using bench::Since;
using std::chrono::milliseconds;

// The report text and its heading speak of 500 lines in plain words, so a change here needs the
// same change there.
constexpr int articleLines = 500;
// It bounds the wait, not the result: Press reports the time of the last byte and leaves this
// pause out.
constexpr milliseconds quiet{60};  // no output for this long: the screen has settled

// Distinct random words on every line (seeded, so every run reads the same article): no
// optimisation of repeated text in either program can hide what a new line costs.
std::string ArticleLine(int n, std::mt19937& random) {
    std::string line = "Rad " + std::to_string(n) + ": ";
    std::uniform_int_distribution<int> letter('a', 'z');
    std::uniform_int_distribution<int> wordLength(2, 9);
    while (line.size() < 70) {
        for (int i = wordLength(random); i > 0; --i) line += static_cast<char>(letter(random));
        line += ' ';
    }
    return line.substr(0, 70);
}

// A folder with a one-entry issue whose entry is the plain-text article, and the article itself.
std::filesystem::path MakeIssue() {
    char pattern[] = "/tmp/lumora-bench-XXXXXX";
    std::filesystem::path dir = ::mkdtemp(pattern);
    std::ofstream article(dir / "ARTIKEL.TXT", std::ios::binary);
    std::mt19937 random(27);
    for (int n = 1; n <= articleLines; ++n) article << ArticleLine(n, random) << "\r\n";
    article.close();
    std::ofstream(dir / "LOADING.NOW", std::ios::binary) << "Laddar\r\n";
    std::ofstream(dir / "LUMORA.CFG", std::ios::binary)
        << "Prestanda\r\nAnna\r\n[END]\r\nEn lang text\r\nARTIKEL.TXT\r\n1\r\n1\r\n";
    return dir;
}

struct Step {
    std::uint64_t bytes = 0;
    double milliseconds = 0;  // from the key to the last byte of its output
};

// The reader's clock draws once a second. A key is pressed early in a second, right after a
// tick, so that no tick falls into the time and the bytes counted for the key.
struct Ticks {
    bool ticking = false;
    // Set by AwaitFreshSecond when a tick has been seen. Its start value is the clock's epoch, so
    // a first call normally waits for a tick.
    Clock::time_point last{};
};

// A key may go out during the first 500 ms after a tick, which leaves it about as long to settle
// before the next one. At 200 ms this returns at once; at 700 ms it waits for the coming tick and
// starts the count anew.
void AwaitFreshSecond(e2e::PtySession& session, Ticks& ticks) {
    if (!ticks.ticking || Clock::now() - ticks.last < milliseconds{500}) return;
    // Output still on its way must be drained first, or the Pump below would return for it and
    // take it for the tick.
    session.Settle(milliseconds{5}, milliseconds{1000});
    // The limit is a little over the one second between ticks, so a whole period fits in the wait.
    session.Pump(milliseconds{1100});  // idle: the next output is the clock's
    // The rest of the tick's output is taken in here, before the caller sets its mark, so that its
    // bytes are not charged to the key.
    session.Settle(milliseconds{5}, milliseconds{1000});
    ticks.last = Clock::now();
}

// Types `keys` and waits until the output has settled; the time runs to the last byte.
Step Press(e2e::PtySession& session, const std::string& keys, Ticks& ticks) {
    // What an earlier key caused must have ended before the mark is set. It also comes before the
    // wait for a tick, which expects an idle program.
    session.Settle(quiet, milliseconds{5000});
    AwaitFreshSecond(session, ticks);
    session.Mark();
    const auto start = Clock::now();
    session.Type(keys);
    double last = 0;
    // Each piece of output restarts the quiet period and moves `last` forward. If the last byte
    // comes at 12 ms, the loop ends near 72 ms and the result is 12. A key that brings no output
    // gives 0.
    auto quietSince = Clock::now();
    while (std::chrono::duration_cast<milliseconds>(Clock::now() - quietSince) < quiet) {
        if (session.Pump(milliseconds{5})) {
            last = Since(start);
            quietSince = Clock::now();
        }
        // A program that keeps on drawing would never fall quiet; this ends the wait after five
        // seconds.
        if (Since(start) > 5000) break;
    }
    return {session.BytesSinceMark(), last};
}

// User and system time the process has used so far, in clock ticks. Only the difference between
// two calls tells what an interval cost, as Measure uses it.
long CpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The second field is the program's name in parentheses, which may itself hold blanks or
    // parentheses. Splitting after the last one keeps the field numbers right.
    const auto close = text.rfind(')');
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    // Two characters past the parenthesis the text starts at field 3, so the count starts there
    // too; 14 and 15 are user and system time.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return utime + stime;
}

// The kernel keeps this high-water mark itself, so one reading late in the session covers all that
// came before. The number is in kB, and stol skips the blanks before it and stops at the unit.
// Without such a line the result is 0.
long PeakResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return 0;
}

struct Results {
    Step down, page, end;
    double idleCpuPercent = 0;
    long peakKb = 0;
    double p99 = 0, worst = 0;
};

// Takes a copy, since it sorts. The index is p times the count, rounded down and held to the last
// element: 15 values at 0.5 give 7.5, so index 7, the middle one; 250 values at 0.99 give 247.5,
// so index 247. No values give 0.
double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(p * static_cast<double>(values.size())))];
}

// What Measure needs to drive either program the same way. The key strings may be filled in after
// construction, but must be there before a measurement starts.
struct Program {
    const char* name;
    bool ticking;  // the program draws a clock
    e2e::SessionOptions options;
    std::function<bool(e2e::PtySession&)> firstScreen;
    std::string down, page, end, home, quit;
    std::vector<std::string> mix;  // keys for the spread of settled times
};

// One start: the time to the first full screen, the peak resident memory then, and the bytes
// written up to it.
struct Start {
    double milliseconds = 0;
    long peakKb = 0;
    std::uint64_t bytes = 0;
};

Start FirstScreenOnce(const Program& program) {
    const auto start = Clock::now();
    e2e::PtySession session(program.options);
    session.WaitFor([&] { return program.firstScreen(session); }, milliseconds{10000});
    Start s{Since(start), PeakResidentKb(session.Pid()), session.BytesReceived()};
    session.Type(program.quit);
    session.WaitForExit(milliseconds{5000});
    return s;
}

double Median(std::vector<double> values) { return Percentile(std::move(values), 0.5); }

// Medians over `pairs` alternating starts of both programs, and the median of the ratios of
// the pairs, so that a slow moment of the machine weighs on both alike.
struct StartPairs {
    double ours = 0, theirs = 0, ratio = 0;
    double oursKb = 0, theirsKb = 0, ratioKb = 0;
    double oursBytes = 0, theirsBytes = 0;
};

StartPairs FirstScreens(const Program& ours, const Program& theirs, int pairs) {
    std::vector<double> a, b, r, aKb, bKb, rKb, aBytes, bBytes;
    FirstScreenOnce(ours);  // a first start of each brings their files into the page cache
    FirstScreenOnce(theirs);
    for (int i = 0; i < pairs; ++i) {
        const Start x = FirstScreenOnce(ours);
        const Start y = FirstScreenOnce(theirs);
        a.push_back(x.milliseconds);
        b.push_back(y.milliseconds);
        r.push_back(x.milliseconds / y.milliseconds);
        aKb.push_back(static_cast<double>(x.peakKb));
        bKb.push_back(static_cast<double>(y.peakKb));
        rKb.push_back(static_cast<double>(x.peakKb) / static_cast<double>(std::max(1L, y.peakKb)));
        aBytes.push_back(static_cast<double>(x.bytes));
        bBytes.push_back(static_cast<double>(y.bytes));
    }
    return {Median(a), Median(b), Median(r), Median(aKb), Median(bKb), Median(rKb), Median(aBytes), Median(bBytes)};
}

// The time from fork to the end of `program --version`, its output thrown away.
double VersionOnce(const std::string& program) {
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::FILE* sink = std::freopen("/dev/null", "w", stdout);
        (void)sink;
        const char* argv[] = {program.c_str(), "--version", nullptr};
        ::execv(program.c_str(), const_cast<char* const*>(argv));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return Since(start);
}

struct VersionPairs {
    double ours = 0, theirs = 0, ratio = 0;
};

VersionPairs Versions(const std::string& ours, const std::string& theirs, int pairs) {
    std::vector<double> a, b, r;
    VersionOnce(ours);
    VersionOnce(theirs);
    for (int i = 0; i < pairs; ++i) {
        a.push_back(VersionOnce(ours));
        b.push_back(VersionOnce(theirs));
        r.push_back(a.back() / b.back());
    }
    return {Median(a), Median(b), Median(r)};
}

// Pins this process, and so every program it starts, to the CPUs that LUMORA_BENCH_CPUS names
// ("2,3"), or to the last two CPUs it may run on. Returns the CPUs as text.
std::string PinToCpus() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) return "not pinned";
    std::vector<int> chosen;
    if (const char* named = std::getenv("LUMORA_BENCH_CPUS")) {
        std::istringstream list(named);
        std::string cpu;
        while (std::getline(list, cpu, ',')) chosen.push_back(std::stoi(cpu));
    } else {
        for (int cpu = CPU_SETSIZE - 1; cpu >= 0 && chosen.size() < 2; --cpu) {
            if (CPU_ISSET(cpu, &allowed)) chosen.push_back(cpu);
        }
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    std::string text;
    for (int cpu : chosen) {
        CPU_SET(cpu, &set);
        text += (text.empty() ? "" : ",") + std::to_string(cpu);
    }
    return ::sched_setaffinity(0, sizeof set, &set) == 0 ? "CPUs " + text : "not pinned";
}

Results Measure(const Program& program, int idleSeconds, int rounds) {
    Results r;
    e2e::PtySession session(program.options);
    session.WaitFor([&] { return program.firstScreen(session); }, milliseconds{10000});
    Ticks ticks{program.ticking, {}};
    r.down = Press(session, program.down, ticks);
    Press(session, program.home, ticks);
    r.page = Press(session, program.page, ticks);
    Press(session, program.home, ticks);
    r.end = Press(session, program.end, ticks);
    Press(session, program.home, ticks);

    session.Settle(quiet, milliseconds{5000});
    const long before = CpuTicks(session.Pid());
    // An idle reader: the terminal receives only what its clock draws.
    const auto idleStart = Clock::now();
    while (Since(idleStart) < idleSeconds * 1000.0) session.Pump(milliseconds{200});
    const long cpuTicks = CpuTicks(session.Pid()) - before;
    r.idleCpuPercent = 100.0 * static_cast<double>(cpuTicks) / static_cast<double>(sysconf(_SC_CLK_TCK)) / idleSeconds;

    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        for (const auto& key : program.mix) times.push_back(Press(session, key, ticks).milliseconds);
    }
    r.p99 = Percentile(times, 0.99);
    r.worst = times.empty() ? 0 : *std::max_element(times.begin(), times.end());
    r.peakKb = PeakResidentKb(session.Pid());
    session.Type(program.quit);
    session.WaitForExit(milliseconds{5000});
    return r;
}

// The bytes of one full repaint (the one a resize brings), of one line down and then of one page
// down, in the colours an environment chooses.
struct ColourCost {
    std::uint64_t first = 0;  // bytes up to the first full screen
    std::uint64_t repaint = 0;
    std::uint64_t down = 0;
    std::uint64_t page = 0;
};

ColourCost MeasureColours(const Program& program, const std::map<std::string, std::string>& environment) {
    e2e::SessionOptions options = program.options;
    for (const auto& [name, value] : environment) {
        options.environment[name] = value;
        std::erase(options.removeEnvironment, name);
    }
    e2e::PtySession session(options);
    session.WaitFor([&] { return program.firstScreen(session); }, milliseconds{10000});
    Ticks ticks{program.ticking, {}};
    ColourCost cost;
    cost.first = session.BytesReceived();
    session.Settle(quiet, milliseconds{5000});
    AwaitFreshSecond(session, ticks);
    // A resize repaints everything; the second one brings the terminal back to 80 columns,
    // where the keys are measured.
    session.Resize(81, 25);
    session.Settle(quiet, milliseconds{5000});
    AwaitFreshSecond(session, ticks);
    session.Mark();
    session.Resize(80, 25);
    session.Settle(quiet, milliseconds{5000});
    cost.repaint = session.BytesSinceMark();
    cost.down = Press(session, program.down, ticks).bytes;
    cost.page = Press(session, program.page, ticks).bytes;
    session.Type(program.quit);
    session.WaitForExit(milliseconds{5000});
    return cost;
}

// Below 1 means the first value is the smaller: 30 against 60 gives 0.50. A zero divisor gives a
// dash.
std::string Ratio(double ours, double theirs) {
    if (theirs <= 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", ours / theirs);
    return text;
}

// The format must take exactly one double, which is why byte counts are cast before they reach the
// table.
std::string Number(double value, const char* format) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string MachineLine() {
    utsname u{};
    ::uname(&u);
    std::string cpu = "unknown processor";
    std::ifstream info("/proc/cpuinfo");
    std::string line;
    while (std::getline(info, line)) {
        if (line.rfind("model name", 0) == 0) {
            // Skips the colon and the blank after it. The first entry is enough; without a "model
            // name" line the default text stays.
            cpu = line.substr(line.find(':') + 2);
            break;
        }
    }
    return std::string(u.sysname) + " " + u.release + " " + u.machine + ", " + cpu + ", " +
           std::to_string(std::thread::hardware_concurrency()) + " cores";
}

}  // namespace

int main(int argc, char** argv) {
    // --first-screens: only the pairs of starts, for a quick comparison of two builds.
    const bool startsOnly = argc > 1 && std::string(argv[1]) == "--first-screens";
    if (startsOnly) {
        --argc;
        ++argv;
    }
    const std::string lumora = argc > 1 ? argv[1] : LUMORA_PATH;
    const std::string output = argc > 2 ? argv[2] : "";
    const int idleSeconds = 10;
    const int rounds = 50;
    const int pairs = 21;
    const std::string pinned = PinToCpus();
    const auto dir = MakeIssue();

    e2e::SessionOptions ours;
    ours.program = lumora;
    ours.workingDirectory = dir.string();
    // The colours as a terminal that announces nothing gets them: the nearest 256-colour entries.
    ours.removeEnvironment = {"COLORTERM", "LUMORA_PALETTE", "NO_COLOR"};
    Program reader{"lumora", true, ours,
                   [](e2e::PtySession& s) {
                       return s.TrimmedRowText(2).rfind("Rad 1:", 0) == 0 && s.TrimmedRowText(19).rfind("Rad 18:", 0) == 0 &&
                              s.TrimmedRowText(24).size() > 70;
                   },
                   "", "", "", "", "\x1b\x1b", {}};
    e2e::SessionOptions theirs;
    theirs.program = "/usr/bin/less";
    theirs.arguments = {(dir / "ARTIKEL.TXT").string()};
    theirs.environment = {{"LESS", ""}, {"LESSHISTFILE", "-"}};
    Program pager{"less", false, theirs,
                  [](e2e::PtySession& s) {
                      return s.TrimmedRowText(1).rfind("Rad 1:", 0) == 0 && s.TrimmedRowText(24).rfind("Rad 24:", 0) == 0;
                  },
                  "", " ", "G", "g", "q", {}};
    {
        // The key strings come from the terminal type's own description.
        e2e::PtySession probe(ours);
        probe.WaitFor([&] { return reader.firstScreen(probe); }, milliseconds{10000});
        reader.down = probe.KeySequence("Down");
        reader.page = probe.KeySequence("PageDown");
        reader.end = probe.KeySequence("End");
        reader.home = probe.KeySequence("Home");
        reader.mix = {reader.down, reader.page, reader.end, reader.home, probe.KeySequence("Up")};
        pager.down = probe.KeySequence("Down");
        probe.Type("\x1b");
        probe.Settle(milliseconds{200});
        probe.Type("\x1b");
        probe.WaitForExit(milliseconds{5000});
    }
    pager.mix = {pager.down, pager.page, pager.end, pager.home};

    struct ColourRun {
        const char* name;
        std::map<std::string, std::string> environment;
    };
    if (startsOnly) {
        const StartPairs starts = FirstScreens(reader, pager, pairs);
        std::printf("first full screen (ms): %.2f / %.2f, median ratio %.2f; peak KiB %.0f / %.0f; bytes %.0f / %.0f\n",
                    starts.ours, starts.theirs, starts.ratio, starts.oursKb, starts.theirsKb, starts.oursBytes,
                    starts.theirsBytes);
        std::filesystem::remove_all(dir);
        return 0;
    }

    const ColourRun colourRuns[] = {
        {"the terminal's own colours (LUMORA_PALETTE=terminal)", {{"LUMORA_PALETTE", "terminal"}}},
        {"nearest 256-colour entries", {}},
        {"exact VGA colours (COLORTERM=truecolor)", {{"COLORTERM", "truecolor"}}},
    };
    std::vector<ColourCost> colourCosts;
    for (const ColourRun& run : colourRuns) colourCosts.push_back(MeasureColours(reader, run.environment));

    const StartPairs starts = FirstScreens(reader, pager, pairs);
    const VersionPairs versions = Versions(lumora, "/usr/bin/less", pairs);
    const Results a = Measure(reader, idleSeconds, rounds);
    const Results b = Measure(pager, idleSeconds, rounds);
    std::filesystem::remove_all(dir);

    std::ostringstream table;
    table << "| measure | lumora | less | lumora / less |\n|---|---|---|---|\n";
    auto row = [&](const std::string& name, double x, double y, const char* format) {
        table << "| " << name << " | " << Number(x, format) << " | " << Number(y, format) << " | " << Ratio(x, y) << " |\n";
    };
    auto pairRow = [&](const std::string& name, double x, double y, double ratio, const char* format) {
        table << "| " << name << " | " << Number(x, format) << " | " << Number(y, format) << " | " << Number(ratio, "%.2f")
              << " |\n";
    };
    pairRow("first full screen (ms)", starts.ours, starts.theirs, starts.ratio, "%.2f");
    pairRow("peak resident memory at the first screen (KiB)", starts.oursKb, starts.theirsKb, starts.ratioKb, "%.0f");
    row("bytes up to the first full screen", starts.oursBytes, starts.theirsBytes, "%.0f");
    pairRow("`--version` (ms)", versions.ours, versions.theirs, versions.ratio, "%.2f");
    row("one line down: bytes", static_cast<double>(a.down.bytes), static_cast<double>(b.down.bytes), "%.0f");
    row("one line down: settled (ms)", a.down.milliseconds, b.down.milliseconds, "%.2f");
    row("one page down: bytes", static_cast<double>(a.page.bytes), static_cast<double>(b.page.bytes), "%.0f");
    row("one page down: settled (ms)", a.page.milliseconds, b.page.milliseconds, "%.2f");
    row("to the end: bytes", static_cast<double>(a.end.bytes), static_cast<double>(b.end.bytes), "%.0f");
    row("to the end: settled (ms)", a.end.milliseconds, b.end.milliseconds, "%.2f");
    row("idle CPU over 10 s (% of a core)", a.idleCpuPercent, b.idleCpuPercent, "%.3f");
    row("peak resident memory after all keys (KiB)", static_cast<double>(a.peakKb), static_cast<double>(b.peakKb), "%.0f");
    row("settled time, 99th percentile (ms)", a.p99, b.p99, "%.2f");
    row("settled time, worst (ms)", a.worst, b.worst, "%.2f");

    std::ostringstream colours;
    colours << "| colours | first screen: bytes | full repaint: bytes | one line down: bytes | / less | one page down: "
               "bytes | / less |\n"
            << "|---|---|---|---|---|---|---|\n";
    for (std::size_t i = 0; i < colourCosts.size(); ++i) {
        const ColourCost& c = colourCosts[i];
        colours << "| " << colourRuns[i].name << " | " << c.first << " | " << c.repaint << " | " << c.down << " | "
                << Ratio(static_cast<double>(c.down), static_cast<double>(b.down.bytes)) << " | " << c.page << " | "
                << Ratio(static_cast<double>(c.page), static_cast<double>(b.page.bytes)) << " |\n";
    }
    colours << "| less (for comparison) | " << starts.theirsBytes << " | - | " << b.down.bytes << " | 1.00 | " << b.page.bytes << " | 1.00 |\n";

    std::ostringstream report;
    report << "# Lumora beside less\n\n"
           << "The same 500-line plain-text article (70 characters a line) in the same 80 x 25 pseudo-terminal "
           << "(TERM=xterm-256color), decoded by libvterm. Down, PageDown and End in the reader against Down, "
           << "space and G in less. A settled time runs from the key to the last byte of its output; the reader's keys are pressed "
           << "early in a second, so that its clock's tick is not counted with them; the "
           << "percentiles cover " << rounds << " rounds of Down, PageDown, End, Home and Up (less: Down, space, G, g). "
           << "Every line holds distinct random words. The first screen, its peak memory and `--version` are medians of "
           << pairs << " alternating pairs of starts, and the last column there the median of the pairs' ratios.\n\n"
           << "Machine: " << MachineLine() << "; every process pinned to " << pinned << "\n\n"
           << table.str()
           << "\n## What the colours cost\n\n"
           << "The reader's main screen with the article: the bytes up to its first full screen, repainted whole after "
           << "a resize, one line down and then one page down, in each way it sends the PC colours (TERM=xterm-256color), beside less's line and page.\n\n"
           << colours.str();
    std::fputs(report.str().c_str(), stdout);
    if (!output.empty()) std::ofstream(output) << report.str();
    return 0;
}
