// Goods terms on the sample edition, counted against the edition's own goods texts (t_Waren,
// read as the search form reads a typed value): "=" finds the marks whose goods carry the
// words, "<>" exactly the others, in every register and layout, joined and term by term.

#include "SampleSearchFixture.h"
#include "SqlProbe.h"

#include "platform/ErrorPrompt.h"
#include "tests/support/EditionWords.h"
#include "tests/support/SampleEdition.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <iostream>

using hvx::clsSearch;
using hvx::clsSearchSqlProbe;

namespace goodssearch {

namespace ew = editionwords;

// Read from the edition on the first call and kept for the whole run, so the tests share one set
// of texts and can hold references to it.
const ew::Texts& goodsTexts() {
    static const ew::Texts t = ew::readTexts(QStringLiteral("SELECT ID, Waren FROM t_Waren"));
    return t;
}

// Takes every ID that has a mark text, whether or not it has goods. A register without texts gives
// an empty set, which the caller has to rule out.
QSet<QString> allMarks(qint16 code) {
    // The iterator is compared with end() of a later call, so markTexts() must hand back the same
    // container each time.
    const auto it = ew::markTexts().find(code);
    QSet<QString> ids;
    if (it != ew::markTexts().end())
        for (auto m = it->second.begin(); m != it->second.end(); ++m) ids.insert(m.key());
    return ids;
}

// Runs one expression in one register and returns the IDs found. Each call builds its own search,
// so no hits carry over between expressions. An error is reported but does not stop the test, and
// the set then holds whatever was found until then.
QSet<QString> hits(qint16 code, const QString& expression, bool join) {
    clsSearch s;
    s.setIndexpath(testsupport::sampleEdition());
    s.FileSet(QString::number(code));
    if (join) s.ExecuteJoin(1, expression);
    else s.Execute(1, expression);
    EXPECT_EQ(s.ErrorCode(), 0) << qPrintable(expression) << ": " << qPrintable(s.ErrorDescription());
    QSet<QString> ids;
    hvx::clsCollection& list = clsSearchSqlProbe::slot(s, code);
    // The list counts from 1 and its keys are the mark IDs. Putting them in a set removes the
    // order, which the comparisons do not look at.
    for (qint32 k = 1; k <= list.Count(); ++k) ids.insert(list.Key(k));
    return ids;
}

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class GoodsSearchSample : public searchtest::SampleSearchFixture<> {
protected:
};

TEST_F(GoodsSearchSample, NotEqualLeavesOutExactlyTheMarksWhoseGoodsCarryTheWords) {
    // The values cover a single word, two words, a wildcard and an umlaut. They are UTF-8 bytes,
    // so each use has to go through fromUtf8.
    for (const char* value : {"KAFFEE", "Kaffee Tee", "KAFF*", "Turngeräte"}) {
        // Summed over all registers: a value may be absent from one of them, but not from all. If
        // it were, "=" would match an empty set and "<>" every mark, and the test would prove
        // little.
        int carried = 0;
        for (qint16 code : ew::kCodes) {
            const QSet<QString> all = allMarks(code);
            ASSERT_FALSE(all.isEmpty()) << code;
            const QSet<QString> carriers = ew::carriers(goodsTexts(), code, QString::fromUtf8(value));
            carried += int(carriers.size());
            for (bool join : {true, false}) {
                SCOPED_TRACE(std::string(value) + " in " + std::to_string(code) + (join ? " (joined)" : " (term by term)"));
                EXPECT_EQ(hits(code, QStringLiteral("WAR = '%1'").arg(QString::fromUtf8(value)), join), carriers);
                // A mark without any goods text is in the full set but not among the carriers, so
                // it is expected here too. subtract() changes its set in place, hence the copy, as
                // the full set is needed again for the second way of searching.
                EXPECT_EQ(hits(code, QStringLiteral("WAR <> '%1'").arg(QString::fromUtf8(value)), join),
                          QSet<QString>(all).subtract(carriers));
            }
        }
        EXPECT_GT(carried, 0) << value << ": no mark of the edition carries it";
    }
    EXPECT_TRUE(prompt->requests().isEmpty());
}

// The marks of a mark-word search without those whose goods carry coffee.
TEST_F(GoodsSearchSample, AMarkSearchWithoutCoffeeDropsTheCoffeeMarks) {
    for (qint16 code : ew::kCodes) {
        for (bool join : {true, false}) {
            SCOPED_TRACE(std::to_string(code) + (join ? " (joined)" : " (term by term)"));
            const QSet<QString> marks = hits(code, QStringLiteral("MAR = 'B*'"), join);
            // Only the joined search is held against the mark texts. The term-by-term result
            // serves just as the base for the subtraction below.
            if (join) {
                EXPECT_EQ(marks, ew::carriers(ew::markTexts(), code, QStringLiteral("B*")));
            }
            // Worked out from the marks this same search found, so the check stays valid whatever
            // the mark search itself returns.
            const QSet<QString> coffee = QSet<QString>(marks).intersect(ew::carriers(goodsTexts(), code, QStringLiteral("KAFFEE")));
            const QSet<QString> without = hits(code, QStringLiteral("MAR = 'B*' AND WAR <> 'KAFFEE'"), join);
            EXPECT_EQ(without, QSet<QString>(marks).subtract(coffee));
            // Makes sure that in at least one register the goods term really takes marks away;
            // with no coffee among them, both searches would trivially agree.
            if (code == 15 && join) {
                EXPECT_GT(coffee.size(), 0) << "the German register has coffee among its B marks";
                std::cout << "[ figures  ] register 15: MAR = 'B*' finds " << marks.size() << " marks, " << coffee.size()
                          << " of them with coffee; with WAR <> 'KAFFEE' " << without.size() << "\n";
            }
        }
    }
    EXPECT_TRUE(prompt->requests().isEmpty());
}

} // namespace goodssearch
