// The tour through an issue: the reader's own start-up and main loop, fed keys by a planner
// that looks at the reader's state before every key and keeps the screens it wants.
#include "exporter/screen_tour.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "control/reader_entry.h"
#include "core/state.h"
#include "exporter/headless_services.h"
#include "platform/platform.h"
#include "system/reader_end.h"
#include "text/cp437.h"
#include "text/key_codes.h"

namespace exporter {

namespace {

namespace key = platform::key;
// Any key closes the help; a blank has no action of its own.
constexpr std::uint8_t closeHelp = ' ';

// Every entry takes at most an Enter, a PageDown per page of 18 of its 500 lines and a Right.
constexpr int keyLimit = 4 + core::maxArticles * (3 + core::maxTextLines / control::textWindowRows + 1);

// A reader on headless services. The keyboard and the display outlive it.
struct HeadlessReader {
    HeadlessReader(platform::Keyboard& keyboard, platform::Display& display, platform::FileSystem& files,
                   platform::TimeOfDay now)
        : readOnly(files), clock(now), platform(keyboard, display, clock, runner, environment, readOnly) {}
    ReadOnlyFiles readOnly;
    StoppedClock clock;
    NoProgramRunner runner;
    EmptyEnvironment environment;
    platform::Platform platform;
    core::Reader reader{platform};
};

// The planner: asked for a key each time the reader reads one, when the last key's action has
// run to its end and the screen stands as the user would see it.
class Tour final : public platform::Keyboard {
public:
    Tour(IssueScreens& out, const ScreenKeepingDisplay& display) : out_(out), display_(display) {}
    void Attach(const NoProgramRunner& runner) { runner_ = &runner; }
    void Attach(const core::Reader& reader) { reader_ = &reader; }
    bool Finished() const { return step_ == Step::Done; }
    // Whether the tour gave up: the reader took more keys than a whole issue needs.
    bool GaveUp() const { return gaveUp_; }

    bool KeyWaiting() override { return true; }
    bool WaitForKey(int) override { return true; }
    std::uint8_t ReadKeyCode() override;

private:
    enum class Step { Start, Help, Entries, Leaving, Done };
    struct Key {
        bool extended;
        std::uint8_t code;
    };
    Key Next();
    Key AtEntry();
    Key NextEntryOrLeave();
    EntryScreens& CurrentEntry();
    const platform::CellScreen& Screen() const { return reader_->platform.screen; }

    IssueScreens& out_;
    const ScreenKeepingDisplay& display_;
    const core::Reader* reader_ = nullptr;
    const NoProgramRunner* runner_ = nullptr;
    Step step_ = Step::Start;
    std::optional<std::uint8_t> scanCode_;
    int keys_ = 0;
    int handOversAtSelection_ = 0;
    bool gaveUp_ = false;
};

std::uint8_t Tour::ReadKeyCode() {
    if (scanCode_) {
        const std::uint8_t code = *scanCode_;
        scanCode_.reset();
        return code;
    }
    if (++keys_ > keyLimit) {
        // The reader is ended as it ends itself; TakeScreens reports why.
        gaveUp_ = true;
        throw platform::ReaderEnd::Stopped();
    }
    const Key next = Next();
    if (!next.extended) return next.code;
    scanCode_ = next.code;
    return 0;
}

Tour::Key Tour::Next() {
    switch (step_) {
    case Step::Start:
        out_.mainScreen = Screen();
        step_ = Step::Help;
        return {true, key::f1};
    case Step::Help:
        out_.helpScreen = Screen();
        step_ = Step::Entries;
        return {false, closeHelp};
    case Step::Entries: return AtEntry();
    case Step::Leaving:
        // Answers the exit prompt: no colour was changed, so the reader ends on its banner.
        step_ = Step::Done;
        return {false, key::escape};
    case Step::Done: break;
    }
    throw std::logic_error("the reader asked for a key after its end");
}

Tour::Key Tour::AtEntry() {
    const core::State& s = reader_->state;
    EntryScreens& entry = CurrentEntry();
    const std::int16_t kind = entry.kind;
    if (kind == core::MarkedText || kind == core::PlainText) {
        if (s.loadedArticle != s.currentArticle) return {false, key::enter};
        entry.screens.push_back(Screen());
        if (s.lineCursor < s.lineCount) return {true, key::pageDown};
        return NextEntryOrLeave();
    }
    // A picture or program runs once (a first entry already ran at start-up); an entry of no
    // kind the reader opens is shown as it is selected.
    const bool opens = kind == core::Picture || kind == core::External;
    if (opens && display_.HandOvers() == handOversAtSelection_) return {false, key::enter};
    if (opens) entry.run = runner_->LastRun();
    entry.screens.push_back(Screen());
    return NextEntryOrLeave();
}

Tour::Key Tour::NextEntryOrLeave() {
    const core::State& s = reader_->state;
    if (s.currentArticle < s.articleCount) {
        handOversAtSelection_ = display_.HandOvers();
        return {true, key::right};
    }
    step_ = Step::Leaving;
    return {false, key::escape};
}

EntryScreens& Tour::CurrentEntry() {
    const core::State& s = reader_->state;
    const auto number = s.currentArticle;
    if (out_.entries.empty() || out_.entries.back().number != number) {
        const auto index = static_cast<std::size_t>(number);
        EntryScreens entry;
        entry.number = number;
        entry.kind = s.articleKind[index];
        entry.title = s.articleTitle[index];
        const int author = s.articleAuthor[index];
        if (author >= 1 && author <= core::maxAuthors) entry.author = s.authorNames[static_cast<std::size_t>(author)];
        out_.entries.push_back(std::move(entry));
    }
    return out_.entries.back();
}

// The screen's text, its rows trimmed and the blank ones left out, for a message.
std::string ScreenText(const platform::CellScreen& screen) {
    std::string text;
    for (int row = 1; row <= platform::CellScreen::rows; ++row) {
        std::string line = screen.RowText(row);
        line.erase(line.find_last_not_of(' ') + 1);
        if (line.empty()) continue;
        if (!text.empty()) text += ' ';
        text += line;
    }
    return text;
}

// Keys are never read while the loading screen is drawn.
class NoKeys final : public platform::Keyboard {
public:
    bool KeyWaiting() override { return false; }
    bool WaitForKey(int) override { return false; }
    std::uint8_t ReadKeyCode() override { throw std::logic_error("no key is read here"); }
};

// The loading screen as it rises over `before`, for an issue with no picture or program, whose
// loading screen the reader itself never shows.
platform::CellScreen LoadingScreenOver(const platform::CellScreen& before, platform::FileSystem& files,
                                       platform::TimeOfDay clock) {
    NoKeys keys;
    ScreenKeepingDisplay display;
    HeadlessReader headless(keys, display, files, clock);
    headless.platform.screen = before;
    control::ShowLoadingScreen(headless.reader);
    return headless.platform.screen;
}

// A run-time error that ended the reader: the issue cannot be read, as its report says.
ExportFailure Unreadable(const platform::ReaderEnd& end) {
    std::string report = platform::RunTimeErrorReport(end);
    if (report.rfind("lumora: ", 0) == 0) report.erase(0, 8);
    return {{end.code, std::move(report)}, true};
}

}  // namespace

ExportResult<IssueScreens> TakeScreens(platform::FileSystem& files, platform::TimeOfDay clock) {
    IssueScreens out;
    ScreenKeepingDisplay display;
    Tour tour(out, display);
    HeadlessReader headless(tour, display, files, clock);
    tour.Attach(headless.reader);
    tour.Attach(headless.runner);
    try {
        control::StartUp(headless.reader);
    } catch (const platform::ReaderEnd& end) {
        // The banner after the exit prompt, or a fatal error screen before the first key.
        if (end.kind != platform::ReaderEnd::Kind::stopped) return platform::Unexpected(Unreadable(end));
    }
    if (tour.GaveUp()) {
        return platform::Unexpected(ExportFailure{{0, "the reader did not come to the end of the issue"}, false});
    }
    if (!tour.Finished()) {
        return platform::Unexpected(
            ExportFailure{{0, "the issue cannot be read: " + ScreenText(headless.platform.screen)}, true});
    }
    out.title = headless.reader.state.magazineTitle;
    if (display.HandedOverScreen()) {
        out.loadingScreen = *display.HandedOverScreen();
        return out;
    }
    try {
        out.loadingScreen = LoadingScreenOver(out.mainScreen, files, clock);
    } catch (const platform::ReaderEnd& end) {
        return platform::Unexpected(Unreadable(end));
    }
    return out;
}

}  // namespace exporter
