// The SHA-256 of an archive's bytes, which names the file its saved colours are kept in.
#pragma once

#include <string>

namespace source {

// The hex SHA-256 of the whole file open at `fd` (read from its start), or empty on a failed read.
std::string ContentDigest(int fd);

}  // namespace source
