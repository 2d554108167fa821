#include "LiveServerHostile.h"

namespace hvx::liveserverhostile {

namespace {

using Fault = LiveServer::Fault;

bool flag(const LiveServer::Request& r, const char* key) { return r.value(QLatin1String(key)) == u"TRUE"; }

// The kind of a download by id ("/T=M", "/T=L", "/T=B", "/T=ZB"), upper case; blank for
// other requests.
QString downloadKind(const LiveServer::Request& r) {
    if (r.value(QStringLiteral("PROGNAME")).toUpper() != u"QRSM.EXE") return {};
    const QString command = r.value(QStringLiteral("PROGPARM")).toUpper();
    const qsizetype at = command.indexOf(QStringLiteral("/T="));
    return at < 0 ? QStringLiteral("B") : command.mid(at + 3).section(u' ', 0, 0);
}

// True for a request that delivers mark records: a single record, a download by id or a
// search in a delivery format.
bool deliversRecords(const LiveServer::Request& r) {
    if (r.keys.contains(QStringLiteral("ID"))) return true;
    const QString kind = downloadKind(r);
    if (!kind.isEmpty()) return kind != u"ZB"; // the logo count delivers no record
    if (r.keys.contains(QStringLiteral("S")))
        return flag(r, "LIST") || flag(r, "SHORT") || flag(r, "FULL") || flag(r, "LOGO");
    const QString command = r.value(QStringLiteral("PROGPARM")).toUpper();
    if (!command.contains(QStringLiteral("/S="))) return false;
    for (const char* format : {" /LIST", " /SHORT", " /FULL", " /LOGO", "REGNR="})
        if (command.contains(QLatin1String(format))) return true;
    return false;
}

} // namespace

bool isHostile(Fault fault) {
    return fault == Fault::OtherId || fault == Fault::NotImage || fault == Fault::PipeTranslation ||
           fault == Fault::TabTranslation || fault == Fault::NoRecords;
}

bool spoils(Fault fault, const LiveServer::Request& r) {
    switch (fault) {
    case Fault::OtherId:
    case Fault::NoRecords: return deliversRecords(r);
    case Fault::NotImage: {
        const QString kind = downloadKind(r);
        return flag(r, "FREELOGO") || kind == u"L" || kind == u"B";
    }
    case Fault::PipeTranslation:
    case Fault::TabTranslation: return r.keys.contains(QStringLiteral("TRANS"));
    default: return false;
    }
}

QString otherId(const QString& id) {
    if (id.isEmpty()) return QStringLiteral("DE0");
    QString out = id;
    const QChar last = out.back();
    out.back() = last.isDigit() ? QChar(u'0' + (last.digitValue() + 5) % 10) : QChar(last == u'X' ? u'Y' : u'X');
    return out;
}

void spoilMarks(Fault fault, QList<LiveServer::Edition::Mark>& marks) {
    // The count before it found the marks; the delivery leaves every one of them out.
    if (fault == Fault::NoRecords) marks.clear();
    for (LiveServer::Edition::Mark& m : marks) {
        if (fault == Fault::OtherId) m.id = otherId(m.id);
        // Text where a picture belongs: what an error page or a damaged store delivers.
        if (fault == Fault::NotImage) m.image = "<html><body>Kein Bild</body></html>";
    }
}

void spoilTranslation(Fault fault, QByteArray& body) {
    if (fault == Fault::PipeTranslation) body += "|Klasse 99: eingeschleust";
    if (fault == Fault::TabTranslation) body += "\tInhaber: eingeschleust";
}

} // namespace hvx::liveserverhostile
