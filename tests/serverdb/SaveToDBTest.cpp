// A result exported into the result tables of a fresh schema of the suite's cluster,
// created from the shipped definition.

#include "support/PgTestCluster.h"
#include "support/StderrCapture.h"
#include "support/TestSupport.h"

#include "common/ZlibString.h"
#include "platform/ErrorPrompt.h"
#include "platform/OleDate.h"
#include "platform/ServerDatabase.h"
#include "result/db/ResultTables.h"
#include "result/files/frmWaitPresenter.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "result/model/modVolltext.h"
#include "result/render/modHTML.h"
#include "search/clsSearch.h"
#include "tools/recordbuilder/RecordBuilder.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <cstdio>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using namespace hvx;
using testsupport::pgFreshCatalog;
using testsupport::pgParameters;

namespace {

using testsupport::StderrCapture;

// The order number is stored as given, while the order text beside it is stored as HTML, so this
// one string tests quoting, statement ends and markup characters at once. It must come back
// character for character.
const QString kHostileOrder = QStringLiteral("A&<>\"'; DROP TABLE t_Result; --");

// Gives a test its own settings directory, its own schema with empty result tables, and a recorder
// for message prompts. The session in db is separate from the one the export opens for itself, so
// it sees what the export has committed and can change constraints or end that session from
// outside.
class SaveToDBTest : public ::testing::Test {
protected:
    // The order matters: the directory has to be redirected before an export writes its protocol,
    // and the schema has to exist before db connects to it and creates the tables there.
    void SetUp() override {
        oldHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8()); // the protocol goes there
        catalog = pgFreshCatalog(QStringLiteral("result"));
        db.open(pgParameters(catalog));
        ResultTables::create(db);
        setErrorPrompt(prompt);
    }
    void TearDown() override {
        setErrorPrompt(nullptr);
        // A variable that was unset before comes back as an empty one, which the XDG rules treat
        // as unset.
        qputenv("XDG_CONFIG_HOME", oldHome);
    }

    // Runs one export into the schema of this test. The catalog travels as its own argument, so
    // the parameters are fetched without one and supply just the user and password.
    SaveToDBOutcome save(clsResult& r, const CancelToken* cancel = nullptr) {
        const auto p = pgParameters();
        return r.SaveToDB(testsupport::pgServerText(), catalog, p.user, p.password, cancel);
    }
    // The protocol's lines without what leads each: the date and time of writing (German
    // short date and long time, within the last minute), a blank and the order number.
    QStringList protocol(const QString& order) const {
        // Reads the whole file from its start, so a test that wants the lines of one export must
        // read before the next one, or remove the file in between. A file that can't be opened
        // gives an empty list.
        QFile f(clsResult::databaseProtocolFile());
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
        // Splitting text that ends in CRLF leaves an empty piece after the last line; without this
        // it would fail the lead check below.
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        // The order number is escaped because it may hold characters with a meaning in a pattern,
        // such as the dot. The time is optional, and the digits are caught without the blank that
        // follows them.
        const QRegularExpression lead(QStringLiteral("^(\\d\\d\\.\\d\\d\\.\\d{4}(?: \\d\\d:\\d\\d:\\d\\d)?) ") +
                                      QRegularExpression::escape(order));
        const QDateTime now = QDateTime::currentDateTime();
        for (QString& line : lines) {
            const QRegularExpressionMatch m = lead.match(line);
            EXPECT_TRUE(m.hasMatch()) << line.toStdString();
            // A line without the expected lead is reported and kept whole, so the comparison in
            // the test shows it as it stands.
            if (!m.hasMatch()) continue;
            QDateTime when = QDateTime::fromString(m.captured(1), QStringLiteral("dd.MM.yyyy HH:mm:ss"));
            // A lead with a date alone is read as midnight, so it passes the check below just
            // within a minute of the turn of the day.
            if (!when.isValid()) when = QDateTime(QDate::fromString(m.captured(1), QStringLiteral("dd.MM.yyyy")), QTime(0, 0));
            EXPECT_LE(std::abs(when.secsTo(now)), 60) << line.toStdString();
            // Cuts the lead off and keeps the blank before the dash: "24.05.2024 13:05:09 F-1 -
            // ENDE" becomes " - ENDE". The expected lines in the tests therefore start with a
            // blank.
            line = line.mid(m.capturedLength());
        }
        return lines;
    }
    // Takes the first value of a query, so it also serves for max(ldx) or a single column. NULL
    // reads as 0.
    int count(const QString& sql, const QVariantList& values = {}) { return db.queryValue(sql, values).toInt(); }
    // Every row of a table as text, in key order: to show that nothing changed.
    QString dump(const QString& table) {
        // Sorting by the text of the row makes the dump independent of the physical order of the
        // rows. The table name goes into the statement as text because a name can't be bound. An
        // empty table aggregates to NULL and gives an empty string.
        return db.queryValue(QStringLiteral("SELECT string_agg(t::text, '|' ORDER BY t::text) FROM %1 t").arg(table)).toString();
    }

    testsupport::TempDir home;
    QByteArray oldHome;
    QString catalog;
    db::ServerConnection db;
    std::shared_ptr<ScriptedPrompt> prompt = std::make_shared<ScriptedPrompt>();
};

// The parts of a mark in which the tests differ; handMadeResult fills in the rest with fixed
// values.
struct MarkSpec {
    QString id;
    QString bestand;
    QString marke;
    // Field number and text for the variable part. Field 1 is written from bestand, so it doesn't
    // belong here. The tests use 5 for the representative, 6 for the business, 10 for the country
    // and 21 for the reason.
    QList<std::pair<int, QString>> fields;
    // The number of owners to generate, named "Owner 1 & Sons", "Owner 2 & Sons" and so on.
    int owners = 0;
    // The bytes of the logo; left empty, the mark counts as having no image.
    QByteArray image;
};

// A result with one list of kind 1 and the given register lists.
std::unique_ptr<clsResult> handMadeResult(const QString& order, const QList<std::pair<qint16, QList<MarkSpec>>>& registers) {
    // The pairs in registers hold a register number (bdx) and the marks of that register. Their
    // position in the list becomes mdx, counted from 1.
    auto r = std::make_unique<clsResult>();
    r->setAuftragsNr(order);
    // The ampersand makes the stored HTML form differ from the text given here, so a missing
    // conversion shows.
    r->setAuftragsText(QStringLiteral("Zeile eins^O'Neil & Co"));
    r->setDatum(toOleDate(QDate(2024, 5, 24)));
    r->setSuchstring(1, QStringLiteral("MAR = 'X'"));
    r->setSuchKlassen(1, QStringLiteral("9, 42"));
    // A kind other than hvx_recherche_None is needed: a list without a kind is logged but writes
    // no rows. This one arrives as 1 in the column Typ.
    r->setRecherchetyp(1, hvx_recherche_Identisch);
    auto bestand = r->Bestand(1);
    for (const auto& [bdx, marks] : registers) {
        bestand->setIsAktiv(bdx, true);
        // Day and month can't be swapped in this date, while those of the marks and histories
        // below, 01.02.2003 and 03.04.2005, can, so a month-first reading would store a wrong date
        // there.
        bestand->setStand(bdx, QStringLiteral("24.05.2004"));
        auto m = bestand->Marken(bdx);
        m->setAnzMarken(qint16(marks.size()));
        for (qint32 mdx = 1; mdx <= marks.size(); ++mdx) {
            // mdx starts at 1, the QList at 0.
            const MarkSpec& s = marks[mdx - 1];
            recordbuilder::VariablePart v;
            v.field(1, s.bestand);
            for (const auto& [n, text] : s.fields) v.field(n, text);
            for (int k = 1; k <= s.owners; ++k)
                v.inhaber(QStringLiteral("Owner %1 & Sons").arg(k), QStringLiteral("Köln"), QStringLiteral("5067%1").arg(k),
                          QStringLiteral("Weg %1").arg(k));
            // Exactly one history per mark, which keeps the joined row counts equal to the number
            // of owners.
            v.historie(QStringLiteral("A"), QStringLiteral("Eintragung"), QStringLiteral("03.04.2005"), QStringLiteral("14"),
                       QStringLiteral("12"), QStringLiteral("Eingetragen"));
            m->setId(mdx, s.id);
            m->setBestand(mdx, s.bestand);
            m->setMarke(mdx, s.marke);
            // Blanks without a number, which must arrive as NULL and not as text.
            m->setRegNr(mdx, QStringLiteral("   "));
            m->setStand(mdx, QStringLiteral("01.02.2003"));
            m->setFilter(mdx, 3);
            // The variable part is handed over compressed, the fixed part below as plain bytes.
            m->setStringVar(mdx, mq::compress(v.bytes()));
            m->setStringFix(mdx, recordbuilder::FixedPart().bytes());
            m->setImageData(mdx, s.image);
        }
    }
    // Set explicitly so that a test can tell a complete export, which clears the flag, from a
    // failed one, which leaves it set.
    r->setGeaendert(true);
    return r;
}

} // namespace

// Searches the sample edition, counts marks, owners, histories and logos in the result itself, and
// expects the same numbers in the tables. A second export of the same result must add its lists
// under the next number, leave the first ones alone and add no image twice.
TEST_F(SaveToDBTest, SampleEditionSearchIsExportedAndASecondExportAppendsItsLists) {
    const QString sample = QStringLiteral(VANTREL_BINARY_DIR "/edition/sample/");
    ASSERT_TRUE(QFile::exists(sample + "IDX15P.HVX")) << "sample edition missing";
    clsSearch s;
    s.Init();
    s.setIndexpath(sample);
    s.setImagePath(sample);
    // Logos are needed for the image checks below; the assertion on logoIds stops the test if none
    // were loaded.
    s.setActivateLogo(15, true);
    auto result = std::make_shared<clsResult>();
    s.setResult(result);
    s.FileSet(QStringLiteral("1535"));
    s.ExecuteJoin(1, QStringLiteral("(MAR = 'X') OR (MAR = 'KREIS')"));
    // The search reports failure through its error code, so it is checked after the join and again
    // after the fill.
    ASSERT_EQ(s.ErrorCode(), 0) << s.ErrorDescription().toStdString();
    s.FillResult(1);
    ASSERT_EQ(s.ErrorCode(), 0) << s.ErrorDescription().toStdString();
    // Without a kind the export would write no rows for this list.
    if (result->Recherchetyp(1) == hvx_recherche_None) result->setRecherchetyp(1, hvx_recherche_Identisch);
    result->setAuftragsNr(QStringLiteral("R-2024/17"));
    result->setGeaendert(true);

    int marks = 0, owners = 0, histories = 0, registers = 0;
    // A set, because the image table has one row per Id: a mark with a logo found twice still
    // counts once.
    QSet<QString> logoIds;
    auto bestand = result->Bestand(1);
    // Walks the register numbers 1 to 500 and skips inactive ones; the rest are the lists the
    // export has to write.
    for (qint16 bdx = 1; bdx <= 500; ++bdx) {
        if (!bestand->IsAktiv(bdx)) continue;
        ++registers;
        auto m = bestand->Marken(bdx);
        marks += m->AnzMarken();
        for (qint32 mdx = 1; mdx <= m->AnzMarken(); ++mdx) {
            // Latin-1 maps one byte to one character, so the record keeps its layout for the
            // functions that count owners and histories in it.
            const QString v = QString::fromLatin1(m->StringVar_Uncompressed(mdx));
            owners += modVolltext::AnzInhaber(v);
            histories += modVolltext::AnzHistorien(v);
            if (!m->ImageData(mdx).isEmpty()) logoIds.insert(m->Id(mdx));
        }
    }
    // Guards against a sample that proves nothing: with a single register, no marks or no logos
    // the counts below could agree trivially.
    ASSERT_GE(registers, 2);
    ASSERT_GT(marks, 0);
    ASSERT_FALSE(logoIds.isEmpty());

    const SaveToDBOutcome first = save(*result);
    EXPECT_TRUE(first.complete) << first.error.toStdString();
    EXPECT_TRUE(first.failed.isEmpty());
    EXPECT_EQ(first.written.size(), registers);
    EXPECT_FALSE(result->Geaendert());
    // The export leaves the progress at 95, not at 100, even when it is complete.
    EXPECT_EQ(result->Prozent(), 95);

    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM t_Result")), registers);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM t_Result_Trademarks")), marks);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM t_Result_Trademarks_Inhaber")), owners);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM t_Result_Trademarks_Historie")), histories);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM t_Result_Images")), logoIds.size());
    // A mark flagged as having an image must have a row in the image table and the other way
    // round. Id occurs once there, so the join doesn't multiply marks.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM t_Result_Trademarks WHERE ImageExist = 1")),
              count(QStringLiteral("SELECT count(*) FROM t_Result_Trademarks t JOIN t_Result_Images i USING (Id)")));

    const QString sq = result->Suchstring(1);
    // The protocol nests: the search string first, then its list number, then a pair of lines per
    // register. "ENDE" is followed by two blanks before the search string and by none when it
    // stands alone, and the comparison is exact.
    QStringList expected = {QStringLiteral(" - PROTOCOL OPEN"), QStringLiteral(" - START ") + sq,
                            QStringLiteral(" - START ") + sq + QStringLiteral(" ldx = 1")};
    for (const auto& w : first.written) {
        expected << QStringLiteral(" - START ") + sq + QStringLiteral(" bdx = %1").arg(w.bdx);
        expected << QStringLiteral(" - ENDE  ") + sq + QStringLiteral(" bdx = %1").arg(w.bdx);
    }
    expected << QStringLiteral(" - ENDE  ") + sq + QStringLiteral(" ldx = 1") << QStringLiteral(" - ENDE")
             << QStringLiteral(" - PROTOCOL CLOSE");
    EXPECT_EQ(protocol(result->AuftragsNr()), expected);

    const QString before = dump(QStringLiteral("t_Result")) + dump(QStringLiteral("t_Result_Trademarks")) +
                           dump(QStringLiteral("t_Result_Trademarks_Inhaber")) +
                           dump(QStringLiteral("t_Result_Trademarks_Historie"));
    // The first export cleared the changed flag, yet the second writes the whole result again: the
    // flag doesn't decide whether an export runs.
    const SaveToDBOutcome second = save(*result);
    EXPECT_TRUE(second.complete);
    // The result has one search list, which took number 1 the first time, so its registers now
    // share number 2.
    for (const auto& w : second.written) EXPECT_EQ(w.ldx, 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM t_Result_Trademarks WHERE ldx = 2")), marks);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM t_Result_Images")), logoIds.size());
    const QString firstAgain =
        db.queryValue(QStringLiteral("SELECT string_agg(t::text, '|' ORDER BY t::text) FROM t_Result t WHERE ldx = 1")).toString();
    // The text in before begins with the rows of t_Result, so a prefix match shows that its rows
    // under number 1 are unchanged. The histories are checked by their count.
    EXPECT_TRUE(before.startsWith(firstAgain));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM t_Result_Trademarks_Historie WHERE ldx = 1")), histories);
}

// Follows single values into their columns: texts become HTML, blanks become NULL, dates are read
// day first, and the columns for country, business and reason depend on the register of the mark.
// Two of the values contain SQL that would drop a table if it were not treated as data.
TEST_F(SaveToDBTest, ValuesArriveInTheirStoredFormAndOrderNumbersJoin) {
    const QString lines = QStringLiteral("Zeile eins^O'Neil & Co");
    // One register, 15, with two marks: an IR mark with two owners and an NS mark with one. Both
    // carry the fields 10, 6 and 21, so the differences below come from the register and not from
    // missing input.
    auto r = handMadeResult(kHostileOrder,
                            {{15,
                              {{QStringLiteral("IR123"), QStringLiteral("IR"), QStringLiteral("Ah & Oh's <BR>"),
                                {{10, QStringLiteral("DEUTSCHLAND")}, {6, QStringLiteral("Handel")}, {21, QStringLiteral("Grund")},
                                 {5, QStringLiteral("'); DROP TABLE t_Result_Images; --")}},
                                2,
                                {}},
                               {QStringLiteral("NS9"), QStringLiteral("NS"), QStringLiteral("   "),
                                {{10, QStringLiteral("XY")}, {6, QStringLiteral("Betrieb")}, {21, QStringLiteral("Grund")}},
                                1,
                                {}}}}});
    const SaveToDBOutcome out = save(*r);
    ASSERT_TRUE(out.complete) << out.error.toStdString();

    QSqlQuery q = db.query(QStringLiteral("SELECT AuftragsNr, Auftragstext, Klassen, Typ, Anzahl, Stand, Datum FROM t_Result"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), kHostileOrder);
    EXPECT_EQ(q.value(1).toString(), modHTML::TextToHTML(lines));
    // Checks the conversion against fixed text as well, so the test doesn't rest on TextToHTML
    // alone: the ampersand is escaped, the apostrophe is not.
    EXPECT_TRUE(q.value(1).toString().contains(QStringLiteral("O'Neil &amp; Co")));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("9, 42"));
    EXPECT_EQ(q.value(3).toInt(), 1);
    EXPECT_EQ(q.value(4).toInt(), 2);
    EXPECT_EQ(q.value(5).toDate(), QDate(2004, 5, 24)); // day first
    EXPECT_EQ(q.value(6).toDate(), QDate(2024, 5, 24));

    q = db.query(QStringLiteral("SELECT mdx, Marke, RegNr, Land, \"geschäftsbetrieb\", Verfahrensgrund, Vertreter, Stand, "
                                "AnzInhaber, AnzHistorien, ImageExist, Filter FROM t_Result_Trademarks ORDER BY mdx"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("Ah &amp; Oh's &lt;BR&gt;"));
    EXPECT_TRUE(q.value(2).isNull()); // blanks only
    // The country name DEUTSCHLAND is stored as its two-letter code.
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("DE"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("Handel"));
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("Grund"));
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("'); DROP TABLE t_Result_Images; --"));
    EXPECT_EQ(q.value(7).toDate(), QDate(2003, 2, 1));
    EXPECT_EQ(q.value(8).toInt(), 2);
    EXPECT_EQ(q.value(9).toInt(), 1);
    EXPECT_EQ(q.value(10).toInt(), 0);
    EXPECT_EQ(q.value(11).toInt(), 3);
    ASSERT_TRUE(q.next());
    // The name of the second mark is three blanks, so it is stored as NULL.
    EXPECT_TRUE(q.value(1).isNull());
    EXPECT_TRUE(q.value(3).isNull()); // Land only for IR
    EXPECT_TRUE(q.value(4).isNull()); // NS: no business text …
    EXPECT_EQ(q.value(5).toString(), modHTML::TextToHTML(QStringLiteral("Grund^^Betrieb"))); // … it follows the reason

    q = db.query(QStringLiteral("SELECT Name, Ort, PLZ, Strasse FROM t_Result_Trademarks_Inhaber WHERE mdx = 1 ORDER BY Lfd"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Owner 1 &amp; Sons"));
    EXPECT_EQ(q.value(1).toString(), modHTML::TextToHTML(QStringLiteral("Köln")));
    q = db.query(QStringLiteral("SELECT Satzart, Datum, Heft, Seite, \"überschrift\" FROM t_Result_Trademarks_Historie WHERE mdx = 1"));
    ASSERT_TRUE(q.next());
    // 03.04.2005 is the third of April.
    EXPECT_EQ(q.value(1).toDate(), QDate(2005, 4, 3));
    EXPECT_EQ(q.value(3).toInt(), 12);
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("Eintragung"));

    // One stored form of the order number: the rows of all four tables join.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM t_Result r JOIN t_Result_Trademarks m USING (AuftragsNr, ldx, bdx) "
                                   "JOIN t_Result_Trademarks_Inhaber o USING (AuftragsNr, ldx, bdx, mdx) "
                                   "JOIN t_Result_Trademarks_Historie h USING (AuftragsNr, ldx, bdx, mdx) WHERE AuftragsNr = ?"),
                    {kHostileOrder}),
              3);
    // The six tables of the schema are still there, so neither DROP TABLE text was run.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = ?"), {catalog}), 6);
}

// A register list is written whole or not at all. The server refuses one mark in the middle list,
// and the lists before and after it must still be stored.
TEST_F(SaveToDBTest, AFailedRegisterListIsRolledBackReportedAndLeavesTheResultChanged) {
    // A constraint the shipped tables don't have, so that a chosen mark fails on the server
    // itself. Its name must turn up in the outcome and in the protocol.
    db.execute(QStringLiteral("ALTER TABLE t_Result_Trademarks ADD CONSTRAINT no_boom CHECK (Marke <> 'BOOM')"));
    // In register 35 the first mark is acceptable and the second is refused, so there are already
    // rows to take back. Register 55 shows that the export goes on after a failure.
    auto r = handMadeResult(QStringLiteral("F-1"), {{15, {{QStringLiteral("DE1"), QStringLiteral("DE"), QStringLiteral("Fine"), {}, 1, {}}}},
                                                    {35, {{QStringLiteral("EU1"), QStringLiteral("EU"), QStringLiteral("Fine too"), {}, 1, {}},
                                                          {QStringLiteral("EU2"), QStringLiteral("EU"), QStringLiteral("BOOM"), {}, 1, {}}}},
                                                    {55, {{QStringLiteral("CH1"), QStringLiteral("CH"), QStringLiteral("After"), {}, 0, {}}}}});
    const SaveToDBOutcome out = save(*r);
    EXPECT_TRUE(out.connected);
    EXPECT_FALSE(out.complete);
    ASSERT_EQ(out.failed.size(), 1);
    EXPECT_EQ(out.failed[0].bdx, 35);
    EXPECT_TRUE(out.failed[0].error.contains(QStringLiteral("no_boom"))) << out.failed[0].error.toStdString();
    ASSERT_EQ(out.written.size(), 2);
    EXPECT_TRUE(r->Geaendert());

    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM t_Result WHERE bdx = 35")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM t_Result_Trademarks WHERE bdx = 35")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM t_Result_Trademarks_Inhaber WHERE bdx = 35")), 0);
    // DE1 from register 15 and CH1 from register 55.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM t_Result_Trademarks WHERE bdx IN (15, 55)")), 2);

    const QStringList lines = protocol(r->AuftragsNr());
    // A failure takes four lines in a row: the server's reason, the statement with its values
    // filled in, the rollback, and the usual end of the register. Finding the first fixes the
    // place of the others.
    const qsizetype failLine = lines.indexOf(QRegularExpression(QStringLiteral("^ - t_Result_Trademarks - .*no_boom.*")));
    ASSERT_GE(failLine, 0) << lines.join(u'\n').toStdString();
    // value() gives an empty string past the end, so a protocol that is too short fails the check
    // and doesn't crash the test.
    EXPECT_TRUE(lines.value(failLine + 1).startsWith(QStringLiteral(" - t_Result_Trademarks - INSERT INTO t_Result_Trademarks (AuftragsNr, ldx")));
    EXPECT_TRUE(lines.value(failLine + 1).contains(QStringLiteral("'BOOM'")));
    EXPECT_EQ(lines.value(failLine + 2), QStringLiteral(" - ERROR - ROLLBACK MAR = 'X' ldx = 1 bdx = 35"));
    EXPECT_EQ(lines.value(failLine + 3), QStringLiteral(" - ENDE  MAR = 'X' bdx = 35"));
    EXPECT_EQ(lines.last(), QStringLiteral(" - PROTOCOL CLOSE"));

    // Once the fault is gone, the next export writes the whole result under the next number.
    db.execute(QStringLiteral("ALTER TABLE t_Result_Trademarks DROP CONSTRAINT no_boom"));
    EXPECT_TRUE(save(*r).complete);
    EXPECT_FALSE(r->Geaendert());
    // Number 1 is taken by the two lists that succeeded, so all three registers go under 2,
    // including the two already stored.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM t_Result WHERE ldx = 2")), 3);
}

// The export's session is ended by the server (as when the server is stopped) while a
// register list is being written: only the list committed before counts as written, and
// every later one is reported failed with the connection's reason.
TEST_F(SaveToDBTest, ALostConnectionReportsEveryUncommittedRegisterListFailed) {
    // Ends the export's session at the n-th time the export lets events through: the
    // session that holds a lock on this test's result table.
    struct KillingPump : EventPump {
        // admin must be a session other than the one to be ended and must outlive the pump, which
        // keeps a reference to it.
        KillingPump(db::ServerConnection& admin, QString table, int at) : admin(admin), table(std::move(table)), at(at) {}
        void pump() override {
            if (++calls != at) return;
            // An open transaction that has written to the table holds a lock on it, which
            // identifies the export's session without knowing its process number. The session that
            // asks is left out, or it might end itself. The count tells the test that a session
            // was really hit.
            killed = admin.queryValue(QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM pg_locks WHERE relation = "
                                                     "to_regclass(?) AND pid <> pg_backend_pid()"),
                                      {table}).toInt();
        }
        db::ServerConnection& admin;
        QString table;
        int at;
        int calls = 0;
        int killed = 0;
    };
    auto r = handMadeResult(QStringLiteral("K-1"), {{15, {{QStringLiteral("DE1"), QStringLiteral("DE"), QStringLiteral("A"), {}, 1, {}},
                                                          {QStringLiteral("DE2"), QStringLiteral("DE"), QStringLiteral("B"), {}, 1, {}}}},
                                                    {35, {{QStringLiteral("EU1"), QStringLiteral("EU"), QStringLiteral("C"), {}, 1, {}},
                                                          {QStringLiteral("EU2"), QStringLiteral("EU"), QStringLiteral("D"), {}, 1, {}}}},
                                                    {45, {{QStringLiteral("IR1"), QStringLiteral("IR"), QStringLiteral("E"), {}, 1, {}}}}});
    // Calls: 1 after the list number, 2 and 3 after the marks of 15, 4 after the first of 35.
    auto pump = std::make_shared<KillingPump>(db, catalog + QStringLiteral(".t_result"), 4);
    // The pump is shared beyond this test, so the old one is kept and put back.
    const std::shared_ptr<EventPump> old = frmWaitPresenter::setEventPump(pump);
    StderrCapture captured;
    const SaveToDBOutcome out = save(*r);
    // The host's standard error is the host's: the outcome says what failed.
    EXPECT_EQ(captured.text().toStdString(), "");
    // This must come before the first ASSERT: a failed one leaves the test at once, and the pump
    // would stay installed with a reference to db.
    frmWaitPresenter::setEventPump(old);
    ASSERT_EQ(pump->killed, 1);

    EXPECT_FALSE(out.complete);
    EXPECT_TRUE(r->Geaendert());
    ASSERT_EQ(out.written.size(), 1);
    EXPECT_EQ(out.written[0].bdx, 15);
    // Register 35 had one mark written but not committed, and 45 had not been started. Both count
    // as failed, and both must give a reason although the connection was lost only once.
    ASSERT_EQ(out.failed.size(), 2);
    for (const auto& f : out.failed) {
        SCOPED_TRACE(f.bdx);
        EXPECT_FALSE(f.error.trimmed().isEmpty());
    }
    EXPECT_EQ(out.failed[0].bdx, 35);
    EXPECT_EQ(out.failed[1].bdx, 45);
    // db is a session of its own and sees committed rows, so one list with its two marks is what
    // really survived.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM t_Result")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM t_Result_Trademarks")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM t_Result_Trademarks WHERE bdx <> 15")), 0);

    // No line of the protocol ends on an empty reason, and each failed list has its line.
    const QStringList lines = protocol(r->AuftragsNr());
    // A line that ends on the dash would be one whose reason is empty.
    for (const QString& line : lines) EXPECT_FALSE(line.endsWith(QStringLiteral(" - "))) << line.toStdString();
    EXPECT_TRUE(lines.join(u'\n').contains(QStringLiteral(" - ERROR - ROLLBACK MAR = 'X' ldx = 1 bdx = 35")));
    EXPECT_TRUE(lines.join(u'\n').contains(QStringLiteral(" - ERROR - ROLLBACK MAR = 'X' ldx = 1 bdx = 45")));
}

// Logos are stored once per Id and rewritten when their bytes differ. The test moves the time of
// change into the past to see whether a later export touched the row.
TEST_F(SaveToDBTest, AnOddLengthLogoIsStoredWholeAndReplacedWhenItsBytesChange) {
    // Five bytes that differ in the last one. The length is given because the bytes are data and
    // not a text.
    const QByteArray logo("\x89PNG\x01", 5), other("\x89PNG\x02", 5);
    auto r = handMadeResult(QStringLiteral("L-1"), {{15, {{QStringLiteral("DE7"), QStringLiteral("DE"), QStringLiteral("Logo"), {}, 0, logo}}}});
    ASSERT_TRUE(save(*r).complete);
    QSqlQuery q = db.query(QStringLiteral("SELECT ImageData, ImageLen, Changed FROM t_Result_Images WHERE Id = 'DE7'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toByteArray(), logo);
    // Five bytes make two whole units, 5 / 2 = 2, while the data column keeps all five bytes.
    EXPECT_EQ(q.value(1).toInt(), 2); // two-byte units
    const QDateTime changed = q.value(2).toDateTime();
    EXPECT_EQ(count(QStringLiteral("SELECT ImageExist FROM t_Result_Trademarks")), 1);

    // A date far in the past: if the next export rewrote the row, it would be replaced by the
    // current time.
    db.execute(QStringLiteral("UPDATE t_Result_Images SET Changed = '2000-01-01 00:00:00'"));
    ASSERT_TRUE(save(*r).complete); // same bytes: the row is left alone
    EXPECT_EQ(db.queryValue(QStringLiteral("SELECT Changed FROM t_Result_Images")).toDateTime(),
              QDateTime(QDate(2000, 1, 1), QTime(0, 0)));

    // The length stays 5 and the first four bytes are equal, so a comparison by ImageLen or by
    // whole units would miss the change.
    r->Bestand(1)->Marken(15)->setImageData(1, other); // same length, other bytes
    ASSERT_TRUE(save(*r).complete);
    q = db.query(QStringLiteral("SELECT ImageData, Changed FROM t_Result_Images WHERE Id = 'DE7'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toByteArray(), other);
    // The row stood at the year 2000, so a time near the first export proves it was rewritten. One
    // second of slack allows for rounding.
    EXPECT_GE(q.value(1).toDateTime(), changed.addSecs(-1));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM t_Result_Images")), 1);
}

// Nothing to write counts as success: the export is complete, but leaves just protocol lines and
// no rows.
TEST_F(SaveToDBTest, EmptyResultsAndListsOfNoKindWriteOnlyTheirLines) {
    clsResult empty;
    empty.setGeaendert(true);
    EXPECT_TRUE(save(empty).complete);
    EXPECT_FALSE(empty.Geaendert());
    // With an empty order number, the lead is the date, the time and one blank.
    EXPECT_EQ(protocol(QString()), (QStringList{QStringLiteral(" - PROTOCOL OPEN"), QStringLiteral(" - ERROR - no results found"),
                                       QStringLiteral(" - ENDE"), QStringLiteral(" - PROTOCOL CLOSE")}));

    auto r = handMadeResult(QStringLiteral("K-0"), {{15, {{QStringLiteral("DE1"), QStringLiteral("DE"), QStringLiteral("M"), {}, 0, {}}}}});
    // The register stays active and keeps its mark; the missing kind alone keeps the list from
    // being written. Its number still appears in the protocol, without any register lines.
    r->setRecherchetyp(1, hvx_recherche_None);
    // protocol() expects the given order number in front of each line, so lines left from the
    // empty result above would fail its check.
    QFile::remove(clsResult::databaseProtocolFile());
    EXPECT_TRUE(save(*r).complete);
    EXPECT_EQ(protocol(QStringLiteral("K-0")), (QStringList{QStringLiteral(" - PROTOCOL OPEN"), QStringLiteral(" - START MAR = 'X'"),
                                       QStringLiteral(" - START MAR = 'X' ldx = 1"), QStringLiteral(" - ENDE  MAR = 'X' ldx = 1"),
                                       QStringLiteral(" - ENDE"), QStringLiteral(" - PROTOCOL CLOSE")}));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM t_Result")), 0);
}

// When the login is refused, the result stays marked as changed and the protocol gives the reason
// without the password used.
TEST_F(SaveToDBTest, AFailedConnectionWritesNothingAndNeverThePassword) {
    auto r = handMadeResult(QStringLiteral("C-1"), {{15, {{QStringLiteral("DE1"), QStringLiteral("DE"), QStringLiteral("M"), {}, 0, {}}}}});
    const QString secret = QStringLiteral("S3cret-Never-Logged");
    // Calls SaveToDB directly because save() would pass the right password.
    const SaveToDBOutcome out = r->SaveToDB(testsupport::pgServerText(), catalog, pgParameters().user, secret);
    EXPECT_FALSE(out.connected);
    EXPECT_FALSE(out.complete);
    EXPECT_TRUE(r->Geaendert());
    const QStringList lines = protocol(r->AuftragsNr());
    // The protocol stops at the error: without a connection there is no closing line.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral(" - PROTOCOL OPEN"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral(" - ERROR - ")));
    EXPECT_FALSE(lines.join(u'\n').contains(secret));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM t_Result")), 0);
}

// A server's message of several lines (libpq's hint after a refused connection starts its
// second line with a tab) stays on its protocol line.
TEST_F(SaveToDBTest, AServerMessageStaysOnItsProtocolLine) {
    auto r = handMadeResult(QStringLiteral("L-1"), {{15, {{QStringLiteral("DE1"), QStringLiteral("DE"), QStringLiteral("M"), {}, 0, {}}}}});
    // Nothing is expected to listen on port 1 of the local machine, so the connection is refused
    // at once with the client library's own message.
    const SaveToDBOutcome out = r->SaveToDB(QStringLiteral("127.0.0.1:1/postgres"), catalog, pgParameters().user, QString());
    EXPECT_FALSE(out.connected);
    QFile f(clsResult::databaseProtocolFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The raw bytes are examined first, since protocol() splits at CRLF and would not show a stray
    // tab or line feed as such.
    QByteArray text = f.readAll();
    ASSERT_TRUE(text.contains("port 1")) << text.toStdString();
    EXPECT_FALSE(text.contains('\t')) << text.toStdString();
    // Equal counts mean that no line feed stands without its carriage return, so no message was
    // broken across lines.
    EXPECT_EQ(text.count('\n'), text.count("\r\n")) << text.toStdString();
    const QStringList lines = protocol(r->AuftragsNr());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral(" - ERROR - "))) << lines[1].toStdString();
}

// The server keeps text as UTF-8 without NUL: an order number with a lone surrogate would
// arrive as "A?B" and one with a NUL cut short, sharing the rows of another order. Such a
// number is refused before anything is written; a surrogate pair is stored as given.
TEST_F(SaveToDBTest, AnOrderNumberThatDoesNotEncodeIsRefusedAndWritesNothing) {
    const MarkSpec mark{QStringLiteral("DE1"), QStringLiteral("DE"), QStringLiteral("M"), {}, 0, {}};
    // Five cases: a lone high and a lone low surrogate in the middle, a high one at the end, a low
    // one at the start, and a NUL. The last needs its length of 3, or the text would end at the
    // NUL.
    const QString refused[] = {
        QStringLiteral("A") + QChar(0xD800) + QStringLiteral("B"), QStringLiteral("A") + QChar(0xDC00) + QStringLiteral("B"),
        QStringLiteral("AB") + QChar(0xD83D), QChar(0xDE00) + QStringLiteral("AB"), QString::fromUtf16(u"A\0B", 3),
    };
    for (const QString& order : refused) {
        // Traced as hex because such a number can't be printed reliably.
        SCOPED_TRACE(order.toUtf8().toHex().toStdString());
        auto r = handMadeResult(order, {{15, {mark}}});
        const SaveToDBOutcome out = save(*r);
        // The refusal comes before the connection is opened, so it needs no rollback.
        EXPECT_FALSE(out.connected);
        EXPECT_FALSE(out.complete);
        EXPECT_FALSE(out.error.isEmpty());
        EXPECT_TRUE(r->Geaendert());
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM t_Result")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM t_Result_Trademarks")), 0);
    }
    // U+1F600 lies beyond 16 bits and becomes the pair D83D DE00, the same two units that are
    // refused above when they stand alone.
    const QString pair = QStringLiteral("A") + QString::fromUtf16(u"\U0001F600") + QStringLiteral("B");
    auto r = handMadeResult(pair, {{15, {mark}}});
    EXPECT_TRUE(save(*r).complete);
    // Several different stored numbers would be joined with a bar, so equality also shows that
    // there is just one.
    EXPECT_EQ(db.queryValue(QStringLiteral("SELECT string_agg(DISTINCT AuftragsNr, '|') FROM t_Result")).toString(), pair);
}

// Two threads export the same order, each with its own result and its own session, and compete for
// list numbers. A number read by both before either has written would put two lists under one
// number.
TEST_F(SaveToDBTest, TwoExportsOfOneOrderAtOnceTakeDifferentListNumbers) {
    auto exportOnce = [this](SaveToDBOutcome* out) {
        auto r = handMadeResult(QStringLiteral("P-1"), {{15, {{QStringLiteral("DE1"), QStringLiteral("DE"), QStringLiteral("M"), {}, 1, {}}}},
                                                        {35, {{QStringLiteral("EU1"), QStringLiteral("EU"), QStringLiteral("N"), {}, 1, {}}}}});
        r->setSuchstring(2, QStringLiteral("MAR = 'Y'"));
        r->setRecherchetyp(2, hvx_recherche_Aehnlich);
        // The second list has an active register without marks. It still takes a list number and a
        // row in t_Result, so one export uses two numbers.
        r->Bestand(2)->setIsAktiv(15, true);
        *out = save(*r);
    };
    SaveToDBOutcome a, b;
    std::thread other(exportOnce, &a);
    exportOnce(&b);
    // Outcome a is written by the other thread and may be read only after the join.
    other.join();
    EXPECT_TRUE(a.complete) << a.error.toStdString();
    EXPECT_TRUE(b.complete) << b.error.toStdString();
    // Two exports of two lists make four different numbers; a highest number of 4 shows that none
    // was skipped.
    EXPECT_EQ(count(QStringLiteral("SELECT count(DISTINCT ldx) FROM t_Result")), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT max(ldx) FROM t_Result")), 4);
}

// Loading is answered with one message, caught by the scripted prompt, and leaves the result as it
// was.
TEST_F(SaveToDBTest, LoadFromDBOnlyShowsItsMessage) {
    clsResult r;
    r.setAuftragsNr(QStringLiteral("X"));
    r.LoadFromDB(testsupport::pgServerText(), catalog, QStringLiteral("u"), QStringLiteral("p"));
    ASSERT_EQ(prompt->requests().size(), 1);
    EXPECT_EQ(prompt->requests()[0].title, QStringLiteral(".dll"));
    EXPECT_EQ(prompt->requests()[0].text, QStringLiteral("Die Funktion LoadFromDB wird in dieser Version nicht unterstützt."));
    EXPECT_EQ(prompt->requests()[0].icon, PromptIcon::Information);
    EXPECT_EQ(r.AuftragsNr(), QStringLiteral("X"));
}
