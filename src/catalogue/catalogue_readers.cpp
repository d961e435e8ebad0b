// The catalogue LUMORA.CFG: the existence test, the start-up check, the loader and the lookup.
#include "catalogue/catalogue_readers.h"

#include <string>

#include "catalogue/text_reading.h"
#include "core/fatal_error.h"
#include "platform/dos_errors.h"
#include "platform/reader_end.h"
#include "platform/text_file.h"

namespace catalogue {

namespace {

using core::FatalError;

// The catalogue open on the shared handle for the length of one reader. The reader closes it
// itself, so that a failing close stops the reader; if a fatal screen or a run-time stop leaves
// the reader early, the handle is closed on the way out all the same.
class OpenCatalogue {
public:
    explicit OpenCatalogue(core::Reader& r) : r_(r), file_(r.platform.dataFile) {
        file_.OpenRead(catalogueFileName);
    }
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
    bool AtEnd() { return file_.AtEnd(); }
    void Close() { file_.Close(); }
    // Closes the catalogue, then ends the reader on the screen of `which`.
    [[noreturn]] void Fail(FatalError which) {
        file_.Close();
        core::ShowFatalError(r_, which);
    }

private:
    core::Reader& r_;
    platform::TextFile& file_;
};

bool IsEndOfHeader(const std::string& line) { return line == endOfHeader; }

}  // namespace

bool FileExists(core::Reader& r, std::string_view name) {
    if (name.empty()) return false;
    auto& files = r.platform.Files();
    int handle = -1;
    const int error = files.OpenRead(std::string(name), handle);
    // Out of file descriptors or memory says nothing about the file: the run cannot go on.
    if (error == platform::dos::tooManyOpenFiles || error == platform::dos::notEnoughMemory) {
        throw platform::ReaderEnd::RunTimeError(error, std::string(name));
    }
    if (error != 0) return false;
    files.Close(handle);  // a failing close changes nothing: the file could be opened
    return true;
}

void CheckFiles(core::Reader& r) {
    if (!FileExists(r, catalogueFileName)) core::ShowFatalError(r, FatalError::CatalogueUnreadable);
    if (!FileExists(r, loadingScreenFileName)) core::ShowFatalError(r, FatalError::LoadingScreenMissing);

    OpenCatalogue catalogue(r);
    auto& file = catalogue.file();

    // The header: the search for "[END]" starts on line 1, the title line included.
    std::string line;
    do {
        line = ReadLine(file, core::fileNameLength);
    } while (!catalogue.AtEnd() && !IsEndOfHeader(line));
    if (catalogue.AtEnd()) catalogue.Fail(FatalError::CatalogueUnreadable);

    // Every entry to the end of the file, however many there are.
    while (!catalogue.AtEnd()) {
        PassOverLine(file);  // title
        const std::string fileName = ReadLine(file, core::fileNameLength);
        if (!FileExists(r, fileName)) catalogue.Fail(FatalError::FilesMissing);
        PassOverLine(file);  // author number
        PassOverLine(file);  // kind number
    }
    catalogue.Close();
}

void LoadCatalogue(core::Reader& r) {
    auto& s = r.state;
    s.running = true;

    OpenCatalogue catalogue(r);
    auto& file = catalogue.file();

    s.magazineTitle = ReadLine(file, core::titleLength);

    int i = 0;
    std::string line;
    do {
        ++i;
        line = ReadLine(file, core::titleLength);
        if (!IsEndOfHeader(line)) s.authorNames[static_cast<std::size_t>(i)] = line.substr(0, core::authorNameLength);
    } while (!catalogue.AtEnd() && !IsEndOfHeader(line) && i != core::maxAuthors);
    if (catalogue.AtEnd()) catalogue.Fail(FatalError::CatalogueUnreadable);
    if (IsEndOfHeader(line)) {
        s.authorCount = static_cast<std::uint8_t>(i - 1);
    } else {
        // Twenty author lines: "[END]" must come next.
        if (!IsEndOfHeader(ReadLine(file, core::titleLength))) catalogue.Fail(FatalError::TooManyAuthors);
        s.authorCount = static_cast<std::uint8_t>(core::maxAuthors);
    }

    // Entries, at most the table's size; any further ones are left unread. Each number is
    // tested as soon as it is read, so the first faulty one in file order decides.
    int n = 0;
    do {
        ++n;
        const auto at = static_cast<std::size_t>(n);
        s.articleTitle[at] = ReadLine(file, core::articleTitleLength);
        PassOverLine(file);  // file name
        s.articleAuthor[at] = ReadNumberField(file);
        if (s.articleAuthor[at] > s.authorCount) catalogue.Fail(FatalError::BadAuthorNumber);
        s.articleKind[at] = ReadNumberField(file);
        if (s.articleKind[at] > core::External) catalogue.Fail(FatalError::BadKind);
    } while (!catalogue.AtEnd() && n != core::maxArticles);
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
    do {
        line = ReadLine(file, core::titleLength);
    } while (!IsEndOfHeader(line) && !catalogue.AtEnd());
    if (catalogue.AtEnd()) catalogue.Fail(FatalError::CatalogueUnreadable);

    // loadedArticle counts the entries passed over on the way to the wanted one.
    while (s.loadedArticle + 1 != s.currentArticle) {
        ++s.loadedArticle;
        for (int k = 0; k < 4; ++k) PassOverLine(file);
    }
    ++s.loadedArticle;
    PassOverLine(file);  // title
    s.articleFileName = ReadLine(file, core::fileNameLength);
    catalogue.Close();
}

}  // namespace catalogue
