// A "!" in front of a word leaves that word out (the mark editor's help: "Die Eingabe eines
// ! vor einem Wort bewirkt eine NICHT-Funktion"), in a list of word groups or not, typed
// into an expression or into the search form's mark row: over the sample edition, joined
// and term by term, it finds the marks whose words (those the search reads) lack the word,
// never the marks that carry it. A group or a "!" whose word the cleaning takes ("(&)",
// "(ROT !&)", "!&") is refused, by the expression and by the form, rather than searched as
// an empty word that every mark lacks. A goods, owner, representative or colour value leaves
// no word out: with a "!" before a word it is refused, never searched for the word itself.

#include "SampleHitTexts.h"
#include "SampleRegisterTables.h"
#include "SampleSearchFixture.h"
#include "SampleSearchParams.h"
#include "common/SearchFold.h"
#include "tests/support/FormExpression.h"

#include <algorithm>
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

// Only a mark value leaves out the word behind a "!". A goods, owner, representative or
// colour value with one would have the word itself searched, the very marks the user meant
// to leave out: the expression refuses it (131, naming the term and how a word is left out
// instead), joined and term by term, and the form refuses its row with its own text. A "!"
// inside or after a word stays part of the word, and the goods' way of leaving a word out,
// "<>", finds the marks without it, counted from the register's own rows.
TEST_P(NotWordSample, AWordWithNotInFrontOfAGoodsOwnerAgentOrColourValueIsRefusedAndNeverSearched) {
    const int code = GetParam().code;
    const Path path = GetParam().path;
    const sampletables::Register& r = sampletables::sampleRegister(code);
    ASSERT_FALSE(r.marks.isEmpty());
    const auto wordsOf = [](const QHash<QString, QStringList>& rows) {
        return [&rows](const Mark& m) { return rows.value(m.id); };
    };
    const QString goods = sampletables::mostFrequent(r, wordsOf(r.goodsWords), 5);
    const QString goods2 = sampletables::mostFrequent(
        r,
        [&](const Mark& m) {
            QStringList w = r.goodsWords.value(m.id);
            if (!sampletables::carriesList(w, goods)) return QStringList();
            w.removeAll(goods);
            return w;
        },
        5);
    // The most frequent word the form's row takes as it is (no stop word).
    const auto frequentWord = [&](const char* field, const QHash<QString, QStringList>& rows, int minLength) {
        QHash<QString, int> marks;
        for (const QStringList& words : rows)
            for (const QString& w : QSet<QString>(words.cbegin(), words.cend()))
                if (w.size() >= minLength && std::all_of(w.begin(), w.end(), [](QChar c) { return c.isLetter(); }))
                    ++marks[w];
        QStringList byCount = marks.keys();
        std::sort(byCount.begin(), byCount.end(), [&](const QString& a, const QString& b) {
            return marks[a] != marks[b] ? marks[a] > marks[b] : a < b;
        });
        for (const QString& w : byCount) {
            QString refused;
            compositions::formExpression({QStringLiteral("|%1|=|%2").arg(QLatin1String(field), w)}, &refused);
            if (refused.isEmpty()) return w;
        }
        return QString();
    };
    const QString owner = frequentWord("INH", r.ownerWords, 5);
    const QString agent = frequentWord("VER", r.agentWords, 5);
    const QString colour = frequentWord("FAR", r.colours, 3);
    for (const QString* w : {&goods, &goods2, &owner, &agent, &colour}) ASSERT_FALSE(w->isEmpty());

    const QString nichtWaren = QStringLiteral(
        "Ungültiger Suchstring in Zeile 1: Ein \"!\" schließt in den Waren kein Wort aus. Ein Wort, das nicht "
        "vorkommen soll, geben Sie ohne \"!\" in einer eigenen Zeile mit dem Operator <> ein.");
    const QString nichtWort = QStringLiteral(
        "Ungültiger Suchstring in Zeile 1: Ein \"!\" schließt nur im Markentext ein Wort aus. Bitte geben Sie das "
        "Wort ohne \"!\" ein.");
    const QString nichtWortExakt = nichtWort.chopped(1) +
                                   QStringLiteral(" oder verwenden Sie den == Operator, um genau diesen Text zu suchen.");
    const auto goodsRefusal = [](const QString& term) {
        return QStringLiteral("131 Ungültiger Suchbegriff <%1>: Ein \"!\" schließt in den Waren kein Wort aus; ein "
                              "Wort, das nicht vorkommen soll, wird mit <> gesucht, z. B. WAR = 'KAFFEE' AND WAR <> "
                              "'TEE'")
            .arg(term);
    };
    const auto nameRefusal = [](const QString& term) {
        return QStringLiteral("131 Ungültiger Suchbegriff <%1>: Ein \"!\" schließt nur im Markentext ein Wort aus, "
                              "z. B. MAR = 'ROT !BLAU', ein Wort der Waren schließt <> aus, z. B. WAR <> 'KAFFEE'; bei "
                              "%2 das Wort ohne \"!\" eingeben")
            .arg(term, term.left(3));
    };
    struct Row {
        QString field, op, value; // as typed into the expression's quotes and into the form's row
        QString form;             // the form's refusal of the row
    };
    const QString lower = goods.toLower();
    const Row rows[] = {
        {"WAR", "=", u'!' + goods, nichtWaren},
        {"WAR", "=", u'!' + lower, nichtWaren},
        {"WAR", "=", goods2 + QStringLiteral(" & !") + goods + u'.', nichtWaren},
        {"WAR", "=", goods2 + QStringLiteral(", !!") + lower, nichtWaren},
        {"WAR", "=", u'!' + goods.left(3) + u'*', nichtWaren},
        // The goods row takes no brackets at all.
        {"WAR", "=", u'(' + goods2 + QStringLiteral(") OR (!") + goods + u')',
         QStringLiteral("Ungültiger Suchstring in Zeile 1")},
        {"WAR", "<>", u'!' + goods, nichtWaren},
        {"INH", "=", u'!' + owner, nichtWortExakt},
        {"INH", "=", owner + QStringLiteral(" -!") + owner.toLower(), nichtWortExakt},
        {"VER", "=", u'!' + agent.toLower(), nichtWortExakt},
        {"FAR", "=", QStringLiteral("Rot, !") + colour.toLower(), nichtWort},
        {"FAR", "=", u'!' + colour, nichtWort},
    };
    for (const Row& row : rows) {
        const QString term = QStringLiteral("%1 %2 '%3'").arg(row.field, row.op, row.value);
        SCOPED_TRACE(std::to_string(code) + (path == Path::Join ? " joined " : " term by term ") + term.toStdString());
        // Named as the search cuts the groups, an OR inside the quotes written as ") (".
        const QString named = QString(term).replace(QStringLiteral(") OR ("), QStringLiteral(") ("));
        const QString refusal = row.field == u"WAR" ? goodsRefusal(named) : nameRefusal(named);
        QString error;
        EXPECT_TRUE(hits(code, path, term, &error).isEmpty());
        EXPECT_EQ(error.toStdString(), refusal.toStdString());
        // Beside other terms the term is named as written all the same.
        EXPECT_TRUE(hits(code, path, QStringLiteral("MAR = 'A*' AND %1 AND STS <= '100'").arg(term), &error).isEmpty());
        EXPECT_EQ(error.toStdString(), refusal.toStdString());
        QString refused;
        const QString form =
            compositions::formExpression({QStringLiteral("|%1|%2|%3").arg(row.field, row.op, row.value)}, &refused);
        EXPECT_EQ(refused.toStdString(), row.form.toStdString()) << qPrintable(form);
    }

    // What stays searched: a "!" inside or after a word is part of it, the whole text ("==")
    // keeps its "!", and "<>" leaves a goods word out, typed and through the form's rows.
    const auto carries = [](const QHash<QString, QStringList>& rows, const QString& w) {
        return [&rows, w](const Mark& m) { return sampletables::carriesList(rows.value(m.id), w); };
    };
    const QSet<QString> withGoods2 = r.where(carries(r.goodsWords, goods2));
    const QSet<QString> withoutGoods = r.where([&](const Mark& m) { return !carries(r.goodsWords, goods)(m); });
    struct Kept {
        QString expression;
        QStringList rows; // the same through the form
        QSet<QString> expected;
    };
    const QList<Kept> kept = {
        {QStringLiteral("WAR = '%1!'").arg(goods), {QStringLiteral("|WAR|=|%1!").arg(lower)},
         r.where(carries(r.goodsWords, goods))},
        {QStringLiteral("INH = '%1!'").arg(owner), {QStringLiteral("|INH|=|%1!").arg(owner)},
         r.where(carries(r.ownerWords, owner))},
        {QStringLiteral("WAR = '%1!%2'").arg(goods.left(2), goods.mid(2)), {}, r.where(carries(r.goodsWords, goods))},
        {QStringLiteral("FAR = '%1!'").arg(colour.toLower()), {QStringLiteral("|FAR|=|%1!").arg(colour)},
         r.where(carries(r.colours, colour))},
        {QStringLiteral("VER = '%1 !'").arg(agent), {QStringLiteral("|VER|=|%1 !").arg(agent)},
         r.where(carries(r.agentWords, agent))},
        {QStringLiteral("WAR = '%1' AND WAR <> '%2'").arg(goods2, goods),
         {QStringLiteral("|WAR|=|%1").arg(goods2), QStringLiteral("0|WAR|<>|%1").arg(lower)},
         QSet<QString>(withGoods2).intersect(withoutGoods)},
    };
    for (const Kept& k : kept) {
        SCOPED_TRACE(std::to_string(code) + (path == Path::Join ? " joined " : " term by term ") +
                     k.expression.toStdString());
        EXPECT_FALSE(k.expected.isEmpty());
        QString error;
        EXPECT_EQ(difference(hits(code, path, k.expression, &error), k.expected), "");
        EXPECT_EQ(error, QString());
        if (k.rows.isEmpty()) continue;
        QString refused;
        const QString form = compositions::formExpression(k.rows, &refused);
        ASSERT_EQ(refused, QString());
        EXPECT_EQ(difference(hits(code, path, form, &error), k.expected), "") << qPrintable(form);
        EXPECT_EQ(error, QString());
    }
    QString error;
    hits(code, path, QStringLiteral("INH == '!%1'").arg(owner), &error);
    EXPECT_EQ(error, QString()) << "the whole text keeps its \"!\"";
    std::cout << code << (path == Path::Join ? " joined" : " term by term") << ": " << std::size(rows)
              << " values refused; WAR <> '" << goods.toStdString() << "' beside WAR = '" << goods2.toStdString()
              << "' finds " << kept.last().expected.size() << " of " << withGoods2.size() << " marks\n";
    EXPECT_TRUE(prompt->requests().isEmpty());
}
