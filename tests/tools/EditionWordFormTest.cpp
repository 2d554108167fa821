// Every word the maker writes into a word table is in the form the search compares:
// folded, split and upper-cased as the search form writes the words of a typed value, so
// that no index word is out of every search's reach. Both layouts and the word database.

#include "SampleEdition.h"
#include "common/SearchFold.h"
#include "platform/Database.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// A word no search can meet: the search form would write it otherwise (as other words or
// none).
bool outOfReach(const QString& word) {
    return hvx::searchfold::words(word) != QStringList{word};
}

struct WordColumn {
    const char* table;
    const char* column;
};

TEST(EditionWordForm, EveryIndexWordIsInTheFormTheSearchWrites) {
    const WordColumn columns[] = {
        {"t_Identisch", "Identisch"}, {"t_Identisch", "Reverse"},
        {"t_Ähnlich", "Ähnlich"},     {"t_Wort", "Identisch"},
        {"t_Wort", "Ähnlich"},        {"t_Wort", "Übersetzung"},
        {"t_Wort", "Synonym"},        {"t_WortFarben", "Farbe"},
        {"t_WortInhaber", "Inhaber"}, {"t_WortVertreter", "Vertreter"},
        {"t_WortWaren", "Ware"},
    };
    int read = 0;
    for (int code : {15, 35, 45, 55, 65}) {
        const bool standard = code != 55;
        for (const WordColumn& c : columns) {
            const QString table = QString::fromUtf8(c.table);
            if (!standard && (table == u"t_Identisch" || table == u"t_Ähnlich")) continue;
            const QString sql =
                QStringLiteral("SELECT DISTINCT [%1] FROM [%2] WHERE [%1] IS NOT NULL AND [%1] <> ''")
                    .arg(QString::fromUtf8(c.column), table);
            QStringList bad;
            const QSet<QString> words = sample::runOnParts(code, sql);
            read += int(words.size());
            for (const QString& w : words)
                if (outOfReach(w)) bad << w;
            bad.sort();
            EXPECT_TRUE(bad.isEmpty()) << code << " " << c.table << "." << c.column << ": " << bad.size()
                                       << " words, e.g. " << bad.mid(0, 5).join(u' ').toStdString();
        }
        hvx::db::Connection db;
        db.openFile(QDir(sample::edition().folder).filePath(QStringLiteral("IDX%1W.HVX").arg(code)));
        QStringList bad;
        for (hvx::db::Recordset rs = db.execute(QStringLiteral("SELECT Wort FROM t_Marke_Wort")); !rs.eof();
             rs.moveNext()) {
            ++read;
            if (outOfReach(rs.value(0).toString())) bad << rs.value(0).toString();
        }
        EXPECT_TRUE(bad.isEmpty()) << code << " t_Marke_Wort: " << bad.size() << " words, e.g. "
                                   << bad.mid(0, 5).join(u' ').toStdString();
    }
    EXPECT_GT(read, 3000) << "the word tables should not be empty";
}

// The texts that are shown keep their letters: only the word index changes.
TEST(EditionWordForm, MarkTextsAndNamesKeepTheirUmlauts) {
    for (const char* sql : {"SELECT ID FROM t_Marke WHERE Marke LIKE '%ü%' OR Marke LIKE '%ß%'",
                            "SELECT ID FROM t_Inhaber WHERE Name LIKE '%ü%'",
                            "SELECT ID FROM t_Vertreter WHERE Name LIKE '%ä%'"})
        EXPECT_FALSE(sample::runOnParts(15, QString::fromUtf8(sql)).isEmpty()) << sql;
}

} // namespace
