// GNU lines and JSON for the findings.
#include "check/output.h"

#include <cstdint>
#include <cstdio>

#include "check/byte_checks.h"

namespace check {

namespace {

// Writes the findings as GNU lines or as a JSON array, in the order they are given. In both forms
// file names and messages pass through Printable, which leaves only printable ASCII and valid
// UTF-8 without control characters. The JSON form quotes that result afterwards, so an escape byte
// becomes \x1B first and stands in the JSON as \\x1B.
std::string Hex(std::uint8_t byte) {
    char text[5];
    std::snprintf(text, sizeof text, "\\x%02X", byte);
    return text;
}

// The length of the valid UTF-8 sequence at `i` for a character that shows (not a C1
// control), or 0.
std::size_t ShownSequenceAt(std::string_view text, std::size_t i) {
    char32_t codePoint = 0;
    const std::size_t length = Utf8SequenceAt(text, i, codePoint);
    // The C1 controls are valid UTF-8 but can steer a terminal. With 0 returned, Printable writes
    // their bytes one by one, so U+009B comes out as \xC2\x9B.
    return codePoint >= 0x80 && codePoint < 0xA0 ? 0 : length;
}

// Bytes from 0x80 up are copied unchanged, so the text must already be valid UTF-8 for the JSON to
// be valid.
std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace

std::string Printable(std::string_view name) {
    std::string out;
    for (std::size_t i = 0; i < name.size();) {
        const auto byte = static_cast<std::uint8_t>(name[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            // A backslash is copied like any other character, so a name that really contains \x1B
            // looks the same as an escaped byte.
            out += name[i++];
        } else if (const std::size_t length = byte >= 0x80 ? ShownSequenceAt(name, i) : 0; length != 0) {
            out.append(name.substr(i, length));
            i += length;
        } else {
            out += Hex(byte);
            ++i;
        }
    }
    return out;
}

std::string GnuLines(const std::vector<Finding>& findings, std::string_view folder) {
    std::string out;
    for (const Finding& f : findings) {
        // The folder is put directly before the name, so it must bring its own final slash.
        out += Printable(std::string(folder) + f.file) + ":" + std::to_string(f.line) + ":" + std::to_string(f.column) +
               ": " + std::string(LevelName(f.level())) + ": " + Printable(f.message) + " [" +
               std::string(InfoOf(f.code).name) + "]\n";
    }
    return out;
}

std::string JsonArray(const std::vector<Finding>& findings, std::string_view folder) {
    std::string out = "[";
    for (std::size_t i = 0; i < findings.size(); ++i) {
        const Finding& f = findings[i];
        out += i == 0 ? "\n  {" : ",\n  {";
        out += "\"file\": " + JsonString(Printable(std::string(folder) + f.file));
        out += ", \"line\": " + std::to_string(f.line) + ", \"column\": " + std::to_string(f.column);
        out += ", \"endColumn\": " + std::to_string(f.endColumn);
        out += ", \"level\": " + JsonString(LevelName(f.level()));
        out += ", \"code\": " + JsonString(InfoOf(f.code).name);
        out += ", \"message\": " + JsonString(Printable(f.message)) + "}";
    }
    // No findings give "[]" on one line; otherwise the closing bracket stands on a line of its
    // own.
    return out + (findings.empty() ? "]\n" : "\n]\n");
}

}  // namespace check
