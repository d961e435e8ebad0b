// The checker's observer of the reader's readers: what each place they report means to the
// maker of an issue.
#include "check/reading_listener.h"

#include <algorithm>

#include "catalogue/catalogue_readers.h"
#include "issue/file_names.h"
#include "text/cp437.h"

namespace check {

namespace {

using core::FatalError;
using core::TextField;

// Turns what the reader's readers report while they run into findings tied to byte offsets. Begin
// must come before each reading step, because the callbacks depend on the phase, the text file's
// name and a fresh list of line starts. FieldRead, NumberRead and CodeApplied also remember where
// the last file name, number or colour code stood, and later callbacks use that to place or word
// their findings. ReadOnPast and ReadOnPastBadNumber answer whether reading goes on after an
// error, so that one run can bring up several.
constexpr int lastShownPosition = 80;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Whether nothing but blanks stands in bytes [from, to) of `bytes`; bytes not held count as text.
bool OnlyBlanks(const std::string* bytes, std::uint64_t from, std::uint64_t to) {
    // `from` must not be greater than `to`; this test then keeps both iterators inside the bytes.
    if (bytes == nullptr || to > bytes->size()) return false;
    return std::all_of(bytes->begin() + static_cast<std::ptrdiff_t>(from),
                       bytes->begin() + static_cast<std::ptrdiff_t>(to), IsBlank);
}

struct FieldRule {
    Code code;
    const char* what;
};

// A text line leaves the switch and takes the rule at the end. Without a default label, a compiler
// that checks enum switches can point out a field that has no case.
FieldRule RuleOf(TextField field) {
    switch (field) {
    case TextField::MagazineTitle: return {Code::LongTitle, "the title"};
    case TextField::AuthorName: return {Code::LongAuthor, "the author name"};
    case TextField::ArticleTitle: return {Code::LongEntryTitle, "the entry title"};
    case TextField::FileName: return {Code::LongFileName, "the file name"};
    case TextField::TextLine: break;
    }
    return {Code::LongLine, "the line"};
}

// Whether the line at `offset` of the catalogue is exactly "[END]".
bool IsEndLineAt(const std::string* bytes, std::uint64_t offset) {
    if (bytes == nullptr || offset > bytes->size()) return false;
    const std::string_view rest = std::string_view(*bytes).substr(static_cast<std::size_t>(offset));
    if (rest.substr(0, 5) != issue::endOfHeader) return false;
    // The line must end right after the mark, at a carriage return, byte 26 or the end of the
    // file. "[END] " with a blank after it does not count.
    return rest.size() == 5 || rest[5] == '\r' || rest[5] == 26;
}

// The low four bits are the foreground and bits 4 to 6 the background; the mask 0x07 drops bit 7.
// So 0x11 and 0x91 are invisible, while 0x19 (9 on 1) can be seen.
bool Invisible(std::uint8_t attribute) { return (attribute & 0x0F) == ((attribute >> 4) & 0x07); }

// Characters 0 and 0xFF are drawn as blanks in code page 437, just as the space is.
bool Shows(std::uint8_t character) { return character != ' ' && character != 0 && character != 0xFF; }

}  // namespace

// The result points into `bytes` and is valid only while the report holds them. The cast to
// unsigned keeps letters from 0x80 up from comparing as negative and ending the token early.
std::string_view TokenAt(const std::string* bytes, std::uint64_t offset, std::size_t limit) {
    if (bytes == nullptr || offset >= bytes->size()) return {};
    const std::string_view rest = std::string_view(*bytes).substr(static_cast<std::size_t>(offset));
    std::size_t n = 0;
    while (n < rest.size() && n<limit&& static_cast<std::uint8_t>(rest[n])> ' ') ++n;
    return rest.substr(0, n);
}

std::string Quoted(std::string_view cp437) { return "\u201C" + platform::Cp437ToUtf8(cp437) + "\u201D"; }

void ReadingListener::Begin(Phase phase, std::string_view file) {
    phase_ = phase;
    textFile_ = std::string(file);
    // Line starts are counted from the top of one text, so those of the text before must go. The
    // last number is kept, which is why NumberAt and ReadOnPastBadNumber compare its file and
    // offset before they use it.
    lineStarts_.clear();
}

void ReadingListener::FieldRead(TextField field, std::string_view file, std::uint64_t start, std::size_t length,
                                std::size_t kept) {
    // Recorded ahead of the returns below, because CodeApplied needs the start of each line to
    // place a colour code.
    if (field == TextField::TextLine) lineStarts_.push_back(start);
    if (field == TextField::FileName) {
        lastFileNameAt_ = start;
        if (phase_ == Phase::CheckFiles) {
            const std::string* bytes = report_.Bytes(file);
            std::string name;
            // The name is cut to what the reader keeps, so the later checks look for the same file
            // as the reader does. If the bytes cannot be had, the name stays empty and CheckNames
            // passes over it.
            if (bytes != nullptr && start < bytes->size())
                name = bytes->substr(static_cast<std::size_t>(start), std::min(length, kept));
            checkedNames_.push_back({start, name});
        }
    }
    // The loading screen shows its first 24 lines only; what is cut further down never shows.
    if (phase_ == Phase::LoadingScreen && lineStarts_.size() > 24) return;
    if (length > kept) TextCut(field, file, start, length, kept);
}

void ReadingListener::TextCut(TextField field, std::string_view file, std::uint64_t start, std::size_t length,
                              std::size_t kept) {
    const std::string* bytes = report_.Bytes(file);
    // Blanks at the end of a line are never missed.
    if (OnlyBlanks(bytes, start + kept, start + length)) return;
    const FieldRule rule = RuleOf(field);
    // An article's line is cut at a count of bytes, colour codes included, though they never show.
    const std::string size = field == TextField::TextLine
                                 ? std::to_string(length) + " bytes long (a colour code's four bytes count too)"
                                 : std::to_string(length) + " characters long";
    // The span covers only what is lost: of a line of 84 bytes with 80 kept, it starts at byte 80
    // of the line and is 4 long.
    report_.At(file, start + kept, length - kept, rule.code,
               std::string(rule.what) + " is " + size + "; the reader keeps the first " + std::to_string(kept));
}

void ReadingListener::RestUnread(std::string_view file, std::uint64_t offset) {
    if (file == issue::catalogueFileName) {
        report_.At(file, offset, 1, Code::IgnoredEntries,
                   "entries after the " + std::to_string(core::maxArticles) +
                       "th are not loaded and their numbers not checked; their files must still exist");
    } else {
        report_.At(file, offset, 1, Code::IgnoredLines,
                   "lines after the " + std::to_string(core::maxTextLines) + "th are not read");
    }
}

void ReadingListener::HeaderUnended(std::uint64_t offset) {
    const std::string_view file = issue::catalogueFileName;
    const std::string* bytes = report_.Bytes(file);
    // One fatal error has three causes. Either the mark stands at `offset` with no entry after it,
    // or CheckFiles found no mark, or the catalogue got through CheckFiles and failed in a later
    // phase, where the message blames the title line.
    if (IsEndLineAt(bytes, offset)) {
        report_.At(file, offset, 5, Code::NoEntries,
                   "no entry follows \u201C[END]\u201D: the reader ends on \u201CEtt allvarligt fel har upp"
                   "st\u00E5tt!\u201D");
    } else if (phase_ == Phase::CheckFiles) {
        report_.OnFile(file, Code::NoEndLine,
                       "no line is exactly \u201C[END]\u201D (upper case, nothing else on the line): the reader ends "
                       "on \u201CEtt allvarligt fel har uppst\u00E5tt!\u201D");
    } else {
        report_.OnFile(file, Code::NoEndLine,
                       "the title line is \u201C[END]\u201D and no later line is: the authors run to the end of the "
                       "file and the reader ends on \u201CEtt allvarligt fel har uppst\u00E5tt!\u201D");
    }
}

// The answer is true where the rest can still be read, so that further errors turn up in the same
// run. It is false for a missing catalogue, an unended header and too many authors.
bool ReadingListener::ReadOnPast(FatalError which, std::string_view file, std::uint64_t offset, std::string_view text) {
    const std::string_view cfg = issue::catalogueFileName;
    switch (which) {
    case FatalError::CatalogueUnreadable:
        // Text comes with the error only when the catalogue is missing; without it the header is
        // at fault.
        if (!text.empty()) {
            report_.OnFile(cfg, Code::MissingCatalogue, "the catalogue LUMORA.CFG is missing");
        } else {
            HeaderUnended(offset);
        }
        return false;
    case FatalError::LoadingScreenMissing:
        report_.OnFile(file, Code::MissingLoadingScreen,
                       "LOADING.NOW is missing: the reader ends on \u201CHittar inte LOADING.NOW!\u201D");
        return true;
    case FatalError::FilesMissing:
        // Kept so that OpenEntry can tell, by the same offset, that the file is already reported
        // and does not add a second finding.
        missingAt_.insert(offset);
        report_.At(cfg, offset, std::max<std::size_t>(text.size(), 1), Code::MissingFile,
                   Quoted(text) +
                       " does not exist: the reader ends on \u201CAlla filer som beh\u00F6vs existerar inte!\u201D");
        return true;
    case FatalError::TooManyAuthors:
        report_.At(cfg, offset, 1, Code::TooManyAuthors,
                   "a 21st author line where \u201C[END]\u201D must stand: the reader takes at most " +
                       std::to_string(core::maxAuthors) + " authors");
        return false;
    case FatalError::BadAuthorNumber: {
        const std::string value = lastNumber_ ? std::to_string(lastNumber_->value) : "?";
        // The error comes with the start of the line; this moves the span onto the number itself.
        offset = NumberAt(offset);
        report_.At(
            cfg, offset, TokenAt(report_.Bytes(cfg), offset).size(), Code::BadAuthorNumber,
            "author number " + value + " is greater than the number of authors, " + std::to_string(state_.authorCount));
        return true;
    }
    case FatalError::BadKind: {
        const std::string value = lastNumber_ ? std::to_string(lastNumber_->value) : "?";
        offset = NumberAt(offset);
        report_.At(cfg, offset, TokenAt(report_.Bytes(cfg), offset).size(), Code::BadKind,
                   "kind number " + value +
                       " is greater than 3 (0 text with colour codes, 1 plain text, 2 picture, 3 program)");
        return true;
    }
    }
    return false;
}

std::uint64_t ReadingListener::NumberAt(std::uint64_t lineStart) const {
    // The number read last is the one on the line, once the blanks before it are passed over.
    if (lastNumber_ && lastNumber_->file == issue::catalogueFileName && lastNumber_->at >= lineStart) {
        return lastNumber_->at;
    }
    return lineStart;
}

bool ReadingListener::ReadOnPastBadNumber(std::string_view file, std::uint64_t offset) {
    const std::string* bytes = report_.Bytes(file);
    const std::string_view token = TokenAt(bytes, offset);
    std::string message;
    if (token.empty()) {
        message = "the line holds no number";
    } else if (lastNumber_ && lastNumber_->file == file && lastNumber_->at == offset) {
        // NumberRead has recorded a value at this very offset, so the digits were readable and
        // only the range is wrong, as with 40000.
        message = std::to_string(lastNumber_->value) + " lies outside -32768 to 32767";
    } else {
        message = Quoted(token) + " is not a number";
    }
    // A line without a number has an empty token but still gets a span of one byte.
    report_.At(file, offset, std::max<std::size_t>(token.size(), 1), Code::BadNumber,
               message + ": the reader stops with run-time error 106");
    return true;
}

void ReadingListener::NumberRead(std::string_view file, std::uint64_t offset, std::int32_t value) {
    // Stored before the range test, since an error reported after this call takes its value and
    // place from here.
    lastNumber_ = LastNumber{std::string(file), offset, value};
    // Only the colour file has this range. The low byte of 300 is 44, and that of -1 is 255.
    if (file == issue::colourFileName && (value < 0 || value > 255)) {
        report_.At(file, offset, TokenAt(report_.Bytes(file), offset).size(), Code::ColourOutOfRange,
                   "colour " + std::to_string(value) + " lies outside 0 to 255; the reader takes its low byte, " +
                       std::to_string(value & 0xFF));
    }
}

void ReadingListener::CodeApplied(int line, int position, int value) {
    // Positions count from 1: a caret at position 5 of a line that starts at byte 200 is byte 204.
    const std::uint64_t at = LineStart(line) + static_cast<std::uint64_t>(position - 1);
    // Set ahead of the returns below, so that PositionShown also knows a code at the end of a line
    // or one with bad digits. Each new code starts unreported.
    code_ = CodeInForce{at, value, false};
    // A caret in the last three columns is reported as such when the line is scanned.
    if (position + 3 > static_cast<int>(core::textLineLength)) return;
    const std::string& text = state_.textLines[static_cast<std::size_t>(line)];
    // The position counted from 1 is, as an index from 0, the character after the caret. For a
    // caret that ends its line substr gives an empty string, which fails the digit test.
    const auto p = static_cast<std::size_t>(position);
    const std::string digits = text.substr(p, 3);
    const bool allDigits =
        digits.size() == 3 && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (allDigits) return;
    report_.At(textFile_, at, 1 + digits.size(), Code::BadColourDigit,
               "colour code " + Quoted("^" + digits) +
                   " has a character that is not a digit, which counts as 0: it gives " + std::to_string(value));
}

void ReadingListener::PositionShown(int, int position, std::uint8_t character, std::uint8_t attribute) {
    // Noted before the return below, since the column counts as shown whatever character or colour
    // it has.
    if (position == lastShownPosition) eightyShown_ = true;
    // At most one finding is made per colour code, at its caret and not at the hidden text.
    // Characters shown before the first code and blanks are passed over.
    if (!code_ || code_->reported || !Shows(character) || !Invisible(attribute)) return;
    code_->reported = true;
    report_.At(textFile_, code_->at, 4, Code::InvisibleText,
               "colour code " + std::to_string(code_->value) + " gives attribute " + std::to_string(attribute) +
                   ", whose foreground equals its background: the text after it cannot be seen");
}

}  // namespace check
