// Confinement through Landlock (raw system calls: the C library has no wrappers) and a user and
// network namespace of the child's own.
#include "system/confinement.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "system/dos_errors.h"

namespace platform {

namespace {

// The kernel's interface, spelled out here so that the program does not depend on how new the
// installed kernel headers are. Values as the kernel defines them.
struct RulesetAttributes {
    std::uint64_t handledAccessFs;
    std::uint64_t handledAccessNet;  // ABI 4
    std::uint64_t scoped;            // ABI 6
};
struct __attribute__((packed)) PathBeneathAttributes {
    std::uint64_t allowedAccess;
    std::int32_t parentFd;
};
constexpr unsigned createRulesetVersion = 1U << 0;
constexpr int rulePathBeneath = 1;

constexpr std::uint64_t fsExecute = 1ULL << 0;
constexpr std::uint64_t fsWriteFile = 1ULL << 1;
constexpr std::uint64_t fsReadFile = 1ULL << 2;
constexpr std::uint64_t fsReadDir = 1ULL << 3;
constexpr std::uint64_t fsRemoveDir = 1ULL << 4;
constexpr std::uint64_t fsRemoveFile = 1ULL << 5;
constexpr std::uint64_t fsMakeChar = 1ULL << 6;
constexpr std::uint64_t fsMakeDir = 1ULL << 7;
constexpr std::uint64_t fsMakeReg = 1ULL << 8;
constexpr std::uint64_t fsMakeSock = 1ULL << 9;
constexpr std::uint64_t fsMakeFifo = 1ULL << 10;
constexpr std::uint64_t fsMakeBlock = 1ULL << 11;
constexpr std::uint64_t fsMakeSym = 1ULL << 12;
constexpr std::uint64_t fsRefer = 1ULL << 13;                 // ABI 2
constexpr std::uint64_t fsTruncate = 1ULL << 14;              // ABI 3
constexpr std::uint64_t fsIoctlDev = 1ULL << 15;              // ABI 5
constexpr std::uint64_t fsResolveUnix = 1ULL << 16;           // ABI 9
constexpr std::uint64_t netBindTcp = 1ULL << 0;               // ABI 4
constexpr std::uint64_t netConnectTcp = 1ULL << 1;            // ABI 4
constexpr std::uint64_t scopeAbstractUnixSocket = 1ULL << 0;  // ABI 6
constexpr std::uint64_t scopeSignal = 1ULL << 1;              // ABI 6

// The file-system rights this program knows, as far as the kernel's ABI has them.
std::uint64_t HandledFs(int abi) {
    std::uint64_t rights = fsExecute | fsWriteFile | fsReadFile | fsReadDir | fsRemoveDir | fsRemoveFile | fsMakeChar |
                           fsMakeDir | fsMakeReg | fsMakeSock | fsMakeFifo | fsMakeBlock | fsMakeSym;
    if (abi >= 2) rights |= fsRefer;
    if (abi >= 3) rights |= fsTruncate;
    if (abi >= 5) rights |= fsIoctlDev;
    if (abi >= 9) rights |= fsResolveUnix;
    return rights;
}

constexpr std::uint64_t readRights = fsExecute | fsReadFile | fsReadDir;
constexpr std::uint64_t writeRights =
    readRights | fsWriteFile | fsTruncate | fsRemoveDir | fsRemoveFile | fsMakeDir | fsMakeReg | fsRefer;
constexpr std::uint64_t deviceRights = fsReadFile | fsWriteFile | fsTruncate | fsIoctlDev | fsReadDir;
constexpr std::uint64_t socketRights = fsResolveUnix;
// The rights that make sense on a file rather than a folder.
constexpr std::uint64_t fileRights = fsExecute | fsWriteFile | fsReadFile | fsTruncate | fsIoctlDev | fsResolveUnix;

int LandlockAbi() {
    const long abi = syscall(SYS_landlock_create_ruleset, nullptr, 0, createRulesetVersion);
    return abi < 0 ? 0 : static_cast<int>(abi);
}

// Writes all of `text` to the file `path`, in the child (async-signal-safe). 0 or errno.
int WriteWhole(const char* path, const char* text, std::size_t size) {
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, text + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            close(fd);
            return error;
        }
        done += static_cast<std::size_t>(n);
    }
    close(fd);
    return 0;
}

// A user namespace of the caller's own in which the caller keeps its user and group, together
// with a network namespace: async-signal-safe. 0 or errno.
int EnterUserAndNetworkNamespace(const std::string& uidMap, const std::string& gidMap) {
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) return errno;
    // Without "deny" an unprivileged process may not write its group map.
    static constexpr char deny[] = "deny";
    if (const int error = WriteWhole("/proc/self/setgroups", deny, sizeof deny - 1); error != 0 && error != ENOENT) {
        return error;
    }
    if (const int error = WriteWhole("/proc/self/uid_map", uidMap.data(), uidMap.size()); error != 0) return error;
    return WriteWhole("/proc/self/gid_map", gidMap.data(), gidMap.size());
}

std::string IdMap(unsigned id) {
    const std::string number = std::to_string(id);
    return number + " " + number + " 1\n";
}

// Opens `path` for a rule; -1 when it is not there.
int OpenForRule(const std::string& path, bool& isFolder) {
    const int fd = open(path.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        close(fd);
        return -1;
    }
    isFolder = S_ISDIR(status.st_mode);
    return fd;
}

// The architecture the program was built for, as the kernel's system-call filter names it;
// 0 where the filter below is not built (its numbers are this architecture's).
#if defined(__x86_64__)
constexpr std::uint32_t filterArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t filterArchitecture = AUDIT_ARCH_AARCH64;
#else
constexpr std::uint32_t filterArchitecture = 0;
#endif

// The system calls a confined program never needs and that reach past what Landlock governs:
// the kernel's modules and images, other processes' memory, file handles that open any file on
// a file system, namespaces, mounts, keys, BPF programs, performance counters, the clock.
// Each answers EPERM. A sanitizer build keeps ptrace: LeakSanitizer stops the program's threads
// with it at the end, and without it aborts a helper that did nothing wrong.
#if defined(__SANITIZE_ADDRESS__)
#define LUMORA_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMORA_SANITIZED 1
#endif
#endif
constexpr long refusedCalls[] = {
#ifndef LUMORA_SANITIZED
    SYS_ptrace,
#endif
    SYS_process_vm_readv,
    SYS_process_vm_writev,
    SYS_kexec_load,
    SYS_kexec_file_load,
    SYS_init_module,
    SYS_finit_module,
    SYS_delete_module,
    SYS_bpf,
    SYS_perf_event_open,
    SYS_userfaultfd,
    SYS_keyctl,
    SYS_add_key,
    SYS_request_key,
    SYS_mount,
    SYS_umount2,
    SYS_pivot_root,
    SYS_chroot,
    SYS_swapon,
    SYS_swapoff,
    SYS_reboot,
    SYS_setns,
    SYS_unshare,
    SYS_open_by_handle_at,
    SYS_name_to_handle_at,
    SYS_acct,
    SYS_quotactl,
    SYS_settimeofday,
    SYS_clock_settime,
    SYS_adjtimex,
    SYS_fsopen,
    SYS_fsmount,
    SYS_move_mount,
    SYS_open_tree,
};

// The filter's program: another architecture's calls are refused whole (their numbers mean
// other calls), as are x32 calls on x86-64; the calls above answer EPERM; the rest pass.
std::vector<sock_filter> SystemCallFilter() {
    std::vector<sock_filter> program;
    if (filterArchitecture == 0) return program;
    constexpr std::size_t count = sizeof refusedCalls / sizeof refusedCalls[0];
    const auto jump = [](std::uint32_t value, std::size_t ifEqual, std::size_t ifNot) {
        return sock_filter{BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint8_t>(ifEqual),
                           static_cast<std::uint8_t>(ifNot), value};
    };
    const auto statement = [](std::uint16_t code, std::uint32_t value) { return sock_filter{code, 0, 0, value}; };
    program.push_back(statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
    program.push_back(jump(filterArchitecture, 1, 0));
    program.push_back(statement(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
    program.push_back(statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
#if defined(__x86_64__)
    program.push_back(sock_filter{BPF_JMP | BPF_JGE | BPF_K, 0, 1, 0x40000000U});
    program.push_back(statement(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM));
#endif
    // Each refused call jumps to the EPERM answer after the list; the last one falls to ALLOW.
    for (std::size_t k = 0; k < count; ++k) {
        program.push_back(jump(static_cast<std::uint32_t>(refusedCalls[k]), count - k, 0));
    }
    program.push_back(statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    program.push_back(statement(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM));
    return program;
}

}  // namespace

ConfinementSupport QueryConfinementSupport() {
    ConfinementSupport support;
    support.landlockAbi = LandlockAbi();
    const std::string uidMap = IdMap(geteuid());
    const std::string gidMap = IdMap(getegid());
    int answer[2];
    if (pipe2(answer, O_CLOEXEC) != 0) return support;
    // No handler of the caller's may run in the short-lived child.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &previous);
    const pid_t child = fork();
    if (child == 0) {
        close(answer[0]);
        char result = 'n';
        if (EnterUserAndNetworkNamespace(uidMap, gidMap) == 0) {
            result = 'u';
        } else if (unshare(CLONE_NEWNET) == 0) {
            result = 'r';
        }
        [[maybe_unused]] const ssize_t written = write(answer[1], &result, 1);
        _exit(0);
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    close(answer[1]);
    if (child > 0) {
        char result = 'n';
        ssize_t n;
        do {
            n = read(answer[0], &result, 1);
        } while (n < 0 && errno == EINTR);
        // Reaped here; where the caller ignores SIGCHLD it is gone already, which does no harm.
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {}
        support.userNamespace = n == 1 && result == 'u';
        support.networkNamespace = n == 1 && (result == 'u' || result == 'r');
    }
    close(answer[0]);
    return support;
}

namespace {

// Grants `rights` (of those the rule set `ruleset` handles) on each of `paths` that exists; a
// file is granted only what a file can be granted.
Result<> AddRules(int ruleset, std::uint64_t handled, const std::vector<std::string>& paths, std::uint64_t rights) {
    for (const std::string& path : paths) {
        bool isFolder = false;
        const int fd = OpenForRule(path, isFolder);
        if (fd < 0) continue;
        PathBeneathAttributes rule{rights & handled & (isFolder ? ~std::uint64_t{0} : fileRights), fd};
        const long added =
            rule.allowedAccess == 0 ? 0 : syscall(SYS_landlock_add_rule, ruleset, rulePathBeneath, &rule, 0U);
        const int error = errno;
        close(fd);
        if (added != 0) {
            return Fail(DosErrorForErrno(error),
                        "cannot add the Landlock rule for " + path + ": " + std::strerror(error));
        }
    }
    return {};
}

}  // namespace

Result<std::unique_ptr<Confinement>> Confinement::Prepare(const ConfinementRules& rules) {
    std::unique_ptr<Confinement> confinement(new Confinement());
    Confinement& c = *confinement;
    c.support_ = QueryConfinementSupport();
    if (c.support_.landlockAbi < 1) {
        return Fail(0, "this kernel offers no Landlock, which confines what a program may open");
    }
    if (!c.support_.Available()) {
        return Fail(0, "this kernel neither allows a network namespace nor has Landlock's network rules (ABI 4)");
    }
    const int abi = c.support_.landlockAbi;
    const std::uint64_t handled = HandledFs(abi);
    RulesetAttributes attributes{handled, 0, 0};
    std::size_t size = sizeof attributes.handledAccessFs;
    if (abi >= 4) {
        attributes.handledAccessNet = netBindTcp | netConnectTcp;
        size = offsetof(RulesetAttributes, scoped);
        c.landlockNetwork_ = true;
    }
    if (abi >= 6) {
        attributes.scoped = scopeAbstractUnixSocket | scopeSignal;
        size = sizeof attributes;
        c.landlockScoped_ = true;
    }
    c.landlockSockets_ = (handled & fsResolveUnix) != 0;
    const long ruleset = syscall(SYS_landlock_create_ruleset, &attributes, size, 0U);
    if (ruleset < 0) {
        const int error = errno;
        return Fail(DosErrorForErrno(error), std::string("cannot make a Landlock rule set: ") + std::strerror(error));
    }
    c.ruleset_ = static_cast<int>(ruleset);

    const std::pair<const std::vector<std::string>*, std::uint64_t> granted[] = {
        {&rules.writableFolders, writeRights},
        {&rules.readablePaths, readRights},
        {&rules.devices, deviceRights},
        {&rules.socketFolders, socketRights},
    };
    for (const auto& [paths, rights] : granted) {
        if (Result<> added = AddRules(c.ruleset_, handled, *paths, rights); !added) {
            return Fail(std::move(added).error());
        }
    }
    c.uidMap_ = IdMap(geteuid());
    c.gidMap_ = IdMap(getegid());
    c.filter_ = SystemCallFilter();
    return confinement;
}

std::vector<std::string> ProgramStartPaths() {
    return {"/usr", "/lib",  "/lib32",           "/lib64",          "/libx32",
            "/bin", "/proc", "/etc/ld.so.cache", "/etc/ld.so.conf", "/etc/ld.so.conf.d"};
}

std::vector<std::string> AbsoluteEntries(std::string_view list) {
    std::vector<std::string> entries;
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        const std::string_view entry = list.substr(0, colon);
        if (!entry.empty() && entry.front() == '/') entries.emplace_back(entry);
        if (colon == std::string_view::npos) break;
        list.remove_prefix(colon + 1);
    }
    return entries;
}

Confinement::~Confinement() {
    if (ruleset_ >= 0) close(ruleset_);
}

int Confinement::ApplyInChild() const noexcept {
    if (support_.userNamespace) {
        if (const int error = EnterUserAndNetworkNamespace(uidMap_, gidMap_); error != 0) return error;
    } else if (support_.networkNamespace) {
        if (unshare(CLONE_NEWNET) != 0) return errno;
    }
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return errno;
    if (syscall(SYS_landlock_restrict_self, ruleset_, 0U) != 0) return errno;
    if (!filter_.empty()) {
        sock_fprog program{static_cast<unsigned short>(filter_.size()), const_cast<sock_filter*>(filter_.data())};
        if (prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) != 0) return errno;
    }
    return 0;
}

std::string Confinement::Describe() const {
    std::string text = "Landlock ABI " + std::to_string(support_.landlockAbi) + ": files";
    if (landlockNetwork_) text += ", TCP";
    if (landlockSockets_) text += ", pathname sockets";
    if (landlockScoped_) text += ", signals, abstract sockets";
    if (support_.userNamespace) {
        text += "; user and network namespace";
    } else if (support_.networkNamespace) {
        text += "; network namespace";
    }
    if (!filter_.empty()) text += "; system-call filter";
    return text + "; no new privileges";
}

}  // namespace platform
