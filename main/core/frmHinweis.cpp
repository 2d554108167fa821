/*
 * Shows a rich-text notice with a "don't show again" box and buttons to print or close it.
 * LoadRTFFile renders the file into the browser and keeps the same bytes decoded as markup text,
 * which the Print button hands to the installed handler. OK and Cancel only end the dialog with
 * accept or reject, so the caller asks for the state of the box separately.
 */
#include "main/core/frmHinweis.h"

#include "platform/Ansi.h"
#include "platform/BoundedRead.h"
#include "result/render/RtfReader.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace hvx {

frmHinweis::frmHinweis(const QString& sprache, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmHinweis"));
    setWindowTitle(QStringLiteral("Vantrel"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
    resize(593, 700); // 8895 x 10500 twips at 96 dpi

    // The comparison is exact, so "en" or an empty string gives the German texts.
    const bool en = sprache == QLatin1String("EN");
    m_rtf = new QTextBrowser(this);
    m_rtf->setObjectName(QStringLiteral("rtfHinweis"));
    // Without this, a click on a link would load its target in the browser and replace the notice.
    m_rtf->setOpenLinks(false);
    m_chkDelete = new QCheckBox(en ? QStringLiteral("Don't show this tip at next program start")
                                   : QStringLiteral("Diesen Hinweis beim nächsten Start nicht anzeigen"),
                                this);
    m_chkDelete->setObjectName(QStringLiteral("chkDelete"));
    m_cmdCancel = new QPushButton(en ? QStringLiteral("&Cancel") : QStringLiteral("&Abbrechen"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->hide();
    m_cmdPrint = new QPushButton(en ? QStringLiteral("&Print") : QStringLiteral("&Drucken"), this);
    m_cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    m_cmdPrint->setEnabled(false);
    m_cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);

    auto* row = new QHBoxLayout;
    row->addWidget(m_chkDelete, 1);
    row->addWidget(m_cmdCancel);
    row->addWidget(m_cmdPrint);
    row->addWidget(m_cmdOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_rtf, 1);
    layout->addLayout(row);

    connect(m_cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cmdPrint, &QPushButton::clicked, this, [this] {
        if (m_print) m_print(m_rtfText);
    });
}

// Path and old content are reset before the read, so after a failure, including a file refused by
// the 16 MiB limit, file() names the new path while view and text are empty.
void frmHinweis::LoadRTFFile(const QString& datei) {
    m_file = datei;
    m_rtf->clear();
    m_rtfText.clear();
    QByteArray bytes;
    constexpr qint64 kMaxNotice = 16 * 1024 * 1024;
    if (readFileBounded(datei, kMaxNotice, &bytes) != BoundedRead::Ok) return;
    RtfReader::readBytes(bytes, *m_rtf->document());
    m_rtfText = fromAnsi(bytes);
}

void frmHinweis::setPrintHandler(std::function<void(const QString& rtf)> handler) {
    m_print = std::move(handler);
    m_cmdPrint->setEnabled(bool(m_print));
}

// isHidden reports an explicit hide, not a closed parent, so the answer still holds after the
// dialog has closed, when isVisible would be false.
bool frmHinweis::dontShowAgain() const { return !m_chkDelete->isHidden() && m_chkDelete->isChecked(); }

} // namespace hvx
