// DOS error numbers: their meanings and the errno table.
#include "system/dos_errors.h"

#include <cerrno>
#include <cstring>

namespace platform {

// Turns errno values into DOS error numbers, and those numbers into short phrases. ErrnoFailure
// takes its number from DosErrorForErrno but its words from strerror, so the message can be more
// exact than the number.
const char* DosErrorMeaning(int code) {
    switch (code) {
    case dos::fileNotFound: return "file not found";
    case dos::pathNotFound: return "path not found";
    case dos::tooManyOpenFiles: return "too many open files";
    case dos::accessDenied: return "access denied";
    case dos::notEnoughMemory: return "not enough memory";
    case dos::badFormat: return "invalid format";
    case dos::diskReadError: return "disk read error";
    case dos::diskWriteError: return "disk write error";
    case dos::fileNotOpen: return "file not open";
    case dos::invalidNumericFormat: return "invalid numeric format";
    case dos::heapOverflow: return "heap overflow";
    default: return "error";
    }
}

// Several errnos share one number, so the result cannot be turned back. An errno of 0 falls to the
// default too and gives access denied: call this only after a failure.
int DosErrorForErrno(int error) {
    switch (error) {
    case ENOENT: return dos::fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return dos::pathNotFound;
    case EMFILE:
    case ENFILE: return dos::tooManyOpenFiles;
    case ENOMEM:
    case E2BIG:
    case EAGAIN: return dos::notEnoughMemory;
    case ENOEXEC:
    case EINVAL:
    case ELIBBAD: return dos::badFormat;
    default: return dos::accessDenied;  // EACCES, EPERM, EISDIR, ETXTBSY, EROFS, ...
    }
}

Unexpected<Error> ErrnoFailure(const std::string& what, int error) {
    // For "a.txt" and ENOENT: code 2, and "a.txt: " followed by the system's text for ENOENT.
    return Fail(DosErrorForErrno(error), what + ": " + std::strerror(error));
}

}  // namespace platform
