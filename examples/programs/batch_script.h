// The sample issue's batch files: their lines, what each asks the interpreter to do, what it shows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace demo {

// The lines of a batch file. A line ends at a line feed, with or without a carriage return
// before it; a Ctrl-Z ends the file. A last line without a line end counts.
std::vector<std::string> SplitBatchLines(std::string_view bytes);

// One line of a batch file, read.
struct BatchStep {
    enum class Kind {
        Nothing,      // an empty line, REM, a :: comment or a :label
        Echo,         // ECHO text or ECHO.: print `text` and a line end
        ShowEcho,     // ECHO alone: say whether echoing is on
        SetEcho,      // ECHO ON / ECHO OFF: `echoOn` is the new state
        Pause,        // PAUSE
        ClearScreen,  // CLS
        Run,          // a program: `arguments`, the first of them the path as given
        Unsupported,  // something this interpreter does not understand: `text` says what
    };
    Kind kind = Kind::Nothing;
    // Whether the line is shown before it is carried out: echoing is on and the line starts
    // with no @. Comments and labels are never shown.
    bool shown = false;
    std::string line;     // the line without its @ and outer blanks, code page 437
    std::string text;     // Echo: the text to print, code page 437
    std::string problem;  // Unsupported: what is not understood, UTF-8
    bool echoOn = false;
    std::vector<std::string> arguments;
};

// Reads one line (code page 437 bytes, no line end). `echoOn` is the echo state before it.
// Command names are matched in any letter case; the rest of the line is kept as it stands.
BatchStep ReadBatchLine(std::string_view line, bool echoOn);

// Whether a file name ends in .BAT, in any letter case.
bool IsBatchFileName(std::string_view name);

// Code page 437 text as the UTF-8 glyphs a PC screen shows for it, for echoed lines and
// messages. A tab stays a tab, as a DOS screen moves on to the next tab stop.
std::string ShownText(std::string_view cp437);

// The one-line report for a program that could not be started, from the DOS error code the
// start gave; `program` is its name as UTF-8. A missing file is an unknown command.
std::string StartFailure(int dosCode, std::string_view program);

}  // namespace demo
