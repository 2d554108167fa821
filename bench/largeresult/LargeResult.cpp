/*
 * Makes the large result that the measurements work on and offers the means to inspect it. One
 * similarity search per word fills one list of a shared result, which is then saved; a later call
 * with the same words finds the file and skips the search. The hash and the mark count walk a
 * loaded result by list numbers from 1, and the memory figures come from the Linux process status.
 * Errors end the process with status 1, so callers get no error value to check.
 */
#include "LargeResult.h"

#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "search/clsSearch.h"

#include "platform/ErrorPrompt.h"
#include "platform/Progress.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace hvx;

namespace largeresult {

void fail(const char* what) {
    std::fprintf(stderr, "%s failed\n", what);
    // The texts are there only if the installed prompt is a ScriptedPrompt, as main sets it. With
    // another kind the cast gives null and the first line stands alone.
    if (auto* scripted = dynamic_cast<ScriptedPrompt*>(&errorPrompt()))
        for (const PromptRequest& r : scripted->requests()) std::fprintf(stderr, "%s\n", qPrintable(r.text));
    std::exit(1);
}

QString resultFile(const QString& edition, const QStringList& words) {
    const QString path = edition + QStringLiteral("/result-") + words.join(u'-') + QStringLiteral(".vtr");
    // The name is built from the words in their order, such as result-GARTEN-ENDE.vtr. A file
    // found there is used without a look inside, so it must be deleted to have the lists filled
    // again.
    if (QFileInfo::exists(path)) return path;
    QElapsedTimer t;
    t.start();
    auto result = std::make_shared<clsResult>();
    result->setAnzListen(qint16(words.size()));
    for (qint16 ldx = 1; ldx <= words.size(); ++ldx) {
        clsSearch s;
        s.Init();
        s.setIndexpath(edition);
        s.setResult(result);
        s.FileSet(QStringLiteral("15"));
        // Lists count from 1 and words from 0: list 1 takes words.at(0), which for GARTEN gives
        // MAR ~ 'GARTEN'.
        const QString expression = QStringLiteral("MAR ~ '%1'").arg(words.at(ldx - 1));
        s.ExecuteJoin(1, expression);
        if (s.ErrorCode() != 0) fail(qPrintable(expression + QStringLiteral(": ") + s.ErrorDescription()));
        s.FillResult(ldx);
        if (s.ErrorCode() != 0) fail(qPrintable(expression + QStringLiteral(" (fill): ") + s.ErrorDescription()));
        // An empty list would make every figure below meaningless.
        if (result->AnzMarken(ldx) == 0) fail(qPrintable(expression + QStringLiteral(" found no marks")));
        clsResult::ListData& l = result->storedList(ldx);
        l.name = expression;
        l.suchstring = expression;
        l.recherchetyp = hvx_recherche_Aehnlich;
        std::printf("  list %d (%s): %d marks\n", ldx, qPrintable(expression), int(result->AnzMarken(ldx)));
    }
    std::printf("  filled from the edition in %.1f s\n", double(t.elapsed()) / 1000.0);
    RecordingProgress bar;
    if (!result->SaveToFile(path, {}, &bar)) fail("saving the large result");
    std::printf("  %s: %.1f MB, %lld marks\n", qPrintable(path), double(QFileInfo(path).size()) / 1e6,
                static_cast<long long>(markCount(*result)));
    return path;
}

QByteArray contentHash(clsResult& r) {
    QCryptographicHash h(QCryptographicHash::Sha256);
    // Feeds the UTF-16 units, two bytes each, and then a separator. Without it "ab", "c" and "a",
    // "bc" would hash alike.
    auto text = [&h](const QString& s) {
        h.addData(QByteArrayView(reinterpret_cast<const char*>(s.constData()), s.size() * 2));
        h.addData("\x1f");
    };
    // Record parts may hold any byte, the separator too, so their length goes first instead.
    auto bytes = [&h](const QByteArray& b) {
        h.addData(QByteArray::number(b.size()));
        h.addData(b);
    };
    auto number = [&h](qint64 v) { h.addData(QByteArray::number(v) + '\x1f'); };
    number(r.AnzListen());
    for (qint16 ldx = 1; ldx <= r.AnzListen(); ++ldx) {
        const clsResult::ListData& l = r.storedList(ldx);
        text(l.name);
        text(l.suchstring);
        number(l.recherchetyp);
        number(l.anzMarken);
        number(l.gruppierung);
        number(l.sortierung);
        const std::shared_ptr<clsBestand> b = r.Bestand(ldx);
        for (qint16 bdx = 1; bdx <= clsBestand::kMaxBestaende; ++bdx) {
            // Inactive slots add nothing. The slot number of an active one is hashed, so the same
            // marks in another slot give another hash.
            if (!b->IsAktiv(bdx)) continue;
            number(bdx);
            number(b->BestandsIndex(bdx));
            text(b->Stand(bdx));
            clsMarken& m = *b->Marken(bdx);
            number(m.AnzMarken());
            number(m.AnzUnbeantwortet());
            number(m.AnzJa());
            for (qint32 k = 1; k <= m.AnzMarken(); ++k) {
                number(m.Antwort(k));
                for (const QString& s : {m.Id(k), m.Bestand(k), m.RegNr(k), m.Marke(k), m.Treffer(k), m.Klassen(k),
                                         m.WeitereTreffer(k), m.Fundstelle(k), m.Stand(k), m.TextRTF(k), m.InhaberName(k)})
                    text(s);
                for (qint64 v : {qint64(m.Page(k)), qint64(m.AnzahlTreffer(k)), qint64(m.Filter(k)), qint64(m.Status(k)),
                                 qint64(m.OnlineUpdate(k)), qint64(m.OnlineLogo(k)), qint64(m.Format(k))})
                    number(v);
                bytes(m.StringFix(k));
                bytes(m.StringVar(k));
                bytes(m.ImageData(k));
            }
        }
    }
    // Keeps 16 of the 64 hex digits, 64 bits of the hash: short enough to print and ample for
    // telling two results apart.
    return h.result().toHex().left(16);
}

qint64 markCount(clsResult& r) {
    qint64 n = 0;
    for (qint16 ldx = 1; ldx <= r.AnzListen(); ++ldx) n += r.AnzMarken(ldx);
    return n;
}

namespace {
// Takes the number after the key, which the kernel gives in kB: "VmRSS: 204800 kB" becomes 200
// MiB. If the file cannot be opened or has no such line the answer is 0, not an error.
double statusMiB(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith(key)) return double(line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLong()) / 1024.0;
    return 0;
}
} // namespace

double residentMiB() { return statusMiB("VmRSS:"); }
double peakMiB() { return statusMiB("VmHWM:"); }

} // namespace largeresult
