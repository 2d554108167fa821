// Searches on the sample edition (made by the edition maker; skipped while it is missing):
// the hit list of a register equals what the index parts hold, gathered over all ten
// parts, for both execution paths and both layouts.

#include "SampleSearchFixture.h"
#include "SqlProbe.h"

#include "platform/Database.h"
#include "platform/ErrorPrompt.h"
#include "tests/support/SampleEdition.h"

#include <QFileInfo>
#include <QSet>
#include <gtest/gtest.h>

using hvx::clsSearch;
using hvx::clsSearchSqlProbe;

namespace {

// The ids that a plain statement returns, gathered over the ten parts of a register.
QSet<QString> idsOverParts(int bestand, const QString& sql) {
    QSet<QString> ids;
    for (int p = 0; p <= 9; ++p) {
        hvx::db::Connection c;
        c.openFile(testsupport::sampleEdition() + QStringLiteral("IDX%1I%2.HVX").arg(bestand).arg(p));
        for (hvx::db::Recordset rs = c.execute(sql); !rs.eof(); rs.moveNext()) ids.insert(rs.value(0).toString());
    }
    return ids;
}

QSet<QString> slotIds(clsSearch& s, int slot) {
    QSet<QString> ids;
    hvx::clsCollection& list = clsSearchSqlProbe::slot(s, slot);
    for (qint32 k = 1; k <= list.Count(); ++k) ids.insert(list.Key(k));
    return ids;
}

// The most frequent word of part 0 (so that it occurs in several parts).
QString frequentWord(int bestand, const QString& table) {
    hvx::db::Connection c;
    c.openFile(testsupport::sampleEdition() + QStringLiteral("IDX%1I0.HVX").arg(bestand));
    hvx::db::Recordset rs = c.execute(QStringLiteral("SELECT Identisch, COUNT(*) AS n FROM %1 WHERE length(Identisch) > 3 "
                                                     "GROUP BY Identisch ORDER BY n DESC, Identisch")
                                          .arg(table));
    return rs.eof() ? QString() : rs.value(0).toString();
}

class SampleEditionTest : public searchtest::SampleSearchFixture<> {
protected:
};

} // namespace

TEST_F(SampleEditionTest, IdenticalAndPatternHitsAreGatheredOverAllParts) {
    struct Layout {
        int bestand;
        const char* table;
    };
    for (const Layout& l : {Layout{15, "t_Identisch"}, Layout{55, "t_Wort"}}) {
        const QString word = frequentWord(l.bestand, QString::fromUtf8(l.table));
        ASSERT_FALSE(word.isEmpty());
        const QString prefix = word.left(3);
        struct Search {
            QString expression;
            QString direct;
        };
        const Search searches[] = {
            {QStringLiteral("MAR = '%1'").arg(word),
             QStringLiteral("SELECT DISTINCT ID FROM %1 WHERE Identisch = '%2'").arg(QString::fromUtf8(l.table), word)},
            {QStringLiteral("MAR = '%1*'").arg(prefix),
             QStringLiteral("SELECT DISTINCT ID FROM %1 WHERE Identisch LIKE '%2%'").arg(QString::fromUtf8(l.table), prefix)},
        };
        for (const Search& search : searches) {
            const QSet<QString> expected = idsOverParts(l.bestand, search.direct);
            ASSERT_FALSE(expected.isEmpty()) << qPrintable(search.direct);
            for (bool join : {true, false}) {
                clsSearch s;
                s.setIndexpath(testsupport::sampleEdition());
                s.FileSet(QString::number(l.bestand));
                if (join) s.ExecuteJoin(1, search.expression);
                else s.Execute(1, search.expression);
                EXPECT_EQ(s.ErrorCode(), 0) << qPrintable(search.expression) << " " << qPrintable(s.ErrorDescription());
                EXPECT_EQ(slotIds(s, l.bestand), expected) << qPrintable(search.expression) << (join ? " joined" : " term by term");
                for (int p = 1; p <= 9; ++p) EXPECT_EQ(clsSearchSqlProbe::slot(s, l.bestand + p).Count(), 0);
            }
        }
    }
    EXPECT_TRUE(prompt->requests().isEmpty());
}
