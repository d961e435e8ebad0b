// Fuzzes the catalogue readers (the start-up check, the loader, the file-name lookup) with
// arbitrary catalogue bytes.
#include <cstdint>
#include <string>

#include "catalogue/catalogue_readers.h"
#include "fuzz/fuzz_support.h"

using fuzz_support::Require;

// Runs the three readers in the order check, load, look up, each on what the one before left in
// the state. An input goes on to the next step only if the last one returned; bytes that are
// turned down earlier are a valid result too.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    testing_support::TestReader t;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    t.files.files["LUMORA.CFG"] = bytes;
    t.files.files["LOADING.NOW"] = "";
    // Every line of the catalogue names an existing file, so the check gets past the entries.
    std::string line;
    for (char c : bytes) {
        if (c == '\r' || c == 26) {
            // The name is cut to the length that a file name can have in the state, so that a
            // longer line still finds its file.
            if (!line.empty()) t.files.files[line.substr(0, core::fileNameLength)] = "";
            line.clear();
        } else {
            line += c;
        }
    }
    // The last line may end with the input and not with an end mark, so it is added here.
    if (!line.empty()) t.files.files[line.substr(0, core::fileNameLength)] = "";

    auto& r = t.reader;
    auto& s = r.state;
    auto checked = testing_support::RunUntilEnd([&] { catalogue::CheckFiles(r); });
    Require(t.files.OpenHandles() == 0);
    if (checked.how != testing_support::Ending::How::Returned) return 0;

    auto loaded = testing_support::RunUntilEnd([&] { catalogue::LoadCatalogue(r); });
    if (loaded.how == testing_support::Ending::How::RunTimeStop) {
        // Code 106 is the one run-time stop the loader may end with; another code aborts.
        Require(loaded.code == 106);
        return 0;
    }
    Require(t.files.OpenHandles() == 0);
    if (loaded.how != testing_support::Ending::How::Returned) return 0;
    Require(s.articleCount >= 1 && s.articleCount <= core::maxArticles);
    Require(s.authorCount <= core::maxAuthors);
    Require(s.magazineTitle.size() <= core::titleLength);
    Require(s.currentArticle == 1 && s.loadedArticle == 0 && s.textColour == 15 && s.running);
    // Slots count from 1, so the tables are checked from 1 up to and including articleCount.
    for (int n = 1; n <= s.articleCount; ++n) {
        Require(s.articleTitle[static_cast<std::size_t>(n)].size() <= core::articleTitleLength);
        Require(s.articleAuthor[static_cast<std::size_t>(n)] <= s.authorCount);
        Require(s.articleKind[static_cast<std::size_t>(n)] <= 3);
    }
    // The lookup takes its entry from currentArticle and must report the same number in
    // loadedArticle.
    for (std::int16_t n = 1; n <= s.articleCount; ++n) {
        s.currentArticle = n;
        auto found = testing_support::RunUntilEnd([&] { catalogue::FindArticleFile(r); });
        Require(t.files.OpenHandles() == 0);
        if (found.how != testing_support::Ending::How::Returned) break;
        Require(s.loadedArticle == n);
        Require(s.articleFileName.size() <= core::fileNameLength);
    }
    return 0;
}
