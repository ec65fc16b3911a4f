/*
 * Checks how port names map to entries in the port link folder of a temporary configuration home.
 * Names are matched there without regard to case, and a dangling link still gives a path but
 * reports no device. Absolute paths pass through unchanged, and names with no entry resolve to
 * nothing. The last test checks that the folder defaults to HOME/.config when XDG_CONFIG_HOME is
 * unset or relative.
 */
#include "PortNames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "TemporaryConfigHome.h"

using baslink::platform::PortDevicePresent;
using baslink::platform::PortLinkFolder;
using baslink::platform::ResolvePortName;

TEST(PortNames, LinksWinAndMatchWithoutCase) {
    baslink::testing::TemporaryConfigHome links;
    // com3 points at a real device file.
    links.Link("COM3", "/dev/null");
    links.Link("com2", links.Path() / "gone");  // dangling: still names the port
    const std::string folder = links.PortsFolder().string() + "/";
    EXPECT_EQ(ResolvePortName("com3"), folder + "COM3");
    EXPECT_EQ(ResolvePortName("Com3"), folder + "COM3");
    EXPECT_EQ(ResolvePortName("com2"), folder + "com2");
    EXPECT_TRUE(PortDevicePresent("com3"));
    // The dangling com2 link resolves as a name but reports no device present.
    EXPECT_FALSE(PortDevicePresent(folder + "com2"));
    EXPECT_FALSE(PortDevicePresent("lpt1"));
}

// A name the ports folder does not hold has no device, the machine's own ports included.
TEST(PortNames, AbsolutePathsAndNamesWithoutAnEntry) {
    baslink::testing::TemporaryConfigHome links;
    EXPECT_EQ(ResolvePortName("/dev/ttyUSB0"), "/dev/ttyUSB0");
    // Names without an entry, an empty name and a name that climbs out of the folder all resolve
    // to nothing.
    for (const char* name : {"com1", "COM4", "com20", "lpt1", "", "../com1"}) {
        EXPECT_FALSE(ResolvePortName(name)) << name;
    }
}

TEST(PortNames, FolderDefaultsToHomeConfig) {
    baslink::testing::TemporaryConfigHome links;  // restores XDG_CONFIG_HOME afterwards
    const char* home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";
    setenv("HOME", "/home/someone", 1);
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(PortLinkFolder(), "/home/someone/.config/baslink/ports");
    // A relative XDG_CONFIG_HOME is passed over in favour of the HOME-based default.
    setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    EXPECT_EQ(PortLinkFolder(), "/home/someone/.config/baslink/ports");
    // HOME is put back before the test ends.
    setenv("HOME", savedHome.c_str(), 1);
}
