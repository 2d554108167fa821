/*
 * Saves a result as a version 1.5 or 1.0 result file. Both save functions walk the lists, their
 * active registers and the marks in that order, turn each into a record of "|"-separated fields,
 * and hand the bytes to writeTarget. 1.5 writes a plain header and then one compressed frame per
 * record, which FrameBatch deflates on other threads while the caller builds the next records; it
 * can be cancelled and can leave out duplicates. 1.0 collects the whole text in memory and
 * compresses it as one block. Failures inside either function end in a message box and a false
 * return.
 */
#include "result/files/ResultFileWriter.h"

#include "result/files/ChunkWorkers.h"
#include "result/files/ResultFileFormat.h"
#include "result/files/frmWaitPresenter.h"
#include "result/files/modInHouse.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"

#include "common/FileErrorText.h"
#include "platform/Ansi.h"
#include "platform/ErrorPrompt.h"
#include "platform/RuntimeError.h"
#include "platform/SpecialFolders.h"
#include "platform/Vb.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QSet>
#include <algorithm>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <system_error>
#include <utility>
#include <new>
#include <vector>

namespace hvx::resultfile {
namespace {

const QString kSaveTitle = QStringLiteral("Datei speichern");

// What the save loops show progress on: the caller's bar or the library's window.
struct Target {
    // Null until openTarget has returned, which makes setValue do nothing. The failure paths rely
    // on that when opening the target itself throws.
    Progress* bar = nullptr;
    // True only when openTarget showed the library's window. Only then may the save hide or unload
    // it, or ask it for Cancel; a bar of the caller's stays the caller's to close.
    bool window = false;

    void setValue(int value) const {
        if (bar) bar->setValue(value);
    }
};

// With a bar from the caller no window is touched at all. Otherwise the shared window is captioned
// in English for "EN" and in German for any other language. `setCancelCaption` is passed as true
// by the 1.5 save only, since the 1.0 save does not ask for a cancel.
Target openTarget(const SaveOptions& options, const QString& sFileName, bool setCancelCaption) {
    if (options.progressbar) return Target{options.progressbar, false};
    frmWaitPresenter& wait = frmWaitPresenter::instance();
    const bool en = options.sprache == u"EN";
    wait.show();
    wait.setCaption(en ? QStringLiteral("Save file") : kSaveTitle);
    wait.setWaitText(en ? QStringLiteral("Now saving file") : QStringLiteral("Gespeichert wird"));
    wait.setSaveText(sFileName);
    if (setCancelCaption) wait.setCancelText(en ? QStringLiteral("Cancel") : QStringLiteral("Abbrechen"));
    wait.setRange(0, 100);
    return Target{&wait, true};
}

void closeTarget(const Target& target) {
    if (target.window) frmWaitPresenter::instance().unload();
}

// The box names the file and says why in the program language; the record being written
// when it failed means nothing to the user and is left out.
void reportFailure(const QString& sFileName, const RuntimeError& e, const QString& sprache, bool compressing) {
    // A compression failure is explained from its error number alone. A write failure also needs
    // the file name and the description, which carries the device's own error text when put()
    // threw it.
    const QString reason = compressing ? FileErrorText::CompressReason(e.number(), sprache)
                                       : FileErrorText::WriteReason(sFileName, e.description(), sprache);
    errorPrompt().ask(FileErrorText::SaveTitle(sprache), FileErrorText::NotWritten(sFileName, reason, sprache),
                      PromptButtons::OK, compressing ? PromptIcon::Exclamation : PromptIcon::Critical);
}

// A short write counts as a failure just like -1 does: a frame cut short would break the chain of
// lengths by which the reader finds the next one.
void put(QIODevice& dev, const QByteArray& bytes) {
    if (dev.write(bytes) != bytes.size()) throw RuntimeError(err::PathFileAccessError, dev.errorString());
}

// The write through a temporary file; a refused open or commit becomes the run-time error
// the original reported for it.
void writeTarget(const QString& sFileName, const std::function<bool(QIODevice&)>& write, bool* cancelled) {
    // Checked before anything is written, so that a missing folder is reported as PathNotFound and
    // not as the general access error at the end.
    const QFileInfo info(sFileName);
    if (!QDir(info.absolutePath()).exists()) throw RuntimeError(err::PathNotFound);
    QString error;
    *cancelled = false;
    // A false result can mean that `write` asked to stop or that opening or committing failed.
    // This flag tells the two apart: a stop is passed on through `cancelled`, anything else is
    // thrown.
    bool wantedCancel = false;
    const bool ok = writeFileAtomically(
        sFileName,
        [&](QIODevice& dev) {
            const bool go = write(dev);
            wantedCancel = !go;
            return go;
        },
        &error);
    if (ok) return;
    if (wantedCancel) {
        *cancelled = true;
        return;
    }
    throw RuntimeError(err::PathFileAccessError, error.isEmpty() ? standardDescription(err::PathFileAccessError) : error);
}

// The total behind the progress percentage. Marks that will be left out as duplicates are
// included, which is why the 1.5 save also advances its counter for those.
qint32 countMarks(clsResult& result) {
    qint32 total = 0;
    for (qint16 ldx = 1; ldx <= result.AnzListen(); ++ldx) {
        const std::shared_ptr<clsBestand> bestand = result.Bestand(ldx);
        for (qint16 bdx = 1; bdx <= bestand->AnzBestaende(); ++bdx)
            if (bestand->IsAktiv(bdx)) total += bestand->AnzMarken(bdx);
    }
    return total;
}

// A total of 0 gives 0 instead of a division by zero. For example 1 of 3 marks gives 33.33 and so
// 33, and 50 of 200 gives 25.
qint16 percentOf(qint32 done, qint32 total) {
    return total > 0 ? vb::CInt(100.0 / double(total) * double(done)) : qint16(0);
}

// The records of a 1.5 file, deflated in batches on several threads and written in their
// order. Each record is a stream of its own, deflated from a reset state. While one batch
// is deflated the caller builds the next one.
class FrameBatch {
public:
    // `lastText` always holds the text of the record added last, or of the record whose
    // deflate failed, for the message.
    FrameBatch(QIODevice& dev, QByteArray& lastText) : m_dev(dev), m_lastText(lastText) {}
    // Waits without get(), so that an exception kept in the future does not leave the destructor.
    // This path matters on a cancel or a failed write, when a batch is still being deflated and
    // its result is dropped.
    ~FrameBatch() {
        if (m_running.valid()) m_running.wait();
    }

    // A record's text; the bytes from `storedFrom` to `storedTo` are compressed already.
    void add(QByteArray text, qsizetype storedFrom = 0, qsizetype storedTo = 0) {
        // Counts the text before deflating. The limits are tested after the record is added, so a
        // batch can exceed kMaxBytes by its last record: at 16,000,000 bytes a record of 2,000,000
        // still joins, and the batch is flushed at 18,000,000.
        m_bytes += text.size();
        m_lastText = text;
        m_pending.push_back(Pending{std::move(text), storedFrom, storedTo});
        if (m_pending.size() >= kMaxRecords || m_bytes >= kMaxBytes) flush(false);
    }

    // Hands what is pending to the deflating threads and writes the batch before it; with
    // `last`, waits for everything and writes it. A failure throws as deflating the failing
    // record alone would.
    void flush(bool last) {
        // At most two batches exist at a time, the one being deflated and the one being filled.
        // The older one is written by finishRunning() before the new one starts, which keeps the
        // records in their order and keeps the device on the caller's thread. The pending list is
        // emptied first, so it is already clear if that write throws.
        std::vector<Pending> batch;
        batch.swap(m_pending);
        m_bytes = 0;
        finishRunning();
        if (!batch.empty()) {
            auto texts = std::make_shared<std::vector<Pending>>(std::move(batch));
            // The job holds the texts through a shared pointer so that the same job can be given
            // to std::async a second time. If no thread could be started it has not run, and the
            // texts are still complete for the deferred call, which then runs inside get() or
            // wait() on the caller's thread.
            const auto job = [texts] { return deflateAll(std::move(*texts)); };
            try {
                m_running = std::async(std::launch::async, job);
            } catch (const std::system_error&) {
                m_running = std::async(std::launch::deferred, job); // no thread: when waited for
            }
        }
        if (last) finishRunning();
    }

private:
    // `storedFrom` and `storedTo` are offsets into `text`, with the end exclusive. Equal values,
    // as in the default 0 and 0, mean that no part is compressed already.
    struct Pending {
        QByteArray text;
        qsizetype storedFrom = 0, storedTo = 0;
    };
    // The vectors run in parallel: entry i of each belongs to record i of the batch. The frames
    // and errors are sized before the threads start, so each thread fills only the slots of its
    // own range and nothing is reallocated under it.
    struct Deflated {
        std::vector<QByteArray> frames;
        std::vector<std::exception_ptr> errors;
        std::vector<Pending> texts; // kept for the message of a failure
    };

    static Deflated deflateAll(std::vector<Pending> texts) {
        const size_t n = texts.size();
        Deflated out{std::vector<QByteArray>(n), std::vector<std::exception_ptr>(n), {}};
        runInChunks(n, [&](size_t from, size_t to) {
            // One compressor per range, not per record, so its setup is paid once for many records
            // and no two ranges share its state.
            mq::Compressor compressor(mq::Compressor::State::SmallTexts);
            for (size_t i = from; i < to; ++i) {
                try {
                    const Pending& p = texts[i];
                    out.frames[i] = frameRecord(p.text, compressor, p.storedFrom, p.storedTo);
                } catch (...) {
                    // The exception is kept instead of thrown, as it has to reach the caller's
                    // thread. The rest of the range is left without frames or errors, which does
                    // no harm: finishRunning() goes through the batch in order and throws at this
                    // record before it reaches them.
                    out.errors[i] = std::current_exception();
                    return;
                }
            }
        });
        out.texts = std::move(texts);
        return out;
    }

    // Waits for the batch being deflated and writes it.
    void finishRunning() {
        // The future is invalid before the first batch and again after get(), so calling this
        // twice, as flush(true) does for an empty batch, is harmless. get() also rethrows what
        // escaped from deflateAll itself, such as a failed allocation.
        if (!m_running.valid()) return;
        Deflated done = m_running.get();
        for (size_t i = 0; i < done.frames.size(); ++i) {
            // Records before the failing one have been written by now. With failures in several
            // ranges the one earliest in the file is thrown, whichever thread met its own first.
            if (done.errors[i]) {
                m_lastText = done.texts[i].text;
                std::rethrow_exception(done.errors[i]);
            }
            put(m_dev, done.frames[i]);
        }
    }

    static constexpr size_t kMaxRecords = 8192;
    static constexpr qsizetype kMaxBytes = qsizetype(16) << 20;
    QIODevice& m_dev;
    QByteArray& m_lastText;
    std::vector<Pending> m_pending;
    qsizetype m_bytes = 0;
    std::future<Deflated> m_running;
};

} // namespace

// ---- records ------------------------------------------------------------------------

QStringList listRecordFields(clsResult& r, qint16 ldx, Version version) {
    // Fields are known by position alone, counted from 1, so field 7 is entry 6 here; the 1.5 save
    // overwrites that entry by index. Fields 2 and 3 tell the kinds of record apart: 0 and 0 for a
    // list, the register number and 0 for a register, and a mark number other than 0 for a mark.
    // In 1.0 field 13 is left empty, not dropped, so that the fields behind it keep their places.
    const clsResult::ListData& l = r.storedList(ldx);
    QStringList f;
    f << intValue(ldx) << QStringLiteral("0") << QStringLiteral("0") << intValue(l.recherchetyp)
      << textValue(l.name) << intValue(r.AnzListen()) << intValue(l.anzMarken) << textValue(r.AuftragsNr())
      << textValue(r.AuftragsText()) << textValue(r.IhrZeichen()) << textValue(r.UnserZeichen())
      << textValue(r.Bemerkung())
      << (version == Version::V15 ? textValue(r.rtfDeckblatt()) : QString()) // 13
      << textValue(l.suchKlassen) << textValue(l.suchstring) << intValue(l.firstPageHinweise)
      << textValue(r.FileName()) << textValue(r.Adresse()) << flagValue(l.hidden) << textValue(r.Hinweis())
      << textValue(r.Grussformel()) << textValue(r.Durchwahl()) << dateValue(r.Datum())
      << intValue(l.anzeigeFormat) << intValue(l.gruppierung) << intValue(l.sortierung)
      << textValue(l.bemerkungListe) << flagValue(l.onlineRecherche) << intValue(l.onlineRechercheAnzahl)
      << currencyValue(l.onlineRechercheKosten) << flagValue(l.onlineLogos) << intValue(l.onlineLogosAnzahl)
      << currencyValue(l.onlineLogosKosten); // 33
    if (version == Version::V15) {
        // The 1.5 fields are appended behind the last 1.0 field, so fields 1 to 33 have the same
        // positions in both versions.
        f << intValue(r.AuftragsTyp()) << textValue(r.Memo()) << textValue(r.Laender()) << dateValue(l.lastRun)
          << textValue(l.ignoreString) << flagValue(l.vantrelGo) << textValue(r.Sachbearbeiter())
          << textValue(r.Pruefer()); // 41
        // Field 42: the orders that may have been charged. Blank (and so not written) for a
        // list without any, which keeps such files as they always were.
        f << unbestaetigtValue(l.unbestaetigt);
    }
    return f;
}

QStringList registerRecordFields(clsBestand& b, qint16 ldx, qint16 bdx, Version version) {
    // Fields 9 to 13 (entries 8 to 12) are the mark count and the four answer counts of the whole
    // register. When duplicates are left out, the 1.5 save replaces exactly these entries, so a
    // field inserted before them would shift its indexes.
    const std::shared_ptr<clsMarken> m = b.Marken(bdx);
    QStringList f;
    // The data status is the one value whose "|" has a replacement readers know; 1.0
    // files get it as well, since every reader turns it back.
    f << intValue(ldx) << intValue(bdx) << QStringLiteral("0") << intValue(b.BestandsIndex(bdx))
      << standValue(b.Stand(bdx)) << textValue(b.Bemerkung(bdx)) << intValue(b.Firstpage(bdx))
      << intValue(b.LastPage(bdx)) << intValue(m->AnzMarken()) << intValue(m->AnzUnbeantwortet())
      << intValue(m->AnzHinweise()) << intValue(m->AnzJa()) << intValue(m->AnzNein());
    // Field 15, 1.5 only: why the register's online part failed. Blank (and so not
    // written) when it did not, which keeps such files as they always were.
    if (version == Version::V15) f << currencyValue(b.Preis(bdx)) << textValue(b.OnlineFehler(bdx));
    return f;
}

QStringList markRecordFields(clsMarken& m, qint16 ldx, qint16 bdx, qint32 mdx, qint32 number, Version version) {
    // `number` is what the file calls the mark, `mdx` where the register holds it; they differ
    // once duplicates are left out. `number` must not be 0, or the reader would not see a mark
    // record and would not take its raw parts.
    QStringList f;
    f << intValue(ldx) << intValue(bdx) << intValue(number) << intValue(m.Antwort(mdx)) << textValue(m.Bestand(mdx))
      << textValue(m.RegNr(mdx)) << textValue(m.Treffer(mdx)) << textValue(m.Marke(mdx)) << textValue(m.Klassen(mdx))
      << intValue(m.Page(mdx)) << intValue(m.AnzahlTreffer(mdx)) << textValue(m.WeitereTreffer(mdx))
      << textValue(m.Fundstelle(mdx)) << textValue(m.Stand(mdx)) << textValue(m.Id(mdx))
      << intValue(m.StringFix(mdx).size()) << intValue(m.StringVar(mdx).size()) << intValue(m.ImageData(mdx).size())
      << intValue(m.Filter(mdx)) << intValue(m.Status(mdx)) << flagValue(m.OnlineUpdate(mdx))
      << flagValue(m.OnlineLogo(mdx)); // 22
    if (version == Version::V15) f << textValue(m.TextRTF(mdx)) << intValue(m.Format(mdx));
    return f;
}

QByteArray markRecordFieldPart(clsMarken& m, qint16 ldx, qint16 bdx, qint32 mdx, qint32 number, Version version) {
    // Field for field as markRecordFields.
    FieldPartWriter w;
    // Writes the encoded bytes directly, without a string list for each mark. A field changed here
    // has to change in markRecordFields too, as the 1.5 save uses this function and the 1.0 save
    // the other.
    w.number(ldx);
    w.number(bdx);
    w.number(number);
    w.number(m.Antwort(mdx));
    w.text(m.Bestand(mdx));
    w.text(m.RegNr(mdx));
    w.text(m.Treffer(mdx));
    w.text(m.Marke(mdx));
    w.text(m.Klassen(mdx));
    w.number(m.Page(mdx));
    w.number(m.AnzahlTreffer(mdx));
    w.text(m.WeitereTreffer(mdx));
    w.text(m.Fundstelle(mdx));
    w.text(m.Stand(mdx));
    w.text(m.Id(mdx));
    // These three lengths are all the reader has to cut the raw parts apart, so they must be taken
    // from the same data that markRecordTextOf appends. The parts must not change between the two
    // calls.
    w.number(m.StringFix(mdx).size());
    w.number(m.StringVar(mdx).size());
    w.number(m.ImageData(mdx).size());
    w.number(m.Filter(mdx));
    w.number(m.Status(mdx));
    w.flag(m.OnlineUpdate(mdx));
    w.flag(m.OnlineLogo(mdx)); // 22
    if (version == Version::V15) {
        w.text(m.TextRTF(mdx));
        w.number(m.Format(mdx));
    }
    return w.finish();
}

namespace {

// A mark's record text from its encoded field part. `stored` (if given) gets the range
// of the variable part when that is compressed already (it normally is).
QByteArray markRecordTextOf(clsMarken& m, QByteArray text, qint32 mdx, std::pair<qsizetype, qsizetype>* stored = nullptr) {
    // The first line feed ends the field part; the raw parts follow without separators and may
    // contain line feeds themselves. The line feed is written even when all three parts are empty.
    const QByteArray fix = m.StringFix(mdx), var = m.StringVar(mdx), image = m.ImageData(mdx);
    text.reserve(text.size() + 1 + fix.size() + var.size() + image.size());
    text += '\n';
    text += fix;
    // Taken before the variable part is appended, when the text ends just behind the fixed part.
    // With a field part of 100 bytes, a fixed part of 10 and a variable part of 50 the range is
    // 111 to 161. Without the marker `stored` keeps what the caller put in it.
    if (stored && mq::hasMarker(var)) *stored = {text.size(), text.size() + var.size()};
    text += var;
    text += image;
    return text;
}

} // namespace

QByteArray markRecordText(clsMarken& m, const QStringList& fields, qint32 mdx) {
    // No range is asked for here: the 1.0 save compresses the whole text as one block and has no
    // use for one.
    return markRecordTextOf(m, encodeFieldPart(fields), mdx);
}

// ---- duplicates --------------------------------------------------------------------

bool NewMarks::kept(qint16 bdx, qint32 mdx) const {
    // A register that was not active in the last list has an empty slot, and numbers outside the
    // slots are possible too. Both answer false instead of reading past the end.
    if (bdx < 0 || size_t(bdx) >= keep.size()) return false;
    const std::vector<char>& slot = keep[size_t(bdx)];
    return mdx >= 0 && size_t(mdx) < slot.size() && slot[size_t(mdx)] != 0;
}

NewMarks newMarksOfLastList(clsResult& result) {
    // First gathers the ids of all earlier lists, then keeps a mark of the last list only if its
    // id has not been seen. Kept ids join the set, so repeats within the last list go as well:
    // with A and B in earlier lists and B, C, C, D in the last one, the marks 2 and 4 are kept and
    // `count` is 2. An empty id is compared like any other.
    NewMarks fresh;
    fresh.liste = result.AnzListen();
    if (fresh.liste < 1) return fresh;
    QSet<QString> ids; // case-sensitive, as the ids were compared
    const auto eachSlot = [&](qint16 ldx, const std::function<void(qint16, clsMarken&)>& visit) {
        // The save writes no list of this type, so its ids must not count as present: a mark
        // dropped because of them would be missing from the file altogether.
        if (result.storedList(ldx).recherchetyp == hvx_recherche_None) return;
        const std::shared_ptr<clsBestand> bestand = result.Bestand(ldx);
        for (qint16 bdx = 1; bdx <= clsBestand::kMaxBestaende; ++bdx)
            if (bestand->IsAktiv(bdx)) visit(bdx, *bestand->Marken(bdx));
    };
    for (qint16 ldx = 1; ldx < fresh.liste; ++ldx)
        eachSlot(ldx, [&](qint16, clsMarken& marken) {
            for (qint32 mdx = 1; mdx <= marken.AnzMarken(); ++mdx)
                ids.insert(marken.Id(mdx));
        });
    fresh.keep.resize(size_t(clsBestand::kMaxBestaende) + 1);
    eachSlot(fresh.liste, [&](qint16 bdx, clsMarken& marken) {
        std::vector<char>& slot = fresh.keep[size_t(bdx)];
        // Marks are numbered from 1, so the slot has one entry more than there are marks and entry
        // 0 stays unused. The same holds for the registers in `keep`.
        slot.assign(size_t(qMax<qint32>(marken.AnzMarken(), 0)) + 1, 0);
        for (qint32 mdx = 1; mdx <= marken.AnzMarken(); ++mdx) {
            const QString id = marken.Id(mdx);
            if (ids.contains(id)) continue;
            ids.insert(id);
            slot[size_t(mdx)] = 1;
            ++fresh.count;
        }
    });
    return fresh;
}

// ---- version 1.5 ----------------------------------------------------------------------

bool saveVersion15(clsResult& result, const QString& sFileName, const SaveOptions& options) {
    // Drops a request left from earlier, which would otherwise stop this save at its first list.
    result.setCancelRequested(false);
    const bool inHouse = UCase(vb::Right(sFileName, 3)) == u"VTR" && modInHouse::isInHouseMachine();
    frmWaitPresenter& wait = frmWaitPresenter::instance();
    // Declared outside the try block, because the handlers and the common end of a failed save
    // still have to hide and close it.
    Target target;
    QByteArray lastText; // the record added last; the frame batch keeps it current
    try {
        target = openTarget(options, sFileName, true);
        const bool polling = target.window;
        // A press of Cancel in the window is copied into the result's own flag, where it stays.
        // Each enclosing loop therefore breaks in its turn, and the test behind the loops sees it
        // too. With the caller's bar only that flag counts, so a cancel has to be set on the
        // result.
        const auto cancelled = [&] {
            if (polling && wait.bCancel()) result.setCancelRequested(true);
            return result.cancelRequested();
        };
        target.setValue(0);
        frmWaitPresenter::pumpEvents();
        // Set before any record is built, since field 17 of each list record states the file name.
        result.setFileName(sFileName);
        const qint32 total = countMarks(result);
        qint32 done = 0;
        // Decided first, so that the list and register records state the number of mark
        // records that really follow them: the reader seeds its unanswered count from it.
        const NewMarks fresh = options.withoutDuplicates ? newMarksOfLastList(result) : NewMarks{};

        bool wasCancelled = false;
        writeTarget(
            sFileName,
            [&](QIODevice& dev) {
                put(dev, QByteArray(kHeader15));
                FrameBatch frames(dev, lastText);
                for (qint16 ldx = 1; ldx <= result.AnzListen(); ++ldx) {
                    if (cancelled()) break;
                    if (result.storedList(ldx).recherchetyp == hvx_recherche_None) continue;
                    // Only the last list is filtered; the earlier ones are written in full, as
                    // they are what its marks were compared with.
                    const bool filtered = ldx == fresh.liste;
                    QStringList fields = listRecordFields(result, ldx, Version::V15);
                    if (filtered) fields[6] = intValue(fresh.count);
                    frames.add(encodeFieldPart(fields));
                    const std::shared_ptr<clsBestand> bestand = result.Bestand(ldx);
                    for (qint16 bdx = 1; bdx <= clsBestand::kMaxBestaende; ++bdx) {
                        if (cancelled()) break;
                        if (!bestand->IsAktiv(bdx)) continue;
                        const std::shared_ptr<clsMarken> marken = bestand->Marken(bdx);
                        const qint16 count = marken->AnzMarken();
                        const auto keep = [&](qint32 mdx) { return !filtered || fresh.kept(bdx, mdx); };
                        fields = registerRecordFields(*bestand, ldx, bdx, Version::V15);
                        if (filtered) {
                            // The register's own counts cover all its marks, so they are counted
                            // again over the kept ones. An answer outside 0 to 3 counts in field 9
                            // but in none of the four answer fields.
                            qint32 kept = 0, counts[4] = {0, 0, 0, 0};
                            for (qint32 mdx = 1; mdx <= count; ++mdx) {
                                if (!keep(mdx)) continue;
                                ++kept;
                                const qint32 a = marken->Antwort(mdx);
                                if (a >= 0 && a <= 3) ++counts[a];
                            }
                            fields[8] = intValue(kept);
                            fields[9] = intValue(counts[hvx_antwort_Unbeantwortet]);
                            fields[10] = intValue(counts[hvx_antwort_Hinweis]);
                            fields[11] = intValue(counts[hvx_antwort_Ja]);
                            fields[12] = intValue(counts[hvx_antwort_Nein]);
                        }
                        frames.add(encodeFieldPart(fields));
                        // Written marks are numbered without gaps: if marks 2 and 4 of five are
                        // left out, marks 1, 3 and 5 are written as 1, 2 and 3. `done` still
                        // counts all five, to match the total.
                        qint32 number = 0;
                        for (qint32 mdx = 1; mdx <= count; ++mdx) {
                            ++done;
                            if (cancelled()) break;
                            const qint16 percent = percentOf(done, total);
                            result.setProzent(percent);
                            target.setValue(percent);
                            if (keep(mdx)) {
                                ++number;
                                // Fills an empty variable part with the owner address found by the
                                // mark's id. This has to come before the field part is built, as
                                // field 17 states the length of the variable part; afterwards the
                                // reader would be told 0 and skip the address. The text is stored
                                // in the mark itself, not only in the file.
                                if (inHouse && marken->StringVar(mdx).isEmpty())
                                    marken->setStringVar(mdx, toAnsi(result.GetInhaberAdresse(marken->Id(mdx))));
                                std::pair<qsizetype, qsizetype> stored{0, 0};
                                QByteArray text = markRecordTextOf(
                                    *marken, markRecordFieldPart(*marken, ldx, bdx, mdx, number, Version::V15), mdx,
                                    &stored);
                                frames.add(std::move(text), stored.first, stored.second);
                            }
                            frmWaitPresenter::pumpEvents();
                        }
                    }
                }
                // Returning false makes writeTarget report a cancel instead of an error. The
                // batches not yet written are dropped with `frames`.
                if (result.cancelRequested()) return false;
                // Up to two batches are still waiting at this point. Without this call the last
                // records would be missing from a file that otherwise counts as saved.
                frames.flush(true);
                return true;
            },
            &wasCancelled);
        // After a cancel the result still counts as changed, as its present state has not reached
        // the file.
        if (!wasCancelled) result.setGeaendert(false);
        result.setProzent(0);
        target.setValue(0);
        result.setCancelRequested(false);
        closeTarget(target);
        return !wasCancelled;
    } catch (const CompressFailure& e) {
        // CompressFailure is caught ahead of RuntimeError because the handler below would take it
        // as well and explain it as a write error. The window is hidden before the box is shown
        // and unloaded only at the end.
        if (target.window) wait.hide();
        reportFailure(sFileName, e, options.sprache, true);
    } catch (const RuntimeError& e) {
        if (target.window) wait.hide();
        reportFailure(sFileName, e, options.sprache, false);
    } catch (const std::bad_alloc&) {
        if (target.window) wait.hide();
        reportFailure(sFileName, RuntimeError(err::OutOfMemory), options.sprache, false);
    }
    result.setProzent(100);
    target.setValue(100);
    result.setCancelRequested(false);
    // Unloaded rather than only hidden, so that a Cancel pressed just before the failure
    // cannot stop the next save before it starts.
    closeTarget(target);
    return false;
}

// ---- version 1.0 ----------------------------------------------------------------------

bool saveVersion10(clsResult& result, const QString& sFileName, const SaveOptions& options) {
    // There is no cancel here and no search for duplicates: every mark of an active register is
    // written under its own number. The progress percentage covers building the text, with
    // compressing and writing left for the end.
    Target target;
    try {
        target = openTarget(options, sFileName, false);
        target.setValue(0);
        frmWaitPresenter::pumpEvents();
        result.setFileName(sFileName);
        const qint32 total = countMarks(result);
        qint32 written = 0;

        QByteArray content;
        for (qint16 ldx = 1; ldx <= result.AnzListen(); ++ldx) {
            frmWaitPresenter::pumpEvents();
            if (result.storedList(ldx).recherchetyp == hvx_recherche_None) continue;
            QStringList fields = listRecordFields(result, ldx, Version::V10);
            // List and register records end with a line feed. A mark record has its line feed
            // before the raw parts and nothing behind them, so the next record starts right after
            // the image data; the reader gets there by the three lengths.
            content += encodeFieldPart(fields) + '\n';
            const std::shared_ptr<clsBestand> bestand = result.Bestand(ldx);
            for (qint16 bdx = 1; bdx <= clsBestand::kMaxBestaende; ++bdx) {
                if (!bestand->IsAktiv(bdx)) continue;
                fields = registerRecordFields(*bestand, ldx, bdx, Version::V10);
                    content += encodeFieldPart(fields) + '\n';
                const std::shared_ptr<clsMarken> marken = bestand->Marken(bdx);
                const qint16 count = marken->AnzMarken();
                for (qint32 k = 1; k <= count; ++k) {
                    ++written;
                    const qint16 percent = percentOf(written, total);
                    result.setProzent(percent);
                    target.setValue(percent);
                    fields = markRecordFields(*marken, ldx, bdx, k, k, Version::V10);
                            content += markRecordText(*marken, fields, k);
                    frmWaitPresenter::pumpEvents();
                }
            }
        }
        // Compressed before the target is opened, so a failure here leaves the file on disk
        // untouched.
        const QByteArray file = compressBlock(content);
        result.setProzent(98);
        bool cancelled = false;
        // The callback returns true whatever happens, so `cancelled` stays false and needs no
        // test; a failed write arrives as an exception.
        writeTarget(sFileName, [&](QIODevice& dev) { put(dev, file); return true; }, &cancelled);
        result.setProzent(100);
        target.setValue(100);
        result.setGeaendert(false);
        closeTarget(target);
        return true;
    } catch (const CompressFailure& e) {
        if (target.window) frmWaitPresenter::instance().hide();
        reportFailure(sFileName, e, options.sprache, true);
    } catch (const RuntimeError& e) {
        if (target.window) frmWaitPresenter::instance().hide();
        reportFailure(sFileName, e, options.sprache, false);
    } catch (const std::bad_alloc&) {
        if (target.window) frmWaitPresenter::instance().hide();
        reportFailure(sFileName, RuntimeError(err::OutOfMemory), options.sprache, false);
    }
    // Reached only after a reported failure. The result keeps its changed mark, since that is
    // cleared only behind a completed write.
    result.setProzent(100);
    target.setValue(100);
    closeTarget(target);
    return false;
}

} // namespace hvx::resultfile
