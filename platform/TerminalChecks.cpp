#include "TerminalChecks.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <system_error>

namespace baslink::platform {
namespace {

// Device majors of the terminal side of pseudo-terminals: the /dev/pts ones, and the
// older /dev/ttyp* kind.
constexpr unsigned kFirstPtsMajor = 136;
constexpr unsigned kLastPtsMajor = 143;
constexpr unsigned kOldPtyTerminalMajor = 3;

// As many links as the system follows on one path.
constexpr int kMaxLinksFollowed = 40;

// Devices that stand for another terminal.
constexpr unsigned kTtyMajor = 5;  // /dev/tty 5:0, /dev/console 5:1, /dev/ptmx 5:2
constexpr unsigned kLastTtyStandInMinor = 2;
constexpr unsigned kVirtualConsoleMajor = 4;       // /dev/tty0 4:0 ... /dev/tty63 4:63
constexpr unsigned kLastVirtualConsoleMinor = 63;  // 4:64 on are the machine's serial ports

}  // namespace

bool IsPseudoTerminal(dev_t device) {
    const unsigned deviceMajor = major(device);
    return (deviceMajor >= kFirstPtsMajor && deviceMajor <= kLastPtsMajor) ||
           deviceMajor == kOldPtyTerminalMajor;
}

bool StandsForAnotherTerminal(dev_t device) {
    return (major(device) == kTtyMajor && minor(device) <= kLastTtyStandInMinor) ||
           (major(device) == kVirtualConsoleMajor && minor(device) <= kLastVirtualConsoleMinor);
}

std::optional<std::string> ReasonNotToUse(int fd, dev_t device) {
    if (StandsForAnotherTerminal(device)) {
        return "the device stands for another terminal";
    }
    // A terminal answers for its session only to the processes whose controlling terminal it
    // is, whatever name or mount it was opened through.
    pid_t session = 0;
    if (ioctl(fd, TIOCGSID, &session) == 0) {
        return "the device is this program's own terminal";
    }
    // Exclusive mode keeps out every later opener but one with the right to pass it; such an
    // opener, root among them, must keep out as well.
    int exclusive = 0;
    if (ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0) {
        return "another program holds the device in exclusive mode";
    }
    return std::nullopt;
}

LinkChain ReadLinkChain(const std::string& path) {
    LinkChain chain;
    std::filesystem::path link = path;
    for (int followed = 0; followed < kMaxLinksFollowed; ++followed) {
        struct stat written {};
        std::error_code error;
        if (lstat(link.c_str(), &written) != 0 || !S_ISLNK(written.st_mode)) {
            break;
        }
        const std::filesystem::path target = std::filesystem::read_symlink(link, error);
        if (error) {
            break;
        }
        chain.push_back({target.string(), written.st_mtim.tv_sec, written.st_mtim.tv_nsec});
        link = link.parent_path() / target;  // as it is when the target is absolute
    }
    return chain;
}

}  // namespace baslink::platform
