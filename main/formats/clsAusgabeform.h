#pragma once
// A named output form of the full trademark record: its name and one character per record
// section that it shows. A plain pair of texts; the settings store keeps the user's forms.

#include <QString>

namespace hvx {

class clsAusgabeform {
public:
    const QString& FormatName() const { return m_FormatName; }
    void setFormatName(const QString& value) { m_FormatName = value; }
    const QString& FormFelder() const { return m_FormFelder; }
    void setFormFelder(const QString& value) { m_FormFelder = value; }

private:
    QString m_FormatName;
    QString m_FormFelder;
};

} // namespace hvx
