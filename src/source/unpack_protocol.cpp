// The unpacking helper's messages, written and read.
#include "source/unpack_protocol.h"

#include <algorithm>

namespace source {

namespace {

// Turns the helper's progress and its last word into single text lines, and such lines back into
// messages. Each line starts with a word that selects its form, and the parser takes it without
// the line end. Reasons pass through the same cleaning when written and when read.
constexpr std::string_view progressWord = "progress ";
constexpr std::string_view unpackedWord = "unpacked ";
constexpr std::string_view refusedWord = "refused ";
constexpr std::size_t digestLength = 64;
constexpr std::size_t longestReason = 4096;

bool IsControl(char c) {
    // Without the cast, bytes above 127 would be negative where char is signed, and count as
    // control characters.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

std::string Printable(std::string_view text) {
    // Cut to 4096 bytes. Replacing line ends afterwards keeps a reason from splitting into two
    // messages.
    std::string printable(text.substr(0, longestReason));
    std::replace_if(printable.begin(), printable.end(), IsControl, '?');
    return printable;
}

// Lower case only: a digest with "A" to "F" is not accepted.
bool IsDigest(std::string_view text) {
    return text.size() == digestLength && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

}  // namespace

// The share is not checked here, but the parser turns down anything above 100.
std::string ProgressLine(unsigned share) { return std::string(progressWord) + std::to_string(share) + "\n"; }

std::string UnpackedLine(IssueKind kind, const std::string& digest) {
    // An empty digest travels as "-", so the field is never blank.
    return std::string(unpackedWord) + (kind == IssueKind::diskImage ? "image " : "archive ") +
           (digest.empty() ? std::string("-") : digest) + "\n";
}

std::string RefusedLine(std::string_view reason) { return std::string(refusedWord) + Printable(reason) + "\n"; }

HelperMessage ParseHelperLine(std::string_view line) {
    HelperMessage message;
    if (line.starts_with(progressWord)) {
        const std::string_view digits = line.substr(progressWord.size());
        // One to three digits keep std::stoul from throwing; "007" is read as 7.
        if (digits.empty() || digits.size() > 3 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return message;
        }
        const unsigned share = static_cast<unsigned>(std::stoul(std::string(digits)));
        if (share > 100) return message;
        message.type = HelperMessage::Type::progress;
        message.share = share;
    } else if (line.starts_with(unpackedWord)) {
        std::string_view rest = line.substr(unpackedWord.size());
        if (rest.starts_with("archive ")) {
            message.kind = IssueKind::archive;
            rest.remove_prefix(8);
        } else if (rest.starts_with("image ")) {
            message.kind = IssueKind::diskImage;
            rest.remove_prefix(6);
        } else {
            return message;
        }
        // The type is set only after this test, so a bad digest leaves it as constructed, though
        // `kind` may already be changed.
        if (rest != "-" && !IsDigest(rest)) return message;
        message.type = HelperMessage::Type::unpacked;
        if (rest != "-") message.digest = std::string(rest);
    } else if (line.starts_with(refusedWord) && line.size() > refusedWord.size()) {
        // Reached only when text follows the word; a bare "refused " is not taken as a refusal.
        message.type = HelperMessage::Type::refused;
        message.reason = Printable(line.substr(refusedWord.size()));
    }
    return message;
}

}  // namespace source
