/*
 * Builds the wizard window and keeps it a plain picture of its presenter's state: a click goes to
 * the frmSearch presenter, and refresh copies the presenter's View back into the widgets. The
 * constructor creates the widgets first, then the presenter, which reaches the window through the
 * SearchViewPort methods mask, refresh, pump and unload. Because the code sets tabs and check
 * marks itself, m_syncing is raised around those writes so that their signals are not taken for
 * user input. m_unloaded lets Form_Unload run once, whether the window ends through unload or
 * through its destructor. Run wraps the whole life of the dialog and turns its outcome into a list
 * number.
 */
#include "main/searchdialog/frmSearchDialog.h"

#include "common/modSprache.h"
#include "main/core/ProgramContext.h"
#include "main/core/WebAddresses.h"
#include "main/core/clsParam.h"
#include "main/online/ChargeAnnouncement.h"
#include "main/online/dlgPayment.h"
#include "main/online/dlgPreSelection.h"
#include "searchform/MaskModel.h"
#include "searchform/RowModel.h"
#include "searchform/views/FitText.h"
#include "searchform/views/Twips.h"
#include "searchform/views/TypedBlanks.h"
#include "searchform/views/ctlSuchmaske2.h"
#include "searchform/views/frmBild.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace hvx {

namespace {

QLabel* label(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromUtf8(name));
    return l;
}

// A row shows its caption's first line; a longer reason (the server's advice, the transfer's
// own message) ends in "…" there and stands whole in the tool tip and the box below.
QString rowText(const QString& caption) {
    // Cuts at the first CR or LF, so "Failed\r\nNo reply" becomes "Failed …". A caption without a
    // line break comes back unchanged and gets no ellipsis.
    const qsizetype end = caption.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (end < 0) return caption;
    return caption.left(end).trimmed() + QStringLiteral(" …");
}

QPushButton* button(QWidget* parent, const char* name) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromUtf8(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // whichever has the focus. With this off, the default button is the one refresh chooses
    // through cmdWeiterDefault.
    b->setAutoDefault(false);
    return b;
}

// The window's height by design, in twips.
constexpr int kFormHeight = 6870;

void setGreen(QPushButton* b, bool green) {
    // An empty style sheet takes the colour away again and gives the button back its normal look.
    b->setStyleSheet(green ? QStringLiteral("QPushButton { background-color: #C0FFC0; }") : QString());
}

} // namespace

frmSearchDialog::frmSearchDialog(ProgramContext& context, QWidget* parent) : QDialog(parent), m_context(context) {
    setObjectName(QStringLiteral("frmSearch"));
    // CustomizeWindowHint with only a title leaves out the close button and the system menu, so
    // the user leaves through the dialog's own buttons or Escape.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The height is only the starting value: keepRowsWhole replaces it when the query page needs
    // more room.
    setFixedSize(views::px(this, 10965), views::px(this, kFormHeight));
    // The class pickers of the form read the classifications of the data edition.
    frmBild::setOrdner(context.IndexPfad);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("TabSearch"));
    outer->addWidget(m_tabs);

    auto* band = new QWidget(this);
    band->setObjectName(QStringLiteral("picHeader"));
    band->setAutoFillBackground(true);
    band->setStyleSheet(QStringLiteral("#picHeader { background: white; }"));
    auto* bandLayout = new QHBoxLayout(band);
    m_lblHeader = label(band, "lblHeader");
    QFont bold = m_lblHeader->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    m_lblHeader->setFont(bold);
    m_lblAktenzeichen = label(band, "lblAktenzeichen");
    m_txtAktenzeichen = new QLineEdit(band);
    m_txtAktenzeichen->setObjectName(QStringLiteral("txtAktenzeichen"));
    m_txtAktenzeichen->setFixedWidth(views::px(this, 2400));
    views::takeBlanksAsTyped(m_txtAktenzeichen);
    bandLayout->addWidget(m_lblHeader, 1);
    bandLayout->addWidget(m_lblAktenzeichen);
    bandLayout->addWidget(m_txtAktenzeichen);
    outer->addWidget(band);

    m_pages = new QStackedWidget(this);
    m_ctlSearch = new ctlSuchmaske2(m_pages);
    m_ctlSearch->setObjectName(QStringLiteral("ctlSearch"));
    m_fraPreSearch = new QWidget(m_pages);
    m_fraPreSearch->setObjectName(QStringLiteral("fraPreSearch"));
    m_fraSearch = new QWidget(m_pages);
    m_fraSearch->setObjectName(QStringLiteral("fraSearch"));
    // The order of these three calls is the page number. refresh casts v.page straight to the
    // stack's index, so the order must match the presenter's page enumeration.
    m_pages->addWidget(m_ctlSearch);
    m_pages->addWidget(m_fraPreSearch);
    m_pages->addWidget(m_fraSearch);
    buildPresearchPage(m_fraPreSearch);
    buildRunPage(m_fraSearch);
    outer->addWidget(m_pages, 1);

    m_lblSuche = label(this, "lblSuche");
    m_lblSuche->setFrameShape(QFrame::Box);
    m_lblSuche->setWordWrap(true);
    m_lblSuche->setAutoFillBackground(true);
    m_lblSuche->setStyleSheet(QStringLiteral("#lblSuche { background: rgb(255,255,192); color: black; }"));
    m_lblSuche->setMinimumHeight(views::px(this, 600));
    // A longer message (the whole reason a register's online part failed) takes the
    // height it needs from the page above.
    m_lblSuche->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    outer->addWidget(m_lblSuche);
    m_pbSearch = new QProgressBar(this);
    m_pbSearch->setObjectName(QStringLiteral("pbSearch"));
    m_pbSearch->setRange(0, 100);
    m_pbSearch->setTextVisible(false);
    outer->addWidget(m_pbSearch);

    auto* buttons = new QHBoxLayout;
    m_cmdSaveAsDefault = button(this, "cmdSaveAsDefault");
    m_cmdClearAll = button(this, "cmdClearAll");
    m_cmdVorauswahl = button(this, "cmdVorauswahl");
    m_cmdZurueck = button(this, "cmdZurück");
    m_cmdWeiter = button(this, "cmdWeiter");
    m_cmdCancel = button(this, "cmdCancel");
    buttons->addWidget(m_cmdSaveAsDefault);
    buttons->addWidget(m_cmdClearAll);
    buttons->addWidget(m_cmdVorauswahl);
    buttons->addStretch(1);
    buttons->addWidget(m_cmdZurueck);
    buttons->addWidget(m_cmdWeiter);
    buttons->addWidget(m_cmdCancel);
    outer->addLayout(buttons);

    // The presenter gets this window as its port, so the widgets above must exist by now: refresh
    // and mask would otherwise use pointers that are not set yet.
    m_presenter = std::make_unique<frmSearch>(context, static_cast<SearchViewPort&>(*this));
    frmSearch* p = m_presenter.get();
    // The online ports are in place before Form_Load runs. Run installs them again when its caller
    // brings a product address or a mail sender.
    installOnline(WebAddresses{}.product);
    if (context.transfer) p->attachTransferMonitor(*context.transfer);
    // The lambdas hold the bare pointer p. That works because m_presenter is set once, here, and
    // lives as long as the dialog; replacing it later would leave the connections pointing at the
    // old object.
    connect(m_cmdWeiter, &QPushButton::clicked, this, [p] { p->cmdWeiter_Click(); });
    connect(m_cmdZurueck, &QPushButton::clicked, this, [p] { p->cmdZurueck_Click(); });
    connect(m_cmdCancel, &QPushButton::clicked, this, [p] { p->cmdCancel_Click(); });
    connect(m_cmdClearAll, &QPushButton::clicked, this, [p] { p->cmdClearAll_Click(); });
    connect(m_cmdSaveAsDefault, &QPushButton::clicked, this, [p] { p->cmdSaveAsDefault_Click(); });
    connect(m_cmdVorauswahl, &QPushButton::clicked, this, [p] { p->cmdVorauswahl_Click(); });
    connect(m_txtAktenzeichen, &QLineEdit::textChanged, this, [p](const QString& t) { p->setAktenzeichen(t); });

    // The first tab added becomes the current one and signals it. The handler is connected only
    // after Form_Load, so neither filling the bar nor loading can look like a tab change by the
    // user.
    m_syncing = true;
    for (int t : {60, 70, 80}) m_tabs->addTab(modSprache::GetText(22, t, context.param.PgmSprache()));
    m_syncing = false;
    m_presenter->Form_Load();
    // textChanged is already connected, so a text that is not empty goes straight back to the
    // presenter through setAktenzeichen, with the same value.
    m_txtAktenzeichen->setText(m_presenter->Aktenzeichen());
    connect(m_tabs, &QTabBar::currentChanged, this, [this, p](int index) {
        // The presenter counts tabs from 1, Qt from 0: the second tab arrives as index 1 and is
        // passed on as 2.
        if (!m_syncing) p->TabSearch_TabChanged(index + 1);
    });
    refresh();
}

frmSearchDialog::~frmSearchDialog() {
    // Covers a dialog that is destroyed without unload. The widgets and the presenter still exist
    // while this body runs, so Form_Unload may use both.
    if (!m_unloaded) m_presenter->Form_Unload();
}

void frmSearchDialog::installOnline(const QString& product, SendMail* mail) {
    SearchOnlinePorts online;
    // Whatever the user chose there, the account's credit may have changed: the main window
    // asks the server again.
    online.payment = std::make_shared<ChargeAnnouncingPayment>(
        m_context, std::make_shared<PaymentDialogPort>(this, [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); }));
    online.product = product;
    // The lambda keeps the bare mail pointer, so the sender must outlive the dialog. Without a
    // sender, preselection stays at its default value.
    if (mail)
        online.preselection = [this, mail](const PreselectionSearch& search, clsLiveUpdate& client, Progress* bar) {
            // While the order waits for the server, the dialog's Cancel is its stop.
            PreselectionWindowView view(this, m_context.param.PgmSprache(), m_context.param.Kontoname(), bar, {},
                                        [this](bool on) { m_presenter->HoldForServer(on); });
            // The order and its progress view are made for this one call and end with it; the
            // presenter stays the owner of the client and the search.
            return PreselectionOrder(m_context, *mail).OrderFromSearchDialog(client, search, view);
        };
    m_presenter->setOnlinePorts(std::move(online));
}

qint16 frmSearchDialog::Run(QWidget* owner, ProgramContext& context, const QString& product, SendMail* mail) {
    frmSearchDialog dialog(context, owner);
    // The constructor has already installed the default product without mail, so this is needed
    // only for a difference. A sender with an empty product still gets the default address.
    if (!product.isEmpty() || mail) dialog.installOnline(product.isEmpty() ? WebAddresses{}.product : product, mail);
    dialog.exec();
    // The list number is read while the dialog still exists, since the presenter goes with it. The
    // decision rests on handedOver, not on the result code of exec.
    return dialog.handedOver() ? dialog.m_presenter->iListe : qint16(0);
}

void frmSearchDialog::buildPresearchPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    m_lwErgebnis = new QTreeWidget(page);
    m_lwErgebnis->setObjectName(QStringLiteral("lwErgebnis"));
    m_lwErgebnis->setRootIsDecorated(false);
    m_lwErgebnis->setColumnCount(4);
    m_lwErgebnis->setHeaderLabels({QStringLiteral("Treffer"), QStringLiteral("Suchwort"), QStringLiteral("Anzahl"),
                                   QStringLiteral("Sort")});
    // The fourth column carries the row's sort text without showing it. The tree does not sort by
    // itself: a header click goes to the presenter, and fillPresearch rebuilds the items when the
    // keys come back in another order.
    m_lwErgebnis->setColumnHidden(3, true);
    m_lwErgebnis->header()->setSectionsClickable(true);
    m_lwErgebnis->header()->setSortIndicatorShown(false);
    layout->addWidget(m_lwErgebnis, 1);
    auto* row = new QHBoxLayout;
    auto* alle = button(page, "cmdAlle");
    alle->setText(QStringLiteral("Alle"));
    auto* keine = button(page, "cmdKeine");
    keine->setText(QStringLiteral("Keine"));
    row->addWidget(alle);
    row->addWidget(keine);
    row->addStretch(1);
    layout->addLayout(row);
    connect(alle, &QPushButton::clicked, this, [this] { m_presenter->cmdAlle_Click(); });
    connect(keine, &QPushButton::clicked, this, [this] { m_presenter->cmdKeine_Click(); });
    // Header sections count from 0 and the presenter's columns from 1, so a click on "Anzahl" is
    // passed on as column 3.
    connect(m_lwErgebnis->header(), &QHeaderView::sectionClicked, this,
            [this](int section) { m_presenter->lwErgebnis_ColumnClick(section + 1); });
    // itemChanged also fires when the program writes an item, so the slot has to tell the user's
    // ticks from those of fillPresearch.
    connect(m_lwErgebnis, &QTreeWidget::itemChanged, this, &frmSearchDialog::onPresearchItemChanged);
}

// The five rows share the page's fixed height. Where their captions wrapped whole do not
// fit it (a long reason, a wide desktop font), each row gets an equal share of lines and a
// caption longer than that ends in "…" there, whole in the tool tip (and the box below).
void frmSearchDialog::fitRunRows() {
    // The cast relies on buildRunPage having given the page a QGridLayout.
    auto* grid = static_cast<QGridLayout*>(m_fraSearch->layout());
    const int spacing = qMax(0, grid->verticalSpacing());
    const QMargins m = grid->contentsMargins();
    // What the five captions may share: the page without its margins, the total line, the time
    // line and seven gaps, one between each pair of neighbours in grid rows 0 to 7.
    const int room = m_fraSearch->height() - m.top() - m.bottom() - m_lblGesamt->sizeHint().height() -
                     m_lblZeit->sizeHint().height() - 7 * spacing;
    int used = 0, rows = 0;
    for (int i = 1; i <= 5; ++i) {
        if (m_rowText[i].isEmpty()) continue;
        QLabel* l = m_lblSearch[i];
        const QFontMetrics fm(l->font());
        // Measures the caption wrapped at the label's present width. The lower limit of 16 is the
        // height of the row's pictures, which a single line in a small font could fall short of.
        used += qMax(16, fm.boundingRect(QRect(0, 0, qMax(1, l->width()), 100000), Qt::TextWordWrap, m_rowText[i]).height());
        ++rows;
    }
    int lines = 1000; // as many as the caption needs
    if (rows > 0 && used > room) {
        const QFontMetrics fm(m_lblSearch[1]->font());
        // The first line costs the font's height, each further one its line spacing. With room 200
        // and 5 rows, a row has 40 pixels; at height 16 and spacing 17 that gives (40 - 16) / 17 +
        // 1 = 2 lines. A page that is too low still gets one line per row.
        lines = qMax(1, (room / rows - fm.height()) / qMax(1, fm.lineSpacing()) + 1);
    }
    // Rows with an empty caption are written too, so that a text from an earlier state does not
    // stay behind.
    for (int i = 1; i <= 5; ++i) views::setFittedText(m_lblSearch[i], m_rowText[i], m_rowTip[i], lines);
}

void frmSearchDialog::buildRunPage(QWidget* page) {
    auto* grid = new QGridLayout(page);
    const QPixmap ok = style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(16, 16);
    const QPixmap err = style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(16, 16);
    // Rows count from 1 as in the presenter's view, so slot 0 of these arrays stays null and must
    // not be used. The "row" property tells apart the labels that share an object name.
    for (int i = 1; i <= 5; ++i) {
        m_picOK[i] = label(page, "picOK");
        m_picOK[i]->setPixmap(ok);
        m_picError[i] = label(page, "picError");
        m_picError[i]->setPixmap(err);
        m_lblSearch[i] = label(page, "lblSearch");
        // A row that failed names its reason: its first line wraps instead of ending
        // mid-word; the whole reason stands in the box below the rows.
        m_lblSearch[i]->setWordWrap(true);
        m_lblAnz[i] = label(page, "lblAnz");
        m_lblAnz[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        for (QLabel* l : {m_picOK[i], m_picError[i], m_lblSearch[i], m_lblAnz[i]})
            l->setProperty("row", i);
        auto* pics = new QHBoxLayout;
        pics->addWidget(m_picOK[i]);
        pics->addWidget(m_picError[i]);
        grid->addLayout(pics, i - 1, 0);
        grid->addWidget(m_lblSearch[i], i - 1, 1);
        grid->addWidget(m_lblAnz[i], i - 1, 2);
    }
    // The arrow is left out of the grid: refresh places it by hand over the picture cell of the
    // row in work, so it takes no room and moves no caption.
    m_picInUse = label(page, "picInUse");
    m_picInUse->setPixmap(style()->standardIcon(QStyle::SP_ArrowRight).pixmap(16, 16));
    m_picInUse->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_lblGesamt = label(page, "lblGesamt");
    QFont bold = m_lblGesamt->font();
    bold.setBold(true);
    m_lblGesamt->setFont(bold);
    m_lblAnzGesamt = label(page, "lblAnzGesamt");
    m_lblAnzGesamt->setFont(bold);
    m_lblAnzGesamt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lblZeit = label(page, "lblZeit");
    grid->addWidget(m_lblGesamt, 6, 1);
    grid->addWidget(m_lblAnzGesamt, 6, 2);
    grid->addWidget(m_lblZeit, 7, 2, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    views::refitOn(page, [this] { fitRunRows(); });
    // The picture column keeps its width when no picture shows, so that the mark of the
    // row in work never lies over the row's caption.
    grid->setColumnMinimumWidth(0, 2 * 16 + grid->horizontalSpacing() + 2);
    grid->setColumnMinimumWidth(2, views::px(this, 1500));
    // Row 8 holds nothing and takes up the spare height, which keeps the rows above it together at
    // the top.
    grid->setRowStretch(8, 1);
}

MaskModel& frmSearchDialog::mask() { return m_ctlSearch->model(); }

void frmSearchDialog::fillPresearch() {
    const auto& rows = m_presenter->view().presearch;
    m_syncing = true;
    // Items are rebuilt only when the number or the order of the keys differs. Otherwise they
    // stay, and with them the scroll position and the selection, although refresh comes through
    // here often.
    bool same = size_t(m_lwErgebnis->topLevelItemCount()) == rows.size();
    for (size_t i = 0; same && i < rows.size(); ++i)
        same = m_lwErgebnis->topLevelItem(int(i))->data(0, Qt::UserRole).toString() == rows[i].key;
    if (!same) {
        m_lwErgebnis->clear();
        for (const auto& r : rows) {
            auto* item = new QTreeWidgetItem(m_lwErgebnis, {r.hit, r.word, r.count, r.sort});
            item->setData(0, Qt::UserRole, r.key);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    // Check marks are written for kept items as well, since the presenter can change them all at
    // once through "Alle" and "Keine".
    for (size_t i = 0; i < rows.size(); ++i)
        m_lwErgebnis->topLevelItem(int(i))->setCheckState(0, rows[i].checked ? Qt::Checked : Qt::Unchecked);
    // Before the page has been laid out its viewport has no useful width, so the dialog's width
    // stands in. The two text columns share what is left: with 700 pixels and 120 for the reserved
    // 1850 twips, each gets (700 - 120) / 2 = 290.
    const int width = m_lwErgebnis->viewport()->width() > 100 ? m_lwErgebnis->viewport()->width() : this->width() - 20;
    m_lwErgebnis->setColumnWidth(0, (width - views::px(this, 1850)) / 2);
    m_lwErgebnis->setColumnWidth(1, (width - views::px(this, 1850)) / 2);
    m_lwErgebnis->setColumnWidth(2, views::px(this, 1500));
    m_syncing = false;
}

void frmSearchDialog::onPresearchItemChanged(QTreeWidgetItem* item, int column) {
    // The check box sits in column 0, so changes in other columns are no ticks. The index passed
    // on counts from 0, like the rows of view().presearch.
    if (m_syncing || column != 0) return;
    m_presenter->setPresearchChecked(m_lwErgebnis->indexOfTopLevelItem(item), item->checkState(0) == Qt::Checked);
}

void frmSearchDialog::refresh() {
    // m_presenter is still null while the frmSearch constructor runs, so a refresh called from
    // there has nothing to show yet.
    if (!m_presenter) return;
    const frmSearch::View& v = m_presenter->view();
    setWindowTitle(v.caption);
    m_syncing = true;
    // A tab number outside 1 to 3 leaves the selection alone. m_syncing keeps the move from
    // returning to the presenter as a tab change.
    if (v.tab >= 1 && v.tab <= 3 && m_tabs->currentIndex() != v.tab - 1) m_tabs->setCurrentIndex(v.tab - 1);
    m_syncing = false;
    m_tabs->setEnabled(v.tabEnabled);
    m_lblHeader->setText(v.header);
    m_lblAktenzeichen->setText(v.lblAktenzeichenText);
    m_lblAktenzeichen->setVisible(v.aktenzeichenVisible);
    m_txtAktenzeichen->setVisible(v.aktenzeichenVisible);
    m_pages->setCurrentIndex(int(v.page));
    m_lblSuche->setText(v.lblSuche);
    m_pbSearch->setVisible(v.pbVisible);
    // QProgressBar ignores a value outside its range and would keep showing the old one, hence the
    // limits.
    m_pbSearch->setValue(qBound(0, v.pbValue, 100));
    // A reply that keeps the program waiting shows its countdown on the bar itself.
    m_pbSearch->setTextVisible(!v.pbText.isEmpty());
    m_pbSearch->setFormat(v.pbText.isEmpty() ? QStringLiteral("%p%") : v.pbText);
    m_pbSearch->setToolTip(v.pbToolTip);
    const std::pair<QPushButton*, std::pair<QString, bool>> buttons[] = {
        {m_cmdSaveAsDefault, {v.cmdSaveAsDefaultCaption, v.cmdSaveAsDefault}},
        {m_cmdClearAll, {v.cmdClearAllCaption, v.cmdClearAll}},
        {m_cmdVorauswahl, {v.cmdVorauswahlCaption, v.cmdVorauswahl}},
        {m_cmdZurueck, {v.cmdZurueckCaption, v.cmdZurueck}},
        {m_cmdWeiter, {v.cmdWeiterCaption, v.cmdWeiter}},
        {m_cmdCancel, {v.cmdCancelCaption, v.cmdCancel}}};
    for (const auto& [b, state] : buttons) {
        b->setText(state.first);
        b->setEnabled(state.second);
    }
    m_cmdWeiter->setDefault(v.cmdWeiterDefault);
    setGreen(m_cmdWeiter, v.cmdWeiterGreen);
    setGreen(m_cmdVorauswahl, v.cmdVorauswahlGreen);
    for (int i = 1; i <= 5; ++i) {
        const frmSearch::RunRow& r = v.rows[size_t(i)];
        // The caption is only stored here. fitRunRows puts it into the label after the loop, once
        // the texts of all five rows are known and the room can be shared.
        m_rowText[i] = rowText(r.caption);
        m_rowTip[i] = r.error ? r.caption : QString();
        m_lblAnz[i]->setText(r.count);
        // The bold font must be set before fitRunRows, which measures the captions with the
        // label's font.
        QFont f = m_lblSearch[i]->font();
        f.setBold(r.bold);
        m_lblSearch[i]->setFont(f);
        const QString colour = r.red ? QStringLiteral("color: rgb(255,0,0);") : QStringLiteral("color: black;");
        m_lblSearch[i]->setStyleSheet(colour);
        m_lblAnz[i]->setStyleSheet(colour);
        // The row in work shows the arrow at this place, so its OK mark is held back until the
        // work moves on.
        m_picOK[i]->setVisible(r.ok && v.inUseRow != i);
        m_picError[i]->setVisible(r.error);
    }
    fitRunRows();
    if (v.inUseRow >= 1 && v.inUseRow <= 5) {
        m_picInUse->setVisible(true);
        // The first cell of the row's picture column: where its OK mark shows.
        auto* grid = static_cast<QGridLayout*>(m_fraSearch->layout());
        const QRect cell = grid->cellRect(v.inUseRow - 1, 0);
        // Centres the 16 pixel arrow in the cell: a cell 24 high puts it 4 pixels down. A grid
        // that has not been laid out yet gives no valid rectangle, and the place of the OK mark is
        // used instead.
        m_picInUse->setGeometry(cell.isValid() ? QRect(cell.topLeft() + QPoint(0, (cell.height() - 16) / 2), QSize(16, 16))
                                               : m_picOK[v.inUseRow]->geometry());
        m_picInUse->raise();
    } else {
        m_picInUse->setVisible(false);
    }
    m_lblGesamt->setText(v.lblGesamt);
    m_lblAnzGesamt->setText(v.lblAnzGesamt);
    m_lblZeit->setText(v.lblZeit);
    // The list is also kept filled while another page shows, as long as the presenter has words.
    // With none left, old items are removed.
    if (v.page == frmSearch::PagePresearch || !v.presearch.empty()) fillPresearch();
    else if (m_lwErgebnis->topLevelItemCount()) m_lwErgebnis->clear();
    // Comes last because the status text set above decides how much height the pages lose.
    keepRowsWhole();
}

void frmSearchDialog::keepRowsWhole() {
    // The status line takes the height its text needs from the page above it. The query
    // page keeps its rows whole: what the page cannot spare, the window grows by (downwards,
    // moving up where the screen ends), and it is back to its design height once the text
    // needs no more. The other pages fit their rows to the height they get.
    const int design = views::px(this, kFormHeight);
    int target = design;
    if (m_pages->currentWidget() == m_ctlSearch && layout()) {
        // Applies the new status text to the layout first; otherwise the page height read next
        // would be that of the previous text.
        layout()->activate();
        // Adds what the rows lack to the present height: at a height of 458, rows needing 400 and
        // a page of 380 give 478. With room to spare the sum falls, but never below the design
        // height.
        target = std::max(design, height() + m_ctlSearch->rowsHeight() - m_pages->height());
    }
    if (target == height()) return;
    setFixedHeight(target);
    if (layout()) layout()->activate();
    if (const QScreen* s = screen(); s && isVisible()) {
        // The frame counts with its title bar. If it reaches 60 pixels below the usable screen,
        // the window moves up by 60, but not past the upper edge, where the title would be lost.
        const int below = frameGeometry().bottom() - s->availableGeometry().bottom();
        if (below > 0) move(x(), std::max(s->availableGeometry().top(), y() - below));
    }
}

void frmSearchDialog::pump() {
    // Lets the window repaint and take clicks during long work, for about 20 ms at most. Input is
    // handled too, so a button's presenter method can run inside the presenter call that pumped;
    // callers must expect their state to have changed afterwards.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void frmSearchDialog::unload() {
    if (m_unloaded) return;
    // Set before Form_Unload, so that a second unload from within it, or the destructor later,
    // does not run it again.
    m_unloaded = true;
    m_presenter->Form_Unload();
    done(handedOver() ? QDialog::Accepted : QDialog::Rejected);
}

void frmSearchDialog::reject() {
    // Escape and the window's close request act as the Cancel button.
    if (m_unloaded) return QDialog::reject();
    // While the presenter has Cancel disabled, Escape does nothing either.
    if (m_cmdCancel->isEnabled()) m_presenter->cmdCancel_Click();
}

void frmSearchDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The first row takes the focus once the window has settled.
    QTimer::singleShot(300, this, [this] {
        // The timer belongs to the dialog and lapses with it. The form may have no first row at
        // that moment, so the pointer is tested.
        if (RowModel* row = m_ctlSearch->model().Eingabezeile(1)) row->SetFocusValue();
    });
}

} // namespace hvx
