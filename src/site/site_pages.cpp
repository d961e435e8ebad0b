// The site's HTML and CSS: no script, nothing from outside the folder, UTF-8.
#include "site/site_pages.h"

#include <cstdio>

#include "core/state.h"
#include "exporter/screen_picture.h"
#include "site/site_font.h"
#include "text/cp437.h"

namespace exporter {

namespace {

// One blink cycle of the VGA's text mode: 32 frames at 70 Hz, half of it on, half off.
constexpr int blinkCycleMilliseconds = 457;

std::string Utf8(std::string_view cp437) { return platform::Cp437ToUtf8(cp437); }

std::string KindName(std::int16_t kind) {
    switch (kind) {
    case core::MarkedText:
    case core::PlainText: return "Text";
    case core::Picture: return "Bild";
    case core::External: return "Program";
    default: return "Okänd";
    }
}

// `more` comes before the site's stylesheet, so that the site's own rules win over its rules.
std::string PageHead(std::string_view title, std::string_view more = {}) {
    return "<!DOCTYPE html>\n<html lang=\"sv\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
           EscapeHtml(title) + "</title>\n" + std::string(more) + "<link rel=\"stylesheet\" href=\"" +
           std::string(styleSheetName) + "\">\n</head>\n<body>\n";
}

constexpr std::string_view pageEnd = "</body>\n</html>\n";

std::string Image(std::string_view screenName, bool offPhase) {
    return std::string("<img") + (offPhase ? " class=\"blink\"" : "") + " src=\"" +
           PictureFileName(screenName, 1, offPhase) + "\" srcset=\"" + PictureFileName(screenName, 2, offPhase) +
           " 2x\" width=\"" + std::to_string(pictureWidth) + "\" height=\"" + std::to_string(pictureHeight) +
           "\" alt=\"\">\n";
}

// The screen's rows as text, each in the box of its 16-pixel row; blank rows are left out.
std::string TextLayer(const platform::CellScreen& screen) {
    std::string layer = "<div class=\"text\">\n";
    for (int row = 1; row <= platform::CellScreen::rows; ++row) {
        std::string text = screen.RowText(row);
        text.erase(text.find_last_not_of(' ') + 1);
        if (text.empty()) continue;
        layer += "<span class=\"r" + std::to_string(row) + "\">" + EscapeHtml(text) + "</span>\n";
    }
    return layer + "</div>\n";
}

// A screen: its picture, the off phase over it when cells blink, and the text layer on top.
std::string ScreenFigure(const platform::CellScreen& screen, std::string_view screenName, std::string_view label) {
    std::string figure = "<figure class=\"screen\" aria-label=\"" + EscapeHtml(label) + "\">\n";
    figure += Image(screenName, false);
    if (HasBlinkingCells(screen)) figure += Image(screenName, true);
    figure += TextLayer(screen);
    return figure + "</figure>\n";
}

// `picture` is null when the list has no column of pictures.
std::string EntryRow(const EntryScreens& entry, const std::string* picture) {
    return "<tr><td>" + std::to_string(entry.number) + "</td><td><a href=\"" + EntryPageName(entry.number) + "\">" +
           EscapeHtml(Utf8(entry.title)) + "</a></td><td>" + EscapeHtml(Utf8(entry.author)) + "</td><td>" +
           KindName(entry.kind) + "</td>" + (picture ? "<td>" + *picture + "</td>" : std::string()) + "</tr>\n";
}

std::string EntryLinks(const IssueScreens& issue, std::size_t index) {
    std::string links = "<nav>\n<a href=\"" + std::string(indexPageName) + "\">Innehåll</a>\n";
    if (index > 0) {
        links += "<a href=\"" + EntryPageName(issue.entries[index - 1].number) + "\" rel=\"prev\">Föregående</a>\n";
    }
    if (index + 1 < issue.entries.size()) {
        links += "<a href=\"" + EntryPageName(issue.entries[index + 1].number) + "\" rel=\"next\">Nästa</a>\n";
    }
    return links + "</nav>\n";
}

}  // namespace

std::string EntryPageName(int entryNumber) {
    char name[32];
    std::snprintf(name, sizeof name, "entry-%03d.html", entryNumber);
    return name;
}

std::string MainScreenName() { return "main"; }
std::string HelpScreenName() { return "help"; }
std::string LoadingScreenName() { return "loading"; }

std::string EntryScreenName(int entryNumber, std::size_t screenIndex) {
    char name[48];
    std::snprintf(name, sizeof name, "entry-%03d-%zu", entryNumber, screenIndex + 1);
    return name;
}

std::string PictureFileName(std::string_view screenName, int scale, bool offPhase) {
    std::string name(screenName);
    if (offPhase) name += "-off";
    if (scale == 2) name += "@2x";
    return name + ".png";
}

std::string EscapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::string StyleSheet() {
    std::string css =
        // Whole pixels for every line and margin: each screen then starts on a whole pixel and
        // its picture is shown cell for cell, never shifted between two device pixels.
        "body { margin: 0; padding: 16px; background: #000; color: #aaa; font: 16px/20px sans-serif; }\n"
        "h1 { font-size: 24px; line-height: 32px; margin: 16px 0; }\n"
        "h2 { font-size: 20px; line-height: 24px; margin: 16px 0; }\n"
        "p, nav { margin: 16px 0; }\n"
        "a { color: #5ff; }\n"
        "nav a { margin-right: 1em; }\n"
        "table { border-collapse: collapse; margin: 16px 0; }\n"
        "th, td { text-align: left; padding: 2px 12px 2px 0; line-height: 20px; }\n"
        ".screen { position: relative; width: 720px; height: 400px; margin: 0 0 16px; }\n"
        ".screen img { position: absolute; left: 0; top: 0; width: 720px; height: 400px; }\n"
        // The text lies over the picture, invisible but there to be found, selected and read, in
        // the font the site brings: another monospace font's ascent would move every row.
        "@font-face { font-family: \"" +
        std::string(siteFontFamily) + "\"; src: url(\"" + std::string(siteFontFileName) +
        "\") format(\"truetype\"); font-display: block; }\n"
        ".text { position: absolute; left: 0; top: 0; width: 720px; height: 400px; color: transparent;\n"
        "  font: 13px/16px \"" +
        std::string(siteFontFamily) +
        "\", monospace; letter-spacing: 1.2px; white-space: pre; }\n"
        ".text span { position: absolute; left: 0; width: 720px; height: 16px; overflow: hidden; }\n"
        ".text span::selection { background: rgba(85, 255, 255, 0.4); }\n"
        // Blinking cells: the off-phase picture shows over the on-phase one half of each cycle.
        ".screen .blink { animation: blink " +
        std::to_string(blinkCycleMilliseconds) +
        "ms step-end infinite; }\n"
        "@keyframes blink { 0% { visibility: hidden; } 50% { visibility: visible; } }\n"
        "@media (prefers-reduced-motion: reduce) { .screen .blink { animation: none; visibility: hidden; } }\n"
        // A page whose program runs in it: its buttons, and the DOS screen at twice 320 x 200
        // shown at the PC's 4:3.
        "h1, h2 { font-weight: bold; }\n"
        ".run button { font: inherit; color: #000; background: #aaa; border: 2px outset #fff; padding: 2px 12px; }\n"
        ".run button:disabled { color: #555; }\n"
        ".run .dos .player { width: 640px; height: 480px; }\n"
        // A DOS screen is shown at the PC's 4:3, its pixels kept sharp.
        ".dos-screen { margin: 0 0 16px; }\n"
        ".dos-screen img, td img { display: block; image-rendering: pixelated; }\n";
    for (int row = 1; row <= platform::CellScreen::rows; ++row) {
        css += ".r" + std::to_string(row) + " { top: " + std::to_string((row - 1) * cellHeight) + "px; }\n";
    }
    return css;
}

std::string IndexPage(const IssueScreens& issue, const IndexAdditions& additions) {
    const std::string title = Utf8(issue.title);
    std::string page = PageHead(title);
    page += "<h1>" + EscapeHtml(title) + "</h1>\n";
    page += ScreenFigure(issue.mainScreen, MainScreenName(), "Huvudskärmen");
    bool pictures = false;
    for (const std::string& picture : additions.entryPictures) pictures = pictures || !picture.empty();
    page += "<table>\n<tr><th>Nr</th><th>Titel</th><th>Författare</th><th>Typ</th>" +
            std::string(pictures ? "<th>Bild</th>" : "") + "</tr>\n";
    const std::string none;
    for (std::size_t i = 0; i < issue.entries.size(); ++i) {
        const std::string* picture = i < additions.entryPictures.size() ? &additions.entryPictures[i] : &none;
        page += EntryRow(issue.entries[i], pictures ? picture : nullptr);
    }
    page += "</table>\n" + additions.afterList + "<h2>Hjälpskärmen</h2>\n";
    page += ScreenFigure(issue.helpScreen, HelpScreenName(), "Hjälpskärmen");
    page += "<h2>Laddningsskärmen</h2>\n";
    page += ScreenFigure(issue.loadingScreen, LoadingScreenName(), "Laddningsskärmen");
    return page + std::string(pageEnd);
}

std::string EntryPage(const IssueScreens& issue, std::size_t index, const EntryAdditions& additions) {
    const EntryScreens& entry = issue.entries[index];
    const std::string title = Utf8(entry.title);
    std::string page = PageHead(title + " – " + Utf8(issue.title), additions.head);
    page += EntryLinks(issue, index);
    page += "<h1>" + EscapeHtml(title) + "</h1>\n<p>";
    if (!entry.author.empty()) page += EscapeHtml(Utf8(entry.author)) + ", ";
    page += KindName(entry.kind) + ", nummer " + std::to_string(entry.number) + "</p>\n";
    page += additions.beforeScreens;
    const std::size_t count = entry.screens.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::string label = "Sida " + std::to_string(i + 1) + " av " + std::to_string(count);
        if (count > 1) page += "<h2>" + label + "</h2>\n";
        page += ScreenFigure(entry.screens[i], EntryScreenName(entry.number, i), label);
    }
    return page + additions.afterScreens + EntryLinks(issue, index) + std::string(pageEnd);
}

}  // namespace exporter
