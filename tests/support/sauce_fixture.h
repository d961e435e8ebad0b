// SAUCE records for test fixtures: the trailer an art tool writes at the end of a file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

struct SauceFields {
    std::string_view title = "Sol";
    std::string_view author = "Ada";
    std::string_view group = "Glimt";
    std::uint8_t dataType = 1;  // Character
    std::uint8_t fileType = 1;  // ANSi
    std::uint16_t width = 80;
    std::uint8_t flags = 0;  // bit 0: bright backgrounds
    std::vector<std::string> comments{};
    bool ctrlZ = true;  // the end-of-file mark before the trailer
};

// The bytes that follow a work's content: a Ctrl-Z, the comment block, the 128-byte record.
inline std::string SauceTrailer(const SauceFields& f = {}) {
    auto padded = [](std::string_view text, std::size_t size) {
        std::string out(text.substr(0, size));
        out.resize(size, ' ');
        return out;
    };
    auto little = [](std::uint32_t value, std::size_t bytes) {
        std::string out;
        for (std::size_t k = 0; k < bytes; ++k) out += static_cast<char>((value >> (8 * k)) & 0xFF);
        return out;
    };
    std::string out = f.ctrlZ ? std::string(1, '\x1A') : std::string();
    if (!f.comments.empty()) {
        out += "COMNT";
        for (const std::string& line : f.comments) out += padded(line, 64);
    }
    std::string record = "SAUCE00" + padded(f.title, 35) + padded(f.author, 20) + padded(f.group, 20) + "20270102";
    record += little(0, 4);
    record += static_cast<char>(f.dataType);
    record += static_cast<char>(f.fileType);
    record += little(f.width, 2) + little(0, 2) + little(0, 2) + little(0, 2);
    record += static_cast<char>(f.comments.size());
    record += static_cast<char>(f.flags);
    record += std::string(22, '\0');
    return out + record;
}

}  // namespace testing_support
