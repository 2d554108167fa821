// Groups of AND rows, each an OR run or a mark row's list of word groups, on every register
// of the sample edition and both desktop executions: a composition finds the marks of the
// edition's texts that every row names, the intersection of its rows searched alone, each
// mark once with the hit of the first alternatives that find it; its work grows with the
// terms written, not with the combinations of their alternatives.

#include "SampleRegisterTables.h"
#include "SampleSearchFixture.h"
#include "SampleSearchParams.h"
#include "SqlProbe.h"

#include "common/Apostrophes.h"
#include "common/modUmwandlung.h"
#include "platform/Database.h"
#include "tests/support/Compositions.h"
#include "tests/support/FormExpression.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>

using hvx::clsSearch;
using hvx::clsSearchSqlProbe;
using sampletables::Mark;
using sampletables::Register;

namespace compositionsample {

using samplesearch::Param;
using samplesearch::Path;
using samplesearch::difference;

// What one search left: each mark with its hit text in the order of the hit list, the
// statements it ran and the progress values it showed.
struct Searched {
    QStringList ids;
    QHash<QString, QString> hits;
    std::string error; // code and text of a search that failed
    int statements = 0;
    QList<int> progress;

    QSet<QString> marks() const { return QSet<QString>(ids.cbegin(), ids.cend()); }
};

class ProgressValues : public hvx::Progress {
public:
    explicit ProgressValues(QList<int>& values) : m_values(values) {}
    void setValue(int v) override { m_values << v; }
    void setToolTip(const QString&) override {}
    void setVisible(bool) override {}

private:
    QList<int>& m_values;
};

Searched search(int code, Path path, const QString& expression, const QString& edition = testsupport::sampleEdition()) {
    Searched out;
    clsSearch s;
    s.setIndexpath(edition);
    s.FileSet(QString::number(code));
    s.setSearchInUseHandler([&](bool& starts) { out.statements += starts ? 1 : 0; });
    ProgressValues progress(out.progress);
    if (path == Path::Join) s.ExecuteJoin(1, expression, &progress);
    else s.Execute(1, expression, QString(), &progress);
    if (s.ErrorCode() != 0) out.error = (QString::number(s.ErrorCode()) + u' ' + s.ErrorDescription()).toStdString();
    hvx::clsCollection& list = clsSearchSqlProbe::slot(s, code);
    for (qint32 k = 1; k <= list.Count(); ++k) {
        out.ids << list.Key(k);
        out.hits.insert(list.Key(k), list.Value(k).section(u'|', 1, 1));
    }
    return out;
}

using Runs = QList<QStringList>;

// A composition, as each of `written` writes it, finds what the combinations of its runs
// (one alternative of each, the first run's changing slowest) searched one by one find
// together, each mark once, with the hit of the first combination that finds it searched
// alone by the same path.
void expectItsCombinations(int code, Path path, const Runs& runs, const QStringList& written,
                           const QString& edition = testsupport::sampleEdition()) {
    QList<QStringList> choices{QStringList{}};
    for (const QStringList& run : runs) {
        QList<QStringList> grown;
        for (const QStringList& c : std::as_const(choices))
            for (const QString& a : run) grown << c + QStringList{a};
        choices = grown;
    }
    QStringList ids;
    QHash<QString, QString> hits;
    for (const QStringList& c : std::as_const(choices)) {
        const Searched one = search(code, path, c.join(QStringLiteral(" AND ")), edition);
        EXPECT_EQ(one.error, "") << qPrintable(c.join(QStringLiteral(" AND ")));
        for (const QString& id : one.ids)
            if (!hits.contains(id)) {
                ids << id;
                hits.insert(id, one.hits.value(id));
            }
    }
    for (const QString& expression : written) {
        SCOPED_TRACE(expression.toStdString());
        const Searched found = search(code, path, expression, edition);
        EXPECT_EQ(found.error, "");
        EXPECT_EQ(found.ids.size(), found.marks().size()) << "a mark found twice";
        EXPECT_EQ(difference(found.marks(), QSet<QString>(ids.cbegin(), ids.cend())), "") << "against its combinations";
        int wrong = 0;
        QStringList some;
        for (const QString& id : found.ids) {
            if (found.hits.value(id) == hits.value(id)) continue;
            if (++wrong <= 3) some << id + QStringLiteral(": \"") + found.hits.value(id) + QStringLiteral("\" for \"") + hits.value(id) + u'"';
        }
        EXPECT_EQ(wrong, 0) << "marks with another hit than their first combination's: " << qPrintable(some.join(QStringLiteral("; ")));
    }
}


class CompositionSample : public searchtest::SampleSearchFixture<::testing::TestWithParam<Param>> {
protected:
    // Whether a mark meets an alternative, by the register's own texts.
    bool meets(const Register& r, const Mark& m, const compositions::Alternative& a) const {
        using compositions::Alternative;
        switch (a.kind) {
        case Alternative::WordPrefix:
            return sampletables::carriesList(sampletables::searchedWords(r, GetParam().path == Path::Join, m), a.value + u'*');
        case Alternative::FiledAfter: return !m.adatum.isEmpty() && m.adatum > a.value;
        // Term by term the status condition takes status 30 into every status below 50.
        case Alternative::ValidStatus: return m.status <= 20 || (GetParam().path == Path::TermByTerm && m.status == 30);
        }
        return false;
    }
};

// The compositions the search refused as "too many conditions" with fewer than 500 terms
// written find what they say: the marks of the texts that meet one alternative of every
// row, the same as the intersection of the rows searched alone, each mark once.
TEST_P(CompositionSample, AFormerlyRefusedCompositionFindsTheIntersectionOfItsRows) {
    const int code = GetParam().code;
    const Path path = GetParam().path;
    const Register& r = sampletables::sampleRegister(code);
    ASSERT_FALSE(r.marks.isEmpty());
    for (const compositions::Composition& c : compositions::formerlyRefused()) {
        const QString expression = c.expression();
        SCOPED_TRACE(c.name.toStdString() + ": " + expression.toStdString());
        ASSERT_LT(c.writtenTerms(), clsSearch::kMaxTerms);
        ASSERT_GT(c.choices() * c.rows.size(), qint64(clsSearch::kMaxTerms)) << "the case was never refused";
        const QSet<QString> expected = r.where([&](const Mark& m) {
            return std::all_of(c.rows.begin(), c.rows.end(), [&](const compositions::Row& row) {
                return std::any_of(row.alternatives.begin(), row.alternatives.end(),
                                   [&](const compositions::Alternative& a) { return meets(r, m, a); });
            });
        });
        EXPECT_FALSE(expected.isEmpty()) << "no mark of the register meets the case";
        QSet<QString> rowsAlone;
        for (qsizetype k = 0; k < c.rows.size(); ++k) {
            const Searched row = search(code, path, c.rows[k].text());
            EXPECT_EQ(row.error, "") << qPrintable(c.rows[k].text());
            rowsAlone = k == 0 ? row.marks() : rowsAlone.intersect(row.marks());
        }
        // Typed, and where the form writes its rows, as the form writes them.
        QStringList written{expression};
        if (const QStringList rows = c.saveStrings(); !rows.isEmpty()) {
            QString refused;
            written << compositions::formExpression(rows, &refused);
            EXPECT_EQ(refused.toStdString(), "") << "the form refuses the rows";
        }
        for (const QString& e : written) {
            SCOPED_TRACE(e.toStdString());
            const Searched found = search(code, path, e);
            EXPECT_EQ(found.error, "");
            EXPECT_EQ(found.ids.size(), found.marks().size()) << "a mark found twice";
            EXPECT_EQ(difference(found.marks(), expected), "") << "against the register's texts";
            EXPECT_EQ(difference(found.marks(), rowsAlone), "") << "against its rows searched alone";
            clsSearch check;
            EXPECT_EQ(check.CheckSuchstring(e, {code}, path == Path::Join), 0) << qPrintable(check.ErrorDescription());
        }
    }
    EXPECT_TRUE(prompt->requests().isEmpty());
}

// A composition runs each alternative once: no more statements than its rows searched
// alone, where the combinations of three rows of five groups once ran 125 times three
// terms; and the register's progress runs from 10 to 100 once.
TEST_P(CompositionSample, ACompositionSearchesEachAlternativeOnce) {
    const int code = GetParam().code;
    const Path path = GetParam().path;
    for (const compositions::Composition& c : {compositions::threeRowsOfFive(), compositions::formerlyRefused().first()}) {
        SCOPED_TRACE(c.name.toStdString());
        int alone = 0;
        for (const compositions::Row& row : c.rows) alone += search(code, path, row.text()).statements;
        const Searched found = search(code, path, c.expression());
        EXPECT_EQ(found.error, "");
        EXPECT_GT(found.statements, 0);
        EXPECT_LE(found.statements, alone) << "statements of the composition against its rows searched alone";
        // The bar shows each index part's step; term by term the union of the group and
        // the gathering of the parts show steps of their own after the search.
        QList<int> steps = found.progress;
        steps.removeAll(0);
        const qsizetype last = steps.lastIndexOf(100);
        ASSERT_GE(last, 0);
        const QList<int> searching = steps.mid(0, steps.indexOf(100) + 1);
        EXPECT_TRUE(std::is_sorted(searching.begin(), searching.end())) << "the bar ran back while the register was searched";
        EXPECT_LE(searching.first(), 10);
        // Once for the search, once for the union of the group and once for the gathering
        // of the index parts: never once per combination of alternatives.
        EXPECT_LE(steps.count(100), 3) << "the bar ran to 100 again and again";
    }
}

// Terms of every kind in several OR runs: the composition finds what the combinations of
// its alternatives, searched one by one, find together, and each mark carries the hit the
// first combination that finds it gives it.
TEST_P(CompositionSample, ACompositionFindsWhatItsCombinationsFind) {
    const int code = GetParam().code;
    const Path path = GetParam().path;
    const Register& r = sampletables::sampleRegister(code);
    const auto words = [&](const Mark& m) { return sampletables::searchedWords(r, path == Path::Join, m); };
    const QString word = sampletables::mostFrequent(r, words, 4);
    const QString owner = sampletables::mostFrequent(r, [&](const Mark& m) {
        QStringList names;
        for (const sampletables::Owner& o : r.owners.value(m.id)) names << o.name;
        return names;
    });
    const QString ownerWord = sampletables::mostFrequent(r, [&](const Mark& m) { return r.ownerWords.value(m.id); }, 5);
    const QString agent = sampletables::mostFrequent(r, [&](const Mark& m) { return r.agents.value(m.id); });
    const QString colour = sampletables::mostFrequent(r, [&](const Mark& m) { return r.colours.value(m.id); });
    ASSERT_FALSE(word.isEmpty() || owner.isEmpty() || ownerWord.isEmpty() || agent.isEmpty() || colour.isEmpty());
    const auto q = [](const QString& v) { return hvx::apostrophes::quoted(v); };
    const QString vowels = hvx::modUmwandlung::VokalFolge(word);

    const Runs cases[] = {
        {{QStringLiteral("MAR = ") + q(word), QStringLiteral("INH == ") + q(owner)},
         {QStringLiteral("FAR = ") + q(colour), QStringLiteral("MAR = 'S*'"), QStringLiteral("MAR = 'A*'")}},
        {{QStringLiteral("INH == ") + q(owner), QStringLiteral("VER == ") + q(agent), QStringLiteral("FAR = ") + q(colour)},
         {QStringLiteral("MAR = 'A*'"), QStringLiteral("MAR = 'E*'"), QStringLiteral("ADA > 01.01.2012")}},
        {{QStringLiteral("MAR ~ ") + q(word), QStringLiteral("FAR = ") + q(colour)},
         {QStringLiteral("STS = '20'"), QStringLiteral("MAR = 'A*'")}},
        {{QStringLiteral("VOC = ") + q(vowels), QStringLiteral("MAR = ") + q(word)},
         {QStringLiteral("ADA > 01.01.2012"), QStringLiteral("INH = ") + q(ownerWord)}},
        {{QStringLiteral("MAR = '(A*)'"), QStringLiteral("MAR = '(S*)'")},
         {QStringLiteral("MAR = '(E*)'"), QStringLiteral("MAR = '(!S*)'")},
         {QStringLiteral("STS <= '20'")}},
        {{QStringLiteral("INH = ") + q(ownerWord), QStringLiteral("MAR = 'A*'")},
         {QStringLiteral("VER == ") + q(agent), QStringLiteral("MAR = 'S*'")},
         {QStringLiteral("MAR = 'E*'"), QStringLiteral("FAR = ") + q(colour)}},
    };
    for (const Runs& runs : cases) {
        QStringList rows;
        for (const QStringList& run : runs) rows << run.join(QStringLiteral(" OR "));
        expectItsCombinations(code, path, runs, {rows.join(QStringLiteral(" AND "))});
    }
    EXPECT_TRUE(prompt->requests().isEmpty());
}

// Terms that read another term's row keep that meaning in a composition: a vowel term
// checks the statement's first mark word, a similarity term of the word-table layout rates
// it, an owner's address asks the row of the owner's name. The composition finds what its
// combinations find, each mark with its first combination's hit, in an OR run, in a list of
// word groups, in the form's rows and typed.
TEST_P(CompositionSample, TermsThatReadAnotherTermsRowFindWhatTheirCombinationsFind) {
    const int code = GetParam().code;
    const Path path = GetParam().path;
    const Register& r = sampletables::sampleRegister(code);
    const auto words = [&](const Mark& m) { return sampletables::searchedWords(r, path == Path::Join, m); };
    const QString word = sampletables::mostFrequent(r, words, 4);
    const QString colour = sampletables::mostFrequent(r, [&](const Mark& m) { return r.colours.value(m.id); });
    const QString owner = sampletables::mostFrequent(r, [&](const Mark& m) {
        QStringList names;
        for (const sampletables::Owner& o : r.owners.value(m.id)) names << o.name;
        return names;
    });
    const QString city = sampletables::mostFrequent(r, [&](const Mark& m) {
        QStringList cities;
        for (const sampletables::Owner& o : r.owners.value(m.id)) cities << o.ort;
        return cities;
    });
    ASSERT_FALSE(word.isEmpty() || colour.isEmpty() || owner.isEmpty() || city.isEmpty());
    const auto q = [](const QString& v) { return hvx::apostrophes::quoted(v); };
    const QString vowels = q(hvx::modUmwandlung::VokalFolge(word));

    struct Case {
        Runs runs;
        QStringList written; // typed, and where the search form writes the rows, as it does
    };
    const QString agent = QStringLiteral("'Kanzlei Irische Partner mbB'");
    QString refused;
    const QList<Case> cases = {
        // Two mark rows of word groups beside a vowel row, typed and from the form.
        {{{"MAR = '(A*)'", "MAR = '(S*)'"}, {"MAR = '(E*)'", "MAR = '(B*)'"}, {"VOC = 'AIAE'"}},
         {"MAR = '(A*) OR (S*)' AND MAR = '(E*) OR (B*)' AND VOC = 'AIAE'",
          compositions::formExpression({"|MAR|=|(A*) OR (S*)", "0|MAR|=|(E*) OR (B*)", "0|VOC|=|AIAE"}, &refused)}},
        {{{"MAR = '(A*)'", "MAR = '(S*)'"}, {"MAR = '(E*)'", "MAR = '(B*)'"}, {"VOC = " + vowels}},
         {"MAR = '(A*)(S*)' AND MAR = '(E*)(B*)' AND VOC = " + vowels}},
        // A vowel term in an OR run.
        {{{"MAR = 'S*'", "MAR = 'QQQQ'"}, {"VOC = 'AIAE'", "MAR = 'QQQQR'"}},
         {"MAR = 'S*' OR MAR = 'QQQQ' AND VOC = 'AIAE' OR MAR = 'QQQQR'"}},
        {{{"MAR = " + q(word), "ADA > 01.01.2012"}, {"VOC = " + vowels, "FAR = " + q(colour)}},
         {"MAR = " + q(word) + " OR ADA > 01.01.2012 AND VOC = " + vowels + " OR FAR = " + q(colour)}},
        // A similarity term beside a list of word groups (the word-table layout rates the
        // first word row).
        {{{"MAR = '(A*)'", "MAR = '(S*)'"}, {"MAR ~ 'AUSGEHAENGT'", "INH == 'Betrank Inc.'"}},
         {"MAR = '(A*)(S*)' AND MAR ~ 'AUSGEHAENGT' OR INH == 'Betrank Inc.'"}},
        {{{"MAR = '(A*)'", "MAR = '(E*)'"}, {"MAR ~ " + q(word), "FAR = " + q(colour)}},
         {"MAR = '(A*)(E*)' AND MAR ~ " + q(word) + " OR FAR = " + q(colour)}},
        // Two mark rows of word groups beside a similarity row: the similarity is searched
        // once, apart from the rows' groups.
        {{{"MAR = '(A*)'", "MAR = '(S*)'"}, {"MAR = '(E*)'", "MAR = '(B*)'"}, {"MAR ~ " + q(word)}},
         {"MAR = '(A*) OR (S*)' AND MAR = '(E*) OR (B*)' AND MAR ~ " + q(word),
          compositions::formExpression({"|MAR|=|(A*) OR (S*)", "0|MAR|=|(E*) OR (B*)", "0|MAR|~|" + word}, &refused)}},
        // Hits: a similarity group's identical pass, a "!" group beside an owner's name.
        {{{"MAR = '(A*)'", "MAR = '(S*)'", "VER == " + agent}, {"INH = 'STEFAN'", "MAR ~ 'HEIMZAHLTEST'"}},
         {"MAR = '(A*)(S*)' OR VER == " + agent + " AND INH = 'STEFAN' OR MAR ~ 'HEIMZAHLTEST'"}},
        {{{"MAR = '(!S*)'", "MAR = '(A*)'"}, {"INH == " + q(owner), "MAR = 'E*'"}},
         {"MAR = '(!S*)(A*)' AND INH == " + q(owner) + " OR MAR = 'E*'"}},
        // An owner's address asks the row of the owner's name.
        {{{"INH == " + q(owner), "MAR = 'A*'"}, {"INO = " + q(city), "MAR = 'S*'"}},
         {"INH == " + q(owner) + " OR MAR = 'A*' AND INO = " + q(city) + " OR MAR = 'S*'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written.first().toStdString());
        ASSERT_FALSE(c.written.last().isEmpty()) << "the form refuses the rows: " << qPrintable(refused);
        expectItsCombinations(code, path, c.runs, c.written);
    }
    EXPECT_TRUE(prompt->requests().isEmpty());
}

// A mark of two owners is found by both names, in a plain AND and in a composition, as
// term by term finds it: each whole name asks any of the mark's owner rows. The edition is
// a copy of the sample one, a mark of each register given a second owner.
TEST_P(CompositionSample, TwoOwnerNamesFindAMarkOfBothOwners) {
    const int code = GetParam().code;
    const Path path = GetParam().path;
    const Register& r = sampletables::sampleRegister(code);
    QString id, first;
    for (auto m = r.owners.cbegin(); m != r.owners.cend() && id.isEmpty(); ++m)
        if (m.value().size() == 1 && !m.value().first().name.contains(u'\'')) {
            id = m.key();
            first = m.value().first().name;
        }
    ASSERT_FALSE(id.isEmpty());
    const QString second = QStringLiteral("Zweitinhaberin Nordost GmbH");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir source(testsupport::sampleEdition());
    for (const QString& name : source.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(source.filePath(name), dir.filePath(name)));
    int given = 0;
    for (int part = 0; part <= 9; ++part) {
        const QString file = dir.filePath(QStringLiteral("IDX%1I%2.HVX").arg(code).arg(part));
        if (!QFile::exists(file)) continue;
        hvx::db::Connection w;
        w.openFile(file, hvx::db::Connection::OpenMode::ReadWriteCreate);
        w.beginTransaction();
        w.executeNative(QStringLiteral("INSERT INTO t_Inhaber SELECT ID, '%1', Strasse, Postleitzahl, Ort FROM t_Inhaber "
                                       "WHERE ID = '%2'")
                            .arg(second, id));
        w.commit();
        hvx::db::Recordset rs = w.executeNative(
            QStringLiteral("SELECT count(*) AS n FROM t_Inhaber WHERE ID = '%1' AND Name = '%2'").arg(id, second));
        given += rs.value(QStringLiteral("n")).toInt();
    }
    ASSERT_EQ(given, 1);
    const QString edition = dir.path() + u'/';
    const auto q = [](const QString& v) { return hvx::apostrophes::quoted(v); };
    const QString both = "INH == " + q(first) + " AND INH == " + q(second);
    for (const QString& e : {both, "INH == " + q(second) + " AND INH == " + q(first)}) {
        const Searched found = search(code, path, e, edition);
        EXPECT_EQ(found.error, "");
        EXPECT_TRUE(found.marks().contains(id)) << qPrintable(e);
    }
    expectItsCombinations(code, path, {{"INH == " + q(first), "MAR = 'QQQQ'"}, {"INH == " + q(second), "MAR = 'ZZZZ'"}},
                          {"INH == " + q(first) + " OR MAR = 'QQQQ' AND INH == " + q(second) + " OR MAR = 'ZZZZ'"},
                          edition);
    const Searched composed = search(code, path, "INH == " + q(first) + " OR MAR = 'QQQQ' AND INH == " + q(second) +
                                                     " OR MAR = 'ZZZZ'", edition);
    EXPECT_TRUE(composed.marks().contains(id));
}

INSTANTIATE_TEST_SUITE_P(Registers, CompositionSample,
                         samplesearch::everyRegisterBothWays(), samplesearch::paramName);

} // namespace compositionsample
