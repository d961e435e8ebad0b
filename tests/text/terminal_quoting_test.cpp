// The quoting of names for a terminal: what is kept, and how each hostile byte is escaped.
#include "text/terminal_quoting.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

TEST(TerminalQuoting, EscapesWhatATerminalWouldActOnAndKeepsWhatShows) {
    struct Case {
        std::string_view name;
        // A std::string, not a C string, so that a case can hold a zero byte in the middle.
        std::string bytes;
        std::string quoted;
    };
    // Literals are split where a hex digit follows an escape: "\x1BB" would be read as one number.
    // A backslash in a name is kept as it is, so the quoted form is for showing and cannot be
    // reliably turned back into the bytes.
    const Case cases[] = {
        {"plain ASCII, a DOS path", "SPEL\\KOR.BAT", "SPEL\\KOR.BAT"},
        {"ESC", "A\x1B" "B", "A\\x1BB"},
        {"CSI as ESC [", "\x1B[2J", "\\x1B[2J"},
        {"CSI as a C1 control in UTF-8", "\xC2\x9B" "2J", "\\xC2\\x9B2J"},
        {"CSI as a bare byte", "\x9B" "2J", "\\x9B2J"},
        {"OSC with BEL", "\x1B]0;title\x07", "\\x1B]0;title\\x07"},
        {"OSC as a C1 control in UTF-8", "\xC2\x9D" "0;t", "\\xC2\\x9D0;t"},
        {"DEL and NUL", std::string("a\x7F" "b\0c", 5), "a\\x7Fb\\x00c"},
        {"a line feed and a carriage return", "a\nb\rc", "a\\x0Ab\\x0Dc"},
        {"right-to-left override", "abc\xE2\x80\xAE" "txt.exe", "abc\\u{202E}txt.exe"},
        {"zero-width space", "a\xE2\x80\x8B" "b", "a\\u{200B}b"},
        {"isolates and byte order mark", "\xE2\x81\xA6\xEF\xBB\xBF", "\\u{2066}\\u{FEFF}"},
        {"soft hyphen and line separator", "a\xC2\xAD" "b\xE2\x80\xA8", "a\\u{00AD}b\\u{2028}"},
        {"a tag character", "a\xF3\xA0\x81\x81", "a\\u{E0041}"},
        {"letters in UTF-8 stay", "B\xC3\x84R.TXT", "B\xC3\x84R.TXT"},
        {"a no-break space and a symbol stay", "\xC2\xA0\xE2\x99\xA5\xF0\x9F\x98\x80", "\xC2\xA0\xE2\x99\xA5\xF0\x9F\x98\x80"},
        {"a code page 437 letter is no UTF-8", "BILD\x99.EXE", "BILD\\x99.EXE"},
        {"an overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
        {"a surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"a sequence cut short at the end", "a\xE2\x80", "a\\xE2\\x80"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::QuotedForTerminal(c.bytes), c.quoted);
    }
}

TEST(TerminalQuoting, NothingQuotedHoldsAControlByteOrAHiddenCharacter) {
    // Every byte value alone, and every two-byte UTF-8 sequence: what comes out is printable
    // ASCII or a character that shows.
    for (int first = 0; first < 256; ++first) {
        // 0x80 to 0xBF are the UTF-8 continuation bytes. With the 256 first bytes they make 16384
        // strings, valid pairs as well as stray bytes.
        for (int second = 0x80; second < 0xC0; ++second) {
            const std::string bytes{static_cast<char>(first), static_cast<char>(second)};
            const std::string quoted = platform::QuotedForTerminal(bytes);
            for (std::size_t i = 0; i < quoted.size(); ++i) {
                // Where char is signed, a kept byte such as 0xC3 would be negative and wrongly
                // count as below 0x20.
                const auto byte = static_cast<unsigned char>(quoted[i]);
                ASSERT_FALSE(byte < 0x20 || byte == 0x7F) << first << " " << second;
                // A C1 control in UTF-8 never goes out.
                if (byte == 0xC2 && i + 1 < quoted.size()) {
                    // U+0080 to U+009F are encoded as C2 80 to C2 9F, so after a C2 only A0 and up
                    // may follow, as in the no-break space C2 A0.
                    ASSERT_GE(static_cast<unsigned char>(quoted[i + 1]), 0xA0) << first << " " << second;
                }
            }
        }
    }
}

}  // namespace
