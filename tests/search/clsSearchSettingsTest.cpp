/*
 * Checks the settings, error handling and hit lists of the search object without running a search.
 * The fixture installs a scripted prompt before each of its tests, so an error box is recorded and
 * answered from a queue, and removes it afterwards. State without a public getter is read through
 * the probe. The collection tests need no prompt; they cover the keyed list, from a handful of
 * entries to thousands, with copies that share texts and lists that were moved from.
 */
#include "clsSearchProbe.h"

#include "platform/ErrorPrompt.h"
#include "platform/RuntimeError.h"
#include "support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

using hvx::clsSearch;
using hvx::clsSearchProbe;

namespace {

class Button : public hvx::CancelButtonPort {
public:
    void setEnabled(bool e) override { enabled = e; }
    bool enabled = false;
};

class clsSearchSettings : public ::testing::Test {
protected:
    void SetUp() override {
        // Kept in the fixture as well as installed, so a test can queue answers and later read the
        // requests from the same object.
        prompt = std::make_shared<hvx::ScriptedPrompt>();
        hvx::setErrorPrompt(prompt);
    }
    // Left installed, this prompt would also answer for later tests, including those outside the
    // fixture.
    void TearDown() override { hvx::setErrorPrompt(nullptr); }

    // Asks for each code from 0 to kMaxBestand inclusive and returns the selected ones in
    // ascending order, so one comparison also shows that no other code is set.
    std::vector<int> selected(const clsSearch& s) {
        std::vector<int> out;
        for (int i = 0; i <= clsSearch::kMaxBestand; ++i)
            if (s.File(i)) out.push_back(i);
        return out;
    }

    std::shared_ptr<hvx::ScriptedPrompt> prompt;
};

} // namespace

TEST_F(clsSearchSettings, InitDefaults) {
    clsSearch s;
    EXPECT_EQ(s.Text(), "%T% Treffer bei %G% Marken gefunden.     %P%");
    EXPECT_EQ(s.ShowStep(), 10000);
    EXPECT_EQ(s.CacheSize(), 100000);
    EXPECT_TRUE(s.AehnlichBit());
    EXPECT_TRUE(s.CheckWort());
    EXPECT_TRUE(s.CheckBild());
    EXPECT_TRUE(s.CheckKombiniert());
    EXPECT_FALSE(s.ServerDB());
    EXPECT_FALSE(s.UseSimple());
    EXPECT_FALSE(s.WindowsLogin());
    EXPECT_EQ(s.SimTyp(), 0);
    EXPECT_EQ(s.Antwort(), 0);
    EXPECT_EQ(s.MaxTreffer(), 0);
    EXPECT_EQ(s.Suchfeld(), hvx::hvx_search_Markentext);
    EXPECT_EQ(clsSearchProbe::maxIndexTeil(s), 9);
    EXPECT_EQ(s.ErrorCode(), 0);
    EXPECT_EQ(s.ErrorDescription(), "");
    // Checked by range, both ends included, as the test expects no particular number.
    EXPECT_GE(clsSearchProbe::pid(s), 0);
    EXPECT_LE(clsSearchProbe::pid(s), 100000);
    EXPECT_EQ(s.Database(15), "Index_DE");
    EXPECT_EQ(s.Database(35), "Index_IR");
    EXPECT_EQ(s.Database(45), "Index_EU");
    EXPECT_EQ(s.Database(55), "Index_CH");
    EXPECT_EQ(s.Database(65), "Index_AT");
    // A code without a preset gives an empty text and no error. 16 is used again below to show
    // that Init drops a name set by the caller.
    EXPECT_EQ(s.Database(16), "");
    EXPECT_EQ(s.DBServer(65), clsSearch::inHouseServer());
    EXPECT_EQ(s.DBServer(16), "");
    EXPECT_TRUE(selected(s).empty());
    // 1 and 100 sample the lists that must exist right after construction, before any search has
    // run.
    EXPECT_TRUE(clsSearchProbe::hasTrefferliste(s, 1));
    EXPECT_TRUE(clsSearchProbe::hasTrefferliste(s, 100));

    // Init resets what it owns and leaves the caller's folders and log settings alone.
    testsupport::TempDir dir;
    s.setIndexpath(dir.path());
    s.setLogPfad("<#>");
    s.setLog(true);
    // These settings are moved off their defaults first; otherwise the checks after Init would
    // pass even if Init did nothing.
    s.setCacheSize(5);
    s.setServerDB(true);
    s.setFile(15, true);
    s.setDatabase(16, "X");
    s.setSuchstring("mar = 'a'");
    s.setResult(nullptr);
    s.Cancel();
    s.Init();
    // The closing slash was added by the setter, and Init keeps the path in that form.
    EXPECT_EQ(s.Indexpath(), dir.path() + "/");
    EXPECT_TRUE(s.Log());
    EXPECT_EQ(s.LogPfad(), "<#>");
    EXPECT_EQ(s.CacheSize(), 100000);
    EXPECT_FALSE(s.ServerDB());
    // Switching to the server had set this to 0, so Init must restore it along with the switch.
    EXPECT_EQ(clsSearchProbe::maxIndexTeil(s), 9);
    EXPECT_FALSE(s.File(15));
    EXPECT_EQ(s.Database(16), "");
    EXPECT_EQ(s.Suchstring(), "");
    EXPECT_FALSE(clsSearchProbe::hasResult(s)); // the search makes its own result again
    EXPECT_FALSE(clsSearchProbe::abbruch(s));
}

TEST_F(clsSearchSettings, SettersNormalise) {
    clsSearch s;
    // Values below 1 are raised to 1: 0 and -5 both give 1, while 2 and 7 pass unchanged.
    for (auto [in, out] : std::vector<std::pair<int, int>>{{0, 1}, {-5, 1}, {1, 1}, {2, 2}, {7, 7}}) {
        s.setCacheSize(in);
        EXPECT_EQ(s.CacheSize(), out) << in;
    }
    // Outer blanks go first, then a slash is added only if the path does not end in one; a closing
    // backslash, as below, counts too.
    s.setIndexpath("  /data/edition  ");
    EXPECT_EQ(s.Indexpath(), "/data/edition/");
    s.setIndexpath("/data/edition/");
    EXPECT_EQ(s.Indexpath(), "/data/edition/");
    s.setImagePath("D:\\Logos\\");
    EXPECT_EQ(s.ImagePath(), "D:\\Logos\\");
    s.setIndexpath("   ");
    EXPECT_EQ(s.Indexpath(), ""); // never the root folder
    // The whole search string is upper-cased, quoted values included. The classes below are only
    // trimmed at the ends, so the blank after the comma stays.
    s.setSuchstring("  mar ~ 'lumina'  ");
    EXPECT_EQ(s.Suchstring(), "MAR ~ 'LUMINA'");
    s.setKlassen(" 9, 42 ");
    EXPECT_EQ(s.Klassen(), "9, 42");
    s.setServerDB(true);
    EXPECT_EQ(clsSearchProbe::maxIndexTeil(s), 0);
    s.setServerDB(false);
    EXPECT_EQ(clsSearchProbe::maxIndexTeil(s), 9);
    s.SetCheck(false, true, false);
    EXPECT_FALSE(s.CheckWort());
    EXPECT_TRUE(s.CheckBild());
    EXPECT_FALSE(s.CheckKombiniert());

    testsupport::TempDir dir;
    const QString file = dir.file("IDX15P.HVX");
    testsupport::writeAll(file, "x");
    // A real file is set first, so the empty text after the missing one proves that the old path
    // is dropped and not kept.
    s.setPositionDatabaseFile(15, "  " + file + " ");
    EXPECT_EQ(s.PositionDatabaseFile(15), file);
    s.setPositionDatabaseFile(15, dir.file("missing.HVX"));
    EXPECT_EQ(s.PositionDatabaseFile(15), "");
    s.setPositionDatabaseFile(15, dir.path()); // a folder is no database
    EXPECT_EQ(s.PositionDatabaseFile(15), "");

    // Register codes outside 0..100 are a subscript error in every per-register member.
    EXPECT_THROW(s.setFile(101, true), hvx::RuntimeError);
    EXPECT_THROW(s.File(-1), hvx::RuntimeError);
    EXPECT_THROW(s.setActivateLogo(101, true), hvx::RuntimeError);
    EXPECT_THROW(s.setPositionDatabaseFile(-1, file), hvx::RuntimeError);
    EXPECT_THROW(s.setDatabase(101, "X"), hvx::RuntimeError);
    EXPECT_THROW(s.DBServer(101), hvx::RuntimeError);
    // 100 is the highest valid code, next to the 101 that fails above.
    s.setActivateLogo(100, true);
    EXPECT_TRUE(s.ActivateLogo(100));
}

TEST_F(clsSearchSettings, FileSetSelectsTwoDigitCodes) {
    clsSearch s;
    // The text is read in pairs and each call replaces the selection. "1535" gives 15 and 35; in
    // "153" the left-over 3 selects nothing.
    s.FileSet("1535");
    EXPECT_EQ(selected(s), (std::vector<int>{15, 35}));
    s.FileSet("153");
    EXPECT_EQ(selected(s), (std::vector<int>{15}));
    s.FileSet("");
    EXPECT_TRUE(selected(s).empty());
    // A pair without a number counts as 0 and so selects code 0, while a leading blank, as in "
    // 5", is skipped.
    s.FileSet("AB");
    EXPECT_EQ(selected(s), (std::vector<int>{0}));
    s.FileSet(" 5");
    EXPECT_EQ(selected(s), (std::vector<int>{5}));
    // A bad pair fails; the pairs before it stay selected.
    EXPECT_THROW(s.FileSet("15-135"), hvx::RuntimeError);
    EXPECT_EQ(selected(s), (std::vector<int>{15}));
    s.setFile(45, true);
    s.FileClear();
    EXPECT_TRUE(selected(s).empty());
}

TEST_F(clsSearchSettings, InitErgebnisEmptiesHitLists) {
    clsSearch s;
    auto fill = [&] {
        clsSearchProbe::trefferliste(s, 15).Add("1|A|10", "1");
        clsSearchProbe::trefferliste(s, 20).Add("2|B|10", "2");
    };
    fill();
    // 0 and 101 raise no error here and leave the list at 15 as it was.
    s.Init_Ergebnis(0);
    s.Init_Ergebnis(101);
    EXPECT_EQ(clsSearchProbe::trefferliste(s, 15).Count(), 1);
    s.Init_Ergebnis(15);
    EXPECT_EQ(clsSearchProbe::trefferliste(s, 15).Count(), 0);
    EXPECT_EQ(clsSearchProbe::trefferliste(s, 20).Count(), 1);
    // 15 is empty by now and gets its entry back. 20 still holds the key, so its Add changes
    // nothing.
    fill();
    s.Init_Ergebnis();
    EXPECT_EQ(clsSearchProbe::trefferliste(s, 15).Count(), 0);
    EXPECT_EQ(clsSearchProbe::trefferliste(s, 20).Count(), 0);
}

TEST_F(clsSearchSettings, CancelAndButton) {
    clsSearch s;
    EXPECT_EQ(s.CancelButton(), nullptr);
    auto button = std::make_shared<Button>();
    s.setCancelButton(button);
    EXPECT_EQ(s.CancelButton(), button);
    s.Cancel();
    EXPECT_TRUE(clsSearchProbe::abbruch(s));
    // Clearing the button also takes back the cancel request made above.
    s.CancelButtonClear();
    EXPECT_EQ(s.CancelButton(), nullptr); // still held, no longer given
    EXPECT_FALSE(clsSearchProbe::abbruch(s));
    // The two owners are the local pointer and the search object; 1 would mean that the search had
    // let go of the button.
    EXPECT_EQ(button.use_count(), 2);
}

TEST_F(clsSearchSettings, SucheErweitertOnlySaysSo) {
    clsSearch s;
    s.SucheErweitert(1);
    // Must stop the test when nothing was asked, because the next lines index the first request.
    ASSERT_EQ(prompt->requests().size(), 1);
    EXPECT_EQ(prompt->requests()[0].text, "Subroutine \"SucheErweitert\" noch nicht fertig!");
    EXPECT_EQ(prompt->requests()[0].buttons, hvx::PromptButtons::OK);
}

TEST_F(clsSearchSettings, TrappedErrorShowsTheBoxAndKeepsTheError) {
    clsSearch s;
    int runs = 0;
    // Fails on the first run only, so the retried run succeeds and no second box appears.
    auto failingOnce = [&] {
        if (++runs == 1) throw hvx::RuntimeError(hvx::err::FileNotFound);
    };
    // The answer has to be queued before the trap runs, since the box is answered during the call.
    prompt->queue(hvx::PromptAnswer::Retry);
    EXPECT_TRUE(clsSearchProbe::trap(s, "SearchSQL", failingOnce));
    EXPECT_EQ(runs, 2);
    ASSERT_EQ(prompt->requests().size(), 1);
    const auto& box = prompt->requests()[0];
    EXPECT_EQ(box.title, ".dll");
    EXPECT_EQ(box.buttons, hvx::PromptButtons::AbortRetryIgnore);
    EXPECT_EQ(box.icon, hvx::PromptIcon::Critical);
    EXPECT_EQ(box.text, "Ein Fehler ist aufgetreten!\r\n\r\nModul:         clsSearch.SearchSQL\r\n"
                        "Fehler:        53\r\nBeschreibung:  File not found");
    // The error of the first run stays readable although the retry succeeded.
    EXPECT_EQ(s.ErrorCode(), 53);
    EXPECT_EQ(s.ErrorDescription(), "File not found");

    auto failing = [] { throw hvx::RuntimeError(9, "Index außerhalb des gültigen Bereichs"); };
    // One answer serves two calls: the first takes Ignore and returns true although the step
    // failed, the second finds the queue empty.
    prompt->queue(hvx::PromptAnswer::Ignore);
    EXPECT_TRUE(clsSearchProbe::trap(s, "X", failing));
    EXPECT_FALSE(clsSearchProbe::trap(s, "X", failing)); // unattended policy: Abort
    EXPECT_EQ(s.ErrorDescription(), "Index außerhalb des gültigen Bereichs");
}

TEST(clsCollection, KeyedListInOrderOfFirstAdd) {
    hvx::clsCollection c;
    c.Add("x", "k1");
    c.Add("other", "k1"); // the first value stays
    c.Add("y", "k2");
    c.Add("z", "K2"); // case matters
    c.Add("e", "");   // the empty key is a key
    EXPECT_EQ(c.Count(), 4);
    // Positions run from 1 to Count. Position 0 gives an empty text without failing, which looks
    // just like the real empty key at position 4.
    EXPECT_EQ(c.Key(0), "");
    EXPECT_EQ(c.Key(1), "k1");
    EXPECT_EQ(c.Item(1), "x");
    EXPECT_EQ(c.Value(2), "y");
    EXPECT_EQ(c.Item(3), "z");
    EXPECT_EQ(c.ItemKey("k1"), "x");
    // Replaces the value in place, so the key keeps position 2. For an unknown key, as below,
    // nothing is inserted.
    c.setItemKey("k2", "w");
    EXPECT_EQ(c.Key(2), "k2");
    EXPECT_EQ(c.Item(2), "w");
    EXPECT_EQ(c.ItemKey("missing"), "");
    c.setItemKey("missing", "v");
    EXPECT_FALSE(c.Exist("missing"));
    EXPECT_EQ(c.Count(), 4);
    EXPECT_THROW(c.Key(5), hvx::RuntimeError);
    c.Clear();
    EXPECT_EQ(c.Count(), 0);
    EXPECT_EQ(c.Key(0), "");
    // The valid positions shrink with the count: 1 now fails as 5 did with four entries, and the
    // next Add takes position 1 again.
    EXPECT_THROW(c.Key(1), hvx::RuntimeError);
    c.Add("a", "k3");
    EXPECT_EQ(c.Key(1), "k3");
}

// Clearing a long list hands its texts to another thread: the list is empty at once and
// takes entries again, and a copy made before keeps every entry.
TEST(clsCollection, ClearSoonEmptiesAtOnceAndLeavesCopiesWhole) {
    for (int size : {10, 1500, 20000}) {
        hvx::clsCollection list;
        for (int i = 0; i < size; ++i) list.Add(QStringLiteral("v%1").arg(i), QStringLiteral("DE%1").arg(i));
        const hvx::clsCollection copy = list;
        list.ClearSoon();
        EXPECT_EQ(list.Count(), 0);
        EXPECT_FALSE(list.Exist(QStringLiteral("DE0")));
        // DE0 was a key of the cleared list. Had its entry survived, Add would treat it as a
        // duplicate and keep the old value.
        list.Add(QStringLiteral("again"), QStringLiteral("DE0"));
        EXPECT_EQ(list.ItemKey(QStringLiteral("DE0")), QStringLiteral("again"));
        ASSERT_EQ(copy.Count(), size);
        // Positions start at 1 but the texts at v0, so with size 10 position 10 holds v9.
        EXPECT_EQ(copy.Value(size), QStringLiteral("v%1").arg(size - 1));
        EXPECT_EQ(copy.ItemKey(QStringLiteral("DE0")), QStringLiteral("v0"));
    }
}

// Lists of thousands, as hit lists are: gathering one into another keeps every first
// entry and its position, whether entry by entry, whole, into a list made room for, or
// taking the texts of lists that another list still shares.
TEST(clsCollection, GatheredListsKeepTheFirstEntryOfEveryKey) {
    hvx::clsCollection a, b, byAdd, byAll, reserved, taken;
    // 7 and 9000 share no factor, so the 6000 keys are all different, though out of numeric order.
    // Those of b are multiples of 3 up to 17997 and overlap with them in part.
    for (int i = 0; i < 6000; ++i) a.Add(QStringLiteral("a%1").arg(i), QStringLiteral("DE%1").arg(i * 7 % 9000));
    for (int i = 0; i < 6000; ++i) b.Add(QStringLiteral("b%1").arg(i), QStringLiteral("DE%1").arg(i * 3));
    // byAdd is the reference for the other three lists: single Adds, a before b, so a's value wins
    // on a shared key.
    for (const hvx::clsCollection* from : {&a, &b})
        for (qint32 k = 1; k <= from->Count(); ++k) byAdd.Add(from->Value(k), from->Key(k));
    byAll.AddAll(a);
    byAll.AddAll(b);
    byAll.AddAll(byAll); // itself: nothing new
    // Room for more than the 12000 entries that could arrive at most; reserving must change
    // neither order nor values.
    reserved.reserve(20000);
    reserved.AddAll(a);
    reserved.AddAll(b);
    hvx::clsCollection aShared = a, bShared = b;
    taken.AddAll(std::move(aShared));
    taken.AddAll(std::move(bShared));
    // AddAll promises an empty source after the move, which is why these lists may still be read
    // and refilled here.
    EXPECT_EQ(aShared.Count(), 0);
    EXPECT_EQ(bShared.Count(), 0);
    ASSERT_EQ(a.Count(), 6000); // the list the texts were shared with keeps them
    EXPECT_EQ(a.Value(6000), QStringLiteral("a5999"));
    // Equal counts are required first, because the loop reads the lists at the same position and a
    // key past the end throws.
    ASSERT_EQ(byAll.Count(), byAdd.Count());
    ASSERT_EQ(reserved.Count(), byAdd.Count());
    ASSERT_EQ(taken.Count(), byAdd.Count());
    for (qint32 k = 1; k <= byAdd.Count(); ++k) {
        ASSERT_EQ(byAll.Key(k), byAdd.Key(k));
        ASSERT_EQ(byAll.Value(k), byAdd.Value(k));
        ASSERT_EQ(reserved.Value(k), byAdd.Value(k));
        ASSERT_EQ(taken.Key(k), byAdd.Key(k));
        ASSERT_EQ(taken.Value(k), byAdd.Value(k));
        // Looks up by key as well as by position, so a lookup that no longer matches the order is
        // noticed.
        ASSERT_EQ(byAll.ItemKey(byAdd.Key(k)), byAdd.Value(k));
        ASSERT_EQ(taken.ItemKey(byAdd.Key(k)), byAdd.Value(k));
    }
    // The emptied lists take entries again.
    aShared.Add(QStringLiteral("x"), QStringLiteral("DE1"));
    EXPECT_EQ(aShared.ItemKey(QStringLiteral("DE1")), QStringLiteral("x"));
    // DE21 comes from a at 3 * 7 and from b at 7 * 3. DE3 is only in b, at 1 * 3: in a it would
    // need i = 6429, past the 6000 entries.
    EXPECT_EQ(byAll.ItemKey(QStringLiteral("DE21")), QStringLiteral("a3")); // also b7: the first stays
    EXPECT_EQ(byAll.ItemKey(QStringLiteral("DE3")), QStringLiteral("b1"));
}
