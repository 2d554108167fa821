// Damaged result files: each loads with a clear error and without a crash, and random
// damage to a sound file never crashes or reads out of bounds (run under ASan/UBSan).
#include "result/files/ResultFileFormat.h"
#include "result/files/ResultFileLoader.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"

#include "common/ZlibString.h"
#include "platform/ErrorPrompt.h"

#include "support/PromptScope.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace hvx;
using namespace hvx::resultfile;

namespace {

QByteArray frameOf(const QByteArray& text) { return frameRecord(text); }
QByteArray header() { return QByteArray(kHeader15); }
const QByteArray kList = "1|0|0|2|Liste|1|0|||||||||0|||0||||15.03.2005|1|0|0||0|0|0|0|0|0";
const QByteArray kRegister = "1|15|0|15|||0|0|1";

QByteArray markLine(const QByteArray& k, const QByteArray& fix = "0", const QByteArray& var = "0",
                    const QByteArray& image = "0") {
    // The third field is the mark's number. fix, var and image are the lengths of raw parts that
    // follow the line, passed as text so that a case can give an impossible one such as "-5".
    return "1|15|" + k + "|0|DE|1||||0|0|||||" + fix + "|" + var + "|" + image + "|0|0|0|0";
}

// The damaged files, by name. Compressed bytes come from the zlib at hand; the committed
// copies were written by WriteCorpus below.
QList<std::pair<QString, QByteArray>> corpus() {
    const QByteArray good = frameOf(kList);
    QByteArray corrupt = frameOf(QByteArray(200, 'x') + kList);
    // XOR with a nonzero constant is certain to change the byte, whatever the local zlib wrote
    // there. The frame length stays right, so the error has to come from the stream itself.
    corrupt[corrupt.size() - 6] = char(corrupt[corrupt.size() - 6] ^ 0x5A);
    // "abc" is three bytes long, so the prefix is the four characters "MQ3,". What remains is a
    // valid stream that the cases below put behind false lengths.
    const QByteArray stream = mq::compress("abc").mid(4); // after "MQ3,"
    QList<std::pair<QString, QByteArray>> c;
    c << std::pair{QStringLiteral("empty.vtr"), QByteArray()};
    c << std::pair{QStringLiteral("header_without_line_end.vtr"), QByteArray("HVX_VERSION_1.5")};
    // The length in front still counts the three bytes cut off, so the reader runs out of data
    // inside the frame.
    c << std::pair{QStringLiteral("truncated_frame.vtr"), header() + good.left(good.size() - 3)};
    // A whole record comes first; the file then ends after two of the four bytes of the next
    // length.
    c << std::pair{QStringLiteral("truncated_length.vtr"), header() + good + QByteArray("\x00\x00", 2)};
    c << std::pair{QStringLiteral("huge_frame_length.vtr"), header() + QByteArray("\xFF\xFF\xFF\xF0", 4) + "MQ1,x"};
    // 7 is the true size of "XQ3,abc", so the frame reads properly and only its marker is wrong.
    c << std::pair{QStringLiteral("missing_marker.vtr"), header() + longToBytes(7) + "XQ3,abc" + good};
    c << std::pair{QStringLiteral("huge_mq_length.vtr"),
                   header() + longToBytes(quint32(14 + stream.size())) + "MQ999999999999," + stream};
    c << std::pair{QStringLiteral("corrupt_stream.vtr"), header() + corrupt};
    c << std::pair{QStringLiteral("not_compressed.vtr"), QByteArray("1|0|0|2|Liste\n")};
    // No header here: a 1.0 file is a single MQ stream from its first byte. 4000000000 is above
    // the signed 32-bit limit of 2147483647.
    c << std::pair{QStringLiteral("huge_mq_length_v10.kta"), "MQ4000000000," + stream};
    c << std::pair{QStringLiteral("line_without_end_v10.kta"), mq::compress(kList + "\n" + kRegister)};
    // 2000000000 still fits a qint32, so the number parses and has to be refused as an index, with
    // error 9.
    c << std::pair{QStringLiteral("huge_mark_index.vtr"),
                   header() + good + frameOf(kRegister) + frameOf(markLine("2000000000") + "\n")};
    c << std::pair{QStringLiteral("mark_number_gap.vtr"),
                   header() + good + frameOf(kRegister) + frameOf(markLine("30000") + "\n")};
    c << std::pair{QStringLiteral("huge_slot.vtr"), header() + good + frameOf("1|30000|0|15")};
    c << std::pair{QStringLiteral("slot_above_500.vtr"), header() + good + frameOf("1|501|0|15")};
    c << std::pair{QStringLiteral("register_before_list.vtr"), header() + frameOf(kRegister) + good};
    c << std::pair{QStringLiteral("negative_raw_length.vtr"),
                   header() + good + frameOf(kRegister) + frameOf(markLine("1", "-5") + "\nABC")};
    // The last field, 1 in kRegister, becomes 99999, which a signed 16-bit number (at most 32767)
    // cannot hold; error 6 is expected.
    c << std::pair{QStringLiteral("huge_list_count.vtr"),
                   header() + good + frameOf("1|15|0|15|||0|0|99999")};
    return c;
}

// The error number each file reports first.
int expectedError(const QString& name) {
    static const QHash<QString, int> numbers{
        {"empty.vtr", mq::MissingMarker},          {"header_without_line_end.vtr", 62},
        {"truncated_frame.vtr", 62},               {"truncated_length.vtr", 62},
        {"huge_frame_length.vtr", 62},             {"missing_marker.vtr", mq::MissingMarker},
        {"huge_mq_length.vtr", mq::OutOfMemory},   {"corrupt_stream.vtr", mq::Corrupt},
        {"not_compressed.vtr", mq::MissingMarker}, {"huge_mq_length_v10.kta", mq::OutOfMemory},
        {"line_without_end_v10.kta", 62},          {"huge_mark_index.vtr", 9},
        {"huge_slot.vtr", 9},                      {"slot_above_500.vtr", 9},
        {"register_before_list.vtr", 9},           {"negative_raw_length.vtr", 5},
        {"huge_list_count.vtr", 6},                {"mark_number_gap.vtr", 9},
    };
    // A file without an entry yields -1, a number no entry uses, so a new case in corpus() needs
    // its line in the table too.
    return numbers.value(name, -1);
}

// The test target's own fixture path: the support library is built without it.
QString corpusFolder() { return QStringLiteral(VANTREL_FIXTURES "/resultfiles"); }

// GoogleTest builds a fresh fixture for each test, so recorded requests and a default answer set
// in one test do not reach the next.
class Prompted : public ::testing::Test {
protected:
    testsupport::PromptScope prompts;
};

using ResultFileCorpus = Prompted;

// Declared ahead because DISABLED_WriteCorpus calls it before its definition.
QByteArray soundFile(bool version10);

// Run with --gtest_also_run_disabled_tests to write the corpus anew.
TEST_F(ResultFileCorpus, DISABLED_WriteCorpus) {
    QDir().mkpath(corpusFolder());
    // Files are written but none deleted: one whose case was dropped from corpus() stays in the
    // folder and trips the count check in EveryDamagedFileLoadsWithAClearError until removed by
    // hand.
    for (const auto& [name, bytes] : corpus()) testsupport::writeAll(corpusFolder() + "/" + name, bytes);
    // Sound files seed the fuzzer (which reads the folder recursively), not this test.
    QDir().mkpath(corpusFolder() + "/sound");
    testsupport::writeAll(corpusFolder() + "/sound/sound_v15.vtr", soundFile(false));
    testsupport::writeAll(corpusFolder() + "/sound/sound_v10.vtr", soundFile(true));
}

TEST_F(ResultFileCorpus, EveryDamagedFileLoadsWithAClearError) {
    // QDir::Files leaves out directories, which keeps the "sound" subfolder from being tested as
    // damaged.
    const QStringList files = QDir(corpusFolder()).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), corpus().size()) << "corpus folder out of date";
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        // All files share one prompt; without this, first() below would return the message of an
        // earlier file.
        prompts.prompt->clear();
        clsResult r;
        EXPECT_FALSE(r.LoadFromFile(corpusFolder() + "/" + name, {}));
        ASSERT_FALSE(prompts.prompt->requests().isEmpty());
        const QString text = prompts.prompt->requests().first().text;
        EXPECT_TRUE(text.startsWith("Fehler beim Laden der Datei ")) << text.toStdString();
        // The line end belongs to the pattern: without it an expected 6 would also match "Fehler
        // Nummer: 62".
        EXPECT_TRUE(text.contains(QStringLiteral("Fehler Nummer: %1\r\n").arg(expectedError(name))))
            << text.toStdString();
        EXPECT_FALSE(text.section(QStringLiteral("Beschreibung: "), 1).startsWith(u'\r')) << text.toStdString();
    }
}

// Files written by an earlier build keep loading.
TEST_F(ResultFileCorpus, CommittedSoundFilesLoadCleanly) {
    for (const char* name : {"sound_v15.vtr", "sound_v10.vtr"}) {
        SCOPED_TRACE(name);
        clsResult r;
        EXPECT_TRUE(r.LoadFromFile(corpusFolder() + "/sound/" + name, {}));
        EXPECT_TRUE(prompts.prompt->requests().isEmpty());
        ASSERT_EQ(r.AnzListen(), 2);
        // soundFile numbers marks k * 100 + bdx, so mark 3 of register 45 is 345. A mark loaded
        // into the wrong place shows up by its number.
        EXPECT_EQ(r.Bestand(2)->Marken(45)->RegNr(3), "345");
        EXPECT_EQ(r.Bestand(2)->Marken(45)->ImageData(3), QByteArray(40, char(0xFF)));
        // The three marks carry the answers 1, 2 and 3, each once, hence a single yes.
        EXPECT_EQ(r.Bestand(1)->Marken(15)->AnzJa(), 1);
    }
}

TEST_F(ResultFileCorpus, IgnoringEveryFailureStillEnds) {
    // Ignore makes the loader go on after a failure, so this checks that it still reaches an end,
    // and that the load counts as failed although each message was waved through.
    prompts.prompt->setDefault(PromptAnswer::Ignore);
    for (const auto& [name, bytes] : corpus()) {
        SCOPED_TRACE(name.toStdString());
        clsResult r;
        EXPECT_FALSE(loadBytes(r, bytes, name, {}));
    }
}

// A sound file with several lists, registers and marks with record parts and logos.
QByteArray soundFile(bool version10) {
    testsupport::TempDir dir;
    clsResult r;
    r.setAnzListen(2);
    for (qint16 ldx = 1; ldx <= 2; ++ldx) {
        r.storedList(ldx).recherchetyp = hvx_recherche_Aehnlich;
        r.storedList(ldx).name = QStringLiteral("Liste %1").arg(ldx);
        for (qint16 bdx : {15, 45}) {
            r.Bestand(ldx)->setIsAktiv(bdx, true);
            clsMarken& m = *r.Bestand(ldx)->Marken(bdx);
            for (qint32 k = 1; k <= 3; ++k) {
                m.setRegNr(k, QString::number(k * 100 + bdx));
                m.setAntwort(k, hvx_Antwort(k % 4));
                m.setStringFix(k, QByteArray(100, char(k)));
                m.setStringVar(k, mq::compress("DE|X\t0\t\t0|\t\t\t0041|"));
                m.setImageData(k, QByteArray(40, char(0xFF)));
            }
        }
    }
    const QString path = dir.file("s.vtr");
    if (version10) r.SaveToFile_V1(path, {});
    else r.SaveToFile(path, {});
    // The bytes are read into memory before dir goes out of scope, so callers do not depend on the
    // temporary file.
    return testsupport::readAll(path);
}

void damage(QByteArray& b, QRandomGenerator& rng) {
    const int edits = 1 + int(rng.bounded(4));
    // An earlier edit can empty the array, for instance truncate(0). The size check then ends the
    // loop, as no valid position is left to index.
    for (int e = 0; e < edits && !b.isEmpty(); ++e) {
        const qsizetype at = qsizetype(rng.bounded(quint32(b.size())));
        switch (rng.bounded(5)) {
        case 0: b[at] = char(rng.bounded(256)); break;
        case 1: b.truncate(at); break;
        case 2: b.insert(at, char(rng.bounded(256))); break;
        // The literal holds seven characters, the '-' being one of them and not a range, so
        // bounded(7) picks indices 0 to 6 and never the terminating NUL.
        case 3: b[at] = "|\n^0-9#"[rng.bounded(7)]; break; // characters the layout gives meaning
        // Takes out one to eight bytes; QByteArray::remove stops at the end of the array if fewer
        // are left.
        default: b.remove(at, 1 + qsizetype(rng.bounded(8))); break;
        }
    }
}

// Stands in for fuzzing where no fuzzer runs: fixed seed, a few thousand damaged copies.
TEST_F(Prompted, RandomDamageNeverCrashes) {
    prompts.prompt->setDefault(PromptAnswer::Ignore);
    const QByteArray sound = soundFile(false);
    QByteArray content; // the plain text of a 1.0 file: damage reaches the field parsing
    ASSERT_EQ(mq::uncompress(soundFile(true), content), mq::Ok);
    ASSERT_GT(content.size(), 100);
    // The fixed seed gives the same sequence of damage on each run, so a failing round can be
    // repeated.
    QRandomGenerator rng(20261213);
    for (int round = 0; round < 1500; ++round) {
        // Even rounds damage the framed, compressed 1.5 bytes; odd rounds damage the plain 1.0
        // text.
        const bool plain = round % 2 == 1;
        QByteArray b = plain ? content : sound;
        damage(b, rng);
        clsResult r;
        // Damaged text is compressed again after the edits, so its stream is intact and the faults
        // reach the field parser. Rounds 1, 5, 9 and so on load as .kta, the others as .vtr. The
        // return value is not checked, since some edits may leave a loadable file.
        loadBytes(r, plain ? mq::compress(b) : b, round % 4 == 1 ? QStringLiteral("m.kta") : QStringLiteral("m.vtr"), {});
    }
    // A sound file still loads cleanly afterwards.
    clsResult r;
    EXPECT_TRUE(loadBytes(r, sound, QStringLiteral("s.vtr"), {}));
    EXPECT_EQ(r.AnzListen(), 2);
}

} // namespace
