// Findings with their places: line maps, the files read once, the order of the report.
#include "report/report.h"

#include <algorithm>

namespace check {

// Turns byte offsets in the checked files into line and column, and collects the findings made
// there. At loads a file through Bytes, which keeps the content and a LineMap of its line starts,
// then places the finding; OnFile needs no content. Both drop repeats through seen_ before Keeps
// counts towards the limit, and Sorted orders what was kept by the number SourceOf gave each file.
LineMap::LineMap(std::string_view bytes) {
    starts_.push_back(0);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) {
            starts_.push_back(i + 1);
        }
    }
}

LineMap::Place LineMap::PlaceOf(std::uint64_t offset) const {
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
    const auto line = static_cast<std::size_t>(after - starts_.begin());
    return {line, static_cast<std::size_t>(offset - starts_[line - 1]) + 1};
}

std::optional<std::string> ReadWholeFile(platform::FileSystem& files, const std::string& name, std::size_t limit) {
    const platform::Result<int> handle = files.OpenRead(name);
    if (!handle) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    bool ok = true;
    // Reaching the limit is no failure: the bytes so far are returned as the content. A failed
    // read discards them.
    while (bytes.size() < limit) {
        const platform::Result<std::size_t> got =
            files.Read(*handle, buffer, std::min(sizeof buffer, limit - bytes.size()));
        if (!got) {
            ok = false;
            break;
        }
        if (*got == 0) break;
        bytes.append(buffer, *got);
    }
    files.Close(*handle);
    if (!ok) return std::nullopt;
    return bytes;
}

Report::Source& Report::SourceOf(std::string_view file) {
    auto it = sources_.find(file);
    if (it == sources_.end()) {
        it = sources_.emplace(std::string(file), Source{}).first;
        // Taken after the insertion, so the first file gets 1. Entries are never erased, which
        // keeps the numbers unique.
        it->second.order = sources_.size();
    }
    return it->second;
}

const std::string* Report::Bytes(std::string_view file) {
    Source& source = SourceOf(file);
    if (!source.lines) {
        source.bytes = ReadWholeFile(files_, std::string(file));
        source.lines.emplace(source.bytes ? std::string_view(*source.bytes) : std::string_view());
    }
    return source.bytes ? &*source.bytes : nullptr;
}

// Ends the life of the pointer Bytes returned. The entry stays, so the file keeps its place in the
// report.
void Report::Release(std::string_view file) {
    Source& source = SourceOf(file);
    source.bytes.reset();
    source.lines.reset();
}

// Counts the dropped findings too; the 200th is kept, the 201st is not.
bool Report::Keeps(std::string_view file, Code code) {
    return ++counts_[{std::string(file), code}] <= maxFindingsOfACode;
}

void Report::At(std::string_view file, std::uint64_t offset, std::size_t length, Code code, std::string message) {
    // Called for its effect: it fills source.lines, which is dereferenced below.
    Bytes(file);
    const Source& source = SourceOf(file);
    const LineMap::Place place = source.lines->PlaceOf(offset);
    if (!seen_.emplace(std::string(file), place.line, place.column, code).second) return;
    if (!Keeps(file, code)) return;
    findings_.push_back({std::string(file), place.line, place.column, place.column + std::max<std::size_t>(length, 1),
                         code, std::move(message)});
}

void Report::OnFile(std::string_view file, Code code, std::string message) {
    // Registers the file without reading it; Sorted looks up each finding's file unchecked.
    SourceOf(file);
    if (!seen_.emplace(std::string(file), 1, 1, code).second) return;
    if (!Keeps(file, code)) return;
    findings_.push_back({std::string(file), 1, 1, 2, code, std::move(message)});
}

std::vector<Finding> Report::Sorted() const {
    std::vector<Finding> sorted = findings_;
    // Stable, so findings at the same place stay in the order they were made.
    std::stable_sort(sorted.begin(), sorted.end(), [&](const Finding& a, const Finding& b) {
        const std::size_t orderA = sources_.find(a.file)->second.order;
        const std::size_t orderB = sources_.find(b.file)->second.order;
        return std::tie(orderA, a.line, a.column) < std::tie(orderB, b.line, b.column);
    });
    return sorted;
}

// Counts only kept findings, not those dropped as repeats or over the limit.
std::size_t Report::Count(Level level) const {
    return static_cast<std::size_t>(
        std::count_if(findings_.begin(), findings_.end(), [&](const Finding& f) { return f.level() == level; }));
}

}  // namespace check
