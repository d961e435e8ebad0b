// Child processes: a parameter text split into arguments, a program started without a shell
// and waited for, and the DOS code of a start that failed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/job_control.h"

namespace platform {

// The parameter text split at blanks (and tabs) into its arguments, the way a command tail
// is read: "/FAD" is one argument, an empty text or a blank one none.
std::vector<std::string> SplitParameters(std::string_view parameters);

enum class ChildOutput { shared, discarded };

// Starts `program` (never searched for) with `arguments` after its name, as a job of its own
// (see Job), and waits for its end. Its standard output and error are the reader's, or
// /dev/null when discarded; its signals are those of `start`. Returns 0 once it was started
// (its own end is not looked at), or the errno of the failed start. Throws ReaderEnd::Signal
// when a signal that ends the reader came while the child ran: the child's group has been
// ended by then, and the terminal's foreground is the reader's again.
int StartAndWait(const std::string& program, const std::vector<std::string>& arguments, ChildOutput output,
                 const StartSignals& start);

// The DOS code for the errno of a start of `path` that failed.
int DosCodeOfStartError(int error, const std::string& path);

}  // namespace platform
