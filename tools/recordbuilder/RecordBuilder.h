#pragma once
// Writers of full-text records in exactly the layout the decoders read
// (result/model/VolltextLayout.h). Tests build their records with it, and the edition
// maker writes the full-text files with it.
//
// The builders write what they are told: no value is checked against what a real register
// would hold, so that damaged and unusual records can be made as easily as sound ones.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <initializer_list>

namespace hvx::recordbuilder {

// The 100-byte fixed part, all bytes 0 until set. Positions count from 1.
class FixedPart {
public:
    FixedPart();

    FixedPart& byte(int pos, int value);
    // Big-endian; number32 writes the value's bits as they are (a negative value gives a
    // first byte of 128 or more, which readers refuse).
    FixedPart& number16(int pos, int value);
    FixedPart& number32(int pos, qint32 value);
    // Year (big-endian 16 bits), month, day.
    FixedPart& date(int pos, int year, int month, int day);
    // Windows-1252 bytes of `text`, cut or filled with blanks to `width`.
    FixedPart& text(int pos, int width, const QString& text);
    // Sets bit `bit` (0-63) of the 8-byte flag field at `pos`.
    FixedPart& flag(int pos, int bit);

    // The class set (positions 1-6) and the lead class (position 99).
    FixedPart& klassen(std::initializer_list<int> classes);
    FixedPart& leitklasse(int klasse);
    // Mark kind flag 1-10 of the flag field at position 33.
    FixedPart& markenart(int flagNr);
    // Designation set at `pos` (41 or 57): country positions 1-63 and 65-127.
    FixedPart& laender(int pos, std::initializer_list<int> positions);
    // Medium (23), issue (24-26), page (27-30) and year (31-32) of the publication.
    FixedPart& fundstelle(int medium, const QString& heft, qint32 seite, int jahr);

    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// The variable part, assembled section by section. Sections up to the highest one used
// are written; unused ones in between are empty.
class VariablePart {
public:
    // Field n (from 1) of section 0; fields in between are empty.
    VariablePart& field(int n, const QString& value);
    // History entry in the six-field form and in the older two-field form. Section 1
    // gets the number of entries.
    VariablePart& historie(const QString& typ, const QString& rubrik, const QString& datum,
                           const QString& heft, const QString& seite, const QString& text);
    VariablePart& historieAlt(const QString& typ, const QString& text);
    // Owners of section 3 (count first); fields are written as given, so back references
    // ("1") and markers ("Z: ", "V:^") are the caller's to write.
    VariablePart& inhaber(const QString& name, const QString& ort, const QString& plz,
                          const QString& strasse);
    VariablePart& vertreter(const QString& adresse);
    // Unicode text n (1-5) of section 5 in hexadecimal form.
    VariablePart& unicodeText(int n, const QString& text);
    VariablePart& inhaberUnicode(const QString& name, const QString& ort, const QString& plz,
                                 const QString& strasse, const QString& land, bool zustellanschrift);
    VariablePart& vertreterUnicode(const QString& name, const QString& ort, const QString& plz,
                                   const QString& strasse, const QString& fuenftes = {});
    // Replaces section n by `raw` exactly as given (for damaged or unusual records).
    VariablePart& section(int n, const QString& raw);

    // The text with sections joined by TAB, or by "º" as the vendor's replies have it.
    QString text(bool ordinalSeparator = false) const;
    // Windows-1252 bytes of text(), and their "MQ"-compressed form.
    QByteArray bytes(bool ordinalSeparator = false) const;
    QByteArray compressed() const;

private:
    QStringList m_main;
    QStringList m_historie;
    int m_historien = 0;
    QStringList m_inhaber;
    QStringList m_vertreter;
    QStringList m_unicodeTexte;
    QStringList m_inhaberUnicode;
    QStringList m_vertreterUnicode;
    QMap<int, QString> m_raw;
};

// The hexadecimal form: four digits (upper case) per UTF-16 code unit.
QString toHex(const QString& text);

// A record as the full-text files hold it: the fixed part, then the compressed variable part.
QByteArray fullTextRecord(const FixedPart& fix, const VariablePart& var);

} // namespace hvx::recordbuilder
