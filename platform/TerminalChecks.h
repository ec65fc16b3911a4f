#pragma once
// What a terminal a port opened is, told from its descriptor alone, and what the links a port
// reaches it through say. Nothing here looks at other processes: the descriptor answers for
// the device whatever namespace, mount or link led to it.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace baslink::platform {

// Whether the device numbered `device` is the terminal side of a pseudo-terminal.
bool IsPseudoTerminal(dev_t device);

// Whether the device numbered `device` stands for some other terminal, found when it is
// opened: /dev/tty (the opener's own terminal), /dev/console, the virtual consoles /dev/tty0
// to /dev/tty63, and /dev/ptmx (the other side of a new pseudo-terminal). None of them is
// ever a bus.
bool StandsForAnotherTerminal(dev_t device);

// Why the terminal open on `fd`, the device numbered `device`, must not be used as a bus:
// it stands for another terminal, it is the calling program's own controlling terminal
// (under whatever name it was opened), or another program holds it in exclusive mode, which
// does not keep out an opener with the right to pass it. None when it may be used. Asks the
// descriptor only, and changes nothing of the terminal.
std::optional<std::string> ReasonNotToUse(int fd, dev_t device);

// What one link says and when it was written. Renaming the link, giving it another owner or
// copying it with its times keeps its writing; a link written anew, or touched, is another
// writing, even when it says the same.
struct LinkWriting {
    std::string target;
    int64_t writtenSeconds = 0;
    long writtenNanoseconds = 0;
    bool operator==(const LinkWriting&) const = default;
};

// The writings of the links `path` leads through on its way to what it names, in order:
// an entry of the ports folder may lead to another link, which a device's tool remakes.
// Empty when `path` is no link, or there is nothing at it.
using LinkChain = std::vector<LinkWriting>;
LinkChain ReadLinkChain(const std::string& path);

}  // namespace baslink::platform
