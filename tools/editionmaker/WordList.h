#pragma once
// The words the synthetic marks, owners and representatives are made of: the German word
// list of Debian's wngerman package, plain words only, in an order fixed by the seed.

#include <QString>
#include <QStringList>

namespace edition {

inline const QString kDefaultWordFile = QStringLiteral("/usr/share/dict/ngerman");

class WordList {
public:
    // Reads a UTF-8 word file, one word a line; keeps words of 3 to 12 letters (umlauts and
    // ß included, nothing else) in file order, then shuffles them with the seed. False with
    // `error` set when the file cannot be read or holds fewer than 100 such words.
    bool load(const QString& path, quint64 seed, QString* error);

    qsizetype size() const { return m_words.size(); }
    const QString& at(qsizetype i) const { return m_words[i]; }
    // The first words after the shuffle, which the generator draws most often.
    qsizetype commonCount() const { return std::min<qsizetype>(2000, m_words.size()); }

private:
    QStringList m_words;
};

} // namespace edition
