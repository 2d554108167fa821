/*
 * Asks for the name of an output form and writes it to the settings store itself, so the caller
 * has to re-read the store afterwards. Typing passes through pruefeOK(), which enables OK, and
 * ok() hands the text to Bestaetigen(), which changes the store or refuses. Only a refused name
 * keeps the dialog open after OK.
 */
#include "main/print/frmNameDruckFormat.h"

#include "common/ProgrammName.h"
#include "common/modSprache.h"
#include "main/core/clsParam.h"
#include "platform/ErrorPrompt.h"

#include "searchform/views/Twips.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace hvx {

namespace {
} // namespace

frmNameDruckFormat::Ergebnis frmNameDruckFormat::Bestaetigen(clsParam& param, const QString& sRename,
                                                             const QString& text) {
    // Checked before anything is written, and for renaming too: confirming an existing form's
    // unchanged name finds that form itself and gives Vergeben.
    if (param.GetFormatNr(text) > 0)
        return Ergebnis::Vergeben;
    if (!sRename.isEmpty()) {
        // The store addresses forms by a number above 0, so the old name is looked up first. If it
        // has none, nothing is written.
        if (const qint32 nr = param.GetFormatNr(sRename); nr > 0)
            param.setAusgabeFormatName(nr, text);
        return Ergebnis::Umbenannt;
    }
    param.AddNewAusgabeForm(text, QString());
    return Ergebnis::Angelegt;
}

frmNameDruckFormat::frmNameDruckFormat(clsParam& param, const QString& sRename, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_param(param), m_sRename(sRename) {
    setObjectName(QStringLiteral("frmNameDruckFormat"));
    const QString sprache = param.PgmSprache();
    const auto text = [&](qint32 nr) { return modSprache::GetText(12, nr, sprache); };
    setWindowTitle(text(1));
    setModal(true);
    setFixedSize(views::px(this, 6270), views::px(this, 1440));

    auto* lblHeader = new QLabel(text(2), this);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    lblHeader->setGeometry(views::px(this, 120), views::px(this, 180), views::px(this, 2355), views::px(this, 255));
    m_txtName = new QLineEdit(sRename, this);
    m_txtName->setObjectName(QStringLiteral("txtName"));
    m_txtName->setGeometry(views::px(this, 120), views::px(this, 480), views::px(this, 6015), views::px(this, 315));
    m_cmdOK = new QPushButton(text(11), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setGeometry(views::px(this, 3300), views::px(this, 900), views::px(this, 1335), views::px(this, 375));
    m_cmdOK->setDefault(true);
    auto* cmdCancel = new QPushButton(text(12), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(views::px(this, 4740), views::px(this, 900), views::px(this, 1335), views::px(this, 375));
    setTabOrder(m_txtName, m_cmdOK);
    setTabOrder(m_cmdOK, cmdCancel);

    // Connected after the box has its starting text and m_cmdOK exists, since pruefeOK() uses the
    // button. That is why the starting state needs the explicit call at the end.
    connect(m_txtName, &QLineEdit::textChanged, this, &frmNameDruckFormat::pruefeOK);
    m_txtName->installEventFilter(this);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmNameDruckFormat::ok);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    m_txtName->setFocus();
    pruefeOK();
}

bool frmNameDruckFormat::eventFilter(QObject* watched, QEvent* event) {
    // Checks again on focus or a click, in addition to textChanged. The event is not consumed, so
    // the box still reacts to it.
    if (watched == m_txtName && (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress))
        pruefeOK();
    return QDialog::eventFilter(watched, event);
}

void frmNameDruckFormat::pruefeOK() { m_cmdOK->setEnabled(OKMoeglich(m_txtName->text())); }

void frmNameDruckFormat::ok() {
    if (!OKMoeglich(m_txtName->text()))
        return;
    if (Bestaetigen(m_param, m_sRename, m_txtName->text()) == Ergebnis::Vergeben) {
        errorPrompt().ask(ProgrammName(), modSprache::GetText(12, 101, m_param.PgmSprache()), PromptButtons::OK,
                          PromptIcon::Information);
        // Puts the user back into the box with the typed text intact, to change the name and try
        // again.
        m_txtName->setFocus();
        return;
    }
    accept();
}

} // namespace hvx
