/*
 * Keeps one process-wide domain name and compares it with the USERDOMAIN environment variable, so
 * setDomain has to run before isInHouseMachine can answer true.
 */
#include "result/files/modInHouse.h"

#include "platform/Ansi.h"

#include <QtGlobal>

namespace hvx::modInHouse {
namespace {
QString& configured() {
    static QString name;
    return name;
}
} // namespace

void setDomain(const QString& name) { configured() = name; }
QString domain() { return configured(); }

bool isInHouseMachine() {
    const QString name = configured();
    if (name.isEmpty()) return false;
    const QString user = qEnvironmentVariable("USERDOMAIN");
    return !user.isEmpty() && UCase(user) == UCase(name);
}

} // namespace hvx::modInHouse
