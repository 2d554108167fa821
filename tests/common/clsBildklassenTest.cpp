/*
 * Tests a three-level classification of images: loading and saving it, finding classes by
 * position, text or key, and showing it as a tree. The fixture packs a small tab-separated
 * catalogue, loads it from a file and sets two-digit groups for the node keys. FillTree then
 * writes either the whole catalogue or the hits of a search into a MemoryTreeSink, and Mark
 * selects a typed class in the filled tree. The last test counts records per class in a separate
 * count file and does not use the fixture.
 */
#include "common/EditionFiles.h"
#include "common/ZlibString.h"
#include "common/clsBildklassen.h"
#include "platform/Ansi.h"
#include "platform/RuntimeError.h"
#include "platform/TreeSink.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace hvx;

namespace {

// A small classification in file order: two main groups, the second of them below 100.
const char* const kLines[] = {
    "026.000.000\tGeometrische Figuren\tGeometrical figures\tKreis Dreieck\tcircle triangle",
    "026.001.000\tKreise\tCircles\t\t",
    "026.001.001\tKreise, einfach\tCircles, plain\tRING\tring",
    "026.001.003\tKreise mit Strahlen\tCircles with rays\tSONNE\tsun",
    "026.004.000\tVierecke\tQuadrilaterals\t\t",
    "026.004.002\tQuadrate\tSquares\t\t",
    "027.000.000\tSchriftzeichen\tForms of writing\t\t",
    "027.005.000\tBuchstaben\tLetters\t\t",
    "027.005.001\tBuchstaben in Kreisen\tLetters in circles\t\t",
    "101.000.000\tBildmarken ohne Einordnung\tUnclassified\t\t",
    "101.002.000\tSonstiges\tOther\t\t",
    "101.002.003\tSonnenschirme\tParasols\t\t",
};

class Catalogue : public ::testing::Test {
protected:
    // Runs before each fixture test, so a test may add entries or load another file without
    // affecting the next. The packed bytes are also kept in plain form, for tests that damage them
    // or write them unpacked.
    void SetUp() override {
        QString text;
        for (const char* l : kLines) text += QString::fromUtf8(l) + "\r\n";
        plain = toAnsi(text);
        testsupport::writeAll(dir.file("VTR28.HVX"), mq::compress(plain));
        k.LoadCompressed(dir.file("VTR28.HVX"));
        // Two digits per part: 027.005.001 becomes U270501, and 101 is shortened to its last two
        // digits, H01.
        k.setGroupLen(2);
    }
    // Sums up a node as one word: bold for a hit, grey for a node shown without matching, with "+"
    // when it is expanded. Bold is tested first, so it hides a colour. The one colour accepted is
    // 0x808080.
    QString style(const MemoryTreeSink& t, const QString& key) const {
        const MemoryTreeSink::Node* n = t.node(key);
        if (!n) return "absent";
        EXPECT_TRUE(!n->hasForeColor || n->foreColor == 0x808080);
        return QString(n->bold ? "bold" : n->hasForeColor ? "grey" : "plain") + (n->expanded ? "+" : "");
    }

    testsupport::TempDir dir;
    QByteArray plain;
    clsBildklassen k;
};

TEST_F(Catalogue, LoadsLevelsTextsAndFallbacks) {
    ASSERT_EQ(k.Count(), 12);
    EXPECT_EQ(k.BildKlasse(1).Gruppe(), "026.000.000");
    // The zero parts set the level: 026.000.000 is 1, 026.001.000 is 2 and 026.001.001 is 3.
    EXPECT_EQ(k.BildKlasse(1).Level(), 1);
    EXPECT_EQ(k.BildKlasse(2).Level(), 2);
    EXPECT_EQ(k.BildKlasse(3).Level(), 3);
    EXPECT_EQ(k.BildKlasse(2).SuchWort("DE"), "");
    EXPECT_EQ(k.BildKlasse(3).Text(" en "), "Circles, plain");
    // Position 0 and positions past the end give an empty class; a negative one throws.
    EXPECT_EQ(k.BildKlasse(0).Gruppe(), "000.000.000");
    EXPECT_EQ(k.BildKlasse(99).Text("DE"), "");
    EXPECT_THROW(k.BildKlasse(-1), RuntimeError);

    clsBildklasse e;
    e.LoadGruppe("001.000.005", "", " English only ", "", " words ");
    // A zero in the middle part gives level 1, even though the last part is 5.
    EXPECT_EQ(e.Level(), 1);
    // An empty German text falls back to the English one, trimmed; the search words below do the
    // same.
    EXPECT_EQ(e.Text("DE"), "English only");
    EXPECT_EQ(e.SuchWort("DE"), "words");
    k.AddItem("001.000.005", "Eins", "One", "", "");
    // For the same group 001.000.005 this lookup answers 3, where Level() gives 1, so the two are
    // not interchangeable. Case and outer spaces of the searched text do not matter, as the next
    // line shows.
    EXPECT_EQ(k.LevelBildKlasseText("eins", "DE"), 3);
    EXPECT_EQ(k.LevelBildKlasseText(" KREISE ", "DE"), 2);
    EXPECT_TRUE(k.ExistBildKlasseText("squares", "EN"));
    EXPECT_FALSE(k.ExistBildKlasseText("squares", "DE"));
    EXPECT_EQ(k.BildKlasseFromText("Schriftzeichen", "DE")->HGR(), 27);
}

TEST_F(Catalogue, SavesWhatItLoads) {
    k.SaveCompressed(dir.file("copy.HVX"));
    QByteArray back;
    ASSERT_EQ(mq::uncompress(testsupport::readAll(dir.file("copy.HVX")), back), mq::Ok);
    // The saved form fills empty search words from the other language.
    clsBildklassen again;
    again.LoadCompressed(dir.file("copy.HVX"));
    ASSERT_EQ(again.Count(), k.Count());
    // Entries are compared in their saved form because the loaded fields themselves may differ
    // where search words were filled in.
    for (qint32 s = 1; s <= k.Count(); ++s) EXPECT_EQ(again.BildKlasse(s).Save(), k.BildKlasse(s).Save());
    // Plain text without the marker is read as it stands.
    testsupport::writeAll(dir.file("plain.HVX"), plain);
    again.LoadCompressed(dir.file("plain.HVX"));
    EXPECT_EQ(again.Count(), 12);
    // A missing file empties the catalogue without an error; the twelve entries loaded just before
    // are gone.
    again.LoadCompressed(dir.file("missing.HVX"));
    EXPECT_EQ(again.Count(), 0);
}

TEST_F(Catalogue, LooksUpByGroupAndNodeKey) {
    EXPECT_EQ(k.BildKlasseFromKey("027.005.001")->Text("DE"), "Buchstaben in Kreisen");
    // Node keys are read here with three digits per part although the fixture sets two for the
    // tree. The letter gives the number of parts: H one, M two, U three. The two-digit key U270501
    // therefore finds nothing.
    EXPECT_EQ(k.BildKlasseFromKey("U027005001")->Text("DE"), "Buchstaben in Kreisen");
    EXPECT_EQ(k.BildKlasseFromKey("M027005")->Text("DE"), "Buchstaben");
    EXPECT_EQ(k.BildKlasseFromKey("H101")->Text("DE"), "Bildmarken ohne Einordnung");
    EXPECT_EQ(k.BildKlasseFromKey("U270501"), nullptr);
    EXPECT_EQ(k.BildKlasseFromKey("X027"), nullptr);
}

TEST_F(Catalogue, WholeTreeIsCollapsedAndPlain) {
    MemoryTreeSink tree;
    // A text of spaces is trimmed to nothing and written back, which means no search: the whole
    // catalogue is shown.
    QString text = "   ";
    k.FillTree(tree, text, "DE");
    EXPECT_EQ(text, "");
    EXPECT_EQ(tree.topLevelKeys(), QStringList({"H26", "H27", "H01"}));
    EXPECT_EQ(tree.childKeys("H26"), QStringList({"M2601", "M2604"}));
    EXPECT_EQ(tree.childKeys("M2601"), QStringList({"U260101", "U260103"}));
    EXPECT_EQ(tree.count(), 12);
    EXPECT_EQ(tree.node("U270501")->text, "01 - Buchstaben in Kreisen");
    EXPECT_EQ(tree.node("U270501")->parentKey, "M2705");
    EXPECT_EQ(tree.node("H01")->text, "01 - Bildmarken ohne Einordnung");
    EXPECT_EQ(tree.updateDepth(), 0);
    EXPECT_EQ(style(tree, "H26"), "plain");
}

TEST_F(Catalogue, SearchShowsHitsBelowAndAncestors) {
    MemoryTreeSink tree;
    QString text = " kreis ";
    // The search text is changed in place: trimmed and put into capitals. Hits may lie inside a
    // word, so KREIS finds "Kreise".
    k.FillTree(tree, text, "DE");
    EXPECT_EQ(text, "KREIS");
    // The main group matches through its search words: everything below it shows.
    EXPECT_EQ(style(tree, "H26"), "bold+");
    EXPECT_EQ(style(tree, "M2601"), "bold+");
    EXPECT_EQ(style(tree, "U260101"), "bold");
    // "Vierecke" does not match, but lies below the matching main group. It is therefore shown, in
    // grey and expanded.
    EXPECT_EQ(style(tree, "M2604"), "grey+");
    EXPECT_EQ(style(tree, "U260402"), "grey");
    // Only a section matches: it shows under its grey ancestors, its siblings do not.
    EXPECT_EQ(style(tree, "H27"), "grey+");
    EXPECT_EQ(style(tree, "M2705"), "grey+");
    EXPECT_EQ(style(tree, "U270501"), "bold");
    EXPECT_EQ(style(tree, "H01"), "absent");
    EXPECT_EQ(tree.updateDepth(), 0);

    text = "ring";
    // The tree from the search before is replaced, not added to. Here the one hit comes from the
    // English search word "ring".
    k.FillTree(tree, text, "EN");
    EXPECT_EQ(tree.keys(), QStringList({"H26", "M2601", "U260101"}));
    text = "RING";
    k.FillTree(tree, text, "en"); // not exactly "EN": German words, English captions
    EXPECT_EQ(tree.keys(), QStringList({"H26", "M2601", "U260101"}));
    EXPECT_EQ(tree.node("U260101")->text, "01 - Circles, plain");
    text = "nothing like it";
    k.FillTree(tree, text, "DE");
    EXPECT_EQ(tree.count(), 0);
}

TEST_F(Catalogue, SearchReachesThreeDigitMainGroups) {
    // With three digits the main group 101 keeps its full number in the key, H101 instead of H01.
    k.setGroupLen(3);
    MemoryTreeSink tree;
    QString text = "sonnensch";
    k.FillTree(tree, text, "DE");
    EXPECT_EQ(tree.keys(), QStringList({"H101", "M101002", "U101002003"}));
    EXPECT_EQ(style(tree, "H101"), "grey+");
    EXPECT_EQ(style(tree, "U101002003"), "bold");
}

TEST_F(Catalogue, MarkSelectsTheTypedClass) {
    struct Case {
        QString typed, selected;
    };
    // Typed parts are filled up with zeros, so 27.5.1 selects U270501. Without dots, 2705 is not
    // split and selects nothing. 27.105 must not be cut to its last two digits either, since that
    // would wrongly select M2705.
    const Case cases[] = {{"27.5.1", "U270501"}, {"27", "H27"}, {"27.05", "M2705"}, {"", ""},
                          {"2705", ""},          {"99.1.1", ""},  {"27.105", ""}, {"-27", ""}};
    for (const Case& c : cases) {
        // A new tree for each case, so a selection left from the case before cannot pass for a
        // result.
        MemoryTreeSink tree;
        QString text;
        k.FillTree(tree, text, "DE");
        k.Mark(tree, c.typed);
        EXPECT_EQ(tree.selectedKey(), c.selected) << c.typed.toStdString();
    }
}

TEST_F(Catalogue, DamagedFilesAreRefusedAndLoadNothing) {
    QByteArray packed = mq::compress(plain);
    // Three kinds of damage: a changed byte in the middle of the file, a stated length of 10 that
    // is far below the real one, and a stream that lacks its last ten bytes.
    QByteArray badStream = packed;
    badStream[packed.size() / 2] = char(badStream[packed.size() / 2] ^ 0x5A);
    QByteArray lying = "MQ10" + packed.mid(packed.indexOf(','));
    const QByteArray truncated = packed.left(packed.size() - 10);
    for (const QByteArray& bad : {badStream, lying, truncated}) {
        testsupport::writeAll(dir.file("bad.HVX"), bad);
        EXPECT_THROW(k.LoadCompressed(dir.file("bad.HVX")), RuntimeError);
        // The entries loaded before, in SetUp or otherwise, must not survive a failed load.
        EXPECT_EQ(k.Count(), 0);
    }
}

TEST(clsBildklasse, CountsMarksOfAGroupInTheCountFile) {
    testsupport::TempDir dir;
    // Records keyed main group, sub-group, section: 5.1.1, 5.1.1, 5.1.2, 5.2.0, 6.0.2.
    QByteArray records;
    // The keys contain zero bytes, so their length is given as 3; otherwise 5.2.0 would end after
    // two bytes. With 11 bytes of filling a record has 14 bytes.
    for (const char* key : {"\x05\x01\x01", "\x05\x01\x01", "\x05\x01\x02", "\x05\x02\x00", "\x06\x00\x02"})
        records += QByteArray(key, 3) + QByteArray(11, 'x');
    testsupport::writeAll(dir.file(edition_files::imageCountName(15)), records);
    struct Case {
        QString group;
        qint32 count;
    };
    // A zero part at the end matches any value: 005.000.000 counts the four records of main group
    // 5, 005.001.000 the three of 5.1, and 005.001.001 two. In 006.000.002 the zero stands before
    // a given section, and the one record 6.0.2 is found.
    const Case cases[] = {{"005.000.000", 4}, {"005.001.000", 3}, {"005.001.001", 2},
                          {"006.000.002", 1}, {"007.000.000", 0}, {"006.001.000", 0}};
    for (const Case& c : cases) {
        clsBildklasse k;
        k.LoadGruppe(c.group, "t", "", "", "");
        EXPECT_EQ(k.Anzahl(15, dir.path()), c.count) << c.group.toStdString();
        // There is no count file for 16, which gives 0 rather than an error.
        EXPECT_EQ(k.Anzahl(16, dir.path()), 0);
        // The empty path works because this same object has already read the counts for 15, and
        // asking for 16 in between did not lose them.
        EXPECT_EQ(k.Anzahl(15, QString()), c.count); // from the cache
    }
    clsBildklasse k;
    k.LoadGruppe("005.000.000", "t", "", "", "");
    // A new object has nothing cached and gets no folder, so the counts read by the objects in the
    // loop are not shared with it.
    EXPECT_EQ(k.Anzahl(15, QString()), 0); // the search form's catalogue counts nothing
    EXPECT_THROW(k.Anzahl(100, dir.path()), RuntimeError);
    EXPECT_THROW(k.Anzahl(-1, dir.path()), RuntimeError);
}

} // namespace
