// Field access of one mark by output-format field identifier, and the one write into a
// record (the goods and services text). Values come from the stored per-mark values as
// they are (no mapping of "R" to "IR"; the reference alone is read as its getter reads it)
// or from the record, whose parts are decompressed once for a run of calls on the same mark.
#include "common/ZlibString.h"
#include "result/files/ResultFileFormat.h"
#include "platform/Ansi.h"
#include "platform/Vb.h"
#include "result/model/VolltextLayout.h"
#include "result/model/clsMarken.h"
#include "result/model/modVolltext.h"
#include "result/model/modVolltext_Detail.h"

#include <QStringList>

#include <optional>

namespace hvx {
namespace {

// Record field numbers of the identifiers that map one to one onto a record field.
qint32 recordField(hvx_Format_Fields field) {
    switch (field) {
    case hvx_FormatField_Markentext:
        return 3;
    case hvx_FormatField_Aktenzeichen:
        return 4;
    case hvx_FormatField_Vertreter:
        return 5;
    case hvx_FormatField_Geschaeftsbetrieb:
        return 6;
    case hvx_FormatField_Waren:
        return 7;
    case hvx_FormatField_Gebuehrenklassen:
        return 8;
    case hvx_FormatField_Farben:
        return 9;
    case hvx_FormatField_Land:
        return 10;
    case hvx_FormatField_APrio:
        return 11;
    case hvx_FormatField_TPrio:
        return 12;
    case hvx_FormatField_UPrio:
        return 13;
    case hvx_FormatField_Basisanmeldung:
        return 14;
    case hvx_FormatField_Basiseintragung:
        return 15;
    case hvx_FormatField_Sprache_Pri_Sek:
        return 16;
    case hvx_FormatField_WienerKlassen:
        return 17;
    case hvx_FormatField_Uebersetzung:
        return 18;
    case hvx_FormatField_BJahr:
        return 19;
    case hvx_FormatField_Schutzdauer:
        return 20;
    case hvx_FormatField_Verfahrensgrund:
        return 21;
    case hvx_FormatField_Verfahrensstand:
        return 22;
    case hvx_FormatField_RefNr:
        return 23;
    case hvx_FormatField_Suchworte:
        return 26;
    case hvx_FormatField_SuchworteAehnlich:
        return 28;
    case hvx_FormatField_Beschreibung:
        return 29;
    case hvx_FormatField_Laender1:
        return 30;
    case hvx_FormatField_Laender2:
        return 31;
    case hvx_FormatField_ADatum:
        return 102;
    case hvx_FormatField_EDatum:
        return 104;
    case hvx_FormatField_VDatum:
        return 103;
    case hvx_FormatField_VHeft:
        return 107;
    case hvx_FormatField_VSeite:
        return 108;
    case hvx_FormatField_VJahr:
        return 109;
    case hvx_FormatField_BDatum:
        return 110;
    case hvx_FormatField_KDatum:
        return 111;
    case hvx_FormatField_MWDatum:
        return 112;
    case hvx_FormatField_OWDatum:
        return 113;
    case hvx_FormatField_VerlDatum:
        return 114;
    case hvx_FormatField_BestandIndex:
        return 128;
    case hvx_FormatField_Status:
        return 129;
    default:
        break;
    }
    // The ten mark kind flags, Graustufen (50) to Schnelleintragung (59), are record
    // fields 118 to 127 in the same order.
    if (field >= hvx_FormatField_Graustufen && field <= hvx_FormatField_Schnelleintragung)
        return 118 + (field - hvx_FormatField_Graustufen);
    return 0;
}

// The delivery address from the owners: the last of two or more owners when it is one,
// else the first owner's address block.
QString deliveryAddressFromOwners(const modVolltext::CutRecord& var) {
    const qint16 owners = modVolltext::AnzInhaber(var);
    if (owners >= 2) {
        const QString block = modVolltext::GetInhaber(var, owners, 0);
        if (UCase(vb::Left(block, 17)) == QLatin1String("ZUSTELLANSCHRIFT:"))
            return vb::Trim(vb::Mid(block, 18));
    }
    return modVolltext::GetInhaber(var, 1, 0);
}

// The decompressed parts of the mark this thread read last: an export asks for several
// fields of one mark in a row, so the variable part is decompressed and cut into its
// fields once for all of them. Keyed by the stored parts themselves: holding them keeps
// their buffers alive, so a part that was replaced or changed since can never show the
// same address again, and nothing has to tell this cache about changes.
struct DecodedParts {
    QByteArray varKey, fixKey;
    QString var;
    QByteArray fix;
    // `var` cut, made when a field of the variable part is first asked for.
    std::optional<modVolltext::CutRecord> cut;

    const modVolltext::CutRecord& cutVar() {
        if (!cut) cut.emplace(var);
        return *cut;
    }
};

bool sameBytes(const QByteArray& a, const QByteArray& b) {
    return a.constData() == b.constData() && a.size() == b.size();
}

DecodedParts& decodedParts(const QByteArray& stringVar, const QByteArray& stringFix) {
    thread_local DecodedParts last;
    if (!sameBytes(last.varKey, stringVar)) {
        last.var = fromAnsi(resultfile::uncompressPartOrSame(stringVar));
        last.varKey = stringVar;
        last.cut.reset();
    }
    if (!sameBytes(last.fixKey, stringFix)) {
        last.fix = resultfile::uncompressPartOrSame(stringFix);
        last.fixKey = stringFix;
    }
    return last;
}

} // namespace

QString clsMarken::GetField(qint32 mdx, hvx_Format_Fields Field) const {
    const Slot& s = slot(mdx);
    DecodedParts& parts = decodedParts(s.stringVar, s.stringFix);
    const QString var = parts.var;
    const QByteArray fix = parts.fix;
    auto feld = [&](qint32 n) {
        return n >= 100 ? modVolltext::FeldWert(QString(), fix, n) : modVolltext::FeldWert(parts.cutVar(), fix, n);
    };

    switch (Field) {
    case hvx_FormatField_Treffer:
        return s.treffer;
    case hvx_FormatField_PubNr:
        return vb::Trim(s.bestand + u' ' + (s.regNr.isEmpty() ? feld(4) : s.regNr));
    case hvx_FormatField_Bestand:
        return s.bestand;
    case hvx_FormatField_Registernummer:
        return s.regNr;
    case hvx_FormatField_hvxMarke: {
        const QString second = feld(32);
        return second.isEmpty() ? s.marke : second;
    }
    case hvx_FormatField_Fundstelle:
        // As the getter reads it: a fresh search stores no reference, and a list printed
        // before its file is saved must show the same column as one printed after.
        return shownReference(s.fundstelle, fix);
    case hvx_FormatField_Zustellanschrift: {
        const QString field = feld(27);
        return field.isEmpty() ? deliveryAddressFromOwners(parts.cutVar()) : field;
    }
    case hvx_FormatField_Klassen:
        return s.klassen;
    case hvx_FormatField_Stand:
        return s.stand;
    case hvx_FormatField_Historie:
        return modVolltext::GetHistorie(var, 1, 6);
    case hvx_FormatField_Inhaber:
        return modVolltext::GetInhaber(parts.cutVar(), 1, 0);
    case hvx_FormatField_Inhaber_Name:
        return modVolltext::GetInhaber(parts.cutVar(), 1, 1);
    case hvx_FormatField_Inhaber_Ort:
        return modVolltext::GetInhaber(parts.cutVar(), 1, 2);
    case hvx_FormatField_Inhaber_PLZ:
        return modVolltext::GetInhaber(parts.cutVar(), 1, 3);
    case hvx_FormatField_Inhaber_Strasse:
        return modVolltext::GetInhaber(parts.cutVar(), 1, 4);
    case hvx_FormatField_Inhaber_Land:
        return modVolltext::GetInhaber(parts.cutVar(), 1, 5);
    case hvx_FormatField_Markenart:
        return s.markenart;
    case hvx_FormatField_Antwort:
        return QString::number(qint32(s.antwort));
    case hvx_FormatField_Filter:
        return QString::number(s.filter);
    case hvx_FormatField_Page:
        return QString::number(s.page);
    case hvx_FormatField_SelText:
        return s.selText;
    case hvx_FormatField_ID:
        return s.id;
    default:
        break;
    }
    const qint32 n = recordField(Field);
    return n > 0 ? feld(n) : QString();
}

void clsMarken::SetVolltextWaren(qint32 mdx, const QString& Value) {
    if (slot(mdx).stringVar.isEmpty() || slot(mdx).stringFix.isEmpty()) ReadVolltext(mdx);
    Slot& s = slot(mdx);
    const QString var = fromAnsi(resultfile::uncompressPartOrSame(s.stringVar));

    // The record is written back whatever happens below: a section 0 too short for the
    // goods field keeps its fields, an empty record becomes the compressed empty text.
    QStringList sections;
    if (!var.isEmpty()) {
        sections = modVolltext::detail::sections(var);
        QStringList fields = sections.at(0).split(u'|');
        constexpr qsizetype kWaren = 7; // goods and services, field 7 counted from 1
        if (fields.size() >= kWaren) {
            fields[kWaren - 1] = Value;
            sections[0] = fields.join(u'|');
        }
    }
    s.stringVar = mq::compress(toAnsi(sections.join(modVolltext::layout::kSectionTab)));
}

} // namespace hvx
