// The exported site's pages: the index with the issue's main screen and its entries, one page
// per entry with its screens one under the other, and the stylesheet they share. Each screen is
// its picture with the screen's text as an invisible, selectable layer over it, row on row.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "exporter/screen_tour.h"

namespace exporter {

// The site's file names are the exporter's own, never taken from the issue.
inline constexpr std::string_view indexPageName = "index.html";
inline constexpr std::string_view styleSheetName = "lumora.css";
// The name of an entry's page: "entry-007.html".
std::string EntryPageName(int entryNumber);

// Which screen a picture shows; the base of its file names.
std::string MainScreenName();
std::string HelpScreenName();
std::string LoadingScreenName();
std::string EntryScreenName(int entryNumber, std::size_t screenIndex);  // index 0-based

// The picture files of a screen: "NAME.png" and "NAME@2x.png", and for the blink's off phase
// "NAME-off.png" and "NAME-off@2x.png".
std::string PictureFileName(std::string_view screenName, int scale, bool offPhase);

// Text for HTML: &, <, > and " written as references. The text is UTF-8.
std::string EscapeHtml(std::string_view text);

std::string StyleSheet();
// What other parts of the export add to the index: a picture per entry for the list (HTML, by
// entry index; an empty one, or none, for an entry without), and HTML after the list.
struct IndexAdditions {
    std::vector<std::string> entryPictures;
    std::string afterList;
};
std::string IndexPage(const IssueScreens& issue, const IndexAdditions& additions = {});

// What other parts of the export add to an entry's page: HTML for its head (before the site's
// stylesheet, whose rules then win), before its screens and after them.
struct EntryAdditions {
    std::string head;
    std::string beforeScreens;
    std::string afterScreens;
};
// The page of issue.entries[index].
std::string EntryPage(const IssueScreens& issue, std::size_t index, const EntryAdditions& additions = {});

}  // namespace exporter
