// The presearch word list: entry texts, lookups, merging of registers, and cancelling a
// similarity search from a pumped event.

#include "SimilarityProbe.h"

#include "platform/ErrorPrompt.h"
#include "platform/RuntimeError.h"

#include <QFile>
#include <gtest/gtest.h>

using hvx::clsPresearchResult;

namespace {

TEST(PresearchResult, AddReadsTheFiveFields) {
    clsPresearchResult l;
    // The fields are the word, its count, the chosen flag, the counts per register (empty here)
    // and the filter code.
    l.Add("W|5|1||10");
    l.Add("X|999|0||99");
    ASSERT_EQ(l.Count(), 2);
    EXPECT_EQ(l.Wort(1), "W");
    EXPECT_EQ(l.Anzahl(1), 5);
    EXPECT_TRUE(l.Auswahl(1));
    EXPECT_EQ(l.AnzahlBestand(1), "");
    EXPECT_EQ(l.Filter(1), 10);
    EXPECT_EQ(l.Anzahl(2), 999);
    EXPECT_FALSE(l.Auswahl(2));
    EXPECT_EQ(l.Filter(2), 99);
    // Outside 1..Count: blanks and zeros.
    EXPECT_EQ(l.Wort(0), "");
    EXPECT_EQ(l.Anzahl(3), 0);
    EXPECT_FALSE(l.Auswahl(3));
    // 40000 lies above 32767, the largest 16-bit count, and "ten" is no number. Either one must be
    // refused before anything is stored, which the unchanged count shows.
    EXPECT_THROW(l.Add("Y|40000|1||10"), hvx::RuntimeError);
    EXPECT_THROW(l.Add("Y|1|1||ten"), hvx::RuntimeError);
    EXPECT_EQ(l.Count(), 2) << "a failed Add leaves the list as it was";
}

TEST(PresearchResult, LookupsAreExactAndBuiltOnDemand) {
    clsPresearchResult l;
    // The blanks and mixed case are deliberate: the entry is found as "BLAU~BLUE", so its text is
    // trimmed and put in capitals, while Ignore does not fold the word it is asked for.
    l.Add(" Blau~Blue |3|0||22");
    l.Add("GRUEN~GREEN|3|1||30");
    EXPECT_EQ(l.Exist("BLAU~BLUE"), 1);
    EXPECT_EQ(l.Exist("rot"), 0);
    EXPECT_FALSE(l.Ignore("BLAU~BLUE")) << "not built yet";
    l.BuildIgnore();
    EXPECT_TRUE(l.Ignore("BLAU~BLUE"));
    EXPECT_FALSE(l.Ignore("blau~blue"));
    EXPECT_FALSE(l.Ignore("GRUEN~GREEN"));
    EXPECT_EQ(l.FilterFromWort("GRUEN~GREEN"), 30) << "the filter set holds chosen entries too";
    EXPECT_EQ(l.FilterFromWort("NONE"), 0);
    l.Init();
    EXPECT_TRUE(l.Ignore("BLAU~BLUE")) << "Init leaves the lookups until the next rebuild";
    // This call triggers the rebuild, so the word that survived Init is gone from the lookup.
    l.setAuswahl(0, true);
    EXPECT_FALSE(l.Ignore("BLAU~BLUE"));
}

TEST(PresearchResult, AddWortBestandKeepsPerRegisterCounts) {
    clsPresearchResult l;
    l.AddWortBestand(15, "A~B", 40, 22);
    // A register's count stands behind as many semicolons as its code, so 15 of them precede the
    // 40. Register 65 then needs 50 more.
    EXPECT_EQ(l.AnzahlBestand(1), QString(15, ';') + "40");
    l.AddWortBestand(65, "a~b", 12, 33);
    ASSERT_EQ(l.Count(), 1);
    EXPECT_EQ(l.Anzahl(1), 52);
    EXPECT_EQ(l.Filter(1), 22);
    EXPECT_EQ(l.AnzahlBestand(1), QString(15, ';') + "40" + QString(50, ';') + "12");
    // 52 + 32767 = 32819 no longer fits 16 bits; the total must stay at 52 when the call fails.
    EXPECT_THROW(l.AddWortBestand(35, "A~B", 32767, 1), hvx::RuntimeError);
    EXPECT_EQ(l.Anzahl(1), 52);
    l.Add("C|1|1||1");
    // With two entries, position 3 does not exist and the swap changes nothing.
    l.Swap(1, 3);
    EXPECT_EQ(l.Wort(1), "A~B");
    l.Swap(1, 2);
    EXPECT_EQ(l.Wort(1), "C");
}

TEST(PresearchResult, MergeAcrossRegistersSortsByFrequency) {
    hvx::clsSearch s;
    auto& de = hvx::clsSearchSimilarityProbe::presearch(s, 15);
    auto& at = hvx::clsSearchSimilarityProbe::presearch(s, 65);
    de.Add("BLAU~BLAUE|40|1||22");
    de.Add("BLAU~BLAST|5|1||31");
    at.Add("BLAU~BLAUE|12|1||25");
    at.Add("BLAU~FLAU|20|1||40");
    // Reading the count merges the registers: BLAUE has 40 + 12 = 52, FLAU 20 and BLAST 5, which
    // gives the order checked below.
    ASSERT_EQ(s.PresearchResult_Count(), 3);
    EXPECT_EQ(s.PresearchResult_Wort(1), "BLAU~BLAUE");
    EXPECT_EQ(s.PresearchResult_Anzahl(0, 1), 52);
    EXPECT_EQ(s.PresearchResult_Anzahl(15, 1), 40);
    EXPECT_EQ(s.PresearchResult_Anzahl(65, 1), 12);
    EXPECT_EQ(s.PresearchResult_Anzahl(35, 1), 0);
    EXPECT_EQ(s.PresearchResult_Wort(2), "BLAU~FLAU");
    EXPECT_EQ(s.PresearchResult_Wort(3), "BLAU~BLAST");
    EXPECT_EQ(hvx::clsSearchSimilarityProbe::presearch(s, 0).Filter(1), 22) << "the code found in the lowest register";

    s.PresearchResult_Add("X");
    EXPECT_TRUE(hvx::clsSearchSimilarityProbe::presearch(s, 0).Ignore("X"));
    EXPECT_EQ(s.PresearchResult_Count(), 3) << "a read merges again; the added word is no entry";
    EXPECT_TRUE(hvx::clsSearchSimilarityProbe::presearch(s, 0).Ignore("X"));
}

// Cancels the search at the first event it lets run.
class CountingCancelPump : public hvx::EventPump {
public:
    explicit CountingCancelPump(hvx::clsSearch& s) : m_s(s) {}
    void pump() override {
        ++calls;
        m_s.Cancel();
    }
    int calls = 0;

private:
    // A plain reference: the pump does not own the search and must not run after it is gone. The
    // test therefore makes a new pair in each round.
    hvx::clsSearch& m_s;
};

TEST(SimilarityCancel, PumpedCancelStopsTheSearch) {
    const QString sample = QStringLiteral(VANTREL_BINARY_DIR "/edition/sample/");
    if (!QFile::exists(sample + "IDX15W.HVX")) GTEST_SKIP() << "no sample edition";
    // The prompt is shared by the whole process, so the previous one is kept and put back at the
    // end. The skip above returns before the exchange and has nothing to restore.
    auto previous = hvx::setErrorPrompt(std::make_shared<hvx::ScriptedPrompt>());
    for (bool simple : {false, true}) {
        hvx::clsSearch s;
        auto pump = std::make_shared<CountingCancelPump>(s);
        s.setEventPump(pump);
        s.setIndexpath(sample);
        s.setUseSimple(simple);
        s.FileSet("15");
        s.ExecuteJoin(1, "MAR ~ 'HAUS'");
        // EXPECT, not ASSERT: a failed ASSERT would leave the function before the prompt is
        // restored.
        EXPECT_EQ(s.ErrorCode(), hvx::clsSearch::ErrCancelled) << simple;
        EXPECT_GT(pump->calls, 0);
    }
    hvx::setErrorPrompt(previous);
}

} // namespace
