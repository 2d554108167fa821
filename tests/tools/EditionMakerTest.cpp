/*
 * Reads a written edition back from disk and checks what the maker put there, from the file names
 * down to the rows. Most cases open the part files of the shared edition from sample::edition() as
 * databases and only query them. The cases that call writeEdition() themselves write into
 * temporary folders, so the shared edition stays unchanged for the others. Agreement between
 * tables is tested with SQL that counts offending rows, so the right answer there is 0.
 */
#include "SampleEdition.h"

#include "platform/Database.h"

#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace edition;

namespace {

// Bare file names in name order, so that one name can be looked up in two folders.
QStringList editionFiles(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

hvx::db::Connection openPart(int code, int part) {
    hvx::db::Connection c;
    c.openFile(QDir(sample::edition().folder).filePath(indexPartFileName(code, part)));
    return c;
}

// Takes the first column of the first row, so the statement must yield a single number, as
// count(*) does.
qint64 count(hvx::db::Connection& c, const QString& sql) { return c.execute(sql).value(0).toLongLong(); }

TEST(EditionMaker, WritesTenIndexPartsPerRegister) {
    const QStringList files = editionFiles(sample::edition().folder);
    for (const RegisterInfo& r : registers()) {
        for (int k = 0; k <= 9; ++k) EXPECT_TRUE(files.contains(indexPartFileName(r.code, k))) << r.code << "/" << k;
        EXPECT_FALSE(files.contains(indexPartFileName(r.code, 10)));
    }
}

// The first run sets only seed and folder. It can repeat the shared edition byte for byte only
// while that one is written with kSeed and otherwise default options.
TEST(EditionMaker, SameSeedSameBytesOtherSeedOtherMarks) {
    testsupport::TempDir again, other;
    EditionOptions options;
    options.seed = sample::kSeed;
    options.folder = again.path();
    QString error;
    ASSERT_TRUE(writeEdition(options, &error)) << error.toStdString();
    for (const QString& name : editionFiles(sample::edition().folder))
        ASSERT_EQ(testsupport::readAll(again.file(name)),
                  testsupport::readAll(QDir(sample::edition().folder).filePath(name)))
            << name.toStdString();

    options.seed = sample::kSeed + 1;
    options.folder = other.path();
    options.counts = {{15, 30}, {35, 10}, {45, 10}, {55, 10}, {65, 10}};
    ASSERT_TRUE(writeEdition(options, &error)) << error.toStdString();
    EXPECT_NE(testsupport::readAll(other.file("IDX15I9.HVX")), testsupport::readAll(again.file("IDX15I9.HVX")));
}

// The word file is named inside a fresh temporary folder and never created; the error must name
// it.
TEST(EditionMaker, FailsCleanlyWithoutItsWordList) {
    testsupport::TempDir dir;
    EditionOptions options;
    options.folder = dir.path();
    options.wordFile = dir.file("missing.txt");
    QString error;
    EXPECT_FALSE(writeEdition(options, &error));
    EXPECT_TRUE(error.contains("missing.txt"));
}

// The sum over the ten parts must equal the register's own count, so a mark left out of the parts
// shows up even if every stored one lies in the right part.
TEST(EditionMaker, EveryMarkLiesInThePartOfItsLastDigit) {
    for (const RegisterInfo& r : registers()) {
        qint64 total = 0;
        for (int k = 0; k <= 9; ++k) {
            auto c = openPart(r.code, k);
            total += count(c, "SELECT count(*) FROM t_Marke");
            // arg() replaces only "%1" and leaves the first "%" as the wildcard: part 7 asks for
            // IDs NOT LIKE '%7'.
            EXPECT_EQ(count(c, QStringLiteral("SELECT count(*) FROM t_Marke WHERE ID NOT LIKE '%%1'").arg(k)), 0);
            EXPECT_EQ(count(c, QStringLiteral("SELECT count(*) FROM t_Marke WHERE ID NOT LIKE '%1%'").arg(r.prefix) +
                                   (r.code == 15 ? " AND ID NOT LIKE 'DD%'" : "")),
                      0);
        }
        EXPECT_EQ(total, sample::edition().reg(r.code).count());
    }
}

// The tables describe the same marks: classes and class text, words and text, figures and
// their classes, dates in their order, statuses and their dates.
TEST(EditionMaker, TablesAgreeWithEachOther) {
    struct Check {
        const char* what;
        const char* sql;
    };
    // A comparison of two conditions with <> counts rows where just one holds. The commas put
    // around IntKl keep class 9 apart from 19: "9, 25" becomes ", 9, 25," and matches, ", 19,"
    // does not. A NULL date meets no comparison and so is not counted as out of order.
    const Check checks[] = {
        {"class flags", "SELECT count(*) FROM t_Marke INNER JOIN t_Klassen ON t_Marke.ID = t_Klassen.ID WHERE "
                        "(t_Klassen.K09<>0) <> ((', ' || IntKl || ',') LIKE '%, 9,%')"},
        {"one word row per word", "SELECT count(*) FROM t_Marke WHERE Marke <> '' AND ID NOT IN (SELECT ID FROM t_Wort)"},
        {"figure classes", "SELECT count(*) FROM t_Marke WHERE Marke LIKE '% <FIG>' AND (Markenart <> 'C' OR ID NOT IN "
                           "(SELECT ID FROM t_WienKl))"},
        {"date order", "SELECT count(*) FROM t_Marke WHERE EDatum < ADatum OR VDatum < EDatum OR Geändert < ADatum OR "
                       "Stand > '2026-11-30' OR Geändert > Stand"},
        {"registered marks have dates", "SELECT count(*) FROM t_Marke WHERE (Status IN (20, 30, 100)) <> (EDatum IS "
                                        "NOT NULL)"},
        {"publication year", "SELECT count(*) FROM t_Marke WHERE VDatum IS NOT NULL AND VJahr <> substr(VDatum, 1, 4) "
                             "AND ID NOT IN (SELECT ID FROM t_Marke WHERE Marke = 'Heftchen')"},
        {"owner rows", "SELECT count(*) FROM t_Marke WHERE ID NOT IN (SELECT ID FROM t_Inhaber) OR ID NOT IN (SELECT ID "
                       "FROM t_WortInhaber) OR ID NOT IN (SELECT ID FROM t_Länder)"},
        {"colour marks", "SELECT count(*) FROM t_Marke WHERE (Farbig <> 0) <> (ID IN (SELECT ID FROM t_WortFarben))"},
        {"edition table", "SELECT count(*) FROM t_Vantrel INNER JOIN t_Marke ON t_Vantrel.ID = t_Marke.ID WHERE "
                          "t_Vantrel.Status <> t_Marke.Status OR Ausgabe <> '2026-12'"},
        {"goods words", "SELECT count(*) FROM t_WortWaren_Id WHERE LfdWaren NOT IN (SELECT Lfd FROM t_WortWaren)"}};
    for (const RegisterInfo& r : registers())
        for (int k = 0; k <= 9; ++k) {
            auto c = openPart(r.code, k);
            for (const Check& check : checks)
                EXPECT_EQ(count(c, QString::fromUtf8(check.sql)), 0) << check.what << " in " << r.code << "/" << k;
        }
}

TEST(EditionMaker, CountryColumnsIncludeALongerGroupColumn) {
    auto c = openPart(35, 0);
    hvx::db::Recordset rs = c.openTable("t_Länder");
    QStringList codes, longer;
    // A three-character name is one letter and a country code, so LDE gives DE. Column 0 is
    // skipped, and the comparisons below also fix the order of the columns.
    for (int i = 1; i < rs.fieldCount(); ++i) (rs.fieldName(i).size() == 3 ? codes : longer) << rs.fieldName(i).mid(1);
    EXPECT_EQ(codes, countryCodes());
    EXPECT_EQ(longer, QStringList{kCountryGroupColumn.mid(1)});
}

} // namespace
