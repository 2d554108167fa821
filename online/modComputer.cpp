/*
 * Gathers user, host, domain, system and network identity from environment variables, C library
 * calls and small system files. Where a getter has several sources it tries them in order and
 * takes the first that yields something. GetUserDnsDomain builds on GetMachineName and holds the
 * only shared state, a cached canonical name behind a mutex. GetOSName and GetMacAddresses just
 * feed the real system paths to OSNameFrom and FirstMacAddress, which do the parsing.
 */
#include "online/modComputer.h"

#include "platform/Vb.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <netdb.h>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace hvx::modComputer {

namespace {

QString env(const char* name) { return QString::fromLocal8Bit(qgetenv(name)); }

// An unreadable file and an empty one both give an empty text, so callers need a single check.
QString readSmall(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.read(64 * 1024));
}

} // namespace

QString GetWindowsUser() {
    for (const char* name : {"USER", "LOGNAME"}) {
        const QString v = vb::Trim(env(name));
        if (!v.isEmpty()) return v;
    }
    // The entry lives in storage the C library reuses, so the name is copied out at once.
    if (const passwd* pw = getpwuid(geteuid())) return QString::fromLocal8Bit(pw->pw_name);
    return {};
}

QString GetMachineName() {
    // Zeroed and filled to one byte less than its size, so the name stays terminated even if it is
    // cut.
    char buf[256] = {};
    if (gethostname(buf, sizeof buf - 1) != 0) return {};
    return QString::fromLocal8Bit(buf);
}

QString GetUserDomain() {
    const QString v = env("USERDOMAIN");
    if (!v.isEmpty()) return v;
    char buf[256] = {};
    if (getdomainname(buf, sizeof buf - 1) != 0) return {};
    const QString d = QString::fromLocal8Bit(buf);
    // Linux reports "(none)" while no NIS domain is set.
    return d == u"(none)" ? QString() : d;
}

QString GetUserDnsDomain() {
    const QString v = env("USERDNSDOMAIN");
    if (!v.isEmpty()) return v;
    const QString machine = GetMachineName();
    // Every request to the vendor carries this name, and the lookup can go out to the
    // network (a slow or unreachable resolver): it is asked once per machine name.
    static QMutex lock;
    static QString askedFor, canonical;
    QString name;
    {
        const QMutexLocker locked(&lock);
        // The lookup runs under the lock, so concurrent callers wait for one answer instead of
        // each asking. A failed lookup leaves the plain machine name cached and is not repeated
        // until that name changes.
        if (machine != askedFor || canonical.isEmpty()) {
            canonical = machine;
            addrinfo hints{};
            hints.ai_flags = AI_CANONNAME;
            addrinfo* info = nullptr;
            if (!machine.isEmpty() && getaddrinfo(machine.toLocal8Bit().constData(), nullptr, &hints, &info) == 0 &&
                info) {
                if (info->ai_canonname) canonical = QString::fromLocal8Bit(info->ai_canonname);
                freeaddrinfo(info);
            }
            askedFor = machine;
        }
        name = canonical;
    }
    const qsizetype dot = name.indexOf(u'.');
    // "pc7.lab.local" gives "lab.local"; a name without a dot has no domain.
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QString OSNameFrom(const QString& osRelease, const QString& kernel) {
    QString name;
    // There is no early exit, so the last PRETTY_NAME line wins.
    for (const QString& line : osRelease.split(u'\n')) {
        if (!line.startsWith(QStringLiteral("PRETTY_NAME="))) continue;
        name = line.mid(12).trimmed();
        // The length check keeps a lone quote from counting as both the opening and the closing
        // one.
        if (name.size() >= 2 && (name.front() == u'"' || name.front() == u'\'') && name.back() == name.front())
            name = name.mid(1, name.size() - 2);
    }
    if (name.isEmpty()) name = QStringLiteral("Linux");
    if (!kernel.isEmpty()) name += QStringLiteral(" [") + kernel + u']';
    return name;
}

QString GetOSName() {
    utsname u{};
    const QString kernel = uname(&u) == 0 ? QString::fromLocal8Bit(u.release) : QString();
    return OSNameFrom(readSmall(QStringLiteral("/etc/os-release")), kernel);
}

QString FirstMacAddress(const QString& netFolder) {
    // Sorting by name makes the choice independent of the order in which the folder lists its
    // entries.
    const QStringList names = QDir(netFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        if (name == u"lo") continue;
        const QString address = readSmall(netFolder + u'/' + name + QStringLiteral("/address")).trimmed().toUpper();
        if (address.isEmpty() || address == u"00:00:00:00:00:00") continue;
        return QString(address).replace(u':', u'-');
    }
    return {};
}

QString GetMacAddresses() { return FirstMacAddress(QStringLiteral("/sys/class/net")); }

} // namespace hvx::modComputer
