#include "RegulatorMailbox.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "DirectFrames.h"
#include "NeverDestroyed.h"
#include "SeccionCritica.h"

namespace baslink {
namespace {

// Trivially destructible, as the lock's own thread-local state is, so that no thread
// keeps the library from being unloaded.
thread_local bool holdsMailbox = false;

// The mailboxes held now, one entry each: an entry lives only while its mailbox is held,
// so there are never more than the threads inside an EEPROM call.
struct HeldMailboxes {
    std::mutex mutex;
    std::condition_variable released;
    std::vector<uint32_t> held;

    bool IsHeld(uint32_t mailbox) const {
        return std::find(held.begin(), held.end(), mailbox) != held.end();
    }
};

HeldMailboxes& Mailboxes() {
    // A thread of the library may still let go of a mailbox while the process ends.
    static NeverDestroyed<HeldMailboxes> mailboxes;
    return mailboxes.get();
}

// The regulator as the line addresses it: nodes that differ only above the header's ten
// bits are one regulator.
uint32_t MailboxOf(uint8_t port, uint16_t node) {
    const NodeHeader header = HeaderOfNode(node);
    return uint32_t{port} << 16 | uint32_t{header.h0} << 8 | header.h1;
}

}  // namespace

MailboxLock::MailboxLock(uint8_t port, uint16_t node) : mailbox_(MailboxOf(port, node)) {
    if (holdsMailbox || SeccionCritica.HeldByCurrentThread()) {
        return;
    }
    HeldMailboxes& mailboxes = Mailboxes();
    std::unique_lock lock(mailboxes.mutex);
    mailboxes.released.wait(lock, [&] { return !mailboxes.IsHeld(mailbox_); });
    mailboxes.held.push_back(mailbox_);
    holdsMailbox = true;
    held_ = true;
}

MailboxLock::~MailboxLock() {
    if (!held_) {
        return;
    }
    HeldMailboxes& mailboxes = Mailboxes();
    {
        std::lock_guard lock(mailboxes.mutex);
        std::erase(mailboxes.held, mailbox_);
    }
    holdsMailbox = false;
    mailboxes.released.notify_all();
}

}  // namespace baslink
