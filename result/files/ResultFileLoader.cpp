#include "result/files/ResultFileLoader.h"

#include "result/files/ResultFileCheck.h"
#include "result/files/ResultFileFormat.h"
#include "result/files/ResultFileParser.h"
#include "result/files/frmWaitPresenter.h"
#include "result/files/modInHouse.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "result/model/modString.h"
#include "result/model/modVolltext.h"
#include "result/model/modVolltext_Detail.h"

#include "common/ZlibString.h"
#include "common/modSprache.h"
#include "common/modUnicode.h"
#include "platform/Ansi.h"
#include "platform/ErrorPrompt.h"
#include "platform/RuntimeError.h"
#include "platform/Vb.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <new>

namespace hvx::resultfile {
namespace {

constexpr qsizetype kChunk = 1000000;
// Every mark record takes more than this many bytes of record data, compressed or not.
constexpr qint64 kMinBytesPerMark = 16;
constexpr qint64 kMarkBudgetBase = 4096;

struct Aborted {};

// Unicode text 1 of a variable part given as its bytes: what modVolltext::GetTextUnicode
// gives for the part as text, with only the one field converted.
QString unicodeMarkeAnsi(QByteArrayView plain) {
    QByteArrayView section;
    if (!modVolltext::detail::sectionAnsi(plain, modVolltext::layout::SecUnicodeTexte, &section) || section.isEmpty())
        return {};
    const qsizetype bar = section.indexOf('|');
    const QByteArrayView hex = bar < 0 ? section : section.first(bar);
    try {
        return modVolltext::detail::lineBreaks(modUnicode::HexToUnicode(fromAnsi(hex.data(), hex.size())));
    } catch (const RuntimeError&) {
        return {};
    }
}

// The variable part's values the lists show, from one decompression: the Unicode mark
// text and the owner's name, read from the bytes. The part's stated length is bounded by
// its size before anything is allocated; a part that does not decompress is read as it
// stands.
void prepareMark(ParsedRecord& rec, mq::Decompressor& decompressor) {
    QByteArrayView plain;
    if (decompressor.uncompressView(rec.var, plain, maxPlainLength(rec.var.size())) != mq::Ok) plain = rec.var;
    rec.unicodeMarke = unicodeMarkeAnsi(plain);
    rec.inhaberName = clsMarken::InhaberNameOfAnsi(plain);
    rec.prepared = true;
}

class Loader {
public:
    Loader(clsResult& result, const QString& sFileName, const LoadOptions& options)
        : r(result), m_fileName(sFileName), m_options(options) {}

    // Reads the file, or takes `bytes` as its content when given.
    LoadEnd run(const QByteArray* bytes);

private:
    // One step of the load: a failure asks Abort/Retry/Ignore. Returns false when the user
    // chose Ignore; throws Aborted for Abort.
    template <class F>
    bool step(F&& action);
    PromptAnswer askAboutFailure(int number, const QString& description);

    QByteArray readFile();
    void storeRecord(const ParsedRecord& rec);
    void storeList(const QStringList& f);
    void storeRegister(const QStringList& f, qint16 bdx);
    void storeMark(const ParsedRecord& rec, qint16 bdx, qint32 k);
    void complete();
    // Takes a Cancel of the window into the result's cancel flag; true once cancelled.
    bool cancelled();
    // The bar: the record part of the load, after the check's half when there is one.
    void showPercent(int percent, bool checking);

    clsResult::ListData& list() { return r.storedList(m_ldx); }
    void requireListAndSlot(qint16 bdx) const {
        if (m_ldx < 1 || bdx < 1 || bdx > kMaxSlot) throw RuntimeError(err::SubscriptOutOfRange);
    }

    clsResult& r;
    const QString m_fileName;
    const LoadOptions& m_options;
    Progress* m_target = nullptr;
    bool m_window = false;
    bool m_failed = false;
    bool m_v10 = false;
    bool m_kta = false;
    bool m_inHouseVtr = false;
    qint16 m_ldx = 0;
    // Mark slots the file may still make the hit lists grow by. A mark number far above
    // the marks read so far would allocate storage for every number in between; sound files
    // number their marks 1, 2, 3 ..., so the growth is bounded by the size of the data.
    qint64 m_markBudget = 0;
    // The field part of the record being stored, for the message; the record outlives
    // its storing.
    QByteArrayView m_record;
    mq::Decompressor m_decompressor; // for the mark texts of the variable parts
};

template <class F>
bool Loader::step(F&& action) {
    for (;;) {
        int number = 0;
        QString description;
        try {
            action();
            return true;
        } catch (const RuntimeError& e) {
            number = e.number();
            description = e.description();
        } catch (const std::bad_alloc&) {
            number = err::OutOfMemory;
            description = standardDescription(number);
        } catch (const std::exception& e) {
            number = err::InvalidProcedureCall;
            description = QString::fromLocal8Bit(e.what());
        }
        m_failed = true;
        switch (askAboutFailure(number, description)) {
        case PromptAnswer::Retry: continue;
        case PromptAnswer::Ignore: return false;
        default: throw Aborted{};
        }
    }
}

PromptAnswer Loader::askAboutFailure(int number, const QString& description) {
    frmWaitPresenter& wait = frmWaitPresenter::instance();
    if (m_window) wait.hide();
    const QStringList lines{QStringLiteral("Fehler beim Laden der Datei ") + m_fileName,
                            QStringLiteral("Fehler Nummer: ") + QString::number(number),
                            QStringLiteral("Beschreibung: ") + description,
                            QStringLiteral("Zeile: ") + fromAnsi(m_record.data(), std::min<qsizetype>(m_record.size(), 10))};
    const PromptAnswer answer = errorPrompt().ask(QStringLiteral("clsResult.LoadFromFile"),
                                                  lines.join(QStringLiteral("\r\n")),
                                                  PromptButtons::AbortRetryIgnore, PromptIcon::Critical);
    if ((answer == PromptAnswer::Retry || answer == PromptAnswer::Ignore) && m_window) wait.show();
    return answer;
}

QByteArray Loader::readFile() {
    QFile file(m_fileName);
    qint64 size = 0;
    const bool opened = step([&] {
        if (!file.open(QIODevice::ReadOnly)) {
            if (!QFileInfo::exists(m_fileName)) throw RuntimeError(err::FileNotFound);
            throw RuntimeError(err::PathFileAccessError, file.errorString());
        }
        size = file.size();
        if (size > kMaxFileSize) {
            file.close();
            throw RuntimeError(err::OutOfMemory, QStringLiteral("Datei zu groß (%1 Bytes)").arg(size));
        }
    });
    QByteArray whole;
    if (!opened || !file.isOpen()) return whole;
    // Read straight into one buffer of the file's size, chunk by chunk so that the window
    // stays responsive.
    qint64 done = 0;
    if (!step([&] { whole.resize(qsizetype(size)); })) return {};
    while (done < size) {
        const bool read = step([&] {
            const qint64 want = std::min<qint64>(kChunk, size - done);
            const qint64 got = file.read(whole.data() + done, want);
            if (got != want) {
                throw RuntimeError(err::InputPastEndOfFile, file.errorString());
            }
            done += got;
        });
        if (!read) break; // a file that shrank cannot be read further
        frmWaitPresenter::pumpEvents();
        if (cancelled()) break;
    }
    whole.truncate(qsizetype(done));
    return whole;
}

bool Loader::cancelled() {
    if (m_window && frmWaitPresenter::instance().bCancel()) r.setCancelRequested(true);
    return r.cancelRequested();
}

void Loader::showPercent(int percent, bool checking) {
    if (!m_options.refuseNonResultFile) m_target->setValue(percent);
    else m_target->setValue(checking ? percent / 2 : 50 + percent / 2);
}

LoadEnd Loader::run(const QByteArray* bytes) {
    frmWaitPresenter& wait = frmWaitPresenter::instance();
    r.setCancelRequested(false);
    m_kta = UCase(vb::Right(m_fileName, 3)) == u"KTA";
    m_inHouseVtr = UCase(vb::Right(m_fileName, 3)) == u"VTR" && modInHouse::isInHouseMachine();
    if (m_options.progressbar) {
        m_target = m_options.progressbar;
    } else {
        const bool en = m_options.sprache == u"EN";
        wait.show();
        wait.setCaption(en ? QStringLiteral("Open file") : QStringLiteral("Datei öffnen"));
        wait.setWaitText(en ? QStringLiteral("Now loading file") : QStringLiteral("Geladen wird"));
        wait.setSaveText(m_fileName);
        wait.setCancelText(en ? QStringLiteral("Cancel") : QStringLiteral("Abbrechen"));
        m_target = &wait;
        m_window = true;
    }
    m_target->setValue(0);
    frmWaitPresenter::pumpEvents();

    try {
        const QByteArray content = bytes ? *bytes : readFile();
        if (m_options.refuseNonResultFile && !cancelled()) {
            const CheckOutcome check = checkResultFile(content, [this](int percent) {
                showPercent(percent, true);
                frmWaitPresenter::pumpEvents();
                return !cancelled();
            });
            if (check == CheckOutcome::NotAResultFile) {
                r.setCancelRequested(false);
                if (m_window) wait.unload();
                return LoadEnd::NotAResultFile;
            }
        }
        ResultFileParser parser(content);
        parser.setPreparation(prepareMark);
        if (!cancelled()) {
            if (!step([&] { parser.open(); })) parser.skipDamage();
            m_v10 = parser.isVersion10();
            m_markBudget = kMarkBudgetBase + parser.dataSize() / kMinBytesPerMark;
        }
        while (!r.cancelRequested() && !parser.atEnd()) {
            if (cancelled()) break;
            const ParsedRecord* rec = nullptr;
            m_record = {};
            if (!step([&] { rec = &parser.next(); })) {
                parser.skipDamage();
                continue;
            }
            m_record = rec->fieldPart;
            showPercent(parser.percent(), false);
            storeRecord(*rec);
            frmWaitPresenter::pumpEvents();
        }
    } catch (const Aborted&) {
        if (m_window) wait.unload();
        r.setCancelRequested(false);
        return LoadEnd::Aborted;
    }
    const bool wasCancelled = r.cancelRequested();
    complete();
    if (wasCancelled) return LoadEnd::Cancelled;
    return m_failed ? LoadEnd::Failed : LoadEnd::Complete;
}

void Loader::storeRecord(const ParsedRecord& rec) {
    if (rec.isBlank()) return;
    const QStringList& f = rec.fields;
    qint16 bdx = 0;
    qint32 k = 0;
    if (!step([&] {
            bdx = readLeadingInt(fieldRef(f, 2));
            k = readLeadingLong(fieldRef(f, 3));
        }))
        return;
    if (bdx == 0 && k == 0) {
        storeList(f);
    } else if (k == 0) {
        storeRegister(f, bdx);
    } else {
        storeMark(rec, bdx, k);
    }
}

void Loader::storeList(const QStringList& f) {
    if (!step([&] {
            r.setAnzListen(vb::addInt(r.AnzListen(), 1));
            m_ldx = r.AnzListen();
        }))
        return;
    step([&] { list().recherchetyp = hvxRecherchetyp(readLong(field(f, 4))); });
    step([&] { list().name = field(f, 5); });
    step([&] { r.setAuftragsNr(field(f, 8)); });
    step([&] { r.setAuftragsText(field(f, 9)); });
    step([&] { r.setIhrZeichen(field(f, 10)); });
    step([&] { r.setUnserZeichen(field(f, 11)); });
    step([&] { r.setBemerkung(field(f, 12)); });
    step([&] { r.setrtfDeckblatt(field(f, 13)); });
    step([&] { list().suchKlassen = field(f, 14); });
    step([&] { list().suchstring = field(f, 15); });
    step([&] { list().firstPageHinweise = readInt(field(f, 16)); });
    step([&] {
        if (r.FileName().isEmpty()) r.setFileName(m_fileName);
    });
    step([&] { r.setAdresse(field(f, 18)); });
    step([&] { list().hidden = readFlag(field(f, 19)); });
    step([&] { r.setHinweis(field(f, 20)); });
    step([&] { r.setGrussformel(field(f, 21)); });
    step([&] { r.setDurchwahl(field(f, 22)); });
    step([&] { r.setDatum(readDate(field(f, 23))); });
    step([&] {
        const QString v = field(f, 24);
        if (!v.isEmpty()) {
            list().anzeigeFormat = hvxFormat(readLong(v));
            return;
        }
        switch (list().recherchetyp) {
        case 8: case 9: case 10: case 11: case 14: case 15: list().anzeigeFormat = hvxFormat(2); break;
        default: list().anzeigeFormat = hvxFormat(1);
        }
    });
    step([&] { list().gruppierung = hvxGruppierung(readLeadingLong(field(f, 25))); });
    step([&] { list().sortierung = hvxSortierung(readLeadingLong(field(f, 26))); });
    step([&] { list().bemerkungListe = field(f, 27); });
    step([&] { list().onlineRecherche = readFlag(field(f, 28)); });
    step([&] { list().onlineRechercheAnzahl = readLeadingInt(field(f, 29)); });
    step([&] { list().onlineRechercheKosten = readCurrency(field(f, 30)); });
    step([&] { list().onlineLogos = readFlag(field(f, 31)); });
    step([&] { list().onlineLogosAnzahl = readLeadingInt(field(f, 32)); });
    step([&] { list().onlineLogosKosten = readCurrency(field(f, 33)); });
    step([&] { r.setAuftragsTyp(readLeadingInt(field(f, 34))); });
    step([&] { r.setMemo(field(f, 35)); });
    step([&] { r.setLaender(field(f, 36)); });
    step([&] {
        if (isDate(field(f, 37))) list().lastRun = readDate(field(f, 37));
    });
    step([&] { list().ignoreString = field(f, 38); });
    step([&] { list().vantrelGo = readFlag(field(f, 39)); });
    // Stored as read: loading does not count as a change.
    const bool changed = r.Geaendert();
    step([&] { r.setSachbearbeiter(field(f, 40)); });
    step([&] { r.setPruefer(field(f, 41)); });
    r.setGeaendert(changed);
    step([&] {
        if (m_v10) return;
        try {
            list().unbestaetigt = readUnbestaetigt(field(f, kFieldUnbestaetigt));
        } catch (const RuntimeError& e) {
            // The field is this program's own: the box names it in the program's language,
            // where the run time's own words would name neither.
            const QString sprache = m_options.sprache == u"EN" ? QStringLiteral("EN") : QStringLiteral("DE");
            throw RuntimeError(e.number(), modSprache::GetText(0, 1002, sprache).arg(kFieldUnbestaetigt));
        }
    });
}

void Loader::storeRegister(const QStringList& f, qint16 bdx) {
    if (!step([&] { requireListAndSlot(bdx); })) return;
    std::shared_ptr<clsBestand> b;
    if (!step([&] { b = r.Bestand(m_ldx); })) return;
    step([&] { b->setIsAktiv(bdx, true); });
    step([&] { b->setBestandsIndex(bdx, readInt(field(f, 4))); });
    if (m_v10 && m_kta) step([&] { b->setBestandsIndex(bdx, renumberKtaRegister(b->BestandsIndex(bdx))); });
    step([&] { b->setStand(bdx, standFromFile(field(f, 5))); });
    step([&] { b->setBemerkung(bdx, field(f, 6)); });
    step([&] { b->setFirstpage(bdx, readInt(field(f, 7))); });
    step([&] {
        if (isNumeric(field(f, 8))) b->setLastPage(bdx, readInt(field(f, 8)));
    });
    // The mark count seeds the unanswered count; each mark record's answer then moves
    // one count to its own counter.
    step([&] { b->Marken(bdx)->setAnzUnbeantwortet(readInt(field(f, 9))); });
    // The stated count makes room for the marks that follow at once instead of one by one;
    // bounded by what the rest of the file can hold, so a false count allocates little.
    // Only a saving: a count that does not read leaves the growth as it was.
    try {
        const qint64 stated = readLeadingLong(field(f, 9));
        const qint64 room = std::min<qint64>({stated, kMaxMarks, m_markBudget});
        if (room > 0) b->Marken(bdx)->reserve(qint32(room));
    } catch (const RuntimeError&) {
    } catch (const std::bad_alloc&) {
    }
    step([&] {
        if (isNumeric(field(f, 14))) b->setPreis(bdx, readCurrency(field(f, 14)));
    });
    step([&] {
        if (!m_v10) b->setOnlineFehler(bdx, field(f, 15));
    });
}

void Loader::storeMark(const ParsedRecord& rec, qint16 bdx, qint32 k) {
    const QStringList& f = rec.fields;
    // The mark number sizes the hit list: bounded before anything grows.
    std::shared_ptr<clsMarken> m;
    if (!step([&] {
            requireListAndSlot(bdx);
            if (k < 1 || k > kMaxMarks) throw RuntimeError(err::SubscriptOutOfRange);
            m = r.Bestand(m_ldx)->Marken(bdx);
            const qint64 growth = qint64(k) - m->AnzMarken();
            if (growth > m_markBudget)
                throw RuntimeError(err::SubscriptOutOfRange,
                                   QStringLiteral("Markennummer %1 passt nicht zur Dateigröße").arg(k));
            if (growth > 0) m_markBudget -= growth;
        }))
        return;
    step([&] { list().anzMarken = vb::addInt(list().anzMarken, 1); });
    step([&] { m->setAnzMarken(qint16(k)); });
    step([&] { m->setAntwort(k, hvx_Antwort(readLong(fieldRef(f, 4)))); });
    step([&] { m->setBestand(k, fieldRef(f, 5)); });
    step([&] { m->setRegNr(k, fieldRef(f, 6)); });
    step([&] { m->setTreffer(k, fieldRef(f, 7)); });
    step([&] { m->setMarke(k, fieldRef(f, 8)); });
    step([&] { m->setKlassen(k, fieldRef(f, 9)); });
    step([&] { m->setPage(k, readInt(fieldRef(f, 10))); });
    step([&] { m->setAnzahlTreffer(k, readInt(fieldRef(f, 11))); });
    step([&] { m->setWeitereTreffer(k, fieldRef(f, 12)); });
    step([&] { m->setFundstelle(k, fieldRef(f, 13)); });
    step([&] { m->setStand(k, fieldRef(f, 14)); });
    step([&] {
        const QString& id = fieldRef(f, 15);
        if (!id.isEmpty()) m->setId(k, id);
        else m->setId(k, bdx == 75 ? m->Bestand(k) : m->Bestand(k) + m->RegNr(k));
    });
    if (rec.rawPartError) step([&] { throw *rec.rawPartError; });
    step([&] { m->setFilter(k, readLeadingInt(fieldRef(f, 19))); });
    step([&] { m->setStatus(k, hvx_Status(readLeadingLong(fieldRef(f, 20)))); });
    step([&] { m->setOnlineUpdate(k, readFlag(fieldRef(f, 21))); });
    step([&] { m->setOnlineLogo(k, readFlag(fieldRef(f, 22))); });
    step([&] { m->setTextRTF(k, fieldRef(f, 23)); });
    step([&] {
        const QString& v = fieldRef(f, 24);
        m->setFormat(k, v.isEmpty() ? Search_Format_FullView : hvx_Search_Format(readLeadingLong(v)));
    });

    if (!rec.fix.isEmpty()) step([&] { m->setStringFix(k, rec.fix); });
    if (!rec.var.isEmpty()) {
        step([&] { m->setStringVar(k, rec.var); });
        if (!m_v10) {
            // The mark text in its Unicode form, where the record has one; the owner's
            // name is kept from the same decoding. Mostly done on the decoding threads.
            step([&] {
                if (rec.prepared) {
                    if (!rec.unicodeMarke.isEmpty()) m->setMarke(k, rec.unicodeMarke);
                    m->keepInhaberName(k, rec.inhaberName);
                    return;
                }
                ParsedRecord own;
                own.var = rec.var;
                prepareMark(own, m_decompressor);
                if (!own.unicodeMarke.isEmpty()) m->setMarke(k, own.unicodeMarke);
                m->keepInhaberName(k, own.inhaberName);
            });
        }
    } else if (!m_v10 && m_inHouseVtr) {
        step([&] {
            if (m->StringVar(k).isEmpty()) m->setStringVar(k, toAnsi(r.GetInhaberAdresse(m->Id(k))));
        });
    }
    if (!rec.image.isEmpty()) step([&] { m->setImageData(k, rec.image); });
}

void Loader::complete() {
    try {
        if (r.cancelRequested()) {
            // The list read last may be incomplete: as a list without search kind it is
            // never saved again.
            if (m_ldx >= 1) list().recherchetyp = hvx_recherche_None;
        } else if (r.AuftragsNr().isEmpty()) {
            r.setAuftragsNr(modString::GetFeld(r.UnserZeichen(), 2, QStringLiteral("/")));
        }
    } catch (...) {
    }
    try {
        m_target->setValue(100);
    } catch (...) {
    }
    r.setCancelRequested(false);
    if (m_window) frmWaitPresenter::instance().unload();
}

} // namespace

qint16 renumberKtaRegister(qint16 code) {
    switch (code) {
    case 1: return 10;
    case 2: return 11;
    case 3: return 16;
    case 4: return 40;
    case 5: return 41;
    case 6: return 46;
    case 7: return 35;
    case 8: return 30;
    case 9: return 31;
    case 10: return 36;
    case 11: return 75;
    case 12: return 95;
    case 14: return 50;
    case 15: return 51;
    case 16: return 19;
    case 17: return 49;
    case 18: return 39;
    case 20: return 85;
    case 21: return 86;
    case 22: return 87;
    case 23: return 88;
    case 24: return 89;
    case 25: return 90;
    case 26: return 91;
    default: return code;
    }
}

void takeLoadedLists(clsResult& into, clsResult& loaded) {
    const qint16 count = loaded.AnzListen();
    if (count == 0) {
        // A file without lists wrote nothing but the completion's order number.
        if (into.AuftragsNr().isEmpty())
            into.setAuftragsNr(modString::GetFeld(into.UnserZeichen(), 2, QStringLiteral("/")));
        return;
    }
    const qint16 base = into.AnzListen();
    const qint16 total = vb::addInt(base, count);
    const bool changed = into.Geaendert();
    into.setAnzListen(total);
    for (qint16 i = 1; i <= count; ++i) into.storedList(qint16(base + i)) = std::move(loaded.storedList(i));
    if (into.FileName().isEmpty()) into.setFileName(loaded.FileName());
    into.setAuftragsNr(loaded.AuftragsNr());
    into.setAuftragsText(loaded.AuftragsText());
    into.setIhrZeichen(loaded.IhrZeichen());
    into.setUnserZeichen(loaded.UnserZeichen());
    into.setBemerkung(loaded.Bemerkung());
    into.setrtfDeckblatt(loaded.rtfDeckblatt());
    into.setAdresse(loaded.Adresse());
    into.setHinweis(loaded.Hinweis());
    into.setGrussformel(loaded.Grussformel());
    into.setDurchwahl(loaded.Durchwahl());
    into.setDatum(loaded.Datum());
    into.setAuftragsTyp(loaded.AuftragsTyp());
    into.setMemo(loaded.Memo());
    into.setLaender(loaded.Laender());
    into.setSachbearbeiter(loaded.Sachbearbeiter());
    into.setPruefer(loaded.Pruefer());
    into.setGeaendert(changed);
}

LoadEnd loadFile(clsResult& result, const QString& sFileName, const LoadOptions& options) {
    return Loader(result, sFileName, options).run(nullptr);
}

bool load(clsResult& result, const QString& sFileName, const LoadOptions& options) {
    return loadFile(result, sFileName, options) == LoadEnd::Complete;
}

bool loadBytes(clsResult& result, const QByteArray& content, const QString& sFileName, const LoadOptions& options) {
    return Loader(result, sFileName, options).run(&content) == LoadEnd::Complete;
}

} // namespace hvx::resultfile
