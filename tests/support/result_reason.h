// A failed result's message for a test's comparison: empty when the result holds success.
#pragma once

#include <string>

#include "system/result.h"

namespace testing_support {

template <class T>
std::string Reason(const platform::Result<T>& result) {
    return result ? std::string() : result.error().message;
}

// A result as a DOS exit code for a test's comparison: 0 when it holds success, else its code.
template <class T>
int CodeOf(const platform::Result<T>& result) {
    return result ? 0 : result.error().code;
}

}  // namespace testing_support
