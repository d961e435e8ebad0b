// A DOS picture (VGA mode 13h, four colour bands, waiting for a key) opened from the reader in
// an 80 x 25 pseudo-terminal without a display: the time from Enter to the emulator's first
// frame on the terminal and to the picture itself, the bytes sent and the CPU the emulator and
// the reader use while the still picture stands. A moving picture (a new colour at every
// retrace) in each way of drawing: frames a second and bytes a frame. The still picture in a
// window on an X server (Xvfb, where installed) for the CPU beside it. Writes a table to the
// file given.
//
// Usage: dos_video_bench LUMORA PICTURE.COM MOVING.COM RESULTS.md
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "harness.h"
#include "text/vga_palette.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::Since;
using std::chrono::milliseconds;

constexpr int runs = 5;
constexpr int stillSeconds = 5;
constexpr int movingSeconds = 3;
constexpr const char* xDisplay = ":97";

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// An issue of an article and the picture, in a folder of its own.
fs::path MakeIssue(const std::string& picture, const std::string& moving) {
    char pattern[] = "/tmp/lumora-dos-bench-XXXXXX";
    const fs::path dir = ::mkdtemp(pattern);
    fs::copy_file(picture, dir / "BILD.COM");
    fs::copy_file(moving, dir / "RORLIG.COM");
    std::ofstream(dir / "ARTIKEL.TXT", std::ios::binary) << "Hej\r\n";
    std::ofstream(dir / "LOADING.NOW", std::ios::binary) << "Laddar\r\n";
    std::ofstream(dir / "LUMORA.CFG", std::ios::binary)
        << "Prestanda\r\nAnna\r\n[END]\r\nArtikeln\r\nARTIKEL.TXT\r\n1\r\n0\r\nBilden\r\nBILD.COM\r\n1\r\n2\r\n"
        << "Rörlig\r\nRORLIG.COM\r\n1\r\n2\r\n";
    return dir;
}

long CpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14 || i == 15) ticks += std::stol(field);
    }
    return ticks;
}

// The first child process of `pid`: the emulator the reader started.
std::optional<pid_t> ChildOf(pid_t pid) {
    std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    pid_t child = 0;
    if (children >> child) return child;
    return std::nullopt;
}

// The red band stands on row 3: its colour as the terminal shows the 256-colour entry sent.
bool PictureShown(const e2e::PtySession& s) {
    const e2e::ScreenCell cell = s.Cell(40, 3);
    const int index = cell.reverse ? cell.foreground : cell.background;
    return index >= 16 && platform::ColourDifference(platform::Palette256Colour(index), platform::vgaColours[4]) < 6;
}

// What the way-out notice says: it comes with the DOS screen's first frame.
constexpr std::string_view firstFrameMark = "avslutar DOS-programmet";
// Each drawing of the DOS screen starts by hiding the cursor.
constexpr std::string_view drawingMark = "\033[?25l";

std::size_t Count(std::string_view text, std::string_view piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string_view::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}

struct Run {
    double firstFrame = 0;   // ms from Enter to the emulator's first output on the terminal
    double picture = 0;      // ms from Enter to the red band on row 3
    double emulatorCpu = 0;  // percent of one core while the picture stands
    double readerCpu = 0;
    double bytesPerSecond = 0;  // to the terminal while the picture stands
};

e2e::SessionOptions Reader(const std::string& lumora, const fs::path& issue, const fs::path& home, bool window) {
    e2e::SessionOptions options;
    options.program = lumora;
    options.workingDirectory = issue.string();
    options.environment["HOME"] = home.string();
    options.environment["SDL_AUDIODRIVER"] = "dummy";
    options.removeEnvironment = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "LUMORA_DOS_VIDEO", "COMSPEC"};
    if (window) {
        options.environment["DISPLAY"] = xDisplay;
        options.removeEnvironment.erase(options.removeEnvironment.begin());
    }
    return options;
}

// One run: Enter on the picture, the still picture measured, a key to end it.
std::optional<Run> Measure(const e2e::SessionOptions& options, bool window) {
    e2e::PtySession s(options);
    if (!s.WaitForText("Hej", 2, milliseconds{5000})) return std::nullopt;
    s.Key("Right");
    s.Settle(milliseconds{100}, milliseconds{2000});
    Run run;
    s.Mark();
    const auto enter = Clock::now();
    s.Key("Enter");
    if (!window) {
        s.WaitFor([&] { return s.OutputSinceMark().find(firstFrameMark) != std::string_view::npos; },
                  milliseconds{10000});
        run.firstFrame = Since(enter);
        if (!s.WaitFor([&] { return PictureShown(s); }, milliseconds{10000})) return std::nullopt;
        run.picture = Since(enter);
    }
    // In a window there is nothing to see on the terminal: the emulator is waited for instead.
    std::optional<pid_t> emulator;
    s.WaitFor([&] { return (emulator = ChildOf(s.Pid())).has_value(); }, milliseconds{10000});
    if (!emulator) return std::nullopt;
    // The way out is named on the bottom row for the first seconds; then the picture stands.
    if (!window) s.WaitFor([&] { return s.RowText(25).find("Ctrl-]") == std::string::npos; }, milliseconds{10000});
    s.Settle(milliseconds{1500}, milliseconds{5000});

    const long emulatorBefore = CpuTicks(*emulator);
    const long readerBefore = CpuTicks(s.Pid());
    s.Mark();
    const auto still = Clock::now();
    while (Since(still) < stillSeconds * 1000.0) s.Pump(milliseconds{200});
    const double seconds = Since(still) / 1000.0;
    const double hz = static_cast<double>(sysconf(_SC_CLK_TCK));
    run.emulatorCpu = 100.0 * static_cast<double>(CpuTicks(*emulator) - emulatorBefore) / hz / seconds;
    run.readerCpu = 100.0 * static_cast<double>(CpuTicks(s.Pid()) - readerBefore) / hz / seconds;
    run.bytesPerSecond = static_cast<double>(s.BytesSinceMark()) / seconds;

    if (window) {
        kill(*emulator, SIGTERM);  // the window would wait for a key typed into it
    } else {
        s.Type("k");
    }
    s.WaitForText("Prestanda", 1, milliseconds{10000});
    s.Key("Esc");
    s.Key("Esc");
    s.WaitForExit(milliseconds{5000});
    return run;
}

struct Moving {
    double framesPerSecond = 0;
    double bytesPerFrame = 0;
};

// The moving picture in the way of drawing `pixels` (with `colourTerm` as COLORTERM), measured
// for a few seconds once it runs, then left with the way out.
std::optional<Moving> MeasureMoving(e2e::SessionOptions options, const std::string& pixels,
                                    const std::string& colourTerm) {
    options.environment["LUMORA_DOS_PIXELS"] = pixels;
    if (!colourTerm.empty()) options.environment["COLORTERM"] = colourTerm;
    e2e::PtySession s(options);
    if (!s.WaitForText("Hej", 2, milliseconds{5000})) return std::nullopt;
    s.Key("Right");
    s.Key("Right");
    s.Settle(milliseconds{100}, milliseconds{2000});
    s.Mark();
    s.Key("Enter");
    if (!s.WaitFor([&] { return s.OutputSinceMark().find(firstFrameMark) != std::string_view::npos; },
                   milliseconds{10000})) {
        return std::nullopt;
    }
    s.WaitFor([&] { return s.RowText(25).find("Ctrl-]") == std::string::npos; }, milliseconds{10000});
    s.Pump(milliseconds{200});
    s.Mark();
    const auto start = Clock::now();
    while (Since(start) < movingSeconds * 1000.0) s.Pump(milliseconds{50});
    const double seconds = Since(start) / 1000.0;
    Moving moving;
    const auto frames = static_cast<double>(Count(s.OutputSinceMark(), drawingMark));
    moving.framesPerSecond = frames / seconds;
    moving.bytesPerFrame = frames > 0 ? static_cast<double>(s.BytesSinceMark()) / frames : 0;
    s.Type("\035");  // the way out
    s.WaitForText("Prestanda", 1, milliseconds{10000});
    s.Key("Esc");
    s.Key("Esc");
    s.WaitForExit(milliseconds{5000});
    return moving;
}

// An X server of its own for the window, where Xvfb is installed.
pid_t StartXServer() {
    const pid_t pid = fork();
    if (pid == 0) {
        execlp("Xvfb", "Xvfb", xDisplay, "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    const fs::path socket = std::string("/tmp/.X11-unix/X") + (xDisplay + 1);
    const auto start = Clock::now();
    while (pid > 0 && !fs::exists(socket) && Since(start) < 5000) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return -1;
        usleep(20000);
    }
    return fs::exists(socket) ? pid : -1;
}

std::string Row(const char* what, const std::vector<Run>& runsDone, double Run::*field, const char* unit) {
    std::vector<double> values;
    for (const Run& r : runsDone) values.push_back(r.*field);
    char line[200];
    std::snprintf(line, sizeof line, "| %s | %.1f %s |", what, Median(values), unit);
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: dos_video_bench LUMORA PICTURE.COM MOVING.COM RESULTS.md\n");
        return 2;
    }
    const fs::path issue = MakeIssue(argv[2], argv[3]);
    e2e::TempDirectory home;
    std::vector<Run> terminal;
    std::vector<Run> window;
    for (int i = 0; i < runs; ++i) {
        if (auto run = Measure(Reader(argv[1], issue, home.path, false), false)) terminal.push_back(*run);
    }
    struct Path {
        const char* name;
        const char* pixels;
        const char* colourTerm;
    };
    const Path paths[] = {{"symbols, 256 colours", "symbols", ""},
                          {"symbols, 24-bit colour", "symbols", "truecolor"},
                          {"sixels", "sixel", ""},
                          {"kitty images", "kitty", ""}};
    std::ostringstream movingRows;
    for (const Path& path : paths) {
        const std::optional<Moving> moving =
            MeasureMoving(Reader(argv[1], issue, home.path, false), path.pixels, path.colourTerm);
        char line[200];
        if (moving) {
            std::snprintf(line, sizeof line, "| %s | %.1f | %.0f |\n", path.name, moving->framesPerSecond,
                          moving->bytesPerFrame);
        } else {
            std::snprintf(line, sizeof line, "| %s | not measured | |\n", path.name);
        }
        movingRows << line;
    }
    const pid_t xServer = StartXServer();
    if (xServer > 0) {
        for (int i = 0; i < runs; ++i) {
            if (auto run = Measure(Reader(argv[1], issue, home.path, true), true)) window.push_back(*run);
        }
        kill(xServer, SIGTERM);
        waitpid(xServer, nullptr, 0);
    }
    fs::remove_all(issue);

    std::ostringstream out;
    out << "# DOS pictures on the terminal\n\n"
        << "`dos_video_bench`: a VGA picture (mode 13h, four colour bands) opened with Enter from the reader in an "
        << "80 x 25 pseudo-terminal, medians of " << runs << " runs; CPU over " << stillSeconds
        << " s while the picture stands, in percent of one core.\n\n"
        << "| on the terminal (" << terminal.size() << " runs) | |\n|---|---|\n"
        << Row("Enter to the emulator's first frame", terminal, &Run::firstFrame, "ms") << "\n"
        << Row("Enter to the picture", terminal, &Run::picture, "ms") << "\n"
        << Row("emulator CPU, still picture", terminal, &Run::emulatorCpu, "%") << "\n"
        << Row("reader CPU, still picture", terminal, &Run::readerCpu, "%") << "\n"
        << Row("bytes to the terminal, still picture", terminal, &Run::bytesPerSecond, "per s") << "\n\n"
        << "A moving picture (mode 13h, a new colour at each of the VGA's 70 retraces a second), " << movingSeconds
        << " s in each way of drawing (at most 30 drawings a second are sent):\n\n"
        << "| drawn as | frames per s | bytes per frame |\n|---|---|---|\n"
        << movingRows.str() << "\n";
    if (window.empty()) {
        out << "In a window: not measured (no Xvfb).\n";
    } else {
        out << "| in a window on Xvfb (" << window.size() << " runs) | |\n|---|---|\n"
            << Row("emulator CPU, still picture", window, &Run::emulatorCpu, "%") << "\n"
            << Row("reader CPU, still picture", window, &Run::readerCpu, "%") << "\n";
    }
    std::ofstream(argv[4]) << out.str();
    std::fputs(out.str().c_str(), stdout);
    return terminal.empty() ? 1 : 0;
}
