// The values clsMarken derives from a mark's full-text record: owner name and
// publication reference.
#include "result/model/clsMarken.h"

#include "common/ZlibString.h"
#include "result/files/ResultFileFormat.h"
#include "platform/Ansi.h"
#include "platform/Vb.h"
#include "result/model/modString.h"
#include "result/model/modVolltext.h"

#include <QStringList>

namespace hvx {

namespace {
constexpr qsizetype kOwnerSection = 3;
const QString kZustellanschrift = QStringLiteral("ZUSTELLANSCHRIFT:");
} // namespace

void clsMarken::SplitZustellanschrift(QString& text) {
    if (!text.startsWith(QStringLiteral("DE"))) return;
    // Only the owner section is read, found without cutting the whole record (run for
    // every mark a result file loads); the text is rebuilt only when the section changes.
    qsizetype start = 0;
    for (qsizetype s = 0; s < kOwnerSection; ++s) {
        const qsizetype tab = text.indexOf(u'\t', start);
        if (tab < 0) return;
        start = tab + 1;
    }
    qsizetype end = text.indexOf(u'\t', start);
    if (end < 0) end = text.size();
    const QStringList fields = text.mid(start, end - start).split(u'|');
    bool ok = false;
    const double count = vb::Trim(fields.at(0)).toDouble(&ok);
    if (!ok || !(count > -32768.5 && count < 32767.5)) return;
    const int n = int(vb::roundHalfEven(count));
    // Owner k occupies fields 4k-3 to 4k; the last owner never counts as the delivery address.
    for (int k = 1; k < n; ++k) {
        const qsizetype nameField = 4 * qsizetype(k) - 3;
        if (nameField >= fields.size()) return; // a short section is left as it is
        if (UCase(fields.at(nameField).left(17)) != kZustellanschrift) continue;
        QStringList owners{QString::number(n - k)};
        for (qsizetype f = 4 * qsizetype(k) + 1; f < fields.size(); ++f) owners << fields.at(f);
        text.replace(start, end - start, owners.join(u'|'));
        return;
    }
}

QString clsMarken::ownerText(const QByteArray& stringVar) {
    QString text = fromAnsi(resultfile::uncompressPartOrSame(stringVar));
    SplitZustellanschrift(text);
    return text;
}

QString clsMarken::InhaberNameOf(QString plainVar) {
    SplitZustellanschrift(plainVar);
    QString name = modVolltext::GetInhaber(plainVar, 1, 1);
    name.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return name;
}

QString clsMarken::InhaberName(qint32 mdx) {
    Slot& s = slot(mdx);
    if (s.inhaberKnown || !s.inhaberCache.isEmpty()) return s.inhaberCache;
    s.inhaberCache = InhaberNameOf(fromAnsi(resultfile::uncompressPartOrSame(s.stringVar)));
    s.inhaberKnown = true;
    return s.inhaberCache;
}

void clsMarken::keepInhaberName(qint32 mdx, const QString& name) {
    Slot& s = slot(mdx);
    s.inhaberCache = name;
    s.inhaberKnown = true;
}

QString clsMarken::Fundstelle(qint32 mdx) {
    Slot& s = slot(mdx);
    if (!s.fundstelle.isEmpty()) {
        // A reference of nothing but slashes and zeros ("0/0000") means none.
        QString digits = s.fundstelle;
        digits.remove(u'/');
        if (modString::TrimChar(digits, QStringLiteral("L"), QStringLiteral("0")).isEmpty()) return {};
        return s.fundstelle;
    }
    s.fundstelle = modVolltext::FeldWert(QString(), s.stringFix, 25);
    return s.fundstelle;
}

} // namespace hvx
