// Opening a catalogue entry by its kind.
#pragma once

#include "core/state.h"

namespace control {

// Opens entry currentArticle by its kind: a text shows its first page, a picture or a program
// runs. A kind number that names no kind (a negative one) opens nothing.
void OpenEntry(core::Reader& r);

}  // namespace control
