// libFuzzer entry for the batch project readers: bytes in the compressed form ("MQ" first)
// as a project file (".vtp", read by Load), any others as an import text (read by Import,
// which writes the project it builds). Both run in a folder of their own, and the import's
// text has every "/" and "\" replaced, so no name it holds reaches outside that folder.
#include "main/core/clsBatch.h"
#include "main/core/clsBatchAuftrag.h"
#include "tools/fuzz_support/FuzzSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

fuzzsupport::QuietPrompt g_prompt;
QTemporaryDir* g_work = nullptr;

QString inputPath() { return g_work->filePath(QStringLiteral("input")); }

// Everything but the input goes after each run: projects an import wrote, temporary files.
void tidy() {
    QDir dir(g_work->path());
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name != u"input") dir.remove(name);
}

void writeSeeds(const QString& corpus) {
    // Project files as the program saves them.
    hvx::clsBatch project;
    project.setName(QStringLiteral("Muster"));
    project.setPfad(g_work->path());
    project.setFileName(g_work->filePath(QStringLiteral("seed.vtp")));
    project.setLastRun(QDate(2024, 5, 24));
    project.setUseLastRun(QStringLiteral("1"));
    project.AddAuftrag(QStringLiteral("DE IR"), false, QStringLiteral("MAR = 'ROT*' AND CLA IN '9, 25'"),
                       QStringLiteral("rot.vtr"), QStringLiteral("Professional|0|MAR|=|ROT*"));
    project.AddAuftrag(QStringLiteral("EU"), true, QStringLiteral("(MAR ~ 'BLAU') OR (INH = 'O''NEIL')"),
                       QStringLiteral("blau.vtr"), QString());
    if (project.Save()) fuzzsupport::writeSeed(corpus, QStringLiteral("project"), fuzzsupport::readFile(project.FileName()));
    hvx::clsBatch empty;
    empty.setFileName(g_work->filePath(QStringLiteral("empty.vtp")));
    if (empty.Save()) fuzzsupport::writeSeed(corpus, QStringLiteral("empty-project"), fuzzsupport::readFile(empty.FileName()));
    // Import texts are written by users: the committed seeds hold a few.
    tidy();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    hvx::setErrorPrompt(std::make_shared<fuzzsupport::QuietPrompt>());
    g_work = new QTemporaryDir; // lives as long as the process
    QDir::setCurrent(g_work->path());
    writeSeeds(fuzzsupport::corpusFolder(*argc, *argv));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    hvx::clsBatch project;
    if (!body.startsWith("MQ")) {
        body.replace('/', '_');
        body.replace('\\', '_');
        if (!fuzzsupport::writeFile(inputPath(), body)) return 0;
        project.Import(inputPath(), QStringLiteral("DE"), g_prompt);
    } else {
        if (!fuzzsupport::writeFile(inputPath(), body)) return 0;
        QString error;
        project.Load(inputPath(), &error, QStringLiteral("EN"));
    }
    (void)project.Savestring();
    for (qint32 i = 1; i <= project.Count(); ++i) {
        (void)project.Job(i);
        (void)project.ExistAusgabedatei(project.Auftrag(i)->Ausgabedatei(), i);
    }
    tidy();
    return 0;
}
