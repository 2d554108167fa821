// Every word the maker writes into a word table is in the form the search compares:
// folded, split and upper-cased as the search form writes the words of a typed value, so
// that no index word is out of every search's reach. Both layouts and the word database.

#include "SampleEdition.h"
#include "common/SearchFold.h"
#include "platform/Database.h"
#include "searchform/SuchstringBuilder.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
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

// The first two columns of every row of a statement on the register's parts, the second
// gathered per value of the first.
QHash<QString, QStringList> byId(int code, const QString& sql) {
    QList<QStringList> parts;
    sample::runOnParts(code, sql, &parts);
    QHash<QString, QStringList> out;
    for (const QStringList& rows : parts)
        for (const QString& row : rows)
            out[row.section(u'|', 0, 0)] << row.section(u'|', 1);
    return out;
}

// The values of the terms the search form writes for `typed` in a row of `field` with "=".
QStringList formValues(const QString& field, const QString& typed) {
    static const QRegularExpression value(QStringLiteral("'([^']*)'"));
    QStringList out;
    const QString terms =
        hvx::SuchstringBuilder::TermText(field, QStringLiteral("="), typed, QDate(2026, 12, 1));
    for (auto it = value.globalMatch(terms); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

// Whether a term value meets one of the words ("*" and "?" as the search reads them).
bool meets(const QString& term, const QStringList& words) {
    QString pattern = QRegularExpression::escape(term);
    pattern.replace(QStringLiteral("\\*"), QStringLiteral(".*"))
        .replace(QStringLiteral("\\?"), QStringLiteral("."));
    const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
    return std::any_of(words.begin(), words.end(), [&](const QString& w) { return re.match(w).hasMatch(); });
}

// A mark's own text typed into a mark row, each of its goods typed into a goods row, and
// its owner's and representative's names typed into their rows give terms that each meet a
// word the word tables hold for the mark: typed as the register shows it, a text finds its
// mark. Counted over every mark of every register.
TEST(EditionWordForm, EveryTextTypedAsShownMeetsItsMarksWords) {
    struct Kind {
        const char* field;
        const char* texts; // id, text
        const char* words; // id, word
    };
    const Kind kinds[] = {
        {"MAR", "SELECT ID, Marke FROM t_Marke WHERE Marke <> ''", "SELECT ID, Identisch FROM t_Wort"},
        {"WAR", "SELECT ID, Waren FROM t_Waren",
         "SELECT t_WortWaren_Id.ID, t_WortWaren.Ware FROM t_WortWaren_Id INNER JOIN t_WortWaren ON "
         "t_WortWaren_Id.LfdWaren = t_WortWaren.Lfd"},
        {"INH", "SELECT ID, Name FROM t_Inhaber", "SELECT ID, Inhaber FROM t_WortInhaber"},
        {"VER", "SELECT ID, Name FROM t_Vertreter", "SELECT ID, Vertreter FROM t_WortVertreter"},
    };
    for (const Kind& k : kinds) {
        const QString field = QString::fromLatin1(k.field);
        int typed = 0;
        QStringList lost;
        for (int code : {15, 35, 45, 55, 65}) {
            const QHash<QString, QStringList> texts = byId(code, QString::fromUtf8(k.texts));
            const QHash<QString, QStringList> words = byId(code, QString::fromUtf8(k.words));
            for (auto it = texts.begin(); it != texts.end(); ++it) {
                QStringList shown;
                // A goods text lists its class's goods ("Kl. 9: Software, Computer; Kl. 25: …"):
                // one is typed at a time.
                if (field == u"WAR") {
                    for (const QString& klasse : it.value().value(0).split(QStringLiteral("; ")))
                        shown << klasse.section(QStringLiteral(": "), 1)
                                     .split(QStringLiteral(", "), Qt::SkipEmptyParts);
                } else {
                    shown << QString(it.value().value(0)).remove(QStringLiteral(" <FIG>"));
                    // A mark text in brackets ("(Tag) or (Nacht)") is the mark row's list of
                    // word groups, not a text; it is searched whole with "==".
                    if (field == u"MAR" && shown.last().startsWith(u'(') && shown.last().endsWith(u')'))
                        continue;
                    // Nor is a text whose word begins with "!" ("!Ahoi"): the mark row leaves
                    // that word out; it is searched whole with "==".
                    if (field == u"MAR" && hvx::searchfold::wordValue(shown.last(), true).contains(u'!')) continue;
                }
                for (const QString& text : shown) {
                    ++typed;
                    for (const QString& term : formValues(field, text))
                        if (!meets(term, words.value(it.key()))) {
                            lost << QStringLiteral("%1 \"%2\" (%3)").arg(it.key(), text, term);
                            break;
                        }
                }
            }
        }
        EXPECT_GT(typed, 100) << k.field;
        EXPECT_TRUE(lost.isEmpty()) << k.field << ": " << lost.size() << " of " << typed
                                    << " texts do not find their mark, e.g. "
                                    << lost.mid(0, 8).join(QStringLiteral("; ")).toStdString();
    }
}

// The texts that are shown keep their letters: only the word index changes.
TEST(EditionWordForm, MarkTextsAndNamesKeepTheirUmlauts) {
    for (const char* sql : {"SELECT ID FROM t_Marke WHERE Marke LIKE '%ü%' OR Marke LIKE '%ß%'",
                            "SELECT ID FROM t_Inhaber WHERE Name LIKE '%ü%'",
                            "SELECT ID FROM t_Vertreter WHERE Name LIKE '%ä%'"})
        EXPECT_FALSE(sample::runOnParts(15, QString::fromUtf8(sql)).isEmpty()) << sql;
}

} // namespace
