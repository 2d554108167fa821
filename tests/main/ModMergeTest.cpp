#include "main/browser/ModMerge.h"

#include "MergeFixture.h"
#include "platform/Currency.h"
#include "platform/ErrorPrompt.h"

#include <gtest/gtest.h>

using namespace hvx;
using namespace mergetest;

namespace {

constexpr auto U = hvx_antwort_Unbeantwortet;
constexpr auto J = hvx_antwort_Ja;
constexpr auto N = hvx_antwort_Nein;
constexpr auto H = hvx_antwort_Hinweis;

// The orders whose records lists 1 and 2 took under an unanswered confirmation.
const clsResult::UnbestaetigterAuftrag kOrder1{QStringLiteral("4712"), Currency::fromRaw(3000), 15};
const clsResult::UnbestaetigterAuftrag kOrder2{QStringLiteral("4713"), Currency::fromRaw(10000), 0};

// List 1 and list 2 of every region case. A is in both lists under different register
// slots, B and E in both in the same slot, D and F (twice) only in list 1, C (twice, in two
// slots) only in list 2. Both lists were searched online (10.50 and 4.25), each with an
// order that may have been charged; list 2's copy of B was brought up to date online.
void twoLists(clsResult& r) {
    addList(r, 1, QStringLiteral("Eins"),
            {{15, "A", N}, {15, "B", J}, {15, "D", U}, {15, "F", N}, {15, "F", U}, {45, "E", hvx_antwort_Erstbearbeitung}});
    addList(r, 2, QStringLiteral("Zwei"),
            {{15, "B", U, {}, true}, {15, "C", U}, {35, "A", H}, {45, "E", hvx_antwort_Kontrollbearbeitung}, {45, "C", J}},
            hvx_recherche_Identisch);
    r.setOnlineRecherche(1, true);
    r.setOnlineRechercheKosten(1, Currency::fromRaw(105000));
    r.setOnlineRechercheAnzahl(1, 7);
    r.setOnlineRecherche(2, true);
    r.setOnlineRechercheKosten(2, Currency::fromRaw(42500));
    r.setOnlineRechercheAnzahl(2, 3);
    r.addUnbestaetigterAuftrag(1, kOrder1);
    r.addUnbestaetigterAuftrag(2, kOrder2);
}

struct RegionCase {
    const char* key;
    QStringList hits;
    qint64 kostenRaw;
    qint16 anzahl;
};

class ModMergeRegions : public ::testing::TestWithParam<RegionCase> {};

TEST_P(ModMergeRegions, TakesEachMarkOnceWithCombinedAnswersAndSummedCosts) {
    const RegionCase& c = GetParam();
    clsResult r;
    twoLists(r);
    ScriptedPrompt prompt;
    QList<std::pair<qint16, bool>> builds;
    ModMerge::Input in{1, 2, QString::fromLatin1(c.key), QStringLiteral("  Neu  ")};
    const ModMerge::Outcome out =
        ModMerge::Merge(r, in, prompt, QStringLiteral("DE"), [&](qint16 l, bool f) { builds.append({l, f}); });

    ASSERT_EQ(out.end, ModMerge::End::Merged) << c.key;
    EXPECT_TRUE(prompt.requests().isEmpty());
    EXPECT_EQ(out.newList, 3);
    EXPECT_EQ(r.AnzListen(), 3);
    EXPECT_EQ(hitsOf(r, 3), c.hits) << c.key;
    EXPECT_EQ(r.AnzMarken(3), c.hits.size());
    EXPECT_EQ(r.Name(3), QStringLiteral("Neu"));
    EXPECT_EQ(r.BemerkungListe(3), QStringLiteral("Zusammenfassung aus den Ergebnissen Eins und Zwei"));
    EXPECT_EQ(r.Recherchetyp(3), hvx_recherche_Aehnlich);
    EXPECT_TRUE(r.OnlineRecherche(3));
    EXPECT_EQ(r.OnlineRechercheKosten(3).raw(), c.kostenRaw) << c.key;
    EXPECT_EQ(r.OnlineRechercheAnzahl(3), c.anzahl) << c.key;
    // The orders that may have been charged go with the costs they stand beside.
    QList<clsResult::UnbestaetigterAuftrag> orders;
    if (c.kostenRaw != 42500) orders << kOrder1;
    if (c.kostenRaw != 105000) orders << kOrder2;
    EXPECT_EQ(r.UnbestaetigteAuftraege(3), orders) << c.key;
    EXPECT_EQ(builds, (QList<std::pair<qint16, bool>>{{3, true}}));
    EXPECT_NE(r.Recherchetyp(1), hvx_recherche_None);
    EXPECT_NE(r.Recherchetyp(2), hvx_recherche_None);
}

INSTANTIATE_TEST_SUITE_P(
    EveryRegion, ModMergeRegions,
    ::testing::Values(
        // In both: Nein + Hinweis gives Hinweis (partner in another slot), Ja wins, 8 + 9 give 0.
        RegionCase{"010", {"15:A:3", "15:B:1", "45:E:0"}, 147500, 1},
        // Union: list 2's copies settle into list 1's, duplicates of either list end as one.
        RegionCase{"111", {"15:A:3", "15:B:1", "15:C:1", "15:D:0", "15:F:2", "45:E:0"}, 147500, 1},
        // Only in list 1: A has its partner in another slot of list 2, so it is not taken.
        RegionCase{"100", {"15:D:0", "15:F:2"}, 147500, 0},
        RegionCase{"001", {"15:C:1"}, 147500, 0},
        RegionCase{"101", {"15:C:1", "15:D:0", "15:F:2"}, 147500, 0},
        // All of one list: its own answers and its own online figures.
        RegionCase{"110", {"15:A:2", "15:B:1", "15:D:0", "15:F:2", "45:E:8"}, 105000, 7},
        RegionCase{"011", {"15:B:0", "15:C:1", "35:A:3", "45:E:9"}, 42500, 3}),
    [](const ::testing::TestParamInfo<RegionCase>& info) { return std::string("key") + info.param.key; });

TEST(ModMergeTest, CombinedAnswer) {
    EXPECT_EQ(ModMerge::CombinedAnswer(N, H), H);
    EXPECT_EQ(ModMerge::CombinedAnswer(H, N), H);
    EXPECT_EQ(ModMerge::CombinedAnswer(N, J), J);
    EXPECT_EQ(ModMerge::CombinedAnswer(U, N), N);
    EXPECT_EQ(ModMerge::CombinedAnswer(hvx_antwort_Erstbearbeitung, hvx_antwort_Kontrollbearbeitung), U);
}

TEST(ModMergeTest, LaterDataStateSuppliesTheFieldsAndAWinningListOneCopyKeepsItsAnswer) {
    clsResult r;
    addList(r, 1, "Eins", {{15, "A", N, "01.03.2005", false, "neu"}});
    addList(r, 2, "Zwei", {{15, "A", J, "01.02.2005", false, "alt"}});
    ScriptedPrompt prompt;
    ASSERT_EQ(ModMerge::Merge(r, {1, 2, "111", "U"}, prompt, "DE").end, ModMerge::End::Merged);
    EXPECT_EQ(hitsOf(r, 3), QStringList{"15:A:2"});
    EXPECT_EQ(r.Bestand(3)->Marken(15)->Marke(1), QStringLiteral("neu"));

    ASSERT_EQ(ModMerge::Merge(r, {2, 1, "010", "B"}, prompt, "DE").end, ModMerge::End::Merged);
    EXPECT_EQ(hitsOf(r, 4), QStringList{"15:A:1"});
    EXPECT_EQ(r.Bestand(4)->Marken(15)->Marke(1), QStringLiteral("neu"));
}

TEST(ModMergeTest, OnlyOneListSearchedOnlineGivesItsCosts) {
    clsResult r;
    addList(r, 1, "Eins", {{15, "A", U, {}, true}});
    addList(r, 2, "Zwei", {{15, "A"}});
    r.setOnlineRecherche(1, true);
    r.setOnlineRechercheKosten(1, Currency::fromRaw(105000));
    r.setOnlineLogos(1, true);
    r.setOnlineLogosKosten(1, Currency::fromRaw(20000));
    ScriptedPrompt prompt;
    ASSERT_EQ(ModMerge::Merge(r, {1, 2, "111", "U"}, prompt, "DE").end, ModMerge::End::Merged);
    EXPECT_EQ(r.OnlineRechercheKosten(3).raw(), 105000);
    EXPECT_TRUE(r.OnlineLogos(3));
    EXPECT_EQ(r.OnlineLogosKosten(3).raw(), 20000);
    EXPECT_EQ(r.OnlineRechercheAnzahl(3), 1); // the copy updated online wins its pair
}

TEST(ModMergeTest, SortAndRemovalOfTheSources) {
    clsResult r;
    addList(r, 1, "Eins", {{15, "Z"}, {15, "A"}});
    addList(r, 2, "Zwei", {{15, "M"}});
    ScriptedPrompt prompt;
    QList<std::pair<qint16, bool>> builds;
    ModMerge::Input in{1, 2, "111", "Neu", hvx_sortierung_Marke, true};
    ASSERT_EQ(ModMerge::Merge(r, in, prompt, "EN", [&](qint16 l, bool f) { builds.append({l, f}); }).end,
              ModMerge::End::Merged);
    EXPECT_EQ(r.Sortierung(3), hvx_sortierung_Marke);
    EXPECT_EQ(r.Bestand(3)->Marken(15)->Marke(1), QStringLiteral("A"));
    EXPECT_EQ(r.Recherchetyp(1), hvx_recherche_None);
    EXPECT_EQ(r.Recherchetyp(2), hvx_recherche_None);
    EXPECT_EQ(r.BemerkungListe(3), QStringLiteral("Merge of the results Eins and Zwei"));
    EXPECT_EQ(builds, (QList<std::pair<qint16, bool>>{{0, false}}));
}

// Every stopped merge leaves the result's lists exactly as they were.
TEST(ModMergeTest, NothingToTakeShowsTheMessageAndLeavesNoList) {
    clsResult r;
    addList(r, 1, "Eins", {{15, "A"}});
    addList(r, 2, "Zwei", {{15, "B"}});
    ScriptedPrompt prompt;
    int builds = 0;
    auto build = [&](qint16, bool) { ++builds; };
    EXPECT_EQ(ModMerge::Merge(r, {1, 2, "010", "Neu"}, prompt, "DE", build).end, ModMerge::End::StoppedByMessage);
    ASSERT_EQ(prompt.requests().size(), 1);
    EXPECT_EQ(prompt.requests()[0].text, QStringLiteral("Das Ergebnis enthält keine Marken und wurde nicht erstellt."));
    EXPECT_EQ(r.AnzListen(), 2);

    prompt.queue(PromptAnswer::No);
    ModMerge::Input del{1, 2, "010", "Neu", hvx_sortierung_Default, true};
    EXPECT_EQ(ModMerge::Merge(r, del, prompt, "EN", build).end, ModMerge::End::StoppedByNo);
    ASSERT_EQ(prompt.requests().size(), 2);
    EXPECT_EQ(prompt.requests()[1].buttons, PromptButtons::YesNo);
    EXPECT_TRUE(prompt.requests()[1].text.startsWith("Merging impossible. No trademark satisfying criteria.\r\n\r\n"));
    EXPECT_EQ(r.AnzListen(), 2);
    EXPECT_NE(r.Recherchetyp(1), hvx_recherche_None);
    EXPECT_EQ(builds, 0);

    prompt.queue(PromptAnswer::Yes);
    EXPECT_EQ(ModMerge::Merge(r, del, prompt, "EN", build).end, ModMerge::End::Merged);
    EXPECT_EQ(r.AnzListen(), 2);
    EXPECT_EQ(r.Recherchetyp(1), hvx_recherche_None);
    EXPECT_EQ(r.Recherchetyp(2), hvx_recherche_None);
    EXPECT_EQ(builds, 1);
}

TEST(ModMergeTest, AnErrorIsReportedAndLeavesNoList) {
    clsResult r;
    addList(r, 1, "Eins", {{15, "A"}});
    addList(r, 2, "Zwei", {{15, "A"}});
    ScriptedPrompt prompt;
    EXPECT_EQ(ModMerge::Merge(r, {1, 9, "111", "Neu"}, prompt, "DE").end, ModMerge::End::StoppedByError);
    ASSERT_EQ(prompt.requests().size(), 1);
    EXPECT_EQ(prompt.requests()[0].title, QStringLiteral("frmZusammenfügen.cmdOK_Click"));
    EXPECT_EQ(prompt.requests()[0].icon, PromptIcon::Critical);
    EXPECT_TRUE(prompt.requests()[0].text.startsWith(
        "Ein Fehler ist aufgetreten!\r\n\r\nModul:         frmZusammenfügen.cmdOK_Click\r\nFehler:        9\r\n"));
    EXPECT_EQ(r.AnzListen(), 2);
}

TEST(ModMergeTest, MoreMarksThanAListHoldsIsAnOverflowAndLeavesNoList) {
    clsResult r;
    QList<Hit> a, b;
    for (int i = 0; i < 16400; ++i) {
        a.append({15, QStringLiteral("a%1").arg(i)});
        b.append({15, QStringLiteral("b%1").arg(i)});
    }
    addList(r, 1, "Eins", a);
    addList(r, 2, "Zwei", b);
    ScriptedPrompt prompt;
    EXPECT_EQ(ModMerge::Merge(r, {1, 2, "111", "Neu"}, prompt, "DE").end, ModMerge::End::StoppedByError);
    ASSERT_EQ(prompt.requests().size(), 1);
    EXPECT_TRUE(prompt.requests()[0].text.contains("Fehler:        6\r\n"));
    EXPECT_EQ(r.AnzListen(), 2);
}

} // namespace
