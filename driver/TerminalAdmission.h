#pragma once
// Which links a port may follow to its device. A pseudo-terminal is shared with the whole
// machine: once its other side hangs up, its number goes to the next one made, whoever makes
// it, so the links of one that hung up under the port are not followed again until one of
// them is written anew. What a port opens is judged apart, from its descriptor
// (OpenSerialDevice).

#include <optional>
#include <string>

#include "TerminalChecks.h"

namespace baslink {

class TerminalAdmission {
public:
    // Whether the port may open its device now through `link`, its entry of the ports
    // folder, looked at without opening it. Refused: the very links whose pseudo-terminal
    // hung up under this port, until one of them is written anew.
    bool MayFollow(const std::string& link);
    // The device reached through the links last let through has opened.
    void Opened(bool pseudoTerminal);
    // The device open has gone away. A pseudo-terminal's links are then not followed again.
    void Lost();

private:
    // The links let through last, taken before the open so that a terminal that hangs up at
    // once is still known by them; those of the pseudo-terminal open; those of the one that
    // hung up.
    platform::LinkChain followedLinks_;
    std::optional<platform::LinkChain> openLinks_;
    std::optional<platform::LinkChain> hungUpLinks_;
};

}  // namespace baslink
