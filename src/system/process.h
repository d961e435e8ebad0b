// Child processes: a parameter text split into arguments, a program started without a shell
// and waited for, and the DOS code of a start that failed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "system/confinement.h"
#include "system/job_control.h"

namespace platform {

// The parameter text split at blanks (and tabs) into its arguments, the way a command tail
// is read: "/FAD" is one argument, an empty text or a blank one none.
std::vector<std::string> SplitParameters(std::string_view parameters);

// Where a child's standard output and error go: the reader's, both to /dev/null, or only its
// errors to /dev/null.
enum class ChildOutput { shared, discarded, errorsDiscarded };

// Starts `program` (never searched for) with `arguments` after its name, as a job of its own
// (see Job), and waits for its end. Its standard output and error go as `output` says; its
// signals are those of `start`; its environment is the reader's with each "NAME=value" of
// `settings` in place of any of the same name; with a `confinement` it runs confined by it
// (see Confinement::ApplyInChild). Returns 0 once it was started (its own end is not looked
// at), or the errno of the failed start (or of the confinement that could not be applied). Throws ReaderEnd::Signal
// when a signal that ends the reader came while the child ran: the child's group has been ended by then, and the
// terminal's foreground is the reader's again.
int StartAndWait(const std::string& program, const std::vector<std::string>& arguments, ChildOutput output,
                 const StartSignals& start, const std::vector<std::string>& settings = {},
                 const Confinement* confinement = nullptr);

// The DOS code for the errno of a start of `path` that failed.
int DosCodeOfStartError(int error, const std::string& path);

}  // namespace platform
