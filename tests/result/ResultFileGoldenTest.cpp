// The exact record texts the writers produce. Compressed bytes depend on the zlib version,
// so records are compared after decompression; the framing bytes are compared as they are.
#include "result/files/ResultFileFormat.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"

#include "common/ZlibString.h"
#include "platform/ErrorPrompt.h"

#include "support/PromptScope.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace hvx;

namespace {

// The decompressed record texts of a version 1.5 file; fails the test on bad framing.
QList<QByteArray> records15(const QByteArray& file) {
    QList<QByteArray> out;
    EXPECT_TRUE(file.startsWith("HVX_VERSION_1.5\n"));
    qsizetype pos = 16;
    while (pos + 4 <= file.size()) {
        const qsizetype n = qsizetype(resultfile::bytesToLong(file.constData() + pos));
        EXPECT_LE(pos + 4 + n, file.size());
        const QByteArray block = file.mid(pos + 4, n);
        EXPECT_TRUE(block.startsWith("MQ"));
        QByteArray plain;
        EXPECT_EQ(mq::uncompress(block, plain), mq::Ok);
        // "MQ", the plain length in decimal, ","
        EXPECT_TRUE(block.startsWith("MQ" + QByteArray::number(plain.size()) + ","));
        out << plain;
        pos += 4 + n;
    }
    EXPECT_EQ(pos, file.size());
    return out;
}

class ResultFileGolden : public ::testing::Test {
protected:
    void SetUp() override {
        r.setAnzListen(1);
        clsResult::ListData& l = r.storedList(1);
        l.recherchetyp = hvx_recherche_Aehnlich;
        l.name = QStringLiteral("Test");
        l.anzMarken = 1;
        l.suchKlassen = QStringLiteral("9");
        l.suchstring = QStringLiteral("S");
        l.anzeigeFormat = hvx_format_Volltext;
        l.onlineRechercheKosten = Currency::fromDouble(12.5);
        r.setAuftragsNr(QStringLiteral("A1"));
        r.setBemerkung(QStringLiteral("a\r\nb"));
        r.setrtfDeckblatt(QStringLiteral("{D}"));
        r.setDatum(toOleDate(QDate(2005, 3, 15)));
        std::shared_ptr<clsBestand> b = r.Bestand(1);
        b->setIsAktiv(15, true);
        b->setStand(15, QStringLiteral("03|2005"));
        b->setFirstpage(15, 1);
        b->setLastPage(15, 2);
        clsMarken& m = *b->Marken(15);
        m.setBestand(1, QStringLiteral("DE"));
        m.setRegNr(1, QStringLiteral("123"));
        m.setTreffer(1, QStringLiteral("T"));
        m.setMarke(1, QStringLiteral("M|N"));
        m.setKlassen(1, QStringLiteral("9"));
        m.setFundstelle(1, QStringLiteral("0/0"));
        m.setStand(1, QStringLiteral("x#y"));
        m.setId(1, QStringLiteral("DE123"));
        m.setAntwort(1, hvx_antwort_Ja);
    }

    testsupport::PromptScope prompts;
    testsupport::TempDir dir;
    clsResult r;
};

TEST_F(ResultFileGolden, Version15RecordTexts) {
    const QString path = dir.file("g.vtr");
    ASSERT_TRUE(r.SaveToFile(path, {}));
    const QList<QByteArray> rec = records15(testsupport::readAll(path));
    ASSERT_EQ(rec.size(), 3);
    // 41 fields; the trailing empty clerk and checker are not written.
    EXPECT_EQ(QString::fromLatin1(rec[0]), "1|0|0|2|Test|1|1|A1||||a^b|{D}|9|S|0|" + path.toUtf8() +
                          "||0||||15.03.2005|1|0|0||0|0|12,5|0|0|0|0|||00:00:00||0");
    // Data status with "#" for "|"; counters unanswered, hint, yes, no; price.
    EXPECT_EQ(rec[1], "1|15|0|15|03#2005||1|2|1|0|0|1|0|0");
    // "|" inside a value is written as the look-alike, the reference of zeros and slashes
    // as nothing; the record ends with the line feed that closes the field part.
    EXPECT_EQ(rec[2], "1|15|1|1|DE|123|T|M\xA6N|9|0|0|||x#y|DE123|0|0|0|0|0|0|0||0\n");
}

TEST_F(ResultFileGolden, Version10ContentText) {
    // Lists 1 and 3 of kind 1, list 2 of kind 0: field 1 keeps the list numbers.
    r.setAnzListen(3);
    r.storedList(2).recherchetyp = hvx_recherche_None;
    r.storedList(2).name = QStringLiteral("weg");
    r.storedList(3).recherchetyp = hvx_recherche_Identisch;
    r.storedList(3).name = QStringLiteral("Drei");
    r.storedList(3).onlineLogosKosten = Currency::fromDouble(0.5);
    const QString path = dir.file("g10.vtr");
    ASSERT_TRUE(r.SaveToFile_V1(path, {}));
    const QByteArray file = testsupport::readAll(path);
    QByteArray content;
    ASSERT_EQ(mq::uncompress(file, content), mq::Ok);
    EXPECT_TRUE(file.startsWith("MQ" + QByteArray::number(content.size()) + ","));
    // 33 fields, field 13 empty although the result has a cover sheet.
    const QByteArray list1 = "1|0|0|2|Test|3|1|A1||||a^b||9|S|0|" + path.toUtf8() +
                             "||0||||15.03.2005|1|0|0||0|0|12,5|0|0|0\n";
    const QByteArray reg = "1|15|0|15|03#2005||1|2|1|0|0|1|0\n";
    const QByteArray mark = "1|15|1|1|DE|123|T|M\xA6N|9|0|0|||x#y|DE123|0|0|0|0|0|0|0\n";
    const QByteArray list3 = "3|0|0|1|Drei|3|0|A1||||a^b||||0|" + path.toUtf8() +
                             "||0||||15.03.2005|0|0|0||0|0|0|0|0|0,5\n";
    EXPECT_EQ(QString::fromLatin1(content), QString::fromLatin1(list1 + reg + mark + list3));
}

TEST_F(ResultFileGolden, EmptyResultFiles) {
    clsResult empty;
    empty.setAnzListen(2); // lists without search kind only
    const QString p15 = dir.file("e15.vtr"), p10 = dir.file("e10.vtr");
    ASSERT_TRUE(empty.SaveToFile(p15, {}));
    ASSERT_TRUE(empty.SaveToFile_V1(p10, {}));
    EXPECT_EQ(testsupport::readAll(p15), QByteArray("HVX_VERSION_1.5\n", 16));
    EXPECT_EQ(testsupport::readAll(p10), mq::compress({}));
    EXPECT_TRUE(testsupport::readAll(p10).startsWith("MQ0,"));
}

} // namespace
