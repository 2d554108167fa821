// Execute and ExecuteJoin on the tiny edition: hit lists per register merged over the ten
// index parts, the ID form, both layouts, hostile values, cancel, missing parts and
// malformed expressions.

#include "SqlProbe.h"
#include "TinyEdition.h"

#include "platform/ErrorPrompt.h"
#include "platform/Progress.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using hvx::clsSearch;
using hvx::clsSearchSqlProbe;

namespace {

// Reads the slot through its 1-based interface, so the loop runs from 1 to Count() inclusive.
// Sorting makes the comparison independent of the order in which the index parts delivered their
// hits, while a key listed twice would still show up twice.
QStringList sortedKeys(clsSearch& s, int slot) {
    QStringList keys;
    hvx::clsCollection& list = clsSearchSqlProbe::slot(s, slot);
    for (qint32 k = 1; k <= list.Count(); ++k) keys << list.Key(k);
    keys.sort();
    return keys;
}

// Both bounds belong to the range. A register with number b uses the ten slots b to b + 9, one per
// index part, so 15 to 24 covers the whole of register 15 and b + 1 to b + 9 covers what should be
// empty after the merge.
int entriesInSlots(clsSearch& s, int from, int to) {
    int n = 0;
    for (int i = from; i <= to; ++i) n += clsSearchSqlProbe::slot(s, i).Count();
    return n;
}

// Selects the entry point: Join calls ExecuteJoin, TermByTerm calls Execute. Several expressions
// are listed under both values with the same expected marks, which ties the two ways of searching
// to one result.
enum class Mode { Join, TermByTerm };

// One row of the tables below. The number in bestand is both the register passed to FileSet and
// the slot its merged hits are read from. The order of ids does not matter because both sides are
// sorted before they are compared, and the texts are UTF-8 since some carry umlauts.
struct SearchCase {
    const char* expression;
    Mode run;
    int bestand;
    std::vector<const char*> ids;
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay in the same
// namespace as SearchCase. It prints the expression alone; two rows that differ just in mode or
// register look alike here and are told apart by their index in the test name.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.expression; }

// Deliberately not derived from ::testing::Test: the two fixtures below bring in that base
// themselves, one through TestWithParam, and a second copy of it would make the class ambiguous.
class SearchFixture {
protected:
    // Must run before a search that needs the database, because it supplies the index folder.
    // Tests that need a missing or incomplete edition pass their own folder instead of the
    // default.
    void setUpSearch(clsSearch& s, const QString& folder = tinyedition::folder()) {
        s.Init();
        s.setIndexpath(folder);
    }
    void run(clsSearch& s, Mode r, const QString& expression) {
        if (r == Mode::Join) s.ExecuteJoin(1, expression);
        else s.Execute(1, expression);
    }
    // GoogleTest builds a new fixture object for each test, so every test starts with a prompt
    // that has recorded nothing. Within one test it is shared by all loop passes and has to be
    // cleared by hand where that matters.
    std::shared_ptr<hvx::ScriptedPrompt> prompt = std::make_shared<hvx::ScriptedPrompt>();
};

class SearchTest : public ::testing::TestWithParam<SearchCase>, public SearchFixture {
protected:
    // The prompt is set globally, not per search, so it is installed before the test body and
    // taken out again in TearDown; otherwise a later test could report into the prompt of a
    // finished one.
    void SetUp() override { hvx::setErrorPrompt(prompt); }
    void TearDown() override { hvx::setErrorPrompt(nullptr); }
};

// The counterpart for tests with their own body. TEST_P needs the TestWithParam base, while these
// tests read no parameter, so the prompt handling is repeated here on a plain Test.
class ExecuteTest : public ::testing::Test, public SearchFixture {
protected:
    void SetUp() override { hvx::setErrorPrompt(prompt); }
    void TearDown() override { hvx::setErrorPrompt(nullptr); }
};

// Cancels the search at the first step that lets the window process its events.
class CancellingPump : public hvx::EventPump {
public:
    // Keeps a reference and no ownership: the search is handed a shared pointer to this pump, and
    // an owning pointer back would form a cycle. The search therefore has to outlive each call of
    // pump().
    explicit CancellingPump(clsSearch& s) : m_search(s) {}
    void pump() override { m_search.Cancel(); }

private:
    clsSearch& m_search;
};

} // namespace

// Runs one table row on a fresh search and checks four things together: no error, the exact set of
// marks, empty part slots after the merge, and no message to the user.
TEST_P(SearchTest, HitListOfTheRegister) {
    const SearchCase& c = GetParam();
    clsSearch s;
    setUpSearch(s);
    s.FileSet(QString::number(c.bestand));
    run(s, c.run, QString::fromUtf8(c.expression));
    EXPECT_EQ(s.ErrorCode(), 0) << qPrintable(s.ErrorDescription());
    QStringList expected;
    for (const char* id : c.ids) expected << QString::fromUtf8(id);
    expected.sort();
    // Joining the keys into one text makes a failure print both complete lists side by side. A
    // missing mark, a surplus one and a duplicate all break the equality.
    EXPECT_EQ(sortedKeys(s, c.bestand).join(u','), expected.join(u','));
    // Every part was gathered into the register's own slot.
    EXPECT_EQ(entriesInSlots(s, c.bestand + 1, c.bestand + 9), 0);
    EXPECT_TRUE(prompt->requests().isEmpty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Identical, SearchTest, ::testing::Values(
    SearchCase{"MAR = 'ROT'", Mode::Join, 15, {"DE1001", "DE1003", "DE1020"}},
    SearchCase{"MAR = 'ROT'", Mode::TermByTerm, 15, {"DE1001", "DE1003", "DE1020"}},
    SearchCase{"MAR = 'ROT BLAU'", Mode::Join, 15, {"DE1001", "DE1002"}},
    SearchCase{"MAR == 'ROTKÄPPCHEN'", Mode::Join, 15, {"DE1005"}},
    SearchCase{"MAR == 'rotkäppchen'", Mode::TermByTerm, 15, {"DE1005"}},
    SearchCase{"MAR = 'ROT' AND CLA IN '25'", Mode::Join, 15, {"DE1003"}},
    SearchCase{"MAR = 'ROT' AND CLA IN '25'", Mode::TermByTerm, 15, {"DE1003"}},
    SearchCase{"MAR = 'ROT' AND CLA IN '1-45'", Mode::TermByTerm, 15, {"DE1001", "DE1003", "DE1020"}},
    SearchCase{"(MAR = 'ROT') OR (MAR = 'BLAU')", Mode::Join, 15, {"DE1001", "DE1003", "DE1004", "DE1020"}},
    SearchCase{"(MAR = 'ROT') OR (MAR = 'BLAU')", Mode::TermByTerm, 15, {"DE1001", "DE1003", "DE1004", "DE1020"}},
    SearchCase{"(MAR = 'ROT') or (MAR = 'BLAU')", Mode::TermByTerm, 15, {"DE1001", "DE1003", "DE1004", "DE1020"}},
    SearchCase{"MAR = 'ROT' AND CRY IN 'FR'", Mode::TermByTerm, 15, {"DE1001", "DE1003", "DE1020"}},
    SearchCase{"MAR = 'ROT' AND CRY IN 'FR'", Mode::TermByTerm, 35, {"IR2002"}},
    SearchCase{"MAR = 'ROT' AND CRY IN 'FR'", Mode::Join, 35, {"IR2002"}},
    SearchCase{"INH = 'ALPHA' AND MAR = 'ROT'", Mode::Join, 15, {"DE1001", "DE1003", "DE1020"}},
    SearchCase{"REG = '1003, 1004'", Mode::Join, 15, {"DE1003", "DE1004"}},
    SearchCase{"STS >= 50", Mode::Join, 15, {"DE1006"}},
    SearchCase{"MAR = 'ROT'", Mode::Join, 45, {"EU3001", "EU3002"}},
    SearchCase{"MAR = 'ROT' AND CLA IN '25'", Mode::Join, 45, {"EU3002"}}));

// The wildcard widens the word match: in register 15 'ROT' finds DE1001, DE1003 and DE1020, and
// 'ROT*' adds DE1002 and DE1005, the latter being ROTKÄPPCHEN. '?OT' stands for exactly one
// leading character and so returns to the three marks. VOC is run on 15 and 45 because these two
// registers have different layouts.
INSTANTIATE_TEST_SUITE_P(Pattern, SearchTest, ::testing::Values(
    SearchCase{"MAR = 'ROT*'", Mode::Join, 15, {"DE1001", "DE1002", "DE1003", "DE1005", "DE1020"}},
    SearchCase{"MAR = 'ROT*'", Mode::TermByTerm, 15, {"DE1001", "DE1002", "DE1003", "DE1005", "DE1020"}},
    SearchCase{"MAR = '?OT'", Mode::Join, 15, {"DE1001", "DE1003", "DE1020"}},
    SearchCase{"MAR = '*BLAU'", Mode::Join, 15, {"DE1001", "DE1002", "DE1004", "DE1008"}},
    SearchCase{"MAR = '*BLAU'", Mode::TermByTerm, 15, {"DE1001", "DE1002", "DE1004", "DE1008"}},
    SearchCase{"MAR == 'ROT*'", Mode::Join, 15, {"DE1001", "DE1002", "DE1003", "DE1005", "DE1020"}},
    SearchCase{"VOC = 'BANANE'", Mode::Join, 15, {"DE1007"}},
    SearchCase{"VOC = 'BANANE'", Mode::TermByTerm, 15, {"DE1007"}},
    SearchCase{"VOC = 'BANANE'", Mode::Join, 45, {"EU3004"}}));

// Values that carry the engine's quote and pattern characters find exactly the mark with
// that text, whichever way the user quoted them.
// A quote or pattern character of a whole text ("==") is that character of the text; a word
// value loses it as the edition's word rows do (O'NEIL is the word ONEIL, 100% the word 100,
// A#1 the word A1, A_B the word AB), so a word term meets the words of both spellings.
INSTANTIATE_TEST_SUITE_P(Hostile, SearchTest, ::testing::Values(
    SearchCase{"MAR == \"O'NEIL\"", Mode::Join, 15, {"DE1009"}},
    SearchCase{"MAR == 'O''NEIL'", Mode::Join, 15, {"DE1009"}},
    SearchCase{"MAR == \"O'NEIL\"", Mode::TermByTerm, 15, {"DE1009"}},
    SearchCase{"MAR = 'O''NEIL'", Mode::Join, 15, {"DE1009", "DE1010"}},
    SearchCase{"MAR = 'O''NEIL'", Mode::TermByTerm, 15, {"DE1009", "DE1010"}},
    SearchCase{"INH = \"O'NEIL\"", Mode::Join, 15, {"DE1009", "DE1010"}},
    SearchCase{"MAR == \"' OR '1'='1\"", Mode::Join, 15, {"DE1011"}},
    SearchCase{"MAR == \"' OR '1'='1\"", Mode::TermByTerm, 15, {"DE1011"}},
    SearchCase{"MAR = \"' OR '1'='1\"", Mode::Join, 15, {"DE1011"}},
    SearchCase{"MAR == '100%'", Mode::Join, 15, {"DE1012"}},
    SearchCase{"MAR == '100%*'", Mode::Join, 15, {"DE1012"}},
    SearchCase{"MAR = '100%*'", Mode::TermByTerm, 15, {"DE1012", "DE1013"}},
    SearchCase{"MAR == 'A#1'", Mode::Join, 15, {"DE1014"}},
    SearchCase{"MAR == 'A#*'", Mode::Join, 15, {"DE1014"}},
    SearchCase{"MAR = 'A#?'", Mode::TermByTerm, 15, {"DE1014", "DE1017"}},
    SearchCase{"MAR == 'X]Y'", Mode::Join, 15, {"DE1016"}},
    SearchCase{"MAR == 'X]*'", Mode::TermByTerm, 15, {"DE1016"}},
    SearchCase{"MAR == 'A_*'", Mode::Join, 15, {"DE1017"}},
    SearchCase{"MAR = '*]Y'", Mode::Join, 15, {"DE1016"}}));
// clang-format on

TEST_F(ExecuteTest, FirstEntryOfAMarkWinsAcrossGroups) {
    clsSearch s;
    setUpSearch(s);
    s.FileSet(QStringLiteral("15"));
    // DE1001 meets both groups, DE1004 just the second. The groups are merged into one list by
    // key, so the order of the groups decides which entry a shared mark keeps.
    s.Execute(1, QStringLiteral("(MAR = 'ROT') OR (MAR = 'BLAU')"));
    hvx::clsCollection& list = clsSearchSqlProbe::slot(s, 15);
    ASSERT_TRUE(list.Exist(QStringLiteral("DE1001")));
    // An entry is the ID, the word found with a tab behind it, and a last field, separated by
    // bars. DE1001 still carries ROT, which shows that the BLAU group neither replaced nor
    // extended the entry.
    EXPECT_EQ(list.ItemKey(QStringLiteral("DE1001")), QStringLiteral("DE1001|ROT\t|10"));
    EXPECT_EQ(list.ItemKey(QStringLiteral("DE1004")), QStringLiteral("DE1004|BLAU\t|10"));
}

TEST_F(ExecuteTest, HitsOfEarlierRegistersStay) {
    for (Mode r : {Mode::Join, Mode::TermByTerm}) {
        clsSearch s;
        setUpSearch(s);
        s.FileSet(QStringLiteral("35"));
        run(s, r, QStringLiteral("MAR = 'ROT'"));
        // The second run goes to another register on the same object without resetting the
        // results. Registers 35 and 15 use the separate slot ranges 35 to 44 and 15 to 24, so a
        // run that cleared more than its own range would lose the IR marks.
        s.FileSet(QStringLiteral("15"));
        run(s, r, QStringLiteral("MAR = 'BLAU'"));
        EXPECT_EQ(sortedKeys(s, 35), (QStringList{QStringLiteral("IR2001"), QStringLiteral("IR2002")}));
        EXPECT_EQ(sortedKeys(s, 15), (QStringList{QStringLiteral("DE1001"), QStringLiteral("DE1004")}));
    }
}

TEST_F(ExecuteTest, IdListFillsSlotsWithoutADatabase) {
    clsSearch s;
    // The folder does not exist, so success here proves that the ID form opens no database. No
    // register is chosen either; the slots follow from the IDs themselves.
    setUpSearch(s, QStringLiteral("/nonexistent/folder"));
    s.ExecuteJoin(1, QStringLiteral("ID = 'DE1, IR2,XY3,DE1'"));
    EXPECT_EQ(s.ErrorCode(), 0);
    // DE1 is given twice and kept once. The prefix picks the slot: IR goes to 35, while DE and the
    // unknown prefix XY both end up in 15. The blank before IR2 does not become part of its key.
    EXPECT_EQ(sortedKeys(s, 15), (QStringList{QStringLiteral("DE1"), QStringLiteral("XY3")}));
    EXPECT_EQ(sortedKeys(s, 35), (QStringList{QStringLiteral("IR2")}));
    // With no database to supply a word, the ID itself takes the place of the word in the entry.
    EXPECT_EQ(clsSearchSqlProbe::slot(s, 35).ItemKey(QStringLiteral("IR2")), QStringLiteral("IR2|IR2|10"));
    // Both registers read as chosen afterwards although this test never calls FileSet.
    EXPECT_TRUE(s.File(15) && s.File(35));
    EXPECT_TRUE(prompt->requests().isEmpty());
}

TEST_F(ExecuteTest, TestDatabaseTellsTheLayouts) {
    clsSearch s;
    setUpSearch(s);
    EXPECT_TRUE(clsSearchSqlProbe::testDatabase(s, 15));
    // The layout flag belongs to the register tested last: it is false after 15 and true after 45.
    // It has to be read directly after the call for the register in question.
    EXPECT_FALSE(clsSearchSqlProbe::ohneIdentisch(s));
    EXPECT_FALSE(clsSearchSqlProbe::testDatabase(s, 45));
    EXPECT_TRUE(clsSearchSqlProbe::ohneIdentisch(s));
    // A missing database gives the same false as the other layout of register 45, so the return
    // value alone does not tell the two apart.
    EXPECT_FALSE(clsSearchSqlProbe::testDatabase(s, 55)); // no database at all
    EXPECT_TRUE(prompt->requests().isEmpty());
}

TEST_F(ExecuteTest, MalformedExpressions) {
    struct Case {
        const char* expression;
        Mode run;
        qint32 code;
    };
    // The first expression has one opening and one closing bracket, so a mere count would accept
    // it; the error lies in the closing one coming first. The other rows cover an unknown field,
    // an open quote and a missing operator.
    const Case cases[] = {
        {"MAR = 'ROT') OR (MAR = 'BLAU'", Mode::Join, clsSearch::ErrBracketMismatch},
        {"XYZ = 'ROT'", Mode::Join, clsSearch::ErrInvalidField},
        {"XYZ = 'ROT'", Mode::TermByTerm, clsSearch::ErrInvalidField},
        {"MAR = 'ROT", Mode::Join, clsSearch::ErrUnclosedQuote},
        {"MAR = 'ROT", Mode::TermByTerm, clsSearch::ErrUnclosedQuote},
        {"MAR 'ROT'", Mode::TermByTerm, clsSearch::ErrOperatorMismatch},
    };
    for (const Case& c : cases) {
        // A new search for every row keeps the error code of one expression from being taken for
        // the result of the next.
        clsSearch s;
        setUpSearch(s);
        s.FileSet(QStringLiteral("15"));
        run(s, c.run, QString::fromUtf8(c.expression));
        EXPECT_EQ(s.ErrorCode(), c.code) << c.expression;
    }
}

// A term the parser refuses is never searched as "no condition": nothing of the expression
// runs (the valid term beside it finds marks on its own), and the earlier hits stay.
TEST_F(ExecuteTest, ARefusedTermSearchesNothing) {
    const char* const refused[] = {
        "CRY <> 'DE'", "AKT IN", "AKT NOT IN", "AKT ~", "MAR = 'ROT' AND VOC <> 'A'", "AKT IN AND MAR = 'ROT'",
        "(MAR = 'ROT') OR (AKT IN)", "(AKT ~) OR (MAR = 'ROT')", "MAR = 'ROT' AND XYZ = '1'",
    };
    // Nine expressions in two modes give 18 passes through the same checks, hence the trace text
    // that names expression and mode in a failure. An ASSERT that fails ends the whole test, not
    // just the pass.
    for (const Mode mode : {Mode::Join, Mode::TermByTerm}) {
        for (const char* expression : refused) {
            SCOPED_TRACE(std::string(expression) + (mode == Mode::Join ? " (joined)" : " (term by term)"));
            clsSearch s;
            setUpSearch(s);
            s.FileSet(QStringLiteral("35"));
            // Fills register 35 first. These hits are the earlier result that the refused
            // expression must leave untouched, as the last check of the pass verifies.
            run(s, mode, QStringLiteral("MAR = 'ROT'"));
            ASSERT_EQ(s.ErrorCode(), 0);
            s.FileSet(QStringLiteral("15"));
            run(s, mode, QStringLiteral("MAR = 'ROT'"));
            ASSERT_GT(entriesInSlots(s, 15, 24), 0) << "the valid term finds marks by itself";
            // Removes the hits of the trial run; without this the zero count after the refused
            // expression could not tell old hits from new ones. Clearing slot 15 is enough, since
            // a finished search has already gathered the other nine parts there.
            clsSearchSqlProbe::slot(s, 15).Clear();

            run(s, mode, QString::fromUtf8(expression));
            EXPECT_TRUE(clsSearch::isParseError(s.ErrorCode())) << s.ErrorCode();
            // The expression with the unknown field XYZ is a parse error of another kind, so it is
            // held just to isParseError and not to the operator code.
            if (!QByteArray(expression).contains("XYZ")) {
                EXPECT_EQ(s.ErrorCode(), clsSearch::ErrInvalidOperator);
            }
            EXPECT_EQ(entriesInSlots(s, 15, 24), 0);
            EXPECT_EQ(sortedKeys(s, 35), (QStringList{QStringLiteral("IR2001"), QStringLiteral("IR2002")}));
        }
    }
    EXPECT_TRUE(prompt->requests().isEmpty());
}

TEST_F(ExecuteTest, MissingIndexPartIsReportedAndTheOtherPartsSearched) {
    QTemporaryDir dir;
    // Copies parts 0 to 8 and leaves out IDX15I9.HVX. The name is appended straight to folder(),
    // which therefore has to end with a separator.
    for (int p = 0; p <= 8; ++p) {
        const QString name = QStringLiteral("IDX15I%1.HVX").arg(p);
        ASSERT_TRUE(QFile::copy(tinyedition::folder() + name, dir.filePath(name)));
    }
    for (Mode r : {Mode::Join, Mode::TermByTerm}) {
        // The prompt outlives the pass. Without clearing it, the message of the Join pass would
        // satisfy the check of the second pass even if Execute reported nothing.
        prompt->clear();
        clsSearch s;
        setUpSearch(s, dir.path());
        s.FileSet(QStringLiteral("15"));
        run(s, r, QStringLiteral("MAR = 'ROT'"));
        EXPECT_NE(s.ErrorCode(), 0);
        // The error does not stop the search or discard hits: DE1020 from part 0, DE1001 from part
        // 1 and DE1003 from part 3 are still gathered into slot 15.
        EXPECT_EQ(sortedKeys(s, 15).size(), 3); // none of them lies in part 9
        ASSERT_FALSE(prompt->requests().isEmpty());
        EXPECT_TRUE(prompt->requests().first().text.contains(QStringLiteral("clsSearch.SearchSQL")));
    }
}

TEST_F(ExecuteTest, CancelKeepsTheRegistersSearchedBefore) {
    for (Mode r : {Mode::Join, Mode::TermByTerm}) {
        clsSearch s;
        setUpSearch(s);
        s.FileSet(QStringLiteral("15"));
        run(s, r, QStringLiteral("MAR = 'ROT'"));
        ASSERT_EQ(s.ErrorCode(), 0);
        // Installed after the first run, so that register 15 is searched to its end and just the
        // run on register 35 is cancelled.
        s.setEventPump(std::make_shared<CancellingPump>(s));
        hvx::RecordingProgress bar;
        s.FileSet(QStringLiteral("35"));
        // run() has no parameter for a progress display, so the entry points are called directly.
        // It is the third argument of ExecuteJoin but the fourth of Execute, where an empty text
        // fills the third.
        if (r == Mode::Join) s.ExecuteJoin(1, QStringLiteral("MAR = 'ROT'"), &bar);
        else s.Execute(1, QStringLiteral("MAR = 'ROT'"), QString(), &bar);
        EXPECT_EQ(s.ErrorCode(), clsSearch::ErrCancelled);
        EXPECT_EQ(sortedKeys(s, 15).size(), 3);
        // No part slot may keep a partial list after the cancel. Slot 35 is left out of both
        // ranges, so the test makes no statement about the register's own merged slot.
        EXPECT_EQ(entriesInSlots(s, 16, 34) + entriesInSlots(s, 36, 44), 0);
    }
}

TEST_F(ExecuteTest, RawStatementsRunOnlyAsReadOnlySelect) {
    clsSearch s;
    setUpSearch(s);
    s.FileSet(QStringLiteral("15"));
    // The statement compares the whole column with ROT, so it finds DE1003 alone, whereas the word
    // search MAR = 'ROT' also finds DE1001 and DE1020. Lower case "select" is recognised as well.
    s.ExecuteJoin(1, QStringLiteral("select t_Marke.ID from t_Marke where Marke = 'ROT'"));
    EXPECT_EQ(s.ErrorCode(), 0);
    EXPECT_EQ(sortedKeys(s, 15), QStringList{QStringLiteral("DE1003")});

    // Empties the result lists so that the zero count at the end speaks for the refused statement
    // and not for the one before.
    s.Init_Ergebnis(-1);
    // This is a select too and even names its column ID, so the refusal cannot come from the
    // statement type or from a missing ID column. It has its own error code, distinct from a
    // database error.
    s.ExecuteJoin(1, QStringLiteral("select name as ID from sqlite_master"));
    EXPECT_EQ(s.ErrorCode(), clsSearch::ErrRawSqlRefused);
    EXPECT_TRUE(s.ErrorDescription().contains(QStringLiteral("abgelehnt")));
    EXPECT_EQ(entriesInSlots(s, 15, 24), 0);
}

TEST_F(ExecuteTest, PresearchChoiceTakesEffect) {
    for (bool chosen : {true, false}) {
        clsSearch s;
        setUpSearch(s);
        s.FileSet(QStringLiteral("15"));
        hvx::clsPresearchResult& list0 = clsSearchSqlProbe::presearch(s, 0);
        list0.Add(QStringLiteral("ROT~ROT|3|1||10"));
        // The index is 1-based and refers to the entry just added, so Add has to come first. With
        // the entry deselected, the same condition finds nothing instead of its three marks.
        list0.setAuswahl(1, chosen);
        s.ExecuteJoin(1, QStringLiteral("MAR = 'ROT'"));
        EXPECT_EQ(sortedKeys(s, 15).size(), chosen ? 3 : 0);
        // Clears the hits but not the presearch choice: in the pass with chosen false, Execute
        // still returns 0 marks where an unfiltered search would find 3.
        s.Init_Ergebnis(-1);
        s.Execute(1, QStringLiteral("MAR = 'ROT'"));
        EXPECT_EQ(sortedKeys(s, 15).size(), chosen ? 3 : 0);
    }
}

TEST_F(ExecuteTest, RestrictedSearchNarrowsToTheEarlierMarks) {
    clsSearch s;
    setUpSearch(s);
    hvx::clsCollection& slot = clsSearchSqlProbe::slot(s, 15);
    // With the last argument true, searchSQL reads the earlier marks from the slot it writes to,
    // register plus part. The list therefore has to stand in the slot before the call, and the
    // call replaces it with the intersection.
    slot.Add(QStringLiteral("DE1001|X|10"), QStringLiteral("DE1001"));
    slot.Add(QStringLiteral("DE1004|Y|10"), QStringLiteral("DE1004"));
    slot.Add(QStringLiteral("DE1006|Z|10"), QStringLiteral("DE1006"));
    // DE1003 meets the condition too but was not in the list.
    clsSearchSqlProbe::searchSQL(s, 15, 0, QStringLiteral("SELECT t_Marke.ID FROM t_Marke WHERE (t_Marke.Marke LIKE '%BLAU')"), true);
    // Part 0 holds none of them: the list is empty afterwards.
    EXPECT_EQ(clsSearchSqlProbe::slot(s, 15).Count(), 0);
    // Slot 16 is 15 plus part 1. DE1001 meets the condition and DE1011 does not, so one entry
    // remains. It keeps its earlier text with the X, although the statement itself returns nothing
    // but the ID.
    hvx::clsCollection& part1 = clsSearchSqlProbe::slot(s, 16);
    part1.Add(QStringLiteral("DE1001|X|10"), QStringLiteral("DE1001"));
    part1.Add(QStringLiteral("DE1011|W|10"), QStringLiteral("DE1011"));
    clsSearchSqlProbe::searchSQL(s, 15, 1, QStringLiteral("SELECT t_Marke.ID FROM t_Marke WHERE (t_Marke.Marke LIKE '%BLAU')"), true);
    ASSERT_EQ(clsSearchSqlProbe::slot(s, 16).Count(), 1);
    EXPECT_EQ(clsSearchSqlProbe::slot(s, 16).Value(1), QStringLiteral("DE1001|X|10"));
    // From 250 earlier marks on the statement is not narrowed; the intersection is made
    // in memory and keeps the earlier entries.
    hvx::clsCollection& many = clsSearchSqlProbe::slot(s, 18);
    // 249 invented keys plus DE1003 make exactly 250, the first size at which the statement runs
    // without narrowing. None of the DEX keys exists in the edition, so just DE1003 can survive
    // the intersection.
    for (int k = 0; k < 249; ++k) many.Add(QStringLiteral("DEX%1||10").arg(k), QStringLiteral("DEX%1").arg(k));
    many.Add(QStringLiteral("DE1003|kept|10"), QStringLiteral("DE1003"));
    clsSearchSqlProbe::searchSQL(s, 15, 3, QStringLiteral("SELECT t_Marke.ID FROM t_Marke WHERE (t_Marke.Marke LIKE 'ROT%')"), true);
    ASSERT_EQ(clsSearchSqlProbe::slot(s, 18).Count(), 1);
    EXPECT_EQ(clsSearchSqlProbe::slot(s, 18).Value(1), QStringLiteral("DE1003|kept|10"));
}

TEST_F(ExecuteTest, IntersectionTakesEntriesFromTheShorterOrWordBearingList) {
    // No index folder is set because the intersection works on the lists in memory alone.
    clsSearch s;
    hvx::clsCollection alt, neu, result;
    for (const char* id : {"A", "B", "C", "D", "E"}) alt.Add(QString::fromUtf8(id) + QStringLiteral("|old|10"), QString::fromUtf8(id));
    neu.Add(QStringLiteral("B||10"), QStringLiteral("B"));
    neu.Add(QStringLiteral("X||10"), QStringLiteral("X"));
    clsSearchSqlProbe::intersect(s, alt, neu, result);
    ASSERT_EQ(result.Count(), 1);
    // The old list has five entries and the new one two, so the entry comes from the new, shorter
    // list, even though its word field is blank and the old entry had one. X is dropped because
    // the old list lacks it.
    EXPECT_EQ(result.Value(1), QStringLiteral("B||10"));

    hvx::clsCollection shortAlt, longNeu, result2;
    shortAlt.Add(QStringLiteral("B|old|10"), QStringLiteral("B"));
    for (const char* id : {"A", "B", "C"}) longNeu.Add(QString::fromUtf8(id) + QStringLiteral("||10"), QString::fromUtf8(id));
    clsSearchSqlProbe::intersect(s, shortAlt, longNeu, result2);
    ASSERT_EQ(result2.Count(), 1);
    // The sizes are reversed, one old entry against three new ones, and now the old entry with its
    // word is the one taken over.
    EXPECT_EQ(result2.Value(1), QStringLiteral("B|old|10"));
}

TEST_F(ExecuteTest, CountStatementsSkipCountriesOutsideTheInternationalRegister) {
    clsSearch s;
    setUpSearch(s);
    const QString sql = QStringLiteral(
        "SELECT COUNT(*) FROM t_Marke WHERE (Status >= 0) AND [ID] IN (SELECT [ID] FROM t_Länder WHERE (t_Länder.LXX<>0))");
    // Part 0 of register 15 holds DE1010 and DE1020; t_Länder has no column LXX, so only
    // the removal of the country condition lets the count run.
    EXPECT_EQ(clsSearchSqlProbe::countSQL(s, 15, 0, sql), 2);
    EXPECT_EQ(s.ErrorCode(), 0);
    // A count that cannot be made comes back as 0, the same value as an empty result, so a caller
    // has to look at ErrorCode to tell them apart. The one check below covers both calls.
    EXPECT_EQ(clsSearchSqlProbe::countSQL(s, 16, 0, sql), 0);
    EXPECT_EQ(clsSearchSqlProbe::countSQL(s, 35, 0, sql), 0);
    EXPECT_NE(s.ErrorCode(), 0); // silently recorded
    EXPECT_TRUE(prompt->requests().isEmpty());
}

TEST_F(ExecuteTest, RunLogAndSettingsOfAnExecute) {
    QTemporaryDir dir;
    const QString logFile = dir.filePath(QStringLiteral("run.log"));
    {
        // The inner block closes the file before the search opens it. The old content is there to
        // show that a run starts the log afresh: if the text were appended, the first line and the
        // line count below would both be wrong.
        QFile old(logFile);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous content that must go\r\n");
    }
    clsSearch s;
    setUpSearch(s);
    s.setLogPfad(QStringLiteral("<#>"));
    s.setLogFile(logFile);
    s.setLog(true);
    s.FileSet(QStringLiteral("15"));
    // The first argument is 3 here instead of the usual 1, so that the number in the second log
    // line can be traced back to this call.
    s.Execute(3, QStringLiteral("MAR = 'ROT'"));
    QFile f(logFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    // Splitting after the last CR LF yields an empty fourth element, which is why three lines give
    // a size of 4.
    ASSERT_EQ(lines.size(), 4); // three lines, each ended by CR LF
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Suche gestartet am ")));
    EXPECT_EQ(lines[1], QStringLiteral("ldx:        3"));
    EXPECT_EQ(lines[2], QStringLiteral("Suchstring: MAR = 'ROT'"));
    // Neither the test nor the expression names a class; after the run the class setting
    // nevertheless reads as the full range.
    EXPECT_EQ(s.Klassen(), QStringLiteral("1-45"));
    EXPECT_EQ(s.ErrorCode(), 0);
}
