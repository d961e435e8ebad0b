// The reader's readers in the order the reader runs them: the start-up check, the loader, the
// saved colours, the loading screen, then every entry as Enter would open it.
#include "check/reader_pass.h"

#include <algorithm>

#include "catalogue/catalogue_readers.h"
#include "control/reader_entry.h"
#include "issue/article_file.h"
#include "issue/colour_file.h"
#include "issue/file_names.h"
#include "platform/platform.h"
#include "system/reader_end.h"

namespace check {

namespace {

// Services for a reader that never waits, draws for no one and starts nothing.
struct QuietServices final : platform::Keyboard,
                             platform::Display,
                             platform::Clock,
                             platform::ProgramRunner,
                             platform::Environment {
    bool KeyWaiting() override { return false; }
    std::uint8_t ReadKeyCode() override { return 27; }
    bool WaitForKey(int) override { return false; }
    void Present(const platform::CellScreen&) override {}
    void HandOver(const platform::CellScreen&) override {}
    void TakeBack(const platform::CellScreen&) override {}
    int ScreenMode() const override { return 3; }
    platform::TimeOfDay GetTimeOfDay() override { return {}; }
    platform::Result<> Run(std::string_view, std::string_view) override { return {}; }
    std::string Get(std::string_view) override { return {}; }
};

std::string StopText(const platform::ReaderEnd& stop) {
    return "run-time error " + std::to_string(stop.code) + " (" + platform::DosErrorMeaning(stop.code) + ")";
}

// Runs `step`; false when it ended the reader. A run-time stop other than a number's (which the
// listener reads on past) is a file that cannot be read.
template <typename Step>
bool Survives(Report& report, Step&& step) {
    try {
        step();
        return true;
    } catch (const platform::ReaderEnd& end) {
        if (end.kind == platform::ReaderEnd::Kind::runTimeError) {
            report.OnFile(end.file.empty() ? issue::catalogueFileName : std::string_view(end.file), Code::ReadError,
                          "cannot be read: " + StopText(end));
        }
        return false;
    }
}

bool IsTextKind(int kind) { return kind == core::MarkedText || kind == core::PlainText; }

constexpr int loadingScreenLines = 24;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// What a drawing cannot see of store line `text`, which starts at `lineStart` of `file`:
// carets in the last three columns, codes in a text that shows them, a last column not shown.
void ScanLine(Report& report, const std::string& file, std::uint64_t lineStart, const std::string& text, bool codes,
              bool eightyShown) {
    for (std::size_t p = 0; p < text.size(); ++p) {
        if (text[p] != static_cast<char>(issue::colourCodeMark)) continue;
        const std::uint64_t at = lineStart + p;
        if (codes && p + 3 >= core::textLineLength) {
            report.At(file, at, text.size() - p, Code::CaretAtLineEnd,
                      "a colour code in column " + std::to_string(p + 1) +
                          ": its digits past column 80 count as 0, and a caret in column 80 is never shown but still "
                          "sets the colour of the page below it");
        } else if (!codes && p + 3 < text.size() && IsDigit(text[p + 1]) && IsDigit(text[p + 2]) &&
                   IsDigit(text[p + 3])) {
            report.At(file, at, 4, Code::CodesInPlainText,
                      "a colour code in a plain-text entry is shown as it stands; kind 0 applies colour codes");
        }
    }
    if (text.size() >= core::textLineLength && !eightyShown && text[core::textLineLength - 1] != ' ') {
        report.At(file, lineStart + core::textLineLength - 1, 1, Code::HiddenColumn,
                  "column 80 is never shown: a line shows 79 characters");
    }
}

// Draws lines 1 to `lines` of the text store as the text window draws a page from the top,
// each line going on in the colour the one above left, and scans each line.
void DrawStore(core::Reader& r, ReadingListener& listener, Report& report, const std::string& file, bool codes,
               int lines) {
    auto& screen = r.platform.screen;
    screen.currentAttribute = 15;
    r.state.textColour = 15;
    listener.BeginDrawing();
    const int count = std::min({lines, listener.LinesRead(), static_cast<int>(r.state.lineCount)});
    for (int k = 1; k <= count; ++k) {
        listener.BeginLine();
        screen.MoveCursor(1, 1);
        control::RenderLine(r, k, codes);
        ScanLine(report, file, listener.LineStart(k), r.state.textLines[static_cast<std::size_t>(k)], codes,
                 listener.PositionEightyShown());
    }
}

// Reads text file `file` into the store as LoadTextFile does, then draws it.
bool LoadAndDraw(core::Reader& r, ReadingListener& listener, Report& report, Phase phase, const std::string& file,
                 bool codes, int lines) {
    listener.Begin(phase, file);
    r.state.articleFileName = file;
    issue::ClearTextLines(r);
    try {
        issue::LoadTextFile(r);
    } catch (const platform::ReaderEnd&) {
        return false;
    }
    DrawStore(r, listener, report, file, codes, lines);
    return true;
}

// Opens entry `n` as Enter does; nothing when the lookup ends the reader.
bool OpenEntry(core::Reader& r, ReadingListener& listener, Report& report, int n, ReaderPass& pass) {
    auto& s = r.state;
    const int kind = s.articleKind[static_cast<std::size_t>(n)];
    if (kind < core::MarkedText || kind > core::External) return true;  // opens nothing
    s.currentArticle = static_cast<std::int16_t>(n);
    listener.Begin(Phase::FindArticleFile);
    if (!Survives(report, [&] { catalogue::FindArticleFile(r); })) return false;
    const OpenedEntry entry{n, kind, s.articleFileName, listener.LastFileNameAt()};
    pass.entries.push_back(entry);
    if (!IsTextKind(kind)) return true;
    const bool codes = kind == core::MarkedText;
    if (!LoadAndDraw(r, listener, report, Phase::Article, entry.fileName, codes, core::maxTextLines) &&
        !listener.ReportedMissing(entry.fileNameAt)) {
        report.At(issue::catalogueFileName, entry.fileNameAt, std::max<std::size_t>(entry.fileName.size(), 1),
                  Code::UnopenableEntry,
                  "entry " + std::to_string(n) + " names " + Quoted(entry.fileName) +
                      ", which cannot be opened: the reader stops with a run-time error");
    }
    // One article's bytes at a time: an issue holds up to 250 of them.
    report.Release(entry.fileName);
    return true;
}

}  // namespace

ReaderPass RunReaderPass(platform::FileSystem& files, Report& report) {
    QuietServices quiet;
    platform::Platform platform(quiet, quiet, quiet, quiet, quiet, files);
    core::Reader r(platform);
    ReadingListener listener(report, r.state);
    r.observer = &listener;
    ReaderPass pass;

    listener.Begin(Phase::CheckFiles);
    const bool checked = Survives(report, [&] { catalogue::CheckFiles(r); });
    pass.checkedNames = listener.CheckedNames();
    if (!checked) return pass;
    listener.Begin(Phase::LoadCatalogue);
    if (!Survives(report, [&] { catalogue::LoadCatalogue(r); })) return pass;
    pass.catalogueLoaded = true;

    if (catalogue::FileExists(r, issue::colourFileName)) {
        listener.Begin(Phase::LoadColours);
        Survives(report, [&] { issue::LoadColours(r); });
    }
    const std::string loading(issue::loadingScreenFileName);
    if (catalogue::FileExists(r, loading) &&
        !LoadAndDraw(r, listener, report, Phase::LoadingScreen, loading, true, loadingScreenLines)) {
        report.OnFile(loading, Code::ReadError, "cannot be read: the reader stops with a run-time error");
    }
    for (int n = 1; n <= r.state.articleCount; ++n) {
        if (!OpenEntry(r, listener, report, n, pass)) break;
    }
    return pass;
}

}  // namespace check
