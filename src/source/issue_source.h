// The issue that a command line names: a folder read where it is, or an archive or disk image
// unpacked into a private folder that lives exactly as long as the object that owns it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/services.h"
#include "system/result.h"

namespace source {

enum class IssueKind { folder, archive, diskImage };

// What an archive or image may hold before it is refused as hostile.
struct Limits {
    std::size_t members = 10000;
    std::uint64_t unpackedBytes = std::uint64_t{256} << 20;  // in all
    std::uint64_t expansion = 1000;                          // the most bytes a member may unpack to per packed byte
};

struct OpenOptions {
    Limits limits{};
    // Called with a one-line report (no line end) while an unpack that has taken longer than
    // `progressAfter` goes on, and once with an empty text when it is over. Null: no reports.
    std::function<void(std::string_view)> progress{};
    std::chrono::milliseconds progressAfter{500};
    // The unpacking helper program; empty: lumora-unpack beside the running program.
    std::string unpackHelper{};
};

// The folder an issue is read from. For an archive or image the object owns a private folder
// (mode 0700) and removes it, with everything in it, in Remove() and in its destructor.
class IssueSource {
public:
    ~IssueSource();
    IssueSource(const IssueSource&) = delete;
    IssueSource& operator=(const IssueSource&) = delete;

    IssueKind Kind() const { return kind_; }
    // PATH as the command line gave it.
    const std::string& Path() const { return path_; }
    // The absolute folder that holds the issue: PATH itself for a folder; for an archive or
    // image the unpacked folder that holds LUMORA.CFG (or the top of the unpacked tree when
    // none does, so the reader shows its own screen for a missing catalogue).
    const std::string& Folder() const { return folder_; }

    // Where the colours chosen for this issue are kept between runs: empty for a folder, whose
    // own LUMORA.CLR is the place; for an archive or image a file in the user's state folder,
    // named after the archive's contents (the archive itself is never written to).
    const std::string& SavedColours() const { return savedColours_; }
    // Puts colours saved in an earlier run into the unpacked issue as its LUMORA.CLR, so the
    // reader starts with them. Without saved colours the issue's own file stays. Call once,
    // before the reader starts; nothing happens for a folder.
    void RestoreSavedColours();
    // Keeps the unpacked LUMORA.CLR in the state folder when the reader has changed it. Call
    // after the reader has ended in order; nothing happens for a folder. Fails with a one-line
    // reason when the colours could not be kept.
    platform::Result<> KeepChangedColours();

    // Removes the private folder now (nothing for a folder). Safe to call more than once; never
    // throws. Not async-signal-safe: call it from the end path, before the process ends by a
    // re-raised signal, never from a signal handler.
    void Remove() noexcept;

    // What an opener hands over: the object owns `privateRoot` (when not empty) from then on.
    struct Parts {
        IssueKind kind = IssueKind::folder;
        std::string path;
        std::string folder;
        std::string privateRoot;
        std::string savedColours;
        int privateLock = -1;  // the descriptor that holds the private folder's lock, closed once it is removed
    };
    explicit IssueSource(Parts parts);

private:
    IssueKind kind_;
    std::string path_;
    std::string folder_;
    std::string privateRoot_;  // the private folder, empty for a folder
    std::string savedColours_;
    std::string colourBytesAtStart_;
    int privateLock_ = -1;  // the private folder's lock, held until it is removed
};

// Opens the issue at `path`. Fails with one line "PATH: reason" (the caller adds its own
// "lumora: "); nothing is then left behind. `environment` says where temporary files go and
// where the colours of an archive are kept (TemporaryBase, SavedColoursFile).
// A SIGTERM, SIGHUP or SIGINT while an archive is unpacked stops the unpack, removes what was
// unpacked and then ends the process by that signal, as it would have ended without the unpack.
platform::Result<std::unique_ptr<IssueSource>> OpenIssue(const std::string& path, platform::Environment& environment,
                                                         const OpenOptions& options = {});

}  // namespace source
