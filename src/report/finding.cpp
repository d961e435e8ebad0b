// The table of finding codes.
#include "report/finding.h"

namespace check {

// Ties each finding code to its published text and its level, and turns a level into a word.
// InfoOf uses the enumerator's value as an index into the table that Codes returns, and
// Finding::level reads the level from there instead of storing its own. The rows must therefore
// stand in the same order as the enumerators of Code.
const std::vector<CodeInfo>& Codes() {
    // Built on the first call and then shared, so references to its rows stay valid between calls.
    // An enumerator added in the middle of Code needs its row at the same position, or the codes
    // after it take their neighbour's name and level.
    static const std::vector<CodeInfo> codes = {
        {Code::MissingCatalogue, "missing-catalogue", Level::Error},
        {Code::MissingLoadingScreen, "missing-loading-screen", Level::Error},
        {Code::NoEndLine, "no-end-line", Level::Error},
        {Code::NoEntries, "no-entries", Level::Error},
        {Code::MissingFile, "missing-file", Level::Error},
        {Code::TooManyAuthors, "too-many-authors", Level::Error},
        {Code::BadAuthorNumber, "bad-author-number", Level::Error},
        {Code::BadKind, "bad-kind", Level::Error},
        {Code::BadNumber, "bad-number", Level::Error},
        {Code::UnopenableEntry, "unopenable-entry", Level::Error},
        {Code::ReadError, "read-error", Level::Error},
        {Code::LongTitle, "long-title", Level::Warning},
        {Code::LongAuthor, "long-author", Level::Warning},
        {Code::LongEntryTitle, "long-entry-title", Level::Warning},
        {Code::LongFileName, "long-file-name", Level::Warning},
        {Code::LongLine, "long-line", Level::Warning},
        {Code::HiddenColumn, "hidden-column", Level::Warning},
        {Code::IgnoredEntries, "ignored-entries", Level::Warning},
        {Code::IgnoredLines, "ignored-lines", Level::Warning},
        {Code::BadColourDigit, "bad-colour-digit", Level::Warning},
        {Code::CaretAtLineEnd, "caret-at-line-end", Level::Warning},
        {Code::EarlyCtrlZ, "early-ctrl-z", Level::Warning},
        {Code::NulByte, "nul-byte", Level::Warning},
        {Code::Tab, "tab", Level::Warning},
        {Code::Utf8Text, "utf-8-text", Level::Warning},
        {Code::LfLineEnds, "lf-line-ends", Level::Warning},
        {Code::NotDosName, "not-dos-name", Level::Warning},
        {Code::NameCase, "name-case", Level::Warning},
        {Code::AmbiguousName, "ambiguous-name", Level::Warning},
        {Code::NotAProgram, "not-a-program", Level::Warning},
        {Code::BatchMissingProgram, "batch-missing-program", Level::Warning},
        {Code::AnsiNotArt, "ansi-not-art", Level::Warning},
        {Code::CodesInPlainText, "codes-in-plain-text", Level::Note},
        {Code::InvisibleText, "invisible-text", Level::Note},
        {Code::UnnamedFile, "unnamed-file", Level::Note},
        {Code::ColourOutOfRange, "colour-out-of-range", Level::Note},
        {Code::SauceRecord, "sauce-record", Level::Note},
        {Code::UnknownAnsiSequence, "unknown-ansi-sequence", Level::Note},
    };
    return codes;
}

// Picks the row by position and does not compare its code field: MissingFile has the value 4 and
// gets the fifth row, "missing-file". The index is not range-checked, so `code` must be one of the
// enumerators.
const CodeInfo& InfoOf(Code code) { return Codes()[static_cast<std::size_t>(code)]; }

std::string_view LevelName(Level level) {
    switch (level) {
    case Level::Error: return "error";
    case Level::Warning: return "warning";
    case Level::Note: return "note";
    }
    // Reached only by a value outside the three enumerators. With no default label above,
    // compilers can warn when a new Level has no case.
    return "note";
}

}  // namespace check
