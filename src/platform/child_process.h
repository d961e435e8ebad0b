// Starting a program as a child with fork and execv, as a job of its own, and waiting for it.
#pragma once

#include <string>
#include <vector>

#include "platform/job_control.h"

namespace platform {

enum class ChildOutput { shared, discarded };

// Starts `program` (never searched for) with `arguments` after its name, as a job of its own
// (see Job), and waits for its end. Its standard output and error are the reader's, or
// /dev/null when discarded; its signals are those of `start`. Returns 0 once it was started
// (its own end is not looked at), or the errno of the failed start. Throws TerminalGone when
// a signal that ends the reader came while the child ran; the child's group has been ended
// then, and the terminal's foreground is the reader's again.
int StartAndWait(const std::string& program, const std::vector<std::string>& arguments, ChildOutput output,
                 const StartSignals& start);

// The DOS code for the errno of a start of `path` that failed.
int DosCodeOfStartError(int error, const std::string& path);

}  // namespace platform
