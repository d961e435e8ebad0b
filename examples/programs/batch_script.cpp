// The sample issue's batch files: their lines, what each asks the interpreter to do, what it shows.
#include "batch_script.h"

#include <array>

#include "dos/child_program.h"
#include "text/cp437.h"
#include "dos/dos_emulator.h"
#include "files/dos_names.h"
#include "system/dos_errors.h"

namespace demo {

namespace {

constexpr char ctrlZ = 26;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Only a to z have an upper case here: the bytes above 127 are code page 437 letters.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = AsciiUpper(c);
    return upper;
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Commands of a full command interpreter that this one leaves out.
constexpr std::array<std::string_view, 6> unsupportedCommands = {"GOTO", "IF", "FOR", "SET", "CALL", "SHIFT"};

BatchStep Unsupported(BatchStep step, std::string_view what) {
    step.kind = BatchStep::Kind::Unsupported;
    step.problem = what;
    return step;
}

}  // namespace

std::vector<std::string> SplitBatchLines(std::string_view bytes) {
    if (const std::size_t end = bytes.find(ctrlZ); end != std::string_view::npos) bytes = bytes.substr(0, end);
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        const std::size_t feed = bytes.find('\n');
        std::string_view line = bytes.substr(0, feed);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        bytes.remove_prefix(feed == std::string_view::npos ? bytes.size() : feed + 1);
    }
    return lines;
}

bool IsBatchFileName(std::string_view name) { return platform::HasExtension(name, ".BAT"); }

BatchStep ReadBatchLine(std::string_view line, bool echoOn) {
    BatchStep step;
    line = TrimBlanks(line);
    bool quiet = false;
    if (!line.empty() && line.front() == '@') {
        quiet = true;
        line = TrimBlanks(line.substr(1));
    }
    // Empty lines, :: comments and labels do nothing and are never shown; without GOTO a
    // label is only a mark in the file.
    if (line.empty() || line.front() == ':') return step;
    step.shown = echoOn && !quiet;
    step.line = line;

    std::size_t wordEnd = 0;
    while (wordEnd < line.size() && !IsBlank(line[wordEnd])) ++wordEnd;
    const std::string word = Upper(line.substr(0, wordEnd));
    const std::string_view rest = line.substr(wordEnd);

    if (word == "REM") return step;
    for (const std::string_view command : unsupportedCommands) {
        if (word == command) return Unsupported(step, word);
    }
    // Pipes, redirections and %variables% would change what a line does; this interpreter
    // runs no line halfway, so it leaves such a line out whole.
    if (line.find_first_of("|<>") != std::string_view::npos) return Unsupported(step, "rör och omdirigeringar");
    if (line.find('%') != std::string_view::npos) return Unsupported(step, "variabler med %");

    if (word.starts_with("ECHO.")) {
        step.kind = BatchStep::Kind::Echo;
        step.text = line.substr(5);
        return step;
    }
    if (word == "ECHO") {
        const std::string argument = Upper(TrimBlanks(rest));
        if (argument.empty()) {
            step.kind = BatchStep::Kind::ShowEcho;
        } else if (argument == "ON" || argument == "OFF") {
            step.kind = BatchStep::Kind::SetEcho;
            step.echoOn = argument == "ON";
        } else {
            // Everything after the one blank that ends the command word, as it stands.
            step.kind = BatchStep::Kind::Echo;
            step.text = rest.substr(1);
        }
        return step;
    }
    if (word == "PAUSE") {
        step.kind = BatchStep::Kind::Pause;
        return step;
    }
    if (word == "CLS") {
        step.kind = BatchStep::Kind::ClearScreen;
        return step;
    }
    if (IsBatchFileName(line.substr(0, wordEnd))) {
        return Unsupported(step, "batch-filer inifrån en batch-fil");
    }
    step.kind = BatchStep::Kind::Run;
    step.arguments = platform::SplitParameters(line);
    return step;
}

std::string ShownText(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size());
    for (const char c : cp437) {
        if (c == '\t') {
            out += c;
        } else {
            platform::AppendUtf8(out, platform::cp437ToUnicode[static_cast<unsigned char>(c)]);
        }
    }
    return out;
}

std::string StartFailure(int dosCode, std::string_view program) {
    const std::string name(program);
    switch (dosCode) {
    case platform::dos::fileNotFound: return "Okänt kommando eller filnamn: " + name;
    case platform::dos::pathNotFound: return "Kan inte starta " + name + ": sökvägen finns inte";
    case platform::dos::tooManyOpenFiles: return "Kan inte starta " + name + ": för många öppna filer";
    case platform::dos::accessDenied: return "Kan inte starta " + name + ": åtkomst nekad";
    case platform::dos::notEnoughMemory: return "Kan inte starta " + name + ": för lite minne";
    case platform::dos::badFormat: return "Kan inte starta " + name + ": felaktigt programformat";
    default: return "Kan inte starta " + name + ": fel " + std::to_string(dosCode);
    }
}

}  // namespace demo
