// The SHA-256 of a file through libcrypto, read in large blocks.
#include "unpacking/content_digest.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "system/dos_errors.h"

namespace source {

// Hashes the file from offset 0 in steps of up to 64 KiB and returns 64 lowercase hex characters.
// The offset is kept here and handed to pread, so the descriptor's own file position is neither
// used nor moved, and the descriptor stays open for the caller.
platform::Result<std::string> ContentDigest(int fd) {
    const auto failed = [] { return platform::DosFailure(platform::dos::diskReadError); };
    struct ContextFree {
        void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
    };
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return failed();
    std::vector<char> buffer(64 * 1024);
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), at);
        // An interrupted read delivered nothing and `at` has not moved, so the same block is asked
        // for again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed();
        if (n == 0) break;
        EVP_DigestUpdate(context.get(), buffer.data(), static_cast<std::size_t>(n));
        at += n;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1) return failed();
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        // The high half comes first: byte 0xA7 gives "a7".
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 15];
    }
    return text;
}

}  // namespace source
