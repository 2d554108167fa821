#include "main/batch/frmSucheBatch.h"

#include "main/core/clsBatchAuftrag.h"
#include "platform/FormatService.h"
#include "searchform/RowModel.h"
#include "searchform/views/Twips.h"
#include "searchform/views/TypedBlanks.h"
#include "searchform/views/ctlSuchmaske2.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace hvx {

namespace {

QRect twips(const QWidget* w, int x, int y, int width, int height) {
    return {views::px(w, x), views::px(w, y), views::px(w, width), views::px(w, height)};
}

QPushButton* button(QWidget* parent, const char* name, QRect geometry) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromUtf8(name));
    b->setGeometry(geometry);
    return b;
}

} // namespace

frmSucheBatch::frmSucheBatch(ProgramContext& context, ErrorPrompt& prompt, std::function<void()> fillLW,
                             QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmSucheBatch"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(views::px(this, 10545), views::px(this, 6675));

    auto* band = new QWidget(this);
    band->setObjectName(QStringLiteral("lblHintergrund"));
    band->setAutoFillBackground(true);
    band->setStyleSheet(QStringLiteral("#lblHintergrund { background: white; }"));
    band->setGeometry(twips(this, 0, 0, 10575, 495));
    m_lblHeader = new QLabel(band);
    m_lblHeader->setObjectName(QStringLiteral("lblHeader"));
    m_lblHeader->setGeometry(twips(this, 120, 0, 5595, 495));
    QFont bold = m_lblHeader->font();
    bold.setBold(true);
    bold.setPointSizeF(9.75);
    m_lblHeader->setFont(bold);

    auto* maskFrame = new QFrame(this);
    maskFrame->setFrameShape(QFrame::StyledPanel);
    maskFrame->setGeometry(twips(this, 60, 540, 10395, 4275));
    m_ctlSearch = new ctlSuchmaske2(maskFrame);
    m_ctlSearch->setObjectName(QStringLiteral("ctlSearch"));
    m_ctlSearch->setGeometry(twips(this, 60, 60, 10275, 4155));

    auto* searchFrame = new QFrame(this);
    searchFrame->setFrameShape(QFrame::StyledPanel);
    searchFrame->setGeometry(twips(this, 60, 4860, 10395, 855));
    m_lblSuche = new QLabel(searchFrame);
    m_lblSuche->setObjectName(QStringLiteral("lblSuche"));
    m_lblSuche->setGeometry(twips(this, 120, 120, 10155, 615));
    m_lblSuche->setWordWrap(true);
    m_lblSuche->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont boldSearch = m_lblSuche->font();
    boldSearch.setBold(true);
    m_lblSuche->setFont(boldSearch);

    m_lblAusgabedatei = new QLabel(this);
    m_lblAusgabedatei->setObjectName(QStringLiteral("lblAusgabedatei"));
    m_lblAusgabedatei->setGeometry(twips(this, 180, 5820, 1215, 195 + 60));
    m_txtAusgabe = new QLineEdit(this);
    m_txtAusgabe->setObjectName(QStringLiteral("txtAusgabe"));
    m_txtAusgabe->setGeometry(twips(this, 1440, 5760, 8895, 315 + 30));
    views::takeBlanksAsTyped(m_txtAusgabe);

    m_cmdClearAll = button(this, "cmdClearAll", twips(this, 120, 6180, 2415, 375));
    m_cmdHinzufuegen = button(this, "cmdHinzufügen", twips(this, 5520, 6180, 1515, 375));
    m_cmdWeiter = button(this, "cmdWeiter", twips(this, 7200, 6180, 1515, 375));
    m_cmdCancel = button(this, "cmdCancel", twips(this, 8820, 6180, 1515, 375));

    m_tmrTimer = new QTimer(this);
    m_tmrTimer->setObjectName(QStringLiteral("tmrTimer"));
    m_tmrTimer->setInterval(10);
    m_tmrTimer->setSingleShot(true);
    connect(m_tmrTimer, &QTimer::timeout, this, [this] { focusFirstRow(); });

    m_presenter = std::make_unique<frmSucheBatchPresenter>(context, prompt, m_ctlSearch->model(), std::move(fillLW));
    frmSucheBatchPresenter& p = *m_presenter;
    p.changed = [this] { render(); };
    p.focusAusgabe = [this] {
        m_txtAusgabe->setFocus();
        m_txtAusgabe->selectAll();
    };
    p.pump = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };

    connect(m_txtAusgabe, &QLineEdit::textEdited, this, [this](const QString& typed) {
        // ":", "\" and "/" never reach the name: they would make it a path.
        const QString kept = frmSucheBatchPresenter::KeyFilter(typed);
        if (kept != typed) {
            const int cursor = m_txtAusgabe->cursorPosition() - int(typed.size() - kept.size());
            m_txtAusgabe->setText(kept);
            m_txtAusgabe->setCursorPosition(std::max(0, cursor));
        }
        m_presenter->setAusgabe(kept);
    });
    connect(m_cmdHinzufuegen, &QPushButton::clicked, this, [this] { m_presenter->cmdHinzufuegen_Click(); });
    connect(m_cmdWeiter, &QPushButton::clicked, this, [this] {
        if (m_presenter->cmdWeiter_Click()) accept();
    });
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cmdClearAll, &QPushButton::clicked, this, [this] { m_presenter->cmdClearAll_Click(); });

    setCursor(Qt::WaitCursor);
    p.Form_Load();
    unsetCursor();
    render();
}

frmSucheBatch::~frmSucheBatch() {
    if (m_presenter) {
        m_presenter->changed = nullptr;
        m_presenter->focusAusgabe = nullptr;
    }
}

void frmSucheBatch::open(qint32 lfd, const clsBatchAuftrag* job) {
    // On this date the mask keeps the last-run placeholders of date rows in the expression.
    m_ctlSearch->model().setLastdate(FormatService::german().formatDate(QDate(1903, 5, 5)));
    m_presenter->setLfd(lfd);
    if (lfd != 0 && job) m_presenter->SetFields(job->Bestand(), job->LiveUpdate(), job->Suchmaske_Savestring(), job->Ausgabedatei());
    render();
}

void frmSucheBatch::render() {
    if (m_rendering) return;
    m_rendering = true;
    const frmSucheBatchPresenter::View& v = m_presenter->view();
    setWindowTitle(v.caption);
    m_lblHeader->setText(v.header);
    m_lblSuche->setText(v.lblSuche);
    m_lblAusgabedatei->setText(v.lblAusgabedatei);
    // The caption keeps its design place where it fits; a wider font moves the file name's
    // box right by what the caption needs more.
    {
        const QRect label = twips(this, 180, 5820, 1215, 195 + 60), box = twips(this, 1440, 5760, 8895, 315 + 30);
        const int more = qMax(0, m_lblAusgabedatei->sizeHint().width() - label.width());
        m_lblAusgabedatei->setGeometry(label.adjusted(0, 0, more, 0));
        m_txtAusgabe->setGeometry(box.adjusted(more, 0, 0, 0));
    }
    if (m_txtAusgabe->text() != v.txtAusgabe) m_txtAusgabe->setText(v.txtAusgabe);
    m_cmdClearAll->setText(v.cmdClearAllCaption);
    m_cmdHinzufuegen->setText(v.cmdHinzufuegenCaption);
    m_cmdWeiter->setText(v.cmdWeiterCaption);
    m_cmdCancel->setText(v.cmdCancelCaption);
    m_cmdClearAll->setEnabled(v.cmdClearAll);
    m_cmdCancel->setEnabled(v.cmdCancel);
    m_cmdWeiter->setEnabled(v.cmdWeiter);
    m_cmdHinzufuegen->setEnabled(v.cmdHinzufuegen);
    m_cmdHinzufuegen->setVisible(v.hinzufuegenVisible);
    m_cmdHinzufuegen->setDefault(v.hinzufuegenVisible);
    m_cmdWeiter->setDefault(!v.hinzufuegenVisible);
    m_rendering = false;
}

void frmSucheBatch::focusFirstRow() {
    m_ctlSearch->setFocus();
    if (RowModel* row = m_ctlSearch->model().Eingabezeile(1)) row->SetFocusValue();
}

void frmSucheBatch::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_tmrTimer->start();
}

} // namespace hvx
