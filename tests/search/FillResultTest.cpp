// A search over the sample edition ends in a filled result: ExecuteJoin / Execute, then
// the fill members, checked against the edition's own databases.

#include "clsSearchFillProbe.h"

#include "platform/Database.h"
#include "platform/ErrorPrompt.h"
#include "platform/Progress.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "search/ConnectionString.h"

#include <QFile>
#include <QSet>
#include <QImage>
#include <gtest/gtest.h>

using namespace hvx;

namespace {

// The trailing slash matters, since callers append file names straight to this string. The macro
// is joined by literal concatenation, so it has to expand to a string literal.
QString sampleDir() { return QStringLiteral(VANTREL_BINARY_DIR "/edition/sample/"); }

// One column of a mark's row in an index part or the position database.
QVariant lookup(const QString& file, const QString& sql) {
    // Each call opens a connection of its own, so the expected values are read apart from the
    // connections the search uses.
    db::Connection c;
    c.openFile(sampleDir() + file);
    db::Recordset r = c.execute(sql);
    // Only the first column is returned. With no row the QVariant is invalid and later reads as an
    // empty string or 0.
    return r.eof() ? QVariant() : r.value(0);
}

// IndexTeilOf picks the index part from the ID, so the row is sought in the one part that should
// hold it. Both values go into one arg() call, so a percent sign in the first is not replaced
// again by the second.
QVariant markColumn(int code, const QString& id, const QString& column) {
    return lookup(IndexDatabaseFileName(QString::number(code), IndexTeilOf(id)),
                  QStringLiteral("select %1 from t_Marke where ID='%2'").arg(column, id));
}

// Gives every test a new search and progress bar over the sample edition. The usual order is
// FileSet, then a search or hand-made hits, then a fill, and last the comparison of marken() with
// the databases.
class FillResultTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so a missing edition shows up as
        // one clear message instead of many wrong counts.
        ASSERT_TRUE(QFile::exists(sampleDir() + "IDX15P.HVX")) << "sample edition missing";
        s.Init();
        s.setIndexpath(sampleDir());
        s.setImagePath(sampleDir());
        // Only registers 15 and 35 get their logos switched on, and the first test relies on that
        // when it expects no pictures in 45, 55 and 65.
        s.setActivateLogo(15, true);
        s.setActivateLogo(35, true);
        s.setResult(std::make_shared<clsResult>());
    }
    // Reads s.result() anew on each call. After setResult, a pointer fetched earlier still shows
    // the old result, so the tests fetch it again after each fill. The 1 is the same list number
    // that the searches and fills are given.
    std::shared_ptr<clsMarken> marken(int code) { return s.result()->Bestand(1)->Marken(qint16(code)); }

    clsSearch s;
    RecordingProgress bar;
};

TEST_F(FillResultTest, ExecuteJoinThenFillResultGivesMarksWithDecodedRecordsAndLogos) {
    // The register codes are written one after the other, two digits each: this string stands for
    // 15, 35, 45, 55 and 65.
    s.FileSet(QStringLiteral("1535455565"));
    s.ExecuteJoin(1, QStringLiteral("(MAR = 'X') OR (MAR = 'KREIS')"));
    ASSERT_EQ(s.ErrorCode(), 0) << s.ErrorDescription().toStdString();
    ASSERT_GE(s.CountBestand(15), 3); // planted: "X", "x <FIG>", "Kreis <FIG>"

    // Set to true beforehand, so that finding it false afterwards proves the fill hid the bar and
    // did not merely leave it alone.
    bar.visible = true;
    s.FillResult(1, &bar);
    EXPECT_EQ(s.ErrorCode(), 0) << s.ErrorDescription().toStdString();
    EXPECT_FALSE(bar.visible);
    EXPECT_EQ(bar.value, 0);

    int total = 0, logos = 0;
    for (int code : {15, 35, 45, 55, 65}) {
        SCOPED_TRACE(code);
        auto bestand = s.result()->Bestand(1);
        EXPECT_TRUE(bestand->IsAktiv(qint16(code)));
        EXPECT_EQ(bestand->BestandsIndex(qint16(code)), code);
        EXPECT_GE(s.CountBestand(code), 3); // the planted marks of every register
        auto m = marken(code);
        // Fatal, because the loop below reads marks up to this count and would otherwise compare
        // the wrong rows.
        ASSERT_EQ(m->AnzMarken(), s.CountBestand(code));
        total += m->AnzMarken();
        clsCollection& hits = clsSearchFillProbe::hits(s, code);
        // Marks are numbered from 1, so the last valid index equals the count.
        for (qint32 mdx = 1; mdx <= m->AnzMarken(); ++mdx) {
            const QString id = m->Id(mdx);
            SCOPED_TRACE(id.toStdString());
            ASSERT_TRUE(hits.Exist(id));
            const QString marke = markColumn(code, id, "Marke").toString();
            EXPECT_EQ(m->Marke(mdx), marke);
            EXPECT_EQ(m->Markenart(mdx), markColumn(code, id, "Markenart").toString());
            EXPECT_EQ(m->RegNr(mdx), markColumn(code, id, "RegNr").toString());
            EXPECT_EQ(qint32(m->Status(mdx)), markColumn(code, id, "Status").toInt());
            // A hit entry has the form ID|words|filter. section() counts from 0, so field 2 is the
            // filter: "DE9999999997|X|10" gives 10.
            EXPECT_EQ(m->Filter(mdx), hits.ItemKey(id).section(u'|', 2, 2).toInt());
            EXPECT_EQ(m->Format(mdx), Search_Format_FullView);
            // The record decodes to the same mark, stamped with register and status.
            const QByteArray fix = m->StringFix(mdx);
            // Must be fatal, since the next checks read bytes 72 and 97 directly.
            ASSERT_EQ(fix.size(), 100);
            EXPECT_EQ(quint8(fix.at(72)), code);
            // Both sides are cast to quint8, because a plain char may be signed and a value above
            // 127 would then compare as negative.
            EXPECT_EQ(quint8(fix.at(97)), quint8(m->Status(mdx)));
            // The index column keeps the figure marker and the decoded record does not: "x <FIG>"
            // is expected as "x". The removal works on a copy, so marke itself stays unchanged.
            EXPECT_EQ(m->GetField(mdx, hvx_FormatField_Markentext), QString(marke).remove(" <FIG>"));
            EXPECT_EQ(m->GetField(mdx, hvx_FormatField_Inhaber_Name),
                      lookup(IndexDatabaseFileName(QString::number(code), IndexTeilOf(id)),
                             QStringLiteral("select Name from t_Inhaber where ID='%1'").arg(id))
                          .toString());
            const bool figurative = m->Markenart(mdx) != u"W";
            EXPECT_EQ(m->ImageExist(mdx), figurative && (code == 15 || code == 35)); // logos only asked there
            if (m->ImageExist(mdx)) {
                ++logos;
                const QImage picture = m->Picture(mdx);
                EXPECT_EQ(picture.size(), QSize(16, 16));
            }
        }
    }
    EXPECT_EQ(s.result()->AnzMarken(1), total);
    // Without this floor the picture check above could pass without a single picture having been
    // loaded.
    EXPECT_GE(logos, 2);
}

TEST_F(FillResultTest, ExecuteThenShortAndListLevelsThinTheRecords) {
    s.FileSet(QStringLiteral("15"));
    s.Execute(1, QStringLiteral("MAR = 'ROT'"));
    ASSERT_EQ(s.ErrorCode(), 0) << s.ErrorDescription().toStdString();
    ASSERT_GT(s.CountBestand(15), 0);

    // One row for each fill variant: the member to call, the format it stamps on the marks, and
    // whether record, logo and filing date survive. The last two variants share a format and
    // differ in whether a record is kept.
    struct Level {
        void (clsSearch::*fill)(qint16, Progress*);
        hvx_Search_Format format;
        bool record, logo, dates;
    };
    for (const Level& l : {Level{&clsSearch::FillResultShort, Search_Format_ShortView, true, true, true},
                           Level{&clsSearch::FillResultList, Search_Format_ListView, true, false, false},
                           Level{&clsSearch::FillResultListe, Search_Format_ListView, false, false, false}}) {
        SCOPED_TRACE(int(l.format));
        // A new result for each level keeps the marks of the previous fill out of the counts. The
        // hits stay in the search, so one Execute serves all three fills.
        s.setResult(std::make_shared<clsResult>());
        (s.*l.fill)(1, &bar);
        auto m = marken(15);
        ASSERT_EQ(m->AnzMarken(), s.CountBestand(15));
        for (qint32 mdx = 1; mdx <= m->AnzMarken(); ++mdx) {
            EXPECT_EQ(m->Format(mdx), l.format);
            const QByteArray fix = m->StringFix(mdx);
            // Nothing is left to decode at this level, and the byte checks below would read beyond
            // an empty array.
            if (!l.record) {
                EXPECT_TRUE(fix.isEmpty());
                EXPECT_TRUE(m->StringVar(mdx).isEmpty());
                EXPECT_FALSE(m->ImageExist(mdx));
                continue;
            }
            ASSERT_EQ(fix.size(), 100);
            EXPECT_EQ(fix.mid(10, 4), QByteArray(4, '\0'));            // publication date gone
            // Compares two truths: bytes 6 to 9 must hold something exactly when the level keeps
            // dates, and must be all zero otherwise.
            EXPECT_EQ(fix.mid(6, 4) != QByteArray(4, '\0'), l.dates); // filing date kept for short
            EXPECT_EQ(quint8(fix.at(72)), 15);
            EXPECT_TRUE(m->GetField(mdx, hvx_FormatField_Waren).isEmpty());
            EXPECT_FALSE(m->GetField(mdx, hvx_FormatField_Markentext).isEmpty());
            // Checked in one direction only, because a mark without a picture is also possible at
            // a level that does load logos.
            if (!l.logo) {
                EXPECT_FALSE(m->ImageExist(mdx));
            }
        }
    }
}

TEST_F(FillResultTest, RegisterWithoutHitsIsStillActiveAndIdsWithoutRowAddNoMark) {
    s.FileSet(QStringLiteral("1555"));
    // The hits are planted by hand and no search runs, so the outcome depends only on the entries
    // below.
    clsSearchFillProbe::hits(s, 55).Clear();
    clsCollection& hits = clsSearchFillProbe::hits(s, 15);
    hits.Clear();
    // Inside the words field a tab parts the main hits from the further ones. The key repeats the
    // ID at the front of the entry.
    hits.Add(QStringLiteral("DE3020000003|ROT ROT BLAU\tROT|17"), QStringLiteral("DE3020000003"));
    hits.Add(QStringLiteral("DE9999999997|X|10"), QStringLiteral("DE9999999997"));
    s.FillResult(1, nullptr);
    EXPECT_TRUE(s.result()->Bestand(1)->IsAktiv(55));
    EXPECT_EQ(s.result()->Bestand(1)->BestandsIndex(55), 55);
    EXPECT_EQ(marken(55)->AnzMarken(), 0);
    auto m = marken(15);
    ASSERT_EQ(m->AnzMarken(), 1);
    // The repeated word is dropped, so "ROT ROT BLAU" becomes "ROT BLAU", while the text behind
    // the tab goes to WeitereTreffer.
    EXPECT_EQ(m->Treffer(1), QStringLiteral("ROT BLAU"));
    EXPECT_EQ(m->WeitereTreffer(1), QStringLiteral("ROT"));
    EXPECT_EQ(m->Filter(1), 17);
    EXPECT_EQ(s.result()->AnzMarken(1), 1);

    // An expression naming owners or representatives exactly keeps the hit words as found.
    s.setSuchstring(QStringLiteral("INH == 'ALPHA'"));
    s.setResult(std::make_shared<clsResult>());
    s.FillResult(1, nullptr);
    EXPECT_EQ(marken(15)->Treffer(1), QStringLiteral("ROT ROT BLAU"));
}

TEST_F(FillResultTest, ListCountStopsAt32767InsteadOfWrapping) {
    // The list's count is 16 bits: a list that already counts 32,765 marks takes the
    // fill's hits, but its count stops at 32,767.
    s.FileSet(QStringLiteral("1535455565"));
    s.ExecuteJoin(1, QStringLiteral("(MAR = 'X') OR (MAR = 'KREIS')"));
    ASSERT_EQ(s.ErrorCode(), 0) << s.ErrorDescription().toStdString();
    // Three hits are the least that pass the limit: 32,765 + 3 = 32,768, which a signed 16-bit
    // count would turn into -32,768.
    ASSERT_GE(s.CountBestand(15), 3);
    // The fill adds to the count it finds, so presetting it reaches the limit without a huge
    // search.
    s.result()->setAnzMarken(1, 32765);
    s.FillResult(1, nullptr);
    EXPECT_EQ(s.ErrorCode(), 0);
    EXPECT_EQ(s.result()->AnzMarken(1), 32767);
    EXPECT_EQ(marken(15)->AnzMarken(), s.CountBestand(15)) << "every hit is still read";
}

TEST_F(FillResultTest, LogoCountsFollowThePositionDatabase) {
    s.FileSet(QStringLiteral("1535"));
    s.ExecuteJoin(1, QStringLiteral("(MAR = 'X') OR (MAR = 'KREIS') OR (MAR = 'ROT')"));
    ASSERT_EQ(s.ErrorCode(), 0);
    // Recounts the logos from the position database, one query per hit. The extra condition is
    // pasted behind the ID test, so it has to begin with " and" or be empty.
    auto expected = [&](int code, const QString& where) {
        int n = 0;
        clsCollection& hits = clsSearchFillProbe::hits(s, code);
        for (qint32 i = 1; i <= hits.Count(); ++i)
            n += lookup(PositionDatabaseFileName(QString::number(code)),
                        QStringLiteral("select count(*) from t_Position inner join t_Länder on "
                                       "t_Position.ID=t_Länder.ID where LogoDatei is not null and t_Position.ID='%1'%2")
                            .arg(hits.Key(i), where))
                     .toInt();
        return n;
    };
    EXPECT_EQ(s.CountLogoDE(), 0); // nothing counted yet
    const qint32 all = s.CountLogo();
    EXPECT_EQ(s.CountLogoBestand(15), expected(15, QString()));
    EXPECT_EQ(s.CountLogoBestand(35), expected(35, QString()));
    EXPECT_EQ(all, s.CountLogoBestand(15) + s.CountLogoBestand(35));
    EXPECT_GT(all, 0);
    // The four columns are joined by "or" within one row, so a row that has two of them set still
    // counts once.
    EXPECT_EQ(s.CountLogoBestandDE(35), expected(35, " and (LDE<>0 or LDT<>0 or LDL<>0 or LDD<>0)"));
    EXPECT_EQ(s.CountLogoBestandCH(35), expected(35, " and LCH<>0"));
    EXPECT_EQ(s.CountLogoBestandDE(15), 0); // designations count only in the international register
    EXPECT_EQ(s.CountStatus(20), 0);         // database files carry no status counts
}

TEST_F(FillResultTest, BatchesOf200RaiseSearchInUseOncePerBatchAndCancelStopsTheQueries) {
    QStringList ids; // every mark of register 15
    // Register 15 is split over the parts 0 to 9, and all of them are needed to collect enough
    // IDs.
    for (int k = 0; k <= 9; ++k) {
        db::Connection c;
        c.openFile(sampleDir() + IndexDatabaseFileName("15", k));
        for (db::Recordset r = c.execute("select ID from t_Marke"); !r.eof(); r.moveNext()) ids << r.value(0).toString();
    }
    ids.sort();
    // The larger case below takes the IDs at positions 0 to 449, so fewer than 450 would run past
    // the list.
    ASSERT_GE(ids.size(), 450);
    struct Case {
        // 450 entries make batches of 200, 200 and 50, hence 3 raises. 200 entries fill one batch
        // exactly and still give 2, as a further raise follows the full batch.
        int entries, trues;
    };
    for (const Case c : {Case{450, 3}, Case{200, 2}}) {
        SCOPED_TRACE(c.entries);
        s.setResult(std::make_shared<clsResult>());
        clsCollection& hits = clsSearchFillProbe::hits(s, 15);
        hits.Clear();
        // A set, because many IDs share a pair but cause one query. Entry 199 belongs to batch 0
        // and entry 200 to batch 1, so the same part counts again there.
        QSet<QString> partsOfBatch; // "batch/part" pairs that run a query
        for (int i = 0; i < c.entries; ++i) {
            const QString& id = ids.at(i);
            hits.Add(id + QStringLiteral("|W|10"), id);
            partsOfBatch << QStringLiteral("%1/%2").arg(i / 200).arg(IndexTeilOf(id));
        }
        int trues = 0, falses = 0;
        // The handler refers to counters that live for this round only, so a new one has to be set
        // before the next fill runs.
        s.setSearchInUseHandler([&](bool& v) { ++(v ? trues : falses); });
        clsSearchFillProbe::fillBestand(s, 1, 15, clsSearch::FillListeOhneText);
        EXPECT_EQ(trues, c.trues);
        EXPECT_EQ(falses, partsOfBatch.size());
        EXPECT_EQ(marken(15)->AnzMarken(), c.entries);
    }

    // Cancelled as the first query opens: no row of it is read, no further query runs,
    // but the batches are still walked.
    s.setResult(std::make_shared<clsResult>());
    // The 200 hits of the last case are still in the search, which is why two raises are expected
    // again.
    int trues = 0, falses = 0;
    s.setSearchInUseHandler([&](bool& v) {
        ++(v ? trues : falses);
        if (!v) s.Cancel();
    });
    clsSearchFillProbe::fillBestand(s, 1, 15, clsSearch::FillListeOhneText);
    EXPECT_EQ(falses, 1);
    EXPECT_EQ(trues, 2);
    EXPECT_EQ(marken(15)->AnzMarken(), 0);
}

} // namespace
