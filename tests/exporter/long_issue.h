// A made-up issue with many screens, for the tests and the benchmark of the export.
#pragma once

#include <string>

#include "support/issue_builder.h"

namespace testing_support {

// Writes into `folder` (made when missing) an issue of `articles` marked texts of 500 lines each,
// coloured line by line, with a blinking word every 50 lines: 28 screens an article. Returns
// `folder`.
inline std::string MakeLongIssue(const std::string& folder, int articles) {
    IssueBuilder issue;
    issue.title = "L\x86ngt nummer";
    issue.authors = {"Anna"};
    issue.entries.clear();
    issue.loadingScreen = "^030Laddar\r\n";
    for (int a = 1; a <= articles; ++a) {
        std::string text;
        for (int line = 1; line <= 500; ++line) {
            text += "^0" + std::to_string(10 + line % 6) + "Rad " + std::to_string(line) + " av artikel " +
                    std::to_string(a) + (line % 50 == 0 ? " ^142BLINKAR^007" : "") + " med lite text efter koden.\r\n";
        }
        issue.Entry({"Artikel " + std::to_string(a), "A" + std::to_string(a) + ".TXT", "1", "0"}, text);
    }
    return issue.WriteTo(folder);
}

}  // namespace testing_support
