/*
 * Checks in which order SortListe() leaves the marks of a list for each sort key. A test fills the
 * list, giving each mark its creation number as a label, sorts, and reads the labels back as the
 * resulting order. Positions count from 1 and refer to the current order, so after a sort the same
 * position can address another mark. The expected order is that of a selection sort, including
 * what it does to equal keys, and the last test compares both on generated lists.
 */
#include "result/model/clsMarken.h"

#include "common/ZlibString.h"
#include "platform/Ansi.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <functional>

using namespace hvx;

namespace {

using Setter = std::function<void(clsMarken&, qint32, const QString&)>;

// A list whose marks carry the given values under one setter, marked by their creation
// number in SelText so the order after a sort can be read back.
class SortFixture : public ::testing::Test {
protected:
    // Writing always starts at mark 1, so a second fill() in the same test needs Init() first, or
    // it overwrites marks that are already there.
    void fill(const QStringList& values, const Setter& set) {
        for (int i = 0; i < values.size(); ++i) {
            m.setSelText(i + 1, QString::number(i + 1));
            set(m, i + 1, values.at(i));
        }
    }
    // Reads the labels from position 1 upwards: {2, 3, 1} means that the mark created second now
    // stands first.
    QList<int> order() const {
        QList<int> out;
        for (qint32 i = 1; i <= m.AnzMarken(); ++i) out << m.SelText(i).toInt();
        return out;
    }
    // The framework builds a new fixture for each test, so every test starts with an empty list.
    clsMarken m;
};

const Setter marke = [](clsMarken& l, qint32 i, const QString& v) { l.setMarke(i, v); };

// Builds the packed owner data: the number of owners, then four fields for each. One owner "Beta
// KG" gives "1|Beta KG|Ort|12345|Weg" after the fixed head. The count must match the groups that
// follow.
QByteArray ownersRecord(const QStringList& owners) {
    QStringList fields{QString::number(owners.size())};
    for (const QString& name : owners) fields << name << "Ort" << "12345" << "Weg";
    return mq::compress(toAnsi("EU1|x\t0\t\t" + fields.join(u'|')));
}

// The selection sort the order is defined by, for comparison.
QList<int> selectionOrder(QStringList keys, bool descending) {
    QList<int> order;
    for (int i = 0; i < keys.size(); ++i) order << i + 1;
    for (int u = 0; u + 1 < keys.size(); ++u) {
        // The strict comparison below keeps the first of several equal keys as the best one.
        int best = u;
        for (int j = u + 1; j < keys.size(); ++j)
            if (descending ? keys[best] < keys[j] : keys[j] < keys[best]) best = j;
        // The swap throws the displaced entry to where the best one stood, possibly past entries
        // with the same key. This is why equal keys can change their order, and why a stable sort
        // would give different results.
        if (best != u) {
            keys.swapItemsAt(u, best);
            order.swapItemsAt(u, best);
        }
    }
    return order;
}

} // namespace

TEST_F(SortFixture, EmptyAndSingleLists) {
    m.SortListe(hvx_sortierung_Marke);
    EXPECT_EQ(m.AnzMarken(), 0);
    fill({"x"}, marke);
    m.SortListe(hvx_sortierung_Marke);
    EXPECT_EQ(order(), QList<int>({1}));
}

TEST_F(SortFixture, DefaultRestoresCreationOrderAndSortsDoNotRefine) {
    fill({"c", "a", "b"}, marke);
    m.SortListe(hvx_sortierung_Marke);
    EXPECT_EQ(order(), QList<int>({2, 3, 1}));
    EXPECT_EQ(m.Marke(1), "a");
    m.setTreffer(2, "z"); // mark 2 of the sorted order is the third created
    m.SortListe(hvx_sortierung_Default);
    EXPECT_EQ(order(), QList<int>({1, 2, 3}));
    // Values travel with their mark: "z" was written at position 2 of the sorted order, which held
    // the third created mark, and is found at position 3 once the order of creation is back.
    EXPECT_EQ(m.Treffer(3), "z");
    m.SortListe(hvxSortierung(77)); // unknown keys keep the order of creation
    EXPECT_EQ(order(), QList<int>({1, 2, 3}));
}

TEST_F(SortFixture, EqualKeysAreNotKeptInCreationOrder) {
    fill({"B", "B", "A"}, marke);
    m.SortListe(hvx_sortierung_Marke);
    // "A" changes places with the first "B", which lands behind the second one: 1 2 3 becomes 3 2
    // 1. A stable sort would give 3 1 2.
    EXPECT_EQ(order(), QList<int>({3, 2, 1}));
}

TEST_F(SortFixture, ByAnswer) {
    const hvx_Antwort answers[] = {hvx_antwort_Unbeantwortet, hvx_antwort_Ja, hvx_antwort_Nein, hvx_antwort_Hinweis,
                                   hvx_antwort_Erstbearbeitung};
    for (int i = 0; i < 5; ++i) {
        m.setSelText(i + 1, QString::number(i + 1));
        m.setAntwort(i + 1, answers[i]);
        // Equal hit words leave the answer alone to decide the order.
        m.setTreffer(i + 1, "same");
    }
    m.SortListe(hvx_sortierung_Antwort);
    // 8, then yes, hint, no, unanswered.
    EXPECT_EQ(order(), QList<int>({5, 2, 4, 3, 1}));
    // Within a group by hit word.
    m.Init();
    fill({"b", "a"}, [](clsMarken& l, qint32 i, const QString& v) {
        l.setAntwort(i, hvx_antwort_Ja);
        l.setTreffer(i, v);
    });
    m.SortListe(hvx_sortierung_Antwort);
    EXPECT_EQ(order(), QList<int>({2, 1}));
}

TEST_F(SortFixture, TextKeysAreUpperCased) {
    struct Case { hvxSortierung by; Setter set; };
    const Case cases[] = {
        {hvx_sortierung_Marke, marke},
        {hvx_sortierung_Treffer, [](clsMarken& l, qint32 i, const QString& v) { l.setTreffer(i, v); }},
        {hvx_sortierung_Klassen, [](clsMarken& l, qint32 i, const QString& v) { l.setKlassen(i, v); }},
    };
    for (const Case& c : cases) {
        m.Init();
        fill({"b", "A", "c"}, c.set);
        m.SortListe(c.by);
        EXPECT_EQ(order(), QList<int>({2, 1, 3})) << c.by;
    }
}

TEST_F(SortFixture, RegisterNumbersRightAligned) {
    const Setter regNr = [](clsMarken& l, qint32 i, const QString& v) { l.setRegNr(i, v); };
    // As plain text "1000" would come before "999"; aligned to the right, the shorter number is
    // the smaller one.
    fill({"1000", "999"}, regNr);
    m.SortListe(hvx_sortierung_RegNr);
    EXPECT_EQ(order(), QList<int>({2, 1}));
    m.Init();
    // The last ten characters of the second number are "0000000001", which sorts before
    // "0000000002" although the whole number is larger.
    fill({"0000000002", "90000000001"}, regNr); // 11 characters: keyed by the last 10
    m.SortListe(hvx_sortierung_RegNr);
    EXPECT_EQ(order(), QList<int>({2, 1}));
}

TEST_F(SortFixture, ReferencesAndPercentagesDescending) {
    const Setter allOver = [](clsMarken& l, qint32 i, const QString& v) { l.setAllOver(i, qint16(v.toInt())); };
    fill({"5", "85", "100"}, allOver);
    m.SortListe(hvx_sortierung_Fundstelle);
    // Compared as bare text in descending order, "85" and "5" would both precede "100"; the
    // percentages have to compare as numbers.
    EXPECT_EQ(order(), QList<int>({3, 2, 1}));

    m.Init();
    fill({"85", "12/2005", "7%", "abc"},
         [](clsMarken& l, qint32 i, const QString& v) { l.setFundstelle(i, v); });
    m.SortListe(hvx_sortierung_Fundstelle);
    // Keys "085", "12/2005", "007", "abc" (a short non-number stays as it is).
    EXPECT_EQ(order(), QList<int>({4, 2, 1, 3}));
}

TEST_F(SortFixture, EmptyReferenceIsDecodedAndStored) {
    QByteArray fix(100, '\0');
    fix.replace(23, 3, "7  ");
    // The explicit length is needed because the bytes start with zeros, which would otherwise end
    // the text at once. Read with the highest byte first they give 2, and together with "7" and
    // the year 2000 they become "2000/007/00002".
    fix.replace(26, 4, QByteArray("\x00\x00\x00\x02", 4));
    fix.replace(30, 2, QByteArray("\x07\xD0", 2)); // 2000
    m.setSelText(1, "1");
    m.setStringFix(1, fix);
    m.setSelText(2, "2");
    m.setFundstelle(2, "1999/001/00001");
    m.SortListe(hvx_sortierung_Fundstelle);
    EXPECT_EQ(order(), QList<int>({1, 2}));
    EXPECT_EQ(m.FirmenOrt(1), "2000/007/00002");
}

TEST_F(SortFixture, ByOwnerContainingTheHitWord) {
    m.setSelText(1, "1");
    m.setTreffer(1, "zeta");
    // The hit word matches the second owner, so the key comes from "Zeta-Werke AG" and not from
    // the first name, "Alpha GmbH".
    m.setStringVar(1, ownersRecord({"Alpha GmbH", "Zeta-Werke AG"}));
    m.setSelText(2, "2");
    m.setTreffer(2, "beta");
    m.setStringVar(2, ownersRecord({"Beta KG"}));
    m.setSelText(3, "3");
    m.setTreffer(3, "nothing");
    m.setStringVar(3, ownersRecord({"Omega"}));
    m.setSelText(4, "4");
    m.setTreffer(4, QString::fromUtf8("müller"));
    m.setStringVar(4, ownersRecord({QString::fromUtf8("Müller")}));
    m.SortListe(hvx_sortierung_Inhaber);
    // No match (3, and 4 whose folded name no longer holds the umlaut) gives an empty key.
    EXPECT_EQ(order(), QList<int>({3, 4, 2, 1}));
    EXPECT_EQ(m.InhaberName(4), "Zeta-Werke AG"); // mark 4 is now the first created
}

TEST_F(SortFixture, ByOwnerSkipsDeliveryAddressesAndUsesFirstOwnerWithoutHitWord) {
    m.setSelText(1, "1");
    // The first entry contains the hit word too but is passed over as a delivery address, so
    // "Kanzlei Zwei" supplies the key.
    m.setTreffer(1, "kanzlei");
    m.setStringVar(1, ownersRecord({"Correspondence: Kanzlei", "Kanzlei Zwei"}));
    m.setSelText(2, "2");
    m.setStringVar(2, ownersRecord({"Anton"}));
    m.SortListe(hvx_sortierung_Inhaber);
    EXPECT_EQ(order(), QList<int>({2, 1}));
    EXPECT_EQ(m.InhaberName(2), "Kanzlei Zwei");
    EXPECT_EQ(m.InhaberName(1), "Anton");
}

TEST_F(SortFixture, ByFirstOwnerFolded) {
    // "Aaron" is the second owner of every mark and must not count; otherwise all keys would be
    // equal. The apostrophe has to go as well, since "O'" would sort before "OE".
    fill({QString::fromUtf8("Österreich AG"), "Beta", "O'Neil"},
         [](clsMarken& l, qint32 i, const QString& v) { l.setStringVar(i, ownersRecord({v, "Aaron"})); });
    m.SortListe(hvx_sortierung_FirstInhaber);
    // "OESTERREICH AG" < "ONEIL"; both after "BETA".
    EXPECT_EQ(order(), QList<int>({2, 1, 3}));
}

TEST_F(SortFixture, MarksAppendedAfterASortComeLast) {
    fill({"c", "a", "b"}, marke);
    m.SortListe(hvx_sortierung_Marke);
    m.setSelText(4, "4");
    // "0" would sort before the letters, yet the mark stays last: a sort applies once and is not
    // kept up for later writes.
    m.setMarke(4, "0");
    EXPECT_EQ(order(), QList<int>({2, 3, 1, 4}));
}

TEST_F(SortFixture, LoweredCountKeepsSlotsAddressable) {
    fill({"c", "a", "b"}, marke);
    m.setAnzMarken(1);
    // Just one mark is counted now, so nothing moves, and slots 2 and 3 keep their contents.
    m.SortListe(hvx_sortierung_Marke);
    m.setMarke(3, "again");
    EXPECT_EQ(m.Marke(3), "again");
    EXPECT_EQ(m.SelText(3), "3");
}

TEST_F(SortFixture, SameOrderAsTheSelectionSort) {
    // The fixed seed repeats the same lists in every run, so a failure can be reproduced.
    QRandomGenerator rng(4711);
    for (int round = 0; round < 20; ++round) {
        m.Init();
        QStringList keys;
        const int n = 1 + int(rng.bounded(60));
        // Only 4 * 3 = 12 different keys exist, so a list of more than 12 marks is sure to hold
        // equal ones, the case in which sort methods differ.
        for (int i = 0; i < n; ++i) keys << QString(QChar(u'A' + rng.bounded(4))) + QChar(u'a' + rng.bounded(3));
        fill(keys, marke);
        m.SortListe(hvx_sortierung_Marke);
        // The keys need no upper-casing here: each is one capital and one small letter, so folding
        // does not change how they compare.
        ASSERT_EQ(order(), selectionOrder(keys, false)) << keys.join(',').toStdString();
        QStringList upper;
        for (const QString& k : keys) upper << k.toUpper();
        m.Init();
        fill(keys, [](clsMarken& l, qint32 i, const QString& v) { l.setFundstelle(i, v + "xyz"); });
        // The expected keys must be folded and extended just as the stored references are: "Ab" is
        // stored as "Abxyz" and compared as "ABXYZ".
        for (QString& k : upper) k += "XYZ";
        m.SortListe(hvx_sortierung_Fundstelle);
        ASSERT_EQ(order(), selectionOrder(upper, true)) << keys.join(',').toStdString();
    }
}
