/*
 * Loads site addresses and page scripts from a folder, then composes from them the first page's
 * address and the script for a page event. load fills the maps, which address and stepScript only
 * read. Both turn the code into an office through officeOf first, so "DD" finds the data kept
 * under "DE". An empty result tells the caller there is no page or no script.
 */
#include "registerbrowser/OfficeSites.h"

#include "platform/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace hvx {

namespace {

QString readText(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads like an empty one.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// A text as a script literal.
QString literal(const QString& text) {
    // The array is just a wrapper that lets a lone string be written as JSON; cutting its brackets
    // leaves the text quoted and escaped.
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

QString segment(const QString& number) {
    // "." and ".." would be taken as steps up and down the path, encoded or not.
    if (number == u"." || number == u"..") return {};
    // A slash is encoded too: "12/3" becomes "12%2F3" and stays one segment.
    return QString::fromLatin1(QUrl::toPercentEncoding(number));
}

} // namespace

const QStringList& OfficeSites::Offices() {
    static const QStringList offices = {QStringLiteral("BX"), QStringLiteral("AT"), QStringLiteral("UK"),
                                        QStringLiteral("DE"), QStringLiteral("CH"), QStringLiteral("IR"),
                                        QStringLiteral("EU")};
    return offices;
}

QString OfficeSites::officeOf(const QString& code) {
    // Mapped before the lookup, because "DD" is not in the list of offices.
    if (code == u"DD") return QStringLiteral("DE");
    return Offices().contains(code) ? code : QString();
}

OfficeSites OfficeSites::load(const QString& folder) {
    OfficeSites sites;
    const QDir dir(folder);
    ProfileFile ini(dir.filePath(QStringLiteral("Sites.ini")));
    if (ini.load() == ProfileFile::LoadResult::Loaded)
        for (const QString& office : Offices()) {
            QString site = ini.getString(QStringLiteral("Sites"), office).trimmed();
            while (site.endsWith(u'/')) site.chop(1);
            // Closing slashes are gone by now, as every path in address brings its own leading
            // one. A blank entry is not stored, so address answers empty for it.
            if (!site.isEmpty()) sites.m_sites.insert(office, site);
        }
    sites.m_prelude = readText(dir.filePath(QStringLiteral("prelude.js")));
    for (const QString& name : dir.entryList({QStringLiteral("*.js")}, QDir::Files)) {
        // "DE-1.js" gives the key "DE-1". The test below needs an office code, a dash and at least
        // one more character, which keeps prelude.js out of the map.
        const QString key = name.chopped(3);
        if (key.size() > 3 && Offices().contains(key.left(2)) && key.at(2) == u'-')
            sites.m_scripts.insert(key, readText(dir.filePath(name)));
    }
    return sites;
}

QUrl OfficeSites::address(const QString& code, const QString& number, const QString& language) const {
    const QString office = officeOf(code);
    const QString site = m_sites.value(office);
    if (site.isEmpty()) return {};
    const QString n = segment(number);
    QString path;
    if (office == u"AT") {
        path = QStringLiteral("/Marke/Anmeldung/") + n + QStringLiteral("/Marke/Schnellinfo");
    } else if (office == u"BX") {
        path = QStringLiteral("/bmbonline/intro/select.do?language=en");
    } else if (office == u"CH") {
        path = QStringLiteral("/");
    } else if (office == u"DE") {
        path = QStringLiteral("/DPMAregister/marke/register/") + n +
               (language == u"DE" ? QStringLiteral("/DE") : QStringLiteral("/DE?lang=en"));
    } else if (office == u"EU") {
        // Prefix and number are encoded together as one query value, so an "&" in the number
        // becomes "%26" and starts no new parameter.
        path = QStringLiteral("/tmview/get-detail?st13=") +
               QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("EM500000") + number));
    } else if (office == u"IR") {
        path = QStringLiteral("/romarin/newSearch.do");
    } else if (office == u"UK") {
        path = QStringLiteral("/tmcase/Results/1/") + n;
    }
    // These offices carry the number in the path. A number that segment refused gives no address,
    // while a number empty from the start still passes.
    const bool numbered = office == u"AT" || office == u"DE" || office == u"UK";
    if (numbered && n.isEmpty() && !number.isEmpty()) return {};
    // The path is encoded already, so the text is parsed as it stands, not encoded a second time.
    const QUrl url = QUrl::fromEncoded((site + path).toUtf8(), QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

QString OfficeSites::stepScript(const QString& code, int step, const QString& number, const QString& url) const {
    const QString office = officeOf(code);
    if (office.isEmpty()) return {};
    const QString all = m_scripts.value(office + QStringLiteral("-all"));
    const QString own = m_scripts.value(office + u'-' + QString::number(step));
    // The prelude alone is not worth running: without a shared or a step script there is nothing
    // to do.
    if (all.isEmpty() && own.isEmpty()) return {};
    // Prelude, shared and step script run in one function scope, in this order, so later parts can
    // use what earlier ones define. The line break before the closing brace keeps a script that
    // ends in a line comment from swallowing it.
    return QStringLiteral("(function (number, site, url) {\n") + m_prelude + u'\n' + all + u'\n' + own +
           QStringLiteral("\n})(") + literal(number) + QStringLiteral(", ") + literal(m_sites.value(office)) +
           QStringLiteral(", ") + literal(url) + u')';
}

} // namespace hvx
