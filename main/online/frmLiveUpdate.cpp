/*
 * Shows a wizard in a window whose steps, texts and permissions come from a presenter. User
 * actions go to the presenter, and refresh() copies its view back into the widgets, either right
 * after a click or through the `changed` port. Closing also goes through the presenter: Escape and
 * the window's close button ask it first, and it ends the dialog by the `close` port. Run() checks
 * the preconditions, supplies the ports and holds the wizard open modally.
 */
#include "main/online/frmLiveUpdate.h"

#include "main/core/ProgramContext.h"
#include "main/core/clsParam.h"
#include "main/online/LiveUpdateParam.h"
#include "online/clsLiveUpdate.h"
#include "platform/Progress.h"
#include "searchform/views/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>

namespace hvx {

using views::px;
using Check = frmLiveUpdatePresenter::Check;

namespace {

// Twips. The progress bar at 4695 with height 150 ends exactly at 4845, the lower edge of the
// form.
constexpr int kFormWidth = 7680, kFormHeight = 4845;

QFrame* rule(QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

} // namespace

// Builds the widgets first and the presenter last. The click handlers use m_p, which is still null
// while they are connected; that is fine because no click can arrive before the constructor is
// done.
frmLiveUpdate::frmLiveUpdate(clsResult& result, const QString& language, const QString& treeKey,
                             frmLiveUpdatePresenter::Ports ports, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmLiveUpdate"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const auto at = [this](QWidget* w, int left, int top, int width, int height) {
        w->setGeometry(px(this, left), px(this, top), px(this, width), px(this, height));
    };

    // Names the control and places it in twips within its parent.
    const auto add = [&at]<class W>(W* w, const char* name, int left, int top, int width, int height) {
        w->setObjectName(QString::fromUtf8(name));
        at(w, left, top, width, height);
        return w;
    };
    m_header = add(new QLabel(this), "lblHeader", 240, 120, 6795, 315);
    QFont big = m_header->font();
    big.setPointSize(10);
    big.setBold(true);
    m_header->setFont(big);
    at(rule(this), 240, 600, 7275, 30);

    m_step1 = add(new QFrame(this), "frmStep1", 360, 720, 6975, 3315);
    m_text = add(new QLabel(m_step1), "lblText", 120, 120, 4515, 255);
    m_optMarke = add(new QRadioButton(m_step1), "optMarke", 240, 540, 6375, 255);
    m_optRecherche = add(new QRadioButton(m_step1), "optRecherche", 240, 2160, 6375, 255);
    // The order must be that of the presenter's Check values, since the index is cast to Check in
    // the handler. The tops put the first two boxes under optMarke (540) and the last two under
    // optRecherche (2160), with the line at 1845 between them.
    const char* names[] = {"chkMarke", "chkLogo", "chkMarken", "chkLogos"};
    const int tops[] = {900, 1260, 2520, 2880};
    for (int c = 0; c < frmLiveUpdatePresenter::kChecks; ++c) {
        m_checks[c] = add(new QCheckBox(m_step1), names[c], 420, tops[c], 6195, 315);
        // The refresh after the call makes the box show what the presenter holds: if it did not
        // take the click over, the mark flips back.
        connect(m_checks[c], &QCheckBox::clicked, this, [this, c](bool on) {
            m_p->check_Click(Check(c), on);
            refresh();
        });
    }
    add(rule(m_step1), "Line1", 420, 1845, 6420, 30);
    connect(m_optMarke, &QRadioButton::clicked, this, [this] {
        m_p->optMarke_Click();
        refresh();
    });
    connect(m_optRecherche, &QRadioButton::clicked, this, [this] {
        m_p->optRecherche_Click();
        refresh();
    });

    m_list = add(new QTreeWidget(this), "lwListe", 360, 900, 6975, 2535);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setTextElideMode(Qt::ElideNone);
    // A server's error text is long: it wraps within its line rather than being cut off.
    m_list->setWordWrap(true);
    m_list->setColumnCount(2);
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_list->setColumnWidth(0, px(this, 5800));
    m_list->setColumnWidth(1, px(this, 950));
    m_list->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);

    m_chkBezahlen = add(new QCheckBox(this), "chkBezahlen", 360, 3600, 4815, 255);
    connect(m_chkBezahlen, &QCheckBox::clicked, this, [this](bool on) {
        m_p->chkBezahlen_Click(on);
        refresh();
    });

    // Where the payment box stands in step 2, which is hidden while a step waits.
    m_countdown = add(new QLabel(this), "lblCountdown", 360, 3600, 6975, 255);
    m_countdown->hide();

    at(rule(this), 240, 4080, 7275, 30);
    m_zurueck = add(new QPushButton(this), "cmdZurück", 3600, 4260, 1215, 375);
    m_weiter = add(new QPushButton(this), "cmdWeiter", 4920, 4260, 1215, 375);
    m_weiter->setDefault(true);
    m_cancel = add(new QPushButton(this), "cmdCancel", 6300, 4260, 1215, 375);
    // These three do not refresh by themselves; the redraw comes through the `changed` port set
    // below.
    connect(m_zurueck, &QPushButton::clicked, this, [this] { m_p->cmdZurueck_Click(); });
    connect(m_weiter, &QPushButton::clicked, this, [this] { m_p->cmdWeiter_Click(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_p->cmdCancel_Click(); });

    m_bar = add(new QProgressBar(this), "pbLiveUpdate", 0, 4695, kFormWidth, 150);
    m_bar->setRange(0, 100);
    m_bar->setTextVisible(false);
    setFixedSize(px(this, kFormWidth), px(this, kFormHeight));

    // `changed` and `close` are tied to this window and replace whatever the caller put there,
    // while a `pump` of the caller's is kept. `close` uses done() because reject() would turn back
    // to the presenter with the question whether it may close.
    ports.changed = [this] { refresh(); };
    ports.close = [this] { done(QDialog::Accepted); };
    if (!ports.pump) ports.pump = [] { QCoreApplication::processEvents(); };
    // Form_Load() is called after m_p has been assigned: a `changed` call during loading leads to
    // refresh(), which reads m_p.
    m_p = std::make_unique<frmLiveUpdatePresenter>(result, language, treeKey, std::move(ports));
    m_p->Form_Load();
    refresh();
}

// A window destroyed while busy would otherwise leave its wait cursor set for the whole
// application.
frmLiveUpdate::~frmLiveUpdate() {
    if (m_busyCursor) QApplication::restoreOverrideCursor();
}

// Returns without showing anything if the key cannot be split or no server is set. The client is
// made when the presenter asks for it, through a reference to `context`; that holds because exec()
// does not return before the wizard has ended.
void frmLiveUpdate::Run(ProgramContext& context, const QString& treeKey, std::function<void()> buildTree,
                        QWidget* parent) {
    qint16 ldx = 0, bdx = 0;
    qint32 mdx = 0;
    if (!frmLiveUpdatePresenter::SplitKey(treeKey, ldx, bdx, mdx)) return;
    if (context.param.hvxserver().trimmed().isEmpty()) return;
    frmLiveUpdatePresenter::Ports ports;
    ports.makeClient = [&context] { return MakeLiveUpdate(context, std::make_shared<ProcessEventsPump>()); };
    ports.buildTree = std::move(buildTree);
    frmLiveUpdate wizard(context.result, context.param.PgmSprache(), treeKey, std::move(ports), parent);
    wizard.exec();
}

// Can run many times, also while a step is working, so it changes existing widgets and list lines
// in place and pairs its cursor changes. The list's column widths must be settled before its line
// heights, which depend on them.
void frmLiveUpdate::refresh() {
    const frmLiveUpdatePresenter::View& v = m_p->view();
    setWindowTitle(v.caption);
    m_header->setText(v.header);
    m_step1->setVisible(v.step1Visible);
    m_text->setText(v.lblText);
    {
        // A checked radio button of a pair ignores setChecked(false). When the choice moves to
        // optRecherche, it is the setChecked(true) on that button which clears optMarke, so both
        // calls are needed.
        const QSignalBlocker a(m_optMarke), b(m_optRecherche);
        m_optMarke->setText(v.optMarkeCaption);
        m_optRecherche->setText(v.optRechercheCaption);
        m_optMarke->setChecked(v.optMarke);
        m_optRecherche->setChecked(!v.optMarke);
        m_optRecherche->setEnabled(v.optRechercheEnabled);
    }
    for (int c = 0; c < frmLiveUpdatePresenter::kChecks; ++c) {
        const QSignalBlocker block(m_checks[c]);
        m_checks[c]->setText(v.checkCaption[c]);
        m_checks[c]->setChecked(v.checked[c]);
        m_checks[c]->setEnabled(v.checkEnabled[c]);
    }
    m_list->setVisible(v.listVisible);
    m_list->setHeaderLabels({v.column1, v.column2});
    m_list->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    // The lines change in place while a step runs; rebuild only what differs.
    while (m_list->topLevelItemCount() > v.lines.size()) delete m_list->takeTopLevelItem(m_list->topLevelItemCount() - 1);
    // Surplus lines are gone by now, so a missing item can only be the next one at the end: with
    // two items and four lines, the passes for 2 and 3 each append one, and it lands at its own
    // index.
    for (qsizetype i = 0; i < v.lines.size(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(int(i));
        if (!item) {
            item = new QTreeWidgetItem(m_list);
            item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        }
        // Works on a copy, as the view is read-only here. With bare line feeds a break in the text
        // counts once when the height is measured.
        item->setText(0, QString(v.lines.at(i).text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        item->setText(1, v.lines.at(i).status);
    }
    // The status column is as wide as its texts need in the font in use, at least its
    // designed width; the first column takes the rest.
    m_list->resizeColumnToContents(1);
    // The status column is settled first and the text column gets the remainder, so together they
    // fill the viewport: at 460 pixels with a status column of 70, the text gets 390. The lower
    // limit keeps the text column usable if the status texts are very wide.
    const int second = std::max(px(this, 950), m_list->columnWidth(1));
    m_list->setColumnWidth(1, second);
    m_list->setColumnWidth(0, std::max(px(this, 950), m_list->viewport()->width() - second));
    // A line is as high as its text needs when it wraps in the first column.
    const QFontMetrics metrics(m_list->font());
    // The width left for text after the margins on both sides and 6 pixels of reserve; a column of
    // 390 with a margin of 3 gives 378. At least 1, so that the measuring rectangle is never empty
    // or negative.
    const int textWidth = std::max(1, m_list->columnWidth(0) - 2 * m_list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) - 6);
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        // The 10000 is merely a height that the text will not reach; the wrapped height comes back
        // in the result.
        const int h = metrics.boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, item->text(0)).height();
        // A wrapped text gets its height plus 4, for example 48 + 4 = 52 for three lines of 16. An
        // empty size returns the line to its default height, which matters when an item that was
        // long before now holds a short text.
        item->setSizeHint(0, h > metrics.height() ? QSize(textWidth, h + 4) : QSize());
    }
    // Applies the new height hints at once.
    m_list->doItemsLayout();
    {
        const QSignalBlocker block(m_chkBezahlen);
        m_chkBezahlen->setText(v.chkBezahlenCaption);
        m_chkBezahlen->setChecked(v.chkBezahlen);
        m_chkBezahlen->setVisible(v.chkBezahlenVisible);
    }
    m_zurueck->setText(v.cmdZurueck);
    m_weiter->setText(v.cmdWeiter);
    m_cancel->setText(v.cmdCancel);
    m_zurueck->setEnabled(v.zurueckEnabled);
    m_weiter->setEnabled(v.weiterEnabled);
    m_cancel->setEnabled(v.cancelEnabled);
    // The text itself is the switch: an empty countdown hides the label, which shares its place
    // with the payment box.
    m_countdown->setText(v.countdown);
    m_countdown->setVisible(!v.countdown.isEmpty());
    m_bar->setVisible(v.progressVisible);
    m_bar->setValue(v.progress);
    // The override cursor is a stack, so it is touched just when the busy state changes. Three
    // refreshes in a row with busy set push one cursor, and the first one without it takes that
    // cursor off again.
    if (v.busy != m_busyCursor) {
        if (v.busy) QApplication::setOverrideCursor(Qt::WaitCursor);
        else QApplication::restoreOverrideCursor();
        m_busyCursor = v.busy;
    }
}

// The base class is deliberately not called, as that would hide the window even if the presenter
// refuses. Once the presenter is closed there is nothing left to ask.
void frmLiveUpdate::reject() {
    // The presenter closes the window through its port when it accepts the Cancel.
    if (!m_p->closed()) m_p->queryClose();
}

void frmLiveUpdate::closeEvent(QCloseEvent* event) {
    // closed() is tested first, so a presenter that has already finished is not asked a second
    // time. If it refuses, the event is ignored and the window stays open.
    if (m_p->closed() || m_p->queryClose()) event->accept();
    else event->ignore();
}

} // namespace hvx
