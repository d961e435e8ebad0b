// The key script's lines and escapes.
#include "exporter/entry_keys.h"

#include "core/state.h"

namespace exporter {

namespace {

// The value 0 to 15 of a hex digit in either case, or -1 for any other character, which Unescape
// also uses for a digit past the end.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The keys of one line with their escapes undone; nothing for an escape of no meaning.
std::optional<std::string> Unescape(std::string_view text) {
    std::string keys;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            keys += text[i];
            continue;
        }
        // Steps from the backslash to the letter after it; a backslash that ends the text has none
        // and fails.
        if (++i >= text.size()) return std::nullopt;
        switch (text[i]) {
        case 'r': keys += '\r'; break;
        case 'n': keys += '\n'; break;
        case 't': keys += '\t'; break;
        case 'e': keys += '\x1b'; break;
        case 's': keys += ' '; break;
        case '\\': keys += '\\'; break;
        case 'x': {
            // Both digits are required, and each index is checked before it is read. For "\x1b"
            // high is 1 and low is 11, which gives 1 * 16 + 11 = 27, the Esc byte.
            const int high = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
            const int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
            if (high < 0 || low < 0) return std::nullopt;
            keys += static_cast<char>(high * 16 + low);
            // Leaves i on the second digit, as the loop's own ++i then moves past it.
            i += 2;
            break;
        }
        default: return std::nullopt;
        }
    }
    return keys;
}

}  // namespace

platform::Result<std::map<int, std::string>> ParseEntryKeys(std::string_view script) {
    std::map<int, std::string> keys;
    int lineNumber = 0;
    for (std::size_t start = 0; start < script.size();) {
        std::size_t end = script.find('\n', start);
        if (end == std::string_view::npos) end = script.size();
        std::string_view line = script.substr(start, end - start);
        // For a last line without a newline this is one past the script's size, which ends the
        // loop.
        start = end + 1;
        // Counted before any line is passed over, so the number in an error is the line's place in
        // the whole script.
        ++lineNumber;
        // Takes off the carriage return of a CR LF line end, which would otherwise be typed as
        // Enter.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos || line[0] == '#') continue;
        const auto fail = [&](const std::string& why) {
            return platform::Fail(0, "line " + std::to_string(lineNumber) + ": " + why);
        };
        std::size_t digits = 0;
        int number = 0;
        // At most four digits are read, so `number` cannot overflow. "1000" is then refused by the
        // range check, and "00123" is read as 12 and refused because a '3' follows instead of a
        // blank.
        while (digits < line.size() && digits < 4 && line[digits] >= '0' && line[digits] <= '9') {
            number = number * 10 + (line[digits++] - '0');
        }
        if (digits == 0 || number < 1 || number > core::maxArticles) return fail("no entry number from 1 to 250");
        if (digits >= line.size() || (line[digits] != ' ' && line[digits] != '\t')) {
            return fail("the entry number and its keys are not parted by a blank");
        }
        // With nothing but blanks after the number the entry is kept with an empty string of keys.
        // Keys that begin with a blank have to write it as "\s", since plain ones are skipped
        // here.
        const std::size_t keysStart = line.find_first_not_of(" \t", digits);
        const std::optional<std::string> unescaped =
            Unescape(keysStart == std::string_view::npos ? std::string_view() : line.substr(keysStart));
        if (!unescaped) return fail("a backslash that starts no escape of \\r \\n \\t \\e \\s \\\\ \\xHH");
        // emplace leaves an existing entry alone and returns false, which is how a repeated number
        // is found.
        if (!keys.emplace(number, *unescaped).second) return fail("entry " + std::to_string(number) + " twice");
    }
    return keys;
}

}  // namespace exporter
