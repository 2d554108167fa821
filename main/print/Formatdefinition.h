#pragma once
// The format definition dialog without widgets: its two pages, the state of the formats
// and output forms taken when it opens, and its two ways out. "Speichern" writes the
// formats file and the settings file; "Abbrechen" puts back the state taken at the
// opening, so that nothing is read again and no other unsaved setting is lost.

#include "main/core/clsParam.h"
#include "main/print/AusgabeformSeite.h"
#include "main/formats/FormatSeite.h"
#include "main/formats/clsFormate.h"

#include <QString>

namespace hvx {

class Formatdefinition {
public:
    // Takes the state of both at once. The format list and the store must outlive it.
    Formatdefinition(clsFormate& formate, clsParam& param, QChar dezimalzeichen);
    Formatdefinition(const Formatdefinition&) = delete;
    Formatdefinition& operator=(const Formatdefinition&) = delete;

    FormatSeite& Formate() { return m_formatSeite; }
    AusgabeformSeite& Ausgabeformen() { return m_ausgabeSeite; }
    clsParam& param() { return m_param; }

    // Fills both pages.
    void Laden();

    // The program language of the store: exactly "DE" gives German captions.
    QString Sprache() const;
    // Captions of the frame and of page 2 from text group 4.
    QString Text(qint32 nr) const;
    QStringList Tabs() const;

    // Writes both files. False when one of them could not be written; `meldung` then says
    // which one and why, in the program language. What was edited stays in memory.
    bool Speichern(QString* meldung);
    // Puts back the formats and output forms as they were when the dialog opened.
    void Abbrechen();

private:
    clsFormate& m_formate;
    clsParam& m_param;
    const clsFormate m_formateStand;
    const clsParam::AusgabeFormenStand m_formenStand;
    FormatSeite m_formatSeite;
    AusgabeformSeite m_ausgabeSeite;
};

} // namespace hvx
