// The kernel's own confinement for a child that runs a stranger's bytes: it may write only in
// the folders it is given, read only the paths it is given, and reach no network. Prepared in
// the parent, applied in the child between fork and exec.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <linux/filter.h>

#include "system/result.h"

namespace platform {

// What a confined child may reach. Paths are absolute; one that does not exist is passed over.
// A link among them is followed once, when the confinement is prepared: the rule holds for what
// it named then. Everything the lists do not grant is refused, whatever the file's permissions.
struct ConfinementRules {
    // Read, write, create files and folders in, rename within, remove: everything below each.
    // No links, devices, sockets or pipes may be made there.
    std::vector<std::string> writableFolders;
    // Files, or folders with everything below them, that may be read and executed.
    std::vector<std::string> readablePaths;
    // Device files, or folders of them (/dev/pts), that may be opened for reading and writing
    // and be given ioctls; nothing can be made there.
    std::vector<std::string> devices;
    // Folders whose Unix-domain sockets may be connected to (the X server's /tmp/.X11-unix).
    // Sockets elsewhere may not, where the kernel can refuse that (Landlock ABI 9 and later).
    std::vector<std::string> socketFolders;
};

// What this kernel offers a confined child.
struct ConfinementSupport {
    int landlockAbi = 0;            // the Landlock ABI version; 0 when Landlock is not there
    bool userNamespace = false;     // the child can have a user and network namespace of its own
    bool networkNamespace = false;  // the child can have a network namespace of its own
    // Files confined (Landlock) and the network cut off (a network namespace of its own, or at
    // least Landlock's TCP rules, ABI 4).
    bool Available() const { return landlockAbi >= 1 && (networkNamespace || landlockAbi >= 4); }
};

// What any program of the system reads to start: the programs and libraries, /proc, and the
// dynamic loader's cache and settings. Rules of a confined program begin with these.
std::vector<std::string> ProgramStartPaths();

// The absolute entries of a colon-separated list of paths (LD_LIBRARY_PATH, TERMINFO_DIRS) in
// their order: empty and relative entries are passed over.
std::vector<std::string> AbsoluteEntries(std::string_view list);

// Asks the kernel: the Landlock ABI, and, in a short-lived child of its own, whether namespaces
// can be made. Never throws.
ConfinementSupport QueryConfinementSupport();

// One prepared confinement. The rule set is built in the parent, where allocating and opening
// files is allowed; ApplyInChild only enforces it.
class Confinement {
public:
    // Prepares `rules` with everything this kernel offers. An error whose message is one line
    // for a person ("this kernel offers no Landlock ...") when it offers too little (see
    // ConfinementSupport::Available) or the rule set cannot be made; its code is the DOS meaning
    // of the system call's failure, 0 where the kernel only lacks what is needed.
    static Result<std::unique_ptr<Confinement>> Prepare(const ConfinementRules& rules);
    ~Confinement();
    Confinement(const Confinement&) = delete;
    Confinement& operator=(const Confinement&) = delete;

    // In the child between fork and exec, async-signal-safe: a user and network namespace of
    // its own where the kernel allows one (else a network namespace alone, else only Landlock's
    // TCP rules), no new privileges, the Landlock rule set, then a filter that refuses the
    // system calls a confined program never needs (modules, ptrace, mounts, namespaces, keys,
    // BPF, file handles; see the source). Returns 0, or the errno of the
    // step that failed; the child must then not go on to exec. Confines the calling process for
    // good: call it only in a child.
    int ApplyInChild() const noexcept;

    // What is applied, for a person: "Landlock ABI 11: files, TCP, pathname sockets, signals,
    // abstract sockets; network namespace; no new privileges".
    std::string Describe() const;
    const ConfinementSupport& Support() const { return support_; }

private:
    Confinement() = default;

    ConfinementSupport support_;
    int ruleset_ = -1;
    bool landlockNetwork_ = false;  // TCP handled by Landlock
    bool landlockSockets_ = false;  // pathname Unix sockets handled by Landlock
    bool landlockScoped_ = false;   // signals and abstract sockets scoped
    // The lines written to the child's /proc/self/uid_map and gid_map, made before the fork.
    std::string uidMap_;
    std::string gidMap_;
    std::vector<sock_filter> filter_;  // the system-call filter's program; empty where none is built
};

}  // namespace platform
