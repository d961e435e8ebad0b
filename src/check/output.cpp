// GNU lines and JSON for the findings.
#include "check/output.h"

#include <cstdint>
#include <cstdio>

#include "check/byte_checks.h"
#include "text/terminal_quoting.h"

namespace check {

namespace {

// Renders findings either as one text line each or as a JSON array. In both forms file names and
// messages go through Printable first; the JSON form then escapes the result with JsonString, and
// that order keeps the terminal quoting intact inside the JSON text. Bytes from 0x80 up pass
// through JsonString unchanged.
std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, a byte such as 0xE5 is negative and would pass for a control
        // character below 0x20 without this cast.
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

std::string Printable(std::string_view name) { return platform::QuotedForTerminal(name); }

std::string GnuLines(const std::vector<Finding>& findings, std::string_view folder) {
    std::string out;
    for (const Finding& f : findings) {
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
        // The comma goes before each object but the first, since JSON allows none after the last.
        out += i == 0 ? "\n  {" : ",\n  {";
        out += "\"file\": " + JsonString(Printable(std::string(folder) + f.file));
        out += ", \"line\": " + std::to_string(f.line) + ", \"column\": " + std::to_string(f.column);
        out += ", \"endColumn\": " + std::to_string(f.endColumn);
        out += ", \"level\": " + JsonString(LevelName(f.level()));
        out += ", \"code\": " + JsonString(InfoOf(f.code).name);
        out += ", \"message\": " + JsonString(Printable(f.message)) + "}";
    }
    return out + (findings.empty() ? "]\n" : "\n]\n");
}

}  // namespace check
