#pragma once
// A regulator's EEPROM mailbox, held by one EEPROM read or write at a time: the mailbox
// lies in the regulator's memory, and a second request written between another call's
// request and its read would hand that call the second request's bytes.

#include <cstdint>

namespace baslink {

// The mailbox of the regulator that `node` addresses on the line, on `port`, for the
// guard's lifetime. A guard of a mailbox held by another thread waits until that one is
// let go; mailboxes of other regulators and other ports do not wait for each other.
// Refused at once, without waiting, on a thread that already holds a mailbox or holds
// SeccionCritica (a handler run while its thread's own call waits): that thread would
// wait for its own call, or for a holder that waits for SeccionCritica.
class MailboxLock {
public:
    MailboxLock(uint8_t port, uint16_t node);
    ~MailboxLock();
    MailboxLock(const MailboxLock&) = delete;
    MailboxLock& operator=(const MailboxLock&) = delete;

    // False when the mailbox was refused: the export returns its failure value at once.
    bool Held() const { return held_; }

private:
    uint32_t mailbox_;
    bool held_ = false;
};

}  // namespace baslink
