// An entry's DOS screen on the site: its figure on the entry's page, the note when the program
// gave none, and its small picture in the index's list.
#pragma once

#include <string>

#include "exporter/entry_frames.h"

namespace exporter {

// The figure of the entry's DOS screen at the PC's 4:3, with a line under it when the program
// was cut at the time limit; or, without a screen, the note that says why.
std::string DosScreenSection(int entryNumber, const EntryFrame& frame);

// The entry's DOS screen, small, linking to its page; empty without a screen.
std::string DosScreenThumbnail(int entryNumber, const EntryFrame& frame);

}  // namespace exporter
