// A failed result's message for a test's comparison: empty when the result holds success.
#pragma once

#include <string>

#include "system/result.h"

namespace testing_support {

template <class T>
std::string Reason(const platform::Result<T>& result) {
    return result ? std::string() : result.error().message;
}

}  // namespace testing_support
