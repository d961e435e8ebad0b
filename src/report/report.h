// The files the checker reads, each with its bytes and the places of its lines, and the
// findings made in them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "files/file_system.h"
#include "report/finding.h"

namespace check {

// Lines as an editor counts them, so that a finding's place can be jumped to: a line ends at a
// line feed, a carriage return and line feed, or a carriage return alone. In files with
// carriage return and line feed at every line end these are the reader's lines too.
class LineMap {
public:
    explicit LineMap(std::string_view bytes);
    struct Place {
        std::size_t line;
        std::size_t column;
    };
    Place PlaceOf(std::uint64_t offset) const;

private:
    std::vector<std::uint64_t> starts_;
};

// The most bytes of one file the checker holds; the reader itself never needs more than its
// lines, and a stranger's file can be of any size. Findings past them are placed as if the
// last line held went on.
inline constexpr std::size_t maxHeldBytes = 4u << 20;
// The most findings of one code in one file; a stranger's file could otherwise give millions.
inline constexpr std::size_t maxFindingsOfACode = 200;

class Report {
public:
    explicit Report(platform::FileSystem& files) : files_(files) {}

    // The bytes of `file` (at most maxHeldBytes of them), or nothing when it cannot be read.
    // Read once and kept.
    const std::string* Bytes(std::string_view file);
    // A finding at byte `offset` of `file`, concerning `length` bytes (at least one). The same
    // code at the same place is reported once.
    void At(std::string_view file, std::uint64_t offset, std::size_t length, Code code, std::string message);
    // A finding with no place of its own: line 1 of `file`.
    void OnFile(std::string_view file, Code code, std::string message);
    // Lets go of the bytes of `file` once it has been checked; they are read again if asked for.
    void Release(std::string_view file);

    // The findings in file order: files in the order they were first read or named, and
    // within a file by line and column.
    std::vector<Finding> Sorted() const;
    std::size_t Count(Level level) const;

private:
    struct Source {
        std::optional<std::string> bytes;
        std::optional<LineMap> lines;
        std::size_t order = 0;
    };
    Source& SourceOf(std::string_view file);

    platform::FileSystem& files_;
    std::map<std::string, Source, std::less<>> sources_;
    std::vector<Finding> findings_;
    std::set<std::tuple<std::string, std::size_t, std::size_t, Code>> seen_;
    std::map<std::pair<std::string, Code>, std::size_t> counts_;
    // Whether one more finding of `code` in `file` is kept.
    bool Keeps(std::string_view file, Code code);
};

// The whole of `name` through `files`, at most `limit` bytes; nothing when it cannot be opened or
// read.
std::optional<std::string> ReadWholeFile(platform::FileSystem& files, const std::string& name,
                                         std::size_t limit = maxHeldBytes);

}  // namespace check
