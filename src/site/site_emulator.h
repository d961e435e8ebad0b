// The DOS emulator for the browser that a site carries when its programs run in the page:
// js-dos's player and the WebAssembly build of its emulators, as the project's set-up
// installed them (npm, pinned by a lock file), copied into the site beside its pages.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "site/output_folder.h"
#include "system/result.h"

namespace exporter {

// The folder that holds the emulator's files, beside the exporter in a build and under
// share/lumora when installed.
inline constexpr std::string_view siteEmulatorFolderName = "site-emulator";

// The files the site gets, under these names, each the same in every site: the player, its
// style, the emulator's loader, the DOS emulator and the unpacker of the archive (each
// as JavaScript and WebAssembly), and the emulator's licence.
inline constexpr std::array<std::string_view, 8> siteEmulatorFiles = {
    "js-dos.js",    "js-dos.css", "emulators.js", "wdosbox.js",
    "wdosbox.wasm", "wlibzip.js", "wlibzip.wasm", "js-dos-LICENSE.txt"};
// The page's own script, which starts the player (site_run.js, built into the program).
inline constexpr std::string_view siteRunScriptName = "lumora-run.js";
std::string_view SiteRunScript();

// An npm package of the emulator, as the about page names it.
struct EmulatorPackage {
    std::string name;
    std::string version;
    std::string licence;
};

struct SiteEmulator {
    std::string folder;
    std::vector<EmulatorPackage> packages;  // from the folder's versions.txt
};

// The emulator in `folder`, every file there; the error names what is missing or unreadable.
platform::Result<SiteEmulator> OpenSiteEmulator(const std::string& folder);

// The first of `candidates` that holds the emulator; empty when none does.
std::string FindSiteEmulator(const std::vector<std::string>& candidates);

// Writes the emulator's files and the page's script into the site; returns the bytes written,
// or the error of the first file that could not be read or written.
platform::Result<std::uint64_t> CopySiteEmulator(const SiteEmulator& emulator, OutputFolder& site);

}  // namespace exporter
