#include "main/online/QuickSearch.h"

#include "common/Apostrophes.h"
#include "common/Blanks.h"
#include "common/ProgrammName.h"
#include "common/ZlibString.h"
#include "common/clsBestaende.h"
#include "main/core/ProgramContext.h"
#include "main/core/clsParam.h"
#include "main/online/WindowHeld.h"
#include "online/TransferMonitor.h"
#include "online/clsLiveUpdate.h"
#include "platform/ErrorPrompt.h"
#include "platform/Progress.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "result/model/modVolltext.h"
#include "search/clsSearch.h"
#include "searchform/ValueRules.h"

#include <QScopeGuard>

namespace hvx {

QuickSearch::QuickSearch(ProgramContext& context, ClientFactory makeClient)
    : m_ctx(context), m_makeClient(std::move(makeClient)) {}

QString QuickSearch::Term(const QString& typed) { return blanks::asTyped(typed).trimmed(); }

QString QuickSearch::Query(const QString& term) {
    // The mark words hold no apostrophe, typographic or plain.
    return QStringLiteral("MAR = '") + apostrophes::asTyped(Term(term)).toUpper().remove(u'\'') +
           QStringLiteral("' AND STS <= '20'");
}

QString QuickSearch::NotSearchable(const QString& term, const QString& language) {
    if (language == u"EN")
        return QStringLiteral("The Quickcheck cannot search for \"%1\": it reads brackets only around groups of "
                              "words, such as (Red White) OR (Blue). A trademark text with brackets is found by the "
                              "trademark search with the operator \"==\" (the whole text).")
            .arg(term);
    return QStringLiteral("Der Quickcheck kann nicht nach \"%1\" suchen: Er liest Klammern nur um Wortgruppen, "
                          "etwa (Rot Weiß) OR (Blau). Einen Markentext mit Klammern findet die Markenrecherche mit "
                          "dem Operator \"==\" (der ganze Text).")
        .arg(term);
}

qint16 QuickSearch::Run(const QString& term, QuickSearchView& view) {
    const QString name = Term(term);
    if (name.isEmpty() || m_running || !m_makeClient) return 0;
    const QString query = Query(name);
    // A query the search refuses (a term that breaks it into groups, one too long for a
    // statement) is not sent: the server would refuse it after an order number was drawn.
    // The term stays in its box to be mended.
    clsSearch check;
    check.setSprache(m_ctx.param.PgmSprache());
    for (const bool join : {true, false})
        if (check.CheckSuchstring(query, {}, join) != 0) {
            errorPrompt().ask(ProgrammName(), check.ErrorDescription(), PromptButtons::OK, PromptIcon::Critical);
            return 0;
        }
    // The word search reads brackets as the operators of its word groups ("(A B) OR (C)")
    // and would find no mark by a text that holds them otherwise ("Hallo (Welt)"): the user
    // learns where such a text is found instead of getting an empty list.
    if (!ValueRules::OrGroupOk(name)) {
        errorPrompt().ask(ProgrammName(), NotSearchable(name, m_ctx.param.PgmSprache()), PromptButtons::OK,
                          PromptIcon::Exclamation);
        return 0;
    }
    m_running = true;
    view.showProgress(true);
    // The window holds still while the check waits for the server, with the stop beside the
    // countdown; it is let go before the new list is shown or a failure is told.
    WindowHeld held(view);
    std::unique_ptr<clsLiveUpdate> lu = m_makeClient();
    const auto done = qScopeGuard([&] {
        // A check that failed after its number was drawn leaves no order open.
        lu->EndOrders();
        lu.reset();
        held.release();
        view.showProgress(false);
        m_running = false;
    });
    const bool de = m_ctx.param.PgmSprache() == QLatin1String("DE");
    view.setMessage(de ? QStringLiteral("Suche läuft...") : QStringLiteral("Searching..."));
    view.pump();
    const auto endRun = [&] {
        view.setMessage(QString());
        view.clearTerm();
        if (Progress* p = view.progress()) p->setValue(0);
        view.pump();
    };
    // A transfer that broke off or was stopped ends as a failure too, though the client
    // answers it as done: what came is no list of hits, and nothing is confirmed for it.
    const auto broken = [&] { return lu->monitor().bAbbruch; };
    const auto fail = [&] {
        // A broken connection has been told in the transfer's own box already, and the
        // user's stop needs no telling.
        const bool told = broken();
        const QString why = lu->ErrorDescription();
        lu->EndOrders();
        held.release();
        if (!told) errorPrompt().ask(ProgrammName(), why, PromptButtons::OK, PromptIcon::Critical);
        endRun();
        return qint16(0);
    };
    // A failed order number is reported like a failed search.
    if (!lu->GetAuftragsNr(QString()) || broken()) return fail();
    if (!lu->Search(QString(), query, QString(), QString(), view.progress(), true, 6, true) || broken()) return fail();

    clsResult& r = m_ctx.result;
    const qint16 ldx = qint16(r.AnzListen() + 1);
    r.setAnzeigeFormat(ldx, hvx_format_Liste);
    r.setName(ldx, name);
    r.setRecherchetyp(ldx, hvx_recherche_Identisch);
    r.setSuchstring(ldx, query);
    r.setOnlineRecherche(ldx, true);
    r.setVantrelGo(ldx, true);
    r.setGeaendert(true);
    const clsBestaende& cat = clsResult::Bestaende();
    auto b = r.Bestand(ldx);
    while (!lu->Eof()) {
        const QByteArray var = lu->StringVar(), fix = lu->StringFix();
        const QByteArray plain = mq::uncompressOrSame(var);
        const auto feld = [&](qint32 n) { return modVolltext::FeldWert(plain, fix, n); };
        const QString bestand = feld(1);
        const qint16 bdx = cat.DBIndexFromISO(bestand);
        // A register the catalogue does not hold has no slot to take the hit.
        if (bdx >= 1 && bdx <= 200) {
            r.setAnzMarken(ldx, qint16(r.AnzMarken(ldx) + 1));
            b->setIsAktiv(bdx, true);
            b->setBestandsIndex(bdx, bdx);
            b->setStand(bdx, lu->Stand(bdx));
            auto m = b->Marken(bdx);
            const qint32 mdx = m->AnzMarken() + 1;
            m->setAnzMarken(qint16(mdx));
            m->setId(mdx, lu->Id());
            m->setBestand(mdx, bestand);
            const QString regNr = feld(2);
            m->setRegNr(mdx, regNr.isEmpty() ? feld(4) : regNr);
            m->setTreffer(mdx, lu->Treffer());
            m->setStringVar(mdx, var);
            m->setStringFix(mdx, fix);
            m->setImageData(mdx, lu->ImageData());
            m->setFilter(mdx, 10);
            const QString marke = feld(3);
            m->setMarke(mdx, marke.isEmpty() ? feld(32) : marke);
            m->setKlassen(mdx, feld(101));
            m->setStatus(mdx, hvx_Status(feld(129).toInt()));
            m->setFormat(mdx, lu->Pauschal(bdx) ? hvx_Search_Format(-1) : Search_Format_ListView);
        }
        lu->ReadNext();
    }
    lu->SetSuccess(lu->AuftragsNr(), false, QString());
    held.release();
    view.buildTree(ldx);
    endRun();
    return ldx;
}

} // namespace hvx
