// A made-up issue with many screens, for the tests and the benchmark of the export.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace testing_support {

// Writes into `folder` (made when missing) an issue of `articles` marked texts of 500 lines each,
// coloured line by line, with a blinking word every 50 lines: 28 screens an article. Returns
// `folder`.
inline std::string MakeLongIssue(const std::string& folder, int articles) {
    std::filesystem::create_directories(folder);
    std::ofstream catalogue(folder + "/LUMORA.CFG", std::ios::binary);
    catalogue << "L\x86ngt nummer\r\nAnna\r\n[END]\r\n";
    for (int a = 1; a <= articles; ++a) {
        const std::string name = "A" + std::to_string(a) + ".TXT";
        catalogue << "Artikel " << a << "\r\n" << name << "\r\n1\r\n0\r\n";
        std::ofstream text(folder + "/" + name, std::ios::binary);
        for (int line = 1; line <= 500; ++line) {
            text << "^0" << (10 + line % 6) << "Rad " << line << " av artikel " << a
                 << (line % 50 == 0 ? " ^142BLINKAR^007" : "") << " med lite text efter koden.\r\n";
        }
    }
    std::ofstream(folder + "/LOADING.NOW", std::ios::binary) << "^030Laddar\r\n";
    return folder;
}

}  // namespace testing_support
