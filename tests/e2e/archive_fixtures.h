// Archives and disk images made at test time: by the Debian tools where they can write the
// format, and byte by byte where the case is one no tool writes (a hostile name, a link, the
// compressions of PKZIP 1.x, an LHA archive).
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_emulator.h"

namespace e2e {

// Whether the program is on PATH.
inline bool HaveTool(std::string_view name) {
    const char* path = std::getenv("PATH");
    return !platform::FindOnSearchPath(name, path != nullptr ? path : "").empty();
}

// Runs a tool found on PATH in `folder` with its output discarded; returns its exit status
// (-1 when it could not be run).
inline int RunTool(const std::vector<std::string>& argv, const std::filesystem::path& folder) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        const int quiet = ::open("/dev/null", O_RDWR);
        ::dup2(quiet, STDIN_FILENO);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline void PutLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline std::uint32_t Crc32(std::string_view data) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char c : data) {
        crc ^= static_cast<unsigned char>(c);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// One member of a ZIP written byte by byte.
struct ZipMember {
    std::string name;
    std::string data;
    std::uint32_t unixMode = 0;  // 0: made on DOS; otherwise the Unix mode (type bits included)
    int method = 0;              // 0 stored; PKZIP 1.x's 1 Shrink, 2 Reduce, 6 Implode
};

// Shrink is LZW over 9-bit codes to begin with; a stream of nothing but literal codes is one
// every unshrinker reads, and it is all a fixture needs.
inline std::string ShrinkLiterals(std::string_view data) {
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    for (const char c : data) {
        bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << count;
        count += 9;
        while (count >= 8) {
            out += static_cast<char>(bits & 0xFF);
            bits >>= 8;
            count -= 8;
        }
    }
    if (count > 0) out += static_cast<char>(bits & 0xFF);
    return out;
}

// The bits of a stream, the first in the lowest bit of each byte, as PKZIP writes them.
class BitWriter {
public:
    void Put(std::uint32_t value, int count) {
        bits_ |= static_cast<std::uint64_t>(value) << count_;
        count_ += count;
        while (count_ >= 8) {
            out_ += static_cast<char>(bits_ & 0xFF);
            bits_ >>= 8;
            count_ -= 8;
        }
    }
    std::string Done() {
        if (count_ > 0) out_ += static_cast<char>(bits_ & 0xFF);
        return out_;
    }

private:
    std::string out_;
    std::uint64_t bits_ = 0;
    int count_ = 0;
};

// Reduce begins with 256 follower sets; all of them empty, every byte follows as 8 bits (the
// escape byte 0x90 doubled as 0x90 0x00).
inline std::string ReduceLiterals(std::string_view data) {
    BitWriter out;
    for (int set = 0; set < 256; ++set) out.Put(0, 6);
    for (const char c : data) {
        out.Put(static_cast<unsigned char>(c), 8);
        if (static_cast<unsigned char>(c) == 0x90) out.Put(0, 8);
    }
    return out.Done();
}

// Implode with two trees (no literal tree): the length and distance trees, each of 64 codes
// of 6 bits, then every byte as a literal: a 1 bit and its 8 bits.
inline std::string ImplodeLiterals(std::string_view data) {
    BitWriter out;
    for (int tree = 0; tree < 2; ++tree) {
        out.Put(3, 8);  // four bytes follow, each 16 codes of 6 bits
        for (int k = 0; k < 4; ++k) out.Put(0xF5, 8);
    }
    for (const char c : data) {
        out.Put(1, 1);
        out.Put(static_cast<unsigned char>(c), 8);
    }
    return out.Done();
}

inline std::string Packed(const ZipMember& m) {
    switch (m.method) {
    case 1: return ShrinkLiterals(m.data);
    case 2: return ReduceLiterals(m.data);
    case 6: return ImplodeLiterals(m.data);
    default: return m.data;
    }
}

inline std::string ZipBytes(const std::vector<ZipMember>& members) {
    std::string local;
    std::string directory;
    for (const ZipMember& m : members) {
        const std::string packed = Packed(m);
        const std::uint32_t crc = Crc32(m.data);
        const auto offset = static_cast<std::uint32_t>(local.size());
        std::string common;
        PutLe(common, 10, 2);                      // version needed
        PutLe(common, 0, 2);                       // flags
        PutLe(common, static_cast<std::uint32_t>(m.method), 2);
        PutLe(common, 0x21, 2);                    // time
        PutLe(common, 0x5A21, 2);                  // date
        PutLe(common, crc, 4);
        PutLe(common, static_cast<std::uint32_t>(packed.size()), 4);
        PutLe(common, static_cast<std::uint32_t>(m.data.size()), 4);
        PutLe(common, static_cast<std::uint32_t>(m.name.size()), 2);
        PutLe(common, 0, 2);                       // extra length
        PutLe(local, 0x04034B50, 4);
        local += common + m.name + packed;
        PutLe(directory, 0x02014B50, 4);
        PutLe(directory, m.unixMode != 0 ? 0x0314 : 0x0014, 2);  // made by Unix or DOS
        directory += common;
        PutLe(directory, 0, 2);                    // comment length
        PutLe(directory, 0, 2);                    // disk
        PutLe(directory, 0, 2);                    // internal attributes
        PutLe(directory, m.unixMode != 0 ? m.unixMode << 16 : 0x20, 4);
        PutLe(directory, offset, 4);
        directory += m.name;
    }
    std::string end;
    PutLe(end, 0x06054B50, 4);
    PutLe(end, 0, 4);
    PutLe(end, static_cast<std::uint32_t>(members.size()), 2);
    PutLe(end, static_cast<std::uint32_t>(members.size()), 2);
    PutLe(end, static_cast<std::uint32_t>(directory.size()), 4);
    PutLe(end, static_cast<std::uint32_t>(local.size()), 4);
    PutLe(end, 0, 2);
    return local + directory + end;
}

inline std::uint16_t Crc16(std::string_view data) {
    std::uint16_t crc = 0;
    for (const char c : data) {
        crc ^= static_cast<unsigned char>(c);
        for (int k = 0; k < 8; ++k) crc = static_cast<std::uint16_t>((crc >> 1) ^ (0xA001 & (0 - (crc & 1))));
    }
    return crc;
}

// LArc's -lz5- is LZSS: a flag byte, then eight items, each a literal byte where its flag bit
// (lowest first) is 1. A stream of nothing but literals is one every decoder reads.
inline std::string Lz5Literals(std::string_view data) {
    std::string out;
    for (std::size_t at = 0; at < data.size(); at += 8) {
        out += '\xFF';
        out.append(data.substr(at, 8));
    }
    return out;
}

// An LHA archive with level-0 headers, as LHarc and LArc on DOS wrote them: members stored
// (-lh0-), or in LArc's -lz5-.
inline std::string LhaBytes(const std::vector<std::pair<std::string, std::string>>& members,
                            std::string_view method = "-lh0-") {
    std::string out;
    for (const auto& [name, data] : members) {
        const std::string packed = method == "-lz5-" ? Lz5Literals(data) : data;
        std::string header(method);
        PutLe(header, static_cast<std::uint32_t>(packed.size()), 4);
        PutLe(header, static_cast<std::uint32_t>(data.size()), 4);
        PutLe(header, 0x5A210021, 4);  // DOS time and date
        header += '\x20';               // attribute
        header += '\0';                 // level 0
        header += static_cast<char>(name.size());
        header += name;
        PutLe(header, Crc16(data), 2);
        unsigned sum = 0;
        for (const char c : header) sum += static_cast<unsigned char>(c);
        out += static_cast<char>(header.size());
        out += static_cast<char>(sum & 0xFF);
        out += header + packed;
    }
    return out + '\0';
}

// A hard disk's partition table in the first sector of `image`: one partition of `type` from
// sector `start` to the end of the image.
inline void WritePartitionTable(const std::filesystem::path& image, std::uint32_t start, std::uint8_t type) {
    std::string d;
    {
        std::ifstream in(image, std::ios::binary);
        d.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::string entry = {'\x80', '\0', '\0', '\0', static_cast<char>(type), '\0', '\0', '\0'};
    PutLe(entry, start, 4);
    PutLe(entry, static_cast<std::uint32_t>(d.size() / 512) - start, 4);
    d.replace(446, 16, entry);
    d[510] = '\x55';
    d[511] = '\xAA';
    WriteBytes(image, d);
}

// A FAT12 image's cluster chain of `name` (8.3, upper case) made to loop back from its third
// cluster to its second. The image must hold the file in its root folder, at least 3 clusters long.
inline void LoopClusterChain(const std::filesystem::path& image, std::string_view name) {
    std::string d;
    {
        std::ifstream in(image, std::ios::binary);
        d.assign(std::istreambuf_iterator<char>(in), {});
    }
    auto word = [&](std::size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(d[at]) | static_cast<unsigned char>(d[at + 1]) << 8); };
    const unsigned sector = word(11), reserved = word(14), fats = static_cast<unsigned char>(d[16]), fatSectors = word(22);
    const std::size_t root = static_cast<std::size_t>(reserved + fats * fatSectors) * sector;
    std::string entryName(11, ' ');
    const std::size_t dot = name.find('.');
    entryName.replace(0, std::min<std::size_t>(dot, 8), name.substr(0, dot));
    if (dot != std::string_view::npos) entryName.replace(8, name.size() - dot - 1, name.substr(dot + 1));
    unsigned cluster = 0;
    for (std::size_t at = root; at < d.size() && d[at] != '\0'; at += 32) {
        if (d.compare(at, 11, entryName) == 0) cluster = word(at + 26);
    }
    auto fatEntry = [&](unsigned n) {
        const unsigned v = word(reserved * sector + n * 3 / 2);
        return n & 1 ? v >> 4 : v & 0xFFF;
    };
    const unsigned second = fatEntry(cluster), third = fatEntry(second);
    for (unsigned copy = 0; copy < fats; ++copy) {
        const std::size_t at = (reserved + copy * fatSectors) * sector + third * 3 / 2;
        unsigned v = word(at);
        v = third & 1 ? (v & 0x000F) | (second << 4) : (v & 0xF000) | second;
        d[at] = static_cast<char>(v & 0xFF);
        d[at + 1] = static_cast<char>(v >> 8);
    }
    WriteBytes(image, d);
}

}  // namespace e2e
