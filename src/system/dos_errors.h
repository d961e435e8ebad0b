// DOS error numbers: the ones the reader reports, what they mean, and the one table that turns
// an errno of the operating system into one.
#pragma once

#include <string>

#include "system/result.h"

namespace platform {

namespace dos {
inline constexpr int fileNotFound = 2;
inline constexpr int pathNotFound = 3;
inline constexpr int tooManyOpenFiles = 4;
inline constexpr int accessDenied = 5;
inline constexpr int notEnoughMemory = 8;
inline constexpr int badFormat = 11;
inline constexpr int diskReadError = 100;
inline constexpr int diskWriteError = 101;
inline constexpr int fileNotOpen = 103;
inline constexpr int invalidNumericFormat = 106;
inline constexpr int heapOverflow = 203;
}  // namespace dos

// What a DOS error number means, in a few words: "file not found" for 2.
const char* DosErrorMeaning(int code);

// The failure of a Result for the DOS error number `code`, with its meaning as the message: what
// the file layer gives, whose callers say in words of their own what failed.
inline Unexpected<Error> DosFailure(int code) { return Fail(code, DosErrorMeaning(code)); }

// The DOS error number for the errno of a failed open, create, rename, remove or program
// start; access denied for anything DOS has no closer word for.
int DosErrorForErrno(int error);

// The failure of a system call on `what` (a path, mostly) with the errno `error`: its DOS number,
// and "WHAT: " before the system's words for it.
Unexpected<Error> ErrnoFailure(const std::string& what, int error);

}  // namespace platform
