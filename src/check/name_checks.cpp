// Name checks: DOS names, letter case, programs, the programs batch files start, unnamed files.
#include "check/name_checks.h"

#include <algorithm>
#include <array>
#include <set>

#include "catalogue/catalogue_readers.h"
#include "files/dos_names.h"
#include "issue/file_names.h"

namespace check {

namespace {

// Compares the names an issue's catalogue uses with the files in its folder and reports where the
// two disagree. CheckNames drives the work from what a ReaderPass collected: first the spelling
// and letter case of the names, then the picture and external entries, whose batch files are read
// line by line. Paths found on the way go into the set `used`, and the last loop reports the
// folder files missing from it, so that loop must run after the others. Lookups yield the folder's
// own spelling, which is what `used` and the listing are compared by.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Upper(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), AsciiUpper);
    return upper;
}

// A catalogue or batch-file path as a folder name: '\' and '/' both separate folders.
std::string FolderName(std::string_view path) {
    std::string name(path);
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

// The folder's file that `path` names as DOS finds it, or nothing.
const FolderFile* FileNamed(IssueFolder& issue, const std::vector<FolderFile>& folder, std::string_view path) {
    // ResolveName gives the path as the folder spells it, so the exact comparison below also works
    // for a name written in another letter case.
    const platform::ResolvedName found = platform::ResolveName(issue.Folders(), {}, path);
    if (!found.Found()) return nullptr;
    for (const FolderFile& f : folder) {
        if (f.name == found.path) return &f;
    }
    return nullptr;
}

bool IsDosPart(std::string_view part) {
    // These two must pass before the split: both start with a full stop, so their base would be
    // empty and refused.
    if (part == "." || part == "..") return true;
    const std::size_t dot = part.find('.');
    const std::string_view base = part.substr(0, dot);
    // The split is at the first full stop: "LUMORA.CFG" gives "LUMORA" and "CFG". With "A.B.C" the
    // extension is "B.C", which fits in three characters, so the second stop needs its own test
    // below.
    const std::string_view extension = dot == std::string_view::npos ? std::string_view() : part.substr(dot + 1);
    if (base.empty() || base.size() > 8 || extension.size() > 3) return false;
    if (extension.find('.') != std::string_view::npos) return false;
    const std::string letters = std::string(base) + std::string(extension);
    return letters.find('/') == std::string::npos && platform::IsPlainDosPath(letters);
}

// The last part of a path, after either separator.
std::string_view LastPart(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The files beside `path` (a file of the folder, as found) that spell its name in another letter case.
std::vector<std::string> OtherCaseSiblings(const std::vector<FolderFile>& folder, std::string_view path) {
    // The separator stays on: "ART/ONE.TXT" gives "ART/". A name without a folder gives an empty
    // part, which any name starts with, so the search for a further '/' is what keeps files of
    // subfolders out.
    const std::string_view folderPart = path.substr(0, path.size() - LastPart(path).size());
    std::vector<std::string> siblings;
    for (const FolderFile& f : folder) {
        const std::string_view name = f.name;
        if (name == path || !name.starts_with(folderPart) ||
            name.find('/', folderPart.size()) != std::string_view::npos)
            continue;
        if (platform::SameLettersWithoutCase(LastPart(path), LastPart(name))) siblings.push_back(f.name);
    }
    return siblings;
}

// The three cases are tried in turn and exclude one another, so a name gets at most one finding
// about its letter case.
void CheckCase(Report& report, IssueFolder& issue, const std::vector<FolderFile>& folder, const NamedFile& named) {
    const platform::ResolvedName found = platform::ResolveName(issue.Folders(), {}, named.name);
    const std::string_view cfg = issue::catalogueFileName;
    const std::size_t length = std::max<std::size_t>(named.name.size(), 1);
    // The exact spelling wins for the reader, but copied to a DOS disk, or unpacked where letter
    // case does not count, only one of the files is kept.
    const std::vector<std::string> siblings =
        found.match == platform::NameMatch::exact ? OtherCaseSiblings(folder, found.path) : std::vector<std::string>{};
    if (!siblings.empty()) {
        std::string names;
        for (const std::string& name : siblings) names += " " + Quoted(name);
        report.At(cfg, named.at, length, Code::AmbiguousName,
                  Quoted(named.name) +
                      " is found as it is spelled, but other files match it in another letter case:" + names +
                      "; on a DOS disk, or unpacked where letter case does not count, only one of them is kept");
    } else if (!found.choices.empty()) {
        std::string names;
        for (const platform::NameChoice& choice : found.choices) {
            for (const std::string& name : choice.names) names += " " + Quoted(name);
        }
        report.At(cfg, named.at, length, Code::AmbiguousName,
                  Quoted(named.name) + " matches several files in another letter case:" + names +
                      "; the first is taken, and DOS keeps only one of them");
    } else if (found.match == platform::NameMatch::otherCase) {
        report.At(cfg, named.at, length, Code::NameCase,
                  Quoted(named.name) + " matches " + Quoted(found.path) +
                      " only in another letter case: DOS and the reader find it, tools that mind case do not");
    }
}

// IsInternal compares words already in upper case, so a name added here must be in upper case too.
// The size must grow with the list: extra names do not compile, and a size too large leaves empty
// entries.
constexpr std::array<std::string_view, 30> internalCommands = {
    "BREAK", "CD",    "CHCP",   "CHDIR", "CLS",  "COPY", "CTTY",   "DATE",     "DEL", "DIR",
    "ECHO",  "ERASE", "EXIT",   "FOR",   "GOTO", "IF",   "LH",     "LOADHIGH", "MD",  "MKDIR",
    "PATH",  "PAUSE", "PROMPT", "RD",    "REM",  "REN",  "RENAME", "RMDIR",    "SET", "SHIFT",
};

bool IsInternal(const std::string& word) {
    return std::find(internalCommands.begin(), internalCommands.end(), word) != internalCommands.end() ||
           word == "TYPE" || word == "VER" || word == "VOL" || word == "VERIFY" || word == "TIME";
}

// "DIR/W" ends after DIR and "ECHO>A" after ECHO. A full stop, a colon and '\' do not end a word,
// so a program named with its drive, folder and extension stays whole.
bool EndsWord(char c) { return std::string_view(" \t/<>|,;=+").find(c) != std::string_view::npos; }

// Whether the folder holds what DOS runs for `word`: the name itself when it has an extension,
// otherwise the name with .COM, .EXE or .BAT, searched in that order.
bool Holds(IssueFolder& issue, const std::string& word, std::set<std::string>& used) {
    std::vector<std::string> candidates;
    if (word.find('.') != std::string::npos) {
        candidates.push_back(word);
    } else {
        for (const char* extension : {".COM", ".EXE", ".BAT"}) candidates.push_back(word + extension);
    }
    // The first hit ends the search: with GO.COM and GO.BAT both present, "GO" marks only GO.COM
    // as used. A batch file found here is marked but not read in its turn.
    for (const std::string& candidate : candidates) {
        const platform::ResolvedName found = platform::ResolveName(issue.Folders(), {}, candidate);
        if (found.Found()) {
            used.insert(found.path);
            return true;
        }
    }
    return false;
}

// Each line of batch file `batch` that starts a program the folder does not hold.
void CheckBatchFile(Report& report, IssueFolder& issue, const std::string& batch, std::set<std::string>& used) {
    const std::string* bytes = report.Bytes(batch);
    if (bytes == nullptr) return;
    std::size_t i = 0;
    while (i < bytes->size()) {
        // Byte 26 (0x1A) is the DOS end-of-file mark. A CR LF pair yields an empty line between
        // its two bytes, which gives no word and is skipped.
        std::size_t lineEnd = bytes->find_first_of("\r\n\x1A", i);
        if (lineEnd == std::string::npos) lineEnd = bytes->size();
        // The search may run into a later line or return npos, the largest value; the tests of p
        // against lineEnd below stop both.
        std::size_t p = bytes->find_first_not_of(" \t@", i);
        std::string word;
        // The second round is for CALL: "CALL GO" gives CALL first, then p moves on to GO. After a
        // bare CALL p is no longer before lineEnd, so nothing is reported.
        for (int tries = 0; tries < 2 && p < lineEnd; ++tries) {
            std::size_t q = p;
            while (q < lineEnd && !EndsWord((*bytes)[q])) ++q;
            word = Upper(bytes->substr(p, q - p));
            while (!word.empty() && word.back() == '.') word.pop_back();  // "ECHO." is ECHO
            if (word != "CALL") break;
            p = bytes->find_first_not_of(" \t", q);
        }
        // Passed over are labels, words starting with '%', whose value is known only when the
        // batch file runs, internal commands and a change of drive such as "A:". The size test
        // guards the last lookup, as p may be npos here.
        const bool skip = word.empty() || word[0] == ':' || word[0] == '%' || IsInternal(word) ||
                          (word.size() == 2 && word[1] == ':') || (bytes->size() > p && (*bytes)[p] == ':');
        if (!skip && p < lineEnd && !Holds(issue, word, used)) {
            report.At(batch, p, word.size(), Code::BatchMissingProgram,
                      "this line starts " + Quoted(word) + ", which the issue does not hold");
        }
        if (lineEnd < bytes->size() && (*bytes)[lineEnd] == '\x1A') break;
        i = lineEnd + 1;
    }
}

void CheckProgram(Report& report, IssueFolder& issue, const std::vector<FolderFile>& folder, const OpenedEntry& entry,
                  std::set<std::string>& used) {
    // Only an external entry has its batch file read; a picture entry that names a .BAT file goes
    // on to the program test below.
    if (entry.kind == core::External && platform::HasExtension(entry.fileName, ".BAT")) {
        CheckBatchFile(report, issue, entry.fileName, used);
        return;
    }
    const FolderFile* f = FileNamed(issue, folder, entry.fileName);
    // A file that is not in the folder gets no finding here, since ReadingListener::ReadOnPast
    // reports missing files.
    if (f == nullptr || f->executable || f->dosProgram) return;
    // An empty file name still gets a span of one byte.
    report.At(issue::catalogueFileName, entry.fileNameAt, std::max<std::size_t>(entry.fileName.size(), 1),
              Code::NotAProgram,
              Quoted(entry.fileName) +
                  " is neither a DOS program (.COM, or .EXE starting with \u201CMZ\u201D) nor "
                  "executable: running it fails");
}

}  // namespace

bool IsDosPath(std::string_view path) {
    const std::string name = FolderName(path);
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = name.find('/', start);
        // For the last part `slash` is npos and substr cuts the huge count down to what is left. A
        // doubled, leading or trailing separator leaves an empty part, which IsDosPart refuses.
        if (!IsDosPart(std::string_view(name).substr(start, slash - start))) return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

void CheckNames(Report& report, const ReaderPass& pass, IssueFolder& issue) {
    // FileNamed returns pointers into this vector, so it must stay unchanged while the checks run.
    const std::vector<FolderFile> folder = issue.List();
    platform::FileSystem& files = issue.Files();
    std::set<std::string> used;
    // The reader opens these files by itself, without an entry, so they count as used from the
    // start.
    for (const std::string_view own : {issue::catalogueFileName, issue::loadingScreenFileName, issue::colourFileName}) {
        used.insert(files.Locate(own));
    }
    for (const NamedFile& named : pass.checkedNames) {
        if (named.name.empty()) continue;
        if (!IsDosPath(named.name)) {
            report.At(issue::catalogueFileName, named.at, named.name.size(), Code::NotDosName,
                      Quoted(named.name) +
                          " is not a DOS name (up to eight characters, a full stop and up to three): "
                          "the DOS emulator cannot open it");
        }
        CheckCase(report, issue, folder, named);
        // A name that failed the checks above still counts as naming its file, so that file is not
        // reported a second time as unnamed.
        used.insert(files.Locate(named.name));
    }
    for (const OpenedEntry& entry : pass.entries) {
        if (entry.kind == core::Picture || entry.kind == core::External)
            CheckProgram(report, issue, folder, entry, used);
    }
    // Without a catalogue read past its header no entry is known, so no file is unnamed.
    if (!pass.catalogueLoaded && pass.checkedNames.empty()) return;
    for (const FolderFile& f : folder) {
        if (used.count(f.name) == 0) report.OnFile(f.name, Code::UnnamedFile, "no entry names this file");
    }
}

}  // namespace check
