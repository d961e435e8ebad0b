// Child programs as jobs: process groups, the terminal's foreground, stops and ends together.
#include "system/job_control.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <cerrno>
#include <chrono>
#include <ctime>

namespace platform {

namespace {

// How long a child's group has to end after the signal that ends it, before SIGKILL.
constexpr int endGraceMilliseconds = 2000;
// How long SIGKILL is given to take effect.
constexpr int killGraceMilliseconds = 1000;
// Members of the group that are not the reader's children end without telling it, so while
// waiting for a group to end its emptiness is looked at this often.
constexpr int groupCheckMilliseconds = 20;

// Stops the reader as a job stops, by SIGTSTP's default action, and returns once it has been
// continued. In an orphaned process group the system discards the stop and this returns at
// once. SIGTSTP is blocked around it (JobSignals), so it is raised pending and let through.
void StopReader() {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    struct sigaction previous {};
    sigaction(SIGTSTP, &standard, &previous);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    raise(SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    sigaction(SIGTSTP, &previous, nullptr);
}

timespec Milliseconds(long milliseconds) {
    return {static_cast<time_t>(milliseconds / 1000), (milliseconds % 1000) * 1'000'000L};
}

}  // namespace

StartSignals StartSignals::Capture() {
    StartSignals start{};
    sigemptyset(&start.ignored);
    for (int signal = 1; signal < NSIG; ++signal) {
        if (IsIgnored(signal)) sigaddset(&start.ignored, signal);
    }
    sigprocmask(SIG_SETMASK, nullptr, &start.mask);
    return start;
}

JobSignals::JobSignals() {
    sigemptyset(&waited_);
    sigaddset(&waited_, SIGCHLD);
    sigaddset(&waited_, SIGTSTP);
    // An ignored signal is discarded when it is sent: nohup's SIGHUP does not end the reader.
    for (const int signal : endingSignals) {
        if (!IsIgnored(signal)) sigaddset(&waited_, signal);
    }
    sigset_t blocked = waited_;
    sigaddset(&blocked, SIGTTOU);
    sigaddset(&blocked, SIGTTIN);
    sigprocmask(SIG_BLOCK, &blocked, &previousMask_);
    // With SIGCHLD ignored the child would be reaped by the system and its end never told.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(SIGCHLD, &standard, &previousChild_);
#ifdef __linux__
    // What the child leaves behind when it ends becomes the reader's child, so its end is
    // told and it can be reaped.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
#endif
}

JobSignals::~JobSignals() {
    sigaction(SIGCHLD, &previousChild_, nullptr);
    sigprocmask(SIG_SETMASK, &previousMask_, nullptr);
}

int TerminalForJob() {
    if (isatty(STDIN_FILENO) == 0 || tcgetpgrp(STDIN_FILENO) != getpgrp()) return -1;
    return STDIN_FILENO;
}

void EnterJob(int terminal, const StartSignals& start) {
    setpgid(0, 0);
    // Every signal is blocked here, so asking for the foreground from the background does not
    // stop the child with SIGTTOU.
    if (terminal >= 0) tcsetpgrp(terminal, getpid());
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    struct sigaction ignore = standard;
    ignore.sa_handler = SIG_IGN;
    for (int signal = 1; signal < NSIG; ++signal) {
        if (signal == SIGKILL || signal == SIGSTOP) continue;
        sigaction(signal, sigismember(&start.ignored, signal) == 1 ? &ignore : &standard, nullptr);
    }
    sigprocmask(SIG_SETMASK, &start.mask, nullptr);
}

Job::Job(int terminal, const JobSignals& signals) : terminal_(terminal), signals_(signals) {
    if (terminal_ >= 0) terminalFlags_ = fcntl(terminal_, F_GETFL);
}

int Job::Wait(pid_t child) {
    child_ = child;
    group_ = child;
    // The child does the same itself; whichever comes first, the group exists before the
    // reader signals it and the child has the terminal before it runs a line of its own.
    setpgid(child_, group_);
    if (terminal_ >= 0) tcsetpgrp(terminal_, group_);
    for (;;) {
        siginfo_t info{};
        const int result = waitid(P_PID, child_, &info, WEXITED | WSTOPPED | WNOHANG);
        if (result == 0 && info.si_pid == child_) {
            if (info.si_code == CLD_STOPPED || info.si_code == CLD_TRAPPED) {
                StopTogether();
                continue;
            }
            reaped_ = true;
            break;
        }
        if (result != 0 && errno != EINTR) {  // reaped by someone else: nothing left to wait for
            reaped_ = true;
            break;
        }
        siginfo_t noted{};
        const int signal = sigwaitinfo(&signals_.Waited(), &noted);
        if (signal < 0 || signal == SIGCHLD) continue;
        // A stop sent to the reader stops the child first; the reader follows it below.
        if (signal == SIGTSTP) {
            kill(-group_, SIGTSTP);
            continue;
        }
        EndGroup(signal);
        return signal;
    }
    if (GroupGone()) {
        GiveBack();
        return 0;
    }
    // Left behind, perhaps reading the terminal: they go the way a hang-up sends them.
    return EndGroup(SIGHUP);
}

// The child has stopped (Ctrl-Z, or SIGTTIN in the background). The reader stops too, so
// the shell sees its job stopped; once continued, the child gets back its terminal modes and
// the foreground, and is continued. The reader's own screen is not touched.
void Job::StopTogether() {
    termios modes{};
    const bool haveModes = terminal_ >= 0 && tcgetattr(terminal_, &modes) == 0;
    if (terminal_ >= 0 && tcgetpgrp(terminal_) == group_) tcsetpgrp(terminal_, getpgrp());
    StopReader();
    if (terminal_ >= 0 && tcgetpgrp(terminal_) == getpgrp()) {
        if (haveModes) tcsetattr(terminal_, TCSADRAIN, &modes);
        tcsetpgrp(terminal_, group_);
    }
    kill(-group_, SIGCONT);
}

// Sends `signal` to the child's group (and the child, should it have left the group), then
// SIGKILL to what is left after the grace time. Returns the first ending signal the reader was
// sent meanwhile, or 0.
int Job::EndGroup(int signal) {
    if (!reaped_ && getpgid(child_) != group_) kill(child_, signal);
    kill(-group_, signal);
    // A stopped process acts on the signal only once it runs again.
    kill(-group_, SIGCONT);
    int ending = 0;
    if (!AwaitGroupEnd(endGraceMilliseconds, ending)) {
        if (!reaped_) kill(child_, SIGKILL);
        kill(-group_, SIGKILL);
        AwaitGroupEnd(killGraceMilliseconds, ending);
    }
    if (!reaped_) {
        while (waitpid(child_, nullptr, 0) < 0 && errno == EINTR) {}
        reaped_ = true;
    }
    GiveBack();
    return ending;
}

bool Job::GroupGone() const { return kill(-group_, 0) != 0 && errno == ESRCH; }

// Reaps the child and every member of its group that has ended and is the reader's child.
void Job::ReapGroup() {
    for (;;) {
        siginfo_t info{};
        if (waitid(P_PGID, static_cast<id_t>(group_), &info, WEXITED | WNOHANG) != 0 || info.si_pid == 0) break;
        if (info.si_pid == child_) reaped_ = true;
    }
    if (!reaped_) {
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(child_), &info, WEXITED | WNOHANG) == 0 && info.si_pid == child_)
            reaped_ = true;
    }
}

// Waits up to `milliseconds` for the child to be reaped and its group to be empty. An ending
// signal sent to the reader meanwhile is kept in `ending` (the first one).
bool Job::AwaitGroupEnd(int milliseconds, int& ending) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        ReapGroup();
        if (reaped_ && GroupGone()) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        const timespec timeout = Milliseconds(left < groupCheckMilliseconds ? left : groupCheckMilliseconds);
        siginfo_t noted{};
        const int signal = sigtimedwait(&signals_.Waited(), &noted, &timeout);
        if (signal > 0 && signal != SIGCHLD && signal != SIGTSTP && ending == 0) ending = signal;
    }
}

// The terminal's foreground back with the reader, and its file flags as before the run: a
// child may have left it to another group or made it non-blocking.
void Job::GiveBack() {
    if (terminal_ < 0) return;
    if (tcgetpgrp(terminal_) != getpgrp()) tcsetpgrp(terminal_, getpgrp());
    if (terminalFlags_ >= 0 && fcntl(terminal_, F_GETFL) != terminalFlags_) fcntl(terminal_, F_SETFL, terminalFlags_);
}

}  // namespace platform
