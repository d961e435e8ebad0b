// Small helpers shared by the viewer's tests: filling the store, and rows of attributes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/state.h"
#include "issue/article_file.h"
#include "viewer/text_store.h"

namespace viewer_testing {

// Hex digits of attributes for runs of {count, attribute}, padded with `rest` to 80 columns.
inline std::string AttributeRuns(const std::vector<std::pair<int, std::uint8_t>>& runs,
                                 std::uint8_t rest = 0x07) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    auto add = [&](std::uint8_t a) {
        out += hex[a >> 4];
        out += hex[a & 15];
    };
    for (const auto& [count, attribute] : runs) {
        for (int i = 0; i < count; ++i) add(attribute);
    }
    while (out.size() < 160) add(rest);
    return out;
}

// Clears the store, then puts `lines` in it as lines 1 to n with lineCount n.
inline void StoreLines(core::Reader& r, const std::vector<std::string>& lines) {
    issue::ClearTextLines(r);
    for (std::size_t i = 0; i < lines.size(); ++i) r.state.textLines[i + 1] = lines[i];
    r.state.lineCount = static_cast<std::int16_t>(lines.size());
}

// Entry 1 of kind `kind` is the loaded article, with textColour 15 and nothing shown yet.
inline void LoadAsArticle(core::Reader& r, const std::vector<std::string>& lines, core::ArticleKind kind) {
    StoreLines(r, lines);
    r.state.articleCount = 1;
    r.state.articleKind[1] = kind;
    r.state.currentArticle = 1;
    r.state.loadedArticle = 1;
    r.state.textColour = 15;
    r.state.lineCursor = 0;
}

// "Rad 1" to "Rad n".
inline std::vector<std::string> NumberedLines(int n) {
    std::vector<std::string> lines;
    for (int k = 1; k <= n; ++k) lines.push_back("Rad " + std::to_string(k));
    return lines;
}

}  // namespace viewer_testing
