// A "!" in front of a word leaves that word out (the mark editor's help: "Die Eingabe eines
// ! vor einem Wort bewirkt eine NICHT-Funktion"), in a list of word groups or not, typed
// into an expression or into the search form's mark row: over the sample edition, joined
// and term by term, it finds the marks whose words (those the search reads) lack the word,
// never the marks that carry it. A group or a "!" whose word the cleaning takes ("(&)",
// "(ROT !&)", "!&") is refused, by the expression and by the form, rather than searched as
// an empty word that every mark lacks.

#include "SampleHitTexts.h"
#include "SampleRegisterTables.h"
#include "SampleSearchFixture.h"
#include "SampleSearchParams.h"
#include "common/SearchFold.h"
#include "tests/support/FormExpression.h"

#include <gtest/gtest.h>
#include <iostream>

namespace {

using samplesearch::difference;
using samplesearch::Param;
using samplesearch::Path;
using sampletables::Mark;

class NotWordSample : public searchtest::SampleSearchFixture<::testing::TestWithParam<Param>> {};

QSet<QString> marksOf(const QHash<QString, QString>& found) {
    return QSet<QString>(found.keyBegin(), found.keyEnd());
}

// The marks an expression finds; `error` the code and text of a refusal.
QSet<QString> hits(int code, Path path, const QString& expression, QString* error) {
    error->clear();
    return marksOf(samplesearch::hitTexts(code, path, expression, error));
}

TEST_P(NotWordSample, AWordWithNotInFrontIsLeftOutTypedOrWrittenByTheForm) {
    const int code = GetParam().code;
    const Path path = GetParam().path;
    const bool joined = path == Path::Join;
    const sampletables::Register& r = sampletables::sampleRegister(code);
    ASSERT_FALSE(r.marks.isEmpty());
    const auto words = [&](const Mark& m) { return sampletables::searchedWords(r, joined, m); };
    // A frequent word, and the most frequent other word of the marks that carry it.
    const QString word = sampletables::mostFrequent(r, words, 3);
    const QString other = sampletables::mostFrequent(
        r,
        [&](const Mark& m) {
            QStringList w = words(m);
            if (!sampletables::carriesList(w, word)) return QStringList();
            w.removeAll(word);
            return w;
        },
        3);
    ASSERT_FALSE(word.isEmpty());
    ASSERT_FALSE(other.isEmpty());
    const auto lacks = [&](const Mark& m, const QString& w) {
        return !sampletables::carriesList(words(m), w);
    };
    const auto carries = [&](const Mark& m, const QString& w) {
        return sampletables::carriesList(words(m), w);
    };

    struct Case {
        QString value; // as typed, into the expression's quotes and into the form's mark row
        QSet<QString> expected;
    };
    QList<Case> cases = {
        {u'!' + word, r.where([&](const Mark& m) { return lacks(m, word); })},
        {u'!' + word.toLower(), r.where([&](const Mark& m) { return lacks(m, word); })},
        {word + QStringLiteral(" !") + other,
         r.where([&](const Mark& m) { return carries(m, word) && lacks(m, other); })},
        {word.toLower() + QStringLiteral(" & !") + other + u'.',
         r.where([&](const Mark& m) { return carries(m, word) && lacks(m, other); })},
        {u'!' + word.left(2) + u'*', r.where([&](const Mark& m) { return lacks(m, word.left(2) + u'*'); })},
    };
    // A mark text of the edition that begins with "!" ("!Ahoi"): its word is left out like
    // any other, and the whole text ("==") finds the mark.
    QString notText;
    for (const Mark& m : r.marks)
        if (m.marke.startsWith(u'!') && hvx::searchfold::words(m.marke).size() == 1) notText = m.marke;
    if (!notText.isEmpty()) {
        const QString w = hvx::searchfold::words(notText).first();
        cases << Case{notText, r.where([&](const Mark& m) { return lacks(m, w); })};
        QString error;
        const QSet<QString> exact = hits(code, path, QStringLiteral("MAR == '%1'").arg(notText), &error);
        EXPECT_TRUE(exact.contains(r.where([&](const Mark& m) { return m.marke == notText; })))
            << qPrintable(notText);
        EXPECT_EQ(error, QString());
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(code) + (joined ? " joined " : " term by term ") + c.value.toStdString());
        // Neither nothing nor everything: the marks that carry the word are left out.
        EXPECT_FALSE(c.expected.isEmpty());
        EXPECT_LT(c.expected.size(), r.marks.size());
        QString error;
        EXPECT_EQ(difference(hits(code, path, QStringLiteral("MAR = '%1'").arg(c.value), &error), c.expected),
                  "")
            << "typed";
        EXPECT_EQ(error, QString());
        EXPECT_EQ(
            difference(hits(code, path, QStringLiteral("MAR = \"%1\" AND STS <= '100'").arg(c.value), &error),
                       c.expected),
            "")
            << "typed beside a status";
        EXPECT_EQ(error, QString());
        QString refused;
        const QString form = compositions::formExpression({QStringLiteral("|MAR|=|") + c.value}, &refused);
        ASSERT_EQ(refused, QString());
        EXPECT_EQ(difference(hits(code, path, form, &error), c.expected), "") << qPrintable(form);
        EXPECT_EQ(error, QString());
    }
    std::cout << code << (joined ? " joined" : " term by term") << ": " << cases.size() << " values, \"!"
              << word.toStdString() << "\" finds " << cases.first().expected.size() << " of "
              << r.marks.size() << " marks\n";
}

INSTANTIATE_TEST_SUITE_P(Registers, NotWordSample,
                         ::testing::Values(Param{15, Path::Join}, Param{15, Path::TermByTerm},
                                           Param{55, Path::Join}, Param{55, Path::TermByTerm}),
                         samplesearch::paramName);

// The table of values against the form's refusals: what a mark row refuses, the expression
// refuses too, with the form's words for it (error 130) or the code of a "!" under an
// operator that leaves no word out (131); neither finds a mark.
TEST_P(NotWordSample, AGroupOrANotWithoutItsWordIsRefusedAsTheFormRefusesIt) {
    const int code = GetParam().code;
    const Path path = GetParam().path;
    const QString wortgruppen = QStringLiteral(
        "Ungültiger Suchstring in Zeile 1: Jede Wortgruppe steht in eigenen Klammern und enthält mindestens "
        "ein Wort; "
        "zwischen den Gruppen steht OR mit einem Leerzeichen davor und danach, z. B. (ROT WEISS) OR (BLAU).");
    const QString nicht = QStringLiteral("Ungültiger Suchstring in Zeile 1: Ein \"!\" steht direkt vor dem "
                                         "Wort, das nicht vorkommen soll, und nur mit "
                                         "dem Operator =, z. B. ROT !BLAU.");
    const auto keinBegriff = [](const QString& typed) {
        return QStringLiteral(
                   "Ungültiger Suchstring in Zeile 1: \"%1\" enthält kein Zeichen, nach dem gesucht werden "
                   "kann. Bitte geben Sie mindestens einen Buchstaben oder eine Ziffer ein oder verwenden "
                   "Sie den == Operator, um genau diesen Text zu suchen.")
            .arg(typed);
    };
    const auto noWordInGroup = [](const QString& term) {
        return QStringLiteral(
                   "130 Ungültiger Suchbegriff <%1>: Jede Wortgruppe in Klammern enthält mindestens ein "
                   "Wort, und hinter jedem \"!\" steht das Wort, das nicht vorkommen soll, z. B. (ROT !BLAU) "
                   "OR (GELB)")
            .arg(term);
    };
    const QString notUnderOperator =
        QStringLiteral("131 Wortgruppen in Klammern nur mit dem Operator = möglich; ein Wort schließt \"!\" "
                       "davor aus, z. B. (ROT !BLAU)");
    struct Row {
        const char* op;
        const char* value;
        QString form;  // the form's refusal of the row
        QString typed; // the expression's: code and text
    };
    const auto term = [](const char* op, const char* value) {
        return QStringLiteral("MAR %1 '%2'").arg(QLatin1String(op), QString::fromUtf8(value));
    };
    const Row rows[] = {
        {"=", "(&)", wortgruppen, noWordInGroup(term("=", "(&)"))},
        {"=", "(!&)", wortgruppen, noWordInGroup(term("=", "(!&)"))},
        {"=", "(ROT)(!&)", wortgruppen, noWordInGroup(term("=", "(ROT)(!&)"))},
        // The search names a term as it cuts the groups, an OR inside the quotes as ") (".
        {"=", "(ROT) OR (!&)", wortgruppen, noWordInGroup(term("=", "(ROT) (!&)"))},
        {"=", "(Rot) OR (- . -)", wortgruppen, noWordInGroup(term("=", "(Rot) (- . -)"))},
        {"=", "(ROT !&)", nicht, noWordInGroup(term("=", "(ROT !&)"))},
        {"=", "(Rot !)", nicht, noWordInGroup(term("=", "(Rot !)"))},
        {"=", "!&", keinBegriff(QStringLiteral("!&")), noWordInGroup(term("=", "!&"))},
        {"=", "ROT !", nicht, noWordInGroup(term("=", "ROT !"))},
        {"=", "Rot & !.", nicht, noWordInGroup(term("=", "Rot & !."))},
        {"<>", "!Rot", nicht, notUnderOperator},
        {"<>", "Blau !Rot", nicht, notUnderOperator},
        {"~", "!Rot", nicht, notUnderOperator},
        {"~", "Rot !Blau", nicht, notUnderOperator},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("MAR ") + row.op + " " + row.value);
        QString refused;
        const QString form = compositions::formExpression(
            {QStringLiteral("|MAR|%1|%2").arg(QLatin1String(row.op), QString::fromUtf8(row.value))},
            &refused);
        EXPECT_EQ(refused.toStdString(), row.form.toStdString()) << qPrintable(form);
        QString error;
        const QSet<QString> found = hits(code, path, term(row.op, row.value), &error);
        EXPECT_EQ(error.toStdString(), row.typed.toStdString());
        EXPECT_TRUE(found.isEmpty()) << found.size() << " marks";
    }
    EXPECT_TRUE(prompt->requests().isEmpty());
}

} // namespace
