// KOMMANDO.PRG: the sample issue's small command interpreter, which runs "/C NAME.BAT".
//
// It reads the batch file line by line and understands @, ECHO, REM, ::, PAUSE and CLS; any
// other line names a program, which is started directly (fork and execv, the path as given,
// no shell, no search along PATH). What it does not understand it reports on one line and
// goes on with the next.
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "batch_script.h"
#include "dos/child_program.h"
#include "platform/system_services.h"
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
    void Start(const demo::BatchStep& step);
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

// The program line as the reader's platform starts a child: the path as given, the rest of the
// line split at blanks into its arguments, fork and execv with no shell, SIGINT and SIGQUIT
// ignored here while it runs, so a Ctrl-C typed into the program is the program's.
void Interpreter::Start(const demo::BatchStep& step) {
    const std::string_view line = step.line;
    const std::string& program = step.arguments.front();
    std::cout.flush();
    std::cerr.flush();
    platform::ProcessEnvironment environment;
    platform::PosixProgramRunner runner(environment);
    const platform::Result<> ran = runner.Run(program, line.substr(program.size()));
    if (!ran) Report(demo::StartFailure(ran.error().code, demo::ShownText(program)));
}

void Interpreter::RunLine(std::string_view line) {
    using Kind = demo::BatchStep::Kind;
    const demo::BatchStep step = demo::ReadBatchLine(line, echoOn);
    if (step.shown) std::cout << prompt << demo::ShownText(step.line) << '\n';
    switch (step.kind) {
    case Kind::Nothing: break;
    case Kind::Echo: std::cout << demo::ShownText(step.text) << '\n'; break;
    case Kind::ShowEcho: std::cout << (echoOn ? "ECHO är på." : "ECHO är av.") << '\n'; break;
    case Kind::SetEcho: echoOn = step.echoOn; break;
    case Kind::Pause: Pause(); break;
    case Kind::ClearScreen: ClearScreen(); break;
    case Kind::Run: Start(step); break;
    case Kind::Unsupported:
        Report("Förstår inte " + step.problem + ", raden hoppas över: " + demo::ShownText(step.line));
        break;
    }
    std::cout.flush();
}

void Interpreter::RunBatchFile(const std::string& name) {
    std::ifstream file(name, std::ios::binary);
    if (!file) {
        Report("Hittar inte batch-filen " + demo::ShownText(name));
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
