#pragma once
// One entry of a mark's procedural history, cleaned up as it is loaded: issue and page
// lose their surrounding blanks, an issue of only zeros ("0", "00", "000") is no issue,
// and a page loses its leading zeros.

#include <QString>

namespace hvx {

class clsHistorie {
public:
    QString Typ() const { return m_Typ; }
    QString Ueberschrift() const { return m_Ueberschrift; }
    QString Datum() const { return m_Datum; }
    QString Heft() const { return m_Heft; }
    QString Seite() const { return m_Seite; }
    QString Text() const { return m_Text; }

    // Kind, heading and date are kept as given (blanks included).
    void Load(const QString& typ, const QString& ueberschrift, const QString& datum, const QString& heft,
              const QString& seite, const QString& text);

private:
    QString m_Typ, m_Ueberschrift, m_Datum, m_Heft, m_Seite, m_Text;
};

} // namespace hvx
