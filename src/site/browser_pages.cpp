// The Run section, the player's lines and the about page, in HTML.
#include "site/browser_pages.h"

#include "site/site_pages.h"
#include "source/member_rules.h"

namespace exporter {

namespace {

// An attribute value on several lines: each line feed as a reference, so the value stands on
// one line of the page.
std::string AttributeText(std::string_view text) {
    std::string out;
    for (const char c : EscapeHtml(text)) {
        if (c == '\n') {
            out += "&#10;";
        } else {
            out += c;
        }
    }
    return out;
}

// A file name of the issue as page text: UTF-8 as it stands, other bytes read as code page 437,
// and a control character, which a page cannot hold, as a question mark.
std::string NameText(std::string_view name) {
    std::string text = source::NameAsUtf8(name);
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return EscapeHtml(text);
}

}  // namespace

// The page names its own icon, so that the browser asks the server for none.
std::string RunHead() {
    return "<link rel=\"icon\" href=\"data:,\">\n<link rel=\"stylesheet\" href=\"js-dos.css\">\n<script "
           "src=\"js-dos.js\"></script>\n";
}

std::string RunSection(const std::optional<PageProgram>& program) {
    std::string section = "<section class=\"run\"";
    if (program) section += " data-conf=\"" + AttributeText(PageEmulatorConfiguration(*program)) + "\"";
    section += ">\n<h2>Kör i sidan</h2>\n";
    if (!program) {
        return section +
               "<p>Det här programmet är inget DOS-program som kan köras i sidan: det körs bara i läsaren.</p>\n"
               "</section>\n";
    }
    section +=
        "<p class=\"needs-http\">Programmet körs här i sidan i en DOS-emulator, med numrets filer som "
        "enhet C:, när webbplatsen hämtas över HTTP (till exempel med <code>python3 -m http.server</code> i "
        "dess mapp). Öppnad från en fil visar sidan bara bilden ovan: en webbläsare kör ingen WebAssembly "
        "från <code>file://</code>.</p>\n";
    section += "<p><code>" + EscapeHtml(program->program + (program->tail.empty() ? "" : " " + program->tail)) +
               "</code></p>\n";
    section +=
        "<p><button type=\"button\" class=\"start\">Kör</button>\n"
        "<button type=\"button\" class=\"stop\" hidden>Stoppa</button></p>\n"
        "<div class=\"dos\"></div>\n";
    return section + "</section>\n";
}

std::string RunScript() { return "<script src=\"" + std::string(siteRunScriptName) + "\"></script>\n"; }

std::string AboutLink() {
    return "<p><a href=\"" + std::string(aboutPageName) +
           "\">Om webbplatsen: DOS-emulatorn och numrets filer</a></p>\n";
}

std::string AboutPage(std::string_view issueTitle, const SiteEmulator& emulator, const IssueBundle& bundle) {
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"sv\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>Om webbplatsen – " +
        EscapeHtml(issueTitle) + "</title>\n<link rel=\"stylesheet\" href=\"" + std::string(styleSheetName) +
        "\">\n</head>\n<body>\n<nav>\n<a href=\"" + std::string(indexPageName) +
        "\">Innehåll</a>\n</nav>\n<h1>Om webbplatsen</h1>\n";
    page +=
        "<p>Numrets bilder och program kan köras här i sidorna, i en DOS-emulator för webbläsaren som "
        "webbplatsen själv bär med sig; inget hämtas från någon annan plats.</p>\n<h2>DOS-emulatorn</h2>\n<ul>\n";
    for (const EmulatorPackage& package : emulator.packages) {
        page += "<li>npm-paketet <code>" + EscapeHtml(package.name) + "</code> " + EscapeHtml(package.version) +
                ", licens " + EscapeHtml(package.licence) + "</li>\n";
    }
    page += "</ul>\n<p>Licensens text: <a href=\"js-dos-LICENSE.txt\">js-dos-LICENSE.txt</a>.</p>\n";
    page += "<h2>Numrets filer</h2>\n<p>Arkivet <a href=\"" + std::string(issueBundleName) + "\">" +
            std::string(issueBundleName) +
            "</a> håller numrets egna filer, som emulatorn ser som enhet C:.</p>\n"
            "<table>\n<tr><th>Fil</th><th>Byte</th></tr>\n";
    for (const BundledFile& file : bundle.files) {
        page +=
            "<tr><td><code>" + NameText(file.name) + "</code></td><td>" + std::to_string(file.size) + "</td></tr>\n";
    }
    return page + "</table>\n</body>\n</html>\n";
}

}  // namespace exporter
