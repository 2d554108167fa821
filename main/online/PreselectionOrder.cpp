#include "main/online/PreselectionOrder.h"

#include "common/ProgrammName.h"
#include "common/clsBestaende.h"
#include "common/modSprache.h"
#include "main/core/ModMain_Datei.h"
#include "main/core/ProgramContext.h"
#include "main/core/clsParam.h"
#include "main/online/ChargeAnnouncement.h"
#include "main/online/PaymentPresenter.h"
#include "main/online/SendMail.h"
#include "main/online/WindowHeld.h"
#include "online/OnlineMessage.h"
#include "online/TransferMonitor.h"
#include "online/clsLiveUpdate.h"
#include "platform/ErrorPrompt.h"
#include "platform/Progress.h"
#include "platform/RegistryStore.h"
#include "platform/SpecialFolders.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace hvx {

namespace preselection {

namespace {
const QString kDefaultMessage = QStringLiteral("Wir bitten um die manuelle Vorselektion der beigefügten Recherche.");
const QString kCrLf = QStringLiteral("\r\n");
} // namespace

PreselectionContact LoadContact(const QString& kontoname) {
    PreselectionContact c;
    c.Company = GetSetting(kApp, kSection, QStringLiteral("Company"), kontoname);
    c.Name = GetSetting(kApp, kSection, QStringLiteral("Name"));
    c.EMail = GetSetting(kApp, kSection, QStringLiteral("EMail"));
    c.Message = GetSetting(kApp, kSection, QStringLiteral("Message"), kDefaultMessage);
    return c;
}

void SaveContact(const PreselectionContact& c) {
    SaveSetting(kApp, kSection, QStringLiteral("Company"), c.Company);
    SaveSetting(kApp, kSection, QStringLiteral("Name"), c.Name);
    SaveSetting(kApp, kSection, QStringLiteral("Message"), c.Message);
    SaveSetting(kApp, kSection, QStringLiteral("EMail"), c.EMail);
}

int CheckContact(PreselectionContact& c) {
    c.Company = c.Company.trimmed();
    c.Name = c.Name.trimmed();
    c.EMail = c.EMail.trimmed();
    c.Message = c.Message.trimmed();
    if (c.Name.isEmpty()) return 7;
    if (c.Message.isEmpty()) return 8;
    if (!IsMailAddress(c.EMail)) return 9;
    return 0;
}

bool IsMailAddress(const QString& address) {
    // One address, as a mail server takes it in RCPT: a box kept from the last order that
    // was typed into ("a@b.dea@b.de"), a list or a name with angle brackets is refused
    // here, before anything is sent or charged.
    const qsizetype at = address.indexOf(u'@');
    if (at <= 0 || at != address.lastIndexOf(u'@') || address.size() > 254) return false;
    const QString local = address.left(at), domain = address.mid(at + 1);
    // The mail refuses an address that would be read as an option.
    if (local.size() > 64 || local.startsWith(u'-') || local.startsWith(u'.') || local.endsWith(u'.') ||
        local.contains(QLatin1String("..")))
        return false;
    static const QString kLocalSigns = QStringLiteral("!#$%&'*+/=?^_`{|}~.-");
    for (QChar ch : local)
        if (!(ch.isLetterOrNumber() || kLocalSigns.contains(ch))) return false;
    const QStringList labels = domain.split(u'.');
    if (labels.size() < 2) return false;
    for (const QString& label : labels) {
        if (label.isEmpty() || label.size() > 63 || label.startsWith(u'-') || label.endsWith(u'-')) return false;
        for (QChar ch : label)
            if (!(ch.isLetterOrNumber() || ch == u'-')) return false;
    }
    const QString top = labels.last();
    if (top.size() < 2) return false;
    for (QChar ch : top)
        if (!ch.isLetter()) return false;
    return true;
}

QString OrderFileName(const QString& listName) { return ModMain::SafeFileName(listName) + QStringLiteral(".vtr"); }

QString OrderText(const PreselectionContact& c, Currency price) {
    return QStringLiteral("Firma:     ") + c.Company + kCrLf + kCrLf + QStringLiteral("Name:      ") + c.Name + kCrLf +
           kCrLf + QStringLiteral("Email:     ") + c.EMail + kCrLf + kCrLf + QStringLiteral("Preis:     ") +
           PaymentPresenter::Amount(price) + kCrLf + kCrLf + QStringLiteral("Nachricht: ") + c.Message + kCrLf;
}

QString OrderNumberLine(const QString& orderNumber) {
    if (orderNumber.isEmpty()) return {};
    return kCrLf + QStringLiteral("Auftragsnummer: ") + orderNumber + kCrLf;
}

QString ConfirmationText(const QString& orderText) {
    return QStringLiteral("Sehr geehrter Vantrel Kunde, ") + kCrLf + kCrLf +
           QStringLiteral("vielen Dank für Ihren Auftrag zur manuellen Vorselektion. "
                          "Sie erhalten die vorselektierte Recherche in Kürze per Email zurück.") +
           kCrLf + kCrLf + QStringLiteral("Die folgenden Daten wurden uns übermittelt:") + kCrLf + kCrLf + orderText;
}

} // namespace preselection

namespace {

// The registers, expression and name of the similarity lists of `r`: a later list's
// expression and name replace an earlier one's, registers of all are kept, repeats too.
struct SimilarityLists {
    QString expression, name, registers;
};

SimilarityLists similarityLists(clsResult& r) {
    SimilarityLists out;
    const clsBestaende& cat = clsResult::Bestaende();
    for (qint16 ldx = 1; ldx <= r.AnzListen(); ++ldx) {
        if (r.Recherchetyp(ldx) != hvx_recherche_Aehnlich) continue;
        out.expression = r.Suchstring(ldx);
        out.name = r.Name(ldx);
        const auto b = r.Bestand(ldx);
        for (qint16 bdx = 1; bdx <= b->AnzBestaende(); ++bdx)
            if (b->IsAktiv(bdx)) out.registers += cat.ISOFromDBIndex(bdx) + u',';
    }
    return out;
}

// The vendor works from the search: the local record data of the hits stay at home.
void leaveOutRecordData(clsResult& r) {
    for (qint16 ldx = 1; ldx <= r.AnzListen(); ++ldx) {
        if (r.Recherchetyp(ldx) != hvx_recherche_Aehnlich) continue;
        const auto b = r.Bestand(ldx);
        for (qint16 bdx = 1; bdx <= b->AnzBestaende() && bdx < 100; ++bdx) {
            if (!b->IsAktiv(bdx)) continue;
            const auto m = b->Marken(bdx);
            for (qint32 k = 1; k <= m->AnzMarken(); ++k) {
                m->setStringFix(k, {});
                m->setStringVar(k, {});
                m->setImageData(k, {});
                m->setFormat(k, hvx_Search_Format(-1));
            }
        }
    }
}

// A new folder of the per-user temp folder, or null after saying why there is none.
std::unique_ptr<QTemporaryDir> newTempFolder(const QString& prefix, const QString& title, const QString& language) {
    const QString base = vantrelTempFolder();
    auto dir = base.isEmpty() ? nullptr : std::make_unique<QTemporaryDir>(base + u'/' + prefix + QStringLiteral("-XXXXXX"));
    if (dir && dir->isValid()) return dir;
    const bool de = language == u"DE";
    errorPrompt().ask(title,
                      (de ? QStringLiteral("Der Auftrag kann nicht im Temp-Ordner abgelegt werden.")
                          : QStringLiteral("The order cannot be written to the temp folder.")) +
                          (dir ? QStringLiteral("\r\n\r\n") + dir->errorString() : QString()),
                      PromptButtons::OK, PromptIcon::Critical);
    return nullptr;
}

// A request that broke off or was stopped: the client answers it as done, but nothing of
// it is an answer to order under. Its box has been shown (a broken connection), or none is
// due (the user's stop).
bool transferBroken(clsLiveUpdate& client) { return client.monitor().bAbbruch; }

// Cancels what `client` drew and nothing confirmed, with the window held while it waits.
void endOrders(clsLiveUpdate& client, PreselectionOrderView& view) {
    if (client.OpenOrders().isEmpty()) return;
    WindowHeld held(view);
    client.EndOrders();
}

} // namespace

QString PreselectionOrder::title() const { return modSprache::GetText(1, 255, m_ctx.param.PgmSprache()); }

bool PreselectionOrder::confirmOrder(clsLiveUpdate& client, PreselectionOrderView& view) {
    const bool sent = view.runForm(PaymentPresenter::Amount(client.PreisFull(), language()));
    view.pump();
    return sent;
}

bool PreselectionOrder::OrderFromMainWindow(const std::function<std::unique_ptr<clsLiveUpdate>()>& makeClient,
                                            PreselectionOrderView& view) {
    view.showProgress(true);
    const auto restore = qScopeGuard([&] {
        view.setBusyCursor(false);
        view.showProgress(false);
    });
    clsResult& current = m_ctx.result;
    SimilarityLists lists = similarityLists(current);
    if (lists.registers.isEmpty()) {
        errorPrompt().ask(title(),
                          QStringLiteral("Die geladene Liste enthält keine Ähnlichkeitsrecherche!\r\n\r\n"
                                         "Die manuelle Vorauswahl wird derzeit nur für Ähnlichkeitsrecherchen angeboten."),
                          PromptButtons::OK, PromptIcon::Exclamation);
        return false;
    }
    lists.registers.chop(1);

    std::unique_ptr<clsLiveUpdate> client = makeClient();
    // An order that does not go out (the form cancelled, the copy or the mail failed) is
    // cancelled under its number.
    const auto ende = qScopeGuard([&] { endOrders(*client, view); });
    // Without an order number nothing is ordered: a request under no number belongs to no
    // order. The failure is told as that of the preselection request.
    bool answered = false;
    {
        WindowHeld held(view);
        answered = client->GetAuftragsNr(QString()) && !transferBroken(*client) &&
                   client->Search(QStringLiteral("ZORBIN.EXE"), lists.expression, QString(), lists.registers,
                                  view.progress(), true, 7, true) &&
                   !transferBroken(*client);
    }
    view.showProgress(false);
    if (!answered) {
        const bool told = transferBroken(*client);
        const QString why = client->ErrorDescription();
        endOrders(*client, view);
        if (!told) errorPrompt().ask(ProgrammName(), why, PromptButtons::OK, PromptIcon::Critical);
        return false;
    }
    if (!confirmOrder(*client, view)) return false;

    view.showProgress(true);
    view.setBusyCursor(true);
    // The copy: the current result as a file, read back into an object of its own. Writing
    // names the result after the file and marks it saved; both are put back at once.
    const auto snapshotDir = newTempFolder(QStringLiteral("copy"), title(), language());
    if (!snapshotDir) return false;
    const QString snapshot = snapshotDir->filePath(QStringLiteral("copy.vtr"));
    const QString fileName = current.FileName();
    const bool changed = current.Geaendert();
    const bool saved = current.SaveToFile(snapshot, m_ctx.param.PgmSprache(), view.progress());
    current.setFileName(fileName);
    current.setGeaendert(changed);
    if (!saved) return false; // the writer has said why
    clsResult order;
    if (!order.LoadFromFile(snapshot, m_ctx.param.PgmSprache(), view.progress())) return false;
    snapshotDir->remove();
    leaveOutRecordData(order);
    return sendOrder(order, lists.name, *client, view, Origin::MainWindow, client->AuftragsNr());
}

bool PreselectionOrder::OrderFromSearchDialog(clsLiveUpdate& client, const PreselectionSearch& search,
                                              PreselectionOrderView& view) {
    const auto restore = qScopeGuard([&] { view.setBusyCursor(false); });
    QString registers = search.registers;
    registers.remove(u' ');
    bool answered = false;
    {
        WindowHeld held(view);
        answered = client.Search(QStringLiteral("ZORBIN.EXE"), search.expression, QString(), registers, view.progress(),
                                 true, 7, true) &&
                   !transferBroken(client);
    }
    if (!answered) {
        // A broken connection has had its box, the user's stop needs none.
        if (!transferBroken(client))
            errorPrompt().ask(ProgrammName(), client.ErrorDescription(), PromptButtons::OK, PromptIcon::Critical);
        return false;
    }
    if (!confirmOrder(client, view)) return false;
    view.setBusyCursor(true);
    clsResult order;
    if (!search.loadResults || !search.loadResults(order)) return false;
    // The server is told of the order under the number of the dialog's own online search.
    return sendOrder(order, order.Name(1), client, view, Origin::SearchDialog, search.orderNumber);
}

bool PreselectionOrder::sendOrder(clsResult& order, const QString& listName, clsLiveUpdate& client, PreselectionOrderView& view, Origin origin,
                                  const QString& orderNumber) {
    // A folder of its own keeps the attachment's name free of any other file.
    auto folder = newTempFolder(QStringLiteral("order"), title(), language());
    if (!folder) return false;
    const QString path = folder->filePath(preselection::OrderFileName(listName));
    view.pump();
    if (!order.SaveToFile(path, m_ctx.param.PgmSprache(), view.progress())) return false;
    view.pump();

    // The number ends both mails: the vendor matches each order mail with the confirmation
    // under its number, and tells one the user was told is void from the next.
    const QString orderText =
        preselection::OrderText(preselection::LoadContact(m_ctx.param.Kontoname()), client.PreisFull()) +
        preselection::OrderNumberLine(orderNumber);
    const QString server = client.MailServer();
    const MailOutcome sent = m_mail.send(client.MailAdress(), QStringLiteral("Manuelle Vorauswahl"), orderText,
                                         client.MailUser(), client.MailPassword(), server, path, QString(), QString());
    if (!sent.sent) {
        view.setBusyCursor(false);
        // One box: that the order did not go, and why. A cancel of the user's needs no box.
        if (!sent.cancelled)
            errorPrompt().ask(QStringLiteral("Manuelle Vorauswahl"),
                              (de() ? QStringLiteral("Beim Senden der Nachricht ist ein Fehler aufgetreten.")
                                    : QStringLiteral("An error occurred while sending the message.")) +
                                  QStringLiteral("\r\n\r\n") + mailFault(sent),
                              PromptButtons::OK, PromptIcon::Critical);
        return false;
    }
    // The user's mail program reads the attachment when the user sends the mail, after it
    // has taken it from us: its copy stays in the per-user folder.
    if (server.isEmpty()) folder->setAutoRemove(false);
    else folder.reset();

    const bool main = origin == Origin::MainWindow;
    if (main && view.progress()) view.progress()->setValue(50);
    view.pump();
    const QString email = preselection::LoadContact(m_ctx.param.Kontoname()).EMail;
    const MailOutcome confirmed =
        m_mail.send(email, QStringLiteral("VANTREL - Auftragsbestätigung"), preselection::ConfirmationText(orderText),
                    client.MailUser(), client.MailPassword(), server, QString(), QString(), QString());
    if (main && view.progress()) view.progress()->setValue(100);
    view.pump();
    // The mails went out, but only the confirmation makes them an order: the vendor
    // processes what the server took. Whatever became of the confirmation is told below in
    // one box, with what it means for the mails: the client shows none of its own.
    bool charged = false;
    {
        WindowHeld held(view);
        client.setCallerTellsFailures(true);
        charged = client.SetSuccess(orderNumber, false, QString());
        client.setCallerTellsFailures(false);
    }
    // The preselection's reply names no credit, so the client cannot work out what is left
    // after the charge: the main window asks the server, and its credit label shows what
    // the account holds now.
    if (charged) AnnounceCharge(m_ctx);
    // The vendor may have taken a confirmation that went out and was never answered (its
    // time-out, a broken line, the user's stop): the order mail then stands.
    if (charged || client.LastConfirmation() == clsLiveUpdate::ConfirmationEnd::Unanswered) {
        view.pump();
        view.setBusyCursor(false);
        // The work is done: no full bar stands behind the answer, nor after it.
        if (main) view.showProgress(false);
        if (charged) showSuccess(origin, confirmed);
        else showPossiblyCharged(origin, confirmed, client.ErrorDescription());
        return true;
    }
    // The server did not take it: nothing was charged, and the vendor processes no order
    // mail without it. The order is withdrawn before the user hears that it does not stand.
    NotOrdered why = NotOrdered::Refused;
    if (client.LastConfirmation() == clsLiveUpdate::ConfirmationEnd::NotSent) why = NotOrdered::NoConnection;
    else if (client.LastConfirmation() == clsLiveUpdate::ConfirmationEnd::Stopped) why = NotOrdered::Stopped;
    QString told = client.ErrorDescription();
    endOrders(client, view);
    // What the stop left the order as is known once its cancellation went, or did not (an
    // order with a confirmation before is not cancelled: its charge stands).
    if (why == NotOrdered::Stopped)
        told = liveupdate::ConfirmationStoppedMessage(orderNumber, client.Unconfirmed(orderNumber), language());
    view.pump();
    view.setBusyCursor(false);
    if (main) view.showProgress(false);
    showNotOrdered(origin, why, told, confirmed, email);
    return false;
}

bool PreselectionOrder::de() const { return language() == QLatin1String("DE"); }

QString PreselectionOrder::language() const { return m_ctx.param.PgmSprache(); }

QString PreselectionOrder::mailFault(const MailOutcome& outcome) const {
    return SendMail::FaultText(outcome, language(), m_mail.settings().timeoutSeconds);
}

QString PreselectionOrder::caption(Origin origin) const {
    return origin == Origin::SearchDialog ? QStringLiteral("Manuelle Vorauswahl")
                                          : modSprache::GetText(1, 256, language());
}

QString PreselectionOrder::missingConfirmation(Origin origin, const MailOutcome& confirmation) const {
    if (confirmation.sent) return {};
    const QString missing = de() ? QStringLiteral("Auftragsbestätigung konnte nicht gesendet werden. "
                                                  "Bitte prüfen Sie die eingegebene Emailadresse")
                                 : QStringLiteral("The order confirmation could not be sent. "
                                                  "Please check the e-mail address you entered");
    QString text = QStringLiteral("\r\n\r\n") + missing +
                   (origin == Origin::MainWindow || !de() ? QStringLiteral(".") : QString());
    if (!confirmation.cancelled) text += QStringLiteral("\r\n\r\n") + mailFault(confirmation);
    return text;
}

void PreselectionOrder::showSuccess(Origin origin, const MailOutcome& confirmation) {
    const QString text = de() ? QStringLiteral("Ihre Recherche wurde erfolgreich übertragen. Sie erhalten die "
                                               "vorselektierte Recherche in Kürze per Email zurück.")
                              : QStringLiteral("Your search has been successfully transferred. You will get back the "
                                               "pre-selected results shortly via email.");
    // The order counts, but the user must not take the success for the whole story: the
    // same box says that the confirmation is missing and why.
    errorPrompt().ask(caption(origin), text + missingConfirmation(origin, confirmation), PromptButtons::OK,
                      confirmation.sent ? PromptIcon::Information : PromptIcon::Exclamation);
}

void PreselectionOrder::showPossiblyCharged(Origin origin, const MailOutcome& confirmation,
                                            const QString& unanswered) {
    // Not a success: the user learns what may come of it, and that ordering again before
    // knowing may pay twice.
    const QString text =
        (de() ? QStringLiteral("Ihre Recherche wurde an Vantrel gesendet. ")
              : QStringLiteral("Your search has been sent to Vantrel. ")) +
        unanswered + QStringLiteral("\r\n\r\n") +
        (de() ? QStringLiteral("Hat der Server die Bestätigung angenommen, wird die Vorauswahl bearbeitet, und "
                               "Sie erhalten die vorselektierte Recherche in Kürze per Email zurück; andernfalls "
                               "wird sie nicht bearbeitet, und es wird nichts berechnet. Bitte prüfen Sie in Ihrem "
                               "Konto, ob der Auftrag berechnet wurde, bevor Sie die Vorauswahl erneut beauftragen.")
              : QStringLiteral("If the server took the confirmation, the preselection will be processed and you "
                               "will get back the pre-selected results shortly via email; if not, it will not be "
                               "processed and nothing is charged. Please check on your account whether the order "
                               "was charged before you order the preselection again."));
    errorPrompt().ask(caption(origin), text + missingConfirmation(origin, confirmation), PromptButtons::OK,
                      PromptIcon::Exclamation);
}

void PreselectionOrder::showNotOrdered(Origin origin, NotOrdered why, const QString& told,
                                       const MailOutcome& confirmation, const QString& email) {
    // First what became of the confirmation and its order.
    QString text = told;
    // Then what it means for the mails that went, which say otherwise, and what to do.
    text += QStringLiteral("\r\n\r\n") +
            (de() ? QStringLiteral("Die manuelle Vorauswahl ist damit nicht beauftragt: Die Auftragsmail an "
                                   "Vantrel ist ungültig und wird nicht bearbeitet, und Sie erhalten keine "
                                   "vorselektierte Recherche.")
                  : QStringLiteral("The manual preselection has therefore not been ordered: the order mail to "
                                   "Vantrel is void and will not be processed, and no pre-selected results will "
                                   "come."));
    if (confirmation.sent)
        text += de() ? QStringLiteral(" Die Auftragsbestätigung an \u201E%1\u201C gilt nicht.").arg(email)
                     : QStringLiteral(" The order confirmation to \u201C%1\u201D does not apply.").arg(email);
    switch (why) {
    case NotOrdered::NoConnection:
        text += de() ? QStringLiteral(" Bitte beauftragen Sie die Vorauswahl erneut, sobald die Verbindung zum "
                                      "Server wieder besteht.")
                     : QStringLiteral(" Please order the preselection again once the connection to the server is "
                                      "back.");
        break;
    case NotOrdered::Refused:
        text += de() ? QStringLiteral(" Bitte beauftragen Sie die Vorauswahl später erneut.")
                     : QStringLiteral(" Please order the preselection again later.");
        break;
    case NotOrdered::Stopped:
        text += de() ? QStringLiteral(" Sie können die Vorauswahl jederzeit erneut beauftragen.")
                     : QStringLiteral(" You can order the preselection again at any time.");
        break;
    }
    errorPrompt().ask(caption(origin), text, PromptButtons::OK, PromptIcon::Exclamation);
}

} // namespace hvx
