// Owners, representatives and the procedure history of a full-text record.

#include "common/modUnicode.h"
#include "platform/Ansi.h"
#include "platform/Vb.h"
#include "result/model/modVolltext.h"
#include "result/model/modVolltext_Detail.h"

#include <algorithm>
#include <array>

namespace hvx::modVolltext {

using namespace detail;
namespace L = layout;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Gazette section headings that start a new paragraph inside a history text, searched
// in this order.
constexpr std::array<const char16_t*, 29> kMarkenblattRubriken = {
    u"1a, aa) Neuveröffentlichte Eintragungen",
    u"1a, bb) Neuveröffentlichung zuvor unrichtig veröffentlichter Eintragung",
    u"1b) Eingetragene Marke, gegen die kein Widerspruch mehr erhoben werden kann",
    u"2a) Widerspruchsfrist abgelaufen, ohne dass Widerspruch erhoben wurde",
    u"2b) Widerspruch gegen folgende Eintragungen erhoben",
    u"2c) Widerspruchsverfahren abgeschlossen (ohne Auswirkungen eines Widerspruchs auf die Marke)",
    u"2d) Vollständige Löschung aufgrund Widerspruchs nach Abschluss des Widerspruchsverfahrens",
    u"2e) Teilweise Löschung aufgrund Widerspruchs nach Abschluss des Widerspruchsverfahrens",
    u"2f) Eintragungsbewilligungsklage erhoben",
    u"3a) Teilungen",
    u"3b) Rechtsübergänge",
    u"3c) Teilweise Rechtsübergänge",
    u"4) Verlängerungen",
    u"5a) Anträge Dritter auf Löschung der eingetragenen Marke gemäß §50 MarkenG",
    u"5b) Löschungsverfahren von Amts wegen",
    u"5c) Löschungsverfahren auf Anträge Dritter gemäß §50 MarkenG abgeschlossen (ohne Auswirkungen auf die "
    u"Marke)",
    u"5d) Vollständige Löschung nach Abschluss des Löschungsverfahrens",
    u"5e) Teilweise Löschung nach Abschluss des Löschungsverfahrens",
    u"5f) Vollständige Löschung auf Erklärung des Inhabers",
    u"5g) Teilweise Löschung auf Erklärung des Inhabers",
    u"6) Dingliche Rechte, Zwangsvollstreckung, Konkursverfahren",
    u"7) Anträge auf Eintragung einer geographischen Marke oder einer Ursprungsbezeichnung nach der VO(EWG) "
    u"Nr. 2081/92",
    u"8a) Änderungen des Namens oder des Wohnsitzes oder des Sitzes des Inhabers der Marke",
    u"8b) Änderungen beim Vertreter",
    u"8c) Vertreterniederlegungen",
    u"8d) Änderungen der Zustellungsanschrift",
    u"8e) Berichtigungen, Sonstige Änderungen",
    u"8c, 8d, 8e) Vertreterniederlegungen, Änderungen der Zustellungsanschrift, Berichtigungen, Sonstige "
    u"Änderungen",
    u"9b) Inanspruchnahme des Zeitranges einer internationalen Marke für eine Gemeinschaftsmarke",
};

// A record as the readers take it: the whole text, each section found anew, or a record
// cut once for all the fields of an export row.
class Record {
public:
    Record(const QString& text) : m_text(&text) {}
    Record(const CutRecord& cut) : m_cut(&cut) {}
    // The same piece `section` gives on the whole text.
    bool section(int n, QString* out) const {
        if (!m_cut) return detail::section(*m_text, n, out);
        if (n < 0 || n >= m_cut->sections.size()) return false;
        *out = m_cut->sections.at(n);
        return true;
    }

private:
    const QString* m_text = nullptr;
    const CutRecord* m_cut = nullptr;
};

// The fields of section `n` cut at "|"; false when the record does not reach it.
bool sectionFields(const Record& text, int n, QStringList* fields) {
    QString s;
    if (!text.section(n, &s)) return false;
    *fields = splitVb(s, L::kFieldSeparator);
    return true;
}

// The count in the first field of section `n`; 0 when absent or unreadable.
qint16 countOf(const Record& text, int n) {
    try {
        QStringList f;
        if (!sectionFields(text, n, &f)) return 0;
        return readCount(element(f, 0));
    } catch (const RuntimeError&) {
        return 0;
    }
}

// Name, street, then postcode and town: one double line break folded into one in a
// single pass, trailing line breaks dropped. "^" is turned afterwards by the caller.
QString adressblock(const QString& name, const QString& ort, const QString& plz, const QString& strasse) {
    QString block = name + kCrLf + strasse + kCrLf + vb::Trim(plz + u' ' + ort);
    block.replace(kCrLf + kCrLf, kCrLf);
    while (block.endsWith(kCrLf))
        block.chop(kCrLf.size());
    return block;
}

// The name of a plain owner with its marker spelled out.
QString inhaberName(const QString& name) {
    if (name.startsWith(u"Z: ")) return QStringLiteral("Zustellanschrift: ") + name.mid(3);
    if (name.startsWith(u"V:^")) return QStringLiteral("Vorheriger Inhaber:^") + name.mid(3);
    return name;
}

// A plain owner field that is a number n below the owner's own number stands for the
// same field of owner n (one step, never followed further).
QString aufgeloest(const QStringList& f, qint64 nr, qint64 kind) {
    const QString& value = element(f, 4 * (nr - 1) + kind);
    bool isNumber = !value.isEmpty();
    for (QChar c : value)
        isNumber = isNumber && c.isDigit() && c.unicode() < 128;
    if (!isNumber) return value;
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    if (!ok || n < 1 || n >= nr) return value;
    return element(f, 4 * (n - 1) + kind);
}

QString hex(const QStringList& f, qint64 i) {
    return modUnicode::HexToUnicode(element(f, i));
}

// Field `Teil` (from 1) of Unicode entry `Nr` whose entries are `width` hex-coded fields
// after the count; Teil below 1 gives the address block of the entry's first four fields.
QString unicodeEntry(const QStringList& f, qint64 width, qint16 Nr, qint32 Teil) {
    const qint64 first = width * (Nr - 1) + 1;
    if (Teil >= 1) return hex(f, first - 1 + Teil);
    return adressblock(hex(f, first), hex(f, first + 1), hex(f, first + 2), hex(f, first + 3));
}

// readCount over a field's bytes. False where the field has a fraction, which only the
// text reader rounds as it must.
bool readCountAnsi(QByteArrayView field, qint16* count) {
    const qsizetype n = field.size();
    qsizetype i = 0;
    while (i < n && field[i] == ' ') ++i;
    qsizetype start = i;
    while (i < n && field[i] >= '0' && field[i] <= '9') ++i;
    if (i < n && field[i] == '.') return false;
    while (i - start > 1 && field[start] == '0') ++start;
    if (i - start > 5) throw RuntimeError(err::Overflow);
    int value = 0;
    for (qsizetype k = start; k < i; ++k) value = value * 10 + (field[k] - '0');
    *count = start == i ? qint16(0) : vb::CInt(double(value));
    return true;
}

// The first field of a section's bytes.
QByteArrayView firstField(QByteArrayView s) {
    const qsizetype bar = s.indexOf('|');
    return bar < 0 ? s : s.first(bar);
}

} // namespace

bool GetErsterInhaberAnsi(QByteArrayView Text, QString* name) {
    // As AnzInhaberUnicode: a count of 1 or more sends the reading to the Unicode owners.
    QByteArrayView s;
    if (sectionAnsi(Text, L::SecInhaberUnicode, &s) && !s.isEmpty()) {
        qint16 unicode = 0;
        try {
            if (!readCountAnsi(firstField(s), &unicode)) return false;
        } catch (const RuntimeError&) {
            unicode = 0;
        }
        if (unicode >= 1) return false;
    }
    *name = QString();
    if (!sectionAnsi(Text, L::SecInhaber, &s) || s.isEmpty()) return true;
    const QByteArrayView countField = firstField(s);
    qint16 count = 0;
    try {
        if (!readCountAnsi(countField, &count)) return false;
    } catch (const RuntimeError&) {
        return true; // trapped: nothing read
    }
    const QByteArrayView rest = s.sliced(std::min(s.size(), countField.size() + 1));
    if (countField.size() == s.size()) return true; // no name field
    // The fields after the count must cover one owner's name (the guard of GetInhaber).
    if (count != 0 && std::count(s.begin(), s.end(), '|') < count) return true;
    *name = lineBreaks(inhaberName(fromAnsi(firstField(rest).data(), firstField(rest).size())));
    return true;
}

qint16 AnzInhaberUnicode(const QString& Text) {
    return countOf(Text, L::SecInhaberUnicode);
}

qint16 AnzVertreterUnicode(const QString& Text) {
    return countOf(Text, L::SecVertreterUnicode);
}

namespace {

qint16 anzInhaber(const Record& text) {
    const qint16 unicode = countOf(text, L::SecInhaberUnicode);
    return unicode > 0 ? unicode : countOf(text, L::SecInhaber);
}

QString inhaberUnicode(const Record& Text, qint16 Nr, qint32 Teil) {
    QString value;
    try {
        QStringList f;
        if (!sectionFields(Text, L::SecInhaberUnicode, &f) || Nr < 1) return {};
        constexpr int kWidth = L::kInhaberUnicodeFields;
        if (Teil == 1 && f.size() >= 7) {
            // The entry's last field marks the delivery address.
            const QString name = unicodeEntry(f, kWidth, Nr, 1);
            const bool zustellung = unicodeEntry(f, kWidth, Nr, kWidth) == u"1";
            value = zustellung ? QStringLiteral("Zustellanschrift: ") + name : name;
        } else {
            value = unicodeEntry(f, kWidth, Nr, Teil);
        }
    } catch (const RuntimeError&) {
        // Trapped as the original did: what was read so far stands.
    }
    return lineBreaks(value);
}

QString inhaber(const Record& Text, qint16 Nr, qint32 Teil) {
    if (countOf(Text, L::SecInhaberUnicode) >= 1) return inhaberUnicode(Text, Nr, Teil);
    QString value;
    try {
        QStringList f;
        if (!sectionFields(Text, L::SecInhaber, &f) || Nr < 1) return {};
        if (Teil < 1) {
            value = adressblock(inhaberName(aufgeloest(f, Nr, 1)), aufgeloest(f, Nr, 2), aufgeloest(f, Nr, 3),
                                aufgeloest(f, Nr, 4));
        } else {
            // The guard is skipped when the count is 0 or no number, as a division by it
            // would have failed; the field is then read directly.
            const qint16 count = readCount(element(f, 0));
            if (count != 0 && double(f.size() - 1) / count < Teil) return {};
            value = aufgeloest(f, Nr, Teil);
            if (Teil == 1) value = inhaberName(value);
        }
    } catch (const RuntimeError&) {
        // Trapped as the original did: what was read so far stands.
    }
    return lineBreaks(value);
}

} // namespace

qint16 AnzInhaber(const QString& Text) {
    return anzInhaber(Text);
}

qint16 AnzInhaber(const CutRecord& Text) {
    return anzInhaber(Text);
}

qint16 AnzVertreter(const QString& Text) {
    QStringList f;
    if (!sectionFields(Text, L::SecVertreter, &f)) return 0;
    return qint16(qMin<qsizetype>(f.size(), 32767));
}

qint16 AnzHistorien(const QString& Text) {
    try {
        QString s;
        if (!section(Text, L::SecHistorienAnzahl, &s)) return 0;
        return readCount(s);
    } catch (const RuntimeError&) {
        return 0;
    }
}

QString GetInhaber(const QString& Text, qint16 Nr, qint32 Teil) {
    return inhaber(Text, Nr, Teil);
}

QString GetInhaber(const CutRecord& Text, qint16 Nr, qint32 Teil) {
    return inhaber(Text, Nr, Teil);
}

QString GetInhaberUnicode(const QString& Text, qint16 Nr, qint32 Teil) {
    return inhaberUnicode(Text, Nr, Teil);
}

QString GetVertreterUnicode(const QString& Text, qint16 Nr, qint32 Teil) {
    QString value;
    try {
        QStringList f;
        if (!sectionFields(Text, L::SecVertreterUnicode, &f) || Nr < 1) return {};
        value = unicodeEntry(f, L::kVertreterUnicodeFields, Nr, Teil);
    } catch (const RuntimeError&) {
        // Trapped as the original did: what was read so far stands.
    }
    return lineBreaks(value);
}

QString GetVertreter(const QString& Text, qint16 Nr) {
    QStringList f;
    if (!sectionFields(Text, L::SecVertreter, &f) || Nr < 1 || Nr > f.size()) return {};
    return lineBreaks(f.at(Nr - 1));
}

QString GetHistorie(const QString& Text, qint16 Nr, qint32 Teil) {
    QString value;
    try {
        QStringList f;
        if (!sectionFields(Text, L::SecHistorien, &f)) return {};
        QString countText;
        section(Text, L::SecHistorienAnzahl, &countText);
        const qint16 count = readCount(countText);
        // Without a usable count the entries are taken to have six fields.
        if (count == 0 || double(f.size()) / count > 2) {
            value = element(f, qint64(L::kHistorieFields) * (Nr - 1) + Teil - 1);
        } else if (Teil == 1) {
            value = element(f, 2 * qint64(Nr) - 2);
        } else if (Teil == 6) {
            value = element(f, 2 * qint64(Nr) - 1);
        } else {
            return {};
        }
        for (const char16_t* r : kMarkenblattRubriken) {
            const QString rubrik = QString::fromUtf16(r);
            const qsizetype at = value.indexOf(rubrik, 1);
            if (at > 0 && value.at(at - 1) != L::kLineBreak) value.insert(at, QStringLiteral("^^"));
        }
    } catch (const RuntimeError&) {
        // Trapped as the original did: what was read so far stands.
    }
    return lineBreaks(value);
}

} // namespace hvx::modVolltext
