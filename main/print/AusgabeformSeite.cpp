/*
 * Keeps a list of form names, a selection and a set of tick boxes in step with the settings store.
 * ShowFormate copies the names and settles the selection, then ShowFormatFelder derives the ticks
 * from the selected form. Clicks go the other way: a ticked section is changed in the form and
 * handed to the store at once. After a form is added or removed, the list has to be refilled,
 * since names and positions are copies.
 */
#include "main/print/AusgabeformSeite.h"

#include "main/core/clsParam.h"
#include "main/core/clsAusgabeform.h"

namespace hvx {

const std::array<AusgabeformSeite::Abschnitt, AusgabeformSeite::AnzahlAbschnitte>& AusgabeformSeite::Abschnitte() {
    static const std::array<Abschnitt, AnzahlAbschnitte> tabelle{{
        {u"chkGrundInfo", 711, u"GrundInfo"},
        {u"chkAuswahl", 712, u"Auswahl"},
        {u"chkMarkentext", 713, u"Markentext"},
        {u"chkInhaber", 714, u"Inhaber"},
        {u"chkVertreter", 715, u"Vertreter"},
        {u"chkGeschbetr", 716, u"GeschBetr"},
        {u"chkWaren", 717, u"Waren"},
        {u"chkPrioritäten", 718, u"Prioritäten"},
        {u"chkKlassen", 719, u"Klassen"},
        {u"chkBildklassifikation", 720, u"Bildklassifikation"},
        {u"chkFarben", 721, u"Farben"},
        {u"chkLänder", 722, u"Länder"},
        {u"chkSprachen", 723, u"Sprachen"},
        {u"chkSchalter", 724, u"Schalter"},
        {u"chkVeröffentlichung", 725, u"Veröffentlichung"},
        {u"chkVerfahrensstand", 726, u"Verfahrensstand"},
        {u"chkHistorien", 727, u"Historien"},
        {u"chkLogo", 728, u"Logo"},
    }};
    return tabelle;
}

AusgabeformSeite::AusgabeformSeite(clsParam& param) : m_param(param) {}

bool AusgabeformSeite::NeuAktiv() const { return m_param.AnzahlAusgabeFormate() < clsAusgabeform::MaxGespeichert; }

void AusgabeformSeite::ShowFormate() {
    int pos = m_auswahl < 0 ? 0 : m_auswahl;
    m_formen.clear();
    for (qint32 i = 1; i <= m_param.AnzahlAusgabeFormate(); ++i)
        m_formen << m_param.AusgabeFormat(i)->FormatName();
    // Deleting the last of three forms leaves position 2 in a list of two, so the selection moves
    // to 1. An empty list gives -1.
    if (pos >= m_formen.size())
        pos = int(m_formen.size()) - 1;
    if (m_formen.isEmpty()) {
        m_auswahl = -1;
        m_umbenennenAktiv = m_loeschenAktiv = false;
        m_boxen.fill(false);
    } else {
        m_auswahl = pos;
        m_umbenennenAktiv = m_loeschenAktiv = true;
        ShowFormatFelder();
    }
    m_abschnitteAktiv = !m_formen.isEmpty();
}

void AusgabeformSeite::ShowFormatFelder() {
    if (m_auswahl < 0)
        return;
    // A name that the store no longer finds may give no form; the boxes are then all cleared.
    const clsAusgabeform* form = m_param.AusgabeFormat(m_param.GetFormatNr(AuswahlName()));
    for (int k = 0; k < AnzahlAbschnitte; ++k)
        m_boxen[size_t(k)] = form && form->IsFeld(QString::fromUtf16(Abschnitte()[size_t(k)].feld));
}

void AusgabeformSeite::FormGeklickt(int eintrag) {
    // An entry out of range deselects. ShowFormatFelder then returns early, so the boxes keep
    // their last ticks.
    m_auswahl = eintrag >= 0 && eintrag < m_formen.size() ? eintrag : -1;
    m_umbenennenAktiv = m_loeschenAktiv = m_auswahl >= 0;
    ShowFormatFelder();
}

void AusgabeformSeite::AbschnittGeklickt(int k, bool an) {
    if (k < 0 || k >= AnzahlAbschnitte)
        return;
    m_boxen[size_t(k)] = an;
    if (m_auswahl < 0)
        return;
    // Numbers start at 1; without a valid one, only the box on the page has changed.
    const qint32 nr = m_param.GetFormatNr(AuswahlName());
    clsAusgabeform* form = nr > 0 ? m_param.AusgabeFormat(nr) : nullptr;
    if (!form)
        return;
    const QString feld = QString::fromUtf16(Abschnitte()[size_t(k)].feld);
    if (an)
        form->SetFeld(feld);
    else
        form->RemoveFeld(feld);
    // Through the store's setter, so that its next save writes the change.
    m_param.setAusgabeFormatFelder(nr, form->FormFelder());
}

void AusgabeformSeite::NachNeu(int vorher) {
    ShowFormate();
    // An unchanged count means no form was added and the selection stays. Otherwise the last entry
    // is taken as the new one.
    if (m_formen.size() != vorher)
        FormGeklickt(int(m_formen.size()) - 1);
}

void AusgabeformSeite::Loeschen() {
    if (m_auswahl < 0)
        return;
    m_param.RemoveAusgabeForm(AuswahlName());
    ShowFormate();
}

} // namespace hvx
