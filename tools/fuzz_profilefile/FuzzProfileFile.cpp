// libFuzzer entry for the profile (INI) files and what is read through them: any bytes as
// a profile (its look-ups, key lists and an edit written back), as the formats file and
// as the register catalogue; the formats file is also saved as the start saves it. Seeds
// are files the program's writers make when a run starts (a formats file and a settings
// file written key by key) and a formats file that once hung the start.
#include "common/clsBestaende.h"
#include "main/formats/clsFormate.h"
#include "platform/Ansi.h"
#include "platform/ProfileFile.h"
#include "tools/fuzz_support/FuzzSupport.h"

#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

QTemporaryDir* g_work = nullptr;

void writeSeeds(const QString& corpus) {
    const QString formats = g_work->filePath(QStringLiteral("Formate.ini"));
    hvx::clsFormate f;
    for (qint16 i = 1; i <= 2; ++i) {
        f.setName(i, QStringLiteral("DE"), QStringLiteral("Format %1").arg(i));
        f.setName(i, QStringLiteral("EN"), QStringLiteral("Format %1 (EN)").arg(i));
        f.setListe(i, i == 2);
        hvx::clsFormatFields& fields = f.Fields(i);
        fields.setAnzahl(3);
        for (qint16 k = 1; k <= 3; ++k) {
            fields.setHeader(k, QStringLiteral("DE"), QStringLiteral("Spalte %1").arg(k));
            fields.setBreite(k, 30 + k);
            fields.setLines(k, 2);
            fields.setField(k, 1, k);
            fields.setField(k, 2, k + 10);
        }
    }
    f.setDefault(2);
    if (f.Save(formats)) fuzzsupport::writeSeed(corpus, QStringLiteral("formats"), fuzzsupport::readFile(formats));

    const QString settings = g_work->filePath(QStringLiteral("Vantrel.ini"));
    hvx::updateProfileFile(settings, [](hvx::ProfileFile& p) {
        p.writeString(QStringLiteral("Program"), QStringLiteral("Language"), QStringLiteral("DE"));
        p.writeString(QStringLiteral("Program"), QStringLiteral("Path"), QStringLiteral("C:\\Daten\\Vantrel\r\n;"));
        p.writeString(QStringLiteral("Print"), QStringLiteral("Name"), QStringLiteral(u"Ärger € \"quoted\""));
        p.writeString(QStringLiteral("Print"), QStringLiteral("Empty"), QString());
    });
    fuzzsupport::writeSeed(corpus, QStringLiteral("settings"), fuzzsupport::readFile(settings));
    fuzzsupport::writeSeed(corpus, QStringLiteral("catalogue"),
                           hvx::toAnsi(QStringLiteral(u"0|R1|Marken|Trademarks\r\n15|DE|Deutsche Marken|German marks\r\n"
                                                      u"35|IR|IR-Marken|International marks\r\n")));
    QFile::remove(formats);
    QFile::remove(settings);

    // A formats file that once kept the start busy for minutes: 5,000 formats each claiming
    // a hundred fields, without the spreadsheet export format, which the start adds and
    // saves (200 KB; a run with -max_len reads its beginning).
    QByteArray many = "[Printformats]\r\nCount=5000\r\nDefault=1\r\n";
    for (int i = 1; i <= 5000; ++i)
        many += "[Format_" + QByteArray::number(i) + "]\r\nNameDE=F" + QByteArray::number(i) + "\r\nFields=100\r\n";
    fuzzsupport::writeSeed(corpus, QStringLiteral("formats-5000-fields-100"), many);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    hvx::setErrorPrompt(std::make_shared<fuzzsupport::QuietPrompt>());
    g_work = new QTemporaryDir; // lives as long as the process
    writeSeeds(fuzzsupport::corpusFolder(*argc, *argv));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    hvx::ProfileFile p;
    p.setBytes(bytes);
    const QStringList sections = p.sectionNames();
    for (qsizetype s = 0; s < sections.size() && s < 8; ++s) {
        const QStringList keys = p.keyNames(sections[s]);
        for (qsizetype k = 0; k < keys.size() && k < 8; ++k) (void)p.getString(sections[s], keys[k], QStringLiteral("d"));
    }
    if (!sections.isEmpty()) {
        p.writeString(sections.first(), QStringLiteral("Count"), QStringLiteral("1\r\nX=2"));
        p.deleteKey(sections.last(), QStringLiteral("Default"));
        p.deleteSection(sections.last());
    }
    (void)p.toBytes();

    const QString formats = g_work->filePath(QStringLiteral("Formate.ini"));
    if (fuzzsupport::writeFile(formats, bytes)) {
        hvx::clsFormate f;
        f.Load(formats);
        // What the start does when the file has no spreadsheet export format: adds one and
        // writes the list anew; the format dialog writes it into the file as it is.
        if (f.Anzahl() < 32767) {
            f.setName(qint16(f.Anzahl() + 1), QStringLiteral("DE"), QStringLiteral("Excel Export Format"));
            f.Save(QString(), size % 2 == 0);
        }
    }
    hvx::clsBestaende catalogue;
    catalogue.LoadString(hvx::fromAnsi(bytes));
    return 0;
}
