#pragma once
// The formats page of the format definition dialog without widgets: the format, column
// and line lists with their selections, the property fields, the tools of the three tool
// bars and what each click and edit does to the format list. The view shows this state
// after every call and hands the user's clicks and edits in; every edit goes straight into
// the format list, which the dialog saves or restores as a whole.
//
// Texts on this page are German in both program languages. Numbers of formats, columns and
// lines count from 1; 0 means "none selected". Combo positions count from 0; -1 means that
// the box shows no entry.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

namespace hvx {

class clsFormate;
class clsFormatFields;

class FormatSeite {
public:
    enum class Leiste { Format, Spalten, Zeilen };

    // One entry of the column list: the texts of its five cells.
    struct Spalte {
        QString headerDE, headerEN, breite, ausrichtung, felder;
    };

    // `dezimalzeichen` is the user's decimal separator, which decides how a typed width is
    // read and shown. The format list must outlive the page.
    FormatSeite(clsFormate& formate, QChar dezimalzeichen);
    FormatSeite(const FormatSeite&) = delete;
    FormatSeite& operator=(const FormatSeite&) = delete;

    // Fills the format list, marks the default, selects the first format and shows it.
    void Laden();

    // ---- fixed entries of the combo boxes and the field catalogue ----
    static const QStringList& BorderTexte();
    static const QStringList& AlignTexte();
    static const QStringList& OrientierungTexte();
    // The German field names that a line may show, sorted code unit by code unit; entry p
    // of the field box is FeldTexte()[p].
    const QStringList& FeldTexte() const { return m_feldText; }
    // The name of a field id; blank for an id without an entry.
    QString GetFeldText(qint32 id) const;
    // 1..n for an id with an entry, 0 without.
    int GetFeldIndex(qint32 id) const;
    // The German names of the lines of one column, joined by ", ".
    QString FieldNames(qint16 format, qint16 spalte) const;

    // ---- state shown by the view ----
    const QStringList& FormatTexte() const { return m_formatText; }
    const QStringList& FormatTypen() const { return m_formatTyp; }
    int AuswahlFormat() const { return m_selFormat; }
    const QVector<Spalte>& Spalten() const { return m_spalten; }
    int AuswahlSpalte() const { return m_selSpalte; }
    const QStringList& Zeilen() const { return m_zeilen; }
    int AuswahlZeile() const { return m_selZeile; }
    // "Liste" shows columns and column fields, "Lang" lines only.
    const QString& FormatArt() const { return m_formatArt; }
    const QString& NameDE() const { return m_nameDE; }
    const QString& NameEN() const { return m_nameEN; }
    const QString& HeaderDE() const { return m_headerDE; }
    const QString& HeaderEN() const { return m_headerEN; }
    const QString& Breite() const { return m_breite; }
    int Border() const { return m_border; }
    int Orientierung() const { return m_orientierung; }
    int Align() const { return m_align; }
    int Feld() const { return m_feld; }
    // Whether a tool can be used now; identifiers are compared without regard to case.
    bool WerkzeugAktiv(Leiste leiste, const QString& id) const;
    // True once after a new format, which wants the German name field focused and selected.
    bool NimmFokusNameDE();

    // ---- the user's clicks and edits ----
    void FormatGeklickt(int nr);
    void SpalteGeklickt(int nr);
    void ZeileGeklickt(int nr);
    // A click on a tool; identifiers without an action there do nothing.
    void Werkzeug(Leiste leiste, const QString& id);
    void NameDEGeaendert(const QString& text);
    void NameENGeaendert(const QString& text);
    void BorderGewaehlt(int pos);
    void OrientierungGewaehlt(int pos);
    void HeaderDEGeaendert(const QString& text);
    void HeaderENGeaendert(const QString& text);
    void BreiteGeaendert(const QString& text);
    void AlignGewaehlt(int pos);
    void FeldGewaehlt(int pos);

    // ---- the steps the clicks are made of ----
    void ShowFormateStandard();
    void ShowDefinition();
    void ShowDefinitionSpalte(bool neuFuellen);
    void ShowDefinitionZeile(bool neuFuellen);
    void SwapSpalten(qint16 a, qint16 b);
    void SwapZeilen(qint16 a, qint16 b);

private:
    void neuesFormat(bool liste);
    void formatWerkzeug(const QString& id);
    void spaltenWerkzeug(const QString& id);
    void zeilenWerkzeug(const QString& id);
    void setzeWerkzeug(Leiste leiste, const QString& id, bool aktiv);
    void felderZelleNeu();
    void headerGeaendert(const QString& sprache, const QString& text);
    Spalte spaltenEintrag(clsFormatFields& felder, qint16 k) const;
    // The column set of the selected format; nullptr when no format is selected.
    clsFormatFields* felder() const;
    bool formatGewaehlt() const;

    clsFormate& m_formate;
    QChar m_dezimalzeichen;
    QStringList m_feldText;   // sFeldText 1..n
    QVector<qint32> m_feldId; // iFeldId 1..n

    QStringList m_formatText;
    QStringList m_formatTyp;
    int m_selFormat = 0;
    QVector<Spalte> m_spalten;
    int m_selSpalte = 0;
    QStringList m_zeilen;
    int m_selZeile = 0;
    QString m_formatArt = QStringLiteral("Liste");
    QString m_nameDE, m_nameEN, m_headerDE, m_headerEN, m_breite;
    int m_border = 0;
    int m_orientierung = 0;
    int m_align = 0;
    int m_feld = 0;
    QMap<QString, bool> m_werkzeuge; // "<bar>:<ID upper-cased>" -> available
    bool m_fokusNameDE = false;
};

} // namespace hvx
