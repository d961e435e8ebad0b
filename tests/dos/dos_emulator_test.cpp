// DOS programs handed to the emulator, with a stand-in for the emulator that keeps what it is
// given and answers as the loader would: which files go there, the job and configuration it
// gets, how its answer becomes the run's code, and the runs that must not start it at all.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dos/child_program.h"
#include "dos/dos_emulator.h"
#include "dos_screen/screen_library.h"
#include "files/dos_names.h"
#include "support/child_directory.h"
#include "support/fakes.h"
#include "support/result_reason.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing_support::CodeOf;
using testing_support::Reason;

// Runs the DOS emulator's front end against a shell script named dosbox, which the fixture writes
// into bin/ and puts on a fake PATH. The script copies what it finds in the run's work folder to
// kept/, because that folder is gone once Run returns, and the tests read the copies afterwards.
// The file kept/args is the sign that the script was started, so a loop that checks for a start
// removes it before each run. The tests named DosVideo and DosNames call the platform functions
// directly and need neither the script nor the fixture.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty string, just as an empty file does, so a
    // comparison with "" does not prove that the file exists.
    return {std::istreambuf_iterator<char>(in), {}};
}

// Gives each test a directory holding only bin, kept and tmp, an environment in which a run opens
// a window, and a script that reports success. Tests change `environment` or rewrite the script
// before they call Run.
class DosEmulator : public testing_support::ChildDirectory {
protected:
    void SetUp() override {
        // Has to come first: the relative names below and the absolute ones built from directory_
        // must mean the same places.
        ChildDirectory::SetUp();
        fs::create_directories("bin");
        fs::create_directories("kept");
        fs::create_directories("tmp");
        // The first entry does not exist, so each search has to get past it. The test's bin stands
        // before /usr/bin, so the script is found ahead of an installed dosbox.
        environment.values["PATH"] = "/no/such/dir:" + (directory_ / "bin").string() + ":/usr/bin:/bin";
        // With a display set, a run chooses a window by default and does not depend on whether the
        // tests themselves run on a terminal.
        environment.values["DISPLAY"] = ":7";
        // Work folders land inside the test's directory, where a test can see that they are
        // removed again.
        environment.values["TMPDIR"] = (directory_ / "tmp").string();
        // The doubled backslashes leave \000\000 for the shell's printf, which writes two zero
        // bytes: the program ran, code 0.
        WriteEmulator("\\000\\000");
    }

    // The stand-in: keeps its arguments, the job, the configuration, the loader and its work
    // folder in kept/, says something on both outputs, then writes `result` (printf escapes)
    // as the loader's result, or nothing when `result` is empty.
    void WriteEmulator(const std::string& result) {
        // Absolute, so that the script's copies arrive here whatever directory it is started in.
        const std::string kept = (directory_ / "kept").string();
        // The emulator is called as -conf <work>/dosbox.conf, so the second argument's directory
        // is the work folder. The script must copy everything before it exits, since the folder
        // does not outlive the run. The screen library and language file are copied only if the
        // library is there, which is how a test tells a terminal run from a window.
        std::string script =
            "#!/bin/sh\n"
            "work=$(dirname \"$2\")\n"
            "printf '%s\\n' \"$@\" > " +
            kept +
            "/args\n"
            "echo \"$work\" > " +
            kept +
            "/work\n"
            "cp \"$work/JOB\" \"$work/dosbox.conf\" \"$work/START.COM\" " +
            kept +
            "/\n"
            "printf '%s\\n' \"SDL_VIDEODRIVER=$SDL_VIDEODRIVER\" \"SDL_AUDIODRIVER=$SDL_AUDIODRIVER\" "
            "\"LD_PRELOAD=$LD_PRELOAD\" \"LUMORA_DOS_ON_TERMINAL=$LUMORA_DOS_ON_TERMINAL\" "
            "\"LUMORA_DOS_FONTS=$LUMORA_DOS_FONTS\" > " +
            kept +
            "/env\n"
            "if [ -e \"$work/dos_screen.so\" ]; then cp \"$work/dos_screen.so\" \"$work/shell.lng\" " +
            kept +
            "/; fi\n"
            "echo emulator-says-hello; echo emulator-complains >&2\n";
        // The text is the format of the shell's printf, in octal: \010\000 becomes the bytes 8 and
        // 0. A single quote or percent sign in it would change the command.
        if (!result.empty()) script += "printf '" + result + "' > \"$work/RESULT\"\n";
        // No mode is given, unlike the 0644 files further down, because the search along PATH
        // passes over a dosbox that is not executable.
        Write("bin/dosbox", script);
    }

    static bool EmulatorStarted() { return fs::exists("kept/args"); }
    static std::string Kept(const std::string& name) { return ReadBytes(fs::path("kept") / name); }

    // Must be declared before `emulator`, which is built from it. SetUp and the tests fill in the
    // values only after that, so a run sees what is set at the time of the call.
    testing_support::FakeEnvironment environment;
    platform::DosEmulator emulator{environment};
};

// The test's standard input and output on a pseudo-terminal of its own while the object lives,
// as when the reader runs on a terminal, or on /dev/null; what reaches the terminal can be read
// back.
class StandardStreams {
public:
    // Opens a pseudo-terminal, then puts its far side, or /dev/null, on descriptors 0 and 1 after
    // saving the old ones. The near side is opened in both cases, so Written and the destructor
    // need no special case. Standard error is left alone.
    explicit StandardStreams(bool terminal = true) {
        // O_NOCTTY keeps the pseudo-terminal from becoming the test's controlling terminal, and
        // O_CLOEXEC keeps this side out of the programs that the test starts.
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        EXPECT_GE(master_, 0);
        // The far side can be opened only after it has been granted and unlocked, so these two
        // calls come before ptsname is used.
        EXPECT_EQ(grantpt(master_), 0);
        EXPECT_EQ(unlockpt(master_), 0);
        const int stream =
            terminal ? open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC) : open("/dev/null", O_RDWR | O_CLOEXEC);
        EXPECT_GE(stream, 0);
        // Text still in stdio's buffers belongs to the old output; without the flush it would come
        // out on the new one.
        std::fflush(nullptr);
        // The descriptors 0 and 1 serve as indices into saved_ too. The copies that dup2 makes do
        // not carry O_CLOEXEC, so a started program inherits them.
        for (int fd : {STDIN_FILENO, STDOUT_FILENO}) {
            saved_[fd] = dup(fd);
            dup2(stream, fd);
        }
        // Descriptors 0 and 1 now hold the stream open, so this one is no longer needed.
        close(stream);
    }
    // Flushes first, so that text buffered during the object's life goes to the pseudo-terminal
    // and not to the restored output. The near side is closed last, as writing to a terminal whose
    // near side is gone fails.
    ~StandardStreams() {
        std::fflush(nullptr);
        for (int fd : {STDIN_FILENO, STDOUT_FILENO}) {
            dup2(saved_[fd], fd);
            close(saved_[fd]);
        }
        close(master_);
    }
    // A copy would restore and close the same saved descriptors a second time.
    StandardStreams(const StandardStreams&) = delete;
    StandardStreams& operator=(const StandardStreams&) = delete;

    // Everything written to the terminal so far.
    std::string Written() const {
        // Without O_NONBLOCK, read would wait for more once the terminal is empty; with it, read
        // fails and the loop ends. Reading also takes the bytes away, so a second call returns
        // only what has come since.
        fcntl(master_, F_SETFL, O_NONBLOCK);
        std::string bytes;
        char buffer[4096];
        for (ssize_t n; (n = read(master_, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, static_cast<std::size_t>(n));
        return bytes;
    }

private:
    int master_ = -1;
    int saved_[2] = {-1, -1};
};

TEST_F(DosEmulator, TheEmulatorGetsItsOwnConfigurationTheLoaderAndTheJob) {
    ASSERT_EQ(CodeOf(emulator.Run("BILDER\\BILD.EXE", "/FAD")), 0);

    const std::vector<std::string> arguments = Lines("kept/args");
    const std::string work = Lines("kept/work").at(0);
    // Compares the whole list, so any further argument to the emulator fails the test.
    ASSERT_EQ(arguments, (std::vector<std::string>{"-conf", work + "/dosbox.conf"}));
    EXPECT_EQ(fs::path(work).parent_path(), directory_ / "tmp");
    // The job is the path, a zero byte, the tail's length, the tail and a carriage return. "/FAD"
    // has four characters, hence \x04. The s suffix keeps the zero byte from ending the literal.
    EXPECT_EQ(Kept("JOB"), "BILDER\\BILD.EXE\0\x04/FAD\r"s);
    EXPECT_EQ(Kept("START.COM"), platform::DosLoaderImage());

    // The folder is drive C: and current; the loader runs from the work folder, D:;
    // the emulator ends after it.
    const std::string configuration = Kept("dosbox.conf");
    // Each search starts where the last match ended, so other lines may stand between these, but
    // their order is fixed. The added line break makes sure that nothing follows on the same line.
    std::size_t at = 0;
    for (const std::string& line :
         {"[autoexec]"s, "MOUNT C . > NUL"s, "MOUNT D " + work + " > NUL", "C:"s, "D:\\START.COM"s, "EXIT"s}) {
        const std::size_t found = configuration.find(line + "\n", at);
        ASSERT_NE(found, std::string::npos) << line << " not in order in:\n" << configuration;
        at = found + line.size();
    }

    // The work folder is gone; nothing was left in the current directory.
    EXPECT_FALSE(fs::exists(work));
    EXPECT_TRUE(fs::is_empty("tmp"));
    // The three entries are bin, kept and tmp, made by SetUp.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 3);
}

TEST_F(DosEmulator, AWorkFolderOutsideAPlainTmpdirIsMadeInTmp) {
    // The MOUNT D line carries the work folder's path without quotes, so a blank in it would split
    // the path in two.
    environment.values["TMPDIR"] = (directory_ / "tmp").string() + "/with blank";
    ASSERT_EQ(CodeOf(emulator.Run("BILD.EXE", "")), 0);
    // rfind with position 0 can match only at the start, so this asks whether the path begins with
    // the prefix.
    EXPECT_EQ(Lines("kept/work").at(0).rfind("/tmp/lumora-dos.", 0), 0u);
}

TEST_F(DosEmulator, TheLoadersAnswerBecomesTheRunsCode) {
    struct Case {
        std::string_view name;
        std::string result;
        int code;
        bool dosAnswered;  // else the error's message says what went wrong
    };
    // A result is two bytes, the low one first: \010\000 is 8. \377\377 is an answer as well and
    // counts as success, while no file or a single byte gives 5 with a message.
    const Case cases[] = {
        {"the program ran", "\\000\\000", 0, true},
        {"DOS found no such file", "\\002\\000", 2, true},
        {"not enough memory", "\\010\\000", 8, true},
        {"the emulator was closed while the program ran", "\\377\\377", 0, true},
        {"the emulator ended before the loader ran", "", 5, false},
        {"a result cut short", "\\010", 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteEmulator(c.result);
        const platform::Result<> ran = emulator.Run("BILD.EXE", "/FAD");
        EXPECT_EQ(CodeOf(ran), c.code);
        // A code that came from DOS, such as 2 or 8, carries no message; only a run without a
        // usable answer explains itself.
        EXPECT_EQ(Reason(ran).empty(), c.dosAnswered) << Reason(ran);
    }
}

TEST_F(DosEmulator, TheEmulatorsOwnMessagesAreDiscarded) {
    // Anything the test printed earlier has to leave the buffer now, or it would end up in the
    // captured file and spoil the comparison with "".
    std::fflush(nullptr);
    const fs::path captured = directory_ / "captured";
    const int saved[2] = {dup(STDOUT_FILENO), dup(STDERR_FILENO)};
    ASSERT_NE(std::freopen(captured.c_str(), "w", stdout), nullptr);
    // A started program writes to descriptors, not to stdio streams, so standard error is
    // redirected at that level.
    dup2(STDOUT_FILENO, STDERR_FILENO);
    const int code = CodeOf(emulator.Run("BILD.EXE", ""));
    // Flushed while the file is still in place. The checks wait until both outputs are restored,
    // so that a failure message is seen and not captured.
    std::fflush(nullptr);
    dup2(saved[0], STDOUT_FILENO);
    dup2(saved[1], STDERR_FILENO);
    close(saved[0]);
    close(saved[1]);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadBytes(captured), "");
}

TEST_F(DosEmulator, WithoutAnEmulatorOrADisplayNothingStarts) {
    struct Case {
        std::string_view name;
        std::map<std::string, std::string> set;
        std::vector<std::string> unset;
        int code;  // 0: started
    };
    // A missing emulator gives 2, a missing display 5. In "bin::." the first entry does hold the
    // script, yet relative and empty entries are not searched. The two cases without a display ask
    // for a window by name, since the default would otherwise turn to the terminal.
    const Case cases[] = {
        {"no emulator along PATH", {{"PATH", "/no/such/dir:/usr/sbin"}}, {}, 2},
        {"the emulator only in a relative PATH entry", {{"PATH", "bin::."}}, {}, 2},
        {"a window without a display", {{"LUMORA_DOS_VIDEO", "window"}}, {"DISPLAY"}, 5},
        {"a window with an empty DISPLAY", {{"LUMORA_DOS_VIDEO", "window"}, {"DISPLAY", ""}}, {}, 5},
        {"a Wayland display", {{"WAYLAND_DISPLAY", "wayland-0"}}, {"DISPLAY"}, 0},
        {"a video driver the user chose", {{"SDL_VIDEODRIVER", "dummy"}}, {"DISPLAY"}, 0},
    };
    const auto standard = environment.values;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts again from the fixture's values, so that a variable set or erased by one case
        // does not reach the next.
        environment.values = standard;
        for (const auto& [name, value] : c.set) environment.values[name] = value;
        for (const auto& name : c.unset) environment.values.erase(name);
        // The file would otherwise be left from an earlier case and count as a start.
        fs::remove("kept/args");
        const platform::Result<> ran = emulator.Run("BILD.EXE", "");
        EXPECT_EQ(CodeOf(ran), c.code);
        EXPECT_EQ(EmulatorStarted(), c.code == 0);
        EXPECT_EQ(Reason(ran).empty(), c.code == 0) << Reason(ran);
    }
}

// A kernel that offers no confinement, as a stand-in for Confinement::Prepare.
platform::Result<std::unique_ptr<platform::Confinement>> NoConfinement(const platform::ConfinementRules&) {
    // The text matters more than the code: it returns inside both Run's message and EndNotice,
    // while Run itself answers 5.
    return platform::Fail(0, "this kernel offers no Landlock, which confines what a program may open");
}

TEST_F(DosEmulator, WithoutConfinementAProgramFromAnArchiveIsNotRunAndOneOfAFolderIs) {
    struct Case {
        const char* name;
        std::string asked;  // LUMORA_DOS_CONFINEMENT
        int code;
        bool started;
    };
    // Only the exact word "required" makes confinement a condition. With an empty or other value
    // the program runs although none is to be had.
    const Case cases[] = {
        {"from an archive", "required", 5, false},
        {"from a folder", "", 0, true},
        {"from a folder, any other value", "wanted", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the copies of the case before, then makes the folder again, because the script
        // writes into it but does not create it.
        fs::remove_all("kept");
        fs::create_directories("kept");
        environment.values["LUMORA_DOS_CONFINEMENT"] = c.asked;
        // An emulator of its own, because the fixture's was built without the replacement for the
        // confinement step.
        platform::DosEmulator unconfinable(environment, platform::StartSignals::Capture(), &NoConfinement);
        const platform::Result<> ran = unconfinable.Run("BILD.COM", "/FAD");
        EXPECT_EQ(CodeOf(ran), c.code);
        EXPECT_EQ(EmulatorStarted(), c.started);
        if (c.started) {
            EXPECT_EQ(unconfinable.EndNotice(), "");
        } else {
            EXPECT_EQ(Reason(ran),
                      "DOS programs from an archive run only confined, and this kernel offers no Landlock, which "
                      "confines what a program may open");
            EXPECT_EQ(unconfinable.EndNotice(),
                      "a DOS program of the issue was not run: this kernel offers no Landlock, which confines what a "
                      "program may open");
        }
        // Holds for the refused run too: it leaves no work folder behind.
        EXPECT_TRUE(fs::is_empty("tmp"));
    }
}

TEST(DosVideo, TheUsersChoiceElseAWindowWhereThereIsADisplay) {
    using platform::DosVideo;
    struct Case {
        std::map<std::string, std::string> set;
        // Empty when LUMORA_DOS_VIDEO holds a word that is no choice.
        std::optional<DosVideo> video;
    };
    // A value in LUMORA_DOS_VIDEO wins over any display, and an empty one counts as unset. The
    // match is exact: a capital letter or a trailing blank gives no choice at all, even with a
    // display to fall back on.
    const Case cases[] = {
        {{}, DosVideo::terminal},
        {{{"DISPLAY", ":0"}}, DosVideo::window},
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, DosVideo::window},
        {{{"SDL_VIDEODRIVER", "dummy"}}, DosVideo::window},
        {{{"LUMORA_DOS_VIDEO", ""}, {"DISPLAY", ":0"}}, DosVideo::window},
        {{{"LUMORA_DOS_VIDEO", "terminal"}, {"DISPLAY", ":0"}}, DosVideo::terminal},
        {{{"LUMORA_DOS_VIDEO", "window"}}, DosVideo::window},
        {{{"LUMORA_DOS_VIDEO", "none"}, {"DISPLAY", ":0"}}, DosVideo::none},
        {{{"LUMORA_DOS_VIDEO", "Terminal"}}, std::nullopt},
        {{{"LUMORA_DOS_VIDEO", "terminal "}}, std::nullopt},
        {{{"LUMORA_DOS_VIDEO", "tty"}, {"DISPLAY", ":0"}}, std::nullopt},
    };
    for (const Case& c : cases) {
        testing_support::FakeEnvironment environment;
        // These cases have no names, so their settings label a failure; the quotes make an empty
        // value or a trailing blank visible.
        std::string trace;
        for (const auto& [name, value] : c.set) {
            environment.values[name] = value;
            trace += name + "='" + value + "' ";
        }
        SCOPED_TRACE(trace);
        EXPECT_EQ(platform::ChosenDosVideo(environment), c.video);
    }
}

TEST(DosVideo, TheScreensLibraryIsTriedBeforeTheEmulatorIsStarted) {
    // The process number keeps test processes that run at the same time out of each other's
    // folder.
    const fs::path folder = fs::temp_directory_path() / ("lumora-library-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string library = (folder / "dos_screen.so").string();
    const std::string broken = (folder / "broken.so").string();
    // The temporary stream is destroyed at the end of the statement, which writes out and closes
    // the file before anything tries to load it.
    std::ofstream(library, std::ios::binary) << platform::DosScreenImage();
    std::ofstream(broken, std::ios::binary) << "not a library";
    const std::string checker = LIBRARY_CHECK_PATH;
    // Each fallback is the opposite of the expected answer, so an error from the checker cannot
    // pass for a yes or a no.
    EXPECT_EQ(platform::LibraryLoads(checker, library).value_or(false), true);
    EXPECT_EQ(platform::LibraryLoads(checker, broken).value_or(true), false);
    EXPECT_EQ(platform::LibraryLoads(checker, (folder / "missing.so").string()).value_or(true), false);
    // A checker that is not there is an error of its own, not a library that does not load.
    const platform::Result<bool> missing = platform::LibraryLoads((folder / "lumora-library-check").string(), library);
    ASSERT_FALSE(missing);
    // Position 0 means that the message begins with these words; what follows them is left open.
    EXPECT_EQ(missing.error().message.find("cannot start " + (folder / "lumora-library-check").string()), 0u)
        << missing.error().message;
    fs::remove_all(folder);
}

TEST(DosVideo, OnTheTerminalTheLibraryComesBeforeTheUsersOwnPreloads) {
    // An empty LD_PRELOAD adds no separator: the value is the library's path alone, without a
    // trailing colon.
    const std::pair<std::string, std::string> cases[] = {{"", "LD_PRELOAD=/w/s.so"},
                                                         {"/opt/theirs.so", "LD_PRELOAD=/w/s.so:/opt/theirs.so"}};
    for (const auto& [theirs, preload] : cases) {
        SCOPED_TRACE(theirs);
        testing_support::FakeEnvironment environment;
        environment.values["LD_PRELOAD"] = theirs;
        EXPECT_EQ(platform::TerminalVideoSettings(environment, "/w/s.so", "/w/FONTS"),
                  (std::vector<std::string>{"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", preload,
                                            "LUMORA_DOS_ON_TERMINAL=1", "LUMORA_DOS_FONTS=/w/FONTS"}));
    }
}

TEST_F(DosEmulator, OnTheTerminalTheEmulatorDrawsOffscreenForTheLibraryAndItsMessagesStayOff) {
    // With no display and no stated choice the run turns to the terminal, which StandardStreams
    // supplies below.
    environment.values.erase("DISPLAY");
    environment.values["LD_PRELOAD"] = "/opt/theirs.so";
    // Set for the test process, which the emulator would inherit: the run's own takes its place.
    ASSERT_EQ(setenv("SDL_VIDEODRIVER", "x11", 1), 0);
    // Declared out here to outlive the inner block. No check expects -1, so a run that never
    // assigned its result would show.
    platform::Result<> ran = platform::Fail(-1, std::string());
    std::string written;
    {
        const StandardStreams terminal;
        ran = emulator.Run("BILD.COM", "/FAD");
        // Has to be read before the block ends, because the destructor closes the side that it is
        // read from.
        written = terminal.Written();
    }
    // Comes before the ASSERT, which leaves the function when it fails and would pass the variable
    // on to later tests.
    unsetenv("SDL_VIDEODRIVER");
    ASSERT_EQ(CodeOf(ran), 0) << Reason(ran);
    // The stand-in said something on both outputs; nothing of it reached the terminal.
    EXPECT_EQ(written, "");
    const std::string work = Lines("kept/work").at(0);
    // The lines stand in the order in which the script prints them. The x11 set above is replaced
    // by dummy, and the user's own library follows the run's.
    EXPECT_EQ(Lines("kept/env"),
              (std::vector<std::string>{"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                        "LD_PRELOAD=" + work + "/dos_screen.so:/opt/theirs.so",
                                        "LUMORA_DOS_ON_TERMINAL=1", "LUMORA_DOS_FONTS=" + work + "/FONTS"}));
    EXPECT_EQ(Kept("dos_screen.so"), platform::DosScreenImage());
    const std::string configuration = Kept("dosbox.conf");
    // Each piece pins neighbouring lines under their section, where order counts. The first stops
    // after "mapperfile=", so that value is left open.
    for (const char* setting : {"[sdl]\nfullscreen=false\nmapperfile=", "output=surface\nusescancodes=false\n",
                                "[render]\nscaler=none\naspect=false\n", "[mixer]\nnosound=true\n",
                                "[midi]\nmpu401=none\nmididevice=none\n"}) {
        EXPECT_NE(configuration.find(setting), std::string::npos) << setting << " not in:\n" << configuration;
    }
    // The shell's greeting box is left out: its language file empties it.
    EXPECT_NE(configuration.find("[dosbox]\ncaptures=" + work + "/capture\nlanguage=" + work + "/shell.lng\n"),
              std::string::npos)
        << configuration;
    EXPECT_EQ(Kept("shell.lng").rfind(":SHELL_STARTUP_BEGIN\n\n.\n", 0), 0u) << Kept("shell.lng");
    EXPECT_FALSE(fs::exists(work));
}

TEST_F(DosEmulator, TheVideoChoiceDecidesWhetherAndHowTheEmulatorStarts) {
    struct Case {
        std::string_view name;
        std::map<std::string, std::string> set;
        bool onTerminal;  // the test's input and output on a terminal
        int code;
        std::string driver;  // the emulator's SDL_VIDEODRIVER when started
    };
    // The choice is judged before the search for the emulator: "none" gives 5 even with a PATH
    // that lacks the test's bin, not the 2 of a missing emulator. The terminal needs real terminal
    // streams, so the same choice on /dev/null is refused.
    const Case cases[] = {
        {"a window where there is a display", {{"DISPLAY", ":7"}}, true, 0, ""},
        {"the terminal where there is none", {}, true, 0, "dummy"},
        {"the terminal chosen beside a display",
         {{"DISPLAY", ":7"}, {"LUMORA_DOS_VIDEO", "terminal"}},
         true,
         0,
         "dummy"},
        {"the terminal chosen without a terminal", {{"LUMORA_DOS_VIDEO", "terminal"}}, false, 5, ""},
        {"no display and no terminal", {}, false, 5, ""},
        {"a window chosen without a display", {{"LUMORA_DOS_VIDEO", "window"}}, true, 5, ""},
        {"none chosen", {{"DISPLAY", ":7"}, {"LUMORA_DOS_VIDEO", "none"}}, true, 5, ""},
        {"none chosen, no emulator either", {{"LUMORA_DOS_VIDEO", "none"}, {"PATH", "/usr/bin"}}, true, 5, ""},
        {"a choice of no such name", {{"DISPLAY", ":7"}, {"LUMORA_DOS_VIDEO", "fönster"}}, true, 5, ""},
    };
    const auto standard = environment.values;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        environment.values = standard;
        // The fixture's display would make each case a window; those that want one set it
        // themselves.
        environment.values.erase("DISPLAY");
        for (const auto& [name, value] : c.set) environment.values[name] = value;
        fs::remove("kept/args");
        platform::Result<> ran = platform::Fail(-1, std::string());
        {
            // Covers the run alone: googletest prints to standard output, so a failure reported
            // inside this block would go to the pseudo-terminal.
            const StandardStreams streams(c.onTerminal);
            ran = emulator.Run("BILD.EXE", "");
        }
        EXPECT_EQ(CodeOf(ran), c.code);
        EXPECT_EQ(EmulatorStarted(), c.code == 0);
        EXPECT_EQ(Reason(ran).empty(), c.code == 0) << Reason(ran);
        if (c.code == 0) {
            EXPECT_EQ(Lines("kept/env").at(0), "SDL_VIDEODRIVER=" + c.driver);
            EXPECT_EQ(fs::exists("kept/dos_screen.so"), !c.driver.empty());
            // The script copies the library when there is one but never deletes an old copy, so
            // one left here would make a later window run look like a terminal run.
            fs::remove("kept/dos_screen.so");
        }
    }
}

TEST_F(DosEmulator, TheRunnerHandsDosProgramsToTheEmulatorAndRunsTheRestDirectly) {
    fs::create_directories("sub");
    // Not executable on purpose: a program for the emulator needs no execute permission, whereas
    // M.PRG and script.prg below are started directly and get Write's default mode.
    Write("BILD.COM", "any bytes at all", 0644);
    Write("spel.Com", "", 0644);
    Write("TAIL.PRG", "MZ\x52\x00 a DOS executable by its signature", 0644);
    Write("sub/X.EXE", "MZ", 0644);
    Write("M.PRG", "M");
    Write("script.prg", "#!/bin/sh\necho native > native.txt\n");
    fs::create_directories("FOLDER.COM");
    // The path comes to 60 + 1 + 60 + 1 + 8 = 130 characters. The file is created, so its refusal
    // cannot be put down to a missing file.
    fs::create_directories(std::string(60, 'd') + "/" + std::string(60, 'e'));
    Write(std::string(60, 'd') + "/" + std::string(60, 'e') + "/LONG.COM", "", 0644);
    struct Case {
        std::string_view name;
        std::string path;
        std::string parameters;
        int code;
        std::string job;  // empty: the emulator is not started
    };
    // Slashes become backslashes in the job while the letters keep their case, and an empty tail
    // has length 0. A path that DOS cannot take gives 3, a missing file 2 and a directory 5. A
    // lone M is no signature, so that file is started directly and fails with 11.
    const Case cases[] = {
        {"a .COM file", "BILD.COM", "/FAD", 0, "BILD.COM\0\x04/FAD\r"s},
        {"a .COM file in any letter case", "spel.Com", "", 0, "spel.Com\0\0\r"s},
        {"an MZ file whatever its name", "TAIL.PRG", "", 0, "TAIL.PRG\0\0\r"s},
        {"a path with a directory part", "sub/X.EXE", "/FAD", 0, "sub\\X.EXE\0\x04/FAD\r"s},
        {"an absolute path, which drive C: cannot reach", (directory_ / "BILD.COM").string(), "", 3, ""},
        {"a path longer than DOS takes", std::string(60, 'd') + "/" + std::string(60, 'e') + "/LONG.COM", "", 3, ""},
        {"a missing .COM file", "NONE.COM", "", 2, ""},
        {"a directory named .COM", "FOLDER.COM", "", 5, ""},
        {"one byte of a signature", "M.PRG", "", 11, ""},
        {"a script", "script.prg", "", 0, ""},
    };
    platform::PosixProgramRunner runner(environment);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove("kept/args");
        EXPECT_EQ(CodeOf(runner.Run(c.path, c.parameters)), c.code);
        EXPECT_EQ(EmulatorStarted(), !c.job.empty());
        if (!c.job.empty()) {
            EXPECT_EQ(Kept("JOB"), c.job);
        }
    }
    // Code 0 without the emulator would not show that the script ran; the file it wrote does.
    EXPECT_EQ(Lines("native.txt"), std::vector<std::string>{"native"});
}

TEST(DosNames, ExtensionsPathsAndTails) {
    // Letter case is ignored and a name may consist of the extension alone, but the dot is
    // required. A byte beyond ASCII matches no letter.
    EXPECT_TRUE(platform::HasExtension("MENY.BAT", ".BAT"));
    EXPECT_TRUE(platform::HasExtension("meny.bAt", ".BAT"));
    EXPECT_TRUE(platform::HasExtension(".BAT", ".BAT"));
    EXPECT_FALSE(platform::HasExtension("MENYBAT", ".BAT"));
    EXPECT_FALSE(platform::HasExtension("BAT", ".BAT"));
    EXPECT_FALSE(platform::HasExtension("MENY.B\x81T", ".BAT"));

    // Only the separators change. An absolute path and an empty one both give "", which callers
    // have to take as no DOS path.
    EXPECT_EQ(platform::DosPathOf("BILD.EXE"), "BILD.EXE");
    EXPECT_EQ(platform::DosPathOf("bilder/nr3/BILD.EXE"), "bilder\\nr3\\BILD.EXE");
    EXPECT_EQ(platform::DosPathOf("/usr/BILD.EXE"), "");
    EXPECT_EQ(platform::DosPathOf(""), "");

    for (std::string_view plain : {"MENY.BAT", "sub/meny.bat", "A-B_C~1.BAT", "!#$&'()@^`{}.BAT"}) {
        EXPECT_TRUE(platform::IsPlainDosPath(plain)) << plain;
    }
    // A backslash is refused because these paths are still written with slashes. The others
    // include blanks, redirection signs, percent signs, quotes, control characters and bytes
    // beyond ASCII.
    for (std::string_view odd : {"", "A B.BAT", "A>B.BAT", "A<B.BAT", "A|B.BAT", "%PATH%.BAT", "A;B.BAT", "A,B.BAT",
                                 "A=B.BAT", "A+B.BAT", "\"A\".BAT", "A\\B.BAT", "A\rB.BAT", "\x8E.BAT"}) {
        EXPECT_FALSE(platform::IsPlainDosPath(odd)) << odd;
    }

    // A tail holds at most 126 characters: the rest is cut, as DOS cuts a command line.
    const std::string job = platform::LoaderJob("P.COM", std::string(200, 'x'));
    // 126 is 7E in hexadecimal: the length byte counts the tail as cut, not the 200 characters
    // given.
    EXPECT_EQ(job, "P.COM\0\x7E"s + std::string(126, 'x') + "\r");
}

TEST_F(DosEmulator, TheEmulatorIsFoundInTheFirstAbsoluteDirectoryThatHasItExecutable) {
    fs::create_directories("first");
    fs::create_directories("second");
    Write("first/dosbox", "not executable", 0644);
    Write("second/dosbox", "#!/bin/sh\n");
    const std::string first = (directory_ / "first").string();
    // The trailing slash shows that the result gets no second one: the expected path is this
    // string with dosbox put straight after it.
    const std::string second = (directory_ / "second").string() + "/";
    EXPECT_EQ(platform::FindOnSearchPath("dosbox", first + ":" + second + ":" + (directory_ / "bin").string()),
              second + "dosbox");
    // bin and second do hold an executable dosbox, but relative and empty entries are skipped, and
    // the file in first is not executable.
    EXPECT_EQ(platform::FindOnSearchPath("dosbox", "bin:second:::" + first), "");
    EXPECT_EQ(platform::FindOnSearchPath("dosbox", ""), "");
}

}  // namespace
