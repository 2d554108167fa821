#pragma once
// The order of a manual preselection without its windows: the vendor server is asked for
// the price and the mail account, the user confirms in the order form, the result goes as
// a result file to the vendor's order address, a confirmation to the user, and the order
// is confirmed to the server, which charges it: the main window's credit label then shows
// what the server says the account holds (ProgramContext::credit).
//
// Two entry points share the order form and the mails: the main window's command for the
// current result, and the search dialog's button for the search it has just counted.
//
// What stays true whatever fails:
// - A preselection request that fails, breaks off or is stopped shows no form and sends
//   nothing; the number it was asked under is cancelled.
// - The mails go before the confirmation, and say that the order is taken: only a
//   confirmation the server took is told as success. One that went out unanswered may have
//   been taken, and is told as that; one the server did not take (no connection, a refusal,
//   the user's stop before it arrived) is told as an order that does not stand, in one box
//   that says the mails are void. Both mails name the order number, so that the vendor
//   tells a void order mail from the next one.
// - While the order waits for the server the window is held (holdWindow), and its stop
//   ends the wait within a second; the one box comes once the wait is over, over the
//   window the order was given in.
// - The main window's current result is never written into: the order file is written
//   from a copy whose record data are left out, and the result stays open and unchanged
//   after the order (its lists, paid ones too, are the user's; the vendor's preselection
//   comes back by mail as a file of its own).
// - The order file lies in a folder of its own inside the per-user 0700 temp folder, so its
//   name can stay "<list name>.vtr" (the name the vendor sees) without meeting another
//   file. The folder goes when the order ends, except after a hand-over to the user's mail
//   program, which reads the attachment after it has taken the mail.
//
// The contact data of the orderer live in the user's registry store (application
// "VANTREL", section "PreSelection"): the form reads them as its defaults and saves them.

#include "online/MailTransport.h"
#include "platform/Currency.h"

#include <QString>

#include <functional>
#include <memory>

namespace hvx {

class Progress;
class SendMail;
class clsLiveUpdate;
class clsResult;
struct ProgramContext;

struct PreselectionContact {
    QString Company;
    QString Name;
    QString EMail;
    QString Message;
};

namespace preselection {

inline const QString kApp = QStringLiteral("VANTREL");
inline const QString kSection = QStringLiteral("PreSelection");

// The registry values, each defaulting as the form does: the company to the account name,
// the message to the German request text (German in both languages).
PreselectionContact LoadContact(const QString& kontoname);
// Saves "Company", "Name", "Message" and "EMail"; raises RuntimeError when the store
// cannot be written.
void SaveContact(const PreselectionContact& contact);

// Trims the four entries in place and checks them in the form's order: 0 when they may go,
// else the id of the warning in text group 27 (7 no name, 8 no message, 9 no valid address).
int CheckContact(PreselectionContact& contact);

// True for one well-formed address "local@domain.tld" (no blanks, one "@", a domain of at
// least two labels ending in letters), as the confirmation mail is sent to it.
bool IsMailAddress(const QString& address);

// "<SafeFileName(list name)>.vtr".
QString OrderFileName(const QString& listName);

// The order mail's body and the confirmation mail's body (German, CR LF line ends).
QString OrderText(const PreselectionContact& contact, Currency price);
QString ConfirmationText(const QString& orderText);
// The line that ends both mails after those texts: "Auftragsnummer: <nr>" after a blank
// line, so that the vendor tells the order mail of each number from the next one (an order
// whose confirmation the server did not take leaves its mail void); blank without a number.
QString OrderNumberLine(const QString& orderNumber);

} // namespace preselection

// The search dialog's counted search as the order needs it.
struct PreselectionSearch {
    QString expression;
    QString registers;   // ISO codes joined by ","
    QString orderNumber; // the number the dialog's online search obtained; the server confirms it
    // Fills list 1 of the given result from the dialog's search; false when it failed (it
    // has reported why).
    std::function<bool(clsResult&)> loadResults;
};

// What the order shows in the window it was started from.
class PreselectionOrderView {
public:
    virtual ~PreselectionOrderView() = default;
    // The progress bar in place of the version label (true) and back.
    virtual void showProgress(bool on) { (void)on; }
    virtual Progress* progress() = 0;          // may be null
    virtual void setBusyCursor(bool busy) { (void)busy; }
    // While the order waits for the server (true), the window's commands are off and a stop
    // stands beside the countdown; calls come in pairs.
    virtual void holdWindow(bool on) { (void)on; }
    // Shows the order form modally with `priceCaption`; true when the user sent it (the
    // form has then saved the contact data), false when cancelled.
    virtual bool runForm(const QString& priceCaption) = 0;
    virtual void pump() {}
};

class PreselectionOrder {
public:
    PreselectionOrder(ProgramContext& context, SendMail& mail) : m_ctx(context), m_mail(mail) {}

    // The main window's order for its current result, on a client of its own from
    // `makeClient`. True when the order stands (sendOrder); the result is left as it was.
    bool OrderFromMainWindow(const std::function<std::unique_ptr<clsLiveUpdate>()>& makeClient,
                             PreselectionOrderView& view);

    // The search dialog's order for its counted search on the dialog's own client. True when
    // the order stands (sendOrder).
    bool OrderFromSearchDialog(clsLiveUpdate& client, const PreselectionSearch& search, PreselectionOrderView& view);

    // The title of the main window's warnings: text 1/255 in the program language.
    QString title() const;

private:
    enum class Origin { MainWindow, SearchDialog };
    // The order form after a successful preselection request; true when sent.
    bool confirmOrder(clsLiveUpdate& client, PreselectionOrderView& view);
    // Writes `order` as "<listName>.vtr" into a new folder of the per-user temp folder and
    // sends both mails, then confirms `orderNumber` to the server. True when the order
    // stands: the server took the confirmation, or may have (it went out and was never
    // answered); false when the order mail did not go, or the server did not take the
    // confirmation (the order is then withdrawn and the user told that it does not stand).
    bool sendOrder(clsResult& order, const QString& listName, clsLiveUpdate& client, PreselectionOrderView& view, Origin origin,
                   const QString& orderNumber);
    // Why the server did not take the confirmation of an order whose mail went out.
    enum class NotOrdered {
        NoConnection, // none came about: the client cancelled the order at once
        Refused,      // the server answered without taking it
        Stopped,      // the user's stop kept it from the server
    };
    // The box's title: text 1/256 from the main window, "Manuelle Vorauswahl" from the dialog.
    QString caption(Origin origin) const;
    // What the boxes add when the confirmation mail did not go, and why; blank when it went.
    QString missingConfirmation(Origin origin, const MailOutcome& confirmation) const;
    // A confirmed order: the success message.
    void showSuccess(Origin origin, const MailOutcome& confirmation);
    // A confirmation that went out and was never answered: the search went to the vendor,
    // the order may have been charged (`unanswered`: the client's words, with its number and
    // amount), and what the user may expect.
    void showPossiblyCharged(Origin origin, const MailOutcome& confirmation, const QString& unanswered);
    // A confirmation the server did not take (`told`: the client's words, or those of the
    // stop that kept it from the server): it charged nothing, the mails that went do not
    // stand, and what the user can do.
    void showNotOrdered(Origin origin, NotOrdered why, const QString& told, const MailOutcome& confirmation,
                        const QString& email);
    bool de() const;
    QString language() const;
    QString mailFault(const MailOutcome& outcome) const;

    ProgramContext& m_ctx;
    SendMail& m_mail;
};

} // namespace hvx
