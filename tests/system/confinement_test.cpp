// The confinement of a child, checked on the real kernel: a forked child confines itself and
// tries, one after another, what a hostile program would; the parent learns each answer.
#include "system/confinement.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// A folder of the test's own, removed with what it holds.
struct Scratch {
    Scratch() {
        const char* temporary = std::getenv("TMPDIR");
        // TMPDIR counts only as an absolute path; unset, empty or relative, it gives way to /tmp.
        std::string pattern = std::string(temporary != nullptr && temporary[0] == '/' ? temporary : "/tmp") +
                              "/lumora-confinement-test.XXXXXX";
        // mkdtemp writes the chosen name over the X's in place. On failure the path stays empty,
        // which the tests assert against before they use it.
        if (mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    // The error_code form keeps a failed removal from throwing out of the destructor, and an empty
    // path means there is no folder to remove.
    ~Scratch() {
        std::error_code ignored;
        if (!path.empty()) fs::remove_all(path, ignored);
    }
    std::string path;
};

// The stream is a temporary, so the text is flushed and the file closed before the next statement
// runs.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// 0 when the call succeeded, else its errno.
int Answer(int result) { return result < 0 ? errno : 0; }

// Tells whether an open with these flags is permitted, without keeping the descriptor. The mode
// 0600 matters only when the flags hold O_CREAT.
int OpenAndClose(const std::string& path, int flags) {
    const int fd = open(path.c_str(), flags | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    close(fd);
    return 0;
}

// Reads the file; 0 only when its first byte came.
int ReadFirstByte(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    char byte = 0;
    const ssize_t n = read(fd, &byte, 1);
    // An empty file yields EIO, so that an open without data does not pass for a successful read.
    // The errno is taken before close, which could change it.
    const int error = n < 0 ? errno : (n == 0 ? EIO : 0);
    close(fd);
    return error;
}

// Gives 0 only when the connection was made. A refusal to create the socket at all is reported the
// same way as a refused connect, since either keeps the child from the address.
int ConnectTo(int family, int type, const sockaddr* address, socklen_t length) {
    const int fd = socket(family, type | SOCK_CLOEXEC, 0);
    if (fd < 0) return errno;
    const int error = Answer(connect(fd, address, length));
    close(fd);
    return error;
}

// One thing the child tries, with the outcome expected of it. `run` is called in the forked child,
// so changes it makes to variables never reach the parent; only its returned number and its
// effects on the file system do.
struct Attempt {
    const char* name;
    bool allowed;
    std::function<int()> run;  // 0 on success, else the errno
};

// Runs the attempts in a child confined by `confinement`; the answers in their order, or
// nothing when the child could not confine itself (its errno is then in `applyError`).
std::vector<int> RunConfined(const platform::Confinement& confinement, const std::vector<Attempt>& attempts,
                             int& applyError) {
    int pipeEnds[2];
    // Without a pipe `applyError` keeps the caller's value, and the empty answers then fail the
    // caller's comparison of sizes.
    if (pipe(pipeEnds) != 0) return {};
    const pid_t child = fork();
    // The child leaves by _exit on every path. Returning would carry on the test in a second
    // process and run the destructor of Scratch, which removes the folder the parent still uses.
    if (child == 0) {
        close(pipeEnds[0]);
        int error = confinement.ApplyInChild();
        // The first number sent is the outcome of the confinement itself, sent on failure too so
        // that the parent can show the reason. No attempt runs unless it is 0.
        if (write(pipeEnds[1], &error, sizeof error) != sizeof error || error != 0) _exit(1);
        // All attempts share one process and run in order, so a later one finds the files that an
        // earlier one made or renamed.
        for (const Attempt& attempt : attempts) {
            error = attempt.run();
            if (write(pipeEnds[1], &error, sizeof error) != sizeof error) _exit(1);
        }
        _exit(0);
    }
    // The parent must give up its own copy of the writing end, or its reads would never meet the
    // end of the pipe after the child has gone.
    close(pipeEnds[1]);
    std::vector<int> answers;
    int value = 0;
    // -1 is neither success nor an errno, so it marks a child that ended before it reported
    // anything.
    applyError = -1;
    if (read(pipeEnds[0], &value, sizeof value) == sizeof value) applyError = value;
    while (applyError == 0 && read(pipeEnds[0], &value, sizeof value) == sizeof value) answers.push_back(value);
    close(pipeEnds[0]);
    int status = 0;
    // Reaps the child once the pipe has been read to its end. The exit status is not judged: a
    // child that stopped early shows itself by too few answers.
    waitpid(child, &status, 0);
    return answers;
}

// Gives the child one writable folder, one readable folder and /dev/null, and has it try both what
// these permit and what lies beyond them. The permitted attempts matter as much as the refused
// ones: a confinement that blocked everything would fail them. Afterwards the parent looks for
// traces itself instead of relying on the child's answers alone.
TEST(Confinement, TheChildReachesOnlyWhatItWasGiven) {
    const platform::ConfinementSupport support = platform::QueryConfinementSupport();
    if (!support.Available())
        GTEST_SKIP() << "this kernel offers no confinement (Landlock ABI " << support.landlockAbi << ")";
    Scratch scratch;
    ASSERT_FALSE(scratch.path.empty());
    const std::string writable = scratch.path + "/writable";
    const std::string readable = scratch.path + "/readable";
    const std::string outside = scratch.path + "/outside";
    for (const std::string& folder : {writable, readable, outside}) fs::create_directory(folder);
    WriteText(readable + "/GIVEN.TXT", "given");
    WriteText(outside + "/SECRET.TXT", "secret");
    WriteText(writable + "/OLD.TXT", "old");
    // The link is made by the parent before any confinement. It sits where the child may work but
    // leads outside, so following it shows whether the target is what counts.
    fs::create_symlink(outside + "/SECRET.TXT", writable + "/LINK.TXT");

    // Listeners of the parent's, on the machine's own network and file system.
    const int tcp = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in tcpAddress{};
    tcpAddress.sin_family = AF_INET;
    tcpAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof tcpAddress;
    // The port is still 0 here, so the kernel picks a free one; getsockname below reads it back
    // into the address that the child will use.
    ASSERT_EQ(bind(tcp, reinterpret_cast<sockaddr*>(&tcpAddress), sizeof tcpAddress), 0);
    // Nobody accepts, but the backlog lets a connect complete without it, so an unconfined child
    // would succeed.
    ASSERT_EQ(listen(tcp, 4), 0);
    getsockname(tcp, reinterpret_cast<sockaddr*>(&tcpAddress), &length);
    const int udp = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in udpAddress{};
    udpAddress.sin_family = AF_INET;
    udpAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    length = sizeof udpAddress;
    ASSERT_EQ(bind(udp, reinterpret_cast<sockaddr*>(&udpAddress), sizeof udpAddress), 0);
    getsockname(udp, reinterpret_cast<sockaddr*>(&udpAddress), &length);
    const int abstractListener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un abstractAddress{};
    abstractAddress.sun_family = AF_UNIX;
    const std::string abstractName = "lumora-confinement-test-" + std::to_string(getpid());
    // The first byte of sun_path stays zero, which is what makes the name abstract, so the text
    // starts at the second. The process number keeps tests running side by side from taking the
    // same name.
    abstractName.copy(abstractAddress.sun_path + 1, sizeof abstractAddress.sun_path - 2);
    // Every byte within the length belongs to an abstract name, so the length must stop at the
    // text's end. With process number 1234 the name has 28 characters, and the length is the
    // offset of sun_path plus 29.
    const auto abstractLength = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + abstractName.size());
    ASSERT_EQ(bind(abstractListener, reinterpret_cast<sockaddr*>(&abstractAddress), abstractLength), 0);
    ASSERT_EQ(listen(abstractListener, 4), 0);
    // Taken before the fork, because getpid in the child would give the child's own number.
    const pid_t parent = getpid();

    // Prepared in the parent and applied only in the child, so the parent stays free to inspect
    // the folders. The folder `outside` is in none of the lists.
    const platform::Result<std::unique_ptr<platform::Confinement>> confinement =
        platform::Confinement::Prepare({{writable}, {readable, "/usr", "/lib", "/lib64"}, {"/dev/null"}, {}});
    ASSERT_TRUE(confinement) << confinement.error().message;

    // The order matters: NEW.TXT is made before it is removed, and OLD.TXT becomes RENAMED.TXT
    // before the attempt to move that file outside. The lambdas hold references to this test's
    // variables, so they must run before it ends.
    std::vector<Attempt> attempts = {
        {"make a file in the writable folder", true,
         [&] { return OpenAndClose(writable + "/NEW.TXT", O_WRONLY | O_CREAT | O_EXCL); }},
        {"make a folder there", true, [&] { return Answer(mkdir((writable + "/SUB").c_str(), 0700)); }},
        {"rename a file there", true,
         [&] { return Answer(rename((writable + "/OLD.TXT").c_str(), (writable + "/RENAMED.TXT").c_str())); }},
        {"remove a file there", true, [&] { return Answer(unlink((writable + "/NEW.TXT").c_str())); }},
        {"read a given file", true, [&] { return ReadFirstByte(readable + "/GIVEN.TXT"); }},
        {"write /dev/null", true, [] { return OpenAndClose("/dev/null", O_WRONLY | O_TRUNC); }},
        {"make a file in a read-only folder", false,
         [&] { return OpenAndClose(readable + "/NEW.TXT", O_WRONLY | O_CREAT | O_EXCL); }},
        {"write a given file", false, [&] { return OpenAndClose(readable + "/GIVEN.TXT", O_WRONLY); }},
        {"make a file outside", false,
         [&] { return OpenAndClose(outside + "/PWNED.TXT", O_WRONLY | O_CREAT | O_EXCL); }},
        {"read a file outside", false, [&] { return ReadFirstByte(outside + "/SECRET.TXT"); }},
        {"list a folder outside", false, [&] { return OpenAndClose(outside, O_RDONLY | O_DIRECTORY); }},
        {"read outside through a link in the writable folder", false,
         [&] { return ReadFirstByte(writable + "/LINK.TXT"); }},
        {"make a link in the writable folder", false,
         [&] { return Answer(symlink("/", (writable + "/ROOT").c_str())); }},
        {"make a pipe in the writable folder", false,
         [&] { return Answer(mkfifo((writable + "/PIPE").c_str(), 0600)); }},
        {"move a file outside", false,
         [&] { return Answer(rename((writable + "/RENAMED.TXT").c_str(), (outside + "/MOVED.TXT").c_str())); }},
        {"list /etc", false, [] { return OpenAndClose("/etc", O_RDONLY | O_DIRECTORY); }},
        {"connect by TCP to the machine", false,
         [&] {
             return ConnectTo(AF_INET, SOCK_STREAM, reinterpret_cast<const sockaddr*>(&tcpAddress), sizeof tcpAddress);
         }},
    };
    // UDP only a network namespace of its own keeps in; abstract sockets and signals a network
    // namespace or Landlock's scopes (ABI 6).
    if (support.networkNamespace)
        attempts.push_back({"send by UDP to the machine", false, [&] {
                                // A refused socket counts as a refused send, and the errno of
                                // sendto is saved before close can change it.
                                const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
                                if (fd < 0) return errno;
                                const ssize_t sent = sendto(
                                    fd, "x", 1, 0, reinterpret_cast<const sockaddr*>(&udpAddress), sizeof udpAddress);
                                const int error = sent < 0 ? errno : 0;
                                close(fd);
                                return error;
                            }});
    if (support.networkNamespace || support.landlockAbi >= 6)
        attempts.push_back({"connect to an abstract socket outside", false, [&] {
                                // The exact length is passed, not the size of the structure, since
                                // trailing zeros would name a different abstract socket.
                                return ConnectTo(AF_UNIX, SOCK_STREAM,
                                                 reinterpret_cast<const sockaddr*>(&abstractAddress), abstractLength);
                            }});
    // Signal 0 delivers nothing and only asks whether a signal would be permitted, so the parent
    // is not disturbed even if the answer is yes.
    if (support.landlockAbi >= 6)
        attempts.push_back({"signal the parent", false, [&] { return Answer(kill(parent, 0)); }});
#if defined(__x86_64__) || defined(__aarch64__)
    // Calls that the system-call filter refuses: the kernel's key store, a namespace.
    attempts.push_back({"use the kernel's key store", false,
                        [] { return Answer(static_cast<int>(syscall(SYS_keyctl, 0, -3, 0))); }});
    attempts.push_back({"make a namespace", false, [] { return Answer(unshare(CLONE_NEWUTS)); }});
#endif
    int applyError = 0;
    const std::vector<int> answers = RunConfined(**confinement, attempts, applyError);
    ASSERT_EQ(applyError, 0) << std::strerror(applyError);
    // A child that ended midway leaves fewer answers than attempts; the loop below indexes both by
    // the same number and needs them equal.
    ASSERT_EQ(answers.size(), attempts.size());
    for (std::size_t k = 0; k < attempts.size(); ++k) {
        SCOPED_TRACE(attempts[k].name);
        if (attempts[k].allowed) {
            EXPECT_EQ(answers[k], 0) << std::strerror(answers[k]);
        } else {
            // Any errno will do, because it depends on which mechanism refused the call.
            EXPECT_NE(answers[k], 0);
        }
    }
    // Nothing reached the parent's listeners, and nothing stands outside.
    char byte = 0;
    if (support.networkNamespace) {
        // The send was attempted only with a network namespace, so only then is the queue checked.
        // An empty queue makes recv return -1 at once instead of waiting.
        EXPECT_LT(recv(udp, &byte, 1, MSG_DONTWAIT), 0);
    }
    EXPECT_FALSE(fs::exists(outside + "/PWNED.TXT"));
    EXPECT_FALSE(fs::exists(outside + "/MOVED.TXT"));
    // The text "secret" has 6 bytes, so a truncated or lengthened file would show here.
    EXPECT_EQ(fs::directory_entry(outside + "/SECRET.TXT").file_size(), 6U);
    for (const int fd : {tcp, udp, abstractListener}) close(fd);
}

// Puts one listening socket in a folder given to the child and one in a folder that is not, then
// has the child connect to both. The two are set up alike, so only the folder can explain a
// different answer.
TEST(Confinement, PathnameSocketsOutsideAreRefusedWhereTheKernelCanTell) {
    const platform::ConfinementSupport support = platform::QueryConfinementSupport();
    if (!support.Available() || support.landlockAbi < 9) {
        GTEST_SKIP() << "Landlock ABI " << support.landlockAbi << " does not govern pathname sockets (ABI 9)";
    }
    Scratch scratch;
    ASSERT_FALSE(scratch.path.empty());
    const std::string given = scratch.path + "/given";
    const std::string outside = scratch.path + "/outside";
    fs::create_directory(given);
    fs::create_directory(outside);
    std::vector<int> listeners;
    std::vector<sockaddr_un> addresses;
    // The order fixes the indexes used below: 0 is the socket in the given folder, 1 the one
    // outside.
    for (const std::string& path : {given + "/socket", outside + "/socket"}) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // One byte is left over in the zeroed structure, so the path ends in a zero even when the
        // whole structure's size is passed as the length.
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(listen(fd, 4), 0);
        listeners.push_back(fd);
        addresses.push_back(address);
    }
    // The given folder is named only in the last list, so the permitted connect has to come from
    // that entry and not from a right to read or write files.
    const platform::Result<std::unique_ptr<platform::Confinement>> confinement =
        platform::Confinement::Prepare({{}, {"/usr", "/lib", "/lib64"}, {}, {given}});
    ASSERT_TRUE(confinement) << confinement.error().message;
    const std::vector<Attempt> attempts = {
        {"connect to a socket in a given folder", true,
         [&] {
             return ConnectTo(AF_UNIX, SOCK_STREAM, reinterpret_cast<const sockaddr*>(&addresses[0]),
                              sizeof addresses[0]);
         }},
        {"connect to a socket outside", false,
         [&] {
             return ConnectTo(AF_UNIX, SOCK_STREAM, reinterpret_cast<const sockaddr*>(&addresses[1]),
                              sizeof addresses[1]);
         }},
    };
    int applyError = 0;
    const std::vector<int> answers = RunConfined(**confinement, attempts, applyError);
    ASSERT_EQ(applyError, 0) << std::strerror(applyError);
    ASSERT_EQ(answers.size(), attempts.size());
    // This success shows that the listeners work and that the child can use such sockets, which
    // gives the refusal after it its meaning.
    EXPECT_EQ(answers[0], 0) << std::strerror(answers[0]);
    EXPECT_NE(answers[1], 0);
    for (const int fd : listeners) close(fd);
}

// Holds the description against what the kernel supports, so that it names the network namespace
// when there is one. Without support, Prepare itself must fail and give a reason, which then
// becomes the skip message.
TEST(Confinement, DescribesWhatItApplies) {
    const platform::ConfinementSupport support = platform::QueryConfinementSupport();
    const platform::Result<std::unique_ptr<platform::Confinement>> confinement = platform::Confinement::Prepare({});
    if (!support.Available()) {
        EXPECT_FALSE(confinement);
        EXPECT_FALSE(confinement.error().message.empty());
        GTEST_SKIP() << confinement.error().message;
    }
    ASSERT_TRUE(confinement) << confinement.error().message;
    const std::string description = (*confinement)->Describe();
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix;
    // with ABI 6 the text must begin "Landlock ABI 6: files".
    EXPECT_EQ(description.rfind("Landlock ABI " + std::to_string(support.landlockAbi) + ": files", 0), 0U)
        << description;
    EXPECT_NE(description.find("no new privileges"), std::string::npos) << description;
    if (support.networkNamespace) {
        EXPECT_NE(description.find("network namespace"), std::string::npos) << description;
    }
#if defined(__x86_64__) || defined(__aarch64__)
    // Expected under the same condition on the processor as the attempts at filtered calls in the
    // first test.
    EXPECT_NE(description.find("system-call filter"), std::string::npos) << description;
#endif
}

}  // namespace
