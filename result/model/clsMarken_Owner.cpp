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

// Where the owner section of a record, as text or as bytes, begins and ends, found without
// cutting the whole record (run for every mark a result file loads); false when the record
// does not reach it.
template <class Text, class Char>
bool ownerSection(const Text& text, Char tab, qsizetype* start, qsizetype* end) {
    qsizetype at = 0;
    for (qsizetype s = 0; s < kOwnerSection; ++s) {
        const qsizetype found = text.indexOf(tab, at);
        if (found < 0) return false;
        at = found + 1;
    }
    *start = at;
    *end = text.indexOf(tab, at);
    if (*end < 0) *end = text.size();
    return true;
}
} // namespace

void clsMarken::SplitZustellanschrift(QString& text) {
    if (!text.startsWith(QStringLiteral("DE"))) return;
    // Only the owner section is read; the text is rebuilt only when the section changes.
    qsizetype start = 0, end = 0;
    if (!ownerSection(text, u'\t', &start, &end)) return;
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

namespace {

// Whether SplitZustellanschrift may change the text of these bytes: false only where it
// certainly leaves them as they are (no German record, no owner section, a plain count of
// owners none of whose names but the last starts with the delivery-address marker).
bool mayHoldZustellanschrift(QByteArrayView text) {
    if (!text.startsWith("DE")) return false;
    qsizetype start = 0, end = 0;
    if (!ownerSection(text, '\t', &start, &end)) return false;
    const QByteArrayView section = text.sliced(start, end - start);
    qsizetype bar = section.indexOf('|');
    const QByteArrayView countField = bar < 0 ? section : section.first(bar);
    // Plain digits only; any other count is left to the text path.
    if (countField.isEmpty() || countField.size() > 5) return true;
    int n = 0;
    for (char c : countField) {
        if (c < '0' || c > '9') return true;
        n = n * 10 + (c - '0');
    }
    if (n > 32767) return false;
    static constexpr char kMarker[] = "ZUSTELLANSCHRIFT:";
    constexpr qsizetype kMarkerSize = sizeof kMarker - 1;
    // Fields from 1 on; owner k's name is field 4k-3, for k below n.
    qsizetype field = 0, at = bar;
    for (int k = 1; k < n; ++k) {
        const qsizetype nameField = 4 * qsizetype(k) - 3;
        while (field < nameField) {
            if (at < 0) return false; // a short section is left as it is
            const qsizetype from = at + 1;
            at = section.indexOf('|', from);
            if (++field == nameField) {
                const QByteArrayView name = section.sliced(from, (at < 0 ? section.size() : at) - from);
                if (name.size() < kMarkerSize) break;
                bool same = true;
                for (qsizetype i = 0; i < kMarkerSize && same; ++i) {
                    const char c = name[i];
                    same = (c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c) == kMarker[i];
                }
                if (same) return true;
            }
        }
    }
    return false;
}

} // namespace

QString clsMarken::InhaberNameOfAnsi(QByteArrayView plainVar) {
    QString name;
    if (mayHoldZustellanschrift(plainVar) || !modVolltext::GetErsterInhaberAnsi(plainVar, &name))
        return InhaberNameOf(fromAnsi(plainVar.data(), plainVar.size()));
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

QString clsMarken::shownReference(const QString& stored, const QByteArray& fix) {
    const QString reference = stored.isEmpty() ? modVolltext::FeldWert(QString(), fix, 25) : stored;
    // A reference of nothing but slashes and zeros ("0/0000") means none.
    QString digits = reference;
    digits.remove(u'/');
    if (modString::TrimChar(digits, QStringLiteral("L"), QStringLiteral("0")).isEmpty()) return {};
    return reference;
}

QString clsMarken::Fundstelle(qint32 mdx) {
    Slot& s = slot(mdx);
    if (s.fundstelle.isEmpty()) s.fundstelle = modVolltext::FeldWert(QString(), s.stringFix, 25);
    return shownReference(s.fundstelle, s.stringFix);
}

} // namespace hvx
