/*
 * Checks the one-based mark list clsMarken purely through its public getters and setters. Writing
 * to a mark number above the current count extends the list, and that growth is counted as
 * unanswered before an answer moves the mark to another counter. Several getters read one shared
 * array under different names, and some convert the stored text on the way out. Most tests build a
 * fresh list, change it step by step and compare all five counters at once, so the order of calls
 * inside a test matters. Error paths go through a helper that compares the RuntimeError number.
 */
#include "result/model/clsMarken.h"

#include "common/ZlibString.h"
#include "platform/Ansi.h"
#include "platform/RuntimeError.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <functional>

using namespace hvx;

namespace {

// Passes only if the call throws a RuntimeError carrying exactly this number. A normal return is
// recorded as a failure, and an exception of another type is not caught here, so it ends the
// calling test. The what text tells apart several checks made in one test.
void expectError(int number, const std::function<void()>& call, const char* what) {
    try {
        call();
        ADD_FAILURE() << what << ": no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), number) << what;
    }
}

// The defaulted comparison covers all five members, so one EXPECT_EQ also catches a counter that
// moved when it should have stayed. Values are written in the order total, unanswered, yes, no,
// hints.
struct Counters {
    int anz, unbeantwortet, ja, nein, hinweise;
    bool operator==(const Counters&) const = default;
};

Counters counters(const clsMarken& m) {
    return {m.AnzMarken(), m.AnzUnbeantwortet(), m.AnzJa(), m.AnzNein(), m.AnzHinweise()};
}

// GoogleTest picks this operator up to print both sides of a failed comparison as readable
// numbers.
std::ostream& operator<<(std::ostream& os, const Counters& c) {
    return os << "{" << c.anz << ", " << c.unbeantwortet << ", " << c.ja << ", " << c.nein << ", " << c.hinweise << "}";
}

// A German variable part whose owner section (section 3) holds the given owners
// (name, town, postcode, street each).
QByteArray germanRecord(const QStringList& owners) {
    // The owner count leads the section and four fields follow per owner. For {"Gamma"} the result
    // is "DE123|Marke", "0", an empty section, "1|Gamma|Berlin|10115|Weg 1" and an empty last
    // section, joined by tabs.
    QStringList fields{QString::number(owners.size())};
    for (const QString& name : owners) fields << name << "Berlin" << "10115" << "Weg 1";
    return toAnsi("DE123|Marke\t0\t\t" + fields.join(u'|') + "\t");
}

} // namespace

TEST(ClsMarken, NewList) {
    clsMarken m;
    EXPECT_EQ(counters(m), (Counters{0, 0, 0, 0, 0}));
    EXPECT_FALSE(m.TrefferVorhanden());
    // Slot 0 can be read even in an empty list, while mark 1 does not exist until something is
    // written to it.
    EXPECT_EQ(m.Marke(0), "");
    expectError(err::SubscriptOutOfRange, [&] { (void)m.Marke(1); }, "mark 1 of an empty list");
}

TEST(ClsMarken, AnswersMoveBetweenCounters) {
    clsMarken m;
    // Answering a mark that does not exist yet creates it, so the total rises to 1 and the answer
    // ends up in the yes counter, not in the unanswered one.
    m.setAntwort(1, hvx_antwort_Ja);
    EXPECT_EQ(counters(m), (Counters{1, 0, 1, 0, 0}));
    m.setMarke(2, "B");
    EXPECT_EQ(counters(m), (Counters{2, 1, 1, 0, 0}));
    // This answer takes the mark out of the unanswered counter without raising yes, no or hints,
    // so those counters need not add up to the total.
    m.setAntwort(2, hvx_antwort_Erstbearbeitung);
    EXPECT_EQ(counters(m), (Counters{2, 0, 1, 0, 0}));
    m.setAntwort(2, hvx_antwort_Unbeantwortet);
    EXPECT_EQ(counters(m), (Counters{2, 1, 1, 0, 0}));
    // The same answer is given twice on purpose: the second call must leave the hint counter at 1.
    m.setAntwort(2, hvx_antwort_Hinweis);
    m.setAntwort(2, hvx_antwort_Hinweis);
    EXPECT_EQ(counters(m), (Counters{2, 0, 1, 0, 1}));
    m.setAntwort(1, hvx_antwort_Nein);
    EXPECT_EQ(counters(m), (Counters{2, 0, 0, 1, 1}));
    // An answer value without a counter still leaves its old one: no falls from 1 to 0, nothing
    // else rises, and the value itself is stored and read back.
    m.setAntwort(1, hvx_Antwort(42));
    EXPECT_EQ(counters(m), (Counters{2, 0, 0, 0, 1}));
    EXPECT_EQ(m.Antwort(1), hvx_Antwort(42));
}

TEST(ClsMarken, HitWords) {
    clsMarken m;
    // An empty hit word still creates the mark, which is why the total and the unanswered counter
    // become 1.
    m.setTreffer(1, "");
    EXPECT_EQ(counters(m), (Counters{1, 1, 0, 0, 0}));
    EXPECT_EQ(m.Treffer(1), "");
    m.setTreffer(1, "A");
    m.setTreffer(2, "A");
    // An empty word does not overwrite a stored one, so mark 2 keeps "A". It does not count as a
    // differing word either.
    m.setTreffer(2, "");
    EXPECT_EQ(m.Treffer(2), "A");
    EXPECT_FALSE(m.TrefferVorhanden());
    // TrefferVorhanden turns true only once a hit word differs from the one before it. Two marks
    // with "A" are not enough, "A" followed by "B" is.
    m.setTreffer(3, "B");
    EXPECT_TRUE(m.TrefferVorhanden());

    clsMarken n;
    n.setTreffer(1, "A");
    // The comparison is case-sensitive, so "A" and "a" are two different hit words.
    n.setTreffer(2, "a");
    EXPECT_TRUE(n.TrefferVorhanden());
    n.Init();
    EXPECT_FALSE(n.TrefferVorhanden());
}

TEST(ClsMarken, StoredAndMappedValues) {
    clsMarken m;
    // Bestand translates "2R" to "IR" when reading. TitelBestand reads the same array without the
    // translation and shows what was really stored.
    m.setBestand(1, "2R");
    EXPECT_EQ(m.Bestand(1), "IR");
    EXPECT_EQ(m.TitelBestand(1), "2R");
    m.setBestand(1, "R ");
    EXPECT_EQ(m.Bestand(1), "R ");
    // The setters differ in trimming: Id, FirmenId and TitelId drop outer blanks, whereas Bestand,
    // Marke and Treffer keep them. Code that compares these values has to respect that.
    m.setId(1, "  X1 ");
    EXPECT_EQ(m.Id(1), "X1");
    m.setMarke(1, "  X1 ");
    EXPECT_EQ(m.Marke(1), "  X1 ");
    m.setFirmenId(1, " F ");
    EXPECT_EQ(m.TitelBestand(1), "F");
    m.setTitelId(1, " T ");
    EXPECT_EQ(m.RegNr(1), "T");
    m.setTreffer(1, " hit ");
    EXPECT_EQ(m.Treffer(1), " hit ");
}

TEST(ClsMarken, SharedArraysReadBackUnderEveryName) {
    using Set = void (clsMarken::*)(qint32, const QString&);
    using Get = QString (clsMarken::*)(qint32) const;
    struct Array { Set set; std::vector<Get> gets; };
    // Each row names one setter and the getters that must return its value because they read the
    // same array. Writing through any of these names therefore changes what the others show.
    const Array arrays[] = {
        {&clsMarken::setTitelBestand, {&clsMarken::Bestand, &clsMarken::FirmenId, &clsMarken::TitelBestand}},
        {&clsMarken::setRegNr, {&clsMarken::RegNr, &clsMarken::FirmenHrNr, &clsMarken::TitelId}},
        {&clsMarken::setSlogan, {&clsMarken::Marke, &clsMarken::FirmenName, &clsMarken::Titel, &clsMarken::Slogan}},
        {&clsMarken::setKlassen, {&clsMarken::Klassen, &clsMarken::FirmenPlz, &clsMarken::SloganFirma}},
        {&clsMarken::setStand, {&clsMarken::Stand, &clsMarken::FirmenStand, &clsMarken::TitelStand}},
        {&clsMarken::setSloganBranche,
         {&clsMarken::FirmenOrt, &clsMarken::TitelISBN, &clsMarken::TitelISSN, &clsMarken::SloganBranche}},
    };
    int n = 0;
    for (const Array& a : arrays) {
        // A new list and a new text per row keep a value left by an earlier row from satisfying a
        // later one.
        clsMarken m;
        const QString value = QStringLiteral("value%1").arg(++n);
        (m.*a.set)(1, value);
        for (Get g : a.gets) EXPECT_EQ((m.*g)(1), value) << n;
    }
}

TEST(ClsMarken, PublicationReference) {
    clsMarken m;
    // "0/0000" counts as no reference and reads as empty through Fundstelle, while FirmenOrt
    // returns the raw text. "0/0100" differs from it in one digit and is kept.
    m.setFundstelle(1, "0/0000");
    m.setFundstelle(2, "12/2005");
    m.setFundstelle(3, "0/0100");
    EXPECT_EQ(m.Fundstelle(1), "");
    EXPECT_EQ(m.FirmenOrt(1), "0/0000");
    EXPECT_EQ(m.Fundstelle(2), "12/2005");
    EXPECT_EQ(m.Fundstelle(3), "0/0100");

    // An empty reference is decoded from the fixed part (year, issue, page) and kept.
    QByteArray fix(100, '\0');
    // Offsets here are zero-based, one less than the positions in the remarks. Numbers are stored
    // high byte first: 00 00 01 59 is 1*256 + 89 = 345, and 07 D5 is 7*256 + 213 = 2005. The issue
    // is padded to three digits and the page to five, giving "2005/012/00345".
    fix.replace(23, 3, "12 ");                  // issue, positions 24-26
    fix.replace(26, 4, QByteArray("\x00\x00\x01\x59", 4)); // page 345, positions 27-30
    fix.replace(30, 2, QByteArray("\x07\xD5", 2));         // year 2005, positions 31-32
    m.setStringFix(4, fix);
    EXPECT_EQ(m.Fundstelle(4), "2005/012/00345");
    // Must come after the Fundstelle call: that getter writes the decoded reference back into the
    // shared array, which FirmenOrt then reads.
    EXPECT_EQ(m.FirmenOrt(4), "2005/012/00345");
    m.setMarke(5, "no record");
    EXPECT_EQ(m.Fundstelle(5), "");
}

TEST(ClsMarken, Percentage) {
    clsMarken m;
    // Values outside 0 to 100 are not stored, yet the mark they were meant for is created, so the
    // count is 1 and the text stays empty.
    m.setAllOver(1, 101);
    m.setAllOver(1, -1);
    EXPECT_EQ(m.AnzMarken(), 1);
    EXPECT_EQ(m.FirmenOrt(1), "");
    m.setAllOver(1, 85);
    EXPECT_EQ(m.Fundstelle(1), "85");
    EXPECT_EQ(m.AllOver(1), 85);
    m.setAllOver(1, 0);
    EXPECT_EQ(m.FirmenOrt(1), "0");
    EXPECT_EQ(m.AllOver(1), 0);
    struct Case { const char* stored; int expected; };
    // AllOver reads text that may hold something other than a percentage and answers 0 for it.
    // Halves round to the even neighbour, 12.5 to 12 and 13.5 to 14. The range is tested before
    // rounding, since 100.5 would otherwise round to a valid 100.
    for (const Case& c : {Case{"100", 100}, Case{"100.5", 0}, Case{"12.5", 12}, Case{"13.5", 14},
                          Case{"85%", 0}, Case{"12/2005", 0}, Case{"-3", 0}, Case{"0.2", 0}, Case{"", 0}}) {
        m.setFundstelle(1, c.stored);
        EXPECT_EQ(m.AllOver(1), c.expected) << c.stored;
    }
}

TEST(ClsMarken, RecordPartsStayBytes) {
    clsMarken m;
    // The length is given explicitly because the literal contains a zero byte that would otherwise
    // end it early. With umlaut bytes and a tab it shows that no text conversion touches the data.
    const QByteArray plain("DE\t\xC4\xD6\xDC|x\x00y", 10);
    m.setStringVar(1, mq::compress(plain));
    m.setStringFix(1, plain);
    EXPECT_EQ(m.StringVar_Uncompressed(1), plain);
    EXPECT_EQ(m.StringFix(1), plain);
    EXPECT_EQ(m.StringFix_Uncompressed(1), plain);
    m.setStringVar(2, plain);
    EXPECT_EQ(m.StringVar_Uncompressed(2), plain);
    // Bytes that cannot be unpacked come back unchanged instead of raising an error.
    const QByteArray damaged = "MQ10,garbage";
    m.setStringVar(3, damaged);
    EXPECT_EQ(m.StringVar_Uncompressed(3), damaged);
}

TEST(ClsMarken, OwnerNameIsCached) {
    clsMarken m;
    m.setStringVar(1, mq::compress(germanRecord({"Alpha^GmbH", "Beta AG"})));
    EXPECT_EQ(m.InhaberName(1), "Alpha GmbH");
    // Replacing the record does not refresh an owner name that was already read. The cached "Alpha
    // GmbH" stays until Init empties the list. The "^" inside the stored name is shown as a blank.
    m.setStringVar(1, mq::compress(germanRecord({"Gamma"})));
    EXPECT_EQ(m.InhaberName(1), "Alpha GmbH");
    // A first owner marked as delivery address is skipped, so the second one supplies the name.
    m.setStringVar(2, germanRecord({"Zustellanschrift: Kanzlei", "Delta KG"}));
    EXPECT_EQ(m.InhaberName(2), "Delta KG");
    m.Init();
    m.setStringVar(1, mq::compress(germanRecord({"Gamma"})));
    EXPECT_EQ(m.InhaberName(1), "Gamma");
}

TEST(ClsMarken, DeliveryAddressOfGermanRecords) {
    // An empty out means the text must come back unchanged.
    struct Case { const char* name; QString in; QString out; };
    // The split drops all owners up to and including the delivery address and lowers the count to
    // match. In "second of three" the address is entry 2 of 3, so 3 - 2 = 1 owner remains, namely
    // B. The prefix is matched regardless of case, but the leading "DE" is not, and an address in
    // last place is left alone. Sections behind the owners must survive untouched.
    const Case cases[] = {
        {"first of three", "DE\ta\tb\t3|Zustellanschrift: K|o|p|s|A|o|p|s|B|o|p|s\tz",
         "DE\ta\tb\t2|A|o|p|s|B|o|p|s\tz"},
        {"second of three", "DE\ta\tb\t3|A|o|p|s|ZUSTELLANSCHRIFT: K|o|p|s|B|o|p|s", "DE\ta\tb\t1|B|o|p|s"},
        {"last never counts", "DE\ta\tb\t2|A|o|p|s|Zustellanschrift: K|o|p|s", ""},
        {"not German", "EU\ta\tb\t2|Zustellanschrift: K|o|p|s|A|o|p|s", ""},
        {"lower-case prefix", "de\ta\tb\t2|Zustellanschrift: K|o|p|s|A|o|p|s", ""},
        {"too few sections", "DE\ta\tb", ""},
        {"count not a number", "DE\ta\tb\tx|Zustellanschrift: K|o|p|s|A|o|p|s", ""},
        {"short owner section", "DE\ta\tb\t3|A|o", ""},
        {"empty", "", ""},
        {"empty owner section", "DE\ta\tb\t", ""},
        {"sections after the owners", "DE\ta\tb\t2|Zustellanschrift: K|o|p|s|A|o|p|s\tz\t\ty|x\t",
         "DE\ta\tb\t1|A|o|p|s\tz\t\ty|x\t"},
    };
    for (const Case& c : cases) {
        QString text = c.in;
        clsMarken::SplitZustellanschrift(text);
        EXPECT_EQ(text, c.out.isEmpty() ? c.in : c.out) << c.name;
    }
}

TEST(ClsMarken, LogoFiles) {
    clsMarken m;
    m.setMarke(1, "no logo");
    EXPECT_EQ(m.ImageTempFile(1), "");
    EXPECT_TRUE(m.Picture(1).isNull());

    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    m.setImageData(2, png);
    // Each call writes a new file with its own name, and the caller has to delete it, as done at
    // the end of this block.
    const QString first = m.ImageTempFile(2);
    const QString second = m.ImageTempFile(2);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_NE(first, second);
    EXPECT_EQ(testsupport::readAll(first), png);
    EXPECT_EQ(testsupport::readAll(second), png);
    EXPECT_EQ(m.Picture(2).size(), QSize(3, 2));
    QFile::remove(first);
    QFile::remove(second);

    // The setter takes any bytes. Only decoding them in Picture raises the error.
    m.setImageData(3, "not an image");
    expectError(481, [&] { (void)m.Picture(3); }, "garbage logo");
}

TEST(ClsMarken, LogoFileThatCannotBeWrittenGivesNoPath) {
    testsupport::TempDir dir;
    const QString blocker = dir.file("not-a-folder");
    testsupport::writeAll(blocker, "x");
    const QByteArray oldTmp = qgetenv("TMPDIR");
    // With the temporary folder pointing at a plain file, nothing can be created below it. The
    // variable affects the whole process, so it is put back before the result is checked; a null
    // old value means it was unset, which differs from empty.
    qputenv("TMPDIR", blocker.toLocal8Bit());
    clsMarken m;
    m.setImageData(1, "logo bytes");
    const QString path = m.ImageTempFile(1);
    if (oldTmp.isNull()) qunsetenv("TMPDIR");
    else qputenv("TMPDIR", oldTmp);
    EXPECT_EQ(path, "");
}

TEST(ClsMarken, BadMarkNumbers) {
    clsMarken m;
    // Writing mark 3 into an empty list makes numbers 0 to 3 valid, so -1 and 4 are the nearest
    // bad ones on either side. The final counters show that none of the failed calls created a
    // mark.
    m.setMarke(3, "c");
    expectError(err::SubscriptOutOfRange, [&] { (void)m.Marke(-1); }, "negative get");
    expectError(err::SubscriptOutOfRange, [&] { m.setMarke(-1, "x"); }, "negative set");
    expectError(err::SubscriptOutOfRange, [&] { m.setAntwort(-1, hvx_antwort_Ja); }, "negative answer");
    expectError(err::SubscriptOutOfRange, [&] { (void)m.Marke(4); }, "get above the capacity");
    expectError(err::SubscriptOutOfRange, [&] { (void)m.InhaberName(4); }, "owner above the capacity");
    expectError(err::SubscriptOutOfRange, [&] { (void)m.ImageTempFile(4); }, "logo above the capacity");
    expectError(err::SubscriptOutOfRange, [&] { (void)m.GetField(4, hvx_FormatField_Treffer); }, "field above");
    EXPECT_EQ(counters(m), (Counters{3, 3, 0, 0, 0}));
}

TEST(ClsMarken, SixteenBitLimits) {
    clsMarken m;
    // Setting the counters directly reaches the limit without creating 32767 marks one by one.
    // Writing mark 32767 then needs no counter to grow and succeeds, while 32768 does not fit.
    m.setAnzMarken(32767);
    m.setAnzUnbeantwortet(32767);
    EXPECT_EQ(m.AnzMarken(), 32767);
    m.setMarke(32767, "last");
    EXPECT_EQ(m.Marke(32767), "last");
    expectError(err::Overflow, [&] { m.setMarke(32768, "x"); }, "mark 32768");
    EXPECT_EQ(m.AnzMarken(), 32767);

    clsMarken full;
    full.setAnzUnbeantwortet(32767);
    expectError(err::Overflow, [&] { full.setAntwort(1, hvx_antwort_Ja); }, "unanswered counter overflow");
    EXPECT_EQ(full.AnzMarken(), 0); // nothing half done
    // The new mark fits into the unanswered counter this time, but moving it to yes would exceed
    // 32767. The answer must then stay unanswered and the yes counter unchanged.
    full.setAnzJa(32767);
    full.setAnzUnbeantwortet(0);
    expectError(err::Overflow, [&] { full.setAntwort(1, hvx_antwort_Ja); }, "yes counter overflow");
    EXPECT_EQ(full.Antwort(1), hvx_antwort_Unbeantwortet);
    EXPECT_EQ(full.AnzJa(), 32767);
}

TEST(ClsMarken, LoweredCountReusesSlots) {
    clsMarken m;
    m.setAntwort(1, hvx_antwort_Nein);
    m.setMarke(1, "old 1");
    m.setMarke(2, "old 2");
    // Lowering the count touches neither the other counters nor the slots. Mark 1 therefore counts
    // as new again at the next answer: unanswered goes from 1 to 2, the slot's old answer takes no
    // from 1 to 0, and yes becomes 1.
    m.setAnzMarken(0);
    EXPECT_EQ(counters(m), (Counters{0, 1, 0, 1, 0}));
    EXPECT_EQ(m.Marke(2), "old 2"); // the capacity still holds it
    m.setAntwort(1, hvx_antwort_Ja);
    // The new mark counts unanswered, then the slot's old answer (no) is left.
    EXPECT_EQ(counters(m), (Counters{1, 2, 1, 0, 0}));
    EXPECT_EQ(m.Marke(1), "old 1");
}

TEST(ClsMarken, JumpingAheadGivesEveryNumberItsOwnSlot) {
    clsMarken m;
    m.setMarke(1, "a");
    // Jumping from 1 to 4 also counts the skipped marks 2 and 3 as unanswered, so filling them
    // later changes no counter and no neighbour.
    m.setMarke(4, "d");
    EXPECT_EQ(counters(m), (Counters{4, 4, 0, 0, 0}));
    m.setMarke(2, "b");
    m.setMarke(3, "c");
    EXPECT_EQ(m.Marke(1), "a");
    EXPECT_EQ(m.Marke(2), "b");
    EXPECT_EQ(m.Marke(3), "c");
    EXPECT_EQ(m.Marke(4), "d");
    EXPECT_EQ(m.Marke(0), "");

    clsMarken reader;
    // Setting the count alone does not touch the unanswered counter. The following write to mark 3
    // still finds a slot, and the unwritten mark 1 reads as empty.
    reader.setAnzMarken(3);
    EXPECT_EQ(counters(reader), (Counters{3, 0, 0, 0, 0}));
    reader.setMarke(3, "c");
    EXPECT_EQ(reader.Marke(3), "c");
    EXPECT_EQ(reader.Marke(1), "");
}

TEST(ClsMarken, InitEmptiesEverything) {
    clsMarken m;
    m.setAntwort(1, hvx_antwort_Ja);
    m.setTreffer(1, "A");
    m.setTreffer(2, "B");
    m.Init();
    EXPECT_EQ(counters(m), (Counters{0, 0, 0, 0, 0}));
    EXPECT_FALSE(m.TrefferVorhanden());
    // The slots are gone as well, not just the count, so even mark 1 is out of range again.
    expectError(err::SubscriptOutOfRange, [&] { (void)m.Treffer(1); }, "after Init");
    m.setTreffer(1, "B"); // the last hit word was forgotten too
    EXPECT_FALSE(m.TrefferVorhanden());
}
