// The whole check: the reader's readers, then the bytes and names of what they read.
#include "check/check.h"

#include "catalogue/catalogue_readers.h"
#include "check/art_checks.h"
#include "check/byte_checks.h"
#include "check/name_checks.h"
#include "check/reader_pass.h"
#include "files/dos_names.h"
#include "issue/file_names.h"
#include "report/report.h"

namespace check {

// Runs every check over one issue and gathers the findings in a single Report. The reader pass
// comes first because its entries decide which article files are looked at; the catalogue, loading
// screen and colour file are checked whatever it found. Text entries get byte and art checks,
// batch files byte checks only, and other kinds neither. CheckNames runs last, and only then are
// the findings sorted and counted by level.
CheckResult CheckIssue(IssueFolder& folder) {
    Report report(folder.Files());
    const ReaderPass pass = RunReaderPass(folder.Files(), report);
    CheckBytes(report, std::string(issue::catalogueFileName), TextRole::catalogue);
    const std::string loading(issue::loadingScreenFileName);
    CheckBytes(report, loading, IsArt(report, loading) ? TextRole::art : TextRole::shownText);
    CheckArt(report, loading);
    CheckBytes(report, std::string(issue::colourFileName), TextRole::colourFile);
    for (const OpenedEntry& entry : pass.entries) {
        const bool text = entry.kind == core::MarkedText || entry.kind == core::PlainText;
        const bool batch = entry.kind == core::External && platform::HasExtension(entry.fileName, ".BAT");
        if (!text && !batch) continue;
        // Batch is tested first, so a batch file is never judged as art; for a text, IsArt picks
        // the role that spares art the TAB and line feed findings.
        const TextRole role = batch                           ? TextRole::batchFile
                              : IsArt(report, entry.fileName) ? TextRole::art
                                                              : TextRole::shownText;
        CheckBytes(report, entry.fileName, role);
        if (text) CheckArt(report, entry.fileName);
        if (!batch) report.Release(entry.fileName);  // a batch file is read again for its commands
    }
    CheckNames(report, pass, folder);

    CheckResult result;
    result.findings = report.Sorted();
    result.errors = report.Count(Level::Error);
    result.warnings = report.Count(Level::Warning);
    result.notes = report.Count(Level::Note);
    return result;
}

}  // namespace check
