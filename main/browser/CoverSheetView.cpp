/*
 * Shows the cover page of a result list as editable rich text, under a header with the list's name
 * and buttons for printing, the remark and the neighbouring lists. A tree node gives the list
 * number, from which showCover has the result build the page and loads it into the box. The name
 * and the remark are written back to the result and mark it changed, whereas text typed into the
 * page is not stored there: it goes to the printer and is gone once the page is built again. Most
 * handlers start from the tree's selected node, so the selection and the page shown must stay on
 * the same list.
 */
#include "main/browser/CoverSheetView.h"

#include "common/ProgrammName.h"
#include "common/modSprache.h"
#include "main/browser/RichTextClipboard.h"
#include "main/browser/ResultBrowser.h"
#include "main/browser/frmBemerkung.h"
#include "main/core/ProgramContext.h"
#include "main/core/clsParam.h"
#include "main/formats/clsFormate.h"
#include "main/print/PrintPorts.h"
#include "main/print/PrinterPort.h"
#include "main/print/frmPreview.h"
#include "platform/ErrorPrompt.h"
#include "platform/Progress.h"
#include "platform/TreeSink.h"
#include "result/render/RtfReader.h"
#include "result/tree/TreeBuild.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>
#include <cmath>

namespace hvx::browser {

namespace {
constexpr int kRightMargin = 11904; // twips: the cover pages wrap at this width
} // namespace

// A pixel counts as 15 twips, which is 96 pixels to the inch. In the default rounding mode a half
// goes to the even neighbour; the page width of 11904 twips gives 793.6 and so 794 pixels.
int twipsToPixels(int twips) { return int(std::nearbyint(double(twips) / 15.0)); }

void loadRichText(QTextEdit* box, const QString& rtf, int rightMarginTwips) {
    box->clear();
    RtfReader::read(rtf, *box->document());
    // Loading must not count as an edit: from here on the document's modified flag stands for
    // changes made after the load.
    box->document()->setModified(false);
    // Without a positive margin the box keeps the wrap mode it already has.
    if (rightMarginTwips > 0) {
        box->setLineWrapMode(QTextEdit::FixedPixelWidth);
        box->setLineWrapColumnOrWidth(twipsToPixels(rightMarginTwips));
    }
}

void printRichTextReported(ResultBrowser& browser, const QString& rtf) {
    print::PrintOutcome outcome;
    if (browser.ports().printRichText) {
        outcome = browser.ports().printRichText(rtf);
    } else {
        // The print context needs a tree and a cancel token, so it gets an empty tree in memory
        // and a token that is not handed to anything else here.
        MemoryTreeSink noTree;
        print::MemoryPrintTree tree(noTree);
        CancelToken cancel;
        outcome = print::direktDrucken(
            print::PrintContext(browser.result(), clsFormate::Instance(), browser.param(), tree, cancel),
            rtf, &browser.window());
    }
    // A print that did not happen is said, never passed over.
    print::direktDruckMelden(outcome, browser.param().PgmSprache());
}

CoverSheetView::CoverSheetView(ResultBrowser& browser, QWidget* panel) : m_browser(browser), m_panel(panel) {
    // Without a panel from the window the view makes its own. The widgets below are children of
    // the panel or its header, so Qt deletes them with it.
    if (!m_panel) m_panel = new QWidget(&browser.window());
    m_header = new QFrame(m_panel);
    m_header->setObjectName(QStringLiteral("pnlDeckblattHeader"));
    m_header->setFrameShape(QFrame::StyledPanel);
    m_header->setGeometry(1, 1, 467, 70);
    m_label = new QLabel(QStringLiteral("Name"), m_header);
    m_label->setObjectName(QStringLiteral("ctlUniLabel1"));
    m_label->setGeometry(8, 10, 37, 17);
    m_txtListenName = new QLineEdit(m_header);
    m_txtListenName->setObjectName(QStringLiteral("txtListenName"));
    m_txtListenName->setGeometry(56, 8, 273, 21);
    m_cmdPrint = new QPushButton(m_header);
    m_cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    m_cmdPrint->setGeometry(56, 36, 133, 25);
    m_cmdBemerkung = new QPushButton(m_header);
    m_cmdBemerkung->setObjectName(QStringLiteral("cmdBemerkung"));
    m_cmdBemerkung->setGeometry(192, 36, 137, 25);
    m_cmdPrev = new QPushButton(QStringLiteral("<"), m_header);
    m_cmdPrev->setObjectName(QStringLiteral("cmdPrev"));
    m_cmdPrev->setToolTip(QStringLiteral("Vorherige Liste"));
    m_cmdPrev->resize(34, 34);
    m_cmdNext = new QPushButton(QStringLiteral(">"), m_header);
    m_cmdNext->setObjectName(QStringLiteral("cmdNext"));
    m_cmdNext->setToolTip(QStringLiteral("Nächste Liste"));
    m_cmdNext->resize(34, 34);
    // Its copy leaves out the white filler digits before the counts, as print does.
    m_rtf = new ReaderTextEdit(m_panel);
    m_rtf->setObjectName(QStringLiteral("rtfDeckblatt"));
    m_rtf->setAcceptRichText(true);
    // The filler digits are white on the page: the page must stay as it is while a message
    // box disables the window, or they show on the grey of a disabled text box.
    QPalette page = m_rtf->palette();
    page.setColor(QPalette::Disabled, QPalette::Base, page.color(QPalette::Active, QPalette::Base));
    m_rtf->setPalette(page);
    SetLanguage();

    connect(m_cmdBemerkung, &QPushButton::clicked, this, [this] { cmdBemerkung_Click(); });
    connect(m_cmdPrev, &QPushButton::clicked, this, [this] { cmdPrev_Click(); });
    connect(m_cmdNext, &QPushButton::clicked, this, [this] { cmdNext_Click(); });
    connect(m_cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    m_txtListenName->installEventFilter(this);
    // Installed once all the widgets exist, because a resize runs layout, which moves them. The
    // direct call below places them for the size the panel already has.
    m_panel->installEventFilter(this);
    layout();
}

void CoverSheetView::SetLanguage() {
    m_cmdPrint->setText(modSprache::GetText(1, 11));
    m_cmdBemerkung->setText(modSprache::GetText(1, 12));
}

bool CoverSheetView::eventFilter(QObject* watched, QEvent* event) {
    // On release the key press has already reached the field, so its text is the new one. The
    // filter only watches: the event still goes on to the widget.
    if (watched == m_txtListenName && event->type() == QEvent::KeyRelease) txtListenName_KeyUp();
    if (watched == m_panel && event->type() == QEvent::Resize) layout();
    return QObject::eventFilter(watched, event);
}

void CoverSheetView::layout() {
    const int w = m_panel->width();
    m_header->setGeometry(1, 1, qMax(0, w - twipsToPixels(20)), 70);
    // The buttons are placed from the right edge: a panel 600 wide puts Next at 566 and Prev, 34
    // wide, at 532. Below, qMax keeps sizes from going negative in a very small panel.
    const int nextLeft = w - twipsToPixels(500) - 1;
    m_cmdNext->move(nextLeft, 8);
    m_cmdPrev->move(nextLeft - m_cmdPrev->width(), 8);
    const int top = twipsToPixels(1080);
    m_rtf->setGeometry(1, top, qMax(0, w - 1 - twipsToPixels(20)), qMax(0, m_panel->height() - top));
}

void CoverSheetView::showCover(qint16 ldx) {
    QString sprache = m_browser.param().PgmSprache();
    QString font = m_browser.param().AnzeigeFont();
    // The page is built for the same width at which the box then wraps it. The source is kept
    // because printing passes it to currentRichText along with the box.
    m_rtfSource = m_browser.result().BuildRTF(ldx, sprache, font, 8, float(kRightMargin), true);
    loadRichText(m_rtf, m_rtfSource, kRightMargin);
    m_rtf->setReadOnly(false);
    // Setting the text from code sends no key release, so showing a list does not mark the result
    // as changed.
    m_txtListenName->setText(m_browser.result().Name(ldx));
    m_rtf->show();
}

void CoverSheetView::ShowDeckblatt(QTreeWidgetItem* node) {
    if (!node || ResultBrowser::level(node) != 1) return;
    const qint16 ldx = ResultBrowser::listOf(node);
    m_browser.showPanel(m_panel);
    showCover(ldx);
}

void CoverSheetView::cmdBemerkung_Click() {
    const qint16 ldx = ResultBrowser::listOf(m_browser.selectedNode());
    if (ldx < 1 || ldx > m_browser.result().AnzListen()) return;
    QString remark = m_browser.result().BemerkungListe(ldx);
    bool ok = false;
    if (m_browser.ports().editRemark) {
        ok = m_browser.ports().editRemark(remark);
        remark = TrimBlanks(remark);
    } else {
        frmBemerkung dialog(&m_browser.window());
        dialog.ldx = ldx;
        dialog.setText(remark);
        ok = dialog.exec() == QDialog::Accepted;
        remark = dialog.text();
    }
    // OK on an unchanged remark leaves the result's changed flag alone.
    if (ok && remark != m_browser.result().BemerkungListe(ldx)) {
        m_browser.result().setBemerkungListe(ldx, remark);
        // The remark is saved with the result, so the exit must ask for it.
        m_browser.result().setGeaendert(true);
    }
    // This runs after Cancel too. With a list node selected the page is built anew, and anything
    // typed into the box is lost.
    ShowDeckblatt(m_browser.selectedNode());
}

void CoverSheetView::step(int delta) {
    QTreeWidgetItem* current = m_browser.selectedNode();
    if (!current) return;
    const qint32 n = ResultBrowser::listOf(current);
    // From any node of list 3 a delta of 1 looks for the node of list 4. There is no wrapping
    // round: past either end no node is found and the page stays.
    QTreeWidgetItem* target = m_browser.node(TreeBuild::listKey(n + delta));
    if (!target) return;
    // The remark and name handlers read the selected node, so the selection must move along with
    // the page or they would change the previous list.
    m_browser.selectNode(target);
    ShowDeckblatt(target);
}

void CoverSheetView::cmdPrint_Click() {
    // What the box shows now, typed changes included.
    printRichTextReported(m_browser, currentRichText(m_rtf, m_rtfSource));
}

void CoverSheetView::txtListenName_KeyUp() {
    QTreeWidgetItem* node = m_browser.selectedNode();
    const qint16 ldx = ResultBrowser::listOf(node);
    clsResult& r = m_browser.result();
    if (ldx < 1 || ldx > r.AnzListen()) return;
    const QString name = TrimBlanks(m_txtListenName->text());
    // The comparison uses the trimmed name, so a blank typed at the end changes nothing yet. The
    // field itself is not rewritten, which leaves the cursor and that blank in place for the next
    // word.
    if (name != r.Name(ldx)) {
        r.setName(ldx, name);
        // A first name counts too: the name is saved with the result.
        r.setGeaendert(true);
    }
    // Only a list node carries this caption; with a deeper node selected the name is stored but no
    // node text is touched.
    if (node && ResultBrowser::level(node) == 1)
        node->setText(0, ListCaption(r.Recherchetyp(ldx), r.Name(ldx), r.AnzMarken(ldx), m_browser.param().PgmSprache()));
}

} // namespace hvx::browser
