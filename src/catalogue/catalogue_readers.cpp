// The catalogue LUMORA.CFG: the existence test, the start-up check, the loader and the lookup.
#include "catalogue/catalogue_readers.h"

#include <string>

#include "core/fatal_error.h"
#include "core/reading_observer.h"
#include "files/text_file.h"
#include "issue/file_names.h"
#include "issue/text_reading.h"
#include "system/dos_errors.h"
#include "system/reader_end.h"

namespace catalogue {

namespace {

using core::FatalError;
using core::TextField;
using issue::catalogueFileName;
using issue::endOfHeader;
using issue::LineExtent;
using issue::loadingScreenFileName;
using issue::PassOverLine;
using issue::ReadField;
using issue::ReadLine;
using issue::ReadNumberField;

// The catalogue open on the shared handle for the length of one reader. The reader closes it
// itself, so that a failing close stops the reader; if a fatal screen or a run-time stop leaves
// the reader early, the handle is closed on the way out all the same.
class OpenCatalogue {
public:
    explicit OpenCatalogue(core::Reader& r) : r_(r), file_(r.platform.dataFile) { file_.OpenRead(catalogueFileName); }
    OpenCatalogue(const OpenCatalogue&) = delete;
    OpenCatalogue& operator=(const OpenCatalogue&) = delete;
    ~OpenCatalogue() {
        if (!file_.IsOpen()) return;
        try {
            file_.Close();
        } catch (...) {
            // Already on the way out with a stop of its own; that one is reported.
        }
    }

    platform::TextFile& file() { return file_; }
    core::ReadingObserver* observer() { return r_.observer; }
    bool AtEnd() { return file_.AtEnd(); }
    void Close() { file_.Close(); }
    // The fault `which` for what stands at `at`: ends the reader, unless an observer has it
    // read on.
    void Fault(FatalError which, std::uint64_t at, std::string_view text = {}) {
        if (r_.observer != nullptr && r_.observer->ReadOnPast(which, catalogueFileName, at, text)) return;
        Fail(which);
    }
    // The fault `which` for what stands at `at`, after which nothing can be read on.
    [[noreturn]] void End(FatalError which, std::uint64_t at) {
        if (r_.observer != nullptr) r_.observer->ReadOnPast(which, catalogueFileName, at, {});
        Fail(which);
    }
    // Closes the catalogue, then ends the reader on the screen of `which`.
    [[noreturn]] void Fail(FatalError which) {
        file_.Close();
        core::ShowFatalError(r_, which);
    }

private:
    core::Reader& r_;
    platform::TextFile& file_;
};

// A fault found before the catalogue is open: `file` is missing. Ends the reader, unless an
// observer has it read on.
void MissingFile(core::Reader& r, FatalError which, std::string_view file, bool canReadOn) {
    const bool readOn = r.observer != nullptr && r.observer->ReadOnPast(which, file, 0, file);
    if (!readOn || !canReadOn) core::ShowFatalError(r, which);
}

bool IsEndOfHeader(const std::string& line) { return line == endOfHeader; }

}  // namespace

bool FileExists(core::Reader& r, std::string_view name) {
    if (name.empty()) return false;
    auto& files = r.platform.Files();
    const platform::Result<int> handle = files.OpenRead(std::string(name));
    if (!handle) {
        // Out of file descriptors or memory says nothing about the file: the run cannot go on.
        const int error = handle.error().code;
        if (error == platform::dos::tooManyOpenFiles || error == platform::dos::notEnoughMemory) {
            throw platform::ReaderEnd::RunTimeError(error, std::string(name));
        }
        return false;
    }
    files.Close(*handle);  // a failing close changes nothing: the file could be opened
    return true;
}

void CheckFiles(core::Reader& r) {
    if (!FileExists(r, catalogueFileName)) MissingFile(r, FatalError::CatalogueUnreadable, catalogueFileName, false);
    if (!FileExists(r, loadingScreenFileName))
        MissingFile(r, FatalError::LoadingScreenMissing, loadingScreenFileName, true);

    OpenCatalogue catalogue(r);
    auto& file = catalogue.file();

    // The header: the search for "[END]" starts on line 1, the title line included.
    std::string line;
    LineExtent extent;
    do {
        line = ReadLine(file, core::fileNameLength, extent);
    } while (!catalogue.AtEnd() && !IsEndOfHeader(line));
    if (catalogue.AtEnd()) catalogue.End(FatalError::CatalogueUnreadable, extent.start);

    // Every entry to the end of the file, however many there are.
    while (!catalogue.AtEnd()) {
        PassOverLine(file);  // title
        const std::uint64_t at = file.Offset();
        const std::string fileName = ReadField(file, core::fileNameLength, TextField::FileName, catalogue.observer());
        if (!FileExists(r, fileName)) catalogue.Fault(FatalError::FilesMissing, at, fileName);
        PassOverLine(file);  // author number
        PassOverLine(file);  // kind number
    }
    catalogue.Close();
}

namespace {

// The author list after the title: fills authorNames and authorCount. Ends the reader when the
// file ends in it or when "[END]" does not follow twenty authors.
void LoadAuthors(core::State& s, OpenCatalogue& catalogue) {
    auto& file = catalogue.file();
    int i = 0;
    std::string line;
    LineExtent extent;
    do {
        ++i;
        line = ReadLine(file, core::titleLength, extent);
        if (!IsEndOfHeader(line)) {
            s.authorNames[static_cast<std::size_t>(i)] = line.substr(0, core::authorNameLength);
            if (auto* observer = catalogue.observer()) {
                observer->FieldRead(TextField::AuthorName, catalogueFileName, extent.start, extent.length,
                                    core::authorNameLength);
            }
        }
    } while (!catalogue.AtEnd() && !IsEndOfHeader(line) && i != core::maxAuthors);
    if (catalogue.AtEnd()) catalogue.End(FatalError::CatalogueUnreadable, extent.start);
    if (IsEndOfHeader(line)) {
        s.authorCount = static_cast<std::uint8_t>(i - 1);
    } else {
        // Twenty author lines: "[END]" must come next.
        if (!IsEndOfHeader(ReadLine(file, core::titleLength, extent)))
            catalogue.End(FatalError::TooManyAuthors, extent.start);
        s.authorCount = static_cast<std::uint8_t>(core::maxAuthors);
    }
}

}  // namespace

void LoadCatalogue(core::Reader& r) {
    auto& s = r.state;
    s.running = true;

    OpenCatalogue catalogue(r);
    auto& file = catalogue.file();
    auto* observer = catalogue.observer();

    s.magazineTitle = ReadField(file, core::titleLength, TextField::MagazineTitle, observer);
    LoadAuthors(s, catalogue);

    // Entries, at most the table's size; any further ones are left unread. Each number is
    // tested as soon as it is read, so the first faulty one in file order decides.
    int n = 0;
    do {
        ++n;
        const auto at = static_cast<std::size_t>(n);
        s.articleTitle[at] = ReadField(file, core::articleTitleLength, TextField::ArticleTitle, observer);
        PassOverLine(file);  // file name
        const std::uint64_t authorAt = file.Offset();
        s.articleAuthor[at] = ReadNumberField(file, observer);
        if (s.articleAuthor[at] > s.authorCount) catalogue.Fault(FatalError::BadAuthorNumber, authorAt);
        const std::uint64_t kindAt = file.Offset();
        s.articleKind[at] = ReadNumberField(file, observer);
        if (s.articleKind[at] > core::External) catalogue.Fault(FatalError::BadKind, kindAt);
    } while (!catalogue.AtEnd() && n != core::maxArticles);
    if (observer != nullptr && !catalogue.AtEnd()) observer->RestUnread(catalogueFileName, file.Offset());
    catalogue.Close();

    s.articleCount = static_cast<std::int16_t>(n);
    s.currentArticle = 1;
    s.loadedArticle = 0;
    s.textColour = 15;
}

void FindArticleFile(core::Reader& r) {
    auto& s = r.state;
    s.loadedArticle = 0;

    OpenCatalogue catalogue(r);
    auto& file = catalogue.file();

    PassOverLine(file);  // title
    std::string line;
    LineExtent extent;
    do {
        line = ReadLine(file, core::titleLength, extent);
    } while (!IsEndOfHeader(line) && !catalogue.AtEnd());
    if (catalogue.AtEnd()) catalogue.End(FatalError::CatalogueUnreadable, extent.start);

    // loadedArticle counts the entries passed over on the way to the wanted one.
    while (s.loadedArticle + 1 != s.currentArticle) {
        ++s.loadedArticle;
        for (int k = 0; k < 4; ++k) PassOverLine(file);
    }
    ++s.loadedArticle;
    PassOverLine(file);  // title
    s.articleFileName = ReadField(file, core::fileNameLength, TextField::FileName, catalogue.observer());
    catalogue.Close();
}

}  // namespace catalogue
