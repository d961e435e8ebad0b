// What a site whose programs run in the page adds to its pages: the Run section of a picture's
// or program's page, the lines that bring the player and its script into that page, and the
// about page that names the emulator, its licence and the issue's files the site carries.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "exporter/issue_bundle.h"
#include "exporter/page_program.h"
#include "site/site_emulator.h"

namespace exporter {

inline constexpr std::string_view aboutPageName = "about.html";

// The lines for the head of a page with a Run section: the player's style and script.
std::string RunHead();
// The Run section: the note that it needs HTTP, the Run and Stop buttons, the place of the DOS
// screen, and the emulator's configuration for `program`; with no program, a note that this
// entry cannot run in the page.
std::string RunSection(const std::optional<PageProgram>& program);
// The end of a page with a Run section: its script, after everything it works on.
std::string RunScript();

// The link from the index to the about page.
std::string AboutLink();
std::string AboutPage(std::string_view issueTitle, const SiteEmulator& emulator, const IssueBundle& bundle);

}  // namespace exporter
