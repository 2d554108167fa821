#pragma once
// A named output form of the full trademark record: its name and one character per record
// section that it shows. A plain pair of texts; the settings store keeps the user's forms.

#include <QString>

namespace hvx {

class clsAusgabeform {
public:
    // The settings file keeps numbers 1 to this many; a form beyond it would not come back.
    static constexpr int MaxGespeichert = 99;

    const QString& FormatName() const { return m_FormatName; }
    void setFormatName(const QString& value) { m_FormatName = value; }
    const QString& FormFelder() const { return m_FormFelder; }
    void setFormFelder(const QString& value) { m_FormFelder = value; }

    // Section names ("GrundInfo", "Auswahl", ... "Klassen") are compared trimmed and upper-cased.
    bool IsFeld(const QString& feld) const;
    void SetFeld(const QString& feld);
    void RemoveFeld(const QString& feld);
    void Clear() { m_FormFelder.clear(); }

    // The code character of a section name, '@' to 'Q'; a null character for none.
    static QChar FeldToCode(const QString& feld);
    // The section name of a code character; empty for any other character.
    static QString CodeToFeld(QChar code);

private:
    QString m_FormatName;
    QString m_FormFelder;
};

} // namespace hvx
