// Every field and operator of the expression language, on every register of the sample
// edition and both desktop executions: a term finds exactly the marks whose stored data it
// names, counted from the register's own tables (mark texts and words, goods, owners,
// dates, flags, classes, countries, image classes), never from the statement built.
//
// What the two executions read differs where the register data differ: the term-by-term
// execution reads a mark's words with their translations and synonyms (t_Wort) in every
// register, the joined one in the word-table register only; the term-by-term status
// condition takes status 30 into every status below 50.

#include "SampleRegisterTables.h"
#include "SampleSearchFixture.h"
#include "SampleHitTexts.h"
#include "SampleSearchParams.h"
#include "SqlProbe.h"

#include "common/Apostrophes.h"
#include "common/SearchFold.h"
#include "common/modUmwandlung.h"
#include "platform/ErrorPrompt.h"
#include "tests/support/ExactTexts.h"
#include "tests/support/SampleEdition.h"

#include <QDate>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <functional>
#include <optional>

using hvx::clsSearch;
using hvx::clsSearchSqlProbe;
using sampletables::Mark;
using sampletables::Register;

namespace everyoperator {

using sampletables::anyLike;
using sampletables::carriesList;
using sampletables::like;
using sampletables::mostFrequent;

using samplesearch::Param;
using samplesearch::Path;
using samplesearch::difference;
using samplesearch::hitTexts;

QSet<QString> hits(int code, Path path, const QString& expression, QString* error) {
    const QHash<QString, QString> found = hitTexts(code, path, expression, error);
    return QSet<QString>(found.keyBegin(), found.keyEnd());
}

// The first mark (by id) that `pred` accepts.
const Mark* firstMark(const Register& r, const std::function<bool(const Mark&)>& pred) {
    const Mark* found = nullptr;
    for (const Mark& m : r.marks)
        if (pred(m) && (!found || m.id < found->id)) found = &m;
    return found;
}

QString germanDate(const QString& iso) {
    return QDate::fromString(iso, Qt::ISODate).toString(QStringLiteral("dd.MM.yyyy"));
}

bool compare(const QString& stored, const QString& op, const QString& value) {
    if (stored.isEmpty()) return false;
    const int c = QString::compare(stored, value, Qt::CaseInsensitive);
    if (op == QLatin1String("=")) return c == 0;
    if (op == QLatin1String("<>")) return c != 0;
    if (op == QLatin1String("<")) return c < 0;
    if (op == QLatin1String("<=")) return c <= 0;
    if (op == QLatin1String(">")) return c > 0;
    return c >= 0;
}

bool compareNumber(int stored, const QString& op, int value) {
    if (op == QLatin1String("=")) return stored == value;
    if (op == QLatin1String("<>")) return stored != value;
    if (op == QLatin1String("<")) return stored < value;
    if (op == QLatin1String("<=")) return stored <= value;
    if (op == QLatin1String(">")) return stored > value;
    return stored >= value;
}

// The words of a mark as an execution reads them for a mark-text term.
QStringList wordsOf(const Register& r, Path path, const Mark& m) { return sampletables::searchedWords(r, path == Path::Join, m); }

struct Case {
    QString expression;
    std::function<bool(const Mark&)> finds;
    // The sample edition gives every mark what the term asks for.
    bool everyMark = false;
};

class EveryOperatorSample : public searchtest::SampleSearchFixture<::testing::TestWithParam<Param>> {
protected:
};


TEST_P(EveryOperatorSample, EachTermFindsTheMarksItsStoredDataName) {
    const int code = GetParam().code;
    const Path path = GetParam().path;
    const Register& r = sampletables::sampleRegister(code);
    ASSERT_FALSE(r.marks.isEmpty());

    const auto markWords = [&](const Mark& m) { return wordsOf(r, path, m); };
    // The words a vowel term reads: the mark's own words, without translations.
    const auto ownWords = [&](const Mark& m) {
        if (!r.wordLayout && path == Path::Join) return r.identisch.value(m.id);
        QStringList words;
        for (const auto& row : r.wort.value(m.id)) words << row[0];
        return words;
    };
    const auto ownerNames = [&](const Mark& m) {
        QStringList out;
        for (const sampletables::Owner& o : r.owners.value(m.id)) out << o.name;
        return out;
    };

    // Values as this register holds them.
    const QString word = mostFrequent(r, [&](const Mark& m) { return r.wort.contains(m.id) ? ownWords(m) : QStringList(); }, 4);
    const Mark* two = firstMark(r, [](const Mark& m) {
        static const QRegularExpression re(QStringLiteral("^[A-Za-z]{3,} [A-Za-z]{3,}$"));
        return re.match(m.marke).hasMatch();
    });
    const Mark* plainText = firstMark(r, [](const Mark& m) {
        return !m.marke.isEmpty() && !m.marke.contains(u'\'') && !m.marke.endsWith(QLatin1String(" <FIG>"));
    });
    const QString goodsWord = mostFrequent(r, [&](const Mark& m) { return r.goodsWords.value(m.id); }, 5);
    const QString goodsWord2 = mostFrequent(r, [&](const Mark& m) {
        QStringList w = r.goodsWords.value(m.id);
        w.removeAll(goodsWord);
        return w;
    }, 5);
    const QString goodsText = mostFrequent(r, [&](const Mark& m) { return r.goodsTexts.value(m.id); });
    const QString colour = mostFrequent(r, [&](const Mark& m) { return r.colours.value(m.id); });
    const QString ownerWord = mostFrequent(r, [&](const Mark& m) { return r.ownerWords.value(m.id); }, 5);
    const QString agentWord = mostFrequent(r, [&](const Mark& m) { return r.agentWords.value(m.id); }, 5);
    const QString agent = mostFrequent(r, [&](const Mark& m) { return r.agents.value(m.id); });
    // A name of several words of letters only.
    const QString agentName = mostFrequent(r, [&](const Mark& m) {
        static const QRegularExpression re(QStringLiteral("^\\w+( \\w+)+$"), QRegularExpression::UseUnicodePropertiesOption);
        QStringList names = r.agents.value(m.id);
        names.removeIf([](const QString& n) { return !re.match(n).hasMatch(); });
        return names;
    });
    // An owner's name of two plain words, and that owner's address.
    std::optional<sampletables::Owner> owner;
    for (auto it = r.owners.begin(); it != r.owners.end(); ++it)
        for (const sampletables::Owner& o : it.value()) {
            static const QRegularExpression re(QStringLiteral("^[A-Za-z]{3,} [A-Za-z]{3,}$"));
            if (re.match(o.name).hasMatch() && (!owner || o.name < owner->name)) owner = o;
        }
    QStringList regs;
    for (const Mark& m : r.marks)
        if (!m.regnr.isEmpty()) regs << m.regnr;
    regs.sort();
    regs = regs.mid(0, 3);
    const Mark* dated = firstMark(r, [](const Mark& m) { return !m.edatum.isEmpty() && !m.vjahr.isEmpty(); });
    const Mark* filed = firstMark(r, [](const Mark& m) { return !m.aktenzeichen.isEmpty(); });
    QString viennaId, imageId;
    for (auto it = r.vienna.begin(); it != r.vienna.end(); ++it)
        if (viennaId.isEmpty() || it.key() < viennaId) viennaId = it.key();
    for (auto it = r.images.begin(); it != r.images.end(); ++it)
        if (imageId.isEmpty() || it.key() < imageId) imageId = it.key();
    ASSERT_TRUE(two && plainText && owner && dated && filed && !viennaId.isEmpty() && !imageId.isEmpty());
    for (const QString* v : {&word, &goodsWord, &goodsWord2, &goodsText, &colour, &ownerWord, &agentWord, &agent, &agentName})
        ASSERT_FALSE(v->isEmpty()) << "a value the register should hold is missing";
    ASSERT_EQ(regs.size(), 3);

    const QString twoWords = hvx::UCase(two->marke);
    const QString vowels = hvx::modUmwandlung::VokalFolge(word);
    const std::array<int, 3> wien = r.vienna.value(viennaId).first();
    const std::array<int, 3> bild = r.images.value(imageId).first();
    const auto q = [](const QString& v) { return u'\'' + v + u'\''; };
    const auto hasVowels = [&](const Mark& m, const QString& v) {
        const QStringList words = ownWords(m);
        return std::any_of(words.begin(), words.end(),
                           [&](const QString& w) { return hvx::modUmwandlung::VokalFolge(w) == v; });
    };

    std::vector<Case> cases = {
        {QStringLiteral("MAR = ") + q(word), [&](const Mark& m) { return carriesList(markWords(m), word); }},
        {QStringLiteral("MAR = ") + q(word.left(3) + u'*'), [&](const Mark& m) { return carriesList(markWords(m), word.left(3) + u'*'); }},
        {QStringLiteral("MAR = ") + q(u'*' + word.right(3)), [&](const Mark& m) { return carriesList(markWords(m), u'*' + word.right(3)); }},
        {QStringLiteral("MAR = ") + q(twoWords), [&](const Mark& m) { return carriesList(markWords(m), twoWords); }},
        {QStringLiteral("MAR <> ") + q(word), [&](const Mark& m) { return !carriesList(markWords(m), word); }},
        {QStringLiteral("MAR <> ") + q(word.left(3) + u'*'), [&](const Mark& m) { return !carriesList(markWords(m), word.left(3) + u'*'); }},
        {QStringLiteral("MAR <> ") + q(u'*' + word.right(3)), [&](const Mark& m) { return !carriesList(markWords(m), u'*' + word.right(3)); }},
        {QStringLiteral("MAR <> ") + q(twoWords), [&](const Mark& m) { return !carriesList(markWords(m), twoWords); }},
        {QStringLiteral("MAR = %1 AND MAR <> %2").arg(q(word.left(1) + u'*'), q(word)),
         [&](const Mark& m) { return carriesList(markWords(m), word.left(1) + u'*') && !carriesList(markWords(m), word); }},
        {QStringLiteral("MAR == ") + q(plainText->marke),
         [&](const Mark& m) { return like(m.marke, plainText->marke) || like(m.marke, plainText->marke + QStringLiteral(" <FIG>")); }},
        {QStringLiteral("WAR = ") + q(goodsWord), [&](const Mark& m) { return carriesList(r.goodsWords.value(m.id), goodsWord); }},
        {QStringLiteral("WAR <> ") + q(goodsWord), [&](const Mark& m) { return !carriesList(r.goodsWords.value(m.id), goodsWord); }},
        {QStringLiteral("WAR <> ") + q(goodsWord + u' ' + goodsWord2),
         [&](const Mark& m) { return !carriesList(r.goodsWords.value(m.id), goodsWord + u' ' + goodsWord2); }},
        {QStringLiteral("WAR == ") + q(goodsText), [&](const Mark& m) { return anyLike(r.goodsTexts.value(m.id), goodsText); }},
        {QStringLiteral("FAR = ") + q(colour), [&](const Mark& m) { return carriesList(r.colours.value(m.id), colour); }},
        {QStringLiteral("VER = ") + q(agentWord), [&](const Mark& m) { return carriesList(r.agentWords.value(m.id), agentWord); }},
        {QStringLiteral("VER == ") + q(agent), [&](const Mark& m) { return anyLike(r.agents.value(m.id), agent); }},
        {QStringLiteral("INH = ") + q(ownerWord), [&](const Mark& m) { return carriesList(r.ownerWords.value(m.id), ownerWord); }},
        // A whole name as a word list, written as typed: the search reads it in its search form.
        {QStringLiteral("VER = ") + q(agentName), [&](const Mark& m) { return carriesList(r.agentWords.value(m.id), hvx::searchfold::fold(agentName)); }},
        {QStringLiteral("INH = ") + q(hvx::UCase(owner->name)),
         [&](const Mark& m) { return carriesList(r.ownerWords.value(m.id), hvx::UCase(owner->name)); }},
        {QStringLiteral("INH == ") + q(owner->name), [&](const Mark& m) { return anyLike(ownerNames(m), owner->name); }},
        {QStringLiteral("INS == ") + q(owner->strasse), [&](const Mark& m) {
             const QList<sampletables::Owner> owners = r.owners.value(m.id);
             return std::any_of(owners.begin(), owners.end(),
                                [&](const sampletables::Owner& o) { return like(o.strasse, owner->strasse); });
         }},
        {QStringLiteral("INP == ") + q(owner->postleitzahl), [&](const Mark& m) {
             const QList<sampletables::Owner> owners = r.owners.value(m.id);
             return std::any_of(owners.begin(), owners.end(),
                                [&](const sampletables::Owner& o) { return like(o.postleitzahl, owner->postleitzahl); });
         }},
        {QStringLiteral("INO == ") + q(owner->ort), [&](const Mark& m) {
             const QList<sampletables::Owner> owners = r.owners.value(m.id);
             return std::any_of(owners.begin(), owners.end(),
                                [&](const sampletables::Owner& o) { return like(o.ort, owner->ort); });
         }},
        {QStringLiteral("REG IN ") + q(regs.join(QStringLiteral(", "))), [&](const Mark& m) { return regs.contains(m.regnr); }},
        {QStringLiteral("AKT = ") + q(filed->aktenzeichen), [&](const Mark& m) { return compare(m.aktenzeichen, "=", filed->aktenzeichen); }},
        {QStringLiteral("AKT == ") + q(filed->aktenzeichen), [&](const Mark& m) { return compare(m.aktenzeichen, "=", filed->aktenzeichen); }},
        {QStringLiteral("AKT > ") + q(filed->aktenzeichen), [&](const Mark& m) { return compare(m.aktenzeichen, ">", filed->aktenzeichen); }},
        {QStringLiteral("CLA IN '9, 25'"), [&](const Mark& m) { return r.classes.value(m.id).contains(9) || r.classes.value(m.id).contains(25); }},
        {QStringLiteral("CLA NOTIN '9'"), [&](const Mark& m) { return r.classes.contains(m.id) && !r.classes.value(m.id).contains(9); }},
        {QStringLiteral("CLA IN '1-45'"), [&](const Mark& m) { return !r.classes.value(m.id).isEmpty(); }, true},
        {QStringLiteral("MAR = %1 AND CLA IN '1-45'").arg(q(word)),
         [&](const Mark& m) { return carriesList(markWords(m), word) && !r.classes.value(m.id).isEmpty(); }},
        {QStringLiteral("WKL = '%1.%2.%3'").arg(wien[0]).arg(wien[1]).arg(wien[2]), [&](const Mark& m) {
             const QList<std::array<int, 3>> rows = r.vienna.value(m.id);
             return std::any_of(rows.begin(), rows.end(), [&](const std::array<int, 3>& g) { return g == wien; });
         }},
        {QStringLiteral("WKL = '%1'").arg(wien[0]), [&](const Mark& m) {
             const QList<std::array<int, 3>> rows = r.vienna.value(m.id);
             return std::any_of(rows.begin(), rows.end(), [&](const std::array<int, 3>& g) { return g[0] == wien[0]; });
         }},
        {QStringLiteral("IMG = '%1.%2'").arg(bild[0]).arg(bild[1]), [&](const Mark& m) {
             const QList<std::array<int, 3>> rows = r.images.value(m.id);
             return std::any_of(rows.begin(), rows.end(),
                                [&](const std::array<int, 3>& g) { return g[0] == bild[0] && g[1] == bild[1]; });
         }},
        {QStringLiteral("VOC = ") + q(vowels), [&](const Mark& m) { return hasVowels(m, vowels); }},
        // The vowel sequence of a value that has other letters too, in any letter case.
        {QStringLiteral("voc = ") + q(word.toLower()), [&](const Mark& m) { return hasVowels(m, vowels); }},
        {QStringLiteral("VHE = ") + q(dated->vjahr), [&](const Mark& m) { return m.vjahr == dated->vjahr; }},
        {QStringLiteral("VHE = '%1/%2'").arg(dated->vjahr, dated->vheft),
         [&](const Mark& m) { return m.vjahr == dated->vjahr && m.vheft == dated->vheft; }},
        {QStringLiteral("VHE <> ") + q(dated->vjahr), [&](const Mark& m) { return compare(m.vjahr, "<>", dated->vjahr); }},
        {QStringLiteral("VHE < '%1/%2'").arg(dated->vjahr, dated->vheft), [&](const Mark& m) {
             return compare(m.vjahr, "<", dated->vjahr) || (m.vjahr == dated->vjahr && compare(m.vheft, "<", dated->vheft));
         }},
    };
    // Dates with each comparison; the term-by-term run takes them from the same columns.
    const struct {
        const char* field;
        QString Mark::*column;
    } dates[] = {{"ADA", &Mark::adatum}, {"EDA", &Mark::edatum}, {"VDA", &Mark::vdatum}, {"STA", &Mark::stand}};
    for (const auto& d : dates) {
        // The middle date of the column, so that each comparison has marks on both sides.
        QStringList stored;
        for (const Mark& m : r.marks)
            if (!(m.*(d.column)).isEmpty()) stored << m.*(d.column);
        stored.sort();
        ASSERT_FALSE(stored.isEmpty()) << d.field;
        const QString iso = stored.at(stored.size() / 2);
        for (const char* op : {"=", "<>", "<", "<=", ">", ">="}) {
            cases.push_back({QStringLiteral("%1 %2 %3").arg(QLatin1String(d.field), QLatin1String(op), germanDate(iso)),
                             [&, iso, op, column = d.column](const Mark& m) { return compare(m.*column, op, iso); }});
        }
    }
    for (const char* op : {"=", "<>", "<", "<=", ">", ">="})
        for (int status : {15, 20, 50}) {
            cases.push_back({QStringLiteral("STS %1 '%2'").arg(QLatin1String(op)).arg(status), [=](const Mark& m) {
                                 return compareNumber(m.status, op, status) ||
                                        (path == Path::TermByTerm && status < 50 && m.status == 30);
                             }});
        }
    // Kinds of mark: the letter of the kind, or its flag.
    const struct {
        const char* kind;
        std::function<bool(const Mark&)> is;
    } kinds[] = {
        {"W", [](const Mark& m) { return m.markenart == QLatin1String("W"); }},
        {"C", [](const Mark& m) { return m.markenart == QLatin1String("C"); }},
        {"B", [](const Mark& m) { return m.markenart == QLatin1String("B"); }},
        {"3D", [](const Mark& m) { return m.dreiD; }},
        {"D", [](const Mark& m) { return m.durchgesetzt; }},
        {"F", [](const Mark& m) { return m.farbig; }},
        {"H", [](const Mark& m) { return m.hoermarke; }},
    };
    for (const auto& k : kinds) {
        cases.push_back({QStringLiteral("TYP = '%1'").arg(QLatin1String(k.kind)), k.is});
        cases.push_back({QStringLiteral("TYP <> '%1'").arg(QLatin1String(k.kind)), [is = k.is](const Mark& m) { return !is(m); }});
    }
    // Countries are designated in the international register only; elsewhere a country
    // term beside another one leaves that one alone.
    if (code == 35) {
        for (const char* list : {"DE FR", "CH"}) {
            const QStringList codes = QString::fromLatin1(list).split(u' ');
            cases.push_back({QStringLiteral("CRY IN '%1'").arg(QLatin1String(list)), [&, codes](const Mark& m) {
                                 return std::any_of(codes.begin(), codes.end(),
                                                    [&](const QString& c) { return r.countries.value(m.id).contains(c); });
                             }});
            cases.push_back({QStringLiteral("CRY NOTIN '%1'").arg(QLatin1String(list)), [&, codes](const Mark& m) {
                                 return r.countries.contains(m.id) &&
                                        std::none_of(codes.begin(), codes.end(),
                                                     [&](const QString& c) { return r.countries.value(m.id).contains(c); });
                             }});
        }
    }
    cases.push_back({QStringLiteral("MAR = %1 AND CRY IN 'FR'").arg(q(word.left(1) + u'*')), [&](const Mark& m) {
                         return carriesList(markWords(m), word.left(1) + u'*') &&
                                (code != 35 || r.countries.value(m.id).contains(QStringLiteral("FR")));
                     }});

    int failed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression.toStdString());
        const QSet<QString> expected = r.where(c.finds);
        // A case that cannot tell a search that finds everything or nothing from one that
        // works proves nothing.
        EXPECT_FALSE(expected.isEmpty()) << "no mark of the register meets the case";
        if (!c.everyMark) {
            EXPECT_NE(expected.size(), r.marks.size()) << "every mark of the register meets the case";
        }
        QString error;
        const QSet<QString> found = hits(code, path, c.expression, &error);
        EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
        const std::string diff = difference(found, expected);
        EXPECT_EQ(diff, "");
        if (!diff.empty() || !error.isEmpty()) ++failed;
    }
    EXPECT_EQ(failed, 0) << "of " << cases.size() << " cases";
    EXPECT_TRUE(prompt->requests().isEmpty());
}

// A field code or operator written in small letters or without blanks is the same term:
// a similarity or vowel term is rated word by word however it is spelled, never run as a
// plain statement that takes every word.
TEST_P(EveryOperatorSample, ATermSpelledOtherwiseFindsTheSameMarks) {
    const int code = GetParam().code;
    const Path path = GetParam().path;
    const Register& r = sampletables::sampleRegister(code);
    QString word;
    for (const auto& rows : r.wort)
        for (const auto& row : rows)
            if (row[0].size() >= 5 && (word.isEmpty() || row[0] < word)) word = row[0];
    ASSERT_FALSE(word.isEmpty());
    const QString vowels = hvx::modUmwandlung::VokalFolge(word);
    const struct {
        QString written, as;
    } cases[] = {
        {QStringLiteral("mar ~ '%1'").arg(word.toLower()), QStringLiteral("MAR ~ '%1'").arg(word)},
        {QStringLiteral("MAR~'%1'").arg(word), QStringLiteral("MAR ~ '%1'").arg(word)},
        {QStringLiteral("Voc = '%1'").arg(vowels.toLower()), QStringLiteral("VOC = '%1'").arg(vowels)},
        {QStringLiteral("VOC='%1'").arg(vowels), QStringLiteral("VOC = '%1'").arg(vowels)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written.toStdString());
        QString error;
        const QSet<QString> expected = hits(code, path, c.as, &error);
        ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_LT(expected.size(), r.marks.size() / 4);
        EXPECT_EQ(difference(hits(code, path, c.written, &error), expected), "");
        EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
    }
}

// A mark row's list of word groups finds the marks that carry every word of one of its
// groups, a word with "!" being one they must not carry: counted from the register's words,
// and the same marks as its groups searched alone one after the other. Written as the form
// writes it, with ") (" between the groups, in small letters, in double quotes, and beside
// other terms.
TEST_P(EveryOperatorSample, AGroupListFindsTheMarksOfItsGroups) {
    const int code = GetParam().code;
    const Path path = GetParam().path;
    const Register& r = sampletables::sampleRegister(code);
    ASSERT_FALSE(r.marks.isEmpty());

    // Groups of words: a mark carries them when it carries every word of one group.
    using Groups = QList<QStringList>;
    const auto carriesGroups = [&](const Mark& m, const Groups& groups) {
        // A mark without any word lacks every word with "!" too.
        const QStringList words = wordsOf(r, path, m);
        return std::any_of(groups.begin(), groups.end(), [&](const QStringList& group) {
            return std::all_of(group.begin(), group.end(), [&](const QString& w) {
                return w.startsWith(u'!') ? !carriesList(words, w.mid(1)) : carriesList(words, w);
            });
        });
    };
    // The same groups searched one at a time, a word as "=" term, a "!" word as "<>" term.
    const auto groupsAlone = [&](const Groups& groups) {
        QSet<QString> ids;
        for (const QStringList& group : groups) {
            QStringList terms;
            for (const QString& w : group)
                terms << (w.startsWith(u'!') ? QStringLiteral("MAR <> '%1'").arg(w.mid(1)) : QStringLiteral("MAR = '%1'").arg(w));
            QString error;
            ids |= hits(code, path, terms.join(QStringLiteral(" AND ")), &error);
            EXPECT_TRUE(error.isEmpty()) << qPrintable(terms.join(QStringLiteral(" AND "))) << ": " << qPrintable(error);
        }
        return ids;
    };
    const struct {
        QString value;
        Groups groups;
    } lists[] = {
        {QStringLiteral("(ROT WEISS) OR (BLAU)"), {{"ROT", "WEISS"}, {"BLAU"}}},
        {QStringLiteral("(ROT)(BLAU)"), {{"ROT"}, {"BLAU"}}},
        {QStringLiteral("(TAG) OR (NACHT)"), {{"TAG"}, {"NACHT"}}},
        {QStringLiteral("(ROT BLAU) OR (SONNE)"), {{"ROT", "BLAU"}, {"SONNE"}}},
        {QStringLiteral("(ROT !BLAU)"), {{"ROT", "!BLAU"}}},
        {QStringLiteral("(RO* BLAU) OR (!ROT NACHT)"), {{"RO*", "BLAU"}, {"!ROT", "NACHT"}}},
        // Groups of "!" words alone: they hold for the marks without any word as well.
        {QStringLiteral("(!BLAU)"), {{"!BLAU"}}},
        {QStringLiteral("(!ROT !BLAU)"), {{"!ROT", "!BLAU"}}},
        {QStringLiteral("(TAG NACHT)(!ROT)"), {{"TAG", "NACHT"}, {"!ROT"}}},
    };
    ASSERT_TRUE(std::any_of(r.marks.begin(), r.marks.end(), [&](const Mark& m) { return wordsOf(r, path, m).isEmpty(); }))
        << "no mark of the register lacks words: a group of \"!\" words alone shows nothing";
    for (const auto& list : lists) {
        const QSet<QString> expected = r.where([&](const Mark& m) { return carriesGroups(m, list.groups); });
        EXPECT_FALSE(expected.isEmpty()) << qPrintable(list.value) << ": no mark of the register carries it";
        EXPECT_NE(expected.size(), r.marks.size()) << qPrintable(list.value);
        EXPECT_EQ(difference(groupsAlone(list.groups), expected), "")
            << qPrintable(list.value) << ": its groups searched alone";
        const QString lower = list.value.toLower();
        for (const QString& expression :
             {QStringLiteral("MAR = '%1'").arg(list.value), QStringLiteral("(MAR = '%1')").arg(list.value),
              QStringLiteral("mar = '%1'").arg(lower), QStringLiteral("MAR = \"%1\"").arg(list.value)}) {
            QString error;
            EXPECT_EQ(difference(hits(code, path, expression, &error), expected), "") << qPrintable(expression);
            EXPECT_TRUE(error.isEmpty()) << qPrintable(expression) << ": " << qPrintable(error);
        }
    }

    // Beside a class term in one group, and beside a whole text with brackets in another.
    const Groups groups = lists[0].groups;
    const QString tag = QStringLiteral("(Tag) or (Nacht)");
    const QSet<QString> expected = r.where([&](const Mark& m) {
        const QSet<int> classes = r.classes.value(m.id);
        return (carriesGroups(m, groups) && (classes.contains(9) || classes.contains(25))) || like(m.marke, tag) ||
               like(m.marke, tag + QStringLiteral(" <FIG>"));
    });
    EXPECT_FALSE(expected.isEmpty());
    for (const QString& expression :
         {QStringLiteral("(MAR = '(ROT WEISS) OR (BLAU)' AND CLA IN '9, 25') OR (MAR == '%1')").arg(tag),
          QStringLiteral("(CLA IN '9, 25' AND MAR = \"(Rot Weiss) or (Blau)\") OR (MAR == \"%1\")").arg(tag)}) {
        QString error;
        EXPECT_EQ(difference(hits(code, path, expression, &error), expected), "") << qPrintable(expression);
        EXPECT_TRUE(error.isEmpty()) << qPrintable(expression) << ": " << qPrintable(error);
    }
    // A group of "!" words alone beside the status the form writes: every valid mark
    // without the word, those without any word included (the status below 50 takes 30 in
    // term by term).
    const QSet<QString> validWithout = r.where([&](const Mark& m) {
        return carriesGroups(m, {{"!BLAU"}}) && (m.status <= 20 || (path == Path::TermByTerm && m.status == 30));
    });
    const QSet<QString> validWordless = r.where([&](const Mark& m) {
        return wordsOf(r, path, m).isEmpty() && (m.status <= 20 || (path == Path::TermByTerm && m.status == 30));
    });
    EXPECT_FALSE(validWordless.isEmpty()) << "no valid mark without words: the case shows nothing";
    for (const QString& expression : {QStringLiteral("MAR = '(!Blau)' AND STS <= '20'"),
                                      QStringLiteral("STS <= '20' AND MAR = \"(!blau)\"")}) {
        QString error;
        EXPECT_EQ(difference(hits(code, path, expression, &error), validWithout), "") << qPrintable(expression);
        EXPECT_TRUE(error.isEmpty()) << qPrintable(expression) << ": " << qPrintable(error);
    }
    EXPECT_TRUE(prompt->requests().isEmpty());
}

// One OR group of terms on different tables, or of a term on a word table and a negation
// that holds for marks without any row there: the group finds exactly what its terms find
// searched alone, marks without any word, colour, owner word or image class included.
TEST_P(EveryOperatorSample, AnOrGroupFindsWhatItsTermsFindAlone) {
    const int code = GetParam().code;
    const Path path = GetParam().path;
    const Register& r = sampletables::sampleRegister(code);
    ASSERT_FALSE(r.marks.isEmpty());
    const auto markWords = [&](const Mark& m) { return wordsOf(r, path, m); };
    const QString word = mostFrequent(r, markWords, 4);
    const QString word2 = mostFrequent(r, [&](const Mark& m) {
        QStringList w = markWords(m);
        w.removeAll(word);
        return w;
    }, 4);
    const Mark* two = firstMark(r, [](const Mark& m) {
        static const QRegularExpression re(QStringLiteral("^[A-Za-z]{3,} [A-Za-z]{3,}$"));
        return re.match(m.marke).hasMatch();
    });
    const QString goodsWord = mostFrequent(r, [&](const Mark& m) { return r.goodsWords.value(m.id); }, 5);
    const QString colour = mostFrequent(r, [&](const Mark& m) { return r.colours.value(m.id); });
    const QString ownerWord = mostFrequent(r, [&](const Mark& m) { return r.ownerWords.value(m.id); }, 5);
    const QString agentWord = mostFrequent(r, [&](const Mark& m) { return r.agentWords.value(m.id); }, 5);
    const QString agent = mostFrequent(r, [&](const Mark& m) { return r.agents.value(m.id); });
    const auto ownerNames = [&](const Mark& m) {
        QStringList names;
        for (const sampletables::Owner& o : r.owners.value(m.id)) names << o.name;
        return names;
    };
    const QString owner = mostFrequent(r, ownerNames);
    QStringList dates;
    for (const Mark& m : r.marks)
        if (!m.adatum.isEmpty()) dates << m.adatum;
    dates.sort();
    QString viennaId, imageId;
    for (auto it = r.vienna.begin(); it != r.vienna.end(); ++it)
        if (viennaId.isEmpty() || it.key() < viennaId) viennaId = it.key();
    for (auto it = r.images.begin(); it != r.images.end(); ++it)
        if (imageId.isEmpty() || it.key() < imageId) imageId = it.key();
    ASSERT_TRUE(two && !dates.isEmpty() && !viennaId.isEmpty() && !imageId.isEmpty());
    for (const QString* v : {&word, &word2, &goodsWord, &colour, &ownerWord, &agentWord, &agent, &owner})
        ASSERT_FALSE(v->isEmpty()) << "a value the register should hold is missing";
    const QString twoWords = hvx::UCase(two->marke);
    const QString date = dates.at(dates.size() / 2);
    const std::array<int, 3> wien = r.vienna.value(viennaId).first();
    const std::array<int, 3> bild = r.images.value(imageId).first();
    const auto q = [](const QString& v) { return u'\'' + v + u'\''; };

    // The texts say which marks a term finds; for a similarity term they do not (the
    // rating decides), and the group is counted against its terms alone only.
    struct Term {
        QString expression;
        std::function<bool(const Mark&)> finds;
    };
    const auto inRows = [](const QList<std::array<int, 3>>& rows, const std::array<int, 3>& g, int levels) {
        return std::any_of(rows.begin(), rows.end(),
                           [&](const std::array<int, 3>& x) { return std::equal(g.begin(), g.begin() + levels, x.begin()); });
    };
    const Term markWord{QStringLiteral("MAR = ") + q(word), [&](const Mark& m) { return carriesList(markWords(m), word); }};
    const Term markPrefix{QStringLiteral("MAR = ") + q(word.left(3) + u'*'),
                          [&](const Mark& m) { return carriesList(markWords(m), word.left(3) + u'*'); }};
    const Term markTwo{QStringLiteral("MAR = ") + q(twoWords), [&](const Mark& m) { return carriesList(markWords(m), twoWords); }};
    const Term notWord{QStringLiteral("MAR <> ") + q(word), [&](const Mark& m) { return !carriesList(markWords(m), word); }};
    const Term notWord2{QStringLiteral("MAR <> ") + q(word2), [&](const Mark& m) { return !carriesList(markWords(m), word2); }};
    const Term notGoods{QStringLiteral("WAR <> ") + q(goodsWord),
                        [&](const Mark& m) { return !carriesList(r.goodsWords.value(m.id), goodsWord); }};
    const Term status{QStringLiteral("STS = '20'"),
                      [&](const Mark& m) { return m.status == 20 || (path == Path::TermByTerm && m.status == 30); }};
    const Term filed{QStringLiteral("ADA > ") + germanDate(date), [&](const Mark& m) { return compare(m.adatum, ">", date); }};
    const Term coloured{QStringLiteral("TYP = 'F'"), [](const Mark& m) { return m.farbig; }};
    const Term class9{QStringLiteral("CLA IN '9'"), [&](const Mark& m) { return r.classes.value(m.id).contains(9); }};
    const Term colourWord{QStringLiteral("FAR = ") + q(colour), [&](const Mark& m) { return carriesList(r.colours.value(m.id), colour); }};
    const Term ownerTerm{QStringLiteral("INH = ") + q(ownerWord),
                         [&](const Mark& m) { return carriesList(r.ownerWords.value(m.id), ownerWord); }};
    const Term agentTerm{QStringLiteral("VER = ") + q(agentWord),
                         [&](const Mark& m) { return carriesList(r.agentWords.value(m.id), agentWord); }};
    const Term ownerName{QStringLiteral("INH == ") + q(owner), [&](const Mark& m) { return anyLike(ownerNames(m), owner); }};
    const Term agentName{QStringLiteral("VER == ") + q(agent), [&](const Mark& m) { return anyLike(r.agents.value(m.id), agent); }};
    const Term viennaTerm{QStringLiteral("WKL = '%1.%2.%3'").arg(wien[0]).arg(wien[1]).arg(wien[2]),
                          [&](const Mark& m) { return inRows(r.vienna.value(m.id), wien, 3); }};
    const Term imageTerm{QStringLiteral("IMG = '%1.%2'").arg(bild[0]).arg(bild[1]),
                         [&](const Mark& m) { return inRows(r.images.value(m.id), bild, 2); }};

    // Whole texts: a plain one, one with an apostrophe (in double quotes) and one with
    // brackets, as the register holds them (without the figurative mark's suffix).
    const auto wholeText = [&](const std::function<bool(const QString&)>& pred) {
        const Mark* m = firstMark(r, [&](const Mark& x) {
            const QString t = QString(x.marke).remove(QStringLiteral(" <FIG>"));
            return !t.isEmpty() && !t.contains(u'*') && !t.contains(u'?') && !t.contains(u'"') && pred(t);
        });
        return m ? QString(m->marke).remove(QStringLiteral(" <FIG>")) : QString();
    };
    const QString plainText = wholeText([](const QString& t) { return !t.contains(u'\'') && !t.contains(u'('); });
    const QString apostropheText = wholeText([](const QString& t) { return t.contains(u'\''); });
    const QString bracketText = wholeText([](const QString& t) { return t.contains(u'(') && t.contains(u')'); });
    for (const QString* v : {&plainText, &apostropheText, &bracketText})
        ASSERT_FALSE(v->isEmpty()) << "a whole text the register should hold is missing";
    const auto whole = [](const QString& text) {
        return [text](const Mark& m) { return exacttexts::isWhole(m.marke, text, true); };
    };
    const Term exactPlain{QStringLiteral("MAR == ") + hvx::apostrophes::quoted(plainText), whole(plainText)};
    const Term exactApostrophe{QStringLiteral("MAR == \"") + apostropheText + u'"', whole(apostropheText)};
    const Term exactBrackets{QStringLiteral("MAR == ") + hvx::apostrophes::quoted(bracketText), whole(bracketText)};
    // The vowels of a word as the vowel term reads the mark's own words (no translations).
    const auto ownWords = [&](const Mark& m) {
        if (!r.wordLayout && path == Path::Join) return r.identisch.value(m.id);
        QStringList words;
        for (const auto& row : r.wort.value(m.id)) words << row[0];
        return words;
    };
    const QString vowels = hvx::modUmwandlung::VokalFolge(word);
    const Term vowelTerm{QStringLiteral("VOC = ") + q(vowels), [&](const Mark& m) {
                             const QStringList words = ownWords(m);
                             return std::any_of(words.begin(), words.end(), [&](const QString& w) {
                                 return hvx::modUmwandlung::VokalFolge(w) == vowels;
                             });
                         }};
    const Term similar{QStringLiteral("MAR ~ ") + q(word), nullptr};
    // A group of "!" words alone: every mark without the word, those without any word too.
    const Term notGroup{QStringLiteral("MAR = '(!%1)'").arg(word), notWord.finds};

    std::vector<std::vector<Term>> groups = {
        {markWord, notWord2},      {markWord, notGoods},      {notWord2, markTwo},       {markPrefix, status},
        {markWord, filed},         {markWord, coloured},      {markWord, class9},        {colourWord, notWord},
        {ownerTerm, status},       {agentTerm, notGoods},     {ownerName, notWord},      {agentName, coloured},
        {viennaTerm, markWord},    {imageTerm, class9},       {markWord, colourWord, status},
        {filed, exactPlain},       {exactApostrophe, exactBrackets},                     {similar, colourWord},
        {vowelTerm, colourWord},   {status, similar},         {notGroup, filed},         {markWord, notGroup},
        {ownerName, exactBrackets, vowelTerm},
    };
    if (code == 35)
        groups.push_back({{QStringLiteral("CRY IN 'CH'"), [&](const Mark& m) { return r.countries.value(m.id).contains(QStringLiteral("CH")); }},
                          markWord});

    int failed = 0;
    for (const std::vector<Term>& group : groups) {
        QStringList expressions;
        for (const Term& t : group) expressions << t.expression;
        const QString expression = expressions.join(QStringLiteral(" OR "));
        SCOPED_TRACE(expression.toStdString());
        const bool fromTexts = std::all_of(group.begin(), group.end(), [](const Term& t) { return bool(t.finds); });
        const QSet<QString> expected = r.where([&](const Mark& m) {
            return fromTexts && std::any_of(group.begin(), group.end(), [&](const Term& t) { return t.finds(m); });
        });
        EXPECT_TRUE(!fromTexts || !expected.isEmpty()) << "no mark of the register meets the case";
        QString error;
        QSet<QString> alone;
        qsizetype largest = 0;
        for (const Term& t : group) {
            const QSet<QString> one = hits(code, path, t.expression, &error);
            EXPECT_TRUE(error.isEmpty()) << qPrintable(t.expression) << ": " << qPrintable(error);
            largest = std::max(largest, one.size());
            alone.unite(one);
        }
        // Where the texts cannot say, a group that acts as AND, or finds nothing, must not
        // pass for the union.
        if (!fromTexts) {
            EXPECT_GT(alone.size(), largest) << "one term alone finds every mark of the others";
        }
        const QSet<QString> found = hits(code, path, expression, &error);
        EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
        const std::string againstTexts = fromTexts ? difference(found, expected) : std::string(),
                          againstAlone = difference(found, alone);
        EXPECT_EQ(againstTexts, "") << "against the register's texts";
        EXPECT_EQ(againstAlone, "") << "against its terms searched alone";
        if (!againstTexts.empty() || !againstAlone.empty() || !error.isEmpty()) ++failed;
    }
    EXPECT_EQ(failed, 0) << "of " << groups.size() << " groups";

    // An OR run after an AND term: the word table stays a table every mark found has, the
    // class table one that a mark of the other alternative may lack.
    // Written in brackets or with a small "or", it is the same group.
    const auto first = [&](const Mark& m) { return carriesList(markWords(m), word.left(1) + u'*'); };
    const QSet<QString> mixedMarks = r.where([&](const Mark& m) { return first(m) && (class9.finds(m) || status.finds(m)); });
    for (const char* form : {"MAR = %1 AND CLA IN '9' OR STS = '20'", "MAR = %1 AND (CLA IN '9' OR STS = '20')",
                             "MAR = %1 AND CLA IN '9' or STS = '20'", "(MAR = %1) AND (CLA IN '9' OR STS = '20')",
                             "((MAR = %1) AND (CLA IN '9' OR STS = '20'))"}) {
        const QString mixed = QString::fromLatin1(form).arg(q(word.left(1) + u'*'));
        SCOPED_TRACE(mixed.toStdString());
        QString error;
        const QSet<QString> found = hits(code, path, mixed, &error);
        EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
        EXPECT_EQ(difference(found, mixedMarks), "");
    }
    // Brackets around each term of a group of AND terms.
    const QSet<QString> bracketed = r.where([&](const Mark& m) { return first(m) && status.finds(m); });
    EXPECT_FALSE(bracketed.isEmpty());
    for (const char* form : {"(MAR = %1) AND (STS = '20')", "(MAR = %1) and (STS = '20')", "MAR = %1 AND (STS = '20')"}) {
        const QString expression = QString::fromLatin1(form).arg(q(word.left(1) + u'*'));
        SCOPED_TRACE(expression.toStdString());
        QString error;
        EXPECT_EQ(difference(hits(code, path, expression, &error), bracketed), "");
        EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
    }
    EXPECT_TRUE(prompt->requests().isEmpty());
}

// Every mark an OR group finds carries the hit text of the first of its terms that finds
// it, as that term searched alone gives it: a word of the mark text for a word term, the
// whole name for an owner's or representative's name, nothing for a whole text. A mark
// found through its owner never carries a word of its mark text that nobody searched.
TEST_P(EveryOperatorSample, EachMarkOfAnOrGroupCarriesTheHitOfTheTermThatFoundIt) {
    const int code = GetParam().code;
    const Path path = GetParam().path;
    const Register& r = sampletables::sampleRegister(code);
    const QString word = mostFrequent(r, [&](const Mark& m) { return wordsOf(r, path, m); }, 4);
    const auto ownerNames = [&](const Mark& m) {
        QStringList names;
        for (const sampletables::Owner& o : r.owners.value(m.id)) names << o.name;
        return names;
    };
    // Names held by marks without the word, so that the name alone finds some mark.
    const auto withoutWord = [&](const std::function<QStringList(const Mark&)>& of) {
        return mostFrequent(r, [&](const Mark& m) { return carriesList(wordsOf(r, path, m), word) ? QStringList() : of(m); });
    };
    const QString owner = withoutWord(ownerNames);
    const QString agent = withoutWord([&](const Mark& m) { return r.agents.value(m.id); });
    const QString colour = withoutWord([&](const Mark& m) { return r.colours.value(m.id); });
    ASSERT_FALSE(word.isEmpty() || owner.isEmpty() || agent.isEmpty() || colour.isEmpty());
    const QString wordTerm = QStringLiteral("MAR = ") + hvx::apostrophes::quoted(word);
    const QString ownerTerm = QStringLiteral("INH == ") + hvx::apostrophes::quoted(owner);
    const QString agentTerm = QStringLiteral("VER == ") + hvx::apostrophes::quoted(agent);
    const QString colourTerm = QStringLiteral("FAR = ") + hvx::apostrophes::quoted(colour);
    const QList<QStringList> groups = {
        {wordTerm, ownerTerm}, {ownerTerm, wordTerm}, {wordTerm, agentTerm}, {colourTerm, wordTerm}, {wordTerm, colourTerm, ownerTerm},
    };
    for (const QStringList& terms : groups) {
        const QString expression = terms.join(QStringLiteral(" OR "));
        SCOPED_TRACE(expression.toStdString());
        QString error;
        QList<QHash<QString, QString>> alone;
        for (const QString& t : terms) {
            alone << hitTexts(code, path, t, &error);
            EXPECT_TRUE(error.isEmpty()) << qPrintable(t) << ": " << qPrintable(error);
        }
        const QHash<QString, QString> found = hitTexts(code, path, expression, &error);
        EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
        QSet<QString> union_;
        for (const auto& a : alone) union_.unite(QSet<QString>(a.keyBegin(), a.keyEnd()));
        EXPECT_EQ(difference(QSet<QString>(found.keyBegin(), found.keyEnd()), union_), "");
        int wrong = 0;
        QStringList some;
        for (auto it = found.begin(); it != found.end(); ++it) {
            const auto by = std::find_if(alone.begin(), alone.end(), [&](const auto& a) { return a.contains(it.key()); });
            if (by == alone.end() || by->value(it.key()) == it.value()) continue;
            if (++wrong <= 3) some << it.key() + QStringLiteral(": \"") + it.value() + QStringLiteral("\" for \"") + by->value(it.key()) + u'"';
        }
        EXPECT_EQ(wrong, 0) << "marks with another hit than their term's: " << qPrintable(some.join(QStringLiteral("; ")));
    }
}

// A list of word groups takes no operator but "=": a word is negated by "!" in front of it.
// Under "<>" it is refused, as the search form refuses it, with a text that says how to
// write the negation; nothing is searched, rather than the very marks it was to exclude.
TEST_P(EveryOperatorSample, AListOfWordGroupsUnderAnotherOperatorIsRefused) {
    const int code = GetParam().code;
    const Path path = GetParam().path;
    for (const QString& expression :
         {QStringLiteral("MAR <> '(ROT)'"), QStringLiteral("MAR <> '(ROT WEISS) OR (BLAU)'"),
          QStringLiteral("mar <> \"(rot)(blau)\""), QStringLiteral("(MAR = 'BLAU') OR (MAR <> '(ROT)')"),
          QStringLiteral("MAR = 'BLAU' OR MAR <> '(ROT !BLAU)'")}) {
        SCOPED_TRACE(expression.toStdString());
        QString error;
        EXPECT_EQ(hits(code, path, expression, &error), QSet<QString>());
        EXPECT_TRUE(error.startsWith(QStringLiteral("131 "))) << qPrintable(error);
        EXPECT_TRUE(error.contains(QStringLiteral("(ROT !BLAU)"))) << qPrintable(error);
        clsSearch check;
        EXPECT_EQ(check.CheckSuchstring(expression, {code}, path == Path::Join), clsSearch::ErrNegatedGroupList);
    }
    EXPECT_TRUE(prompt->requests().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Registers, EveryOperatorSample,
                         samplesearch::everyRegisterBothWays(), samplesearch::paramName);

} // namespace everyoperator
