// The SHA-256 of an archive's bytes, which names the file its saved colours are kept in.
#pragma once

#include <string>

#include "system/result.h"

namespace source {

// The hex SHA-256 of the whole file open at `fd` (read from its start); fails when the file or
// the digest cannot be read.
platform::Result<std::string> ContentDigest(int fd);

}  // namespace source
