// An owner or a firm of attorneys written as the register writes it ("Müller (GmbH & Co.)
// KG", "Patentanwälte Soziallasten & Videoausgang"), in a watch job imported from a list, in
// a project whose job holds the expression as typed, and in the search form's row: each run
// finds in every register the marks whose word rows hold the name's words, counted from the
// edition's own rows, and files them in the job's result file.

#include "SearchFixture.h"
#include "main/batch/BatchRunner.h"
#include "main/core/clsBatch.h"
#include "main/core/clsBatchAuftrag.h"
#include "platform/Ansi.h"
#include "platform/ErrorPrompt.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "tests/support/TypedNames.h"

using hvx::frmSearch;

namespace {

constexpr qint16 kCodes[] = {15, 35, 45, 55, 65};

struct SampleTypedName : searchtest::SearchFixture {
    testsupport::TempDir folder;
    hvx::BatchRunView view;
    hvx::clsBatch& batch() { return context->batch; }

    // The owner and the representative with the most punctuation of the German register.
    static typednames::Typed first(const char* field) {
        for (const typednames::Typed& t : typednames::table(15))
            if (t.field == QLatin1String(field)) return t;
        return {};
    }

    // The marks of a job's result file by register code, after a run of the whole project.
    std::map<qint16, QSet<QString>> filed(qint32 job) {
        std::map<qint16, QSet<QString>> hits;
        const hvx::clsBatchAuftrag* j = batch().Auftrag(job);
        EXPECT_TRUE(j && j->Erfolgreich()) << (j ? j->ErrorDescription().toStdString() : "no job");
        hvx::clsResult r;
        if (!j || !r.LoadFromFile(j->FileName(), QStringLiteral("DE"))) return hits;
        return searchtest::hitIds(r, 1);
    }

    void expectFinds(const std::map<qint16, QSet<QString>>& hits, const typednames::Typed& t) {
        int found = 0;
        for (qint16 code : kCodes) {
            const QSet<QString> want = typednames::typedFinds(typednames::rowsOf(code, t.field, true, false), t);
            EXPECT_EQ(want, typednames::formFinds(typednames::rowsOf(code, t.field, true, false), t)) << code;
            EXPECT_EQ(hits.count(code) ? hits.at(code) : QSet<QString>(), want)
                << "register " << code << ", " << t.field.toStdString() << " " << t.value.toStdString();
            found += int(want.size());
        }
        EXPECT_GT(found, 0) << "the edition holds " << t.value.toStdString();
    }
};

TEST_F(SampleTypedName, AnImportedWatchJobFindsTheMarksOfANameAsWritten) {
    const typednames::Typed owner = first("INH"), agent = first("VER");
    ASSERT_FALSE(owner.value.isEmpty() || agent.value.isEmpty());
    // The owner bare, the firm of attorneys in apostrophes, as lists write them.
    const QString import = QStringLiteral("[PROJECT]\r\nNAME=Wache\r\nPATH=") + folder.path() +
                           QStringLiteral("\r\nFILENAME=") + folder.file(QStringLiteral("wache")) +
                           QStringLiteral("\r\n[SEARCH]\r\nNAME=Inhaber\r\nBESTAND=DE,IR,EU,CH,AT\r\nINH = ") +
                           owner.value + QStringLiteral("\r\n[SEARCH]\r\nNAME=Kanzlei\r\nBESTAND=DE,IR,EU,CH,AT\r\nVER = '") +
                           agent.value + QStringLiteral("'\r\n");
    testsupport::writeAll(folder.file(QStringLiteral("import.txt")), hvx::toAnsi(import));
    hvx::ScriptedPrompt prompt;
    ASSERT_TRUE(batch().Import(folder.file(QStringLiteral("import.txt")), QStringLiteral("DE"), prompt));
    ASSERT_EQ(batch().Count(), 2);
    hvx::BatchRunner runner(*context, view, [] { return QDateTime(QDate(2024, 3, 5), QTime(9, 30)); });
    runner.Ausfuehren(-1);
    expectFinds(filed(1), owner);
    expectFinds(filed(2), agent);
}

// A project line that holds the expression as typed beside its row, as older projects and
// other programs write it: the run searches the same marks.
TEST_F(SampleTypedName, AJobWithTheExpressionAsTypedFindsTheMarksOfTheName) {
    const typednames::Typed owner = first("INH");
    ASSERT_FALSE(owner.value.isEmpty());
    batch().Init();
    batch().setName(QStringLiteral("Wache"));
    batch().setPfad(folder.path());
    batch().setFileName(folder.file(QStringLiteral("wache.vtp")));
    batch().AddAuftrag(QStringLiteral("DE,IR,EU,CH,AT"), false, typednames::typedExpression(owner),
                       QStringLiteral("Inhaber"),
                       QStringLiteral("Professional") + QChar(250) + QStringLiteral("0|INH|=|") + owner.value);
    ASSERT_TRUE(batch().Save());
    ASSERT_TRUE(batch().Load(folder.file(QStringLiteral("wache.vtp"))));
    hvx::BatchRunner runner(*context, view, [] { return QDateTime(QDate(2024, 3, 5), QTime(9, 30)); });
    runner.Ausfuehren(-1);
    expectFinds(filed(1), owner);
}

} // namespace
