/*
 * Holds an owner's four texts, either handed over directly or unpacked from a compressed record
 * whose fields are separated by "|". The marker tests work on the stored name each time they are
 * called, so they follow whatever was loaded last.
 */
#include "common/clsInhaber.h"

#include "common/EditionFiles.h"
#include "common/ZlibString.h"
#include "common/modVTR07.h"
#include "platform/Ansi.h"
#include "platform/RuntimeError.h"
#include "platform/Vb.h"

#include <QStringList>

namespace hvx {

namespace {
const QString kMarkerDe = QStringLiteral("ZUSTELLANSCHRIFT");
const QString kMarkerEn = QStringLiteral("CORRESPONDENCE");
} // namespace

bool clsInhaber::Zustellanschrift() const {
    return UCase(m_Name.left(kMarkerDe.size())) == kMarkerDe || UCase(m_Name.left(kMarkerEn.size())) == kMarkerEn;
}

QString clsInhaber::NameOhneZustellanschrift() const {
    // The extra 1 skips the separator: "Zustellanschrift: ABC" leaves " ABC", which is trimmed to
    // "ABC".
    if (UCase(m_Name.left(kMarkerDe.size())) == kMarkerDe) return vb::Trim(m_Name.mid(kMarkerDe.size() + 1));
    if (UCase(m_Name.left(kMarkerEn.size())) == kMarkerEn) return vb::Trim(m_Name.mid(kMarkerEn.size() + 1));
    return m_Name;
}

void clsInhaber::Load_String(const QString& name, const QString& ort, const QString& plz, const QString& strasse) {
    m_Name = name;
    m_Ort = ort;
    m_PLZ = plz;
    m_Strasse = strasse;
}

void clsInhaber::Load(qint32 n) {
    if (n == 0) return;
    const QByteArray record = modVTR07::ReadRecord(n);
    QByteArray plain;
    const int rc = mq::uncompress(record, plain, edition_files::plainLimit(record.size()));
    // Checked before the first assignment, so a damaged record cannot leave a mix of old and new
    // texts.
    if (rc != mq::Ok)
        throw RuntimeError(rc, QStringLiteral("Owner record %1 cannot be decompressed").arg(n),
                           QStringLiteral("clsInhaber.Load"));
    const QStringList parts = fromAnsi(plain).split(u'|');
    m_Name = parts.value(0);
    m_Ort = parts.value(1);
    m_PLZ = parts.value(2);
    m_Strasse = parts.value(3);
}

} // namespace hvx
