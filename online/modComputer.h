#pragma once
// The machine a request comes from, as the order-number request and the order confirmation
// name it: user, computer, domain, DNS domain, operating system and network address. Each
// is blank when the system does not tell it; none fails.
//
// On Linux: the user from USER or LOGNAME (else the password database), the host name,
// the domain from USERDOMAIN or the NIS domain, the DNS domain from USERDNSDOMAIN or the
// part of the canonical host name after its first dot, the system's PRETTY_NAME from
// /etc/os-release with the kernel release in brackets, and the address of the first
// network interface (by name) that is not the loopback.

#include <QString>

namespace hvx::modComputer {

QString GetWindowsUser();
QString GetMachineName();
QString GetUserDomain();
QString GetUserDnsDomain();
QString GetOSName();
QString GetMacAddresses();

// For tests: the pieces from a given os-release text and kernel release, and the first
// address among the interfaces below `netFolder` (each a folder with an "address" file).
QString OSNameFrom(const QString& osRelease, const QString& kernel);
QString FirstMacAddress(const QString& netFolder);

} // namespace hvx::modComputer
