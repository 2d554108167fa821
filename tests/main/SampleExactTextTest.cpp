// Whole texts with apostrophes typed into the search form's exact-text rows ("=="): a mark
// text, an owner's and a representative's name from the sample edition, typed as written,
// in other letters' case, with the typographic apostrophe, pasted with no-break spaces or
// with a wildcard, find in every register exactly the marks whose texts they name, counted
// from those texts. The search is the search dialog's as a batch job runs it, so a job or a
// default query saved with the value as typed searches the same; a job saved when the form
// still dropped the apostrophes ("LArbre") finds the same marks. Imported batch jobs keep
// the apostrophes, and their run writes those marks into the job's result file.

#include "SearchFixture.h"
#include "main/batch/BatchRunner.h"
#include "main/core/clsBatch.h"
#include "main/core/clsBatchAuftrag.h"
#include "platform/Ansi.h"
#include "platform/ErrorPrompt.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "tests/support/ExactTexts.h"

using hvx::frmSearch;
using hvx::HeadlessSearchView;

namespace {

namespace ew = editionwords;
namespace ex = exacttexts;

struct SampleExactTextSearch : searchtest::SearchFixture {
    HeadlessSearchView port;
    std::unique_ptr<frmSearch> s;

    // The professional page with one row, searched as the batch run does it, on an empty
    // result; the hit ids by register code.
    std::map<qint16, QSet<QString>> search(const QString& row, QString* expression) {
        s.reset();
        context->result.Init();
        s = std::make_unique<frmSearch>(*context, port);
        s->Form_Load();
        searchtest::runBatch(*s, QStringLiteral("Professional") + QChar(250) + row, QStringLiteral("DE,IR,EU,CH,AT"));
        EXPECT_EQ(s->lError, 0) << row.toStdString() << ": " << s->sError.toStdString();
        *expression = s->Suchstring();
        return searchtest::hitIds(context->result, s->iListe);
    }

    void checkTyped(const QString& field, const QString& typed, const ew::Texts& texts, bool figure) {
        SCOPED_TRACE((field + QStringLiteral(" == ") + typed).toStdString());
        QString expression;
        const auto hits = search(QStringLiteral("|%1|==|%2").arg(field, typed), &expression);
        int carried = 0;
        for (qint16 code : ew::kCodes) {
            const QSet<QString> expected =
                ex::holders(texts, code, QString(typed).replace(QChar(0xA0), u' '), figure);
            carried += int(expected.size());
            const QSet<QString> found = hits.count(code) ? hits.at(code) : QSet<QString>();
            EXPECT_EQ(found, expected) << "register " << code << ", searched " << expression.toStdString();
        }
        EXPECT_GT(carried, 0) << "no mark of the edition carries it";
    }

    // The ways a user types a whole text with apostrophes.
    static QStringList typings(const QString& text) {
        QString typographic = text, pasted = text;
        typographic.replace(u'\'', QChar(0x2019));
        pasted.replace(u' ', QChar(0xA0));
        QStringList out{text, text.toLower(), hvx::UCase(typographic),
                        text.left(text.indexOf(u'\'') + 3) + u'*',
                        typographic.toLower().left(text.indexOf(u'\'') + 2) + u'*'};
        if (pasted != text) out << pasted.replace(u'\'', QChar(0x2019));
        return out;
    }
};

TEST_F(SampleExactTextSearch, WholeTextsWithApostrophesAreFoundHoweverTyped) {
    for (const ex::Field& f : ex::fields()) {
        const QString text = ex::commonTextWithApostrophe(f.texts);
        ASSERT_FALSE(text.isEmpty()) << f.code
                                     << ": the sample edition holds no such text with an apostrophe";
        for (const QString& typed : typings(text))
            checkTyped(QLatin1String(f.code), typed, f.texts, f.figure);
    }
}

TEST_F(SampleExactTextSearch, AJobSavedWithoutTheApostrophesFindsTheSameMarks) {
    // Until the form kept them, the batch import dropped every apostrophe from a value, so
    // jobs hold "LArbre" in the row; the form writes it unchanged (MAR == 'LArbre').
    for (const auto& [code, texts] :
         {std::pair{"MAR", &ew::markTexts()}, std::pair{"INH", &ew::ownerTexts()}}) {
        const QString text = ex::commonTextWithApostrophe(*texts);
        ASSERT_FALSE(text.isEmpty());
        const QString old = QString(text).remove(u'\'');
        checkTyped(QLatin1String(code), old, *texts, QLatin1String(code) == u"MAR");
        for (qint16 reg : ew::kCodes)
            EXPECT_EQ(ex::holders(*texts, reg, old, true), ex::holders(*texts, reg, text, true)) << code;
    }
}

// The batch window's run of a project over the sample edition: each job's result file.
struct SampleExactTextBatch : searchtest::SearchFixture {
    testsupport::TempDir folder;
    hvx::BatchRunView view;
    hvx::clsBatch& batch() { return context->batch; }

    // The marks of the job's result file by register code.
    std::map<qint16, QSet<QString>> run(qint32 job) {
        hvx::BatchRunner runner(*context, view, [] { return QDateTime(QDate(2024, 3, 5), QTime(9, 30)); });
        runner.Ausfuehren(-1);
        const hvx::clsBatchAuftrag* j = batch().Auftrag(job);
        EXPECT_TRUE(j && j->Erfolgreich()) << (j ? j->ErrorDescription().toStdString() : "no job");
        std::map<qint16, QSet<QString>> hits;
        hvx::clsResult r;
        if (!j || !r.LoadFromFile(j->FileName(), QStringLiteral("DE"))) return hits;
        for (qint16 code : ew::kCodes)
            if (r.AnzListen() >= 1 && r.Bestand(1)->IsAktiv(code))
                for (qint32 i = 1; i <= r.Bestand(1)->Marken(code)->AnzMarken(); ++i)
                    hits[code].insert(r.Bestand(1)->Marken(code)->Id(i));
        return hits;
    }
    void expectHolders(const std::map<qint16, QSet<QString>>& hits, const ew::Texts& texts,
                       const QString& value, bool figure) {
        int carried = 0;
        for (qint16 code : ew::kCodes) {
            const QSet<QString> expected = ex::holders(texts, code, value, figure);
            carried += int(expected.size());
            EXPECT_EQ(hits.count(code) ? hits.at(code) : QSet<QString>(), expected) << "register " << code;
        }
        EXPECT_GT(carried, 0);
    }
};

TEST_F(SampleExactTextBatch, AnImportedJobKeepsTheApostrophesAndFindsTheMarks) {
    const QString marke = ex::commonTextWithApostrophe(ew::markTexts());
    const QString inhaber = ex::commonTextWithApostrophe(ew::ownerTexts());
    ASSERT_FALSE(marke.isEmpty() || inhaber.isEmpty());
    // The mark as a word processor writes it, the owner as the expression writes it.
    const QString import = QStringLiteral("[PROJECT]\r\nNAME=Wache\r\nPATH=") + folder.path() +
                           QStringLiteral("\r\nFILENAME=") + folder.file(QStringLiteral("wache")) +
                           QStringLiteral("\r\n[SEARCH]\r\nNAME=Baum\r\nBESTAND=DE,IR,EU,CH,AT\r\nMAR == ") +
                           QString(marke).replace(u'\'', QChar(0x2019)) +
                           QStringLiteral("\r\n[SEARCH]\r\nNAME=Atelier\r\n") +
                           QStringLiteral("BESTAND=DE,IR,EU,CH,AT\r\nINH == ") +
                           hvx::apostrophes::quoted(inhaber) + QStringLiteral("\r\n");
    testsupport::writeAll(folder.file(QStringLiteral("import.txt")), hvx::toAnsi(import));
    hvx::ScriptedPrompt prompt;
    ASSERT_TRUE(batch().Import(folder.file(QStringLiteral("import.txt")), QStringLiteral("DE"), prompt));
    ASSERT_EQ(batch().Count(), 2);
    EXPECT_EQ(batch().Auftrag(1)->SuchString(), QStringLiteral("MAR == ") + hvx::apostrophes::quoted(marke));
    expectHolders(run(1), ew::markTexts(), marke, true);
    expectHolders(run(2), ew::ownerTexts(), inhaber, false);
}

TEST_F(SampleExactTextBatch, AProjectSavedWithoutTheApostrophesFindsTheSameMarks) {
    // A job line as the import wrote it before it kept apostrophes.
    const QString marke = ex::commonTextWithApostrophe(ew::markTexts());
    ASSERT_FALSE(marke.isEmpty());
    const QString old = QString(marke).remove(u'\'');
    batch().Init();
    batch().setName(QStringLiteral("Wache"));
    batch().setPfad(folder.path());
    batch().setFileName(folder.file(QStringLiteral("wache.vtp")));
    batch().AddAuftrag(QStringLiteral("DE,IR,EU,CH,AT"), false, QStringLiteral("MAR == '%1'").arg(old),
                       QStringLiteral("Baum"),
                       QStringLiteral("Professional") + QChar(250) + QStringLiteral("0|MAR|==|") + old);
    ASSERT_TRUE(batch().Save());
    ASSERT_TRUE(batch().Load(folder.file(QStringLiteral("wache.vtp"))));
    expectHolders(run(1), ew::markTexts(), marke, true);
}

} // namespace

namespace {

// Whole texts with brackets typed into the exact-text rows: each mark text, owner and
// representative name of the sample edition that holds a bracket, as written, in small
// letters, in capitals ("(TAG) OR (NACHT)" reads like two groups of the expression) and
// with a wildcard after its first bracket; and rows of the three joined.
TEST_F(SampleExactTextSearch, WholeTextsWithBracketsAreFoundAsTyped) {
    for (const ex::Field& f : ex::fields()) {
        const QStringList texts = ex::textsWith(f.texts, QStringLiteral("()"));
        ASSERT_GE(texts.size(), 2) << f.code << ": the sample edition should hold texts with brackets";
        for (const QString& text : texts)
            for (const QString& typed : {text, text.toLower(), hvx::UCase(text), ex::bracketPattern(text)})
                checkTyped(QLatin1String(f.code), typed, f.texts, f.figure);
    }

    // A mark and its owner, or another mark: the form multiplies the OR row out.
    const QString hallo = QStringLiteral("Hallo (Welt)"), mueller = QStringLiteral("Müller (GmbH & Co.) KG"),
                  tag = QStringLiteral("(Tag) or (Nacht)");
    QString expression;
    const auto hits = search(QStringLiteral("|MAR|==|%1").arg(hallo) + QChar(250) +
                                 QStringLiteral("0|INH|==|%1").arg(mueller) + QChar(250) +
                                 QStringLiteral("1|MAR|==|%1").arg(tag),
                             &expression);
    int carried = 0;
    for (qint16 code : ew::kCodes) {
        const QSet<QString> expected =
            (ex::holders(ew::markTexts(), code, hallo, true) & ex::holders(ew::ownerTexts(), code, mueller, false)) |
            ex::holders(ew::markTexts(), code, tag, true);
        carried += int(expected.size());
        EXPECT_EQ(hits.count(code) ? hits.at(code) : QSet<QString>(), expected)
            << "register " << code << ", searched " << expression.toStdString();
    }
    EXPECT_GE(carried, 10);
}

} // namespace
