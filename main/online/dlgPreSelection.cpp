/*
 * Asks for the contact data of an order in a modal form and gives the order a window to show
 * itself in. The form starts from the stored contact; OK checks it, stores it and closes the form,
 * while a warning or a failed save leaves it open. Run() wraps this into one call and answers from
 * bCancel, which turns false just on the successful path. The window view calls Run() for the form
 * and handles the wait cursor and the event loop itself.
 */
#include "main/online/dlgPreSelection.h"

#include "common/ProgrammName.h"
#include "common/modSprache.h"
#include "main/online/PreselectionOrder.h"
#include "platform/ErrorPrompt.h"
#include "platform/RuntimeError.h"
#include "searchform/views/Twips.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace hvx {

using views::px;

namespace {

QLabel* namedLabel(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QLineEdit* box(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

} // namespace

dlgPreSelection::dlgPreSelection(const QString& language, const QString& kontoname, QWidget* parent)
    : QDialog(parent), m_language(language) {
    setObjectName(QStringLiteral("dlgPreSelection"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(px(this, 8940), px(this, 5175));
    // Captions come from text group 27. The warnings of cmdOK_Click() are numbers in the same
    // group.
    const auto text = [&](int id) { return modSprache::GetText(27, id, language); };
    const auto at = [this](QWidget* w, int left, int top, int width, int height) {
        w->setGeometry(px(this, left), px(this, top), px(this, width), px(this, height));
    };
    setWindowTitle(text(0));

    QLabel* header = namedLabel(this, "lblHeader");
    QFont big = header->font();
    big.setPointSize(12);
    big.setBold(true);
    header->setFont(big);
    header->setText(text(1));
    at(header, 60, 60, 8775, 375);

    // Each entry carries the address of the member that receives its box, so the loop can create,
    // place and store the three fields alike. The `caption` numbers skip 5, which belongs to the
    // message below.
    struct Row {
        const char *label, *box;
        int caption, top;
        QLineEdit** into;
    } rows[] = {{"lblFirma", "txtFirma", 3, 570, &m_firma},
                {"lblName", "txtName", 4, 990, &m_name},
                {"lblEmail", "txtEmail", 6, 1410, &m_email}};
    for (const Row& r : rows) {
        QLabel* l = namedLabel(this, r.label);
        l->setText(text(r.caption));
        at(l, 120, r.top + 30, 1455, 285);
        *r.into = box(this, r.box);
        at(*r.into, 1620, r.top, 3555, 315);
        // A shortcut letter in the caption moves the focus to the box beside it.
        l->setBuddy(*r.into);
    }
    QLabel* lblNachricht = namedLabel(this, "lblNachricht");
    lblNachricht->setText(text(5));
    at(lblNachricht, 120, 1860, 1455, 285);
    m_nachricht = new QPlainTextEdit(this);
    m_nachricht->setObjectName(QStringLiteral("txtNachricht"));
    // Otherwise Tab would be typed into the message and the keyboard could not move on to the
    // buttons with it.
    m_nachricht->setTabChangesFocus(true);
    at(m_nachricht, 1620, 1800, 7155, 2355);

    // The light-yellow band with the price.
    auto* band = new QWidget(this);
    band->setObjectName(QStringLiteral("fraPreis"));
    // A plain child widget does not paint its background by itself; without this the yellow
    // palette would have no effect.
    band->setAutoFillBackground(true);
    QPalette yellow = band->palette();
    yellow.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xC0));
    band->setPalette(yellow);
    at(band, 60, 4260, 8715, 315);
    QLabel* lblPreis = namedLabel(band, "lblPreis");
    m_price = namedLabel(band, "lblPrice");
    m_price->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* l : {lblPreis, m_price}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    lblPreis->setText(text(2));
    at(lblPreis, 60, 0, 5000, 315);
    at(m_price, 5100, 0, 3555, 315);

    m_ok = new QPushButton(text(10), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    at(m_ok, 5880, 4680, 1395, 375);
    m_cancel = new QPushButton(text(11), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    at(m_cancel, 7380, 4680, 1395, 375);
    // Buttons in a dialog are auto-default at first, so Enter in one of the boxes would press one.
    // Switched off, Enter there does not send the order.
    m_ok->setAutoDefault(false);
    m_cancel->setAutoDefault(false);

    // Has to follow the creation of the boxes it fills.
    const PreselectionContact c = preselection::LoadContact(kontoname);
    m_firma->setText(c.Company);
    m_name->setText(c.Name);
    m_email->setText(c.EMail);
    m_nachricht->setPlainText(c.Message);

    connect(m_ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        bCancel = true;
        reject();
    });
}

// The fields are written back from `c` after the check and before any warning, so the user sees
// the contact as the check left it. A result of 0 means no objection; another value is the number
// of the warning text.
void dlgPreSelection::cmdOK_Click() {
    PreselectionContact c{m_firma->text(), m_name->text(), m_email->text(), m_nachricht->toPlainText()};
    const int warning = preselection::CheckContact(c);
    m_firma->setText(c.Company);
    m_name->setText(c.Name);
    m_email->setText(c.EMail);
    m_nachricht->setPlainText(c.Message);
    if (warning != 0) {
        errorPrompt().ask(ProgrammName(), modSprache::GetText(27, warning, m_language), PromptButtons::OK,
                          PromptIcon::Exclamation);
        return;
    }
    try {
        // Saving comes before bCancel is cleared: if it throws, the form stays open and Run()
        // cannot report an order as sent.
        preselection::SaveContact(c);
    } catch (const RuntimeError& e) {
        errorPrompt().ask(ProgrammName(), QStringLiteral("Error: ") + e.description(), PromptButtons::OK,
                          PromptIcon::Critical);
        return;
    }
    bCancel = false;
    accept();
}

// The price is set before the modal loop starts. The answer comes from bCancel, which starts as
// true, so leaving by Escape counts as a cancel too.
bool dlgPreSelection::Run(QWidget* owner, const QString& language, const QString& kontoname, const QString& price) {
    dlgPreSelection form(language, kontoname, owner);
    form.lblPrice()->setText(price);
    form.exec();
    return !form.bCancel;
}

// Qt keeps override cursors on a stack, so each set needs one restore. The guard makes repeated
// calls harmless: true, true, false sets once and restores once. The destructor relies on it when
// it calls this with false.
void PreselectionWindowView::setBusyCursor(bool busy) {
    if (busy == m_busy) return;
    m_busy = busy;
    if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

// Handlers of clicks and timers can run inside this call, so the caller must expect changed state
// when it returns.
void PreselectionWindowView::pump() { QCoreApplication::processEvents(); }

} // namespace hvx
