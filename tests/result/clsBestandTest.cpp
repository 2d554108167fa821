/*
 * Exercises a table of numbered slots, where one slot number addresses a slot's flags, texts,
 * price and shared hit list, and one slot count covers them all. Writes can raise that count and
 * reads leave it alone. Init() puts it back to 0 but resets just the slots flagged active. Each
 * test builds its own object, so no state carries over.
 */
#include "result/model/clsBestand.h"

#include "platform/ErrorPrompt.h"
#include "platform/RuntimeError.h"
#include "result/model/clsMarken.h"

#include <gtest/gtest.h>
#include <functional>

using namespace hvx;

namespace {

// The call arrives as a lambda so that it throws inside this try block. A normal return is
// recorded with ADD_FAILURE(), which does not end the test, so the calls after it are still
// checked.
void expectIndexError(const std::function<void()>& call, const char* what) {
    try {
        call();
        ADD_FAILURE() << what << ": no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), err::SubscriptOutOfRange) << what;
    }
}

} // namespace

TEST(ClsBestand, NewObject) {
    clsBestand b;
    EXPECT_EQ(b.AnzBestaende(), 0);
    EXPECT_EQ(b.MaxBestaende(), 500);
    EXPECT_FALSE(b.IsAktiv(15));
    // A slot that was never given a register code answers with its own number, not 0.
    EXPECT_EQ(b.BestandsIndex(15), 15);
    EXPECT_EQ(b.Stand(15), "");
    EXPECT_FALSE(b.NewVersion());
    EXPECT_EQ(b.Preis(15), Currency());
    EXPECT_EQ(b.Format(15), Search_Format_None);
}

TEST(ClsBestand, WritesRaiseTheSlotCountReadsDoNot) {
    clsBestand b;
    b.setIsAktiv(65, true);
    EXPECT_EQ(b.AnzBestaende(), 65);
    b.setPreis(16, Currency::fromUnits(12));
    EXPECT_EQ(b.AnzBestaende(), 65);
    EXPECT_EQ(b.Preis(16), Currency::fromUnits(12));
    (void)b.Stand(400);
    (void)b.Marken(300);
    EXPECT_EQ(b.AnzMarken(200), 0);
    EXPECT_EQ(b.AnzBestaende(), 65);
    b.setrtfDeckblatt(70, "{\\rtf1}");
    EXPECT_EQ(b.AnzBestaende(), 70);
}

TEST(ClsBestand, ActiveAndIgnoreReadFalseAboveTheCount) {
    clsBestand b;
    b.setIsAktiv(15, true);
    b.setIgnore(15, true);
    EXPECT_TRUE(b.IsAktiv(15));
    EXPECT_TRUE(b.Ignore(15));
    EXPECT_FALSE(b.IsAktiv(16));
}

TEST(ClsBestand, RegisterCodeAndNewVersion) {
    clsBestand b;
    b.setBestandsIndex(20, 16);
    b.setBestandsIndex(21, 55);
    EXPECT_FALSE(b.NewVersion());
    EXPECT_EQ(b.BestandsIndex(20), 16);
    // Code 35 switches NewVersion() on, which 16 and 55 above did not.
    b.setBestandsIndex(22, 35);
    EXPECT_TRUE(b.NewVersion());
    b.setBestandsIndex(22, 0); // never cleared by a write
    EXPECT_TRUE(b.NewVersion());
    // The stored 0 counts as unset, so the slot number comes back.
    EXPECT_EQ(b.BestandsIndex(22), 22);
}

TEST(ClsBestand, HitListIsCreatedOnceAndOutlivesItsOwner) {
    std::shared_ptr<clsMarken> kept;
    {
        clsBestand b;
        const auto first = b.Marken(45);
        EXPECT_EQ(first, b.Marken(45));
        EXPECT_NE(first, b.Marken(46));
        first->setMarke(1, "Alpha");
        EXPECT_EQ(b.AnzMarken(45), 1);
        kept = first;
    }
    EXPECT_EQ(kept->Marke(1), "Alpha");
}

TEST(ClsBestand, InitClearsOnlyActiveSlots) {
    clsBestand b;
    b.setIsAktiv(15, true);
    b.setBestandsIndex(15, 15);
    b.setStand(15, "01.01.2024");
    b.setBemerkung(15, "remark");
    b.Marken(15)->setMarke(1, "Alpha");
    const auto list15 = b.Marken(15);
    // Slot 35 is filled but not flagged active, so Init() passes over it and both its date and its
    // list survive.
    b.setStand(35, "02.02.2024");
    b.Marken(35)->setMarke(1, "Beta");
    b.Init();
    EXPECT_EQ(b.AnzBestaende(), 0);
    EXPECT_FALSE(b.NewVersion());
    EXPECT_EQ(b.Stand(15), "0");
    EXPECT_FALSE(b.IsAktiv(15));
    EXPECT_EQ(b.Bemerkung(15), "");
    // Init() empties the list in place; whoever holds list15 sees the same object without its
    // marks.
    EXPECT_EQ(b.Marken(15), list15);
    EXPECT_EQ(b.AnzMarken(15), 0);
    EXPECT_EQ(b.Stand(35), "02.02.2024");
    EXPECT_EQ(b.Marken(35)->Marke(1), "Beta");
}

TEST(ClsBestand, SlotNumbersOutsideTheRangeFail) {
    clsBestand b;
    for (qint16 bad : {qint16(501), qint16(-1)}) {
        expectIndexError([&] { (void)b.IsAktiv(bad); }, "IsAktiv read");
        expectIndexError([&] { b.setIsAktiv(bad, true); }, "IsAktiv write");
        expectIndexError([&] { (void)b.BestandsIndex(bad); }, "BestandsIndex read");
        expectIndexError([&] { b.setStand(bad, "x"); }, "Stand write");
        expectIndexError([&] { (void)b.Marken(bad); }, "Marken");
        expectIndexError([&] { (void)b.AnzMarken(bad); }, "AnzMarken");
    }
    // A failed write leaves the count as it was.
    EXPECT_EQ(b.AnzBestaende(), 0);
    b.setIsAktiv(500, true);
    // Slot 0 is valid as well, and writing it does not lower the count from 500.
    b.setIsAktiv(0, true);
    EXPECT_EQ(b.AnzBestaende(), 500);
}
