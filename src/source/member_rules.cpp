// Member names and unpack limits.
#include "source/member_rules.h"

#include <cstdio>

#include "text/cp437.h"
#include "text/terminal_quoting.h"

namespace source {

namespace {

// Decides whether a member may be unpacked, first by its name and then by how much comes out of
// it. A name is cut into parts or refused, with a bounded, escaped copy of it in the reason. The
// budget keeps the bytes of finished members apart from those of the member in hand, so each
// growth call replaces the current size and an end call folds it into the sum. Growth is judged
// with slack on the packed size, the end without it.
constexpr std::size_t longestPart = 255;
constexpr std::size_t longestName = 1024;
// Counted in bytes of the name before escaping, so the quoted text can come out longer.
constexpr std::size_t quotedCharacters = 60;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Whole megabytes are shortened, so 2097152 gives "2 MB", while 1500000 stays "1500000 bytes"
// rather than being rounded.
std::string Amount(std::uint64_t bytes) {
    const std::uint64_t megabyte = std::uint64_t{1} << 20;
    return bytes % megabyte == 0 ? std::to_string(bytes / megabyte) + " MB" : std::to_string(bytes) + " bytes";
}

}  // namespace

platform::Unexpected<platform::Error> Refusal(std::string reason) { return platform::Fail(0, std::move(reason)); }

// The result can be empty without a failure: "." and "./" leave no part at all, so a caller must
// not assume a last element.
platform::Result<std::vector<std::string>> SplitMemberName(std::string_view name) {
    std::vector<std::string> parts;
    const std::string shown = "'" + Quoted(name) + "'";
    if (name.empty()) {
        return Refusal("a member has no name");
    }
    if (IsSeparator(name[0])) {
        return Refusal("member " + shown + " has an absolute name");
    }
    // "C:NAME" is a name on a drive of its own, outside the folder.
    if (name.size() >= 2 && name[1] == ':') {
        return Refusal("member " + shown + " names a drive");
    }
    if (name.size() > longestName) {
        return Refusal("member " + shown + " has a name longer than " + std::to_string(longestName) + " bytes");
    }
    std::size_t at = 0;
    // The bound includes the size itself: "a/" gives "a", then one empty part at position 2, which
    // is dropped.
    while (at <= name.size()) {
        std::size_t end = at;
        while (end < name.size() && !IsSeparator(name[end])) ++end;
        const std::string_view part = name.substr(at, end - at);
        at = end + 1;
        if (part.empty() || part == ".") continue;
        // Refused wherever it stands, so "a/../b" fails too, although it would end inside the
        // folder.
        if (part == "..") {
            return Refusal("member " + shown + " reaches outside the issue's folder ('..')");
        }
        for (const char c : part) {
            if (IsControl(static_cast<unsigned char>(c))) {
                return Refusal("member " + shown + " has a control character in its name");
            }
        }
        if (part.size() > longestPart) {
            return Refusal("member " + shown + " has a name part longer than " + std::to_string(longestPart) +
                           " bytes");
        }
        parts.emplace_back(part);
    }
    return parts;
}

std::string Quoted(std::string_view name) {
    // Cut first, so that an escape is never cut in two; a quote is escaped as the quotes
    // around the name would otherwise be ambiguous.
    const bool cut = name.size() > quotedCharacters;
    std::string text;
    // A quote becomes four characters here, after the terminal escaping, so the backslash added is
    // not escaped again.
    for (const char c : platform::QuotedForTerminal(name.substr(0, quotedCharacters))) {
        if (c == '\'') {
            text += "\\x27";
        } else {
            text += c;
        }
    }
    if (cut) text += "...";
    return text;
}

platform::Result<> UnpackBudget::AddMember() {
    // Counted before the test: with a limit of 10 the tenth member passes and the eleventh fails.
    if (++members_ > limits_.members) return Refusal("more than " + std::to_string(limits_.members) + " members");
    return {};
}

platform::Result<> UnpackBudget::Total() const {
    if (finishedBytes_ + memberBytes_ > limits_.unpackedBytes) {
        return Refusal("more than " + Amount(limits_.unpackedBytes) + " unpacked in all");
    }
    return {};
}

platform::Result<> UnpackBudget::Grow(std::string_view name, std::uint64_t unpacked, std::uint64_t packed) {
    // Set, not added: `unpacked` is the member's running size, so repeated calls do not count the
    // same bytes twice.
    memberBytes_ = unpacked;
    if (platform::Result<> total = Total(); !total) return total;
    return Expanded(name, unpacked, packed + packedSlack);
}

platform::Result<> UnpackBudget::GrowSolid(std::string_view name, std::uint64_t unpacked, std::uint64_t packedSoFar) {
    memberBytes_ = unpacked;
    if (platform::Result<> total = Total(); !total) return total;
    // The total is compared with the whole stream: after 5 MB of finished members, 3 MB of this
    // one are judged as 8 MB.
    return Expanded(name, finishedBytes_ + memberBytes_, packedSoFar + packedSlack);
}

platform::Result<> UnpackBudget::EndSolidMember(std::string_view name, std::uint64_t unpacked,
                                                std::uint64_t packedSoFar) {
    platform::Result<> problem = GrowSolid(name, unpacked, packedSoFar);
    if (problem) problem = Expanded(name, finishedBytes_ + memberBytes_, packedSoFar);
    // Added even after a refusal, and the member's own count is then cleared, so UnpackedBytes()
    // stays the same across the step.
    finishedBytes_ += memberBytes_;
    memberBytes_ = 0;
    return problem;
}

platform::Result<> UnpackBudget::EndMember(std::string_view name, std::uint64_t unpacked, std::uint64_t packed) {
    platform::Result<> problem = Grow(name, unpacked, packed);
    // The slack can hide a high ratio in a small member, so the exact sizes are tested once they
    // are known.
    if (problem) problem = Expanded(name, unpacked, packed);
    finishedBytes_ += memberBytes_;
    memberBytes_ = 0;
    return problem;
}

platform::Result<> UnpackBudget::Expanded(std::string_view name, std::uint64_t unpacked, std::uint64_t packed) const {
    const std::uint64_t base = packed > 0 ? packed : 1;
    // Divided, not multiplied: no product of two large sizes can overflow.
    if (unpacked / base > limits_.expansion || (unpacked / base == limits_.expansion && unpacked % base != 0)) {
        return Refusal("member '" + Quoted(name) + "' unpacks to more than " + std::to_string(limits_.expansion) +
                       " times its packed size (a bomb)");
    }
    return {};
}

std::string NameAsUtf8(std::string_view name) {
    // Whether every byte above 127 takes part in a well-formed UTF-8 sequence.
    bool utf8 = true;
    for (std::size_t i = 0; i < name.size() && utf8;) {
        const auto c = static_cast<unsigned char>(name[i]);
        // The lead byte's high bits give the length: 0xC3 starts two bytes, 0xE2 three. A
        // continuation byte in this place gives 0, which ends the check.
        const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // The size test keeps the loop below from reading past the end. Leads 0xC0 and 0xC1 are
        // turned down because they could only spell characters below 128 in two bytes.
        utf8 = length > 0 && i + length <= name.size() && !(length == 2 && c < 0xC2);
        for (std::size_t k = 1; k < length && utf8; ++k)
            utf8 = (static_cast<unsigned char>(name[i + k]) & 0xC0) == 0x80;
        i += length > 0 ? length : 1;
    }
    if (utf8) return std::string(name);
    std::string text;
    // Bytes below 128 stay as they are: a control character is refused by name, not shown as a glyph.
    for (const char c : name) {
        // Unsigned, as the byte indexes the table: a lone 0x81 becomes U+00FC, two bytes in UTF-8.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            text += c;
        else
            platform::AppendUtf8(text, platform::cp437ToUnicode[byte]);
    }
    return text;
}

}  // namespace source
