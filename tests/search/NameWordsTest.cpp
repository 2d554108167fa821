// Names of several words (owners, representatives, colours) in the joined search: each
// word of a name after the first is a test on the mark of its own, so a name costs what its
// words cost, and it finds the marks whose words it names, counted from the edition's own
// word rows and against the term-by-term search, in every register. A statement that holds
// no name of several words reads byte for byte as it did before such names were mended.

#include "SampleRegisterTables.h"
#include "SampleSearchFixture.h"
#include "SampleHitTexts.h"
#include "SampleSearchParams.h"
#include "SqlProbe.h"

#include "common/SearchFold.h"
#include "platform/Database.h"
#include "platform/ErrorPrompt.h"
#include "platform/JetSql.h"
#include "platform/JetText.h"
#include "tests/support/NameVariants.h"
#include "tests/support/SampleEdition.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sqlite3.h>

using hvx::clsSearch;
using hvx::clsSearchSqlProbe;

namespace namewords {

// ---------------------------------------------------------------- statements

struct Layout {
    const char* name;
    bool wordTable;
    int bestand;
};

struct Setting {
    const char* name;
    bool serverDB, aehnlichBit, netModus;
};

// The statement the joined search writes for an expression in one layout and setting.
QString statement(const QString& expression, const Layout& layout, const Setting& setting) {
    clsSearch s;
    s.setServerDB(setting.serverDB);
    s.setAehnlichBit(setting.aehnlichBit);
    clsSearchSqlProbe::setNetModus(s, setting.netModus);
    clsSearchSqlProbe::setLaender(s, {QStringLiteral("DE"), QStringLiteral("FR")});
    if (clsSearchSqlProbe::parse(s, expression) != 0) return QStringLiteral("<refused>");
    clsSearchSqlProbe::setOhneIdentisch(s, layout.wordTable);
    return clsSearchSqlProbe::sqlJoin(s, layout.bestand);
}

// Expressions whose names and mark words are one word each, beside every other kind of
// term that shares the statement with them: the colour, owner and representative families
// side by side, OR runs, stars at either end, and quotes.
QStringList oneWordExpressions() {
    QStringList out;
    const QStringList values{QStringLiteral("ALPHA"), QStringLiteral("ALP*"), QStringLiteral("*PHA"),
                             QStringLiteral("*LP*"), QStringLiteral("A?PHA"), QStringLiteral("\"O'NEIL\"")};
    for (const char* field : {"INH", "VER", "FAR"})
        for (const QString& v : values) out << QLatin1String(field) + QStringLiteral(" = ") + v;
    out << QStringLiteral("INH = ALPHA AND VER = BETA") << QStringLiteral("INH = ALPHA OR VER = BETA")
        << QStringLiteral("INH = ALPHA AND INH = BETA") << QStringLiteral("INH = ALPHA OR INH = BETA")
        << QStringLiteral("FAR = ROT AND FAR = BLAU AND INH = ALPHA") << QStringLiteral("VER = A* OR FAR = *OT")
        << QStringLiteral("INH = ALPHA AND CLA IN 25") << QStringLiteral("CLA IN 25 AND INH = ALPHA")
        << QStringLiteral("MAR = ROT AND INH = ALPHA")
        << QStringLiteral("ADA > 01.01.2000 OR INH = ALPHA") << QStringLiteral("ADA > 01.01.2000 AND INH = ALPHA OR VER = B")
        << QStringLiteral("INH == 'X Y' AND INH = ALPHA") << QStringLiteral("VER == 'X Y' OR VER = ALPHA")
        << QStringLiteral("MAR ~ ROT AND INH = ALPHA") << QStringLiteral("VOC = BANANE AND FAR = ROT")
        << QStringLiteral("MAR = '(ROT WEISS) OR (!BLAU)' AND INH = ALPHA")
        << QStringLiteral("MAR <> 'A B C' AND INH = ALPHA") << QStringLiteral("WAR = 'KAFFEE TEE' AND VER = ALPHA")
        << QStringLiteral("INS = HAUPT* AND INH = ALPHA")
        << QStringLiteral("INH = ALPHA AND STS <= 20 AND REG = 123");
    return out;
}

const Layout kLayouts[] = {{"standard15", false, 15}, {"standard35", false, 35}, {"words55", true, 55}};
const Setting kSettings[] = {{"desktop", false, true, false},
                             {"desktop-text", false, false, false},
                             {"server", true, true, true},
                             {"server-uncapped", true, true, false}};

// "expression<TAB>layout<TAB>setting<TAB>statement", one line a combination.
QStringList statementLines() {
    QStringList lines;
    for (const QString& e : oneWordExpressions())
        for (const Layout& l : kLayouts)
            for (const Setting& s : kSettings)
                lines << e + u'\t' + QLatin1String(l.name) + u'\t' + QLatin1String(s.name) + u'\t' + statement(e, l, s);
    return lines;
}

class NameWordStatements : public ::testing::Test {
protected:
    void SetUp() override { hvx::setErrorPrompt(std::make_shared<hvx::ScriptedPrompt>()); }
    void TearDown() override { hvx::setErrorPrompt(nullptr); }
};

TEST_F(NameWordStatements, AStatementWithoutANameOfSeveralWordsReadsAsBefore) {
    const QStringList lines = statementLines();
    // What this program writes, beside the build, for a reader comparing by hand.
    QDir().mkpath(QStringLiteral(VANTREL_BINARY_DIR "/statements"));
    QFile out(QStringLiteral(VANTREL_BINARY_DIR "/statements/one-word-names.txt"));
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) out.write((lines.join(u'\n') + u'\n').toUtf8());
    out.close();

    QFile in(testsupport::fixture(QStringLiteral("statements/one-word-names.txt")));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << qPrintable(in.fileName());
    const QStringList before = QString::fromUtf8(in.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(before.size(), lines.size());
    for (qsizetype k = 0; k < lines.size(); ++k) EXPECT_EQ(lines[k].toStdString(), before[k].toStdString());
}

// ---------------------------------------------------------------- the sample edition

using sampletables::carriesList;
using sampletables::Mark;
using sampletables::Register;
using samplesearch::Param;
using samplesearch::Path;
using samplesearch::hitTexts;

// A name of one kind (owner, representative, colour) as searched: the field and the value.
struct Name {
    QString field; // "INH", "VER" or "FAR"
    QString value; // upper case, as the word tables hold the letters
    const QHash<QString, QStringList>* words = nullptr; // the kind's word rows by mark
};

// The words of the marks whose kind has the most words, in id order: names the register
// holds, so that most names of the table find marks.
QList<QStringList> wordsOfLongestNames(const QHash<QString, QStringList>& words, int count) {
    QStringList ids = words.keys();
    ids.sort();
    std::stable_sort(ids.begin(), ids.end(),
                     [&](const QString& a, const QString& b) { return words.value(a).size() > words.value(b).size(); });
    QList<QStringList> out;
    for (const QString& id : ids) {
        QStringList w = words.value(id);
        w.removeDuplicates();
        if (w.size() < 2 || out.contains(w)) continue;
        out << w;
        if (out.size() == count) break;
    }
    return out;
}

// The table of names for a register: owners and representatives from their longest
// stored names (and their typed forms with "&" and dots), colours of several words, and
// names that the register does not hold.
QList<Name> nameTable(const Register& r) {
    QList<Name> out;
    const auto add = [&](const char* field, const QHash<QString, QStringList>& words, const QStringList& values) {
        for (const QString& v : values) {
            const Name n{QLatin1String(field), v, &words};
            if (std::none_of(out.cbegin(), out.cend(), [&](const Name& o) { return o.field == n.field && o.value == n.value; }))
                out << n;
        }
    };
    for (const QStringList& w : wordsOfLongestNames(r.ownerWords, 3)) add("INH", r.ownerWords, namevariants::variants(w));
    for (const QStringList& w : wordsOfLongestNames(r.agentWords, 2)) add("VER", r.agentWords, namevariants::variants(w));
    for (const QStringList& w : wordsOfLongestNames(r.colours, 1)) add("FAR", r.colours, namevariants::variants(w).mid(0, 4));
    // As typed: the stored name with its "&" and dots, which go from the words searched as
    // from the edition's word rows.
    QStringList typed;
    QStringList ids = r.owners.keys();
    ids.sort();
    for (const QString& id : ids)
        for (const sampletables::Owner& o : r.owners.value(id))
            if ((o.name.contains(u'&') || o.name.contains(u'.')) && typed.size() < 3 &&
                o.name.toLatin1() == o.name.toUtf8() && !o.name.contains(u'\''))
                typed << o.name.toUpper();
    add("INH", r.ownerWords, typed);
    add("INH", r.ownerWords, {QStringLiteral("GMBH & CO. KG"), QStringLiteral("GMBH CO KG"), QStringLiteral("CO KG GMBH"),
                              QStringLiteral("*Q9Z UNION SELECT NAME FROM SQLITE MASTER")});
    add("VER", r.agentWords, {QStringLiteral("*Q9Z UNION SELECT NAME FROM SQLITE MASTER")});
    return out;
}

QString expressionOf(const Name& n) { return n.field + QStringLiteral(" = '") + n.value + u'\''; }

// The name as its words are written in the edition's word rows.
QString searched(const Name& n) { return hvx::searchfold::words(n.value).join(u' '); }

QSet<QString> expected(const Register& r, const Name& n) {
    return r.where([&](const Mark& m) { return carriesList(n.words->value(m.id), searched(n)); });
}

QSet<QString> marksOf(const QHash<QString, QString>& found) { return QSet<QString>(found.keyBegin(), found.keyEnd()); }

class NameWordsSample : public searchtest::SampleSearchFixture<::testing::TestWithParam<int>> {};

TEST_P(NameWordsSample, ANameFindsTheMarksItsWordsNameJoinedAsTermByTerm) {
    const int code = GetParam();
    const Register& r = sampletables::sampleRegister(code);
    ASSERT_FALSE(r.marks.isEmpty());
    const QList<Name> names = nameTable(r);
    QStringList dump;
    int finding = 0, several = 0;
    for (const Name& n : names) {
        const QString e = expressionOf(n);
        const QSet<QString> want = expected(r, n);
        QString error;
        const QHash<QString, QString> joined = hitTexts(code, Path::Join, e, &error);
        EXPECT_EQ(error, QString()) << qPrintable(e);
        const QHash<QString, QString> terms = hitTexts(code, Path::TermByTerm, e, &error);
        EXPECT_EQ(error, QString()) << qPrintable(e);
        EXPECT_EQ(samplesearch::difference(marksOf(joined), want), std::string()) << "joined " << qPrintable(e);
        EXPECT_EQ(samplesearch::difference(marksOf(terms), want), std::string()) << "term by term " << qPrintable(e);
        // The hit text is one of the mark's words of that kind (a colour term names none).
        for (auto it = joined.cbegin(); it != joined.cend(); ++it) {
            const QString text = it.value().section(u'\t', 0, 0);
            EXPECT_TRUE(text.isEmpty() ? n.field == QLatin1String("FAR") : n.words->value(it.key()).contains(text))
                << qPrintable(e) << " " << qPrintable(it.key()) << " " << qPrintable(it.value());
        }
        finding += !want.isEmpty();
        several += !want.isEmpty() && n.value.contains(u' ');
        QStringList ids(joined.keyBegin(), joined.keyEnd());
        ids.sort();
        for (const QString& id : ids) dump << e + u'\t' + id + u'\t' + joined.value(id);
    }
    // Most names of the table are held by the register, names of several words among them.
    EXPECT_GT(finding, int(names.size()) / 2) << names.size() << " names";
    EXPECT_GT(several, 10);
    QDir().mkpath(QStringLiteral(VANTREL_BINARY_DIR "/statements"));
    QFile out(QStringLiteral(VANTREL_BINARY_DIR "/statements/name-hits-%1.txt").arg(code));
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) out.write((dump.join(u'\n') + u'\n').toUtf8());
}

// The work a joined statement costs the engine over the register's index parts: the steps
// of its program (every row it visits costs some), counted by SQLite itself.
qint64 stepsOf(int code, const QString& expression) {
    clsSearch s;
    if (clsSearchSqlProbe::parse(s, expression) != 0) return -1;
    clsSearchSqlProbe::setOhneIdentisch(s, sampletables::sampleRegister(code).wordLayout);
    const QByteArray sql = hvx::jetsql::translate(clsSearchSqlProbe::sqlJoin(s, code)).toUtf8();
    qint64 steps = 0;
    for (int part = 0; part <= 9; ++part) {
        const QByteArray file = (testsupport::sampleEdition() + QStringLiteral("IDX%1I%2.HVX").arg(code).arg(part)).toUtf8();
        sqlite3* db = nullptr;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK && hvx::db::installJetText(db) &&
            sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
            }
            steps += sqlite3_stmt_status(st, SQLITE_STMTSTATUS_VM_STEP, 0);
        } else {
            ADD_FAILURE() << sqlite3_errmsg(db) << " " << sql.constData();
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    return steps;
}

// A name costs what its words cost: the engine takes no more than twice the steps for it
// that its joined form and its words take searched alone, together (reading a word's marks
// into a set and looking them up there takes a few steps more a row than handing the rows
// out). Pairing every word row of a mark with every other one made each word multiply the
// steps: a hundred times the steps of its words for a name of five words with stars.
TEST_P(NameWordsSample, ANameCostsTheEngineWhatItsWordsCostAlone) {
    const int code = GetParam();
    const Register& r = sampletables::sampleRegister(code);
    int compared = 0;
    for (const Name& n : nameTable(r)) {
        const QStringList list = sampletables::wordList(searched(n));
        if (list.size() < 2) continue;
        qint64 alone = 0;
        for (const QString& w : list) alone += stepsOf(code, n.field + QStringLiteral(" = '") + w + u'\'');
        const qint64 steps = stepsOf(code, expressionOf(n));
        EXPECT_LE(steps, alone * 2) << qPrintable(expressionOf(n)) << ": " << steps << " steps, its words alone "
                                        << alone;
        ++compared;
    }
    EXPECT_GT(compared, 10);
}

INSTANTIATE_TEST_SUITE_P(EveryRegister, NameWordsSample, ::testing::Values(15, 35, 45, 55, 65));

} // namespace namewords
