#pragma once
// The synthetic marks of one register, made from the seed alone: mark i is the same
// whoever asks and in whatever order, so every file kind of the edition (index parts now;
// position, word and record files later) describes the same marks, and tests can ask the
// generator which marks a statement must find.
//
// The first marks of every register are planted (plantedMarks()): fixed texts, classes,
// owners and details that the search engine's documented statements look for.

#include "tools/editionmaker/EditionSchema.h"
#include "tools/editionmaker/Rng.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace edition {

class WordList;

struct Owner {
    QString name, strasse, postleitzahl, ort;
};

struct ViennaClass {
    int haupt = 0, mittel = 0, unter = 0; // 0 in mittel/unter: not given
};

struct Goods {
    int klasse;
    QString term;
};

// One row of the word tables (t_Identisch, t_Ähnlich, t_Wort) for one word of a mark.
// Every word is in the form the search compares (indexWords).
struct WordRow {
    QString identisch; // the word as the search form writes it ("ZUCKERGUESSE", "LARBRE")
    QString reverse;   // identisch spelled backwards
    QString aehnlich;  // the form compared for similarity; null for a mark without words
    bool aehnlichBit = false;
    QString uebersetzung, synonym; // of the mark's first word, in search form; null when none
};

struct SyntheticMark {
    QString id;      // register prefix + number; its last digit is its index part
    QString bestand; // register text of the mark ("DE", "DD", "IR", "EU", "CH", "AT")
    QString marke;   // text, with " <FIG>" for a figurative mark with text; empty without text
    QString markenart; // "W", "C" (words with figure) or "B" (figure only)
    QStringList words; // the words of the text as written, split at blanks (no "<FIG>")
    QString uebersetzung, synonym; // of the first word; empty when none
    QString regNr, aktenzeichen; // without leading zeros; regNr empty until registered
    int status = 20;
    QDate aDatum, eDatum, vDatum, stand, geaendert; // null when not reached
    QString vJahr, vHeft, vSeite;                   // empty when not published
    bool dreiD = false, durchgesetzt = false, farbig = false, hoermarke = false;
    QStringList farben; // colour words (upper case, as shown) of a colour mark
    QList<int> klassen; // ascending
    QList<Goods> waren;
    Owner inhaber;
    QString vertreter; // empty: none
    QStringList laender; // country codes designated or covered
    QList<ViennaClass> wien;
    bool inVantrel = false; // listed in t_Vantrel with its status for kAusgabe

    int indexTeil() const;
    QString intKl() const;     // "9, 25"
    QString warenText() const; // "Kl. 9: Software; Kl. 25: Bekleidung"
    // The rows of the word tables, and the words of owner, representative and colours,
    // each as the search form writes the words of a typed value (indexWords): a search
    // typed with "ü" or "ue" meets them alike. The texts above keep their letters.
    QList<WordRow> wordRows() const;
    QStringList inhaberWords() const;
    QStringList vertreterWords() const;
    QStringList farbenWords() const;
};

// A planted mark: what the generator would make, with these fields fixed.
struct PlantedMark {
    QString marke;             // as stored, " <FIG>" included
    QList<int> klassen;        // empty: generated
    QString inhaber;           // owner name; empty: generated
    QString strasse;           // empty: generated
    QString vertreter;         // representative; empty: generated
    QStringList farben;        // colour mark when not empty
    QString regNr;             // empty: generated
    bool dreiD = false;
    ViennaClass wien;          // haupt 0: generated
    QString vJahr, vHeft, vSeite; // publication; empty: generated
    QString uebersetzung;      // translation of the mark's first word; empty: generated
    // Drawn as the generated mark of its place, with every draw of it; then its text (with
    // " <FIG>" where the drawn mark is a figurative mark with text), owner name and
    // representative (when given) replace the drawn ones, and nothing else of the edition
    // changes. The other fields above are not read for such a mark.
    bool overDrawn = false;
};
const QList<PlantedMark>& plantedMarks();

// The goods vocabulary: terms of class k at index k (index 0 unused), and the distinct
// goods words in a fixed order (t_WortWaren.Lfd is the position + 1).
const QList<QStringList>& goodsTerms();
const QStringList& goodsWords();

// Upper case as the program compares (ß stays ß), for texts that keep their letters.
QString upper(const QString& s);
// The words of a text in the form the search compares (common/SearchFold.h `words`:
// umlauts spelled out, apostrophes dropped, split at blanks, dots, hyphens and the other
// marks the search form splits at), and those words joined by a blank for a column that
// holds one term. Every word table of the edition holds this form.
QStringList indexWords(const QString& text);
QString indexForm(const QString& text);
// The similarity form: the search form of the word without anything but letters and digits.
QString aehnlichForm(const QString& word);

class SyntheticRegister {
public:
    SyntheticRegister(const RegisterInfo& info, int count, quint64 seed, const WordList& words);

    const RegisterInfo& info() const { return m_info; }
    int count() const { return m_count; }
    SyntheticMark mark(int i) const;
    // The register's owners; a mark's owner is one of them unless it is planted.
    int ownerCount() const { return m_owners; }
    Owner owner(int j) const;

private:
    QString representative(int j) const;
    QString word(Rng& rng) const;

    RegisterInfo m_info;
    int m_count;
    quint64 m_seed;
    const WordList* m_words;
    int m_owners;
};

} // namespace edition
