// Machine identification from the system's files.

#include "online/modComputer.h"

#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace hvx;

TEST(modComputer, OperatingSystemAndFirstNetworkAddress) {
    // The name is taken from PRETTY_NAME without its quotes, not from NAME, and the kernel release
    // follows in square brackets.
    EXPECT_EQ(modComputer::OSNameFrom(QStringLiteral("NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
                                      QStringLiteral("6.1.0-18-amd64")),
              u"Debian GNU/Linux 12 (bookworm) [6.1.0-18-amd64]");
    // With neither text the result is the plain word Linux, without empty brackets.
    EXPECT_EQ(modComputer::OSNameFrom(QString(), QString()), u"Linux");

    testsupport::TempDir net;
    for (const char* name : {"lo", "dummy0", "eth0", "wlan0"}) QDir(net.path()).mkdir(QLatin1String(name));
    testsupport::writeAll(net.file(QStringLiteral("lo/address")), "00:00:00:00:00:00\n");
    testsupport::writeAll(net.file(QStringLiteral("dummy0/address")), "00:00:00:00:00:00\n");
    testsupport::writeAll(net.file(QStringLiteral("eth0/address")), "00:0c:29:3a:5b:7c\n");
    testsupport::writeAll(net.file(QStringLiteral("wlan0/address")), "11:22:33:44:55:66\n");
    // lo and dummy0 are passed over for their all-zero addresses. The address of eth0 comes back
    // in upper case with dashes and without the file's line end.
    EXPECT_EQ(modComputer::FirstMacAddress(net.path()), u"00-0C-29-3A-5B-7C");
    // A folder that does not exist gives an empty text.
    EXPECT_TRUE(modComputer::FirstMacAddress(net.file(QStringLiteral("none"))).isEmpty());
    EXPECT_FALSE(modComputer::GetWindowsUser().isEmpty());
    EXPECT_FALSE(modComputer::GetOSName().isEmpty());
}
