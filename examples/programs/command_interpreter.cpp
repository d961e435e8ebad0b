// KOMMANDO.PRG: the sample issue's small command interpreter, which runs "/C NAME.BAT".
//
// It reads the batch file line by line and understands @, ECHO, REM, ::, PAUSE and CLS; any
// other line names a program, which is started directly (fork and execv, the path as given,
// no shell, no search along PATH). What it does not understand it reports on one line and
// goes on with the next.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "batch_script.h"
#include "cp437_text.h"
#include "raw_keys.h"

namespace {

constexpr const char* pauseText = "Tryck på en tangent...";

struct Interpreter {
    bool echoOn = true;
    bool reported = false;  // something went wrong and was said on the screen
    std::string prompt;     // shown before an echoed line, like a DOS prompt

    void Report(const std::string& message) {
        std::cout.flush();
        std::cerr << message << '\n';
        reported = true;
    }

    void RunLine(std::string_view line);
    void RunBatchFile(const std::string& name);
    void Start(const std::vector<std::string>& arguments);
};

void Pause() {
    std::cout << pauseText << std::flush;
    {
        const demo::RawKeys keys;
        keys.TakeKey();
    }
    std::cout << '\n';
}

void ClearScreen() { std::cout << "\x1b[0m\x1b[H\x1b[2J" << std::flush; }

// The directory's own name, as a DOS prompt shows the current directory.
std::string PromptOfCurrentDirectory() {
    std::vector<char> path(4096);
    if (getcwd(path.data(), path.size()) == nullptr) return ">";
    std::string directory(path.data());
    const std::size_t slash = directory.rfind('/');
    if (slash != std::string::npos && slash + 1 < directory.size()) directory.erase(0, slash + 1);
    return directory + ">";
}

// SIGINT and SIGQUIT ignored while a child runs, as a shell's system() does: a Ctrl-C typed
// into the program is the program's, not a reason for the interpreter to end.
class InterruptsIgnored {
public:
    InterruptsIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGINT, &ignore, &interrupt_);
        sigaction(SIGQUIT, &ignore, &quit_);
    }
    ~InterruptsIgnored() {
        sigaction(SIGINT, &interrupt_, nullptr);
        sigaction(SIGQUIT, &quit_, nullptr);
    }
    InterruptsIgnored(const InterruptsIgnored&) = delete;
    InterruptsIgnored& operator=(const InterruptsIgnored&) = delete;

private:
    struct sigaction interrupt_ {};
    struct sigaction quit_ {};
};

void Interpreter::Start(const std::vector<std::string>& arguments) {
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);

    // The exec's errno comes back through a pipe that a successful exec closes.
    int errorPipe[2];
    if (pipe2(errorPipe, O_CLOEXEC) != 0) {
        Report("Kan inte starta " + demo::Cp437ToUtf8(arguments[0]) + ": " + std::strerror(errno));
        return;
    }
    std::cout.flush();
    std::cerr.flush();
    const InterruptsIgnored ignored;
    const pid_t child = fork();
    if (child < 0) {
        close(errorPipe[0]);
        close(errorPipe[1]);
        Report("Kan inte starta " + demo::Cp437ToUtf8(arguments[0]) + ": " + std::strerror(errno));
        return;
    }
    if (child == 0) {
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        sigemptyset(&standard.sa_mask);
        sigaction(SIGINT, &standard, nullptr);
        sigaction(SIGQUIT, &standard, nullptr);
        execv(argv[0], argv.data());
        const int error = errno;
        [[maybe_unused]] const ssize_t written = write(errorPipe[1], &error, sizeof error);
        _exit(127);
    }
    close(errorPipe[1]);
    int execError = 0;
    ssize_t got;
    do {
        got = read(errorPipe[0], &execError, sizeof execError);
    } while (got < 0 && errno == EINTR);
    close(errorPipe[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (got == static_cast<ssize_t>(sizeof execError)) {
        const std::string name = demo::Cp437ToUtf8(arguments[0]);
        if (execError == ENOENT) {
            Report("Okänt kommando eller filnamn: " + name);
        } else {
            Report("Kan inte starta " + name + ": " + std::strerror(execError));
        }
    }
}

void Interpreter::RunLine(std::string_view line) {
    using Kind = demo::BatchStep::Kind;
    const demo::BatchStep step = demo::ReadBatchLine(line, echoOn);
    if (step.shown) std::cout << prompt << demo::Cp437ToUtf8(step.line) << '\n';
    switch (step.kind) {
    case Kind::Nothing: break;
    case Kind::Echo: std::cout << demo::Cp437ToUtf8(step.text) << '\n'; break;
    case Kind::ShowEcho: std::cout << (echoOn ? "ECHO är på." : "ECHO är av.") << '\n'; break;
    case Kind::SetEcho: echoOn = step.echoOn; break;
    case Kind::Pause: Pause(); break;
    case Kind::ClearScreen: ClearScreen(); break;
    case Kind::Run: Start(step.arguments); break;
    case Kind::Unsupported:
        Report("Förstår inte " + step.problem + ", raden hoppas över: " + demo::Cp437ToUtf8(step.line));
        break;
    }
    std::cout.flush();
}

void Interpreter::RunBatchFile(const std::string& name) {
    std::ifstream file(name, std::ios::binary);
    if (!file) {
        Report("Hittar inte batch-filen " + demo::Cp437ToUtf8(name));
        return;
    }
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    for (const std::string& line : demo::SplitBatchLines(bytes)) RunLine(line);
}

bool IsSwitchC(const char* argument) { return std::strcmp(argument, "/C") == 0 || std::strcmp(argument, "/c") == 0; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || !IsSwitchC(argv[1])) {
        std::cerr << "Så här körs en batch-fil: KOMMANDO.PRG /C NAMN.BAT\n";
        return 1;
    }
    // What follows /C is one command line, the way a command tail is read.
    std::string commandLine = argv[2];
    for (int i = 3; i < argc; ++i) (commandLine += ' ') += argv[i];

    Interpreter interpreter;
    interpreter.prompt = PromptOfCurrentDirectory();
    const std::string_view firstWord = std::string_view(commandLine).substr(0, commandLine.find_first_of(" \t"));
    if (demo::IsBatchFileName(firstWord)) {
        interpreter.RunBatchFile(std::string(firstWord));
    } else {
        interpreter.echoOn = false;
        interpreter.RunLine(commandLine);
    }
    // The reader redraws its screen as soon as this ends: give the user time to read what
    // went wrong.
    if (interpreter.reported && isatty(STDIN_FILENO)) Pause();
    return interpreter.reported ? 1 : 0;
}
