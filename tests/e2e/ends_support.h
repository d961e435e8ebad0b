// What the end-to-end tests of the reader's own ends share: a small issue, its main screen, the
// way out, and the reader started through a shell line that prepares its process first.
#pragma once

#include <sys/resource.h>

#include <string>

#include "e2e_checks.h"
#include "harness.h"
#include "issue_folder.h"

// Whether the tests run in the sanitizer build, where faults end the sanitizer's way and
// address-space limits cannot hold.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool sanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool sanitizedBuild = true;
#else
inline constexpr bool sanitizedBuild = false;
#endif
#else
inline constexpr bool sanitizedBuild = false;
#endif

namespace e2e {

inline constexpr bool sanitized = sanitizedBuild;

inline constexpr const char* endsIssueTitle = "Slutnumret";

// An issue of two text entries, both the article `article` (A.TXT unless given).
inline void WriteSmallIssue(const IssueFolder& folder, const std::string& article = "A.TXT") {
    folder.Write("LUMORA.CFG", CrLf({endsIssueTitle, "Anna", "[END]", "Artikeln", article, "1", "1", "Den andra",
                                     article, "1", "1"}));
    folder.Write("LOADING.NOW", "Laddar\r\n");
    if (!folder.Has(article)) folder.Write(article, "Artikeltext\r\n");
}

inline bool ShowsMainScreen(const PtySession& s) { return s.TrimmedRowText(1) == endsIssueTitle; }

// ESC twice from the main screen: the banner and exit code 0.
inline void QuitFromMainScreen(PtySession& s) {
    s.Key("Esc");
    ASSERT_TRUE(s.WaitForText("Tryck på ESC för att avsluta", 25)) << s.Dump();
    s.Key("Esc");
    ASSERT_NO_FATAL_FAILURE(ExpectExit(s, 0));
}

// From the main screen: a colour key, ESC twice, and Enter at the save question.
inline void SaveAChangedColour(PtySession& s) {
    s.Key("F2");
    s.Settle();
    s.Key("Esc");
    ASSERT_TRUE(s.WaitForText("Tryck på ESC", 25)) << s.Dump();
    s.Key("Esc");
    ASSERT_TRUE(s.WaitForText("Vill du spara dem i filen LUMORA.CLR?", 2)) << s.Dump();
    s.Key("Enter");
}

// The reader started by /bin/sh after the shell line `prepare` (ulimit, trap, stty), in the
// shell's place, so the session's process is the reader itself.
inline SessionOptions ReaderAfter(const IssueFolder& folder, const std::string& prepare) {
    SessionOptions options = folder.Reader();
    options.program = "/bin/sh";
    options.arguments = {"-c", prepare + "; exec \"$0\"", LUMORA_PATH};
    return options;
}

// No core files from the signals that dump one: the tests end readers by them on purpose.
inline void NoCoreDumps() {
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
}

}  // namespace e2e
