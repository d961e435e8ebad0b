// Child processes: a parameter text split into arguments, a program started without a shell
// and waited for, and the DOS code of a start that failed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The parameter text split at blanks (and tabs) into its arguments, the way a command tail
// is read: "/FAD" is one argument, an empty text or a blank one none.
std::vector<std::string> SplitParameters(std::string_view parameters);

enum class ChildOutput { shared, discarded };

// Starts `program` (never searched for) with `arguments` after its name and waits for its
// end. Its standard output and error are the reader's, or /dev/null when discarded. Returns 0
// once it was started (its own end is not looked at), or the errno of the failed start.
// While it runs, SIGINT and SIGQUIT are ignored by the reader (a Ctrl-C typed into the child
// is the child's) and restored to their defaults in the child.
int StartAndWait(const std::string& program, const std::vector<std::string>& arguments, ChildOutput output);

// The DOS code for the errno of a start of `path` that failed.
int DosCodeOfStartError(int error, const std::string& path);

}  // namespace platform
