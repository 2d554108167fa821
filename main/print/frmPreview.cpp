/*
 * Puts the pages of a print run into a dialog and carries the user's commands back to the run.
 * Drucken hands the job to a fresh presenter; for a preview a single-shot timer later calls Druck
 * on it, and refreshPages then makes the preview widget ask paintPages for the finished pages.
 * While Druck runs, the window's own progress and pump objects keep the bar and the event loop
 * going, so the window can be closed in the middle of a run. Window and presenter share one cancel
 * token, through which closing reaches the run. The free functions at the end wrap the window for
 * callers that want a job or a direct print done in one call.
 */
#include "main/print/frmPreview.h"

#include "common/modSprache.h"
#include "common/ProgrammName.h"
#include "main/core/clsParam.h"
#include "main/print/KeinDrucker.h"
#include "main/print/PrintRender.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include "platform/ErrorPrompt.h"
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace hvx::print {

// Lets a run drive the window's bar through the Progress interface. The bar belongs to the dialog
// and is only pointed to here; values are clamped, so 120 shows as 100.
class frmPreview::BarProgress : public Progress {
public:
    explicit BarProgress(QProgressBar* bar) : m_bar(bar) {}
    void setValue(int value) override { m_bar->setValue(qBound(0, value, 100)); }
    void setToolTip(const QString& text) override { m_bar->setToolTip(text); }
    void setVisible(bool visible) override { m_bar->setVisible(visible); }

private:
    QProgressBar* m_bar;
};

// Lets the window repaint and react between marks, and shows pages as they are done.
class frmPreview::Pump : public EventPump {
public:
    explicit Pump(frmPreview& window) : m_window(window) {}
    void pump() override {
        QCoreApplication::processEvents();
        // The first page is shown as soon as it is done; the rest when the run ends (each
        // refresh draws every page again).
        const PrintDocument* doc = m_window.presenter().document();
        // refreshPages sets m_shownPages to the page count, so this condition turns false after
        // the first refresh and later marks cost no redraw.
        if (doc && m_window.m_shownPages == 0 && !doc->pages().isEmpty()) m_window.refreshPages();
    }

private:
    frmPreview& m_window;
};

namespace {

// The window's size in twips when no placement is stored.
constexpr int kDesignWidth = 8010;
// At 96 dpi the design size of 8010 x 10110 twips becomes 534 x 674 pixels.
constexpr int kDesignHeight = 10110;

// There are 1440 twips to the inch, so at 96 dpi one pixel is 15 twips.
int toPixels(qint32 twips, qreal dpi) {
    return qRound(twips * dpi / 1440.0);
}

// Inverse of toPixels up to rounding: 534 pixels at 96 dpi give 8010 twips again.
qint32 toTwips(int pixels, qreal dpi) {
    return qint32(qRound(pixels * 1440.0 / dpi));
}

} // namespace

// The order is fixed: applyZoom picks the view by the position in this list, so both languages and
// the switch there must stay in step.
QStringList frmPreview::zoomChoices(const QString& sprache) {
    const QString list = sprache == u"DE" ? QStringLiteral("Ganze &Seite|Seiten&breite|&Zwei Seiten|Üb&ersicht")
                                          : QStringLiteral("Whole &Page|Page &Width|&Two Pages|Thumb&nail");
    return list.split(u'|');
}

frmPreview::frmPreview(PrintContext context, QWidget* parent) : QDialog(parent), m_context(std::move(context)) {
    setObjectName(QStringLiteral("frmPreview"));
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setFullPage(true);
    m_preview = new QPrintPreviewWidget(m_printer.get(), this);
    m_preview->setObjectName(QStringLiteral("prn"));
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("cboZoom"));
    // A combo box would show the mnemonic marks as plain ampersands, so they are taken out here.
    for (QString choice : zoomChoices(m_context.param.PgmSprache())) m_zoom->addItem(choice.remove(u'&'));
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("pbFortschritt"));
    m_progressBar->setRange(0, 100);
    m_progressBar->setVisible(false);

    const bool de = m_context.param.PgmSprache() == u"DE";
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Inside a dialog push buttons are auto-default, and Enter in the page number field would
        // otherwise press one of them.
        b->setAutoDefault(false);
        return b;
    };
    m_print = button("cmdDrucken", de ? QStringLiteral("&Drucken") : QStringLiteral("&Print"));
    m_back = button("cmdZurueck", QStringLiteral("<"));
    m_forward = button("cmdVor", QStringLiteral(">"));
    m_back->setToolTip(de ? QStringLiteral("Vorige Seite") : QStringLiteral("Previous page"));
    m_forward->setToolTip(de ? QStringLiteral("Nächste Seite") : QStringLiteral("Next page"));
    m_page = new QSpinBox(this);
    m_page->setObjectName(QStringLiteral("txtSeite"));
    // The value 0 stands for "no pages yet"; showPageNumbers opens the range once there are some.
    m_page->setRange(0, 0);
    m_pages = new QLabel(this);
    m_pages->setObjectName(QStringLiteral("lblSeiten"));
    m_close = button("cmdSchliessen", de ? QStringLiteral("S&chließen") : QStringLiteral("&Close"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(m_print);
    bar->addWidget(m_zoom);
    bar->addSpacing(12);
    bar->addWidget(m_back);
    bar->addWidget(m_page);
    bar->addWidget(m_pages);
    bar->addWidget(m_forward);
    bar->addStretch(1);
    bar->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(m_preview, 1);
    layout->addWidget(m_progressBar);

    m_barProgress = std::make_unique<BarProgress>(m_progressBar);
    m_pump = std::make_unique<Pump>(*this);
    // presenter() and the paint and refresh paths dereference m_presenter unchecked, so one must
    // exist before the first job arrives.
    m_presenter = std::make_unique<frmPreviewPresenter>(m_context);

    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* p) { paintPages(p); });
    connect(m_zoom, &QComboBox::activated, this, [this](int index) { applyZoom(index); });
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, [this] { showPageNumbers(); });
    connect(m_back, &QPushButton::clicked, this, [this] { m_preview->setCurrentPage(m_preview->currentPage() - 1); showPageNumbers(); });
    connect(m_forward, &QPushButton::clicked, this, [this] { m_preview->setCurrentPage(m_preview->currentPage() + 1); showPageNumbers(); });
    // Typing or stepping a number jumps to that page. 0 is the empty state and no page, and a
    // number equal to the current page needs no jump.
    connect(m_page, &QSpinBox::valueChanged, this, [this](int page) {
        if (page >= 1 && page != m_preview->currentPage()) m_preview->setCurrentPage(page);
        showPageNumbers();
    });
    connect(m_print, &QPushButton::clicked, this, [this] { printPages(); });
    connect(m_close, &QPushButton::clicked, this, [this] { close(); });
    m_prnTimer.setSingleShot(true);
    // Druck runs inside this timeout and returns only when the run has ended; the refresh after it
    // brings in the pages laid out since the first one was shown.
    connect(&m_prnTimer, &QTimer::timeout, this, [this]() {
        m_presenter->Druck();
        refreshPages();
    });

    setWindowTitle(modSprache::GetText(5, 0, m_context.param.PgmSprache()));
    restorePlacement();
}

// Defined here because the unique_ptr members need the full types of BarProgress and Pump, which
// the header only declares.
frmPreview::~frmPreview() = default;

void frmPreview::Drucken(const PrintJob& job) {
    if (job.Vorschau) {
        // A preview shows its progress in this window and keeps it alive between marks.
        PrintContext ctx = m_context;
        // Only the copy gets the window's progress and pump; m_context keeps the caller's for jobs
        // without a preview. The cancel token is a reference, so the copy still shares it with
        // closeEvent.
        ctx.progress = m_barProgress.get();
        ctx.pump = m_pump.get();
        m_presenter = std::make_unique<frmPreviewPresenter>(ctx);
        // For a preview this only stores the job and marks it as pending. The timer below does its
        // work once an event loop runs, normally that of exec().
        m_presenter->Drucken(job);
        m_prnTimer.start(100);
        return;
    }
    m_presenter = std::make_unique<frmPreviewPresenter>(m_context);
    m_presenter->Drucken(job);
}

// The layout is done inside the call, without timer or pump, so the page is ready before the
// window is shown.
void frmPreview::DirektVorschau(const QString& rtf) {
    m_presenter = std::make_unique<frmPreviewPresenter>(m_context);
    m_presenter->DirektLayout(rtf);
    refreshPages();
}

void frmPreview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The combo box signals only choices made by the user, so the preselected first entry has to
    // be applied by hand.
    applyZoom(m_zoom->currentIndex());
    updatePrintButton();
}

// Asks for the printers anew on each call, because one can be added or removed while the window is
// open.
void frmPreview::updatePrintButton() {
    const bool da = druckerEingerichtet(printers());
    m_print->setEnabled(da);
    m_print->setToolTip(da ? QString() : keinDruckerKurztext(m_context.param.PgmSprache()));
}

void frmPreview::refreshPages() {
    const PrintDocument* doc = m_presenter->document();
    if (doc) {
        // The preview paints on m_printer, so the paper and margins of the document must be set
        // before updatePreview requests the pages. Without a document the widget is still updated
        // and paintPages draws nothing.
        applyPageSetup(*m_printer, doc->setup());
        m_shownPages = int(doc->pages().size());
    }
    m_preview->updatePreview();
    updatePrintButton();
}

void frmPreview::showPageNumbers() {
    const int count = m_preview->pageCount();
    // The current page is forced into 1 to count, or is 0 when there are no pages. With 5 pages
    // and page 1 current, back is off and forward is on; with none, both are off.
    const int current = count > 0 ? qBound(1, m_preview->currentPage(), count) : 0;
    {
        // Changing range or value would emit valueChanged, whose handler jumps to a page and calls
        // this method again.
        const QSignalBlocker block(m_page);
        m_page->setRange(count > 0 ? 1 : 0, count);
        m_page->setValue(current);
    }
    const bool de = m_context.param.PgmSprache() == u"DE";
    m_pages->setText((de ? QStringLiteral("von %1") : QStringLiteral("of %1")).arg(count));
    m_back->setEnabled(current > 1);
    m_forward->setEnabled(current < count);
}

void frmPreview::printPages() {
    // A pending preview has a job but no run yet, and without a document there is nothing to
    // print.
    if (m_presenter->previewPending() || !m_presenter->document()) return;
    m_presenter->PrintLaidOut();
    const PrintOutcome& outcome = m_presenter->outcome();
    if (outcome.noPrinter) {
        // The printer went away since the window opened.
        errorPrompt().ask(windowTitle(), printerMessage(), PromptButtons::OK, PromptIcon::Critical);
        updatePrintButton();
    }
}

void frmPreview::paintPages(QPrinter* printer) {
    const PrintDocument* doc = m_presenter->document();
    if (!doc) return;
    // Draws the whole document each time the widget asks, which is why refreshes are kept rare
    // during a run.
    renderPages(*printer, doc->pages());
}

// The index is the position in zoomChoices. An index outside 0 to 3, such as -1 for no selection,
// leaves the view as it is.
void frmPreview::applyZoom(int index) {
    switch (index) {
    case 0:
        m_preview->setViewMode(QPrintPreviewWidget::SinglePageView);
        m_preview->setZoomMode(QPrintPreviewWidget::FitInView);
        break;
    case 1:
        m_preview->setViewMode(QPrintPreviewWidget::SinglePageView);
        m_preview->setZoomMode(QPrintPreviewWidget::FitToWidth);
        break;
    case 2:
        m_preview->setViewMode(QPrintPreviewWidget::FacingPagesView);
        m_preview->setZoomMode(QPrintPreviewWidget::FitInView);
        break;
    case 3:
        m_preview->setViewMode(QPrintPreviewWidget::AllPagesView);
        break;
    default:
        break;
    }
}

// During a run this is called from within the pump, with Druck still on the call stack. Nothing
// may be torn down here; the run sees the flag after the pump returns.
void frmPreview::closeEvent(QCloseEvent* event) {
    // Closing is never refused; a running run stops at its next test of the flag.
    m_context.cancel.requestCancel();
    if (m_context.vendor) m_context.vendor->interrupt();
    // Stops a preview whose run has not begun, since Druck would set up the page before it first
    // tests the flag.
    m_prnTimer.stop();
    storePlacement();
    QCoreApplication::processEvents();
    QDialog::closeEvent(event);
}

void frmPreview::restorePlacement() {
    clsParam& p = m_context.param;
    const qreal dpi = logicalDpiX();
    // A zero in one of the four values counts as "nothing stored" and leads to the centred design
    // size below.
    if (p.PreviewTop() != 0 && p.PreviewLeft() != 0 && p.PreviewWidth() != 0 && p.PreviewHeight() != 0) {
        setGeometry(toPixels(p.PreviewLeft(), dpi), toPixels(p.PreviewTop(), dpi), toPixels(p.PreviewWidth(), dpi),
                    toPixels(p.PreviewHeight(), dpi));
        // The geometry is set first, so that it is the size the window returns to when it is no
        // longer maximized.
        if (p.PreviewState() == 2) setWindowState(windowState() | Qt::WindowMaximized);
        return;
    }
    resize(toPixels(kDesignWidth, dpi), toPixels(kDesignHeight, dpi));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // On a 1920 x 1080 screen at the origin a 534 x 674 window lands at 693, 203.
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

void frmPreview::storePlacement() {
    // A minimized window leaves the stored placement untouched, state included.
    if (isMinimized()) return;
    clsParam& p = m_context.param;
    const qreal dpi = logicalDpiX();
    // A maximized window stores only its state, so the last normal position and size survive.
    // State 2 means maximized, as restorePlacement reads it.
    if (!isMaximized()) {
        const QRect g = geometry();
        p.setPreviewTop(toTwips(g.top(), dpi));
        p.setPreviewLeft(toTwips(g.left(), dpi));
        p.setPreviewHeight(toTwips(g.height(), dpi));
        p.setPreviewWidth(toTwips(g.width(), dpi));
    }
    p.setPreviewState(isMaximized() ? 2 : 0);
}

PrintOutcome runPrintJob(const PrintJob& job, const PrintContext& context, QWidget* parent) {
    frmPreview window(context, parent);
    window.Drucken(job);
    // exec() returns only after a run still on the stack has unwound, so the outcome read next is
    // settled. It is copied out before the window is destroyed.
    if (job.Vorschau) window.exec();
    return window.presenter().outcome();
}

PrintOutcome direktDrucken(const PrintContext& context, const QString& rtf, QWidget* parent) {
    PrinterPort& port = context.printers ? *context.printers : systemPrinters();
    if (!druckerEingerichtet(port)) {
        keinDruckerHinweis(context.param.PgmSprache());
        frmPreview window(context, parent);
        window.DirektVorschau(rtf);
        window.exec();
        // Built by hand, because the window only laid the page out and its own outcome says
        // nothing about a missing printer.
        PrintOutcome outcome;
        outcome.noPrinter = true;
        return outcome;
    }
    frmPreviewPresenter presenter(context);
    presenter.DirektDrucken(rtf);
    return presenter.outcome();
}

// A written outcome produces no message. Here every language other than "EN" gets the German text,
// and the failure's own text follows after a blank line.
void direktDruckMelden(const PrintOutcome& outcome, const QString& sprache) {
    if (outcome.noPrinter) {
        keinDruckerHinweis(sprache);
    } else if (!outcome.written) {
        QString text = sprache == u"EN" ? QStringLiteral("The document could not be printed.")
                                        : QStringLiteral("Das Dokument konnte nicht gedruckt werden.");
        if (!outcome.exportError.isEmpty()) text += QStringLiteral("\n\n") + outcome.exportError;
        errorPrompt().ask(ProgrammName(), text, PromptButtons::OK, PromptIcon::Critical);
    }
}

} // namespace hvx::print
