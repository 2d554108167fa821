#include "main/online/modUpdateRecherche.h"

#include "common/ProgrammName.h"
#include "common/ZlibString.h"
#include "common/clsBestaende.h"
#include "common/modUmwandlung.h"
#include "common/modVolltext.h"
#include "main/core/ProgramContext.h"
#include "main/core/clsParam.h"
#include "main/core/modTexte.h"
#include "main/online/PaymentPresenter.h"
#include "common/modSprache.h"
#include "online/OnlineMessage.h"
#include "online/clsLiveUpdate.h"
#include "platform/ErrorPrompt.h"
#include "platform/Progress.h"
#include "platform/RuntimeError.h"
#include "platform/TreeSink.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "result/model/modVolltext.h"

#include <QScopeGuard>
#include <QStringList>

#include <algorithm>
#include <array>

namespace hvx::modUpdateRecherche {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kProgName = QStringLiteral("ZORBIN.EXE");
const QString kUebersetzt = QStringLiteral("Waren und Dienstleistungen (automatische Übersetzung):");

// One call's hold on the window: the result locked and the pointer as the steps want it,
// both given back on every way out.
class Sitzung {
public:
    explicit Sitzung(Umgebung& u) : m_u(u) {
        if (m_u.lock) m_u.lock(true);
    }
    ~Sitzung() {
        sanduhr(false);
        if (m_u.lock) m_u.lock(false);
    }
    Sitzung(const Sitzung&) = delete;
    Sitzung& operator=(const Sitzung&) = delete;
    void sanduhr(bool on) {
        if (on == m_sanduhr) return;
        m_sanduhr = on;
        if (m_u.hourglass) m_u.hourglass(on);
    }

private:
    Umgebung& m_u;
    bool m_sanduhr = false;
};

// A search request of the update. A transfer that broke off or was stopped leaves Search
// true with nothing read (it has cancelled the order at the vendor): here the step has
// failed, so that no count of an earlier request is offered and nothing is confirmed.
bool suche(clsLiveUpdate& lu, const QString& query, const QString& code, Progress* progress, qint32 format) {
    return lu.Search(kProgName, query, QString(), code, progress, true, format, true) && !lu.monitor().bAbbruch;
}

void hinweis(const QString& text) { errorPrompt().ask(Titel(), text, PromptButtons::OK, PromptIcon::Information); }

// A failed request: the German heading, then what the client says went wrong (the
// connection failure's own message, German too, where it said nothing). A reply
// the client refused is no connection failure: its own message says what happened.
void verbindungsfehler(clsLiveUpdate& lu, const QString& sprache) {
    // A transfer that broke off has been told by the transfer monitor, and one the user
    // stopped needs no telling: a second box would only repeat it.
    if (lu.monitor().bAbbruch) return;
    if (lu.Refused()) {
        errorPrompt().ask(Titel(), lu.ErrorDescription(), PromptButtons::OK, PromptIcon::Exclamation);
        return;
    }
    const QString kopf = QStringLiteral("Fehler beim Verbinden mit dem LiveUpdate-Server.");
    QString grund = lu.ErrorDescription().trimmed();
    if (grund.isEmpty()) grund = liveupdate::FailureMessage(liveupdate::Failure::NoConnection, {}, sprache);
    errorPrompt().ask(Titel(), kopf + kCrLf + kCrLf + grund, PromptButtons::OK, PromptIcon::Critical);
}

// The hit list of slot `bdx` of list `ldx`, or null when the result has no such slot (any
// more).
std::shared_ptr<clsMarken> slotOf(clsResult& r, qint16 ldx, qint16 bdx) {
    if (ldx < 1 || ldx > r.AnzListen() || bdx < 1) return nullptr;
    try {
        auto b = r.Bestand(ldx);
        if (!b || bdx > b->AnzBestaende()) return nullptr;
        return b->Marken(bdx);
    } catch (const RuntimeError&) {
        return nullptr;
    }
}

// The hit number that holds `id` in slot `bdx` of list `ldx`: `mdx` while it still does,
// else the first hit with that id; 0 when the hit is gone. What the user may have done
// while the window waited (sorting, closing, merging) never sends data into another hit.
qint32 wiederfinden(clsResult& r, qint16 ldx, qint16 bdx, qint32 mdx, const QString& id) {
    const auto m = slotOf(r, ldx, bdx);
    if (!m) return 0;
    if (mdx >= 1 && mdx <= m->AnzMarken() && m->Id(mdx) == id) return mdx;
    for (qint32 k = 1; k <= m->AnzMarken(); ++k)
        if (m->Id(k) == id) return k;
    return 0;
}

QString feld(const QByteArray& var, const QByteArray& fix, qint32 nr) {
    return modVolltext::FeldWert(mq::uncompressOrSame(var), fix, nr);
}

// A request of the order failed, timed out or was stopped: the order is given up at the
// vendor rather than left open. One this client confirmed or cancelled already is not
// told again.
void aufgeben(clsLiveUpdate& lu) { lu.CancelOrder(lu.AuftragsNr()); }

// The confirmation of order `nr` went out and was never answered (the user's stop, a
// time-out, a line broken after sending): the vendor may have taken it, so the `records`
// records it delivered may have been paid for. The user is asked before they are written
// (Yes, also where no one answers, writes them); the question is the one box that says the
// order may have been charged, as the client keeps its own back (setCallerTellsUnanswered).
// A confirmation that failed otherwise has been told by the client's own box.
bool moeglichBezahltSchreiben(clsLiveUpdate& lu, const QString& nr, qint32 records, const QString& sprache) {
    if (records < 1) {
        errorPrompt().ask(Titel(), lu.ErrorDescription(), PromptButtons::OK, PromptIcon::Exclamation);
        return false;
    }
    return errorPrompt().ask(Titel(),
                             liveupdate::PossiblyChargedMessage(nr, lu.PreisAnzeige(), records,
                                                                liveupdate::PossiblyCharged::Write, sprache),
                             PromptButtons::YesNo, PromptIcon::Question, PromptAnswer::Yes) == PromptAnswer::Yes;
}

// The order's mark (or its list) went while the window waited: the delivery has nowhere to
// go, so its order is given up rather than confirmed.
void hitGone(clsLiveUpdate& lu) {
    lu.CancelOrder(lu.AuftragsNr());
    hinweis(QStringLiteral("Die Marke ist nicht mehr im Ergebnis. Die Aktualisierung wurde nicht bestätigt."));
}

// True when hit `k` is known to carry no logo: its record says word mark, and neither
// figurative nor combined. A hit without record data, or with a logo, is not known so.
bool ohneLogo(const clsMarken& m, qint32 k) {
    if (!m.ImageData(k).isEmpty() || m.StringFix(k).isEmpty()) return false;
    const QByteArray var = m.StringVar(k), fix = m.StringFix(k);
    return feld(var, fix, 126) == u"1" && feld(var, fix, 124) != u"1" && feld(var, fix, 125) != u"1";
}

qint32 statusOf(const QByteArray& var, const QByteArray& fix) { return feld(var, fix, 129).toInt(); }

void faerbe(Umgebung& u, qint16 ldx, qint16 bdx, qint32 mdx, qint32 status) {
    if (!u.tree) return;
    const QString key = NodeKey(ldx, bdx, mdx);
    if (const auto colour = NodeColour(status, u.context.result.VantrelGo(ldx)); colour && u.tree->contains(key))
        u.tree->setForeColor(key, *colour);
}

// Writes the client's current record into hit `mdx` in delivery format `format`.
void schreibe(Umgebung& u, qint16 ldx, qint16 bdx, qint32 mdx, const clsLiveUpdate& lu, qint32 format, bool idImmer) {
    clsMarken& m = *slotOf(u.context.result, ldx, bdx);
    if (idImmer || format != Search_Format_LogoOnly) m.setId(mdx, lu.Id());
    if (format != Search_Format_LogoOnly) {
        m.setStringFix(mdx, lu.StringFix());
        m.setStringVar(mdx, lu.StringVar());
        m.setOnlineUpdate(mdx, true);
        m.setStatus(mdx, hvx_Status(statusOf(lu.StringVar(), lu.StringFix())));
        m.setFormat(mdx, hvx_Search_Format(format));
    }
    if (!lu.ImageData().isEmpty()) {
        m.setImageData(mdx, lu.ImageData());
        m.setOnlineLogo(mdx, true);
    }
    if (format != Search_Format_LogoOnly) faerbe(u, ldx, bdx, mdx, m.Status(mdx));
}

// Adds a paid order to the online statistics of list `ldx` and register slot `bdx`. The
// 16-bit count stops at its largest value.
void statistik(clsResult& r, qint16 ldx, qint16 bdx, qint32 anzahl, Currency preis) {
    r.setOnlineRecherche(ldx, true);
    r.setOnlineRechercheAnzahl(ldx, qint16(std::clamp(qint64(r.OnlineRechercheAnzahl(ldx)) + anzahl, qint64(-32768), qint64(32767))));
    r.setOnlineRechercheKosten(ldx, r.OnlineRechercheKosten(ldx) + preis);
    auto b = r.Bestand(ldx);
    b->setPreis(bdx, b->Preis(bdx) + preis);
}

// The order `nr` of slot `bdx`, whose confirmation went unanswered and whose records were
// written at no price (statistik), stays named in list `ldx` with the amount the question
// told, so that the list's costs say it may have been charged.
void moeglichBerechnet(clsResult& r, qint16 ldx, qint16 bdx, const QString& nr, Currency preis) {
    r.addUnbestaetigterAuftrag(ldx, {nr, preis, r.Bestand(ldx)->BestandsIndex(bdx)});
}

// What a count request offered: the counts, the credit and the price of each delivery
// format as the server's text, which the confirmation sends back.
struct Angebot {
    qint32 anzMarken = 0;
    qint32 anzPay = 0;
    Currency contingent;
    std::array<QString, 4> preisText; // formats 2 (list) to 5 (logo only)

    static Angebot of(const clsLiveUpdate& lu) {
        Angebot a;
        a.anzMarken = lu.AnzMarken();
        a.anzPay = lu.AnzPay();
        a.contingent = lu.Contingent();
        for (qint32 format = Search_Format_ListView; format <= Search_Format_LogoOnly; ++format)
            a.preisText[std::size_t(format - Search_Format_ListView)] = lu.PreisTextFor(format);
        return a;
    }
    QString preisTextOf(qint32 format) const { return preisText[std::size_t(format - Search_Format_ListView)]; }
    // The amount, read from the text as the client reads its prices.
    Currency preisOf(qint32 format) const { return modUmwandlung::StrToCur(preisTextOf(format)); }
};

// The payment dialog in update mode over the order `alle`; the chosen delivery format (2 to
// 5), or none when the user cancelled. The logo row is off when no mark of the order can
// have a logo (`keinLogo`); `logos`, when given, is the offer for the marks that can, which
// the logo row shows as a part of the order.
std::optional<qint32> bezahlen(Umgebung& u, Sitzung& s, const Angebot& alle, const std::optional<Angebot>& logos,
                               bool keinLogo, const QString& header) {
    PaymentPresenter dlg(u.context.param.PgmSprache(), u.product, u.context.param.Kontocode());
    dlg.setHeader(header);
    dlg.lAnzahl = alle.anzMarken;
    dlg.lAnzPay = alle.anzPay;
    dlg.iSearchTyp = 0;
    dlg.setContingent(alle.contingent);
    dlg.setRechnung(Currency());
    dlg.setPrice(PaymentPresenter::optList, alle.preisOf(Search_Format_ListView));
    dlg.setPrice(PaymentPresenter::optShort, alle.preisOf(Search_Format_ShortView));
    dlg.setPrice(PaymentPresenter::optFull, alle.preisOf(Search_Format_FullView));
    dlg.setPrice(PaymentPresenter::optLogo, alle.preisOf(Search_Format_LogoOnly));
    dlg.setChkAlleVisible(false);
    // A logo cannot be bought for marks known to have none.
    const QString keins = modSprache::GetText(21, 60, u.context.param.PgmSprache());
    if (keinLogo || (logos && logos->anzMarken < 1)) {
        dlg.setUnavailable(PaymentPresenter::optLogo, keins);
    } else if (logos) {
        dlg.setPrice(PaymentPresenter::optLogo, logos->preisOf(Search_Format_LogoOnly));
        dlg.setRowAnzPay(PaymentPresenter::optLogo, logos->anzPay, alle.anzPay);
    }
    s.sanduhr(false);
    DecliningPaymentPort decline;
    (u.payment ? *u.payment : static_cast<PaymentPort&>(decline)).Show(dlg);
    if (dlg.bCancel) return std::nullopt;
    return dlg.Lieferformat(0);
}

} // namespace

QString Titel() { return QStringLiteral("Vantrel - LiveUpdate"); }

QString NodeKey(qint16 ldx, qint16 bdx, qint32 mdx) {
    return QStringLiteral("L%1B%2M%3").arg(ldx).arg(bdx).arg(mdx);
}

std::optional<qint32> NodeColour(qint32 status, bool vantrelGo) {
    if (status >= 50) return 150;
    if (!vantrelGo) return 9699328;
    return std::nullopt;
}

bool IstUebersetzt(const QString& waren) {
    return waren.contains(kUebersetzt) || waren.contains(vantrel::modTexte::FeldText(80, QStringLiteral("EN"))) ||
           waren.contains(QStringLiteral("EN - "));
}

bool UpdateMarke(Umgebung& u, qint16 ldx, qint16 bdx, qint32 mdx, bool bVollformat) {
    clsResult& r = u.context.result;
    const auto marken = r.Bestand(ldx)->Marken(bdx);
    const QString id = marken->Id(mdx);
    const QString code = marken->Bestand(mdx).left(2);
    const QString query = QStringLiteral("ID = '") + id + u'\'';
    Sitzung s(u);
    s.sanduhr(true);
    const std::unique_ptr<clsLiveUpdate> lu = u.makeClient();
    // However the update ends (no update on offer, the payment declined, a failed step),
    // its order number ends too.
    const auto ende = qScopeGuard([&] { lu->EndOrders(); });
    bool ok = lu->GetAuftragsNr(QString());
    qint32 format = Search_Format_FullView;
    if (!bVollformat && ok) {
        ok = suche(*lu, query, code, nullptr, Search_Format_HitCount);
        if (ok && lu->AnzMarken() < 1) {
            s.sanduhr(false);
            hinweis(QStringLiteral("Zur Zeit steht keine Aktualisierung für diese Marke zur Verfügung."));
            return false;
        }
        if (ok) {
            const std::optional<qint32> chosen =
                bezahlen(u, s, Angebot::of(*lu), std::nullopt, ohneLogo(*marken, mdx), QString());
            if (!chosen) return false;
            format = *chosen;
        }
    }
    s.sanduhr(true);
    // Without an order number a paid request could never be confirmed: direct mode stops
    // here too and reports the failure.
    if (ok) ok = suche(*lu, query, code, nullptr, format);
    // A record of another mark is neither paid for nor written; nor is a logo order that
    // brought no logo. Either order is cancelled, not left open.
    if (ok && !lu->Eof() && lu->Id() != id) ok = lu->RefuseDelivery({lu->AuftragsNr()});
    if (ok && !lu->Eof() && format == Search_Format_LogoOnly && !lu->DeliveredLogo())
        ok = lu->RefuseDelivery({lu->AuftragsNr()}, liveupdate::Refusal::NoLogo);
    QString bestellung; // the order whose confirmation was sent
    bool geschrieben = false; // what a confirmation left unanswered delivered
    if (ok && !lu->Eof()) {
        const qint32 at = wiederfinden(r, ldx, bdx, mdx, id);
        if (at == 0) {
            s.sanduhr(false);
            hitGone(*lu);
            return false;
        }
        bestellung = lu->AuftragsNr();
        lu->setCallerTellsUnanswered(true);
        ok = lu->SetSuccess(bestellung, true, r.UnserZeichen());
        s.sanduhr(false);
        // The hit is looked up again: the question let the user wait.
        const bool schreiben = ok || (lu->ConfirmUnanswered(bestellung) &&
                                      moeglichBezahltSchreiben(*lu, bestellung, 1, u.context.param.PgmSprache()));
        const qint32 ziel = schreiben ? wiederfinden(r, ldx, bdx, at, id) : 0;
        if (ziel > 0) {
            schreibe(u, ldx, bdx, ziel, *lu, format, true);
            // What may have been charged is counted at no known price.
            statistik(r, ldx, bdx, lu->AnzMarken(), ok ? lu->Preis() : Currency());
            if (!ok) moeglichBerechnet(r, ldx, bdx, bestellung, lu->Preis());
            r.setGeaendert(true);
            geschrieben = true;
        }
    }
    s.sanduhr(false);
    if (!ok) {
        aufgeben(*lu);
        if (bestellung.isEmpty()) verbindungsfehler(*lu, u.context.param.PgmSprache());
    }
    return ok || geschrieben;
}

bool DownloadMarke3(Umgebung& u, qint16 ldx, qint16 bdx) {
    clsResult& r = u.context.result;
    bool ok = false;
    // Every run-time error is reported and the run goes on with its next step.
    const auto step = [](auto&& fn) {
        try {
            fn();
        } catch (const RuntimeError& e) {
            errorPrompt().ask(ProgrammName(),
                              QStringLiteral("Ein Fehler ist aufgetreten!\r\n\r\nModul:         "
                                             "modUpdateRecherche.DownloadMarke3\r\nFehler:        %1\r\n"
                                             "Beschreibung:  %2")
                                  .arg(e.number())
                                  .arg(e.description()),
                              PromptButtons::OK, PromptIcon::Critical);
        }
    };
    QString code, name;
    // The ids of the "Ja" hits, and of those among them that may have a logo (not known to
    // be word marks).
    QStringList bestellt, mitLogo;
    step([&] {
        auto b = r.Bestand(ldx);
        auto m = b->Marken(bdx);
        if (!b->IsAktiv(bdx) || m->AnzJa() <= 0) return;
        code = clsResult::Bestaende().ISOFromDBIndex(b->BestandsIndex(bdx));
        for (qint32 k = 1; k <= m->AnzMarken(); ++k)
            if (m->Antwort(k) == hvx_antwort_Ja) {
                bestellt << m->Id(k);
                if (!ohneLogo(*m, k)) mitLogo << m->Id(k);
            }
    });
    if (bestellt.join(u',').isEmpty()) return false;
    const auto abfrage = [](const QStringList& ids) { return QStringLiteral("ID = '") + ids.join(u',') + u'\''; };
    // A logo order leaves out the marks known to have no logo, so the server neither
    // delivers nor prices them: a second count request prices the marks that can have one.
    const bool teilweise = !mitLogo.isEmpty() && mitLogo.size() < bestellt.size();
    step([&] {
        const clsBestaende& cat = clsResult::Bestaende();
        name = u.context.param.PgmSprache() == u"DE" ? cat.DeutschFromISO(code) : cat.EnglischFromISO(code);
    });
    Sitzung s(u);
    s.sanduhr(true);
    const std::unique_ptr<clsLiveUpdate> luAlle = u.makeClient();
    // The client of the order in hand: it reports what failed, and delivers what was bought.
    clsLiveUpdate* lu = luAlle.get();
    ok = lu->GetAuftragsNr(QString());
    qint32 format = 0;
    Angebot alle;
    std::optional<Angebot> logos;
    // The marks that can have a logo are counted under an order number of their own: under
    // one number the vendor hears one story, and a delivery follows the count of its own
    // marks. Whichever order the user buys is delivered and confirmed; the other was only
    // counted, as an offer the user declines.
    std::unique_ptr<clsLiveUpdate> luLogo;
    // The order the user did not buy, and every order of an update that did not end in a
    // confirmation, is cancelled.
    const auto ende = qScopeGuard([&] {
        luAlle->EndOrders();
        if (luLogo) luLogo->EndOrders();
    });
    if (ok) ok = suche(*lu, abfrage(bestellt), code, u.progress, Search_Format_HitCount);
    if (ok) {
        alle = Angebot::of(*lu);
        if (alle.anzMarken > 0) {
            if (teilweise) {
                luLogo = u.makeClient();
                lu = luLogo.get();
                ok = lu->GetAuftragsNr(QString()) && suche(*lu, abfrage(mitLogo), code, u.progress, Search_Format_HitCount);
                if (ok) logos = Angebot::of(*lu);
            }
            if (ok) {
                const std::optional<qint32> chosen = bezahlen(u, s, alle, logos, mitLogo.isEmpty(), name);
                if (!chosen) return false;
                format = *chosen;
            }
        } else {
            s.sanduhr(false);
            hinweis(QStringLiteral("Zur Zeit steht keine Aktualisierung für den Bestand \"") + name +
                    QStringLiteral("\" zur Verfügung."));
            return false;
        }
    }
    // What the order holds: the marks that can have a logo for a logo order, else all.
    const bool nurMitLogo = teilweise && format == Search_Format_LogoOnly;
    const QStringList& angefragt = nurMitLogo ? mitLogo : bestellt;
    const Angebot& auftrag = nurMitLogo && logos ? *logos : alle;
    if (ok) lu = nurMitLogo ? luLogo.get() : luAlle.get();
    s.sanduhr(true);
    if (ok) ok = suche(*lu, abfrage(angefragt), code, u.progress, format);
    // The order is confirmed at the price shown for it, that of its own count.
    if (ok && format >= Search_Format_ListView && format <= Search_Format_LogoOnly)
        lu->setPreisText(auftrag.preisTextOf(format));
    QString bestellung; // the order whose confirmation was sent
    bool geschrieben = false; // what a confirmation left unanswered delivered
    if (ok && !lu->Eof()) {
        // The slot is looked up again: the list may have gone while the window waited.
        if (!slotOf(r, ldx, bdx)) {
            s.sanduhr(false);
            hitGone(*lu);
            if (u.progress) u.progress->setValue(0);
            return false;
        }
        // A delivery holding a mark that was not ordered is neither paid for nor written, nor
        // is a logo order whose delivery holds no logo: the order is cancelled.
        for (const QString& geliefert : lu->DeliveredIds())
            if (!angefragt.contains(geliefert)) ok = false;
        if (!ok) lu->RefuseDelivery({lu->AuftragsNr()});
        else if (format == Search_Format_LogoOnly && !lu->DeliveredLogo())
            ok = lu->RefuseDelivery({lu->AuftragsNr()}, liveupdate::Refusal::NoLogo);
        if (ok) {
            bestellung = lu->AuftragsNr();
            lu->setCallerTellsUnanswered(true);
            ok = lu->SetSuccess(bestellung, true, r.UnserZeichen());
        }
        // A confirmation left unanswered: what it delivered is written only when the user
        // says so, counted at no known price.
        if (!ok && !bestellung.isEmpty() && lu->ConfirmUnanswered(bestellung)) {
            s.sanduhr(false);
            geschrieben = moeglichBezahltSchreiben(*lu, bestellung, qint32(lu->DeliveredIds().size()),
                                                   u.context.param.PgmSprache()) &&
                          slotOf(r, ldx, bdx);
        }
        if (ok || geschrieben) {
            while (!lu->Eof()) {
                step([&] {
                    const auto m = slotOf(r, ldx, bdx);
                    for (qint32 k = 1; m && k <= m->AnzMarken(); ++k) {
                        if (m->Id(k) != lu->Id()) continue;
                        schreibe(u, ldx, bdx, k, *lu, format, false);
                        break;
                    }
                });
                lu->ReadNext();
            }
            step([&] {
                statistik(r, ldx, bdx, auftrag.anzMarken, ok ? lu->Preis() : Currency());
                if (!ok) moeglichBerechnet(r, ldx, bdx, bestellung, lu->Preis());
            });
            r.setGeaendert(true);
        }
    }
    if (!ok) {
        aufgeben(*lu);
        if (bestellung.isEmpty()) verbindungsfehler(*lu, u.context.param.PgmSprache());
    }
    s.sanduhr(false);
    if (u.progress) u.progress->setValue(0);
    return ok || geschrieben;
}

bool DownloadVollformat(Umgebung& u, qint16 ldx, qint16 bdx, qint32 mdx, QString* error) {
    clsResult& r = u.context.result;
    const QString id = r.Bestand(ldx)->Marken(bdx)->Id(mdx);
    Sitzung s(u);
    s.sanduhr(true);
    const std::unique_ptr<clsLiveUpdate> lu = u.makeClient();
    const bool ok = lu->GetTrademark(id);
    if (!ok) {
        s.sanduhr(false);
        // One the user stopped needs no telling, as a broken one told by the monitor does not.
        const QString reason = lu->monitor().bAbbruch ? QString() : lu->ErrorDescription();
        if (error) *error = reason;
        else if (!reason.isEmpty())
            errorPrompt().ask(Titel(), QStringLiteral("Es ist ein Fehler aufgetreten!") + kCrLf + kCrLf + reason,
                              PromptButtons::OK, PromptIcon::Critical);
        return false;
    }
    if (error) error->clear();
    const qint32 at = wiederfinden(r, ldx, bdx, mdx, id);
    if (at == 0) return false;
    clsMarken& m = *slotOf(r, ldx, bdx);
    const QByteArray fix = lu->StringFix(), var = lu->StringVar();
    m.setId(at, lu->Id());
    m.setStringFix(at, fix);
    m.setStringVar(at, var);
    m.setOnlineUpdate(at, true);
    // A hit of the flat rate is no purchase: its list's statistics stay.
    if (m.Format(at) != -1) statistik(r, ldx, bdx, lu->AnzMarken(), lu->Preis());
    m.setStatus(at, hvx_Status(statusOf(var, fix)));
    m.setFormat(at, Search_Format_FullView);
    const auto flag = [&](qint32 nr) { return feld(var, fix, nr) == u"1"; };
    const QString art = flag(126)   ? QStringLiteral("W")
                        : flag(125) ? QStringLiteral("C")
                        : flag(124) ? QStringLiteral("B")
                                    : QString();
    QString marke = feld(var, fix, 3);
    m.setMarke(at, modVolltext::SetFigMarker(marke, art));
    m.setFundstelle(at, feld(var, fix, 25));
    faerbe(u, ldx, bdx, at, m.Status(at));
    if (!lu->ImageData().isEmpty()) {
        m.setImageData(at, lu->ImageData());
        m.setOnlineLogo(at, true);
    }
    r.setGeaendert(true);
    return true;
}

bool TranslateMarke(Umgebung& u, qint16 ldx, qint16 bdx, qint32 mdx) {
    clsResult& r = u.context.result;
    const auto marken = r.Bestand(ldx)->Marken(bdx);
    const QString id = marken->Id(mdx);
    const QString waren = marken->GetField(mdx, hvx_FormatField_Waren);
    if (waren.isEmpty()) {
        hinweis(QStringLiteral("Die aktuelle Marke enthält keine Waren zum Übersetzen"));
        return false;
    }
    if (IstUebersetzt(waren)) return true;
    if (marken->Bestand(mdx).left(2) == u"CH" &&
        (waren.contains(u'à') || waren.contains(u'ô') || waren.contains(u'é')))
        return true;
    Sitzung s(u);
    s.sanduhr(true);
    const std::unique_ptr<clsLiveUpdate> lu = u.makeClient();
    // A translation that failed on a line is not confirmed: its order is cancelled.
    const auto ende = qScopeGuard([&] { lu->EndOrders(); });
    // The user waits for the translation: its order number and confirmation wait no longer
    // than one of its lines.
    lu->setLongestWait(clsLiveUpdate::kTranslateWait);
    bool ok = lu->GetAuftragsNr(QString());
    QString uebersetzung;
    // Every line is paid for: the run stops at the first line that fails, and a run with a
    // failed line stores and confirms nothing.
    for (const QString& line : waren.split(kCrLf)) {
        if (!ok) break;
        if (line.mid(2, 3) == u" - ") {
            const QString t = lu->Translate(line.mid(5));
            ok = lu->Status();
            if (ok) uebersetzung += QStringLiteral("EN - ") + t + kCrLf;
        } else if (!line.trimmed().isEmpty()) {
            const QString t = lu->Translate(line);
            ok = lu->Status();
            if (ok) uebersetzung += t + kCrLf;
        }
    }
    if (ok) {
        const qint32 at = wiederfinden(r, ldx, bdx, mdx, id);
        if (at == 0) {
            s.sanduhr(false);
            hitGone(*lu);
            return false;
        }
        // The answer of the confirmation is not looked at: a failed one reports itself.
        lu->SetSuccess(lu->AuftragsNr(), true, QString());
        s.sanduhr(false);
        if (uebersetzung.isEmpty()) {
            hinweis(QStringLiteral("Zur Zeit steht keine Übersetzung für diese Marke zur Verfügung."));
            return false;
        }
        while (uebersetzung.startsWith(kCrLf)) uebersetzung = uebersetzung.mid(2).trimmed();
        while (uebersetzung.endsWith(kCrLf)) uebersetzung = uebersetzung.chopped(2).trimmed();
        slotOf(r, ldx, bdx)->SetVolltextWaren(at, waren + kCrLf + kCrLf + kUebersetzt + kCrLf + uebersetzung);
        r.setGeaendert(true);
        return true;
    }
    // A translation the client refused is given up at the vendor, as a refused delivery is,
    // and so is one that failed, timed out or was stopped.
    if (lu->Refused()) lu->RefuseDelivery({lu->AuftragsNr()});
    else aufgeben(*lu);
    s.sanduhr(false);
    verbindungsfehler(*lu, u.context.param.PgmSprache());
    return true;
}

} // namespace hvx::modUpdateRecherche
