/*
 * Starts a child process with forkpty as session leader on a new pseudo-terminal, so the terminal
 * is that child's own, and keeps the master side and the terminal's path for tests. The child
 * writes one '+' and then sleeps until it is killed. The constructor waits up to five seconds for
 * that byte before returning. End kills and reaps the child and closes the master; it runs from
 * the destructor and from a failed start.
 */
#include "SessionTerminal.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace baslink::testing {
namespace {

constexpr int kStartLimitMs = 5000;

}  // namespace

SessionTerminal::SessionTerminal() {
    char name[128] = {};
    // The parent's pid is taken before forking so the child can tell whether it was already
    // orphaned before the death signal was set.
    const pid_t maker = getpid();
    child_ = forkpty(&master_, name, nullptr, nullptr);
    if (child_ < 0) {
        throw std::runtime_error("cannot make a session on a pseudo-terminal");
    }
    if (child_ == 0) {
        // The session leader, with the terminal as its own: it says so, then waits. It never
        // outlives its maker, however that ends.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != maker) {
            // _exit skips the atexit handlers and stream flushes that the forked child shares with
            // the parent.
            _exit(1);
        }
        (void)write(STDOUT_FILENO, "+", 1);
        // pause returns after each handled signal, so it is looped until SIGKILL arrives.
        for (;;) {
            pause();
        }
    }
    path_ = name;
    pollfd ready{master_, POLLIN, 0};
    char said = 0;
    // The '+' shows that the child reached its wait. A timeout, a failed read or any other byte
    // ends the session and throws.
    if (poll(&ready, 1, kStartLimitMs) != 1 || read(master_, &said, 1) != 1 || said != '+') {
        End();
        throw std::runtime_error("the session on " + path_ + " did not start");
    }
}

SessionTerminal::~SessionTerminal() {
    End();
}

void SessionTerminal::End() {
    if (child_ > 0) {
        kill(child_, SIGKILL);
        // Reaping the child keeps it from lingering as a zombie.
        waitpid(child_, nullptr, 0);
        child_ = -1;
    }
    if (master_ >= 0) {
        close(master_);
        master_ = -1;
    }
}

}  // namespace baslink::testing
