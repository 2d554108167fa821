#pragma once
// The output-form page of the format definition dialog without widgets: the list of the
// user's output forms held by the settings store, the selected form, its 18 section boxes
// and the state of the New, Rename and Delete buttons. Forms are found by their name, so
// of two forms of the same name the later one is shown and changed.

#include <QString>
#include <QStringList>

#include <array>

namespace hvx {

class clsParam;

class AusgabeformSeite {
public:
    static constexpr int AnzahlAbschnitte = 18;

    // One section box: its object name, its caption number in text group 4 and the
    // section name that the output form knows it by. In the order of the two columns.
    struct Abschnitt {
        const char16_t* box;
        qint32 textNr;
        const char16_t* feld;
    };
    static const std::array<Abschnitt, AnzahlAbschnitte>& Abschnitte();

    // The store must outlive the page.
    explicit AusgabeformSeite(clsParam& param);
    AusgabeformSeite(const AusgabeformSeite&) = delete;
    AusgabeformSeite& operator=(const AusgabeformSeite&) = delete;

    // Refills the list from the store, keeping the selected position where it can.
    void ShowFormate();
    // Sets the boxes from the selected form; changes nothing.
    void ShowFormatFelder();

    const QStringList& Formen() const { return m_formen; }
    // Selected entry from 0; -1 for none.
    int Auswahl() const { return m_auswahl; }
    QString AuswahlName() const { return m_auswahl >= 0 ? m_formen[m_auswahl] : QString(); }
    bool UmbenennenAktiv() const { return m_umbenennenAktiv; }
    bool LoeschenAktiv() const { return m_loeschenAktiv; }
    // False once the settings file has as many forms as it can give back at the next start.
    bool NeuAktiv() const;
    bool AbschnitteAktiv() const { return m_abschnitteAktiv; }
    bool Angekreuzt(int k) const { return m_boxen[size_t(k)]; }

    void FormGeklickt(int eintrag);
    // A box ticked (an) or unticked: the selected form gains or loses that section.
    void AbschnittGeklickt(int k, bool an);
    // After the name dialog for a new form closed; `vorher` is the entry count before it.
    void NachNeu(int vorher);
    void Loeschen();

private:
    clsParam& m_param;
    QStringList m_formen;
    int m_auswahl = -1;
    bool m_umbenennenAktiv = false;
    bool m_loeschenAktiv = false;
    bool m_abschnitteAktiv = false;
    std::array<bool, AnzahlAbschnitte> m_boxen{};
};

} // namespace hvx
