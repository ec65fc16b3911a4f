// The regulator mailbox guard on its own: whom a held mailbox keeps waiting, and which
// threads are refused rather than left to wait.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <optional>

#include "RegulatorMailbox.h"
#include "SeccionCritica.h"

namespace {

using baslink::MailboxLock;

TEST(RegulatorMailbox, OtherRegulatorsAndPortsDoNotWaitForAHeldMailbox) {
    std::optional<MailboxLock> held(std::in_place, 1, 5);
    ASSERT_TRUE(held->Held());
    struct Row {
        const char* name;
        uint8_t port;
        uint16_t node;
    };
    const Row rows[] = {{"another regulator", 1, 6}, {"another port", 2, 5}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto taken = std::async(std::launch::async,
                                [&row] { return MailboxLock(row.port, row.node).Held(); });
        const bool ready = taken.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        if (!ready) {
            held.reset();  // lets the waiting thread end
        }
        ASSERT_TRUE(ready);
        EXPECT_TRUE(taken.get());
    }
}

// Either thread would wait for itself, or for a holder that waits for the driver's lock.
TEST(RegulatorMailbox, AThreadHoldingAMailboxOrTheDriversLockIsRefusedAnother) {
    {
        const MailboxLock outer(1, 5);
        EXPECT_FALSE(MailboxLock(2, 9).Held());
    }
    {
        std::lock_guard driver(baslink::SeccionCritica);
        EXPECT_FALSE(MailboxLock(1, 5).Held());
    }
    EXPECT_TRUE(MailboxLock(1, 5).Held());
}

}  // namespace
