#pragma once
// Stop words of the three free-text fields that are full of words too common to search
// with the ordinary operators: owner names, agent names and colours. A value holding one
// is refused unless searched with "==", under which no word is looked up.
//
// Data editions from 200411 on (and an unknown edition, 0) use the full lists; older
// editions used short lists, some of whose entries are prefixes ("PATENT*" stands for
// every word beginning with "PATENT", that prefix alone included).

#include <QSet>
#include <QString>
#include <QtGlobal>

namespace hvx {

// Kinds of stop word; any other number is a kind without words.
enum eStop : qint32 {
    hvx_Stopwort_Inhaber = 1,
    hvx_Stopwort_Vertreter = 2,
    hvx_Stopwort_Farben = 3,
};

// The three word sets of one data edition. Immutable once built; rows share them.
class Stopworte {
public:
    // The lists a data version selects: the short ones for 1 to 200410, else the full ones.
    static const Stopworte& forVersion(qint32 version);

    // True when `word` (already upper case) is in the set of `kind`, or a prefix entry of
    // that set covers it. A word of length zero never is.
    bool IsStopwort(const QString& word, qint32 kind) const;

    // Adds the words of `text` (separated by blanks or commas; upper-cased and trimmed) to
    // the set of `kind`; duplicates and other kinds add nothing.
    void AddStopworte(const QString& text, qint32 kind);

    qsizetype count(qint32 kind) const;

private:
    Stopworte() = default;
    const QSet<QString>* set(qint32 kind) const;

    QSet<QString> m_sets[3];
};

// The found-words text of a value: its search form split at single blanks, every piece that
// is a stop word of `kind`, in order and joined by one blank (empty when none is).
QString FoundStopworte(const QString& value, qint32 kind, const Stopworte& lists);

} // namespace hvx
