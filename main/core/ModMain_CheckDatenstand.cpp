/*
 * Loads the edition record of a data folder, publishes its values for the whole run and decides
 * whether the program may go on with that edition. CheckDatenstand goes through fixed stages: find
 * and read the file, decompress it, split it into fields, fill the shared Datenstand, then compare
 * versions. A failure in the first two stages shows a box and returns before the shared values
 * change. Boxes go through errorPrompt(), while texts, the page opener and the program's end can
 * be replaced through the ports.
 */
#include "main/core/ModMain_CheckDatenstand.h"

#include "common/EditionFiles.h"
#include "common/PipeFile.h"
#include "common/ProgrammName.h"
#include "common/ZlibString.h"
#include "common/modSprache.h"
#include "main/core/modIExplore.h"
#include "platform/Ansi.h"
#include "platform/BoundedRead.h"
#include "platform/ErrorPrompt.h"
#include "platform/Progress.h"
#include "platform/RuntimeError.h"
#include "platform/Vb.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <QTime>
#include <QVersionNumber>
#include <cmath>

namespace hvx {

// Parts absent from the application version count as 0, so "16.2" yields 16, 2, 0. The application
// version must be set before this is called, otherwise the result is 0.0.0.
ProgramVersion programVersion() {
    const QVersionNumber v = QVersionNumber::fromString(QCoreApplication::applicationVersion());
    return ProgramVersion{v.majorVersion(), v.minorVersion(), v.microVersion()};
}

Datenstand& datenstand() {
    static Datenstand d;
    return d;
}

namespace ModMain {

const QString kDownloadUrl = QStringLiteral("https://www.vantrel.de/download/vantrel/setup.exe");

namespace {

constexpr int kTextGroup = 2;
constexpr int kOpenFailed = 101, kUncompressFailed = 102, kVersionCheck = 107, kDownloadNow = 110;
// The edition file is a few hundred bytes; anything near this is not one.
constexpr qint64 kMaxEditionFile = qint64(1) << 20;

// The leading number of a field, rounded; 0 for no number or one beyond 32 bits.
qint32 number(const QString& field) {
    const double v = vb::roundHalfEven(vb::Val(field));
    // The range test must come before the cast, since converting a double that does not fit into
    // qint32 is undefined in C++. A field of 3000000000 therefore gives 0.
    return std::isfinite(v) && std::abs(v) <= 2147483647.0 ? qint32(v) : 0;
}

QString title(const DatenstandPorts& ports) {
    return ports.programName.isEmpty() ? ProgrammName() : ports.programName;
}

QString text(const DatenstandPorts& ports, int number) {
    return ports.text ? ports.text(kTextGroup, number) : modSprache::GetText(kTextGroup, number);
}

void fail(const DatenstandPorts& ports, const QString& message) {
    errorPrompt().ask(title(ports), message, PromptButtons::OK, PromptIcon::Critical);
}

bool updateRequired(const PipeFile& p, const ProgramVersion& v) {
    const qint32 a = number(p.Field(1, 5)), b = number(p.Field(1, 6)), c = number(p.Field(1, 7));
    if (a != v.major) return a > v.major;
    if (b != v.minor) return b > v.minor;
    return c > v.revision;
}

} // namespace

bool CheckDatenstand(const QString& folder, bool prompt, const DatenstandPorts& ports) {
    const QString path = edition_files::editionFilePath(folder, edition_files::kEditionFile);
    auto openFailed = [&] {
        fail(ports, text(ports, kOpenFailed).replace(QStringLiteral("%1"), path));
        return false;
    };
    const QFileInfo info(path);
    if (!info.isFile() || info.size() == 0) return openFailed();
    QByteArray bytes;
    // The size is tested again on the bytes read, because the file can change between the
    // QFileInfo test and the read.
    if (readFileBounded(path, kMaxEditionFile, &bytes) != BoundedRead::Ok || bytes.isEmpty()) return openFailed();

    QByteArray plain;
    int rc = mq::uncompress(bytes, plain, edition_files::plainLimit(bytes.size()));
    // Output that is empty or identical to the input counts as a failure even though the call
    // reported success, so a plain, uncompressed file ends in message 102.
    if (rc == mq::Ok && (plain.isEmpty() || plain == bytes)) rc = mq::Other;
    if (rc != mq::Ok) {
        // The path goes in last, so a "%1" inside a folder name is not mistaken for the
        // placeholder of the code.
        fail(ports, text(ports, kUncompressFailed)
                        .replace(QStringLiteral("%1"), QString::number(rc))
                        .replace(QStringLiteral("%2"), path));
        return false;
    }

    PipeFile record;
    try {
        record.Load(fromAnsi(plain));
    } catch (const RuntimeError&) {
        // More groups than a record holds: group 1, all the check reads, is stored.
    }
    // Publishing comes before the version test, so the values are set even when an old program
    // then gets false.
    Datenstand& d = datenstand();
    d.AusgabeMonat = number(record.Field(1, 2));
    d.AusgabeJahr = number(record.Field(1, 3));
    // Field 14 alone decides for all six registers. For r = 2 the German text is field 10 and the
    // English one field 16, or field 10 again when 14 is blank.
    const bool englishGiven = !vb::Trim(record.Field(1, 14)).isEmpty();
    for (int r = 0; r < StandRegisterCount; ++r) {
        d.StandTexte[StandDeutsch][size_t(r)] = record.Field(1, qint16(8 + r));
        d.StandTexte[StandEnglisch][size_t(r)] = record.Field(1, qint16((englishGiven ? 14 : 8) + r));
    }

    if (!prompt || !updateRequired(record, ports.version)) return true;
    // The update is offered as the vendor's download page: nothing is started from the
    // data folder, whose programs come from wherever the edition was copied.
    const QString question = text(ports, kVersionCheck) + record.Field(1, 4) + QStringLiteral("\r\n\r\n") +
                             text(ports, kDownloadNow);
    if (errorPrompt().ask(title(ports), question, PromptButtons::YesNo, PromptIcon::Critical) == PromptAnswer::Yes) {
        const bool opened = ports.openUrl ? ports.openUrl(kDownloadUrl) : modIExplore::OpenURL(kDownloadUrl);
        // The program ends all the same: the user takes the address along instead.
        if (!opened)
            errorPrompt().ask(title(ports),
                              modIExplore::PageNotOpened(modIExplore::WebPage::NewVersion, kDownloadUrl, ports.language),
                              PromptButtons::OK, PromptIcon::Exclamation);
    }
    if (ports.endProgram) ports.endProgram();
    return false;
}

// Polls the time of day every 5 ms. That clock restarts at midnight, so a value below the start
// ends the wait early: begun at 86399 s for 5 s, it returns about one second later instead of
// hanging for a day.
void Wait(qint32 seconds, EventPump* pump) {
    const double start = QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
    for (;;) {
        const double now = QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
        if (now - start >= seconds || now < start) return;
        if (pump) pump->pump();
        QThread::msleep(5);
    }
}

} // namespace ModMain
} // namespace hvx
