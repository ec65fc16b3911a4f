#include "TerminalAdmission.h"

#include <utility>

namespace baslink {

bool TerminalAdmission::MayFollow(const std::string& link) {
    platform::LinkChain links = platform::ReadLinkChain(link);
    if (hungUpLinks_) {
        // Renamed, given another owner or copied back, they are still the links of the
        // terminal that hung up; any of them written anew ends the refusal.
        if (links == *hungUpLinks_) {
            return false;
        }
        hungUpLinks_.reset();
    }
    followedLinks_ = std::move(links);
    return true;
}

void TerminalAdmission::Opened(bool pseudoTerminal) {
    // A device other than a pseudo-terminal keeps its number: an adapter plugged in again
    // is the same device behind the same links.
    if (pseudoTerminal) {
        openLinks_ = std::move(followedLinks_);
    } else {
        openLinks_.reset();
    }
    followedLinks_.clear();
}

void TerminalAdmission::Lost() {
    hungUpLinks_ = std::exchange(openLinks_, std::nullopt);
}

}  // namespace baslink
