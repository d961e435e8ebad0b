// What `lumora check` reports: findings with a place, a level and a stable code.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace check {

enum class Level { Error, Warning, Note };

// Every kind of finding. Its code (the text in brackets) never changes once published.
enum class Code {
    // Errors: the reader ends on a fatal screen or a run-time stop, or a named file is missing.
    MissingCatalogue,
    MissingLoadingScreen,
    NoEndLine,
    NoEntries,
    MissingFile,
    TooManyAuthors,
    BadAuthorNumber,
    BadKind,
    BadNumber,
    UnopenableEntry,
    ReadError,
    // Warnings: the reader goes on, but not as the maker meant.
    LongTitle,
    LongAuthor,
    LongEntryTitle,
    LongFileName,
    LongLine,
    HiddenColumn,
    IgnoredEntries,
    IgnoredLines,
    BadColourDigit,
    CaretAtLineEnd,
    EarlyCtrlZ,
    NulByte,
    Tab,
    Utf8Text,
    LfLineEnds,
    NotDosName,
    NameCase,
    AmbiguousName,
    NotAProgram,
    BatchMissingProgram,
    AnsiNotArt,
    // Notes: worth a look, but often meant so.
    CodesInPlainText,
    InvisibleText,
    UnnamedFile,
    ColourOutOfRange,
    SauceRecord,
    UnknownAnsiSequence,
};

struct CodeInfo {
    Code code;
    std::string_view name;  // e.g. "missing-file"
    Level level;
};

// The table of every code, in the order above.
const std::vector<CodeInfo>& Codes();
const CodeInfo& InfoOf(Code code);
std::string_view LevelName(Level level);  // "error", "warning", "note"

// One finding. Lines and columns are 1-based; a column is a byte of the file; endColumn is the
// column just after the last byte concerned. `file` is the name the reader opens; `message`
// is UTF-8.
struct Finding {
    std::string file;
    std::size_t line = 1;
    std::size_t column = 1;
    std::size_t endColumn = 2;
    Code code = Code::MissingCatalogue;
    std::string message;

    Level level() const { return InfoOf(code).level; }
};

}  // namespace check
