// Pictures, programs and batch files: the loading screen, the child run, the rebuilt main screen.
#include "external/external_items.h"

#include <cstdint>
#include <string>

#include "catalogue/catalogue_readers.h"
#include "core/fatal_error.h"
#include "files/dos_names.h"
#include "issue/article_file.h"
#include "screen/main_screen.h"
#include "viewer/text_store.h"

namespace external {

namespace {

constexpr std::string_view batchExtension = ".BAT";
constexpr std::int16_t lineCountAfterPicture = 1;
constexpr std::int16_t lineCountAfterProgram = 0;

// The common run of both kinds: the loading screen stays up while `start` runs the child (it
// calls RunProgram once), a failed start is reported, and the main screen is rebuilt with no
// article loaded, an empty store and `lineCountAfter` as its line count. lineCursor keeps the
// loading screen's 24.
template <typename Start>
void RunEntry(core::Reader& r, std::int16_t lineCountAfter, Start&& start) {
    viewer::ShowLoadingScreen(r);
    catalogue::FindArticleFile(r);
    start();
    if (r.platform.lastRunError != 0) core::ShowRunError(r);
    r.state.loadedArticle = 0;
    issue::ClearTextLines(r);
    r.state.lineCount = lineCountAfter;
    core::HideCursor(r);
    screen::DrawMainScreen(r);
    screen::ShowArticleInfo(r);
}

}  // namespace

bool IsBatchFile(std::string_view fileName) { return platform::HasExtension(fileName, batchExtension); }

void ShowPicture(core::Reader& r) {
    RunEntry(r, lineCountAfterPicture, [&] { r.platform.RunProgram(r.state.articleFileName, pictureParameters); });
}

void RunExternal(core::Reader& r) {
    RunEntry(r, lineCountAfterProgram, [&] {
        const std::string& fileName = r.state.articleFileName;
        if (IsBatchFile(fileName)) {
            // The interpreter gets the batch file's name as it is found on disk. A catalogue's
            // name (at most 66 characters) always fits the 70 characters of DOS's parameter text
            // after the prefix; found in UTF-8 it may take more bytes, and is still passed whole.
            std::string parameters(commandInterpreterPrefix);
            parameters += r.platform.Files().Locate(fileName);
            r.platform.RunProgram(r.platform.GetEnvironment(commandInterpreterVariable), parameters);
        } else {
            r.platform.RunProgram(fileName, {});
        }
    });
}

}  // namespace external
