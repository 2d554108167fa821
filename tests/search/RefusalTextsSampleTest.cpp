// An expression the search refuses is refused alike on every route into the search — the
// term-by-term and the joined execution and CheckSuchstring both ways — in every register of
// the sample edition, nothing searched, and its text is in the language the search object
// was given: German for the German program, English for the English one and for server
// mode. A similarity term with brackets (MAR ~ '(ROT)(BLAU)') searched its first group
// alone and reported that as the whole; it is refused with a text that says what to write,
// and what it says finds what the brackets meant.

#include "SampleSearchFixture.h"
#include "SqlProbe.h"

#include "search/clsSearch.h"
#include "tests/support/SampleEdition.h"

#include <QStringList>
#include <gtest/gtest.h>

using hvx::clsSearch;
using hvx::clsSearchSqlProbe;

namespace refusaltexts {

enum class Route { TermByTerm, Join, CheckTermByTerm, CheckJoin };

const Route kRoutes[] = {Route::TermByTerm, Route::Join, Route::CheckTermByTerm, Route::CheckJoin};

const char* routeName(Route r) {
    switch (r) {
    case Route::TermByTerm: return "Execute";
    case Route::Join: return "ExecuteJoin";
    case Route::CheckTermByTerm: return "CheckSuchstring term by term";
    case Route::CheckJoin: return "CheckSuchstring joined";
    }
    return "";
}

struct Outcome {
    qint32 code = 0;
    QString text;
    QSet<QString> hits;
};

// What a route makes of `expression` in register `code`, with the object in `language`.
Outcome run(Route route, int code, const QString& expression, const QString& language) {
    clsSearch s;
    s.setSprache(language);
    s.setIndexpath(testsupport::sampleEdition());
    Outcome out;
    if (route == Route::CheckTermByTerm || route == Route::CheckJoin) {
        out.code = s.CheckSuchstring(expression, {code}, route == Route::CheckJoin);
        out.text = s.ErrorDescription();
        return out;
    }
    s.FileSet(QString::number(code));
    if (route == Route::Join) s.ExecuteJoin(1, expression);
    else s.Execute(1, expression);
    out.code = s.ErrorCode();
    out.text = s.ErrorDescription();
    hvx::clsCollection& list = clsSearchSqlProbe::slot(s, code);
    for (qint32 k = 1; k <= list.Count(); ++k) out.hits.insert(list.Key(k));
    return out;
}

QString manyTerms(int n) {
    QStringList terms;
    for (int i = 1; i <= n; ++i) terms << QStringLiteral("MAR = 'W%1'").arg(i);
    return terms.join(QStringLiteral(" AND "));
}

const char kBracketsDe[] = "Klammern bei der Ähnlichkeitssuche nicht möglich; eine Wortgruppe ohne Klammern schreiben, "
                           "mehrere als Begriffe mit OR verbunden, z. B. MAR ~ 'ROT' OR MAR ~ 'BLAU'";
const char kBracketsEn[] = "Brackets not possible in a similarity search; write a word group without brackets, several "
                           "as terms joined by OR, e.g. MAR ~ 'RED' OR MAR ~ 'BLUE'";
const char kNegatedDe[] =
    "Wortgruppen in Klammern nur mit dem Operator = möglich; ein Wort schließt \"!\" davor aus, z. B. (ROT !BLAU)";
const char kNegatedEn[] =
    "Word groups in brackets only with the operator =; \"!\" in front of a word excludes it, e.g. (RED !BLUE)";

const char kTooManyTermsDe[] = "Der Suchausdruck hat mehr als 500 Suchbegriffe; bitte weniger Wortgruppen oder Zeilen "
                               "eingeben oder die Suche auf mehrere Suchen aufteilen.";
const char kTooManyTermsEn[] = "The search expression has more than 500 terms; please enter fewer word groups or rows, "
                               "or split the search into several searches.";

struct Refused {
    QString expression;
    qint32 code;
    const char* de;
    const char* en;
};

const QList<Refused>& refusedExpressions() {
    static const QList<Refused> cases = {
        {QStringLiteral("MAR ~ '(ROT)(BLAU)'"), clsSearch::ErrBracketsInSimilarity, kBracketsDe, kBracketsEn},
        {QStringLiteral("MAR ~ '(ROT) OR (BLAU)'"), clsSearch::ErrBracketsInSimilarity, kBracketsDe, kBracketsEn},
        // One group: the search form refuses it as well.
        {QStringLiteral("MAR ~ '(ROT)'"), clsSearch::ErrBracketsInSimilarity, kBracketsDe, kBracketsEn},
        {QStringLiteral("mar ~ \"(rot)(blau)\" AND CLA IN '9'"), clsSearch::ErrBracketsInSimilarity, kBracketsDe,
         kBracketsEn},
        {QStringLiteral("(MAR = 'BLAU') OR (MAR ~ 'ROT (BLAU)' AND STS <= '20')"), clsSearch::ErrBracketsInSimilarity,
         kBracketsDe, kBracketsEn},
        {QStringLiteral("MAR = 'BLAU' OR MAR ~ '(ROT)(WEISS)'"), clsSearch::ErrBracketsInSimilarity, kBracketsDe,
         kBracketsEn},
        {QStringLiteral("MAR <> '(ROT WEISS) OR (BLAU)'"), clsSearch::ErrNegatedGroupList, kNegatedDe, kNegatedEn},
        {QStringLiteral("INH < 'ROT'"), clsSearch::ErrInvalidOperator, "Ungültiger Operator", "Invalid operator"},
        {QStringLiteral("MAR = 'ROT' AND CLA IN '99'"), clsSearch::ErrNoValidClass, "Keine gültige Klassen",
         "No valid classes"},
        {manyTerms(clsSearch::kMaxTerms + 1), clsSearch::ErrExpressionTooLong, kTooManyTermsDe, kTooManyTermsEn},
        {QStringLiteral("GES = 'X'"), clsSearch::ErrNoCondition, "<GES = 'X'> schränkt die Suche nicht ein",
         "<GES = 'X'> does not restrict the search"},
        {QStringLiteral("(MAR = 'ROT') OR ()"), clsSearch::ErrNoCondition,
         "Mindestens 1 Suchbegriff muß eingegeben werden!", "At least 1 search term must be entered!"},
        {QStringLiteral("MAR = '%1'").arg(QString(clsSearch::kMaxExpressionLength, u'A')), clsSearch::ErrExpressionTooLong,
         "Der Suchausdruck ist zu lang.", "The search expression is too long."},
    };
    return cases;
}

class RefusalTextsSample : public searchtest::SampleSearchFixture<::testing::TestWithParam<int>> {};

TEST_P(RefusalTextsSample, EveryRouteRefusesWithTheTextInTheObjectsLanguage) {
    const int code = GetParam();
    for (const Refused& c : refusedExpressions())
        for (const Route route : kRoutes)
            for (const char* language : {"DE", "EN"}) {
                SCOPED_TRACE(c.expression.left(60).toStdString() + " / " + routeName(route) + " / " + language);
                const Outcome o = run(route, code, c.expression, QString::fromLatin1(language));
                EXPECT_EQ(o.code, c.code) << qPrintable(o.text);
                EXPECT_EQ(o.text, QString::fromUtf8(QLatin1String(language) == QLatin1String("EN") ? c.en : c.de));
                EXPECT_TRUE(o.hits.isEmpty()) << o.hits.size() << " marks found";
            }
    EXPECT_TRUE(prompt->requests().isEmpty());
}

// A statement from outside that reads what no search may is refused joined, the only way
// it runs, in the object's language.
TEST_P(RefusalTextsSample, ARefusedStatementIsWordedInTheObjectsLanguage) {
    const QString statement = QStringLiteral("select name as ID from sqlite_master");
    for (const Route route : {Route::Join, Route::CheckJoin})
        for (const char* language : {"DE", "EN"}) {
            SCOPED_TRACE(std::string(routeName(route)) + " / " + language);
            const Outcome o = run(route, GetParam(), statement, QString::fromLatin1(language));
            EXPECT_EQ(o.code, clsSearch::ErrRawSqlRefused);
            EXPECT_EQ(o.text, QLatin1String(language) == QLatin1String("EN")
                                  ? QStringLiteral("Query refused: The query reads the database's own tables.")
                                  : QStringLiteral("Abfrage abgelehnt: Die Abfrage liest Tabellen der Datenbank selbst."));
            EXPECT_TRUE(o.hits.isEmpty());
        }
}

// What the refusal says to write finds the marks similar to any of the groups: the union of
// the terms searched alone, both ways.
TEST_P(RefusalTextsSample, TheWrittenAlternativeFindsTheUnionOfItsTerms) {
    const int code = GetParam();
    for (const Route route : {Route::TermByTerm, Route::Join}) {
        SCOPED_TRACE(routeName(route));
        QSet<QString> alone;
        for (const char* term : {"MAR ~ 'ROT'", "MAR ~ 'BLAU'"}) {
            const Outcome o = run(route, code, QString::fromLatin1(term), QStringLiteral("DE"));
            ASSERT_EQ(o.code, 0) << qPrintable(o.text);
            alone.unite(o.hits);
        }
        const Outcome both = run(route, code, QStringLiteral("MAR ~ 'ROT' OR MAR ~ 'BLAU'"), QStringLiteral("DE"));
        ASSERT_EQ(both.code, 0) << qPrintable(both.text);
        EXPECT_EQ(both.hits, alone);
        if (code == 15) EXPECT_GT(alone.size(), run(route, code, QStringLiteral("MAR ~ 'ROT'"), QStringLiteral("DE")).hits.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Registers, RefusalTextsSample, ::testing::Values(15, 35, 45, 55, 65),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

} // namespace refusaltexts
