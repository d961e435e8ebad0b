// The screens that end the reader on a missing file or a faulty catalogue, the screen after a
// failed program run, and the two cursor shapes.
#pragma once

#include "core/state.h"

namespace core {

enum class FatalError {
    BadAuthorNumber,
    TooManyAuthors,
    CatalogueUnreadable,
    BadKind,
    FilesMissing,
    LoadingScreenMissing,
};

// Shows the message of `which` in attribute 7 on a cleared screen, an empty line after it, the
// normal cursor, and ends the reader with exit code 0.
[[noreturn]] void ShowFatalError(Reader& r, FatalError which);
// Shows the run-error screen for `lastRunError` and waits for one key.
void ShowRunError(Reader& r);
void HideCursor(Reader& r);
void ShowCursor(Reader& r);

}  // namespace core
