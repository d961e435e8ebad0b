// The observer that `lumora check` plugs into the reader's own readers: every place where they
// cut a text, leave a file unread, apply a colour code or would end the reader becomes a finding.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/reading_observer.h"
#include "core/state.h"
#include "report/report.h"

namespace check {

// Which reader is running, for the wording of what it reports.
enum class Phase { CheckFiles, LoadCatalogue, LoadColours, LoadingScreen, FindArticleFile, Article };

// A name read from the catalogue's file-name line at `at`.
struct NamedFile {
    std::uint64_t at = 0;
    std::string name;
};

class ReadingListener final : public core::ReadingObserver {
public:
    ReadingListener(Report& report, const core::State& state) : report_(report), state_(state) {}

    // Starts a reader: `file` is the text file it reads lines from (empty for the catalogue).
    void Begin(Phase phase, std::string_view file = {});
    // Offset of store line `line` (1-based) of the text file read last.
    std::uint64_t LineStart(int line) const { return lineStarts_[static_cast<std::size_t>(line - 1)]; }
    int LinesRead() const { return static_cast<int>(lineStarts_.size()); }
    // After drawing line `line`, whose store text is `text`: whether its 80th position was shown.
    bool PositionEightyShown() const { return eightyShown_; }
    void BeginLine() { eightyShown_ = false; }
    // Starts a text whose drawing begins in attribute 15 with no code in force.
    void BeginDrawing() { code_.reset(); }

    // The file names CheckFiles tested, in file order.
    const std::vector<NamedFile>& CheckedNames() const { return checkedNames_; }
    // Where FindArticleFile read the file name it found last.
    std::uint64_t LastFileNameAt() const { return lastFileNameAt_; }
    // Whether the file name at `at` was reported missing.
    bool ReportedMissing(std::uint64_t at) const { return missingAt_.count(at) != 0; }

    void FieldRead(core::TextField field, std::string_view file, std::uint64_t start, std::size_t length,
                   std::size_t kept) override;
    void RestUnread(std::string_view file, std::uint64_t offset) override;
    bool ReadOnPast(core::FatalError which, std::string_view file, std::uint64_t offset,
                    std::string_view text) override;
    bool ReadOnPastBadNumber(std::string_view file, std::uint64_t offset) override;
    void NumberRead(std::string_view file, std::uint64_t offset, std::int32_t value) override;
    void CodeApplied(int line, int position, int value) override;
    void PositionShown(int line, int position, std::uint8_t character, std::uint8_t attribute) override;

private:
    struct CodeInForce {
        std::uint64_t at;
        int value;
        bool reported;
    };
    void TextCut(core::TextField field, std::string_view file, std::uint64_t start, std::size_t length,
                 std::size_t kept);
    void HeaderUnended(std::uint64_t offset);
    // Where the number of the number line starting at `lineStart` stands.
    std::uint64_t NumberAt(std::uint64_t lineStart) const;

    Report& report_;
    const core::State& state_;
    Phase phase_ = Phase::CheckFiles;
    std::string textFile_;
    std::vector<std::uint64_t> lineStarts_;
    std::vector<NamedFile> checkedNames_;
    std::set<std::uint64_t> missingAt_;
    std::uint64_t lastFileNameAt_ = 0;
    struct LastNumber {
        std::string file;
        std::uint64_t at;
        std::int32_t value;
    };
    std::optional<LastNumber> lastNumber_;
    std::optional<CodeInForce> code_;
    bool eightyShown_ = false;
};

// The text of the token at `offset` of `bytes`: up to the next character of code 32 or below,
// at most `limit` characters.
std::string_view TokenAt(const std::string* bytes, std::uint64_t offset, std::size_t limit = 32);
// Code page 437 text as UTF-8 between quotation marks, for messages.
std::string Quoted(std::string_view cp437);

}  // namespace check
