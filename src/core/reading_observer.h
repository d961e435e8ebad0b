// Where the readers of an issue's files cut a text, leave the rest of a file unread, apply a
// colour code or would end the reader. The reader itself runs with no observer and behaves the
// same whether one listens or not, except where an observer asks to read on past a fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/fatal_error.h"

namespace core {

// The texts the readers keep to a length.
enum class TextField { MagazineTitle, AuthorName, ArticleTitle, FileName, TextLine };

// Offsets are 0-based byte offsets into the file named; line numbers and positions of the text
// store are 1-based as the store numbers them.
class ReadingObserver {
public:
    virtual ~ReadingObserver() = default;

    // A line read as `field`: it starts at `start` and holds `length` characters before its
    // line end, of which the first `kept` are used (all of them when `length` <= `kept`).
    virtual void FieldRead(TextField field, std::string_view file, std::uint64_t start, std::size_t length,
                           std::size_t kept) = 0;
    // The reader stops reading `file` at `offset` although more follows (entries after the
    // last the tables hold, lines after the last the store holds).
    virtual void RestUnread(std::string_view file, std::uint64_t offset) = 0;
    // The reader is about to end on the screen of `which` for what stands at `offset` of `file`;
    // `text` is the file name that was not found, or empty. Returning true has the reader go
    // on as if the fault were not there, where it can: past a missing file or a number out of
    // range. Where it cannot, the reader ends whatever the answer.
    virtual bool ReadOnPast(FatalError which, std::string_view file, std::uint64_t offset, std::string_view text) = 0;
    // A number field whose text at `offset` is not a number (the run-time stop 106). Returning
    // true has the reader take 0 and pass over the rest of the line instead of stopping.
    virtual bool ReadOnPastBadNumber(std::string_view file, std::uint64_t offset) = 0;
    // A number read: its text starts at `offset`.
    virtual void NumberRead(std::string_view file, std::uint64_t offset, std::int32_t value) = 0;
    // Drawing store line `line`: the colour code whose caret stands at `position` was applied
    // and gave `value` (0 to 999).
    virtual void CodeApplied(int line, int position, int value) = 0;
    // Drawing store line `line`: the character at `position` was shown in `attribute`.
    virtual void PositionShown(int line, int position, std::uint8_t character, std::uint8_t attribute) = 0;
};

}  // namespace core
