// The result tree over a result built here: keys, captions, counts, colours and images of
// every grouping, the answer filter, the expanded states across a rebuild, and builds
// asked for from an event the running build lets through.

#include "ResultTreeFixture.h"
#include "common/ZlibString.h"
#include "platform/Ansi.h"
#include "platform/Progress.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace hvx;
using namespace resulttree;

namespace {

// The owner is the third field between the bars. Records are stored as compressed ANSI bytes, so a
// test owner has to survive that conversion to come back unchanged.
QByteArray ownerRecord(const QString& owner) {
    return mq::compress(toAnsi(QStringLiteral("EU1|x\t0\t\t1|") + owner + QStringLiteral("|Ort|12345|Weg")));
}

class ResultTreeTest : public TreeFixture {};

// ---- List nodes ------------------------------------------------------------------------

TEST_F(ResultTreeTest, ListNodeCaptionColoursAndSelection) {
    list(1, hvx_recherche_Inhaber, "Meier");
    list(2, hvx_recherche_Aehnlich, "Sonne");
    // The total is set without adding marks, which shows that the caption takes it from the list
    // and does not count.
    result.setAnzMarken(2, 12);
    // A list of this type gets no node, so L3 is missing below while the later lists keep their
    // numbers.
    list(3, hvx_recherche_None, "closed");
    list(4, hvx_recherche_Domain, "web");
    list(5, hvx_recherche_Vorrecherche, "pre");
    list(6, hvx_recherche_Firmen, "firm");
    build();

    EXPECT_EQ(tree.topLevelKeys(), QStringList({"L1", "L2", "L4", "L5", "L6"}));
    EXPECT_EQ(text("L2"), QString::fromUtf8("Ähnlichkeitsrecherche \"Sonne\" (12)"));
    EXPECT_EQ(tree.node("L2")->value.toInt(), 2);
    const std::pair<const char*, qint32> colours[] = {
        {"L1", 46335}, {"L2", 0}, {"L4", 2403182}, {"L5", qint32(hvxGray)}, {"L6", 46335}};
    for (const auto& [key, colour] : colours) {
        const auto* n = tree.node(key);
        EXPECT_EQ(n->foreColor, colour) << key;
        EXPECT_EQ(n->backColor, 16777215) << key;
        EXPECT_TRUE(n->bold && n->expanded) << key;
        EXPECT_EQ(n->image, TreeImage::named("close"));
        EXPECT_EQ(n->expandedImage, TreeImage::named("open"));
    }
    // After a build the first list is selected.
    EXPECT_EQ(tree.selectedKey(), "L1");
    // Depth 0 with one ended update means that beginning and ending were paired and that the whole
    // build ran inside a single update.
    EXPECT_EQ(tree.updateDepth(), 0);
    EXPECT_EQ(tree.updatesEnded(), 1);
}

TEST_F(ResultTreeTest, EmptyResultClearsTheTreeWithoutAnUpdate) {
    // A leftover node, so that an empty tree afterwards proves the clearing.
    tree.add({}, "old", "old", {});
    result.Init();
    build();
    EXPECT_EQ(tree.count(), 0);
    EXPECT_EQ(tree.updatesEnded(), 0);
}

TEST_F(ResultTreeTest, UnknownGroupingLeavesTheListNodeAlone) {
    list(1, hvx_recherche_Identisch, "x");
    mark(1, 15, {"A"});
    // A value that matches none of the groupings used in these tests. The list node is still made
    // and expanded, but the mark gets no node.
    result.setGruppierung(1, hvxGruppierung(7));
    build();
    EXPECT_EQ(tree.count(), 1);
    EXPECT_TRUE(tree.node("L1")->expanded);
}

// ---- Grouping by register --------------------------------------------------------------

TEST_F(ResultTreeTest, RegisterNodesCountByAnswerFilter) {
    list(2, hvx_recherche_Aehnlich, "Sonne");
    for (int i = 1; i <= 17; ++i)
        mark(2, 3, {QStringLiteral("M%1").arg(i), i <= 2 ? hvx_antwort_Ja : hvx_antwort_Unbeantwortet});
    // Slot and register number can differ: slot 3 stands for register 15. Keys and node values use
    // the slot, as in L2B3 and 3, while the caption takes its name from register 15.
    result.Bestand(2)->setBestandsIndex(3, 15);
    // An active register gets a node even without marks, with a count of 0.
    activate(2, 45); // active without marks

    build();
    EXPECT_EQ(text("L2B3"), "17 - Deutsche Marken");
    EXPECT_EQ(tree.node("L2B3")->value.toInt(), 3);
    EXPECT_EQ(text("L2B3M17"), "M17");
    EXPECT_EQ(tree.node("L2B3M17")->value.toInt(), 17);
    EXPECT_EQ(text("L2B45"), "0 - EU-Marken");
    EXPECT_EQ(tree.childCount("L2B45"), 0);

    build("EN", hvx_Filterung_Ja);
    EXPECT_EQ(text("L2B3"), "2 - German marks");
    // Marks keep their own numbers under a filter, so a key such as L2B3M2 points to the same mark
    // in every view.
    EXPECT_EQ(tree.childKeys("L2B3"), QStringList({"L2B3M1", "L2B3M2"}));
    EXPECT_TRUE(text("L2").endsWith("(17)")) << qPrintable(text("L2")); // the list keeps its total

    build("DE", hvx_Filterung_Unbeantwortet);
    // 17 marks less the 2 answered yes.
    EXPECT_EQ(text("L2B3"), "15 - Deutsche Marken");
    EXPECT_EQ(tree.childCount("L2B3"), 15);
}

TEST_F(ResultTreeTest, MarkTextsImagesAndColours) {
    list(1, hvx_recherche_Identisch, "x");
    // The outer blanks are trimmed for display, and a text that is blank or empty after that gives
    // way to the Id.
    mark(1, 15, {"  Sonne  ", hvx_antwort_Ja});
    mark(1, 15, {"   ", hvx_antwort_Nein, "DE301"});
    mark(1, 15, {"", hvx_antwort_Hinweis, "DE302"});
    // Letters that an ANSI text could not hold have to reach the node intact.
    mark(1, 15, {QString::fromUtf8("Кот"), hvx_antwort_Kontrollbearbeitung});
    // Marks updated online are coloured by status, refused ones red and this registered one blue.
    // The first mark, which is not online, gets no colour at all.
    mark(1, 15,
         {"Online refused", hvx_antwort_Unbeantwortet, "DE305", {}, {}, 0, true, hvx_status_Versagung});
    mark(1, 15,
         {"Online current", hvx_antwort_Unbeantwortet, "DE306", {}, {}, 0, true, hvx_status_Eintragung});
    build();

    struct Expect {
        const char* key;
        QString text;
        TreeImage image;
    };
    const Expect expected[] = {
        {"L1B15M1", "Sonne", TreeImage::named("green")},
        {"L1B15M2", "DE301", TreeImage::named("red")},
        {"L1B15M3", "DE302", TreeImage::named("yellow")},
        {"L1B15M4", QString::fromUtf8("Кот"), TreeImage::numbered(9)}, // shown as it is
        {"L1B15M5", "Online refused", TreeImage::none()},
    };
    for (const Expect& e : expected) {
        EXPECT_EQ(text(e.key), e.text) << e.key;
        EXPECT_EQ(tree.node(e.key)->image, e.image) << e.key;
    }
    EXPECT_FALSE(tree.node("L1B15M1")->hasForeColor);
    // Colours keep red in the lowest byte and blue in the third, hence the shift by 16 in the next
    // check.
    EXPECT_EQ(tree.node("L1B15M5")->foreColor, 150);       // red 150
    EXPECT_EQ(tree.node("L1B15M6")->foreColor, 148 << 16); // blue 148

    // With this flag on, the blue of current online marks is dropped while the red of refused ones
    // stays.
    result.setVantrelGo(1, true);
    build();
    EXPECT_EQ(tree.node("L1B15M5")->foreColor, 150);
    EXPECT_FALSE(tree.node("L1B15M6")->hasForeColor);
}

TEST_F(ResultTreeTest, FilteredMarksWithAnswersEightAndNineOnlyUnfiltered) {
    list(1, hvx_recherche_Identisch, "x");
    // This answer belongs to none of the filters, not even the one for unanswered marks, so the
    // mark shows up in the unfiltered tree alone.
    mark(1, 15, {"a", hvx_antwort_Erstbearbeitung});
    mark(1, 15, {"b", hvx_antwort_Unbeantwortet});
    for (hvx_Filterung f : {hvx_Filterung_Ja, hvx_Filterung_Nein, hvx_Filterung_Hinweis}) {
        build("DE", f);
        // The register node itself remains, here with no marks below it.
        EXPECT_EQ(tree.childCount("L1B15"), 0);
    }
    build("DE", hvx_Filterung_Unbeantwortet);
    EXPECT_EQ(tree.childKeys("L1B15"), QStringList({"L1B15M2"}));
    build();
    EXPECT_EQ(tree.childCount("L1B15"), 2);
}

TEST_F(ResultTreeTest, HiddenAndPresearchListsShowGreyRegisters) {
    list(1, hvx_recherche_Aehnlich, "hidden");
    result.setHidden(1, true);
    mark(1, 15, {"a"});
    list(2, hvx_recherche_Vorrecherche, "pre");
    mark(2, 15, {"b"});
    list(3, hvx_recherche_Aehnlich, "plain");
    // An online mark would be coloured itself. The check on L3B15 shows that its colour does not
    // spread to the register node.
    mark(3, 15, {"c", hvx_antwort_Unbeantwortet, "DE1", {}, {}, 0, true, hvx_status_Eintragung});
    result.setHidden(3, false);
    build();
    // The grey applies to the register level; the node of a hidden list stays black.
    EXPECT_EQ(tree.node("L1")->foreColor, 0);
    EXPECT_EQ(tree.node("L1B15")->foreColor, qint32(hvxGray));
    EXPECT_EQ(tree.node("L2B15")->foreColor, qint32(hvxGray));
    EXPECT_EQ(tree.node("L3B15")->foreColor, 0);
    EXPECT_FALSE(tree.node("L1B15M1")->hasForeColor); // marks of hidden lists are not greyed
}

TEST_F(ResultTreeTest, ExpandedSecondLevelNodesSurviveARebuild) {
    list(1, hvx_recherche_Identisch, "x");
    mark(1, 15, {"a"});
    mark(1, 45, {"b"});
    list(2, hvx_recherche_Identisch, "y");
    mark(2, 15, {"c"});
    result.setGruppierung(2, hvx_gruppierung_Treffer);
    // The hit word is set on the mark that already exists. It becomes part of the group key, L2TC.
    result.Bestand(2)->Marken(15)->setTreffer(1, "C");
    build();
    tree.setExpanded("L1B15", true);
    tree.setExpanded("L2TC", true);
    // Collapsed on purpose: list nodes are opened again by a build, so just the second level can
    // show that a state was kept.
    tree.setExpanded("L1", false);
    // Another language changes the captions but not the keys, and the kept states are matched by
    // key.
    build("EN", hvx_Filterung_Ungefiltert, true);
    EXPECT_TRUE(tree.isExpanded("L1B15"));
    EXPECT_TRUE(tree.isExpanded("L2TC"));
    EXPECT_FALSE(tree.isExpanded("L1B45"));
    EXPECT_TRUE(tree.isExpanded("L1"));
    EXPECT_EQ(tree.selectedKey(), "L1");
}

// ---- Grouping by owner and by hit word -------------------------------------------------

TEST_F(ResultTreeTest, OwnerGroupsFoldCaseAndAccents) {
    list(2, hvx_recherche_Aehnlich, "Sonne");
    result.setGruppierung(2, hvx_gruppierung_Inhaber);
    // The first two owners fold to one key, since ü is spelled out as UE and case is ignored.
    // "Correspondence:" counts as no owner and lands in the group with a blank key, shown as "?".
    const QString owners[] = {QString::fromUtf8("Müller GmbH"), "MUELLER GMBH",
                              "Correspondence:", QString::fromUtf8("Œuvre AG"), "Other"};
    for (const QString& o : owners) {
        const qint32 mdx =
            mark(2, 15, {o.left(3), o == "Other" ? hvx_antwort_Ja : hvx_antwort_Unbeantwortet});
        result.Bestand(2)->Marken(15)->setStringVar(mdx, ownerRecord(o));
    }
    build();
    // Groups appear in the order in which their owners are first met, not alphabetically.
    EXPECT_EQ(tree.childKeys("L2"), QStringList({"L2IMUELLER GMBH", "L2I ", "L2IOEUVRE AG", "L2IOTHER"}));
    EXPECT_EQ(text("L2IMUELLER GMBH"), "2 - MUELLER GMBH"); // the owner text of the last mark
    // The node value keeps the owner text of the first mark in the group, whereas the caption
    // above was overwritten by the last one.
    EXPECT_EQ(tree.node("L2IMUELLER GMBH")->value.toString(), QString::fromUtf8("Müller GmbH"));
    EXPECT_EQ(tree.childKeys("L2IMUELLER GMBH"), QStringList({"L2B15M1", "L2B15M2"}));
    EXPECT_EQ(text("L2I "), "1 - ?");
    EXPECT_EQ(text("L2IOEUVRE AG"), QString::fromUtf8("1 - Œuvre AG")); // beyond Latin-1, shown as it is
    EXPECT_EQ(tree.node("L2IMUELLER GMBH")->image, TreeImage::named("close"));
    EXPECT_FALSE(tree.node("L2IMUELLER GMBH")->expanded);

    build("DE", hvx_Filterung_Ja);
    // Owner groups without a visible mark are removed, unlike register nodes, which stay with a
    // count of 0.
    EXPECT_EQ(tree.childKeys("L2"), QStringList({"L2IOTHER"}));
    EXPECT_EQ(text("L2IOTHER"), "1 - Other");
}

TEST_F(ResultTreeTest, HitWordGroupsAndMarksWithoutHitWord) {
    list(2, hvx_recherche_Aehnlich, "Sonne");
    result.setGruppierung(2, hvx_gruppierung_Treffer);
    mark(2, 15, {"Sonnenhof", hvx_antwort_Unbeantwortet, "DE1", "SONNE"});
    // No hit word at all: the group key is then just the prefix, L2T.
    mark(2, 15, {"", hvx_antwort_Unbeantwortet, "DE2"});
    mark(2, 45, {"Sonne", hvx_antwort_Unbeantwortet, "EM3", "SONNE"});
    mark(2, 45, {"x", hvx_antwort_Unbeantwortet, "EM4"});
    // The caption for marks without a hit word is the same in both languages.
    for (const char* lang : {"DE", "EN"}) {
        build(lang);
        EXPECT_EQ(tree.childKeys("L2"), QStringList({"L2TSONNE", "L2T"}));
        EXPECT_EQ(text("L2TSONNE"), "2 - SONNE");
        EXPECT_EQ(text("L2T"), "2 - ohne Treffer -");
        // One hit word collects marks from different registers, and each mark keeps the register
        // slot in its key.
        EXPECT_EQ(tree.childKeys("L2TSONNE"), QStringList({"L2B15M1", "L2B45M1"}));
        EXPECT_EQ(text("L2B15M2"), ""); // no Id in place of an empty text here
    }
}

// A group's caption counts the marks that entered it, also when the tree refused one.
class RefusingSink : public MemoryTreeSink {
public:
    bool add(const QString& parentKey, const QString& key, const QString& text, const QVariant& value) override {
        // Reports failure for one chosen key without storing it, as a tree does that will not take
        // a node.
        return key != refused && MemoryTreeSink::add(parentKey, key, text, value);
    }
    QString refused;
};

TEST_F(ResultTreeTest, GroupCaptionsCountOnlyTheMarksThatEntered) {
    list(2, hvx_recherche_Aehnlich, "Sonne");
    // The marks become M1 and M2 under SONNE and M3 under MOND, with the same word used as hit
    // word and as owner so that both groupings give the same groups.
    for (const char* word : {"SONNE", "SONNE", "MOND"}) {
        const qint32 mdx = mark(2, 15, {"m", hvx_antwort_Unbeantwortet, {}, word});
        result.Bestand(2)->Marken(15)->setStringVar(mdx, ownerRecord(QString::fromLatin1(word)));
    }
    for (const hvxGruppierung g : {hvx_gruppierung_Inhaber, hvx_gruppierung_Treffer}) {
        result.setGruppierung(2, g);
        for (const QString& refused : {QStringLiteral("L2B15M2"), QStringLiteral("L2B15M3")}) {
            // A new sink for each case, so nothing is carried over from the build before.
            RefusingSink sink;
            sink.refused = refused;
            result.BuildTree(sink, "DE", hvx_Filterung_Ungefiltert, false);
            const QString prefix = g == hvx_gruppierung_Inhaber ? "L2I" : "L2T";
            const bool second = refused.endsWith('2');
            EXPECT_EQ(sink.node(prefix + "SONNE")->text, second ? "1 - SONNE" : "2 - SONNE");
            // With M2 refused, SONNE counts 1 of its 2 marks. With M3 refused, the MOND node stays
            // and says 0, since it is the count that follows the tree and not the existence of the
            // group.
            EXPECT_EQ(sink.node(prefix + "MOND")->text, second ? "1 - MOND" : "0 - MOND");
        }
    }
}

// Owner and check groupings remove groups left empty by the filter. That cleanup has to keep to
// its own list, otherwise the empty register node L1B15 of list 1 would be lost while lists 2 and
// 3 are built.
TEST_F(ResultTreeTest, BuildingAListNeverRemovesNodesOfAnother) {
    list(1, hvx_recherche_Aehnlich, "by register");
    mark(1, 15, {"a"});
    mark(1, 45, {"b", hvx_antwort_Ja});
    list(2, hvx_recherche_Aehnlich, "by owner");
    result.setGruppierung(2, hvx_gruppierung_Inhaber);
    mark(2, 15, {"c", hvx_antwort_Ja});
    list(3, hvx_recherche_Aehnlich, "by check");
    result.setGruppierung(3, hvx_gruppierung_Filter);
    mark(3, 15, {"d", hvx_antwort_Ja});
    build("DE", hvx_Filterung_Ja);
    EXPECT_TRUE(tree.contains("L1B15")); // childless under the filter, and kept
    EXPECT_EQ(tree.childCount("L1B15"), 0);
    EXPECT_EQ(tree.childCount("L1B45"), 1);
    EXPECT_EQ(tree.childCount("L2"), 1);
    EXPECT_EQ(tree.childCount("L3"), 1);
}

// ---- Builds asked for while one runs ---------------------------------------------------

class DepthSink : public MemoryTreeSink {
public:
    void beginUpdate() override {
        MemoryTreeSink::beginUpdate();
        // Read after the base class has counted the new level. A build started inside another
        // would show here as depth 2.
        maxDepth = std::max(maxDepth, updateDepth());
    }
    int maxDepth = 0;
};

class RebuildingPump : public EventPump {
public:
    RebuildingPump(clsResult& r, TreeSink& t) : result(r), tree(t) {}
    void pump() override {
        ++calls;
        // The first call alone asks for another build, with other arguments. The second build is
        // given this same pump, and without the condition it would keep asking for more.
        if (calls == 1) result.BuildTree(tree, "EN", hvx_Filterung_Ja, false, this);
    }
    clsResult& result;
    TreeSink& tree;
    int calls = 0;
};

TEST_F(ResultTreeTest, ABuildAskedForFromAPumpedEventRunsAfterTheRunningOne) {
    list(1, hvx_recherche_Aehnlich, "x");
    // Enough marks for the running build to reach the pump at least once, half of them answered
    // yes.
    for (int i = 0; i < 2000; ++i)
        mark(1, 15, {"m", i % 2 ? hvx_antwort_Ja : hvx_antwort_Nein});
    DepthSink sink;
    RebuildingPump pump(result, sink);
    result.BuildTree(sink, "DE", hvx_Filterung_Ungefiltert, false, &pump);
    // The request from inside the pump was put off until the running build had ended, hence two
    // updates one after the other and none nested.
    EXPECT_EQ(sink.maxDepth, 1);
    EXPECT_EQ(sink.updatesEnded(), 2);
    EXPECT_EQ(sink.node("L1B15")->text, "1000 - German marks"); // the newest arguments won
    EXPECT_LT(pump.calls, 100);                                 // paced by time, not once per mark
}

} // namespace

// One list built again after its grouping changed gives the nodes a whole build gives,
// under every answer filter, leaves the other lists alone and keeps expanded nodes.
TEST_F(ResultTreeTest, OneListBuiltAgainMatchesAWholeBuild) {
    list(1, hvx::hvx_recherche_Aehnlich, QStringLiteral("Sonne"));
    list(2, hvx::hvx_recherche_Aehnlich, QStringLiteral("Mond"));
    // Owners that fold to one group across registers, and groups whose marks one filter hides.
    const QString owners[] = {QString::fromUtf8("Müller GmbH"), QStringLiteral("Other"), QStringLiteral("MUELLER GMBH"),
                              QString(), QStringLiteral("Other"), QStringLiteral("Third")};
    // Even i goes to register 45 and odd i to 15. Register 15 so holds Other, an empty owner and
    // Third, and register 45 holds Müller GmbH, MUELLER GMBH and Other. The answers run 0, 1, 2,
    // 3, 0, 1, so each filter hides some of the marks.
    for (int i = 0; i < 6; ++i) {
        const qint32 mdx = mark(1, i % 2 ? 15 : 45,
                                MarkSpec(QStringLiteral("MARKE %1").arg(i), hvx::hvx_Antwort(i % 4), {},
                                         i % 3 ? QStringLiteral("SONNE") : QStringLiteral("SOHN")));
        result.Bestand(1)->Marken(i % 2 ? 15 : 45)->setStringVar(mdx, ownerRecord(owners[i]));
        mark(2, 15, MarkSpec(QStringLiteral("MOND %1").arg(i)));
    }
    for (hvx::hvx_Filterung f : {hvx::hvx_Filterung_Ungefiltert, hvx::hvx_Filterung_Ja, hvx::hvx_Filterung_Unbeantwortet}) {
        // A whole build sets the starting point for this filter. After it, only list 1 is built
        // again in this tree.
        build(QStringLiteral("DE"), f);
        // A mark of the user's in list 2, which a build reaching beyond list 1 could disturb.
        tree.setExpanded(QStringLiteral("L2B15"), true);
        for (hvx::hvxGruppierung g : {hvx::hvx_gruppierung_Treffer, hvx::hvx_gruppierung_Inhaber, hvx::hvx_gruppierung_Filter,
                                      hvx::hvx_gruppierung_Bestand}) {
            result.setGruppierung(1, g);
            result.BuildTreeList(tree, 1, QStringLiteral("DE"), f);
            // The reference is built from nothing, so leftovers of the previous grouping in the
            // other tree would show up as extra keys.
            hvx::MemoryTreeSink whole;
            whole.setExpanded(QStringLiteral("L1B15"), true);
            result.BuildTree(whole, QStringLiteral("DE"), f);
            // Has to stop the test on a difference, because the loop looks up each key in both
            // trees and uses the nodes without a null check.
            ASSERT_EQ(tree.keys(), whole.keys()) << int(g) << " " << int(f);
            for (const QString& key : whole.keys()) {
                const auto* a = tree.node(key);
                const auto* b = whole.node(key);
                EXPECT_EQ(a->text, b->text) << key.toStdString();
                EXPECT_EQ(a->value, b->value) << key.toStdString();
                EXPECT_EQ(a->image, b->image) << key.toStdString();
                EXPECT_EQ(a->foreColor, b->foreColor) << key.toStdString();
                EXPECT_EQ(a->bold, b->bold) << key.toStdString();
            }
            EXPECT_TRUE(tree.isExpanded(QStringLiteral("L2B15"))); // list 2 untouched
        }
    }
    result.setGruppierung(1, hvx::hvx_gruppierung_Inhaber);
    result.BuildTreeList(tree, 1);
    // In the order each owner is first met, register 15 before 45.
    EXPECT_EQ(tree.childKeys(QStringLiteral("L1")), QStringList({"L1IOTHER", "L1I ", "L1ITHIRD", "L1IMUELLER GMBH"}));
    // The group joins M1 of register 15 (i = 1) with M3 of register 45 (i = 4).
    EXPECT_EQ(tree.childKeys(QStringLiteral("L1IOTHER")), QStringList({"L1B15M1", "L1B45M3"}));
    result.setGruppierung(1, hvx::hvx_gruppierung_Bestand);
    // Switches back to registers first, so that L1B15 exists and can be expanded before the build
    // that has to keep it.
    result.BuildTreeList(tree, 1);
    tree.setExpanded(QStringLiteral("L1B15"), true);
    result.BuildTreeList(tree, 1);
    EXPECT_TRUE(tree.isExpanded(QStringLiteral("L1B15"))); // kept through the rebuild
    // Without the list's node the whole tree is built.
    hvx::MemoryTreeSink empty;
    result.BuildTreeList(empty, 1);
    // A node of list 2 proves the full build, since the call asked for list 1.
    EXPECT_TRUE(empty.contains(QStringLiteral("L2B15M1")));
}
