/*
 * Drives the panel that shows the mark behind a third-level tree node, with a rich text box and an
 * office register page as two pages of one stack. ShowMarke does the main work in guarded steps:
 * it reads the tree key, completes the record, decides which tools apply, then renders the text or
 * hands over to ShowPatentamt. Which page the stack shows is itself the state that printing, the
 * online tools and ShowMarke go by, so a switch of page has to come before calls that depend on
 * it. The combo handlers end in showAgain, which renders the selected mark anew.
 */
#include "main/browser/MarkView.h"

#include "common/ProgrammName.h"
#include "common/clsBestaende.h"
#include "common/modImage.h"
#include "common/modSprache.h"
#include "main/browser/CoverSheetView.h"
#include "main/browser/ResultBrowser.h"
#include "main/browser/RichTextClipboard.h"
#include "main/core/ProgramContext.h"
#include "main/core/clsParam.h"
#include "platform/ErrorPrompt.h"
#include "platform/RuntimeError.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace hvx::browser {

namespace {

// These search types switch off the display combos, the online tools and the office tool in
// ShowMarke.
bool ownColumnsList(qint32 typ) {
    return typ == hvx_recherche_Firmen || typ == hvx_recherche_Domain || typ == hvx_recherche_Titel ||
           typ == hvx_recherche_Slogans;
}

// The leading number of a text ("  12" gives 12), rounded; no number gives 0.
int leadingNumber(const QString& text) {
    // "12.6 pt" is cut to "12.6" and gives 13. Halves go to the even neighbour in the default
    // rounding mode, so "10.5" gives 10. A text such as "1.2.3" does not convert and gives 0.
    const QString t = text.trimmed();
    qsizetype n = 0;
    while (n < t.size() && (t.at(n).isDigit() || t.at(n) == u'.')) ++n;
    bool ok = false;
    const double v = t.left(n).toDouble(&ok);
    return ok ? int(std::nearbyint(v)) : 0;
}

// Done also covers a failed action the user chose to ignore, so a caller can't take it as proof
// that the action ran to its end.
enum class Step { Done, Abort };

// One step under the view's error report: Retry runs it again, Ignore goes on, Abort ends.
Step run(const std::function<void()>& action) {
    // Retry starts the action again from its first statement, so an action has to bear being run
    // after a partial run. Exceptions other than RuntimeError pass through to the caller.
    for (;;) {
        try {
            action();
            return Step::Done;
        } catch (const RuntimeError& e) {
            const PromptAnswer a = errorPrompt().ask(
                QStringLiteral("VANTREL"),
                QStringLiteral("Ein Fehler ist aufgetreten!\r\n\r\nModul:         frmMain.ShowMarke\r\nFehler:        ") +
                    QString::number(e.number()) + QStringLiteral("\r\nBeschreibung:  ") + e.description(),
                PromptButtons::AbortRetryIgnore, PromptIcon::Critical);
            if (a == PromptAnswer::Retry) continue;
            if (a == PromptAnswer::Ignore) return Step::Done;
            // Takes off one override cursor, so that an abort doesn't leave a wait cursor behind.
            // Qt ignores the call when none is set.
            QApplication::restoreOverrideCursor();
            return Step::Abort;
        }
    }
}

} // namespace

// Without a panel from the caller the view makes its own under the browser's window. The browser
// is held by reference and must outlive the view.
MarkView::MarkView(ResultBrowser& browser, QWidget* panel) : m_browser(browser), m_panel(panel) {
    if (!m_panel) m_panel = new QWidget(&browser.window());
    m_layout = new QVBoxLayout(m_panel);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_stack = new QStackedWidget(m_panel);
    m_rtf = new QTextEdit(m_stack);
    m_rtf->setObjectName(QStringLiteral("rtf"));
    m_rtf->setReadOnly(true);
    m_rtf->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_rtf->setContextMenuPolicy(Qt::CustomContextMenu);
    m_stack->addWidget(m_rtf);
    if (const auto& office = browser.ports().officeView) m_tmb = office->widget();
    if (!m_tmb) m_tmb = new QWidget(m_stack);
    // From here the stack is the Qt parent of the office view's widget and deletes it along with
    // itself.
    m_tmb->setParent(m_stack);
    m_tmb->setObjectName(QStringLiteral("TMB"));
    m_stack->addWidget(m_tmb);
    m_stack->setCurrentWidget(m_rtf);
    m_layout->addWidget(m_stack, 1);

    m_popCopy = new QMenu(m_rtf);
    m_popCopy->setObjectName(QStringLiteral("mnuPopCopy"));
    QAction* copy = m_popCopy->addAction(modSprache::GetText(1, 650));
    copy->setObjectName(QStringLiteral("mnuPopCopyCopy"));
    connect(copy, &QAction::triggered, this, [this] { mnuPopCopyCopy_Click(); });
    connect(m_rtf, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The text is fetched again at each opening, so the menu follows a text that has changed
        // since construction.
        m_popCopy->actions().first()->setText(modSprache::GetText(1, 650));
        // For a scroll area such as QTextEdit, Qt gives the position in viewport coordinates,
        // hence the viewport does the mapping.
        const QPoint at = m_rtf->viewport()->mapToGlobal(pos);
        if (m_browser.ports().popup) m_browser.ports().popup(m_popCopy, at);
        else m_popCopy->exec(at);
    });
}

// No separate flag exists: the stack's current page is the state.
bool MarkView::officeState() const { return m_stack->currentWidget() == m_tmb; }

void MarkView::attachToolbar() {
    BrowserCommands* c = m_browser.commands();
    // ShowMarke calls this on each run, so it waits quietly until the window has its tool bar. The
    // m_attached flag keeps the signals from being connected twice, which would run each handler
    // twice.
    if (!c || m_attached || !c->ctlToolBarMarke()) return;
    m_attached = true;
    m_layout->insertWidget(0, c->ctlToolBarMarke());
    c->ctlToolBarMarke()->show();
    // currentIndexChanged also fires when code changes the index, so a change that must not render
    // the mark again needs a signal blocker, as in cboAnsicht_Click.
    connect(c->cboAnsicht(), &QComboBox::currentIndexChanged, this, [this] { cboAnsicht_Click(); });
    connect(c->cboFontName(), &QComboBox::currentIndexChanged, this, [this] { cboFontName_Click(); });
    connect(c->cboFontSize(), &QComboBox::currentIndexChanged, this, [this] { cboFontSize_Click(); });
    connect(c->cboSprache(), &QComboBox::currentIndexChanged, this, [this] { cboSprache_Click(); });
    c->setMarkToolCommand([this](const QString& key) { ctlToolBarMarke_Click(key); });
    setTool("back", true);
    setTool("print", true);
    EnableOnlineTools();
    // Stays off until ShowMarke has checked the office and format of a mark.
    setTool("patentamt", false);
}

void MarkView::EnableOnlineTools() {
    BrowserCommands* c = m_browser.commands();
    if (!c) return;
    // Updates and translations need the vendor client; they work on the text they change.
    const bool text = !officeState() && !m_ownColumns;
    setTool("liveupdate", text && c->liveUpdateCommand());
    setTool("translate", text && c->translateCommand());
}

void MarkView::setTool(const char* key, bool enabled) {
    if (BrowserCommands* c = m_browser.commands())
        if (QAction* a = c->markTool(QString::fromLatin1(key))) a->setEnabled(enabled);
}

// Leaves out the language combo: it stays usable for lists with their own columns, and the office
// page switch sets it separately.
void MarkView::setCombosEnabled(bool enabled) {
    if (BrowserCommands* c = m_browser.commands())
        for (QComboBox* box : {c->cboAnsicht(), c->cboFontName(), c->cboFontSize()})
            if (box) box->setEnabled(enabled);
}

QString MarkView::language() const {
    BrowserCommands* c = m_browser.commands();
    // A missing combo counts as entry 0 and gives "DE"; a combo with no selection has index -1 and
    // gives the blank language.
    const int i = c && c->cboSprache() ? c->cboSprache()->currentIndex() : 0;
    return i == 0 ? QStringLiteral("DE") : i == 1 ? QStringLiteral("EN") : QString();
}

void MarkView::ShowMarke(QTreeWidgetItem* node, bool translated) {
    attachToolbar();
    QTreeWidgetItem* selected = m_browser.selectedNode();
    // The record comes from node, but the selected node must be on level 3 as well, since its text
    // may be rewritten below.
    if (!node || m_browser.Tree()->topLevelItemCount() == 0 || !selected || ResultBrowser::level(selected) != 3) return;
    QString sprache = language();
    const std::optional<TreeKey> parsed = ExtractTreeKeys(ResultBrowser::keyOf(node));
    if (!parsed) {
        errorPrompt().ask(ProgrammName(), QStringLiteral("Fehler beim Extrahieren der TreeKeys"), PromptButtons::OK,
                          PromptIcon::Critical);
        return;
    }
    const TreeKey k = *parsed;
    clsResult& r = m_browser.result();
    std::shared_ptr<clsMarken> marken;
    // The shared pointer keeps the marks alive while m refers to them. If the user ignores an
    // error here, marken is still null and there is nothing to show.
    if (run([&] { marken = r.Bestand(k.ldx)->Marken(k.bdx); }) == Step::Abort || !marken) return;
    clsMarken& m = *marken;
    const auto& vendor = m_browser.ports().vendor;

    // Complete the record; what arrives is saved with the result.
    if (run([&] {
            const qint32 format = m.Format(k.mdx);
            if (!vendor) return;
            // Slots below 100 fetch the full record when the format is negative, or when it is 4
            // with a blank StringVar; slots from 100 up are updated when the format is negative.
            // So format 4 with a blank StringVar is fetched in slot 7 but left alone in slot 120.
            if (format < 0 && k.bdx < 100) {
                if (vendor->DownloadVollformat(k.ldx, k.bdx, k.mdx)) r.setGeaendert(true);
            } else if (format == 4 && k.bdx < 100 && m.StringVar(k.mdx).isEmpty()) {
                if (vendor->DownloadVollformat(k.ldx, k.bdx, k.mdx)) {
                    r.setGeaendert(true);
                    // The download may have changed the mark's name, so the tree text is set from
                    // the record again.
                    selected->setText(0, m.Marke(k.mdx));
                }
            } else if (format < 0 && k.bdx >= 100) {
                if (vendor->UpdateMarke(k.ldx, k.bdx, k.mdx, r.Recherchetyp(k.ldx) == hvx_recherche_Aehnlich))
                    r.setGeaendert(true);
            }
        }) == Step::Abort)
        return;

    bool officeButton = false;
    if (run([&] {
            static const QStringList kOffices = {QStringLiteral("DE"), QStringLiteral("EU"), QStringLiteral("IR"),
                                                 QStringLiteral("CH"), QStringLiteral("BX"), QStringLiteral("UK"),
                                                 QStringLiteral("AT")};
            // The format is read anew because the step before may have raised it. A DE mark with
            // format 4 qualifies, one with format 3 does not.
            officeButton = kOffices.contains(clsResult::Bestaende().ISOFromDBIndex(k.bdx)) && m.Format(k.mdx) > 3;
            setTool("patentamt", officeButton && m_browser.ports().officeView);
        }) == Step::Abort)
        return;

    // While the office page is open, moving to another mark keeps that page and loads the new mark
    // there, without rendering the text. A mark with format 3 or less falls through and ends on
    // the text page.
    if (m.Format(k.mdx) > 3 && officeState()) {
        m_browser.showPanel(m_panel);
        run([&] { ShowPatentamt(node); });
        return;
    }

    const bool own = ownColumnsList(r.Recherchetyp(k.ldx));
    // Must be set before EnableOnlineTools, which reads it.
    m_ownColumns = own;
    setCombosEnabled(!own);
    // Overrules the office check above, which knows nothing of the search type.
    if (own) setTool("patentamt", false);
    EnableOnlineTools();

    if (run([&] {
            if (m.ImageExist(k.mdx) && m.ImageData(k.mdx).isEmpty())
                m.setImageData(k.mdx, modImage::GetImage(m.SatzNrBin(k.mdx), m_browser.param().PfadLogo()));
            // If the logo store had nothing either, the flag is cleared, so later displays don't
            // search for the image again.
            if (m.ImageData(k.mdx).isEmpty()) m.setImageExist(k.mdx, false);
        }) == Step::Abort)
        return;

    // The stored settings serve as fallback; what the combos show takes precedence.
    QString font = m_browser.param().AnzeigeFont();
    int size = m_browser.param().AnzeigeFontGroesse();
    if (BrowserCommands* c = m_browser.commands()) {
        if (c->cboFontName()) font = c->cboFontName()->currentText();
        if (c->cboFontSize()) size = leadingNumber(c->cboFontSize()->currentText());
    }

    // A lone "#" as image data calls for a fetch from the vendor. It isn't empty, so the step
    // above leaves its exist flag set, and the fetched data replaces it.
    if (m.ImageData(k.mdx) == "#" && vendor) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m.setImageData(k.mdx, vendor->GetLogo4Free(m.Id(k.mdx)));
        r.setGeaendert(true);
        QApplication::restoreOverrideCursor();
    }

    if (run([&] {
            m_rtf->clear();
            const QStringList felder = GetAnzeigeFelder(m_browser.context().AnzeigeformatAktuell, m_browser.param());
            // The source is kept beside the text box because printing and copying work from it
            // too.
            m_rtfSource = m.BuildRTF(k.mdx, sprache, felder, font, qint16(size), translated);
            loadRichText(m_rtf, m_rtfSource);
        }) == Step::Abort)
        return;

    m_browser.showPanel(m_panel);
    // Leaves the office page if it was still open for a mark that can't use it. The tools are then
    // set again, as their state depends on the page now shown.
    m_stack->setCurrentWidget(m_rtf);
    EnableOnlineTools();
}

bool MarkView::ShowPatentamt(QTreeWidgetItem* node) {
    const auto& office = m_browser.ports().officeView;
    if (!node || !office) return false;
    const TreeKey k = ParseTreeKey(ResultBrowser::keyOf(node));
    clsMarken& m = *m_browser.result().Bestand(k.ldx)->Marken(k.bdx);
    const std::optional<QString> number =
        OfficeRegisterNumber(m.Bestand(k.mdx), m.RegNr(k.mdx), m.Id(k.mdx), m.GetField(k.mdx, hvx_FormatField_Aktenzeichen));
    const QString sprache = m_browser.param().PgmSprache();
    // With no number the office view isn't called, so its page stays as it was.
    if (!number) {
        errorPrompt().ask(ProgrammName(), NoFileNumberText(sprache), PromptButtons::OK, PromptIcon::Information);
        return false;
    }
    m_browser.pump();
    office->ShowTrademark(*number, sprache);
    m_browser.pump();
    return true;
}

void MarkView::DruckMarke() {
    if (officeState()) {
        if (const auto& office = m_browser.ports().officeView) office->PrintBrowser();
        return;
    }
    printRichTextReported(m_browser, currentRichText(m_rtf, m_rtfSource));
}

void MarkView::ctlToolBarMarke_Click(const QString& key) {
    QTreeWidgetItem* selected = m_browser.selectedNode();
    if (key == u"back") {
        // A top-level node has no parent to go back to.
        if (!selected || !selected->parent()) return;
        m_browser.selectNode(selected->parent());
        m_browser.Tree_NodeClick(selected->parent());
    } else if (key == u"print") {
        DruckMarke();
    } else if (key == u"liveupdate" || key == u"translate") {
        BrowserCommands* c = m_browser.commands();
        // Nothing is bought for a mark whose text the office page covers.
        if (!c || officeState()) return;
        const auto command = key == u"liveupdate" ? c->liveUpdateCommand() : c->translateCommand();
        if (command) command();
    } else if (key == u"patentamt") {
        if (!m_browser.ports().officeView) return;
        BrowserCommands* c = m_browser.commands();
        if (officeState()) {
            // The page must change first: with the office page still current, ShowMarke would load
            // that page again for formats above 3, and the online tools would stay off.
            m_stack->setCurrentWidget(m_rtf);
            if (c && c->cboSprache()) c->cboSprache()->setEnabled(true);
            // Switches the combos on for any list; ShowMarke switches them off again where the
            // list has its own columns.
            setCombosEnabled(true);
            EnableOnlineTools();
            ShowMarke(selected, false);
        } else {
            m_stack->setCurrentWidget(m_tmb);
            // The office page takes its language from the program setting, so this combo would
            // have no effect on it.
            if (c && c->cboSprache()) c->cboSprache()->setEnabled(false);
            setCombosEnabled(false);
            EnableOnlineTools();
            ShowPatentamt(selected);
        }
    }
}

void MarkView::mnuPopCopyCopy_Click() { copyRichText(m_rtf, m_rtfSource); }

void MarkView::showAgain() {
    m_browser.pump();
    // Passes false for translated, so a changed setting brings back the untranslated text.
    ShowMarke(m_browser.selectedNode(), false);
}

void MarkView::cboAnsicht_Click() {
    BrowserCommands* c = m_browser.commands();
    if (!c || !c->cboAnsicht()) return;
    const int entry = c->cboAnsicht()->currentIndex();
    // A combo without a selection reports -1, which is no display format.
    if (entry < 0) return;
    // A reference into the context: assigning to it changes the format ShowMarke reads.
    qint32& format = m_browser.context().AnzeigeformatAktuell;
    if (entry == 0) {
        // The user's output forms only: unlike File > Formats this leaves the print format alone.
        if (const auto showOutputForms = c->showOutputFormsCommand()) showOutputForms();
        c->FillAnsicht();
        // The refilled list may be shorter than before. With 6 entries, format 1 is kept (1 + 4 =
        // 5) while format 2 reaches 6 and falls back to -2.
        if (format + 4 >= c->cboAnsicht()->count()) format = -2;
        // Without the blocker, setting the index would enter this handler again.
        const QSignalBlocker quiet(c->cboAnsicht());
        c->cboAnsicht()->setCurrentIndex(AnsichtEntry(format));
    } else {
        format = AnsichtFormat(entry);
    }
    m_browser.param().setAnzeigeformat(format);
    showAgain();
}

void MarkView::cboFontName_Click() {
    BrowserCommands* c = m_browser.commands();
    if (!c || !c->cboFontName()) return;
    m_browser.param().setAnzeigeFont(c->cboFontName()->currentText());
    showAgain();
}

void MarkView::cboFontSize_Click() {
    BrowserCommands* c = m_browser.commands();
    if (!c || !c->cboFontSize()) return;
    // A text without a leading number is stored as 0.
    m_browser.param().setAnzeigeFontGroesse(qint16(leadingNumber(c->cboFontSize()->currentText())));
    showAgain();
}

// Nothing is stored here: ShowMarke reads the language from the combo itself.
void MarkView::cboSprache_Click() { showAgain(); }

} // namespace hvx::browser
