#include "PortNames.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace baslink::platform {

std::string PortLinkFolder() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (configHome != nullptr && configHome[0] == '/') {
        base = configHome;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home != nullptr ? home : "") + "/.config";
    }
    return base + "/baslink/ports";
}

std::optional<std::string> PortLinkPath(const std::string& name) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(PortLinkFolder(), error), end;
         !error && entry != end; entry.increment(error)) {
        // A dangling link still names the port: opening it reports the missing device.
        if (strcasecmp(entry->path().filename().c_str(), name.c_str()) == 0) {
            return entry->path().string();
        }
    }
    return std::nullopt;
}

bool PortDevicePresent(const std::string& name) {
    struct stat device {};
    const auto path = ResolvePortName(name);
    return path && stat(path->c_str(), &device) == 0;
}

std::optional<std::string> ResolvePortName(const std::string& name) {
    if (!name.empty() && name[0] == '/') {
        return name;
    }
    if (name.empty() || name.find('/') != std::string::npos) {
        return std::nullopt;
    }
    // A name the ports folder does not hold has no device: the machine's own serial ports
    // are reached through links too, so that nothing nobody named (a serial console's login
    // among them) is ever opened.
    return PortLinkPath(name);
}

}  // namespace baslink::platform
