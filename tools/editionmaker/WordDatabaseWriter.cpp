/*
 * Builds a register's word database in a single pass over its marks. The words of each mark get
 * their numbers from one lookup shared by both relation tables; relation rows are inserted at
 * once, while the counts per word gather in memory. The word table is written after the last mark,
 * because only then are the counts final, and the indexes follow the commit.
 */
#include "tools/editionmaker/WordDatabaseWriter.h"

#include "tools/editionmaker/EditionSchema.h"
#include "tools/editionmaker/SyntheticMarks.h"

#include "platform/Database.h"

#include <QDir>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <array>
#include <vector>

namespace edition {

namespace {

// Running counts of one word, kept at position lfd - 1. The class array has 46 slots so that class
// k sits at index k; slot 0 stays unused.
struct WordStats {
    qint64 anzahl = 0;
    int lastMark = -1; // a mark that carries the word twice counts once
    std::array<qint32, 46> klassen{};
};

void exec(QSqlQuery& q, const QString& what) {
    if (!q.exec()) throw hvx::RuntimeError(hvx::db::err::Unspecified, what + QStringLiteral(": ") + q.lastError().text());
}

QSqlQuery prepared(hvx::db::Connection& db, const QString& sql) {
    QSqlQuery q(db.database());
    if (!q.prepare(sql)) throw hvx::RuntimeError(hvx::db::err::Unspecified, q.lastError().text());
    return q;
}

// Pads to two digits: class 7 gives K07, class 25 gives K25.
QString klasse(int k) { return QStringLiteral("K%1").arg(k, 2, 10, QChar(u'0')); }

} // namespace

QString wordDatabaseFileName(int code) { return QStringLiteral("IDX%1W.HVX").arg(code); }

void writeWordDatabase(const SyntheticRegister& reg, const QString& folder) {
    const QString path = QDir(folder).filePath(wordDatabaseFileName(reg.info().code));
    hvx::db::Connection db;
    createDatabaseFile(db, path, 64000);

    QStringList kcols;
    for (int k = 1; k <= 45; ++k) kcols << QStringLiteral("\"%1\" INTEGER").arg(klasse(k));
    db.executeNative(QStringLiteral("CREATE TABLE \"t_Marke_Wort\" (\"lfd\" INTEGER, \"Wort\" TEXT COLLATE JETTEXT, "
                                    "\"Anzahl\" INTEGER, %1)")
                         .arg(kcols.join(QStringLiteral(", "))));
    db.executeNative(QStringLiteral("CREATE TABLE \"t_Marke_Wort_Identisch\" (\"id\" TEXT COLLATE JETTEXT, \"lfdWort\" INTEGER)"));
    db.executeNative(QStringLiteral("CREATE TABLE \"t_Marke_Wort_Ähnlich\" (\"id\" TEXT COLLATE JETTEXT, \"lfdWort\" INTEGER)"));

    // One transaction spans the inserts; without it SQLite would commit each row on its own.
    db.beginTransaction();
    QSqlQuery identisch = prepared(db, QStringLiteral("INSERT INTO \"t_Marke_Wort_Identisch\" VALUES (?,?)"));
    QSqlQuery aehnlich = prepared(db, QStringLiteral("INSERT INTO \"t_Marke_Wort_Ähnlich\" VALUES (?,?)"));

    QHash<QString, qint64> lfdOf;
    QStringList words; // by lfd - 1
    std::vector<WordStats> stats;
    // Returns the number of a word, handing out the next one at first sight. The word list and the
    // counts grow together, so number n belongs to position n - 1 in both.
    auto lfd = [&](const QString& w) {
        auto it = lfdOf.find(w);
        if (it != lfdOf.end()) return *it;
        words << w;
        stats.emplace_back();
        return *lfdOf.insert(w, qint64(words.size()));
    };
    // Marks arrive in ascending order, so comparing with the last mark is enough to spot a repeat.
    // If mark 4 in classes 9 and 25 carries a word in both relations, the first call raises
    // Anzahl, K09 and K25 by one and the second returns early.
    auto count = [&](qint64 n, int markIndex, const QList<int>& klassen) {
        WordStats& s = stats[size_t(n - 1)];
        if (s.lastMark == markIndex) return;
        s.lastMark = markIndex;
        ++s.anzahl;
        for (int k : klassen)
            if (k >= 1 && k <= 45) ++s.klassen[size_t(k)];
    };

    for (int i = 0; i < reg.count(); ++i) {
        const SyntheticMark m = reg.mark(i);
        QList<qint64> seenI, seenA; // one relation row per mark and word
        // Each relation has its own seen list, so a word equal in both forms gets a row in both
        // tables under the same number. An empty word, such as the null form of a mark without
        // words, gets neither number nor row.
        auto relate = [&](const QString& word, QList<qint64>& seen, QSqlQuery& insert, const QString& table) {
            if (word.isEmpty()) return;
            const qint64 n = lfd(word);
            if (seen.contains(n)) return;
            seen << n;
            insert.bindValue(0, m.id);
            insert.bindValue(1, n);
            exec(insert, table);
            count(n, i, m.klassen);
        };
        for (const WordRow& r : m.wordRows()) {
            relate(r.identisch, seenI, identisch, QStringLiteral("t_Marke_Wort_Identisch"));
            relate(r.aehnlich, seenA, aehnlich, QStringLiteral("t_Marke_Wort_Ähnlich"));
        }
    }

    // 48 placeholders: lfd, Wort and Anzahl, then the 45 class columns.
    QStringList marks(48, QStringLiteral("?"));
    QSqlQuery wort = prepared(db, QStringLiteral("INSERT INTO \"t_Marke_Wort\" VALUES (%1)").arg(marks.join(u',')));
    for (qsizetype n = 0; n < words.size(); ++n) {
        const WordStats& s = stats[size_t(n)];
        wort.bindValue(0, qint64(n + 1));
        wort.bindValue(1, words[n]);
        wort.bindValue(2, s.anzahl);
        // Bind positions start at 0, so K01 goes to position 3 and K45 to 47.
        for (int k = 1; k <= 45; ++k) wort.bindValue(2 + k, qint64(s.klassen[size_t(k)]));
        exec(wort, QStringLiteral("t_Marke_Wort"));
    }
    // Releases the prepared statements so that none is still held on the connection when it
    // closes.
    identisch.clear();
    aehnlich.clear();
    wort.clear();
    db.commit();
    // Indexing the filled tables once is cheaper than updating five indexes with every insert.
    for (const char* index : {"CREATE INDEX \"ix_t_Marke_Wort_lfd\" ON \"t_Marke_Wort\" (\"lfd\")",
                              "CREATE INDEX \"ix_t_Marke_Wort_Wort\" ON \"t_Marke_Wort\" (\"Wort\")",
                              "CREATE INDEX \"ix_t_Marke_Wort_Anzahl\" ON \"t_Marke_Wort\" (\"Anzahl\")",
                              "CREATE INDEX \"ix_t_Marke_Wort_Identisch_lfdWort\" ON \"t_Marke_Wort_Identisch\" (\"lfdWort\")",
                              "CREATE INDEX \"ix_t_Marke_Wort_Ähnlich_lfdWort\" ON \"t_Marke_Wort_Ähnlich\" (\"lfdWort\")"})
        db.executeNative(QString::fromUtf8(index));
    db.close();
}

} // namespace edition
