/*
 * Runs the editing of list formats and output forms behind two pages that work on the caller's
 * formats and parameters. The constructor notes the state of both, Laden fills the pages, and the
 * edit ends with Speichern, which saves both, or Abbrechen, which puts the noted state back.
 */
#include "main/print/Formatdefinition.h"

#include "common/modSprache.h"

namespace hvx {

Formatdefinition::Formatdefinition(clsFormate& formate, clsParam& param, QChar dezimalzeichen)
    : m_formate(formate), m_param(param), m_formateStand(formate), m_formenStand(param.AusgabeFormenSichern()),
      m_formatSeite(formate, dezimalzeichen), m_ausgabeSeite(param) {}

void Formatdefinition::Laden() {
    m_ausgabeSeite.ShowFormate();
    m_formatSeite.Laden();
}

QString Formatdefinition::Sprache() const { return m_param.PgmSprache(); }

QString Formatdefinition::Text(qint32 nr) const { return modSprache::GetText(4, nr, Sprache()); }

QStringList Formatdefinition::Tabs() const {
    if (Sprache() == u"DE")
        return {QStringLiteral("Listenformate"), QStringLiteral("Volltextformate")};
    return {QStringLiteral("List formats"), QStringLiteral("Full formats")};
}

// Both saves are tried even if the first fails, so `meldung` can hold two messages, parted by a
// blank line; after full success it is set to empty. It may be null.
bool Formatdefinition::Speichern(QString* meldung) {
    const bool de = Sprache() == u"DE";
    QStringList fehler;
    QString grund;
    if (!m_formate.Save({}, false, &grund)) {
        fehler << (de ? QStringLiteral("Die Formate konnten nicht gespeichert werden.")
                      : QStringLiteral("The layouts could not be saved."));
        if (!grund.isEmpty())
            fehler.last() += QStringLiteral("\r\n") + grund;
    }
    if (!m_param.Save()) {
        fehler << (de ? QStringLiteral("Die Einstellungen konnten nicht gespeichert werden.")
                      : QStringLiteral("The settings could not be saved."));
    }
    if (meldung)
        *meldung = fehler.join(QStringLiteral("\r\n\r\n"));
    return fehler.isEmpty();
}

// Goes back to the state at construction, since Speichern does not renew it; nothing is saved
// here.
void Formatdefinition::Abbrechen() {
    m_formate = m_formateStand;
    m_param.AusgabeFormenZurueck(m_formenStand);
}

} // namespace hvx
