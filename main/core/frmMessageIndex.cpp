/*
 * Builds the box for missing database files and turns the user's choice into a DataNotFoundAnswer.
 * The constructor reads the message from the settings store once, so a later change in the store
 * does not alter a box already built. Each button handler writes m_answer before it closes the
 * dialog, and ask() returns that member, not the result code of exec(). The store is held by
 * reference and must outlive the dialog.
 */
#include "main/core/frmMessageIndex.h"

#include "common/modSprache.h"
#include "main/core/clsParam.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace hvx {

frmMessageIndex::frmMessageIndex(clsParam& param, std::function<void()> openOptions, QWidget* parent)
    : QDialog(parent), m_param(param), m_openOptions(std::move(openOptions)) {
    setObjectName(QStringLiteral("frmMessageIndex"));
    setWindowTitle(QStringLiteral("Vantrel DVD nicht gefunden"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    picture->setAlignment(Qt::AlignTop);
    m_lblMessage = new QLabel(MessageText(param).replace(QLatin1String("\r\n"), QLatin1String("\n")), this);
    m_lblMessage->setObjectName(QStringLiteral("lblMessage"));
    m_lblMessage->setWordWrap(true);
    // Plain text keeps a path that contains < or & from being read as markup.
    m_lblMessage->setTextFormat(Qt::PlainText);
    m_lblMessage->setMinimumWidth(313);

    m_cmdOK = new QPushButton(QStringLiteral("&Wiederholen"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdParameter = new QPushButton(QStringLiteral("&Optionen"), this);
    m_cmdParameter->setObjectName(QStringLiteral("cmdParameter"));
    m_cmdParameter->setEnabled(bool(m_openOptions));
    m_cmdCancel = new QPushButton(QStringLiteral("A&bbrechen"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addWidget(m_lblMessage, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdParameter);
    buttons->addWidget(m_cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    connect(m_cmdOK, &QPushButton::clicked, this, [this] {
        m_answer = DataNotFoundAnswer::Retry;
        accept();
    });
    connect(m_cmdParameter, &QPushButton::clicked, this, [this] {
        // The callback runs while this box is still open. Saving waits until it has returned, so
        // that changes it made to the store are included.
        if (m_openOptions) m_openOptions();
        m_param.Save();
        m_answer = DataNotFoundAnswer::Options;
        accept();
    });
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] {
        m_answer = DataNotFoundAnswer::Cancel;
        reject();
    });
}

QString frmMessageIndex::MessageText(clsParam& param) {
    const QString sprache = param.PgmSprache();
    // Source "1" puts the LaufwerkIndex() value between texts 1 and 2. Any other source gives text
    // 11, a blank line and the path.
    if (param.IndexQuelle() == QLatin1String("1"))
        return modSprache::GetText(14, 1, sprache) + param.LaufwerkIndex() + modSprache::GetText(14, 2, sprache);
    return modSprache::GetText(14, 11, sprache) + QStringLiteral("\r\n\r\n") + param.PfadIndex();
}

DataNotFoundAnswer frmMessageIndex::ask() {
    // Esc closes the dialog without running a button handler. The reset makes that count as Retry,
    // even if an earlier call on the same object ended with Cancel.
    m_answer = DataNotFoundAnswer::Retry;
    exec();
    return m_answer;
}

} // namespace hvx
