// The signal pipe: signals noted as bytes, SIGWINCH passed on, and the process's own actions put
// back exactly at the end.
#include "system/signal_pipe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <string>
#include <vector>

namespace {

// Changed inside signal handlers, where a lock-free atomic may be used but an ordinary int may
// not.
std::atomic<int> ownCalls{0};
std::atomic<int> cursesCalls{0};
std::atomic<int> winchCalls{0};

extern "C" void OwnHandler(int) { ++ownCalls; }
extern "C" void CursesHandler(int) { ++cursesCalls; }
extern "C" void WinchHandler(int) { ++winchCalls; }

struct sigaction ActionOf(int signal) {
    struct sigaction action {};
    // A null new action makes sigaction report the current one and change nothing.
    sigaction(signal, nullptr, &action);
    return action;
}

void SetHandler(int signal, void (*handler)(int), int flags = 0) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    // A mark in the mask, so that a test can tell whether the whole action came back and not just
    // its handler.
    sigaddset(&action.sa_mask, SIGUSR2);
    sigaction(signal, &action, nullptr);
}

// The process's actions before and after, for the signals of one test.
class SignalPipeTest : public testing::Test {
protected:
    void SetUp() override {
        saved_ = {ActionOf(SIGUSR1), ActionOf(SIGWINCH)};
        // The counters are globals shared by the tests, so each test has to start them at zero.
        ownCalls = cursesCalls = winchCalls = 0;
    }
    // Runs after the test body, when the body's own pipe is already destroyed, so these actions
    // are the last to be set. The indexes follow the order in SetUp: SIGUSR1, then SIGWINCH.
    void TearDown() override {
        sigaction(SIGUSR1, &saved_[0], nullptr);
        sigaction(SIGWINCH, &saved_[1], nullptr);
    }

    std::unique_ptr<platform::SignalPipe> Open() {
        auto pipe = platform::SignalPipe::Open({SIGUSR1, SIGWINCH});
        EXPECT_TRUE(pipe.has_value()) << (pipe ? "" : pipe.error().message);
        return pipe ? std::move(*pipe) : nullptr;
    }

private:
    std::vector<struct sigaction> saved_;
};

TEST_F(SignalPipeTest, NotesSignalsInOrderAndPassesSigwinchOn) {
    SetHandler(SIGUSR1, OwnHandler);
    auto pipe = Open();
    // What curses does between: handlers of its own.
    SetHandler(SIGUSR1, CursesHandler);
    // Set after Open and before Install, so the pipe has to pass SIGWINCH to the handler it finds
    // at Install, not to the one in place at Open.
    SetHandler(SIGWINCH, WinchHandler);
    pipe->Install();

    // raise returns after the handler has run, so the three signals are noted in exactly this
    // order before anything is taken.
    std::raise(SIGUSR1);
    std::raise(SIGWINCH);
    std::raise(SIGUSR1);
    EXPECT_EQ(pipe->TakeNoted(), (std::vector<int>{SIGUSR1, SIGWINCH, SIGUSR1}));
    // The first call emptied the pipe; a further one has to return with nothing instead of
    // waiting.
    EXPECT_EQ(pipe->TakeNoted(), std::vector<int>{});
    EXPECT_EQ(ownCalls, 0);
    EXPECT_EQ(cursesCalls, 0);
    EXPECT_EQ(winchCalls, 1);  // the resize stays curses' to handle
}

TEST_F(SignalPipeTest, PutsBackExactlyTheActionsItHeld) {
    // SA_RESTART gives the saved flags something to lose, which the comparison below would show.
    SetHandler(SIGUSR1, OwnHandler, SA_RESTART);
    const struct sigaction before = ActionOf(SIGUSR1);
    const struct sigaction winchBefore = ActionOf(SIGWINCH);
    {
        // The pipe's end of life puts the actions back, hence the inner block. What returns is the
        // action from the time of Open, OwnHandler, and not the CursesHandler that Install
        // replaced.
        auto pipe = Open();
        SetHandler(SIGUSR1, CursesHandler);
        pipe->Install();
    }
    const struct sigaction after = ActionOf(SIGUSR1);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    EXPECT_EQ(after.sa_flags, before.sa_flags);
    EXPECT_EQ(sigismember(&after.sa_mask, SIGUSR2), sigismember(&before.sa_mask, SIGUSR2));
    EXPECT_EQ(ActionOf(SIGWINCH).sa_handler, winchBefore.sa_handler);
    std::raise(SIGUSR1);
    EXPECT_EQ(ownCalls, 1);
    EXPECT_EQ(cursesCalls, 0);
}

// Between Open and Install a signal still reaches the process's own handler and none is noted.
// Destroying a pipe that was not installed has to leave the actions alone too.
TEST_F(SignalPipeTest, ChangesNothingUntilInstalled) {
    SetHandler(SIGUSR1, OwnHandler);
    {
        auto pipe = Open();
        std::raise(SIGUSR1);
        EXPECT_EQ(pipe->TakeNoted(), std::vector<int>{});
    }
    EXPECT_EQ(ActionOf(SIGUSR1).sa_handler, &OwnHandler);
    EXPECT_EQ(ownCalls, 1);
}

}  // namespace
