/*
 * Builds full-text records from two halves. FixedPart keeps one byte array of constant length, and
 * its setters all come down to byte(), which ignores positions outside the array. VariablePart
 * gathers fields in one list per kind; nothing is joined until text() lays the sections out, and
 * bytes() and compressed() encode that result. Setters return the object for chaining, and
 * positions, bits, classes and field numbers out of range are dropped without an error.
 */
#include "tools/recordbuilder/RecordBuilder.h"

#include "common/ZlibString.h"
#include "platform/Ansi.h"
#include "result/model/VolltextLayout.h"

namespace hvx::recordbuilder {

namespace L = modVolltext::layout;

FixedPart::FixedPart() : m_bytes(L::kFixedLength, '\0') {}

FixedPart& FixedPart::byte(int pos, int value) {
    if (pos >= 1 && pos <= m_bytes.size()) m_bytes[pos - 1] = char(value & 0xFF);
    return *this;
}

FixedPart& FixedPart::number16(int pos, int value) {
    // High byte first: 1998 is 0x07CE, so pos gets 0x07 and the next position 0xCE. byte() does
    // the masking to eight bits.
    return byte(pos, value >> 8).byte(pos + 1, value);
}

FixedPart& FixedPart::number32(int pos, qint32 value) {
    const quint32 v = quint32(value);
    return byte(pos, int(v >> 24))
        .byte(pos + 1, int(v >> 16))
        .byte(pos + 2, int(v >> 8))
        .byte(pos + 3, int(v));
}

FixedPart& FixedPart::date(int pos, int year, int month, int day) {
    return number16(pos, year).byte(pos + 2, month).byte(pos + 3, day);
}

FixedPart& FixedPart::text(int pos, int width, const QString& value) {
    const QByteArray b = toAnsi(value).leftJustified(width, ' ', true);
    for (int i = 0; i < width; ++i)
        byte(pos + i, static_cast<unsigned char>(b.at(i)));
    return *this;
}

// The eight bytes form one big-endian number, with bit 0 lowest in the last byte. Flag 10 at
// position 33 goes to position 33 + 7 - 1 = 39 with mask 1 << 2 = 0x04.
FixedPart& FixedPart::flag(int pos, int bit) {
    if (bit < 0 || bit > 63) return *this;
    const int p = pos + 7 - bit / 8;
    // at() reads the old byte before byte() can check the position, so the range is tested here;
    // the OR keeps flags set earlier.
    if (p < 1 || p > m_bytes.size()) return *this;
    return byte(p, static_cast<unsigned char>(m_bytes.at(p - 1)) | (1 << (bit % 8)));
}

FixedPart& FixedPart::klassen(std::initializer_list<int> classes) {
    for (int c : classes) {
        if (c < 1 || c > L::kKlassenCount) continue;
        // Classes run the other way from flag(): class 1 is the top bit of the first byte. Class
        // 10 gives (10 - 1) / 8 = 1, the second byte, and 0x80 >> 1 = 0x40.
        const int p = L::kKlassen + (c - 1) / 8;
        byte(p, static_cast<unsigned char>(m_bytes.at(p - 1)) | (0x80 >> ((c - 1) % 8)));
    }
    return *this;
}

FixedPart& FixedPart::leitklasse(int klasse) {
    return byte(L::kLeitklasse, klasse);
}

FixedPart& FixedPart::markenart(int flagNr) {
    return flag(L::kFlags, flagNr);
}

// Fills two 8-byte flag fields side by side: position 70 sets bit 6 of the second one, at pos + 8.
// Positions 0 and 64 match neither range and are skipped.
FixedPart& FixedPart::laender(int pos, std::initializer_list<int> positions) {
    for (int n : positions) {
        if (n >= 1 && n <= 63)
            flag(pos, n);
        else if (n >= 65 && n <= 127)
            flag(pos + 8, n - 64);
    }
    return *this;
}

FixedPart& FixedPart::fundstelle(int medium, const QString& heft, qint32 seite, int jahr) {
    return byte(L::kMedium, medium)
        .text(L::kHeft, L::kHeftWidth, heft)
        .number32(L::kSeite, seite)
        .number16(L::kJahr, jahr);
}

VariablePart& VariablePart::field(int n, const QString& value) {
    if (n < 1) return *this;
    while (m_main.size() < n)
        m_main.append(QString());
    m_main[n - 1] = value;
    return *this;
}

VariablePart& VariablePart::historie(const QString& typ, const QString& rubrik, const QString& datum,
                                     const QString& heft, const QString& seite, const QString& text) {
    m_historie << typ << rubrik << datum << heft << seite << text;
    // Counted separately, because entries of six and of two fields can share the list, and its
    // length then no longer tells how many there are.
    ++m_historien;
    return *this;
}

VariablePart& VariablePart::historieAlt(const QString& typ, const QString& text) {
    m_historie << typ << text;
    ++m_historien;
    return *this;
}

VariablePart& VariablePart::inhaber(const QString& name, const QString& ort, const QString& plz,
                                    const QString& strasse) {
    // text() divides the list's length by kInhaberFields to get the owner count, so the number of
    // values added here must match that constant.
    m_inhaber << name << ort << plz << strasse;
    return *this;
}

VariablePart& VariablePart::vertreter(const QString& adresse) {
    m_vertreter << adresse;
    return *this;
}

VariablePart& VariablePart::unicodeText(int n, const QString& text) {
    if (n < 1 || n > 5) return *this;
    // One text creates all five slots, so the section keeps four separators and each text its
    // place.
    while (m_unicodeTexte.size() < 5)
        m_unicodeTexte.append(QString());
    m_unicodeTexte[n - 1] = toHex(text);
    return *this;
}

VariablePart& VariablePart::inhaberUnicode(const QString& name, const QString& ort, const QString& plz,
                                           const QString& strasse, const QString& land,
                                           bool zustellanschrift) {
    m_inhaberUnicode << toHex(name) << toHex(ort) << toHex(plz) << toHex(strasse) << toHex(land)
                     << toHex(zustellanschrift ? QStringLiteral("1") : QStringLiteral("0"));
    return *this;
}

VariablePart& VariablePart::vertreterUnicode(const QString& name, const QString& ort, const QString& plz,
                                             const QString& strasse, const QString& fuenftes) {
    m_vertreterUnicode << toHex(name) << toHex(ort) << toHex(plz) << toHex(strasse) << toHex(fuenftes);
    return *this;
}

VariablePart& VariablePart::section(int n, const QString& raw) {
    if (n >= 0) m_raw[n] = raw;
    return *this;
}

QString VariablePart::text(bool ordinalSeparator) const {
    const QString bar(L::kFieldSeparator);
    auto counted = [&bar](const QStringList& fields, int perEntry) {
        return fields.isEmpty() ? QString()
                                : QString::number(fields.size() / perEntry) + bar + fields.join(bar);
    };
    QStringList s(8);
    s[L::SecMain] = m_main.join(bar);
    s[L::SecHistorienAnzahl] = m_historien > 0 ? QString::number(m_historien) : QString();
    s[L::SecHistorien] = m_historie.join(bar);
    s[L::SecInhaber] = counted(m_inhaber, L::kInhaberFields);
    s[L::SecVertreter] = m_vertreter.join(bar);
    s[L::SecUnicodeTexte] = m_unicodeTexte.join(bar);
    s[L::SecInhaberUnicode] = counted(m_inhaberUnicode, L::kInhaberUnicodeFields);
    s[L::SecVertreterUnicode] = counted(m_vertreterUnicode, L::kVertreterUnicodeFields);

    int last = 0;
    for (int i = 0; i < s.size(); ++i)
        if (!s.at(i).isEmpty()) last = i;
    // Raw sections go in last and win over built ones. Even an empty one raises last: section(9,
    // "") on an otherwise empty part yields ten empty sections, 0 to 9. Replacing the history
    // leaves its count section as built.
    for (auto it = m_raw.cbegin(); it != m_raw.cend(); ++it) {
        while (s.size() <= it.key())
            s.append(QString());
        s[it.key()] = it.value();
        last = qMax(last, it.key());
    }
    s = s.mid(0, last + 1);
    return s.join(ordinalSeparator ? L::kSectionOrdinal : L::kSectionTab);
}

QByteArray VariablePart::bytes(bool ordinalSeparator) const {
    return toAnsi(text(ordinalSeparator));
}

QByteArray VariablePart::compressed() const {
    return mq::compress(bytes());
}

QString toHex(const QString& text) {
    QString out;
    out.reserve(text.size() * 4);
    for (QChar c : text)
        out += QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0');
    return out;
}

QByteArray fullTextRecord(const FixedPart& fix, const VariablePart& var) {
    return fix.bytes() + var.compressed();
}

} // namespace hvx::recordbuilder
