/*
 * Builds the job editor's widgets and keeps them in step with the presenter's view data. User
 * actions go to the presenter, which changes its view and calls back into render(), and render()
 * copies the whole view into the widgets. The text below the mask decides the window's height:
 * showSuche measures it and placeBelowMask shifts everything beneath it. The constructor creates
 * the mask first, because the presenter works on the mask's model, and open() must run before the
 * dialog is shown for an existing job.
 */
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
#include <QScreen>
#include <QTimer>

namespace hvx {

namespace {

// Converts position and size from twips to pixels one by one, each by the scale views::px finds
// for the widget.
QRect twips(const QWidget* w, int x, int y, int width, int height) {
    return {views::px(w, x), views::px(w, y), views::px(w, width), views::px(w, height)};
}

QPushButton* button(QWidget* parent, const char* name) {
    auto* b = new QPushButton(parent);
    // The names are read as UTF-8 because one of them, "cmdHinzufügen", holds an umlaut.
    b->setObjectName(QString::fromUtf8(name));
    return b;
}

// The design's heights of the window and of the text below the mask (two lines), in twips.
constexpr int kFormHeight = 6675, kSucheHeight = 615;

} // namespace

frmSucheBatch::frmSucheBatch(ProgramContext& context, ErrorPrompt& prompt, std::function<void()> fillLW,
                             QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmSucheBatch"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(views::px(this, 10545), views::px(this, kFormHeight));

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

    m_fraSuche = new QFrame(this);
    m_fraSuche->setFrameShape(QFrame::StyledPanel);
    m_lblSuche = new QLabel(m_fraSuche);
    m_lblSuche->setObjectName(QStringLiteral("lblSuche"));
    m_lblSuche->setWordWrap(true);
    m_lblSuche->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont boldSearch = m_lblSuche->font();
    boldSearch.setBold(true);
    m_lblSuche->setFont(boldSearch);

    m_lblAusgabedatei = new QLabel(this);
    m_lblAusgabedatei->setObjectName(QStringLiteral("lblAusgabedatei"));
    m_txtAusgabe = new QLineEdit(this);
    m_txtAusgabe->setObjectName(QStringLiteral("txtAusgabe"));
    views::takeBlanksAsTyped(m_txtAusgabe);

    m_cmdClearAll = button(this, "cmdClearAll");
    m_cmdHinzufuegen = button(this, "cmdHinzufügen");
    m_cmdWeiter = button(this, "cmdWeiter");
    m_cmdCancel = button(this, "cmdCancel");
    // Places the label, the name box and all four buttons, so it can run only once they exist.
    placeBelowMask(0);

    m_tmrTimer = new QTimer(this);
    m_tmrTimer->setObjectName(QStringLiteral("tmrTimer"));
    // The short single shot lets the show event finish before focusFirstRow moves the focus.
    m_tmrTimer->setInterval(10);
    m_tmrTimer->setSingleShot(true);
    connect(m_tmrTimer, &QTimer::timeout, this, [this] { focusFirstRow(); });

    // The presenter keeps a reference to the mask's model, so the mask control must exist before
    // it and outlast it. The callbacks below are set before Form_Load, which already uses pump and
    // changed.
    m_presenter = std::make_unique<frmSucheBatchPresenter>(context, prompt, m_ctlSearch->model(), std::move(fillLW));
    frmSucheBatchPresenter& p = *m_presenter;
    p.changed = [this] { render(); };
    p.focusAusgabe = [this] {
        m_txtAusgabe->setFocus();
        m_txtAusgabe->selectAll();
    };
    // Lets the window repaint while Form_Load works, but holds back keys and clicks, so none of
    // them reaches a half-filled mask.
    p.pump = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };

    // textEdited reports the user's edits and not setText, so neither the correction below nor
    // render() runs this handler again.
    connect(m_txtAusgabe, &QLineEdit::textEdited, this, [this](const QString& typed) {
        // ":", "\" and "/" never reach the name: they would make it a path.
        const QString kept = frmSucheBatchPresenter::KeyFilter(typed);
        if (kept != typed) {
            // The cursor goes back by the number of characters dropped: after pasting "a:b" into
            // an empty box it stands at 3, one character goes, and it lands at 2, the end of "ab".
            const int cursor = m_txtAusgabe->cursorPosition() - int(typed.size() - kept.size());
            m_txtAusgabe->setText(kept);
            m_txtAusgabe->setCursorPosition(std::max(0, cursor));
        }
        m_presenter->setAusgabe(kept);
    });
    connect(m_cmdHinzufuegen, &QPushButton::clicked, this, [this] { m_presenter->cmdHinzufuegen_Click(); });
    connect(m_cmdWeiter, &QPushButton::clicked, this, [this] {
        // A false result, as after a refused file name, leaves the editor open.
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
    // The callbacks capture this dialog, so they are cut before its parts go. The presenter, a
    // member, is then destroyed before QWidget deletes the child widgets, and so disconnects from
    // the mask's model while the mask control still exists.
    if (m_presenter) {
        m_presenter->changed = nullptr;
        m_presenter->focusAusgabe = nullptr;
    }
}

void frmSucheBatch::open(qint32 lfd, const clsBatchAuftrag* job) {
    // On this date the mask keeps the last-run placeholders of date rows in the expression.
    m_ctlSearch->model().setLastdate(FormatService::german().formatDate(QDate(1903, 5, 5)));
    // The job number comes before the fields: SetFields makes the mask report changes, and with
    // number 0 each of them could propose a new file name.
    m_presenter->setLfd(lfd);
    if (lfd != 0 && job) m_presenter->SetFields(job->Bestand(), job->LiveUpdate(), job->Suchmaske_Savestring(), job->Ausgabedatei());
    render();
}

void frmSucheBatch::render() {
    // A call that arrives while the widgets are being filled is dropped, not repeated later.
    if (m_rendering) return;
    m_rendering = true;
    const frmSucheBatchPresenter::View& v = m_presenter->view();
    setWindowTitle(v.caption);
    m_lblHeader->setText(v.header);
    m_lblAusgabedatei->setText(v.lblAusgabedatei);
    showSuche(v.lblSuche);
    // Setting an equal text would still throw the cursor to the end while the user types in the
    // middle of the name.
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
    // Enter adds a job while the Add button shows; for an existing job, where it is hidden, Enter
    // finishes.
    m_cmdHinzufuegen->setDefault(v.hinzufuegenVisible);
    m_cmdWeiter->setDefault(!v.hinzufuegenVisible);
    m_rendering = false;
}

void frmSucheBatch::showSuche(const QString& text) {
    // The line break that ends the rows' messages would only add an empty line.
    QString shown = text;
    while (shown.endsWith(u'\n') || shown.endsWith(u'\r')) shown.chop(1);
    // placeBelowMask changes the label's height but not its width, so heights measured for this
    // width stay right after the layout.
    const int width = m_lblSuche->width();
    const int design = views::px(this, kSucheHeight);
    m_lblSuche->setText(shown);
    m_lblSuche->setToolTip(QString());
    // Two lines are the least: a short text does not shrink the window below its design.
    int need = qMax(design, m_lblSuche->heightForWidth(width));
    // The window grows downwards by what the text needs, as long as the screen holds it
    // with its frame; a longer text shows the lines that fit, the last one ending in "…",
    // and the whole text in its tool tip.
    if (const QScreen* s = screen()) {
        // Before the window is shown, its frame geometry may not include the title bar yet, so 450
        // twips stand in as the least height of the frame.
        const int frame = qMax(frameGeometry().height() - height(), views::px(this, 450));
        // The most the label may take is the screen height less the frame and the rest of the
        // form. At 15 twips a pixel, with a frame of 30 and 1040 pixels available, that is 1040 -
        // 30 - 445 + 41 = 606.
        const int most = qMax(design, s->availableGeometry().height() - frame - views::px(this, kFormHeight) + design);
        if (need > most) {
            const QString ellipsis(QChar(0x2026));
            qsizetype fits = 0, beyond = shown.size();
            // Halves the range between a length taken to fit and one known to be too long until
            // they are neighbours; for 1000 characters the first trial is 500.
            while (beyond - fits > 1) {
                const qsizetype n = (fits + beyond) / 2;
                m_lblSuche->setText(shown.left(n).trimmed() + ellipsis);
                if (m_lblSuche->heightForWidth(width) <= most) fits = n;
                else beyond = n;
            }
            // The last trial may have been one that was too long, so the text found to fit is set
            // again before it is measured.
            m_lblSuche->setText(shown.left(fits).trimmed() + ellipsis);
            m_lblSuche->setToolTip(shown.trimmed());
            need = qMax(design, m_lblSuche->heightForWidth(width));
        }
    }
    placeBelowMask(need - design);
}

void frmSucheBatch::placeBelowMask(int extra) {
    const auto at = [this, extra](int x, int y, int width, int height) {
        return twips(this, x, y, width, height).translated(0, extra);
    };
    m_fraSuche->setGeometry(twips(this, 60, 4860, 10395, 855).adjusted(0, 0, 0, extra));
    m_lblSuche->setGeometry(twips(this, 120, 120, 10155, kSucheHeight).adjusted(0, 0, 0, extra));
    // The caption keeps its design place where it fits; a wider font moves the file name's
    // box right by what the caption needs more.
    const QRect label = at(180, 5820, 1215, 195 + 60), box = at(1440, 5760, 8895, 315 + 30);
    // Only the left edge of the box moves, so its right edge stays aligned. At 15 twips a pixel
    // the caption has 81 pixels; if it needs 100, the box starts at 115 instead of 96 and is 19
    // narrower.
    const int more = qMax(0, m_lblAusgabedatei->sizeHint().width() - label.width());
    m_lblAusgabedatei->setGeometry(label.adjusted(0, 0, more, 0));
    m_txtAusgabe->setGeometry(box.adjusted(more, 0, 0, 0));
    m_cmdClearAll->setGeometry(at(120, 6180, 2415, 375));
    m_cmdHinzufuegen->setGeometry(at(5520, 6180, 1515, 375));
    m_cmdWeiter->setGeometry(at(7200, 6180, 1515, 375));
    m_cmdCancel->setGeometry(at(8820, 6180, 1515, 375));
    const QSize size(views::px(this, 10545), views::px(this, kFormHeight) + extra);
    // With the size unchanged the window also keeps its place, so rendering on every keystroke
    // does not move it.
    if (size == this->size()) return;
    setFixedSize(size);
    // A window that grew past the bottom of the screen moves up into it.
    if (const QScreen* s = screen(); s && isVisible()) {
        const QRect room = s->availableGeometry();
        const int below = frameGeometry().bottom() - room.bottom();
        // A frame 61 pixels below the screen moves up by 61, but not beyond the top edge, so the
        // title bar stays in reach.
        if (below > 0) move(x(), qMax(room.top(), y() - below));
    }
}

void frmSucheBatch::focusFirstRow() {
    m_ctlSearch->setFocus();
    // The control takes the focus first, then the model of row 1 asks for it; without such a row
    // the control keeps it.
    if (RowModel* row = m_ctlSearch->model().Eingabezeile(1)) row->SetFocusValue();
}

void frmSucheBatch::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_tmrTimer->start();
}

} // namespace hvx
