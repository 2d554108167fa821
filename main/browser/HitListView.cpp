#include "main/browser/HitListView.h"

#include "main/browser/BrowserAnswering.h"

#include "common/modSprache.h"
#include "main/browser/ResultBrowser.h"
#include "main/core/clsParam.h"
#include "platform/ErrorPrompt.h"
#include "platform/RuntimeError.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "searchform/views/FitText.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTreeWidget>

#include <array>
#include <cmath>

namespace hvx::browser {

namespace {

const char* const kColumns[] = {"pic", "id", "hit", "col1", "col2", "col3", "key"};
constexpr int kKeyRole = Qt::UserRole;

QIcon answerIcon(const QColor& fill) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(96, 96, 96));
    p.setBrush(fill);
    p.drawEllipse(2, 2, 11, 11);
    return QIcon(pm);
}

constexpr Qt::ItemFlags kCellFlags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;

QTableWidgetItem* cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(kCellFlags);
    return item;
}

// A colour as the form stores it: 0x00BBGGRR.
QColor fromBgr(quint32 bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

double relativeLuminance(const QColor& c) {
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// An answer-all button: its letter on its answer's colour. It paints itself, since native
// styles ignore a button's palette colour and a style sheet's box leaves the letter where
// the font's line puts it: a large font pushes "_" out of the 21-pixel face. Here every
// letter and the "_" stand on one line centred in the face, in a smaller size where the
// font's would not fit, black, or white where black would be hard to read (the red).
class AnswerAllButton : public QPushButton {
public:
    AnswerAllButton(const QString& caption, const QColor& back, QWidget* parent)
        : QPushButton(caption, parent), m_back(back) {
        const double l = relativeLuminance(back);
        m_text = (1.05 / (l + 0.05)) > ((l + 0.05) / 0.05) ? QColor(Qt::white) : QColor(Qt::black);
    }
    QSize sizeHint() const override { return {25, 21}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRect frame = rect().adjusted(0, 0, -1, -1);
        p.fillRect(rect(), isDown() ? m_back.darker(125) : m_back);
        p.setPen(m_back.darker(isDown() ? 200 : 160));
        p.drawRect(frame);
        const QRect face = rect().adjusted(3, 3, -3, -3);
        // The line from the top of a capital to the foot of "_", the same for all four
        // buttons, and the letter, shrunk until they fit the face.
        QFont f = font();
        QRect line = QFontMetrics(f).tightBoundingRect(QStringLiteral("JNU_"));
        QRect ink = QFontMetrics(f).tightBoundingRect(text());
        for (int i = 0; i < 40 && (line.height() > face.height() || ink.width() > face.width()); ++i) {
            if (f.pixelSize() > 0) f.setPixelSize(qMax(1, f.pixelSize() - 1));
            else f.setPointSizeF(qMax(1.0, f.pointSizeF() * 0.9));
            line = QFontMetrics(f).tightBoundingRect(QStringLiteral("JNU_"));
            ink = QFontMetrics(f).tightBoundingRect(text());
        }
        const int x = face.left() + (face.width() - ink.width()) / 2 - ink.left();
        const int baseline = face.top() + (face.height() - line.height()) / 2 - line.top();
        QColor pen = m_text;
        if (!isEnabled()) pen.setAlpha(110);
        p.setFont(f);
        p.setPen(pen);
        p.drawText(QPoint(x, baseline), text());
        if (hasFocus()) {
            p.setPen(QPen(m_text, 1, Qt::DotLine));
            p.drawRect(frame.adjusted(1, 1, -1, -1));
        }
    }

private:
    QColor m_back;
    QColor m_text;
};

} // namespace

int HitListView::column(const QString& key) {
    for (int i = 0; i < 7; ++i)
        if (key == QLatin1String(kColumns[i])) return i;
    return -1;
}

HitListView::HitListView(ResultBrowser& browser, QWidget* panel) : m_browser(browser), m_panel(panel) {
    if (!m_panel) m_panel = new QWidget(&browser.window());
    m_images = {{QStringLiteral("green"), answerIcon(QColor(0, 170, 0))},
                {QStringLiteral("yellow"), answerIcon(QColor(255, 220, 0))},
                {QStringLiteral("red"), answerIcon(QColor(220, 0, 0))},
                {QStringLiteral("white"), answerIcon(Qt::white)}};
    m_header = new QWidget(m_panel);
    m_header->setObjectName(QStringLiteral("pnlHeader2"));
    m_title = new QLabel(m_header);
    m_title->setObjectName(QStringLiteral("lblBestandInfo"));
    QFont bold = m_title->font();
    bold.setPointSize(12);
    bold.setBold(true);
    m_title->setFont(bold);
    m_title->setGeometry(8, 8, 445, 25);
    m_lblAlle1 = new QLabel(m_header);
    m_lblAlle1->setObjectName(QStringLiteral("lblAlle1"));
    m_lblAlle1->move(8, 42);
    m_txtAlle = new QLineEdit(m_header);
    m_txtAlle->setObjectName(QStringLiteral("txtAlle"));
    m_txtAlle->resize(100, 21);
    m_lblAlle2 = new QLabel(m_header);
    m_lblAlle2->setObjectName(QStringLiteral("lblAlle2"));
    // Captions and back colours are the same in both languages.
    static const struct {
        const char* name;
        const char* caption;
        quint32 back;
    } kButtons[] = {{"cmdAllJa", "J", 49152},
                    {"cmdAllNein", "N", 192},
                    {"cmdAllUnsicher", "U", 49344},
                    {"cmdAllLeer", "_", 14737632}};
    for (int i = 0; i < 4; ++i) {
        m_cmdAll[i] = new AnswerAllButton(QString::fromLatin1(kButtons[i].caption), fromBgr(kButtons[i].back),
                                          m_header);
        m_cmdAll[i]->setObjectName(QString::fromLatin1(kButtons[i].name));
        m_cmdAll[i]->resize(25, 21);
        // Off until the answering is attached to the bar.
        m_cmdAll[i]->setEnabled(false);
    }
    m_txtAlle->setEnabled(false);
    m_lblAlle3 = new QLabel(m_header);
    m_lblAlle3->setObjectName(QStringLiteral("lblAlle3"));

    m_grid = new QTableWidget(m_panel);
    m_grid->setObjectName(QStringLiteral("ctlUniGrid"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setMinimumSectionSize(20);
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->horizontalHeader()->setStretchLastSection(false);
    m_grid->horizontalHeader()->setMinimumSectionSize(0);
    // A hit word spelled out, a long mark text or owner is cut to its column: resting the
    // pointer on the cell shows it whole.
    views::tipCutCells(m_grid);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { openRow(row); });
    m_grid->installEventFilter(this);
    m_panel->installEventFilter(this);
    layout();
}

bool HitListView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_panel && event->type() == QEvent::Resize) layout();
    if (watched == m_grid && event->type() == QEvent::Resize && m_grid->columnCount() == 7)
        applyWidthSplit(m_grid->viewport()->width());
    return QObject::eventFilter(watched, event);
}

void HitListView::layout() {
    const int w = m_panel->width();
    m_header->setGeometry(0, 0, qMax(0, w - 1), 70);
    if (m_header->width() - 16 > 0) m_title->resize(m_header->width() - 16, m_title->height());
    m_grid->setGeometry(0, 71, w, qMax(0, m_panel->height() - 71));
}

void HitListView::layoutBar() {
    QWidget* chain[] = {m_lblAlle1, m_txtAlle, m_lblAlle2, m_cmdAll[0], m_cmdAll[1], m_cmdAll[2], m_cmdAll[3], m_lblAlle3};
    for (QLabel* l : {m_lblAlle1, m_lblAlle2, m_lblAlle3}) l->adjustSize();
    for (int i = 1; i < 8; ++i) chain[i]->move(chain[i - 1]->x() + chain[i - 1]->width() + 7, 42);
}

void HitListView::applyWidthSplit(int viewportWidth) {
    const auto width = [this](const char* key) {
        const int c = column(QString::fromLatin1(key));
        return m_grid->isColumnHidden(c) ? 0 : m_grid->columnWidth(c);
    };
    const int rest = viewportWidth - width("id") - width("pic") - width("hit") - width("col2");
    const int share = SplitWidth(rest);
    m_grid->setColumnWidth(column(QStringLiteral("col1")), share);
    m_grid->setColumnWidth(column(QStringLiteral("col3")), share);
}

QString HitListView::rowKey(int row) const {
    const QTableWidgetItem* item = m_grid->item(row, column(QStringLiteral("key")));
    return item ? item->text() : QString();
}

void HitListView::openRow(int row) {
    QTreeWidgetItem* target = m_browser.node(rowKey(row));
    if (!target) return;
    m_browser.selectNode(target);
    m_browser.Tree_NodeClick(target);
}

const HitListView::AnswerLook& HitListView::answerLook(qint32 antwort) const {
    auto it = m_answerLooks.find(antwort);
    if (it == m_answerLooks.end())
        it = m_answerLooks.insert(antwort, {AnswerSortText(antwort), m_images.value(AnswerPicture(antwort))});
    return *it;
}

void HitListView::setAnswer(int row, qint32 antwort) {
    QTableWidgetItem* pic = m_grid->item(row, 0);
    if (!pic) {
        m_grid->setItem(row, 0, answerCell(antwort));
        return;
    }
    const AnswerLook& look = answerLook(antwort);
    pic->setText(look.text);
    pic->setIcon(look.icon);
}

void HitListView::putCell(int row, int column, const QString& text, const QIcon* icon, const QColor& color) {
    QTableWidgetItem* item = m_grid->item(row, column);
    if (!item) {
        item = cell(text);
        if (icon) item->setIcon(*icon);
        if (color.isValid()) item->setForeground(color);
        m_grid->setItem(row, column, item);
        return;
    }
    // An item of an earlier list: every value a cell of the hit list can carry is set again
    // or taken away (an unchanged text is left as it is by the item itself).
    item->setText(text);
    if (item->flags() != kCellFlags) item->setFlags(kCellFlags);
    if (icon) item->setIcon(*icon);
    else if (item->data(Qt::DecorationRole).isValid()) item->setData(Qt::DecorationRole, QVariant());
    if (color.isValid()) item->setForeground(color);
    else if (item->data(Qt::ForegroundRole).isValid()) item->setData(Qt::ForegroundRole, QVariant());
}

QTableWidgetItem* HitListView::answerCell(qint32 antwort) const {
    const AnswerLook& look = answerLook(antwort);
    QTableWidgetItem* pic = cell(look.text);
    pic->setIcon(look.icon);
    return pic;
}

void HitListView::ShowListe(QTreeWidgetItem* node) {
    if (!node) return;
    clsResult& r = m_browser.result();
    m_browser.showPanel(m_panel);
    try {
        TreeKey k;
        if (node->childCount() > 0) k = ParseTreeKey(ResultBrowser::keyOf(node->child(0)));
        else k.ldx = ResultBrowser::listOf(node);
        if (r.Gruppierung(k.ldx) == hvx_gruppierung_Inhaber && k.bdx > 0)
            m_title->setText(r.Bestand(k.ldx)->Marken(k.bdx)->InhaberName(k.mdx).replace(u'&', QStringLiteral("&&")));
        else m_title->setText(node->text(0).replace(u'\t', u' '));
        m_lblAlle1->setText(modSprache::GetText(1, 711));
        m_lblAlle2->setText(modSprache::GetText(1, 712));
        m_lblAlle3->setText(modSprache::GetText(1, 713));
        layoutBar();
        switch (r.Recherchetyp(k.ldx)) {
        case hvx_recherche_Firmen:
        case hvx_recherche_Slogans:
        case hvx_recherche_Titel:
            BrowserAnswering::ShowListe_Arten(m_browser, m_grid, node);
            break;
        case hvx_recherche_Domain:
            // Domain lists have no display of their own: the grid stays empty.
            m_grid->clear();
            m_grid->setRowCount(0);
            m_grid->setColumnCount(0);
            break;
        default:
            ShowListe_Marken(node, ResultBrowser::keyOf(node) == m_browser.gListeKey());
        }
    } catch (const RuntimeError& e) {
        if (m_browser.param().ShowDebugInfo())
            errorPrompt().ask(QString(), e.description(), PromptButtons::OK, PromptIcon::Critical);
    }
    m_browser.setListeKey(ResultBrowser::keyOf(node));
    m_grid->show();
}

void HitListView::refreshAnswers() {
    clsResult& r = m_browser.result();
    const int rows = m_grid->rowCount();
    // Two reports per row (text and picture) would each reach the view; one for the answer
    // column, also when a mark fails, tells it the same.
    const auto reported = qScopeGuard([this, rows] {
        if (rows > 0)
            emit m_grid->model()->dataChanged(m_grid->model()->index(0, 0), m_grid->model()->index(rows - 1, 0));
    });
    const QSignalBlocker quiet(m_grid->model());
    for (int row = 0; row < rows; ++row) {
        const TreeKey k = ParseTreeKey(rowKey(row));
        setAnswer(row, r.Bestand(k.ldx)->Marken(k.bdx)->Antwort(k.mdx));
    }
}

void HitListView::ShowListe_Marken(QTreeWidgetItem* node, bool update) {
    if (!node || ResultBrowser::level(node) != 2) return;
    clsResult& r = m_browser.result();
    const qint16 ldx = ResultBrowser::listOf(node);
    const qint16 bdx = node->childCount() > 0 ? ParseTreeKey(ResultBrowser::keyOf(node->child(0))).bdx : 0;
    m_grid->setUpdatesEnabled(false);
    const auto done = qScopeGuard([this] { m_grid->setUpdatesEnabled(true); });
    if (update) {
        // The rows keep the order a header click gave them.
        m_grid->setSortingEnabled(false);
        const auto sorted = qScopeGuard([this] { m_grid->setSortingEnabled(true); });
        refreshAnswers();
        return;
    }
    // The items of the list shown before take the new texts: deleting a hundred thousand items
    // and making as many again costs more than the fill. The selection and the current cell
    // go without a report, as a cleared grid loses them.
    m_grid->selectionModel()->reset();
    m_grid->setColumnCount(7);
    QHeaderView* header = m_grid->horizontalHeader();
    // A new list stands in the tree's order until the user clicks a header. Without a sort
    // column the grid, sortable from here on, puts each row where it is set: nothing is
    // sorted during the fill or after it. A grid already so needs nothing; one a header click
    // sorted is told once (with rows there, a sort that moves nothing).
    if (!m_grid->isSortingEnabled() || header->sortIndicatorSection() != -1) {
        m_grid->setSortingEnabled(false);
        header->setSortIndicator(-1, Qt::AscendingOrder);
        m_grid->setSortingEnabled(true);
    }
    const int W = m_grid->viewport()->width();
    const bool fundstelle = r.Sortierung(ldx) == hvx_sortierung_Fundstelle;
    const bool hits = r.Bestand(ldx)->Marken(bdx)->TrefferVorhanden();
    const int headers[] = {0, 20, 21, 22, 23, fundstelle ? 24 : 26, 0};
    const int widths[] = {20, 100, hits ? 100 : 0, 100, 250, 200, 0};
    for (int c = 0; c < 7; ++c) {
        auto* h = new QTableWidgetItem(headers[c] ? modSprache::GetText(1, headers[c]) : QString());
        h->setTextAlignment(c == 0 || widths[c] == 0 ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
        h->setData(kKeyRole, QString::fromLatin1(kColumns[c]));
        m_grid->setHorizontalHeaderItem(c, h);
        m_grid->setColumnWidth(c, widths[c]);
        m_grid->setColumnHidden(c, widths[c] == 0);
    }
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    applyWidthSplit(W);

    const bool vantrelGo = r.VantrelGo(ldx);
    // All rows at once; should a mark fail, the grid keeps the rows filled before it.
    const int rows = node->childCount();
    int filled = 0;
    m_grid->setRowCount(rows);
    const auto keepFilled = qScopeGuard([&] {
        if (filled < rows) m_grid->setRowCount(filled + 1 < rows ? filled + 1 : rows);
    });
    // The grid's model reports every cell set on its own, and the view and the table widget
    // answer each report; nothing shows before updates are back on, so the model stays quiet
    // during the fill and one report covers all rows (also those filled before a failing
    // mark). Declared after keepFilled: the report comes before the grid is cut back.
    const auto reported = qScopeGuard([this, rows] {
        if (rows > 0)
            emit m_grid->model()->dataChanged(m_grid->model()->index(0, 0), m_grid->model()->index(rows - 1, 6));
    });
    const QSignalBlocker quiet(m_grid->model());
    for (int i = 0; i < rows; ++i) {
        const QString key = ResultBrowser::keyOf(node->child(i));
        const TreeKey k = ParseTreeKey(key);
        filled = i;
        {
            // Placed also when a value fails: the row keeps the cells made before it and
            // nothing of the list before in the others.
            std::array<QString, 7> texts;
            int made = 0;
            const AnswerLook* look = nullptr;
            QColor color;
            const auto place = qScopeGuard([&] {
                for (int c = 0; c < 7; ++c) {
                    if (c < made) putCell(i, c, texts[size_t(c)], c == 0 ? &look->icon : nullptr, color);
                    else delete m_grid->takeItem(i, c);
                }
            });
            clsMarken& m = *r.Bestand(k.ldx)->Marken(k.bdx);
            look = &answerLook(m.Antwort(k.mdx));
            texts[0] = look->text;
            made = 1;
            const QString regNr = m.RegNr(k.mdx);
            texts[1] = regNr.isEmpty() ? QString() : m.Bestand(k.mdx) + u' ' + regNr;
            made = 2;
            texts[2] = m.Treffer(k.mdx);
            made = 3;
            texts[3] = m.Marke(k.mdx);
            made = 4;
            texts[4] = m.Klassen(k.mdx);
            made = 5;
            texts[5] = r.Sortierung(k.ldx) == hvx_sortierung_Fundstelle ? m.Fundstelle(k.mdx) : m.InhaberName(k.mdx);
            texts[6] = key;
            made = 7;
            if (m.OnlineUpdate(k.mdx)) {
                const bool refused = m.Status(k.mdx) >= 50;
                if (refused || !vantrelGo) color = refused ? QColor(150, 0, 0) : QColor(0, 0, 148);
            }
        }
        filled = i + 1;
    }
    if (m_grid->rowCount() > 0) {
        m_grid->setCurrentCell(0, 0);
        m_grid->scrollToItem(m_grid->item(0, 0));
    }
}

} // namespace hvx::browser
