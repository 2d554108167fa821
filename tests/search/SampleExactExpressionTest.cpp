// The exact-text search ("==") written as an expression, over the sample edition: a whole
// mark text, owner or representative name with apostrophes, term by term (Execute) and
// joined (ExecuteJoin), finds in every register (both layouts) exactly the marks whose
// texts it names, counted from the edition's own texts; so does a value written without
// its apostrophes, as expressions were stored before the search form kept them.

#include "SampleSearchFixture.h"
#include "SqlProbe.h"
#include "platform/ErrorPrompt.h"
#include "tests/support/ExactTexts.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using hvx::clsSearch;
using hvx::clsSearchSqlProbe;

namespace {

namespace ew = editionwords;
namespace ex = exacttexts;

enum class ExactRun { Join, TermByTerm };

// A value as a single-quoted value of the expression writes it.
QString quotedValue(const QString& value) {
    return hvx::apostrophes::quoted(value);
}

class SampleExactExpression : public searchtest::SampleSearchFixture<> {
protected:

    QSet<QString> search(ExactRun run, qint16 code, const QString& expression) {
        clsSearch s;
        s.Init();
        s.setIndexpath(testsupport::sampleEdition());
        s.FileSet(QString::number(code));
        if (run == ExactRun::Join)
            s.ExecuteJoin(1, expression);
        else
            s.Execute(1, expression);
        EXPECT_EQ(s.ErrorCode(), 0) << qPrintable(expression) << ": " << qPrintable(s.ErrorDescription());
        QSet<QString> ids;
        hvx::clsCollection& list = clsSearchSqlProbe::slot(s, code);
        for (qint32 k = 1; k <= list.Count(); ++k)
            ids.insert(list.Key(k));
        return ids;
    }

    // Every register, both runs: the hits are exactly `expected(code)`; some register has one.
    template <class Expected> void check(const QString& expression, Expected expected) {
        for (ExactRun run : {ExactRun::Join, ExactRun::TermByTerm}) {
            int carried = 0;
            for (qint16 code : ew::kCodes) {
                const QSet<QString> want = expected(code);
                carried += int(want.size());
                EXPECT_EQ(search(run, code, expression), want)
                    << qPrintable(expression) << (run == ExactRun::Join ? " joined" : " term by term")
                    << " in " << code;
            }
            EXPECT_GT(carried, 0) << qPrintable(expression) << ": no mark of the edition carries it";
        }
    }

};

} // namespace

TEST_F(SampleExactExpression, AWholeTextWithApostrophesFindsTheMarksThatCarryIt) {
    for (const ex::Field& f : ex::fields()) {
        const QString text = ex::commonTextWithApostrophe(f.texts);
        ASSERT_FALSE(text.isEmpty()) << f.code
                                     << ": the sample edition holds no such text with an apostrophe";
        const QString field = QLatin1String(f.code);
        QString pattern = text.left(text.indexOf(u'\'') + 3) + u'*';
        // As written, in small letters, with a wildcard; in double quotes, where the
        // apostrophe is written once.
        for (const QString& value : {text, text.toLower(), pattern}) {
            const QString expression = field + QStringLiteral(" == ") + quotedValue(value);
            check(expression, [&](qint16 code) { return ex::holders(f.texts, code, value, f.figure); });
        }
        check(field + QStringLiteral(" == \"") + text + u'"',
              [&](qint16 code) { return ex::holders(f.texts, code, text, f.figure); });
        // Stored before the search form kept apostrophes: the same marks.
        const QString old = QString(text).remove(u'\'');
        check(field + QStringLiteral(" == ") + quotedValue(old),
              [&](qint16 code) { return ex::holders(f.texts, code, old, f.figure); });
    }
}

TEST_F(SampleExactExpression, WholeTextsJoinWithOtherTerms) {
    const QString marke = ex::commonTextWithApostrophe(ew::markTexts());
    const QString inhaber = ex::commonTextWithApostrophe(ew::ownerTexts());
    const QString vertreter = ex::commonTextWithApostrophe(ew::representativeTexts());
    ASSERT_FALSE(marke.isEmpty() || inhaber.isEmpty() || vertreter.isEmpty());
    const auto of = [](const ew::Texts& t, const QString& v, bool figure) {
        return [&t, v, figure](qint16 code) { return ex::holders(t, code, v, figure); };
    };
    const auto marks = of(ew::markTexts(), marke, true), owners = of(ew::ownerTexts(), inhaber, false),
               agents = of(ew::representativeTexts(), vertreter, false);
    const QString m = QStringLiteral("MAR == ") + quotedValue(marke),
                  i = QStringLiteral("INH == ") + quotedValue(inhaber),
                  v = QStringLiteral("VER == ") + quotedValue(vertreter);
    check(m + QStringLiteral(" AND ") + i, [&](qint16 c) { return marks(c) & owners(c); });
    check(QStringLiteral("(%1 AND %2) OR (%3)").arg(m, i, v),
          [&](qint16 c) { return (marks(c) & owners(c)) | agents(c); });
    // The old form of the owner's name beside the new one of the mark.
    const QString oldOwner = QString(inhaber).remove(u'\'');
    check(m + QStringLiteral(" AND INH == ") + quotedValue(oldOwner),
          [&](qint16 c) { return marks(c) & ex::holders(ew::ownerTexts(), c, oldOwner, false); });
}

TEST_F(SampleExactExpression, AWholeTextWithBracketsFindsTheMarksThatCarryIt) {
    for (const ex::Field& f : ex::fields()) {
        const QStringList texts = ex::textsWith(f.texts, QStringLiteral("()"));
        ASSERT_GE(texts.size(), 2) << f.code << ": the sample edition should hold texts with brackets";
        const QString field = QLatin1String(f.code);
        for (const QString& text : texts) {
            // As written, in small letters, with a wildcard after the first bracket; in
            // double quotes.
            for (const QString& value : {text, text.toLower(), ex::bracketPattern(text)})
                check(field + QStringLiteral(" == ") + quotedValue(value),
                      [&](qint16 code) { return ex::holders(f.texts, code, value, f.figure); });
            check(field + QStringLiteral(" == \"") + text + u'"',
                  [&](qint16 code) { return ex::holders(f.texts, code, text, f.figure); });
        }
    }
}

TEST_F(SampleExactExpression, WholeTextsWithBracketsJoinWithOtherTerms) {
    // Texts the sample edition plants in every register: a mark with its owner and its
    // representative, and marks whose texts hold "or" and a bracket that closes nothing.
    const QString hallo = QStringLiteral("Hallo (Welt)"), tag = QStringLiteral("(Tag) or (Nacht)"),
                  smiley = QStringLiteral("Smiley :-)"), mueller = QStringLiteral("Müller (GmbH & Co.) KG"),
                  black = QStringLiteral("Black and White (Holdings) Ltd"),
                  kanzlei = QStringLiteral("Kanzlei (Berlin) Roth & Partner");
    ASSERT_TRUE(ex::textsWith(ew::markTexts(), QStringLiteral("()")).contains(hallo));
    ASSERT_TRUE(ex::textsWith(ew::ownerTexts(), QStringLiteral("()")).contains(mueller));
    ASSERT_TRUE(ex::textsWith(ew::representativeTexts(), QStringLiteral("()")).contains(kanzlei));
    const auto marks = [](const QString& v) {
        return [v](qint16 c) { return ex::holders(ew::markTexts(), c, v, true); };
    };
    const auto owners = [](const QString& v) {
        return [v](qint16 c) { return ex::holders(ew::ownerTexts(), c, v, false); };
    };
    const auto agents = [](const QString& v) {
        return [v](qint16 c) { return ex::holders(ew::representativeTexts(), c, v, false); };
    };
    const auto term = [](const char* field, const QString& v) {
        return QLatin1String(field) + QStringLiteral(" == ") + quotedValue(v);
    };
    check(term("MAR", hallo) + QStringLiteral(" AND ") + term("INH", mueller) + QStringLiteral(" AND ") +
              term("VER", kanzlei),
          [&](qint16 c) { return marks(hallo)(c) & owners(mueller)(c) & agents(kanzlei)(c); });
    check(QStringLiteral("(%1 AND %2) OR (%3) OR (%4)")
              .arg(term("MAR", tag), term("INH", black), term("MAR", smiley), term("VER", kanzlei)),
          [&](qint16 c) { return (marks(tag)(c) & owners(black)(c)) | marks(smiley)(c) | agents(kanzlei)(c); });
    // In double quotes beside a word term; the words AND and OR of a whole text in capitals.
    check(QStringLiteral("MAR == \"%1\" AND INH == \"%2\" AND MAR = 'NACHT'").arg(hvx::UCase(tag), hvx::UCase(black)),
          [&](qint16 c) { return marks(tag)(c) & owners(black)(c); });
}

TEST_F(SampleExactExpression, ADoubleQuotedValueBeforeAWholeTextLeavesItWhole) {
    // An apostrophe inside a double-quoted value is a character of it, never a quote that
    // the whole text after it would be read against. Each expression finds what its parts
    // find, the double-quoted one searched alone.
    const QString arbre = QStringLiteral("\"L'Arbre\"");
    for (const QString& text : {QStringLiteral("Hallo (Welt)"), QStringLiteral("(Tag) or (Nacht)")}) {
        const QString whole = QStringLiteral("MAR == ") + quotedValue(text);
        for (ExactRun run : {ExactRun::Join, ExactRun::TermByTerm}) {
            int carried = 0;
            for (qint16 code : ew::kCodes) {
                const QSet<QString> holders = ex::holders(ew::markTexts(), code, text, true);
                carried += int(holders.size());
                const QSet<QString> without = search(run, code, QStringLiteral("MAR <> ") + arbre);
                const QSet<QString> with = search(run, code, QStringLiteral("MAR = ") + arbre);
                EXPECT_EQ(search(run, code, QStringLiteral("MAR <> %1 AND %2").arg(arbre, whole)), without & holders)
                    << qPrintable(whole) << " in " << code;
                EXPECT_EQ(search(run, code, QStringLiteral("(MAR = %1) OR (%2)").arg(arbre, whole)), with | holders)
                    << qPrintable(whole) << " in " << code;
            }
            EXPECT_GT(carried, 0) << qPrintable(whole);
        }
    }
}
