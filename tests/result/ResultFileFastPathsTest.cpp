// The quick paths of result files and record fields give what the plain paths give: the
// loader keeps the Unicode mark text and the owner's name from one decoding on several
// threads, record fields come from parts decoded once per mark, and earlier files (one
// standard deflate state per record) load as before.
#include "result/files/ResultFileFormat.h"
#include "result/files/ResultFileParser.h"
#include "result/files/ResultFileWriter.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "result/model/modVolltext.h"

#include "common/ZlibString.h"
#include "platform/Ansi.h"
#include "platform/ErrorPrompt.h"
#include "platform/Progress.h"

#include "support/PromptScope.h"
#include "support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

#include <random>

using namespace hvx;
using namespace hvx::resultfile;

namespace {

// A variable part: main section, history, nothing, owners, nothing, Unicode texts.
QByteArray record(const QString& marke, const QStringList& owners, const QByteArray& hexTexts) {
    QStringList fields{QString::number(owners.size())};
    for (const QString& name : owners) fields << name << QStringLiteral("Köln") << QStringLiteral("50667") << QStringLiteral("Weg 1");
    QByteArray text = toAnsi(QStringLiteral("DE|") + marke + QStringLiteral("|x\t0\t\t") + fields.join(u'|') + u'\t');
    if (!hexTexts.isEmpty()) text += "\t" + hexTexts;
    return text;
}

struct VarCase {
    const char* name;
    QByteArray var; // as stored
};

// Marks with and without Unicode text, with owners (a delivery address among them), with
// none, with an empty, an uncompressed and a damaged variable part.
QList<VarCase> varCases() {
    const QByteArray unicodeMark = "004D00FC006E0063006800650020263A"; // "München ☺"
    return {
        {"no variable part", {}},
        {"owners, no Unicode text", mq::compress(record("Sonne", {"Alpha^GmbH", "Beta AG"}, {}))},
        {"Unicode text and owner", mq::compress(record("Muenchen", {"Gamma KG"}, unicodeMark + "|0041"))},
        {"delivery address first", mq::compress(record("Delta", {"Zustellanschrift: Kanzlei", "Delta KG"}, {}))},
        {"no owners", mq::compress(record("Leer", {}, unicodeMark))},
        {"uncompressed", record("Roh", {"Epsilon SE"}, unicodeMark)},
        {"damaged stream", "MQ40,\x78\x9c garbage that is no deflate stream"},
        {"empty plain text", mq::compress({})},
    };
}

// Variable parts made of the pieces the owner and Unicode readers look at: German and other
// records, TAB and "º" sections, owner counts plain, padded, with fractions, too large or
// no number, names with the delivery-address and previous-owner markers in any case, line
// breaks, Unicode owners and texts with good and bad hexadecimal.
QByteArray randomVar(std::mt19937& rng) {
    auto pick = [&](std::initializer_list<const char*> list) {
        return QByteArray(list.begin()[std::uniform_int_distribution<size_t>(0, list.size() - 1)(rng)]);
    };
    auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(rng) < percent; };
    auto name = [&] {
        QByteArray n = pick({"Alpha AG", "M\xFCller^GmbH", "Z: Kanzlei", "V:^Alt", "ZUSTELLANSCHRIFT: B\xFCro",
                             "Zustellanschrift:x", "zustellanschrift: klein", "ZUSTELLANSCHRIF", "12", "1", "",
                             "a\r\nb", "x^^y", "\x80uro", " Leer "});
        if (chance(10)) n += pick({"|", "^", "\r", "\n"});
        return n;
    };
    const QByteArray sep = chance(75) ? "\t" : "\xBA";
    QList<QByteArray> sections;
    const int count = std::uniform_int_distribution<int>(0, 8)(rng);
    for (int sec = 0; sec < count; ++sec) {
        QByteArray text;
        switch (sec) {
        case 3:
        case 6: {
            const int owners = std::uniform_int_distribution<int>(0, 4)(rng);
            text = pick({"0", "1", "2", "3", "02", " 2", "2.5", "1.5", "0.5", "x", "", "32768", "123456", "4", "+1", "1e1"});
            if (chance(20)) text = QByteArray::number(owners);
            const int fields = owners * (sec == 3 ? 4 : 6) - (chance(20) ? 2 : 0);
            for (int f = 0; f < fields; ++f)
                text += "|" + (sec == 6 ? pick({"0041", "004D00FC", "263A", "1", "0", "zz", ""}) : name());
            break;
        }
        case 5:
            text = pick({"004D00FC006E0063006800650020263A", "0041|0042", "", "|0041", "00G1", "005E0041", "041"});
            break;
        default:
            text = pick({"DE|Sonne|x", "1", "", "a|b", "Waren^Dienste"});
        }
        sections << text;
    }
    QByteArray var;
    for (int sec = 0; sec < sections.size(); ++sec) var += (sec ? (chance(5) ? QByteArray("\t") : sep) : QByteArray()) + sections[sec];
    if (chance(60)) var.prepend(pick({"DE", "DE|", "EM", "de"}));
    return var;
}

// What the plain paths give for a stored variable part: a fresh list that holds only it.
struct Expected {
    QString marke, owner;
};
Expected plainPath(const QByteArray& var, const QString& fileMarke) {
    clsMarken fresh;
    fresh.setStringVar(1, var);
    const QString unicode = modVolltext::GetTextUnicode(fromAnsi(fresh.StringVar_Uncompressed(1)), 1);
    return {unicode.isEmpty() ? fileMarke : unicode, fresh.InhaberName(1)};
}

class ResultFileFastPaths : public ::testing::Test {
protected:
    // A result with one list whose register 15 holds `count` marks cycling through the cases.
    void fill(qint32 count) {
        r.setAnzListen(1);
        clsResult::ListData& l = r.storedList(1);
        l.name = QStringLiteral("Liste");
        l.recherchetyp = hvx_recherche_Aehnlich;
        l.anzMarken = qint16(count);
        const std::shared_ptr<clsBestand> b = r.Bestand(1);
        b->setIsAktiv(15, true);
        b->setBestandsIndex(15, 15);
        clsMarken& m = *b->Marken(15);
        const QList<VarCase> cases = varCases();
        for (qint32 k = 1; k <= count; ++k) {
            m.setBestand(k, QStringLiteral("DE"));
            m.setRegNr(k, QString::number(1000 + k));
            m.setMarke(k, QStringLiteral("Marke %1").arg(k));
            m.setId(k, QStringLiteral("DE%1").arg(1000 + k));
            m.setStringFix(k, QByteArray(100, char('A' + k % 26)));
            const QByteArray& var = cases.at((k - 1) % cases.size()).var;
            if (!var.isEmpty()) m.setStringVar(k, var);
        }
    }

    testsupport::PromptScope prompts;
    testsupport::TempDir dir;
    clsResult r;
};

// More marks than one batch of the decoding threads holds, so batches meet too.
TEST_F(ResultFileFastPaths, LoadedMarksShowWhatThePlainPathsGive) {
    constexpr qint32 kMarks = 9001;
    fill(kMarks);
    const QString path = dir.file("fast.vtr");
    ASSERT_TRUE(r.SaveToFile(path, {}));
    clsResult back;
    ASSERT_TRUE(back.LoadFromFile(path, {}));
    clsMarken& m = *back.Bestand(1)->Marken(15);
    ASSERT_EQ(m.AnzMarken(), kMarks);
    const QList<VarCase> cases = varCases();
    int owners = 0, unicode = 0;
    for (qint32 k = 1; k <= kMarks; ++k) {
        const VarCase& c = cases.at((k - 1) % cases.size());
        const Expected want = plainPath(c.var, QStringLiteral("Marke %1").arg(k));
        ASSERT_EQ(m.StringVar(k), c.var) << c.name << " mark " << k;
        ASSERT_EQ(m.Marke(k), want.marke) << c.name << " mark " << k;
        ASSERT_EQ(m.InhaberName(k), want.owner) << c.name << " mark " << k;
        owners += !want.owner.isEmpty();
        unicode += want.marke.contains(QChar(0x263A));
    }
    EXPECT_GE(owners, kMarks * 3 / 8); // the table means something
    EXPECT_GT(unicode, kMarks / 4);
}

// Random variable parts, compressed and as they stand, load with the mark text and owner
// that the plain paths read from them.
TEST_F(ResultFileFastPaths, RandomVariablePartsLoadAsThePlainPathsReadThem) {
    std::mt19937 rng(4646);
    constexpr qint32 kMarks = 1500;
    QList<QByteArray> vars;
    fill(kMarks);
    clsMarken& filled = *r.Bestand(1)->Marken(15);
    for (qint32 k = 1; k <= kMarks; ++k) {
        const QByteArray plain = randomVar(rng);
        vars << (k % 3 ? mq::compress(plain) : plain);
        filled.setStringVar(k, vars.last());
    }
    const QString path = dir.file("random.vtr");
    ASSERT_TRUE(r.SaveToFile(path, {}));
    clsResult back;
    ASSERT_TRUE(back.LoadFromFile(path, {}));
    clsMarken& m = *back.Bestand(1)->Marken(15);
    ASSERT_EQ(m.AnzMarken(), kMarks);
    int unicode = 0;
    for (qint32 k = 1; k <= kMarks; ++k) {
        const QByteArray& var = vars.at(k - 1);
        if (var.isEmpty()) continue;
        const Expected want = plainPath(var, QStringLiteral("Marke %1").arg(k));
        ASSERT_EQ(m.Marke(k), want.marke) << var.toHex().constData();
        ASSERT_EQ(m.InhaberName(k), want.owner) << var.toHex().constData();
        unicode += want.marke != QStringLiteral("Marke %1").arg(k);
    }
    EXPECT_GT(unicode, 100);
}

// A file whose records were each deflated by a standard state (as every earlier version
// wrote them) reads as the same result as the file written now.
TEST_F(ResultFileFastPaths, EarlierFilesWithStandardDeflateLoadTheSame) {
    fill(40);
    const QString path = dir.file("now.vtr");
    ASSERT_TRUE(r.SaveToFile(path, {}));
    // Rewrite every frame with a fresh standard state.
    const QByteArray now = testsupport::readAll(path);
    QByteArray earlier(kHeader15);
    for (qsizetype pos = sizeof(kHeader15) - 1; pos < now.size();) {
        const qsizetype n = qsizetype(bytesToLong(now.constData() + pos));
        const QByteArray text = uncompressBlock(now.mid(pos + 4, n));
        earlier += frameRecord(text);
        pos += 4 + n;
    }
    ASSERT_NE(earlier, now);
    const QString old = dir.file("earlier.vtr");
    testsupport::writeAll(old, earlier);
    clsResult a, b;
    ASSERT_TRUE(a.LoadFromFile(path, {}));
    ASSERT_TRUE(b.LoadFromFile(old, {}));
    clsMarken& ma = *a.Bestand(1)->Marken(15);
    clsMarken& mb = *b.Bestand(1)->Marken(15);
    ASSERT_EQ(ma.AnzMarken(), mb.AnzMarken());
    for (qint32 k = 1; k <= ma.AnzMarken(); ++k) {
        EXPECT_EQ(ma.Marke(k), mb.Marke(k));
        EXPECT_EQ(ma.InhaberName(k), mb.InhaberName(k));
        EXPECT_EQ(ma.StringVar(k), mb.StringVar(k));
        EXPECT_EQ(ma.StringFix(k), mb.StringFix(k));
        EXPECT_EQ(ma.RegNr(k), mb.RegNr(k));
    }
}

// A damaged frame in the middle of a batch is reported in its turn; Ignore goes on with
// the next record, and every other mark loads.
TEST_F(ResultFileFastPaths, ADamagedFrameAmongManyIsReportedInItsTurn) {
    fill(300);
    const QString path = dir.file("damaged.vtr");
    ASSERT_TRUE(r.SaveToFile(path, {}));
    QByteArray bytes = testsupport::readAll(path);
    // Frames: list, register, marks 1 ... : damage the stream of mark 150.
    qsizetype pos = sizeof(kHeader15) - 1;
    for (int frame = 0; frame < 2 + 149; ++frame) pos += 4 + qsizetype(bytesToLong(bytes.constData() + pos));
    const qsizetype n = qsizetype(bytesToLong(bytes.constData() + pos));
    for (qsizetype i = n - 6; i < n; ++i) bytes[pos + 4 + i] = char(bytes[pos + 4 + i] ^ 0x5A);
    prompts.prompt->queue(PromptAnswer::Ignore);
    const QString damaged = dir.file("damaged2.vtr");
    testsupport::writeAll(damaged, bytes);
    clsResult back;
    EXPECT_FALSE(back.LoadFromFile(damaged, {}));
    ASSERT_EQ(prompts.prompt->requests().size(), 1);
    clsMarken& m = *back.Bestand(1)->Marken(15);
    EXPECT_EQ(m.AnzMarken(), 300); // mark 151 numbers past the gap
    EXPECT_EQ(m.RegNr(149), QStringLiteral("1149"));
    EXPECT_TRUE(m.RegNr(150).isEmpty());
    EXPECT_EQ(m.RegNr(151), QStringLiteral("1151"));
    EXPECT_EQ(m.RegNr(300), QStringLiteral("1300"));
}

// A mark's field part written field by field is the encoding of its list of fields, for
// texts with the field separator, every kind of line break, characters beyond the code
// page, empty fields inside and at the end, negative numbers.
TEST(ResultFileRecords, FieldPartsWrittenDirectlyMatchTheListOfFields) {
    struct MarkCase {
        const char* name;
        QString text;  // Marke, Klassen, WeitereTreffer, Stand, TextRTF
        QString id;
        qint16 page;
        hvx_Antwort antwort;
        QByteArray var;
    };
    const MarkCase cases[] = {
        {"plain", QStringLiteral("Sonne"), QStringLiteral("DE1"), 3, hvx_antwort_Ja, mq::compress("x")},
        {"separators", QStringLiteral("A|B||C|"), QStringLiteral("DE2"), 0, hvx_antwort_Nein, {}},
        {"line breaks", QStringLiteral("a\r\nb\rc\nd\n\re\r\n"), QStringLiteral("DE3"), -7, hvx_antwort_Hinweis, {}},
        {"beyond the code page", QStringLiteral(u"München € ☺ \u0153 ß"), QStringLiteral("DE4"), 32767,
         hvx_antwort_Unbeantwortet, "raw"},
        {"empty texts", QString(), QString(), 0, hvx_antwort_Unbeantwortet, {}},
    };
    clsMarken m;
    qint32 k = 0;
    for (const MarkCase& c : cases) {
        ++k;
        m.setBestand(k, QStringLiteral("DE"));
        m.setRegNr(k, c.text.isEmpty() ? QString() : QStringLiteral("30 2|1"));
        m.setTreffer(k, c.text);
        m.setMarke(k, c.text);
        m.setKlassen(k, c.text);
        m.setPage(k, c.page);
        m.setAnzahlTreffer(k, qint16(-c.page));
        m.setWeitereTreffer(k, c.text);
        m.setFundstelle(k, c.text.isEmpty() ? QStringLiteral("0/0000") : c.text);
        m.setStand(k, c.text);
        m.setId(k, c.id);
        m.setAntwort(k, c.antwort);
        if (!c.var.isEmpty()) m.setStringVar(k, c.var);
        m.setStringFix(k, QByteArray(k * 10, 'f'));
        m.setFilter(k, qint16(k - 3));
        m.setTextRTF(k, c.text);
        m.setOnlineLogo(k, k % 2);
    }
    k = 0;
    for (const MarkCase& c : cases) {
        ++k;
        for (Version v : {Version::V15, Version::V10}) {
            EXPECT_EQ(markRecordFieldPart(m, 2, 15, k, 40000 + k, v),
                      encodeFieldPart(markRecordFields(m, 2, 15, k, 40000 + k, v)))
                << c.name << (v == Version::V15 ? " 1.5" : " 1.0");
        }
    }
}

// Fields read from the record are the same whether a mark is read field after field or
// the marks alternate, and follow a variable part that was replaced.
TEST(ClsMarkenFields, RecordFieldsFollowTheMarkAndItsParts) {
    clsMarken m;
    const QList<VarCase> cases = varCases();
    for (qint32 k = 1; k <= cases.size(); ++k) {
        m.setStringVar(k, cases.at(k - 1).var);
        m.setStringFix(k, QByteArray(100, char('0' + k)));
    }
    const hvx_Format_Fields fields[] = {hvx_FormatField_hvxMarke, hvx_FormatField_Inhaber_Name,
                                        hvx_FormatField_Inhaber_Ort, hvx_FormatField_Markentext,
                                        hvx_FormatField_Zustellanschrift, hvx_FormatField_ADatum};
    QList<QStringList> byMark;
    for (qint32 k = 1; k <= cases.size(); ++k) {
        QStringList values;
        for (hvx_Format_Fields f : fields) values << m.GetField(k, f);
        byMark << values;
    }
    for (size_t f = 0; f < std::size(fields); ++f)
        for (qint32 k = 1; k <= cases.size(); ++k)
            EXPECT_EQ(m.GetField(k, fields[f]), byMark.at(k - 1).at(qsizetype(f))) << cases.at(k - 1).name;
    EXPECT_EQ(byMark.at(1).at(1), QStringLiteral("Alpha\r\nGmbH"));
    // A replaced part is read anew, also by the same mark straight after.
    EXPECT_EQ(m.GetField(2, hvx_FormatField_Inhaber_Name), QStringLiteral("Alpha\r\nGmbH"));
    m.setStringVar(2, mq::compress(record("Neu", {"Omega AG"}, {})));
    EXPECT_EQ(m.GetField(2, hvx_FormatField_Inhaber_Name), QStringLiteral("Omega AG"));
    m.setStringVar(3, mq::compress("DE|Neu|a|b|c|d|alt|e\t0\t\t1|Omega AG|Ort|1|W\t"));
    EXPECT_EQ(m.GetField(3, hvx_FormatField_Waren), QStringLiteral("alt"));
    m.SetVolltextWaren(3, QStringLiteral("Waren"));
    EXPECT_EQ(m.GetField(3, hvx_FormatField_Waren), QStringLiteral("Waren"));
}

// The owner name read from a part's bytes is the one read from its text, for parts of every
// shape the owner readers know.
TEST(ClsMarkenFields, OwnerNamesFromBytesAreThoseFromText) {
    std::mt19937 rng(46);
    int names = 0;
    for (int i = 0; i < 20000; ++i) {
        const QByteArray var = randomVar(rng);
        const QString want = clsMarken::InhaberNameOf(fromAnsi(var));
        ASSERT_EQ(clsMarken::InhaberNameOfAnsi(var), want) << var.toHex().constData();
        names += !want.isEmpty();
    }
    EXPECT_GT(names, 2000); // the cases mean something
}

// The owner name handed over by a reader is what InhaberName gives; an empty one is
// looked for again once the mark gets a variable part.
TEST(ClsMarkenFields, KeptOwnerNames) {
    clsMarken m;
    m.setStringVar(1, mq::compress(record("A", {"Alpha"}, {})));
    m.keepInhaberName(1, clsMarken::InhaberNameOf(fromAnsi(m.StringVar_Uncompressed(1))));
    EXPECT_EQ(m.InhaberName(1), QStringLiteral("Alpha"));
    m.setRegNr(2, QStringLiteral("2"));
    EXPECT_TRUE(m.InhaberName(2).isEmpty());
    m.setStringVar(2, mq::compress(record("B", {"Beta"}, {})));
    EXPECT_EQ(m.InhaberName(2), QStringLiteral("Beta"));
    m.setStringVar(2, mq::compress(record("B", {"Gamma"}, {})));
    EXPECT_EQ(m.InhaberName(2), QStringLiteral("Beta")); // a name found is kept
}

} // namespace
