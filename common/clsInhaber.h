#pragma once
// One trademark owner: name, street, postcode and town, read by owner number from the
// edition's owner file (see modVTR07) or set directly. A name may begin with a
// delivery-address marker, "ZUSTELLANSCHRIFT" or "CORRESPONDENCE" in any letter case.

#include <QString>
#include <QtGlobal>

namespace hvx {

class clsInhaber {
public:
    QString Name() const { return m_Name; }
    // The name without its marker and the one character after it, trimmed; a name without
    // marker as it is.
    QString NameOhneZustellanschrift() const;
    QString Strasse() const { return m_Strasse; }
    QString PLZ() const { return m_PLZ; }
    QString Ort() const { return m_Ort; }
    bool Zustellanschrift() const;

    void Load_String(const QString& name, const QString& ort, const QString& plz, const QString& strasse);
    // Reads owner n (the table and the owner file are opened through modVTR07 first);
    // owner 0 changes nothing. A record that lies outside the owner file or does not
    // decompress raises RuntimeError and leaves the four texts as they were; fields a
    // record lacks read as "", parts after the fourth are ignored.
    void Load(qint32 n);

private:
    QString m_Name, m_Ort, m_PLZ, m_Strasse;
};

} // namespace hvx
