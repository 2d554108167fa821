// Full-text and logo records: file names, the kept file, damaged position rows and data
// files, the filters of the short and list views, and the id list of RefreshResults.

#include "clsSearchFillProbe.h"

#include "support/TestSupport.h"
#include "common/ZlibString.h"
#include "platform/Database.h"
#include "platform/ErrorPrompt.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "result/model/clsBestand.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using namespace hvx;

namespace {

QString sampleDir() { return QStringLiteral(VANTREL_BINARY_DIR "/edition/sample/"); }

// Register 15's position database, full-text and logo files copied into a temporary
// folder, where a test may damage them.
class VolltextTest : public ::testing::Test {
protected:
    // A failed ASSERT here ends SetUp and keeps the test body from running, so no test works on
    // half a copy.
    void SetUp() override {
        const QDir sample(sampleDir());
        ASSERT_TRUE(sample.exists(QStringLiteral("IDX15P.HVX"))) << "sample edition missing";
        for (const QString& f : sample.entryList({"IDX15P.HVX", "IDX35P.HVX", "VTRD*.HVX", "LGO*.HVX"}, QDir::Files))
            ASSERT_TRUE(QFile::copy(sample.filePath(f), tmp.file(f)));
        s.Init();
        s.setIndexpath(tmp.path());
        s.setImagePath(tmp.path());
        s.setActivateLogo(15, true);
        // Opened for writing because sql() changes rows through the same connection that get()
        // hands to the search; a change is therefore visible to the very next read.
        position.openFile(tmp.file("IDX15P.HVX"), db::Connection::OpenMode::ReadWriteCreate);
    }
    void sql(const QString& statement) { position.executeNative(statement); }
    // The record of a mark straight from its data file.
    QByteArray recordOf(const QString& register_, const QString& id) {
        db::Connection c;
        c.openFile(tmp.file(QStringLiteral("IDX%1P.HVX").arg(register_)));
        db::Recordset r = c.execute(QStringLiteral("select VollDatei, VollPos, VollLen from t_Position where ID='%1'").arg(id));
        QFile f(tmp.file(QStringLiteral("VTRD%1%2.HVX").arg(register_, clsSearchFillProbe::fileText(r.value(0)))));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        f.seek(r.value(1).toLongLong());
        return f.read(r.value(2).toLongLong());
    }
    bool get(const QString& id, qint32 code = 15) {
        // The three outputs start as "old", so that a test can tell an output left untouched from
        // one that was cleared.
        fix = "old", var = "old", logo = "old";
        return s.GetVolltextString(position, code, id, fix, var, logo);
    }

    testsupport::TempDir tmp;
    clsSearch s;
    db::Connection position;
    QByteArray fix, var, logo;
};

// Planted marks: 0 "Rot Blau" (word), 5 "x <FIG>" (logo), 10 "Banane"; all in file 001.
const QString kWord = QStringLiteral("DE3020000000");
const QString kFigure = QStringLiteral("DE3020000005");
const QString kOther = QStringLiteral("DE3020000010");

// Numbers are filled with zeros to three digits and longer ones stay whole: 7 gives 007, 1234
// stays 1234. A null column gives an empty text.
TEST(VolltextFileText, NamesTheFileNumberAsTheDataEditionDoes) {
    EXPECT_EQ(clsSearchFillProbe::fileText(QVariant()), QString());
    EXPECT_EQ(clsSearchFillProbe::fileText(7), QStringLiteral("007"));
    EXPECT_EQ(clsSearchFillProbe::fileText(999), QStringLiteral("999"));
    EXPECT_EQ(clsSearchFillProbe::fileText(1234), QStringLiteral("1234"));
    EXPECT_EQ(QStringLiteral("VTRD15") + clsSearchFillProbe::fileText(7) + ".HVX", QStringLiteral("VTRD15007.HVX"));
    EXPECT_EQ(QStringLiteral("VTRD15") + clsSearchFillProbe::fileText(1234) + ".HVX", QStringLiteral("VTRD151234.HVX"));
    EXPECT_THROW(clsSearchFillProbe::fileText(-1), RuntimeError);
    EXPECT_THROW(clsSearchFillProbe::fileText(QStringLiteral("7; rm")), RuntimeError);
}

TEST_F(VolltextTest, ReadsRecordAndLogoAndKeepsTheFileOpenPerRegisterAndNumber) {
    ASSERT_TRUE(get(kFigure));
    EXPECT_EQ(fix + var, recordOf("15", kFigure));
    EXPECT_EQ(fix.size(), 100);
    EXPECT_TRUE(mq::hasMarker(var));
    EXPECT_FALSE(QImage::fromData(logo).isNull());
    const void* file = clsSearchFillProbe::volltextFile(s);
    // The kept file is known by register and file text together, 15 and 001 giving 15001. The
    // number alone would let a call for register 35 read on in register 15's file.
    EXPECT_EQ(clsSearchFillProbe::volltextDatei(s), QStringLiteral("15001"));

    ASSERT_TRUE(get(kWord));
    EXPECT_TRUE(logo.isEmpty()); // no logo: empty, not "#"
    EXPECT_EQ(clsSearchFillProbe::volltextFile(s), file); // same file, not reopened

    // File 001 of register 35 is another file, though its number is the same.
    db::Connection p35;
    p35.openFile(tmp.file("IDX35P.HVX"));
    ASSERT_TRUE(s.GetVolltextString(p35, 35, QStringLiteral("IR800000"), fix, var, logo));
    EXPECT_EQ(fix + var, recordOf("35", QStringLiteral("IR800000")));
    EXPECT_EQ(clsSearchFillProbe::volltextDatei(s), QStringLiteral("35001"));
}

// The logo output has three states: image bytes, empty when the register's logos are off or the
// mark has none, and "#" when there should be one but it cannot be read. The record itself arrives
// in each case.
TEST_F(VolltextTest, LogoSwitchedOffOrMissing) {
    s.setActivateLogo(15, false);
    ASSERT_TRUE(get(kFigure));
    EXPECT_TRUE(logo.isEmpty());
    // Register 16 reads 15's files but asks its own logo switch.
    s.setActivateLogo(16, true);
    ASSERT_TRUE(get(kFigure, 16));
    EXPECT_FALSE(logo.isEmpty());
    ASSERT_TRUE(QFile::remove(tmp.file("LGO15001.HVX")));
    ASSERT_TRUE(get(kFigure, 16));
    EXPECT_EQ(logo, QByteArray("#"));
}

TEST_F(VolltextTest, DamagedPositionsAndFilesGiveNoRecordAndAnError) {
    // Unknown register and unknown mark: outputs untouched, no error.
    EXPECT_FALSE(get(kWord, 17));
    EXPECT_EQ(fix, QByteArray("old"));
    // The quotes belong to the id. Read as SQL, the condition would hold for each row and some
    // record would come back; taken as one value it matches no mark.
    EXPECT_FALSE(get(QStringLiteral("DE1' OR '1'='1")));
    EXPECT_EQ(fix, QByteArray("old"));
    EXPECT_EQ(s.ErrorCode(), 0);

    struct Damage {
        const char* what;
        QString statement;
    };
    // The values sit at number limits: 1000000000000 does not fit into 32 bits, and 2147483647 is
    // the largest signed 32-bit number, so an offset above 0 added to it would overflow there.
    for (const Damage& d : {Damage{"offset past the end", "update t_Position set VollPos=1000000000000 where ID='%1'"},
                            Damage{"length past the end", "update t_Position set VollLen=2147483647 where ID='%1'"},
                            Damage{"negative offset", "update t_Position set VollPos=-5 where ID='%1'"},
                            Damage{"file that does not exist", "update t_Position set VollDatei=77 where ID='%1'"}}) {
        SCOPED_TRACE(d.what);
        // Makes the row readable again first. Otherwise the offset left by one case would still be
        // there in the next, which could then fail for the wrong reason.
        sql(QStringLiteral("update t_Position set VollDatei=1, VollPos=0, VollLen=100 where ID='%1'").arg(kOther));
        sql(d.statement.arg(kOther));
        EXPECT_FALSE(get(kOther));
        // A row that exists but cannot be read clears fix and var, unlike an unknown mark, which
        // leaves "old" in them.
        EXPECT_TRUE(fix.isEmpty());
        EXPECT_TRUE(var.isEmpty());
        EXPECT_NE(s.ErrorCode(), 0);
        // The next sound record clears the error of the call before.
        EXPECT_TRUE(get(kWord));
        EXPECT_EQ(s.ErrorCode(), 0);
    }

    // A logo position outside its file is no logo: the marker, and an error.
    sql(QStringLiteral("update t_Position set LogoLen=99999999 where ID='%1'").arg(kFigure));
    // The return value speaks for the record alone: it is true here although the error code is
    // set, so a caller cannot judge the logo by it.
    EXPECT_TRUE(get(kFigure));
    EXPECT_EQ(logo, QByteArray("#"));
    EXPECT_EQ(s.ErrorCode(), err::InputPastEndOfFile);
}

TEST_F(VolltextTest, FillGivesNoRecordToAMarkWithoutPositionRowOrWithAnUnreadableFile) {
    // The index parts come from the sample edition, the data files from the copy.
    QDir sample(sampleDir());
    for (int k = 0; k <= 9; ++k) QFile::copy(sample.filePath(QStringLiteral("IDX15I%1.HVX").arg(k)),
                                             tmp.file(QStringLiteral("IDX15I%1.HVX").arg(k)));
    s.FileSet("15");
    clsCollection& hits = clsSearchFillProbe::hits(s, 15);
    for (const QString& id : {kFigure, kWord, kOther}) hits.Add(id + "|W|10", id);
    sql(QStringLiteral("delete from t_Position where ID='%1'").arg(kOther));
    position.close();

    s.FillResult(1, nullptr);
    auto m = s.result()->Bestand(1)->Marken(15);
    ASSERT_EQ(m->AnzMarken(), 3);
    // Within a batch the marks come by index part: ...0, ...0 (kWord, kOther), then ...5.
    EXPECT_EQ(m->Id(1), kWord);
    // The mark without a position row keeps its place and its id with an empty record, so the
    // marks after it do not shift.
    EXPECT_EQ(m->Id(2), kOther);
    EXPECT_EQ(m->StringFix(1).size(), 100);
    EXPECT_TRUE(m->StringFix(2).isEmpty()); // not kWord's record
    EXPECT_FALSE(m->ImageExist(2));
    EXPECT_TRUE(m->ImageExist(3));
    EXPECT_EQ(s.ErrorCode(), 0);

    // A truncated full-text file: an error, and no record of zero bytes.
    QFile f(tmp.file("VTRD15001.HVX"));
    // A record needs 100 bytes for its fixed part alone, so in a file of 50 bytes none can be read
    // whole.
    ASSERT_TRUE(f.resize(50));
    // The hits are still in s, so the second fill works on the same three marks; the new result
    // object keeps the first fill's records out of the checks.
    s.setResult(std::make_shared<clsResult>());
    s.FillResult(1, nullptr);
    m = s.result()->Bestand(1)->Marken(15);
    ASSERT_EQ(m->AnzMarken(), 3);
    EXPECT_TRUE(m->StringFix(1).isEmpty());
    EXPECT_TRUE(m->StringVar(1).isEmpty());
    EXPECT_EQ(s.ErrorCode(), err::InputPastEndOfFile);
}

// ---- Filters -------------------------------------------------------------------------

QByteArray allSet(int n) { return QByteArray(n, char(0xFF)); }

// Bits are counted from the end: bit 0 is the lowest of the last byte, bit 63 the highest of the
// first. Bit 10 lies in byte 7 - 10 / 8 = 6 with mask 1 << 2, so FF becomes FB there.
TEST(ClearBit, ClearsOneBitOfAnEightByteField) {
    struct Case {
        qint16 n;
        QByteArray in, out;
    };
    const QByteArray ff = allSet(8);
    // Numbers outside 0 to 63 change nothing. A field shorter than eight bytes is filled with zero
    // bytes on the left: bit 1 of FF FF gives six zero bytes, then FF FD.
    for (const Case& c : {Case{10, ff, ff.left(6) + char(0xFB) + char(0xFF)},
                          Case{0, ff, ff.left(7) + char(0xFE)},
                          Case{63, ff, char(0x7F) + ff.left(7)},
                          Case{64, ff, ff},
                          Case{-1, ff, ff},
                          Case{1, QByteArray("\xFF\xFF", 2), QByteArray(6, '\0') + char(0xFF) + char(0xFD)}}) {
        SCOPED_TRACE(c.n);
        QByteArray t = c.in;
        clsSearchFillProbe::clearBit(c.n, t);
        EXPECT_EQ(t, c.out);
    }
}

TEST(FilterFixString, ClearsWhatTheShortAndListViewsDoNotShow) {
    EXPECT_TRUE(clsSearchFillProbe::filterFix(allSet(99), 1).isEmpty());
    const QByteArray full = allSet(100);
    // Levels 1 and 3 filter; 0 and 2 give the bytes back unchanged.
    EXPECT_EQ(clsSearchFillProbe::filterFix(full, 0), full);
    EXPECT_EQ(clsSearchFillProbe::filterFix(full, 2), full);
    // Positions here count from 1, hence from - 1; the at() calls below count from 0, so at(39) is
    // position 40.
    auto cleared = [](const QByteArray& s, int from, int width) { return s.mid(from - 1, width) == QByteArray(width, '\0'); };
    const QByteArray l1 = clsSearchFillProbe::filterFix(full, 1);
    const QByteArray l3 = clsSearchFillProbe::filterFix(full, 3);
    for (const QByteArray& s : {l1, l3}) {
        for (int pos : {11, 27, 78, 82, 86, 90}) EXPECT_TRUE(cleared(s, pos, 4)) << pos;
        EXPECT_TRUE(cleared(s, 23, 1));
        EXPECT_TRUE(cleared(s, 41, 32));
        EXPECT_EQ(quint8(s.at(39)), 0x81); // bits 1-6 of the last flag byte
        EXPECT_EQ(quint8(s.at(38)), 0xFB); // bit 10
    }
    for (int pos : {7, 15, 74}) {
        EXPECT_FALSE(cleared(l1, pos, 4)) << pos;
        EXPECT_TRUE(cleared(l3, pos, 4)) << pos;
    }
    // Bytes that must survive even level 3. Together with the ranges and flag bytes checked above
    // they account for each position but 33 to 38, the upper flag bytes.
    for (int pos : {1, 2, 3, 4, 5, 6, 19, 20, 21, 22, 24, 25, 26, 31, 32, 73, 94, 95, 96, 97, 98, 99, 100})
        EXPECT_EQ(quint8(l3.at(pos - 1)), 0xFF) << pos;
}

// The text has four sections divided by tabs: 34 fields joined with |, a number, the history and
// the owners. Filtering sets the number to 0 and empties the history and the dropped fields, but
// removes no separator, so a reader can still split by position.
TEST(FilterVarString, KeepsTheFieldsOfTheViewAndDropsTheHistory) {
    QStringList fields;
    for (int i = 0; i < 34; ++i) fields << QStringLiteral("f%1").arg(i);
    const QByteArray plain = fields.join('|').toLatin1() + "\t2\tH1|H2\tOwners";
    const QByteArray var = mq::compress(plain);
    clsSearch s;
    struct Case {
        int level;
        QList<int> kept;
    };
    // keep3 is copied before the loops run, so it starts with the ten shared fields; level 1 then
    // adds 29 to 33, level 3 only 31 to 33. Field 28 is dropped at both.
    QList<int> keep1{0, 1, 2, 3, 17, 23, 24, 25, 26, 27}, keep3 = keep1;
    for (int i = 29; i < 34; ++i) keep1 << i;
    for (int i = 31; i < 34; ++i) keep3 << i;
    for (const Case& c : {Case{1, keep1}, Case{3, keep3}}) {
        SCOPED_TRACE(c.level);
        QByteArray out;
        ASSERT_EQ(mq::uncompress(clsSearchFillProbe::filterVar(s, var, c.level), out), mq::Ok);
        const QList<QByteArray> sections = out.split('\t');
        ASSERT_EQ(sections.size(), 4);
        EXPECT_EQ(sections[1], "0");
        EXPECT_EQ(sections[2], "");
        EXPECT_EQ(sections[3], "Owners");
        const QList<QByteArray> f = sections[0].split('|');
        ASSERT_EQ(f.size(), 34);
        for (int i = 0; i < 34; ++i) EXPECT_EQ(f[i].isEmpty(), !c.kept.contains(i)) << i;
    }
    EXPECT_EQ(s.ErrorCode(), 0);
    EXPECT_TRUE(clsSearchFillProbe::filterVar(s, QByteArray(), 1).isEmpty());

    // Not compressed: both decompression errors, the last one stays.
    clsSearchFillProbe::filterVar(s, "plain text", 1);
    EXPECT_EQ(s.ErrorCode(), -1);
    EXPECT_EQ(clsSearchFillProbe::errorText(s), QStringLiteral("Fehler beim Deomprimieren im Function: FilterVarString"));
}

TEST(FilterVarString, StatedLengthBeyondWhatTheRecordCanHoldIsRefused) {
    clsSearch s;
    // A few bytes of stream that state 512 MB: refused before anything is allocated.
    QByteArray var = mq::compress("x");
    // The compressed text starts with MQ, the length of the unpacked text and a comma. Only that
    // head is exchanged; the stream behind it still holds one byte.
    var.replace(0, var.indexOf(','), "MQ536870912");
    EXPECT_LT(var.size(), 32);
    clsSearchFillProbe::filterVar(s, var, 1);
    EXPECT_EQ(s.ErrorCode(), -1); // read as 512 MB of which one byte was there, the record passed

}

// Comparison is by case, so "a A" stays. The blank in front of a dropped last word stays too: "A B
// A" gives "A B " with a blank at its end.
TEST(RemoveDuplicateWords, DropsLaterRepetitions) {
    struct Case {
        const char* in;
        const char* out;
    };
    for (const Case& c : {Case{"ROT ROT BLAU", "ROT BLAU"}, Case{"A B A", "A B "}, Case{"A  A", "A "},
                          Case{" SOLO ", " SOLO "}, Case{"SOLO", "SOLO"}, Case{"a A", "a A"}, Case{"", ""}}) {
        EXPECT_EQ(clsSearch::RemoveDuplicateWords(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    }
}

// ---- Counts and RefreshResults -----------------------------------------------------------

TEST(RefreshResults, MakesTheIdListTheRegistersHitListOnTheServer) {
    auto prompt = std::make_shared<ScriptedPrompt>();
    auto previous = setErrorPrompt(prompt);
    clsSearch s;
    clsCollection& other = clsSearchFillProbe::hits(s, 35);
    other.Add("IR1||10", "IR1");
    // Blanks around an id are cut and a repeated id is taken once, so three entries make two hits,
    // each keyed by its id.
    s.RefreshResults(QStringLiteral("4711, 4712,4711 "), 15, "srv", "Index_X", "user", "pw");
    clsCollection& hits = clsSearchFillProbe::hits(s, 15);
    ASSERT_EQ(hits.Count(), 2);
    EXPECT_EQ(hits.Key(1), QStringLiteral("4711"));
    EXPECT_EQ(hits.Item(1), QStringLiteral("4711||10"));
    EXPECT_EQ(hits.Item(2), QStringLiteral("4712||10"));
    EXPECT_TRUE(s.ServerDB());
    EXPECT_EQ(clsSearchFillProbe::maxIndexTeil(s), 0);
    EXPECT_TRUE(s.File(15));
    // Only register 15 is selected now, but register 35's hits are not removed: Count() still adds
    // them, 2 + 1 = 3.
    EXPECT_FALSE(s.File(35));
    EXPECT_TRUE(clsSearchFillProbe::fileNet(s, 15));
    EXPECT_EQ(clsSearchFillProbe::dbUser(s, 15), QStringLiteral("user"));
    EXPECT_EQ(s.Count(), 3);
    EXPECT_EQ(s.CountBestand(35), 1);
    EXPECT_EQ(s.CountLogoBestand(15), 0);

    // A blank list empties the collection instead of adding an empty id; the reference taken above
    // sees this because the collection is emptied in place.
    s.RefreshResults(QStringLiteral("   "), 15, "srv", "Index_X", "user", "pw");
    EXPECT_EQ(hits.Count(), 0);
    EXPECT_THROW(s.CountBestand(101), RuntimeError);
    setErrorPrompt(previous);
}

TEST(FillResult, WithoutSelectedRegistersOrAfterCancelOnlyShowsAndHidesTheBar) {
    clsSearch s;
    s.setResult(std::make_shared<clsResult>());
    RecordingProgress bar;
    bar.value = 7;
    s.FillResult(1, &bar);
    EXPECT_FALSE(bar.visible);
    EXPECT_EQ(bar.value, 0);
    EXPECT_EQ(s.CountLogo(), 0);
    EXPECT_EQ(s.CountStatus(0), 0);

    s.FileSet("15");
    // A cancel given before the fill still counts: register 15 is selected, yet it is not made
    // active in the result.
    s.Cancel();
    s.FillResult(1, &bar);
    EXPECT_FALSE(s.result()->Bestand(1)->IsAktiv(15));
}

} // namespace
