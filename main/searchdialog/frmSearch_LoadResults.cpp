// The hand-over: names the list of the run, records its expression, reference and the
// words switched off in the presearch, and copies each searched register's state.
#include "main/searchdialog/frmSearch.h"

#include "common/ProgrammName.h"
#include "common/clsBestaende.h"
#include "common/modSprache.h"
#include "main/core/ProgramContext.h"
#include "main/core/clsParam.h"
#include "platform/RuntimeError.h"
#include "common/ZlibString.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/modVolltext.h"
#include "result/model/clsResult.h"
#include "search/clsSearch.h"
#include "searchform/MaskModel.h"
#include "searchform/RowModel.h"

#include <functional>
#include <utility>

namespace hvx {

namespace {

// Register codes of online records as the result keeps them.
qint16 resultRegister(qint16 code) {
    // Several codes share one target: hits with 10, 11 and 20 all end up in the mark list of 15. A
    // code without a case passes unchanged, 0 included, which the range check in LoadOnlineResults
    // then drops.
    switch (code) {
    case 10:
    case 11:
    case 20: return 15;
    case 12: return 16;
    case 30:
    case 31: return 35;
    case 40:
    case 41: return 45;
    default: return code;
    }
}

} // namespace

// Merges the online hits into the list: a hit already there from the offline search is overwritten
// in place, another is appended to its register. Count and costs are added to what the list
// already holds, and the count covers skipped hits too.
void frmSearch::LoadOnlineResults(clsResult& r, qint16 Liste) {
    const clsBestaende& cat = clsResult::Bestaende();
    auto b = r.Bestand(Liste);
    const qint32 count = qint32(m_aOnlineTreffer.size());
    if (count >= 1) pbSearch()->setValue(0);
    for (qint32 v = 1; v <= count; ++v) {
        const OnlineTreffer& t = m_aOnlineTreffer[size_t(v - 1)];
        // 100.0 keeps the division from being cut to whole numbers: hit 3 of 8 gives 37.5, shown
        // as 38, where whole numbers would give 36.
        const int percent = qRound(100.0 / count * v);
        pbSearch()->setValue(percent);
        pbSearch()->setToolTip(QString::number(percent) + QStringLiteral(" %"));
        // The unpacked text serves only for reading fields here; the mark stores t.StringVar as it
        // was received.
        const QByteArray var = mq::uncompressOrSame(t.StringVar);
        const auto feld = [&](qint32 n) { return modVolltext::FeldWert(var, t.StringFix, n); };
        QString c = feld(1);
        // The register comes from field 1 or, failing that, from the first two characters of the
        // Id. If the catalogue returns 0 for it, the number in field 128 is used; a text that is
        // no number gives 0 again.
        if (c.isEmpty()) c = t.Id.left(2);
        qint16 code = cat.DBIndexFromISO(c);
        if (code == 0) code = qint16(feld(128).toInt());
        const qint32 status = feld(129).toInt();
        code = resultRegister(code);
        // Must stand before the next line, where the code becomes an index into m_bLaden.
        if (code < 1 || code > 200) continue;
        b->setIsAktiv(code, m_bLaden[size_t(code)]);
        b->setBestandsIndex(code, code);
        auto marks = b->Marken(code);
        qint32 k = 0;
        // An existing mark is looked for only if the register was also searched offline and the Id
        // is longer than its two leading characters. The first equal Id ends the loop; k stays 0
        // when there is none.
        if (mask().BestandOffline(cat.ISOFromDBIndex(code)) && t.Id.size() > 2)
            for (qint32 i = 1; i <= marks->AnzMarken() && k == 0; ++i)
                if (marks->Id(i) == t.Id) k = i;
        if (k == 0) {
            // A status above 100 may update a mark that is already there, but does not bring a new
            // one into the list.
            if (status > 100) continue;
            // The new mark takes the next free number, and the register's count grows before its
            // fields are written. The list's total rises with it; an update in place changes
            // neither.
            k = marks->AnzMarken() + 1;
            marks->setAnzMarken(qint16(k));
            r.setAnzMarken(Liste, qint16(r.AnzMarken(Liste) + 1));
        }
        marks->setId(k, t.Id);
        marks->setBestand(k, c);
        const QString regNr = feld(2);
        marks->setRegNr(k, regNr.isEmpty() ? feld(4) : regNr);
        // The first flag set wins, in the order 126, 125, 124. With none set, a mark found above
        // keeps the kind it had.
        if (feld(126) == u"1") marks->setMarkenart(k, QStringLiteral("W"));
        else if (feld(125) == u"1") marks->setMarkenart(k, QStringLiteral("C"));
        else if (feld(124) == u"1") marks->setMarkenart(k, QStringLiteral("B"));
        marks->setMarke(k, feld(3));
        marks->setFundstelle(k, feld(25));
        marks->setKlassen(k, feld(101));
        marks->setStand(k, feld(115));
        marks->setStatus(k, hvx_Status(status));
        marks->setStringFix(k, t.StringFix);
        marks->setStringVar(k, t.StringVar);
        marks->setTreffer(k, t.Treffer);
        marks->setWeitereTreffer(k, t.WeitereTreffer);
        marks->setOnlineUpdate(k, true);
        marks->setFilter(k, t.Filter);
        marks->setFormat(k, hvx_Search_Format(t.Format));
        // Without a picture in the hit, a picture the mark already has is left alone.
        if (!t.ImageData.isEmpty()) {
            marks->setImageData(k, t.ImageData);
            marks->setOnlineLogo(k, true);
        }
    }
    r.setVantrelGo(Liste, mask().VantrelGo());
    r.setOnlineRecherche(Liste, true);
    r.setOnlineRechercheAnzahl(Liste, qint16(r.OnlineRechercheAnzahl(Liste) + count));
    r.setOnlineRechercheKosten(Liste, r.OnlineRechercheKosten(Liste) + m_curOnlineKosten);
}

bool frmSearch::LoadResults(qint32 SearchTyp, qint16 Liste) { return LoadResults(SearchTyp, m_ctx.result, Liste); }

// Runs the steps in order on r and returns false when one is aborted or fails in batch mode.
// Nothing is rolled back then: what earlier steps wrote stays in r. Only RuntimeError is handled
// here; other exceptions leave the method.
bool frmSearch::LoadResults(qint32 SearchTyp, clsResult& r, qint16 Liste) {
    MaskModel& m = mask();
    std::shared_ptr<clsBestand> b;
    // The numbered steps of the hand-over. A failing step is reported with its number:
    // Retry runs it again, Ignore goes on with the next, Abort ends the hand-over.
    const std::pair<int, std::function<void()>> steps[] = {
        {100,
         [&] {
             // The first row with text names the list, except that a REG row gives a fixed text
             // instead of its content. If all rows are blank, the name is left as it is.
             for (qint16 i = 1; i <= m.Rows(); ++i) {
                 const RowModel* row = m.Eingabezeile(i);
                 if (!row || row->Text().trimmed().isEmpty()) continue;
                 r.setName(Liste, row->FieldKurz() == QLatin1String("REG") ? text(22, 36) : row->Text().trimmed());
                 break;
             }
         }},
        {110,
         [&] {
             r.setSuchstring(Liste, m_sSuchstring);
             // Takes no list number: the reference belongs to the result as a whole, not to this
             // list.
             r.setUnserZeichen(m_aktenzeichen.trimmed());
         }},
        {120,
         [&] {
             if (m_view.presearch.empty()) return;
             clsSearch& s = search();
             QString ignored;
             // Collects the words that are switched off. The word is the second part between
             // tildes, so "A~HAUS~3" adds "HAUS, "; the trailing comma is removed below.
             for (qint32 i = 1; i <= qint32(m_view.presearch.size()); ++i)
                 if (!s.PresearchResult_Auswahl(i))
                     ignored += s.PresearchResult_Wort(i).section(u'~', 1, 1) + QStringLiteral(", ");
             // The outcome is kept and raised only after the words are in the list. If the user
             // then chooses Ignore, they are not lost, and Retry builds the text anew.
             const bool saved = SavePresearchAuswahl();
             ignored = ignored.trimmed();
             while (ignored.endsWith(u',')) ignored = ignored.chopped(1).trimmed();
             r.setIgnoreString(Liste, ignored);
             if (!saved) throw RuntimeError(75, QStringLiteral("Pfad-/Dateizugriffsfehler"));
         }},
        {130,
         [&] {
             const clsBestaende& cat = clsResult::Bestaende();
             // b is shared with step 360, which uses it to look for empty registers.
             b = r.Bestand(Liste);
             for (qint16 i = 1; i <= cat.Count(); ++i) {
                 const QString iso = cat.ISO(i);
                 if (!m.Bestand(iso) && !m.BestandOnline(iso)) continue;
                 const qint16 code = cat.DBIndex(i);
                 // The code indexes the arrays of state, price and error below, so entries outside
                 // 1 to 200 are passed over first.
                 if (code < 1 || code > 200) continue;
                 // A register whose online part failed stays in the list, so that its cover
                 // sheet says so even when nothing of it could be loaded.
                 const QString& fehler = m_sOnlineFehlerBestand[size_t(code)];
                 b->setIsAktiv(code, m_bLaden[size_t(code)] || !fehler.isEmpty());
                 b->setBestandsIndex(code, code);
                 b->setPreis(code, m_curPreis[size_t(code)]);
                 b->setStand(code, m_sStand[size_t(code)]);
                 b->setOnlineFehler(code, fehler);
                 // An order kept though its confirmation went unanswered is in the list at
                 // no price: the list names it, so that its costs say it may have been charged.
                 for (const Unbestaetigt& u : std::as_const(m_unbestaetigt))
                     if (u.bestand == iso) r.addUnbestaetigterAuftrag(Liste, {u.auftragsNr, u.preis, code});
             }
         }},
        {140,
         [&] {
             const QString q = m_sSuchstring;
             auto set = [&](hvxRecherchetyp typ, hvxGruppierung grp) {
                 r.setRecherchetyp(Liste, typ);
                 r.setGruppierung(Liste, grp);
             };
             if (SearchTyp == 1) set(hvx_recherche_Identisch, hvx_gruppierung_Default);
             else if (SearchTyp == 2) set(hvx_recherche_Aehnlich, hvx_gruppierung_Filter);
             else if (SearchTyp == 3) {
                 // The order of the tests decides for mixed expressions: one with both "MAR =" and
                 // "INH =" counts as an identical search, because the owner test comes later. Only
                 // the owner case sets a sort order as well. A SearchTyp other than 1 to 3 sets
                 // nothing.
                 if (q.contains(QLatin1String("MAR ~ ")) || q.contains(QLatin1String("VOC = ")))
                     set(hvx_recherche_Aehnlich, hvx_gruppierung_Filter);
                 else if (q.contains(QLatin1String("MAR =")))
                     set(hvx_recherche_Identisch, hvx_gruppierung_Default);
                 else if (q.contains(QLatin1String("INH =")) || q.contains(QLatin1String("INP =")) ||
                          q.contains(QLatin1String("INO =")) || q.contains(QLatin1String("INS ="))) {
                     set(hvx_recherche_Inhaber, hvx_gruppierung_Inhaber);
                     r.setSortierung(Liste, hvx_sortierung_Inhaber);
                 } else if (q.contains(QLatin1String("IMG =")) || q.contains(QLatin1String("WKL =")))
                     set(hvx_recherche_Bild, hvx_gruppierung_Default);
                 else
                     set(hvx_recherche_Erweitert, hvx_gruppierung_Default);
             }
         }},
        {300,
         [&] {
             // Stands after the registers are set up and before step 360, which needs the final
             // number of marks.
             if (m_bOnlineErgebnis) LoadOnlineResults(r, Liste);
         }},
        {360,
         [&] {
             // Step 130 may have failed and been ignored before it set b.
             if (!b) b = r.Bestand(Liste);
             // These four registers are shown only with marks in them. The test has to wait for
             // the online hits, since code 12, for instance, is filed under 16. A list without any
             // mark loses the grouping chosen in step 140.
             for (qint16 k = 1; k <= b->AnzBestaende(); ++k)
                 if ((k == 16 || k == 36 || k == 46 || k == 56) && b->AnzMarken(k) == 0) b->setIsAktiv(k, false);
             if (r.AnzMarken(Liste) == 0) r.setGruppierung(Liste, hvx_gruppierung_Default);
         }},
    };
    for (const auto& [zeile, action] : steps) {
        // Repeats one step until it succeeds or is ignored; break leads to the next step, continue
        // runs the same one again.
        for (;;) {
            try {
                action();
                break;
            } catch (const RuntimeError& e) {
                // Batch mode must not wait for an answer. lError = -2 also makes the dialog's
                // handedOver false, so the list is not reported as delivered.
                if (bBatch) {
                    lError = -2;
                    sError = QStringLiteral("Ein Fehler ist aufgetreten! Modul: frmSearch.LoadResults Zeile: %1 "
                                            "Fehler: %2 Beschreibung: %3")
                                 .arg(zeile)
                                 .arg(e.number())
                                 .arg(e.description());
                    return false;
                }
                const PromptAnswer answer = errorPrompt().ask(
                    ProgrammName(), ErrorText(QStringLiteral("frmSearch.LoadResults"), zeile, e.number(), e.description()),
                    PromptButtons::AbortRetryIgnore, PromptIcon::Critical);
                if (answer == PromptAnswer::Retry) continue;
                if (answer == PromptAnswer::Ignore) break;
                return false;
            }
        }
    }
    // Also reached when failing steps were ignored, so true does not mean that each step was
    // completed.
    return true;
}

} // namespace hvx
