// Records of server replies read one at a time, both layouts, logos and damaged input.

#include "online/ReplyReader.h"

#include "common/ZlibString.h"
#include "platform/Progress.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using hvx::ReplyReader;

namespace {

// Builds replies by hand and reads them with ReplyReader until ReadNext answers false, checking
// the public fields after each record. In the length-prefixed layout built here, every part
// follows its own byte count, and the count in front covers the whole record. The other layout,
// chosen by the second argument of setReply, has one record per line. Fields describe the current
// record only until the next ReadNext.
QByteArray lengthPrefixed(const QByteArray& fix, const QByteArray& var, const QByteArray& image, const QByteArray& tail) {
    const QByteArray rec = QByteArray::number(fix.size()) + '|' + fix + '|' + QByteArray::number(var.size()) + '|' + var +
                           '|' + QByteArray::number(image.size()) + '|' + image + '|' + tail;
    return QByteArray::number(rec.size()) + '|' + rec;
}

} // namespace

TEST(ReplyReader, LengthPrefixedRecordWithPlainVariablePart) {
    ReplyReader r;
    // The 27 counts every byte after its bar, from "3|ABC" to "FT|17".
    r.setReply("27|3|ABC|4|DEFG|0||ID|77|FT|17", false);
    ASSERT_TRUE(r.ReadNext());
    EXPECT_EQ(r.StringFix, "ABC");
    EXPECT_EQ(r.StringVar, "DEFG");
    EXPECT_TRUE(r.ImageData.isEmpty());
    EXPECT_EQ(r.Id, u"77");
    EXPECT_EQ(r.Filter, 17);
    // Reading the last record does not yet set Eof; only the attempt that finds nothing more does.
    EXPECT_FALSE(r.Eof());
    EXPECT_FALSE(r.ReadNext());
    EXPECT_TRUE(r.Eof());
}

TEST(ReplyReader, LogoRecordBelongsToTheMarkBeforeIt) {
    ReplyReader r;
    hvx::RecordingProgress bar;
    r.progress = &bar;
    // The logo stands outside the 27 bytes and names the mark 77 itself, yet one ReadNext delivers
    // both.
    r.setReply("27|3|ABC|4|DEFG|0||ID|77|FT|17LOGO|77|3|xyz", false);
    ASSERT_TRUE(r.ReadNext());
    EXPECT_EQ(r.ImageData, "xyz");
    EXPECT_EQ(r.Id, u"77");
    EXPECT_EQ(bar.toolTip, u"100 %");
    EXPECT_FALSE(r.ReadNext());
    EXPECT_EQ(bar.value, 100);
}

TEST(ReplyReader, CompressedVariablePartAndCaretsAndTags) {
    ReplyReader r;
    // Two carets stand for one, so four become two. The compressed part is recognised without any
    // flag in the record.
    const QByteArray var = hvx::mq::compress("a^^^^b\tc");
    r.setReply(lengthPrefixed(QByteArray(100, 'F'), var, "IMG", "TR|rot|WT|blau|ID|DE123|FT|10") +
                   lengthPrefixed("G", "x", "", "ID|DE124"),
               false);
    ASSERT_TRUE(r.ReadNext());
    EXPECT_EQ(r.StringVar, "a^^b\tc");
    EXPECT_EQ(r.ImageData, "IMG");
    EXPECT_EQ(r.Treffer, u"rot");
    EXPECT_EQ(r.WeitereTreffer, u"blau");
    EXPECT_EQ(r.Id, u"DE123");
    ASSERT_TRUE(r.ReadNext());
    EXPECT_EQ(r.Id, u"DE124");
    EXPECT_EQ(r.Treffer, u"rot"); // kept from the record before
    EXPECT_FALSE(r.ReadNext());
}

TEST(ReplyReader, UnicodeTextIsTheSixthFieldAlsoOfABlankVariablePart) {
    const QByteArray omega = QStringLiteral("Ωmega").toUtf8();
    const struct {
        QByteArray var;
        QByteArray expected;
    } cases[] = {
        {"a\tb", "a\tb\t\t\t\t" + omega},
        {"", "\t\t\t\t\t" + omega},
        {"1\t2\t3\t4\t5\t6", "1\t2\t3\t4\t5\t6" + omega},
    };
    for (const auto& c : cases) {
        // The text can come under the tag UC or at the start of the tail behind its length, which
        // counts UTF-8 bytes: 6 for five letters. Both must give the same result.
        for (const QByteArray& tail : {"ID|5|UC|" + omega, QByteArray::number(omega.size()) + '|' + omega + "|ID|5"}) {
            ReplyReader r;
            r.setReply(lengthPrefixed("F", c.var, "", tail), false);
            ASSERT_TRUE(r.ReadNext());
            EXPECT_EQ(r.StringVar, c.expected) << tail.constData();
            EXPECT_EQ(r.Id, u"5");
        }
    }
}

TEST(ReplyReader, LineRecordsWithHitSections) {
    ReplyReader r;
    const QByteArray fix(100, 'F');
    // A line starts with 100 fixed bytes, then the number up to the bar, then the text. \xBA opens
    // a hit section, which is cut from StringVar. Of three carets the pair becomes one and the odd
    // one stays, which leaves two.
    r.setReply(fix + "4711|text \xBAWT|weiter \xBATR|treffer\r\n" + fix + "4712|a^^^b\r\nLOGO|4712|2|ok", true);
    ASSERT_TRUE(r.ReadNext());
    EXPECT_EQ(r.StringFix, fix);
    EXPECT_EQ(r.Id, u"4711");
    EXPECT_EQ(r.WeitereTreffer, u"weiter ");
    EXPECT_EQ(r.Treffer, u"treffer");
    EXPECT_EQ(r.StringVar, "text ");
    ASSERT_TRUE(r.ReadNext());
    EXPECT_EQ(r.Id, u"4712");
    EXPECT_EQ(r.StringVar, "a^^b");
    EXPECT_EQ(r.ImageData, "ok");
    EXPECT_FALSE(r.ReadNext());
}

TEST(ReplyReader, ErrorPageInCapitalsEndsReadingLowerCaseDoesNot) {
    ReplyReader r;
    QString shown;
    r.onErrorPage = [&](const QString& t) { shown = t; };
    r.statusLine = QStringLiteral("HTTP/1.1 200 OK");
    // The callback gets the text without its tags.
    r.setReply("<H1>Wartung</H1>", false);
    EXPECT_FALSE(r.ReadNext());
    EXPECT_TRUE(r.Eof());
    EXPECT_EQ(shown, u"Wartung");
    shown.clear();
    r.setReply("<h1>x</h1>", false);
    r.ReadNext();
    EXPECT_TRUE(shown.isEmpty());
}

TEST(ReplyReader, ASecondReplyIsReadFromItsStart) {
    ReplyReader r;
    r.setReply("27|3|ABC|4|DEFG|0||ID|77|FT|17", false);
    // Reading to the end leaves the reader at Eof, a state that the next setReply has to undo.
    while (r.ReadNext()) {
    }
    r.setReply("27|3|XYZ|4|DEFG|0||ID|78|FT|17", false);
    ASSERT_TRUE(r.ReadNext());
    EXPECT_EQ(r.Id, u"78");
}

TEST(ReplyReader, DamagedRepliesAlwaysEnd) {
    // The fixed seed gives the same replies in every run, so a failure can be repeated.
    QRandomGenerator rng(7);
    // Bars, digits and tag letters make half-valid records likely. The literal is split after \xBA
    // because the letters A, B and C would otherwise be read as part of the hex escape.
    const QByteArray alphabet = "0123456789|LOGO\r\n\xBA" "ABCUTRIDFTWMQ<H1>";
    for (int round = 0; round < 500; ++round) {
        QByteArray junk;
        const int n = int(rng.bounded(200));
        for (int i = 0; i < n; ++i) junk += alphabet.at(int(rng.bounded(alphabet.size())));
        for (bool lines : {false, true}) {
            ReplyReader r;
            r.setReply(junk, lines);
            // Records are counted so that a reader which stops advancing fails the test instead of
            // looping forever; n can be 0, which covers the empty reply.
            int records = 0;
            while (r.ReadNext()) ASSERT_LE(++records, n + 1);
        }
    }
}
