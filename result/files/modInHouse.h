#pragma once
// Whether this machine belongs to the maker's own network, where result files are
// completed with owner addresses from the in-house database. Off unless the program
// configures the domain name: outside the maker's network nothing may change a file.

#include <QString>

namespace hvx::modInHouse {

// The in-house domain name (compared with $USERDOMAIN without regard to case); an empty
// name, the default, switches the in-house steps off.
void setDomain(const QString& name);
QString domain();

// True when a domain is configured and $USERDOMAIN, upper-cased, equals it upper-cased.
bool isInHouseMachine();

} // namespace hvx::modInHouse
