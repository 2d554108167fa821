#pragma once
// One class of a three-level classification of figurative elements (the Vienna
// classification or the image classification): main group, sub-group and section number,
// each with German and English text and search words.

#include <QString>
#include <array>

namespace hvx {

class clsBildklasse {
public:
    // Parses the group field (numbers at character positions 1-3, 5-7 and 9-11; blank or
    // non-numeric parts are 0) and takes the texts trimmed. A missing English text takes
    // the German one and the other way round; the search words alike.
    void LoadGruppe(const QString& gruppe, const QString& text, const QString& textEN, const QString& suchWort,
                    const QString& suchwortEN);
    // "HHH.MMM.UUU", TAB, German text, TAB, English text, TAB, German and English search
    // words separated by TAB; no line end.
    QString Save() const;

    qint32 HGR() const { return m_HGR; }
    qint32 MGR() const { return m_MGR; }
    qint32 UGR() const { return m_UGR; }
    // "HHH.MMM.UUU", three digits a level whatever the classification shows.
    QString Gruppe() const;
    // 1 when MGR is 0, else 2 when UGR is 0, else 3.
    int Level() const;
    // English for a language that is "EN" once trimmed and upper-cased, else German.
    QString Text(const QString& pgmSprache) const;
    QString SuchWort(const QString& pgmSprache) const;
    // Whether `suchWort` (upper-cased, not trimmed) occurs in the text and the search words
    // of the language, joined by a blank and upper-cased; English only for exactly "EN".
    // A blank search word matches nothing.
    bool Treffer(const QString& suchWort, const QString& sprache) const;

    // The number of marks of this class group in register `register` (0..99, else
    // RuntimeError(SubscriptOutOfRange)), counted in the count file VTR20bb.HVX of
    // `dataFolder` and cached per register; 0 for an empty data folder (the search form's
    // catalogue counts nothing) and for a missing file. A count of 0 is not cached, so a
    // group without marks is counted again on each call.
    qint32 Anzahl(qint16 reg, const QString& dataFolder);

private:
    qint32 m_HGR = 0, m_MGR = 0, m_UGR = 0;
    QString m_Text, m_TextEN, m_SuchWort, m_SuchwortEN;
    std::array<qint32, 100> m_anzahl{};
};

} // namespace hvx
