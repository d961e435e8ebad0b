// The DOS screen's figure, note and thumbnail in HTML.
#include "site/frame_pages.h"

#include "site/site_pages.h"

namespace exporter {

namespace {

// The thumbnail's width in the index; its height keeps the PC's 4:3.
constexpr int thumbnailWidth = 160;

// The single-size file is the default and the double-size one serves denser displays; width and
// height set only the size shown. `alt` goes in unescaped, so it must already be fit for an
// attribute.
std::string Image(int entryNumber, int width, int height, std::string_view alt) {
    return "<img src=\"" + DosPictureFileName(entryNumber, 1) + "\" srcset=\"" + DosPictureFileName(entryNumber, 2) +
           " 2x\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" alt=\"" +
           std::string(alt) + "\">";
}

}  // namespace

std::string DosScreenSection(int entryNumber, const EntryFrame& frame) {
    // Has to come first: without a screen, `frame` holds only the error, whose message is escaped
    // for the page.
    if (!frame) {
        return "<p class=\"dos-note\">Programmets skärm finns inte med: " + EscapeHtml(frame.error().message) +
               "</p>\n";
    }
    const PictureSize box = PcScreenBox(frame->screen);
    std::string figure =
        "<figure class=\"dos-screen\">\n" + Image(entryNumber, box.width, box.height, "Programmets skärm i DOS") + "\n";
    // The std::string starts the joining, since two plain character pointers cannot be added.
    figure += std::string("<figcaption>") +
              (frame->cut ? "Skärmen när programmet stoppades efter exportens tidsgräns: den stod aldrig still."
                          : "Skärmen när den stått still.") +
              "</figcaption>\n";
    return figure + "</figure>\n";
}

std::string DosScreenThumbnail(int entryNumber, const EntryFrame& frame) {
    if (!frame) return {};
    // Multiplying before dividing keeps the height exact: 160 * 3 / 4 = 120.
    return "<a href=\"" + EntryPageName(entryNumber) + "\">" +
           Image(entryNumber, thumbnailWidth, thumbnailWidth * 3 / 4, "Programmets skärm") + "</a>";
}

}  // namespace exporter
