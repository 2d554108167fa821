/*
 * Checks the list of output formats from its file to its single columns: starting with no file, an
 * old one, a hand-edited one and a very large one, then removing and growing entries, spreading
 * column widths, the catalogue of field texts and the section codes of an output form. The file
 * tests work on one Formate.ini in a temporary directory and play program starts one after
 * another, each with a new clsFormate, so the file written by one start is the input of the next.
 * Many of them compare the file byte for byte, which makes order, separators and line ends part of
 * what is tested. The remaining tests work on objects in memory and need no file.
 */
#include "main/formats/ModMain_Formate.h"
#include "main/core/clsAusgabeform.h"
#include "main/formats/clsFormate.h"
#include "main/formats/modFormatBreiten.h"
#include "platform/ProfileFile.h"
#include "platform/RuntimeError.h"
#include "support/TestSupport.h"
#include "tests/support/TestSupport.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <iostream>

using namespace hvx;
using testsupport::readAll;
using testsupport::writeAll;

namespace {

// These serve both as the key of a stored name or header and as the program language handed to the
// start and the upgrade.
const QString DE = QStringLiteral("DE");
const QString EN = QStringLiteral("EN");

// GoogleTest builds a new fixture for each test, so every test begins with a directory of its own
// and no formats file until it writes one.
class FormateDatei : public ::testing::Test {
protected:
    QString pfad() const { return m_dir.file(QStringLiteral("Formate.ini")); }
    testsupport::TempDir m_dir;
};

TEST_F(FormateDatei, FirstStartWritesTheEightBuiltInsByteForByte) {
    clsFormate f;
    // There is no file yet, so this call fills the list with the built-in formats and also writes
    // them.
    ModMain::LadeFormate(f, pfad(), DE);
    ASSERT_EQ(f.Anzahl(), 8);
    // Formats are numbered from 1; 0 means that none is chosen.
    EXPECT_EQ(f.Default(), 0);
    EXPECT_EQ(f.Current(), 0);
    EXPECT_EQ(f.Name(8, DE), QStringLiteral("Excel Export Format"));
    EXPECT_EQ(f.Name(2, EN), QStringLiteral("List format 2.0"));
    EXPECT_EQ(readAll(pfad()), readAll(testsupport::fixture(QStringLiteral("formats/Formate_erster_Start.ini"))));
}

TEST_F(FormateDatei, UpgradeAppliesOnceAndAThirdStartWritesNothing) {
    clsFormate f;
    ModMain::LadeFormate(f, pfad(), DE);
    const QByteArray erster = readAll(pfad());

    clsFormate zweiter;
    // The first start wrote the built-ins as they are; only this second one finds them in a file
    // and upgrades them. Column 5 of format 3 then shows field 61 under the header "Status", while
    // column 5 of format 1 keeps field 28.
    ModMain::LadeFormate(zweiter, pfad(), DE);
    clsFormatFields& inhaber = zweiter.Fields(3);
    EXPECT_EQ(inhaber.Header(5, DE), QStringLiteral("Status"));
    EXPECT_EQ(inhaber.Header(5, EN), QStringLiteral("Status"));
    EXPECT_EQ(inhaber.Field(5, 1), 61);
    EXPECT_EQ(zweiter.Fields(1).Field(5, 1), 28);
    const QByteArray nachZweitem = readAll(pfad());
    EXPECT_NE(nachZweitem, erster);

    // A start that changes nothing must not touch the file at all.
    const QDateTime alt = QDateTime::currentDateTime().addDays(-3);
    {
        QFile datei(pfad());
        ASSERT_TRUE(datei.open(QIODevice::ReadWrite));
        // Equal bytes alone would not reveal a rewrite with the same content. With the file dated
        // three days back, any write would move the time to now.
        ASSERT_TRUE(datei.setFileTime(alt, QFileDevice::FileModificationTime));
    }
    clsFormate dritter;
    ModMain::LadeFormate(dritter, pfad(), DE);
    // The start has already run the upgrade, so a direct call finds nothing to do and says so.
    EXPECT_FALSE(ModMain::UpgradeDefaultFormats(dritter, DE));
    EXPECT_EQ(readAll(pfad()), nachZweitem);
    // Compared in whole seconds, as a file system may not keep finer fractions.
    EXPECT_EQ(QFileInfo(pfad()).lastModified().toSecsSinceEpoch(), alt.toSecsSinceEpoch());
    EXPECT_EQ(dritter.Anzahl(), 8);
}

TEST_F(FormateDatei, OldListFormatIsRenamedAndUpgradedInOneStart) {
    // One format under its old name, with the old widths 12 and 55 and field 28 in column 5. A
    // single start must give it the new name, the widths 20 and 48, and field 61.
    writeAll(pfad(), "[Printformats]\r\nCount=1\r\n[Format_1]\r\nNameDE=Listenformat\r\nNameEN=List format\r\n"
                     "List=1\r\nFields=5\r\n[Format_1_Field_2]\r\nLines=1\r\nLine1=3\r\nWidth=12\r\n"
                     "[Format_1_Field_4]\r\nWidth=55\r\n[Format_1_Field_5]\r\nLines=1\r\nLine1=28\r\n");
    clsFormate f;
    ModMain::LadeFormate(f, pfad(), DE);
    // One format from the file plus the spreadsheet export format, which the start appends when
    // the list has none.
    ASSERT_EQ(f.Anzahl(), 2);
    EXPECT_EQ(f.Name(1, DE), QStringLiteral("Listenformat mit Inhaber"));
    EXPECT_EQ(f.Name(1, EN), QStringLiteral("List format with owner"));
    EXPECT_EQ(f.Fields(1).Breite(2), 20);
    EXPECT_EQ(f.Fields(1).Breite(4), 48);
    EXPECT_EQ(f.Fields(1).Field(5, 1), 61);
    EXPECT_EQ(f.Name(2, DE), QStringLiteral("Excel Export Format"));
}

TEST_F(FormateDatei, ListFormat20LosesItsSixthColumnOnlyWithSixColumns) {
    // Five and seven are the neighbours of the one count that triggers the upgrade. With six
    // columns the sixth goes and width 12 becomes 20; with five or seven both count and width
    // stay.
    for (int spalten : {5, 6, 7}) {
        clsFormate f;
        f.setName(1, DE, QStringLiteral("Listenformat 2.0"));
        f.Fields(1).setAnzahl(qint16(spalten));
        f.Fields(1).setField(2, 1, 3);
        f.Fields(1).setBreite(2, 12);
        f.Fields(1).setBreite(4, 40);
        f.Save(pfad(), true);
        ModMain::UpgradeDefaultFormats(f, DE);
        EXPECT_EQ(f.Fields(1).Anzahl(), spalten == 6 ? 5 : spalten) << spalten;
        EXPECT_EQ(f.Fields(1).Breite(2), spalten == 6 ? 20 : 12) << spalten;
    }
}

TEST_F(FormateDatei, EnglishProgramRecognisesFormatsByTheirEnglishNames) {
    clsFormate f;
    // The German name matches no built-in format and the English one does, so the result depends
    // on the language passed to the upgrade alone.
    f.setName(1, DE, QStringLiteral("Eigenes"));
    f.setName(1, EN, QStringLiteral("List format with image"));
    clsFormatFields& ff = f.Fields(1);
    ff.setAnzahl(5);
    ff.setField(2, 1, 3);
    ff.setBreite(2, 15);
    ff.setBreite(5, 62);
    f.Save(pfad(), true);
    // This call must also leave the widths alone, since the English call after it works on the
    // same object and has to find them still old.
    EXPECT_FALSE(ModMain::UpgradeDefaultFormats(f, DE));
    EXPECT_TRUE(ModMain::UpgradeDefaultFormats(f, EN));
    // ff refers to the fields inside f, so it shows the upgraded widths: 15 became 20 and 62
    // became 52, while column 3, never set here, got 10.
    EXPECT_EQ(ff.Breite(2), 20);
    EXPECT_EQ(ff.Breite(3), 10);
    EXPECT_EQ(ff.Breite(5), 52);
}

TEST(clsFormate, RemoveMovesLaterFormatsAndKeepsDefaultAndCurrentOnTheirFormats) {
    // The number to remove, default and current before it, the same two after it, and how many
    // formats are left. 0 stands for none.
    struct Fall {
        qint16 remove, defaultVorher, currentVorher, defaultNachher, currentNachher, anzahl;
    };
    const Fall faelle[] = {
        {2, 4, 2, 3, 0, 3}, // the removed current becomes none; the default follows its format
        {2, 3, 1, 2, 1, 3}, // a default behind the removed one, but not the last, moves down too
        {4, 4, 4, 0, 0, 3}, // the last format removed
        {0, 3, 2, 3, 2, 4}, // out of range: nothing
        {5, 3, 2, 3, 2, 4},
    };
    for (const Fall& c : faelle) {
        clsFormate f;
        // Name, header and field number carry the original position, so a moved format can be
        // recognised: the fourth has F4, H4 and field 64.
        for (qint16 i = 1; i <= 4; ++i) {
            f.setName(i, DE, QStringLiteral("F%1").arg(i));
            f.Fields(i).setHeader(1, DE, QStringLiteral("H%1").arg(i));
            f.Fields(i).setField(1, 2, 60 + i);
        }
        f.setDefault(c.defaultVorher);
        f.setCurrent(c.currentVorher);
        f.Remove(c.remove);
        EXPECT_EQ(f.Default(), c.defaultNachher) << c.remove;
        EXPECT_EQ(f.Current(), c.currentNachher) << c.remove;
        EXPECT_EQ(f.Anzahl(), c.anzahl) << c.remove;
        // Only a removal that took place marks the list for rewriting. The rows with 0 and 5
        // expect false, so the setters used above must not raise the mark either.
        EXPECT_EQ(f.NeuSchreiben(), c.anzahl == 3);
        if (c.remove == 2) {
            // With format 2 gone, the third moves to 2 and the fourth to 3, and its columns have
            // to move along with its name.
            EXPECT_EQ(f.Name(2, DE), QStringLiteral("F3"));
            EXPECT_EQ(f.Fields(3).Header(1, DE), QStringLiteral("H4"));
            EXPECT_EQ(f.Fields(3).Field(1, 2), 64);
            // The slot freed at the end can still be read, but holds no name and no columns.
            EXPECT_EQ(f.Name(4, DE), QString());
            EXPECT_EQ(f.Fields(4).Anzahl(), 0);
        }
    }
}

TEST(clsFormate, WritesGrowTheListAndBadNumbersThrow) {
    clsFormate f;
    // Reading the columns of a format that does not exist yet gives an empty set and must not grow
    // the list.
    EXPECT_EQ(f.Fields(1).Anzahl(), 0);
    EXPECT_EQ(f.Anzahl(), 0);
    // Writing to number 5 creates 1 to 4 as well; they stay blank, as the border of 3 shows.
    f.setName(5, DE, QStringLiteral("Fünf"));
    EXPECT_EQ(f.Anzahl(), 5);
    EXPECT_EQ(f.Border(3), 0);
    // The language key is case-sensitive: "de" is not taken for "DE", so the text lands in the
    // English name.
    f.setName(5, QStringLiteral("de"), QStringLiteral("english"));
    EXPECT_EQ(f.Name(5, EN), QStringLiteral("english"));
    // Setting the default grows the list too, so that the number always refers to an existing
    // entry.
    f.setDefault(7);
    EXPECT_EQ(f.Anzahl(), 7);
    // Reading a name does not grow the list: 8 lies behind the seven entries and throws. A
    // negative number throws on writing as well.
    EXPECT_THROW(f.Name(8, DE), RuntimeError);
    EXPECT_THROW(f.setTyp(-1, 0), RuntimeError);

    clsFormatFields ff;
    ff.setField(3, 2, 7);
    EXPECT_EQ(ff.Anzahl(), 3);
    EXPECT_EQ(ff.Lines(3), 2);
    EXPECT_EQ(ff.Lines(1), 0);
    // A field can be set in columns up to 100 and lines up to 10. The line count itself is not
    // held to that limit, as the 12 below shows.
    EXPECT_THROW(ff.setField(101, 1, 7), RuntimeError);
    EXPECT_THROW(ff.setField(1, 11, 7), RuntimeError);
    ff.setLines(1, 12);
    EXPECT_EQ(ff.Lines(1), 12);
    ff.RemoveLine(3, 1);
    EXPECT_EQ(ff.Lines(3), 1);
    EXPECT_EQ(ff.Field(3, 1), 7);
    // Column 3 becomes column 2 and keeps its one line with field 7.
    ff.RemoveField(1);
    EXPECT_EQ(ff.Anzahl(), 2);
    EXPECT_EQ(ff.Lines(2), 1);
    EXPECT_EQ(ff.Field(2, 1), 7);
}

TEST_F(FormateDatei, HandEditedFileLoadsWhatFitsAndListsTheRest) {
    // Numbers beyond their limits, a repeated name and values in the wrong form, all in one file.
    // Loading must still succeed and keep what can be used.
    writeAll(pfad(), "[Printformats]\r\nCount=3\r\nDefault=99999\r\n"
                     "[Format_1]\r\nNameDE=A\r\nFields=101\r\n[Format_1_Field_1]\r\nLines=12\r\nLine1=7\r\nLine11=9\r\n"
                     "[Format_2]\r\nNameDE=A\r\n[Format_3]\r\nNameDE=C\r\nList=true\r\nType=1e12\r\n");
    clsFormate f;
    ASSERT_TRUE(f.Load(pfad()));
    // The second section repeats the name A and is passed over, so the third one becomes format 2.
    ASSERT_EQ(f.Anzahl(), 2);
    // A default that points to no loaded format falls back to none.
    EXPECT_EQ(f.Default(), 0);
    // Counts above the limit are cut to it, 101 columns to 100 and 12 lines to 10, instead of the
    // format being dropped.
    EXPECT_EQ(f.Fields(1).Anzahl(), 100);
    EXPECT_EQ(f.Fields(1).Lines(1), 10);
    EXPECT_EQ(f.Fields(1).Field(1, 1), 7);
    // The file gives no border, and a loaded format then gets 7, unlike an entry created by
    // growing the list, which has 0.
    EXPECT_EQ(f.Border(1), 7);
    EXPECT_EQ(f.Name(2, DE), QStringLiteral("C"));
    // "true" does not count as set, and 1e12 is not accepted as a type, which stays 0.
    EXPECT_FALSE(f.Liste(2));
    EXPECT_EQ(f.Typ(2), 0);
    // The repeated name is not among the warnings: the test with many sections has hundreds of
    // repeats and expects an empty list.
    EXPECT_EQ(f.LoadWarnungen().size(), 4) << f.LoadWarnungen().join(QLatin1Char('|')).toStdString();
}

// A formats file of `formats` formats, each claiming `fields` fields with no field sections
// behind them; every tenth format repeats the name of the one before.
QByteArray manyFormats(int formats, int fields) {
    QByteArray bytes = "[Printformats]\r\nCount=" + QByteArray::number(formats) + "\r\nDefault=1\r\n";
    for (int i = 1; i <= formats; ++i) {
        // Format_10 is named F9 like the one before it, Format_20 is named F19, and so on. A tenth
        // is therefore passed over on loading: 25,000 sections give 22,500 formats.
        const int name = i % 10 == 0 ? i - 1 : i;
        bytes += "[Format_" + QByteArray::number(i) + "]\r\nNameDE=F" + QByteArray::number(name) + "\r\n";
        if (fields > 0) bytes += "Type=1\r\nFields=" + QByteArray::number(fields) + "\r\n";
    }
    return bytes;
}

// Formats files of many sections within the size cap, as a damaged or planted one can be,
// load in one pass each: every format read, a repeated German name passed over as in a
// small file. (The bound only catches a hang; the time itself is printed.)
TEST_F(FormateDatei, ManySectionsLoadWithoutAHang) {
    struct Case {
        const char* name;
        int formats;
        int fields;       // "Fields=" of each format; no field sections behind it
        qint16 expected;  // formats loaded (every tenth repeats the name of the one before)
    };
    const Case cases[] = {
        {"25,000 sections", 25000, 0, 22500},
        {"5,000 sections with Fields=100", 5000, 100, 4500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = manyFormats(c.formats, c.fields);
        // One field section of the last format loaded, named in another case.
        bytes += "[format_" + QByteArray::number(c.formats - 1) + "_FIELD_2]\r\nWidth=42\r\nLines=1\r\nLine1=7\r\n";
        // The file has to stay within the size limit, or the test would measure a refusal instead
        // of a load.
        ASSERT_LT(bytes.size(), ProfileFile::MaxFileSize);
        writeAll(pfad(), bytes);
        clsFormate f;
        testsupport::WorkTimer timer;
        timer.start();
        ASSERT_TRUE(f.Load(pfad()));
        const qint64 ms = timer.elapsed();
        std::cout << "[          ] " << c.name << " (" << bytes.size() << " bytes): " << ms << " ms\n";
        EXPECT_LT(ms, testsupport::hangBound(2000)) << "the formats file hangs the start";
        ASSERT_EQ(f.Anzahl(), c.expected);
        // Number 9 comes before the first repeat and so keeps its place; from there on each repeat
        // shifts the later formats down by one.
        EXPECT_EQ(f.Name(9, DE), QStringLiteral("F9"));
        EXPECT_EQ(f.Name(10, DE), QStringLiteral("F11")); // Format_10 repeated F9
        EXPECT_EQ(f.Typ(c.expected), c.fields > 0 ? 1 : 0);
        // With no "Fields=" line the count stays 0, even though the file has a section for field 2
        // of this format.
        EXPECT_EQ(f.Fields(c.expected).Anzahl(), c.fields);
        if (c.fields >= 2) {
            EXPECT_EQ(f.Fields(c.expected).Breite(2), 42);
            EXPECT_EQ(f.Fields(c.expected).Field(2, 1), 7);
            // The width must reach column 2 only; column 1 has no section and stays at 0.
            EXPECT_EQ(f.Fields(c.expected).Breite(1), 0);
        }
        EXPECT_TRUE(f.LoadWarnungen().isEmpty());
    }
}

// The start on such a file without the spreadsheet export format: it loads the file, adds
// the format and writes the list anew. Each write of that save finds its section in an
// index kept across the writes, so the start costs time in proportion to what it writes
// (it once rebuilt the index at each of hundreds of thousands of writes and took minutes).
// A list whose file would pass the size limit (5,000 formats each claiming a hundred
// fields: some 37 MB) is not written at all, as the next start could not read it and would
// replace it by the built-in formats; the file stays as it was.
TEST_F(FormateDatei, ManyFormatsWithoutTheExportFormatStartWithoutAHang) {
    struct Case {
        const char* name;
        int formats;
        int fields;      // "Fields=" of each format; no field sections behind it
        qint16 expected; // formats loaded (every tenth repeats the name of the one before)
        bool written;    // the list fits the size limit and is saved
    };
    const Case cases[] = {
        {"5,000 formats with Fields=100", 5000, 100, 4500, false},
        {"25,000 formats", 25000, 0, 22500, false},
        {"2,000 formats with Fields=2", 2000, 2, 1800, true},
    };
    const QString excel = QStringLiteral("Excel Export Format");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = manyFormats(c.formats, c.fields);
        // The input is within the limit in all three cases, so loading works. What may pass the
        // limit is the list written back, which has a section for each claimed field.
        ASSERT_LT(bytes.size(), ProfileFile::MaxFileSize);
        writeAll(pfad(), bytes);
        clsFormate f;
        testsupport::WorkTimer timer;
        timer.start();
        ModMain::LadeFormate(f, pfad(), DE);
        const qint64 ms = timer.elapsed();
        std::cout << "[          ] " << c.name << " (" << bytes.size() << " bytes), start: " << ms << " ms\n";
        EXPECT_LT(ms, testsupport::hangBound(2000)) << "the formats file hangs the start";
        // The export format is added in memory in every case, also when the list is too large to
        // be saved.
        ASSERT_EQ(f.Anzahl(), c.expected + 1);
        EXPECT_EQ(f.Name(c.expected + 1, DE), excel);
        EXPECT_EQ(f.Fields(c.expected).Anzahl(), c.fields);
        const QByteArray after = readAll(pfad());
        if (!c.written) {
            EXPECT_EQ(after, bytes) << "a list too large for the file must leave it as it was";
            continue;
        }
        EXPECT_LT(after.size(), ProfileFile::MaxFileSize);
        EXPECT_TRUE(after.startsWith("[Printformats]\r\nCount=" + QByteArray::number(c.expected + 1) + "\r\n"));
        // The input had no field sections, yet the saved file has one for the last column of the
        // last old format, [Format_1800_Field_2], with an empty header.
        EXPECT_TRUE(after.contains("[Format_" + QByteArray::number(c.expected) + "_Field_" +
                                   QByteArray::number(c.fields) + "]\r\nHeaderDE=\r\n"));
        // The next start reads what this one wrote and has nothing to add.
        clsFormate next;
        // The timer is restarted for the second start, whose time is printed but not held to a
        // bound.
        timer.start();
        ModMain::LadeFormate(next, pfad(), DE);
        std::cout << "[          ] " << c.name << ", next start: " << timer.elapsed() << " ms\n";
        ASSERT_EQ(next.Anzahl(), c.expected + 1);
        EXPECT_EQ(next.Name(c.expected + 1, DE), excel);
        EXPECT_EQ(next.Name(c.expected, DE), f.Name(c.expected, DE));
        EXPECT_EQ(next.Typ(c.expected), 1);
        EXPECT_EQ(next.Fields(c.expected).Anzahl(), c.fields);
        // A second start on a complete file must leave it byte for byte as it was.
        EXPECT_EQ(readAll(pfad()), after);
    }
}

TEST_F(FormateDatei, SaveSeparatorsOnceAndFailureIsReported) {
    clsFormate f;
    f.setName(1, DE, QStringLiteral("A"));
    f.Fields(1).setBreite(1, 100);
    ASSERT_TRUE(f.Save(pfad()));
    const QByteArray erst = readAll(pfad());
    // The separator is a line holding a single semicolon; the save below must not add further
    // ones.
    EXPECT_EQ(erst.count("\r\n;\r\n"), 3);
    // Without a path, Save uses the one from the call before.
    ASSERT_TRUE(f.Save());
    EXPECT_EQ(readAll(pfad()), erst);

    clsFormate ohnePfad;
    // An object that never had a path reports failure by its return value and does not throw.
    EXPECT_FALSE(ohnePfad.Save());
    EXPECT_FALSE(ohnePfad.Load());
    // The directory "fehlt" does not exist, and Save does not create it.
    EXPECT_FALSE(f.Save(m_dir.file(QStringLiteral("fehlt/Formate.ini"))));
}

TEST(modFormatBreiten, DistributesToOneHundred) {
    struct Fall {
        std::vector<qint32> vorher, nachher;
    };
    // Widths are scaled to a sum of 100, and the last column takes what rounding leaves. Three
    // tens give 33 each and 34 at the end; eight fives would be 12.5 each, become 12, and leave
    // 100 - 84 = 16. With all widths at zero the last column gets the full 100.
    const Fall faelle[] = {
        {{10, 10, 10}, {33, 33, 34}},
        {{5, 5, 5, 5, 5, 5, 5, 5}, {12, 12, 12, 12, 12, 12, 12, 16}},
        {{30, 70}, {30, 70}},
        {{7}, {100}},
        {{0, 0, 0}, {0, 0, 100}},
    };
    for (const Fall& c : faelle) {
        clsFormatFields ff;
        for (size_t i = 0; i < c.vorher.size(); ++i)
            ff.setBreite(qint16(i + 1), c.vorher[i]);
        BreitenVerteilen(ff);
        std::vector<qint32> ist;
        for (qint16 i = 1; i <= ff.Anzahl(); ++i)
            ist.push_back(ff.Breite(i));
        EXPECT_EQ(ist, c.nachher);
    }
}

TEST(modFormatBreiten, TypedWidthByDecimalSeparator) {
    struct Fall {
        const char* text;
        QChar sep;
        double angezeigt;
        qint32 gespeichert;
    };
    // The displayed value keeps its fraction, the stored one is a whole number with halves going
    // to the even neighbour: 12.5 gives 12, 13.5 gives 14. A separator that is not the given one
    // ends the number, so "12.6" with a comma reads as 12. Text without a number gives 0, and
    // values below 0 or above 100 are not clipped.
    const Fall faelle[] = {
        {"12.6", u'.', 12.6, 13}, {"12.6", u',', 12.0, 12}, {"12.5", u'.', 12.5, 12},
        {"13.5", u'.', 13.5, 14}, {"12,6", u'.', 12.0, 12}, {"abc", u'.', 0.0, 0},
        {"-5", u'.', -5.0, -5},   {"150", u',', 150.0, 150},
    };
    for (const Fall& c : faelle) {
        EXPECT_DOUBLE_EQ(NormalisiereBreite(QString::fromLatin1(c.text), c.sep), c.angezeigt) << c.text;
        EXPECT_EQ(GespeicherteBreite(QString::fromLatin1(c.text), c.sep), c.gespeichert) << c.text;
    }
}

TEST(clsFormatFields, CatalogueHas54RowsInBothLanguages) {
    const QVector<qint32> ids = clsFormatFields::KatalogIds();
    ASSERT_EQ(ids.size(), 54);
    for (qint32 id : ids) {
        EXPECT_FALSE(clsFormatFields::GetDefaultText(id, DE).isEmpty()) << id;
        EXPECT_FALSE(clsFormatFields::GetDefaultText(id, EN).isEmpty()) << id;
    }
    int mitText = 0;
    // Counts the texts over a range wider than the catalogue's numbers, to show that no number
    // outside the list of ids has a text there.
    for (qint32 id = -5; id <= 120; ++id)
        mitText += clsFormatFields::GetDefaultText(id, DE).isEmpty() ? 0 : 1;
    EXPECT_EQ(mitText, 54);
    EXPECT_EQ(clsFormatFields::GetDefaultText(7, DE), QStringLiteral("Markentext (erweitert)"));
    // Blanks around the language key are ignored but its case is not: "en" further down finds no
    // text.
    EXPECT_EQ(clsFormatFields::GetDefaultText(7, QStringLiteral(" EN ")), QStringLiteral("Trademark text (extended)"));
    EXPECT_EQ(clsFormatFields::GetDefaultText(28, EN), QStringLiteral("Fundstelle"));
    EXPECT_EQ(clsFormatFields::GetDefaultText(1, EN), QStringLiteral("Lfd"));
    EXPECT_EQ(clsFormatFields::GetDefaultText(52, EN), QStringLiteral("three dimesional"));
    EXPECT_EQ(clsFormatFields::GetDefaultText(33, DE), QStringLiteral("Länder nach dem Markenabkommen von Madrid"));
    EXPECT_EQ(clsFormatFields::GetDefaultText(67, EN), QStringLiteral("Owner: Street"));
    EXPECT_EQ(clsFormatFields::GetDefaultText(2, QString()), QStringLiteral("Treffer"));
    EXPECT_EQ(clsFormatFields::GetDefaultText(2, QStringLiteral("en")), QString());
    for (qint32 id : {0, 4, 100, -1})
        EXPECT_EQ(clsFormatFields::GetDefaultText(id, DE), QString()) << id;
}

TEST(clsAusgabeform, SetIsAndRemoveSections) {
    clsAusgabeform a;
    a.SetFeld(QStringLiteral("Markentext"));
    a.SetFeld(QStringLiteral(" grundinfo "));
    a.SetFeld(QStringLiteral("Markentext"));
    a.SetFeld(QStringLiteral("Prioritäten"));
    a.SetFeld(QStringLiteral("Unbekannt"));
    // Each section adds one code in the order it was set. Case and outer blanks of the name do not
    // matter, a repeated section adds nothing, and an unknown name is ignored.
    EXPECT_EQ(a.FormFelder(), QStringLiteral("B@G"));
    EXPECT_TRUE(a.IsFeld(QStringLiteral("LÄNDER")) == false);
    EXPECT_TRUE(a.IsFeld(QStringLiteral("PRIORITÄTEN")));
    EXPECT_FALSE(a.IsFeld(QStringLiteral("Unbekannt")));
    a.setFormFelder(QStringLiteral("QBQb"));
    // Only the first matching code goes: of the two Q in "QBQb" the later one stays.
    a.RemoveFeld(QStringLiteral("Klassen"));
    EXPECT_EQ(a.FormFelder(), QStringLiteral("BQb"));
    // Removing a section that is not set leaves the codes unchanged.
    a.RemoveFeld(QStringLiteral("Logo"));
    EXPECT_EQ(a.FormFelder(), QStringLiteral("BQb"));
    EXPECT_EQ(clsAusgabeform::CodeToFeld(u'L'), QStringLiteral("Länder"));
    // A letter that stands for no section gives an empty name.
    EXPECT_EQ(clsAusgabeform::CodeToFeld(u'R'), QString());
    a.Clear();
    EXPECT_TRUE(a.FormFelder().isEmpty());
}

} // namespace
