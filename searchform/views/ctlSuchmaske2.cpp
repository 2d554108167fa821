/*
 * Shows a search mask: a tree of checkable registers beside a column of entry rows, with buttons
 * and labels. The state lives in m_model: clicks and check marks go to it, and its signals call
 * the sync methods, which copy rows, registers and captions into the widgets. Register items match
 * the model's list by index, and m_syncing keeps changes made by syncRegisters from going back to
 * the model as user input. layoutChildren computes the positions by hand from lengths in twips.
 */
#include "searchform/views/ctlSuchmaske2.h"

#include "searchform/RowModel.h"
#include "searchform/views/Twips.h"
#include "searchform/views/ctlSuchzeile2.h"

#include <QCheckBox>
#include <algorithm>
#include <QFrame>
#include <QLineEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace hvx {

using views::px;

namespace {
constexpr int kRegisterWidth = 3300; // twips
// Starts 100 twips right of the register list: at 96 dpi the list is 220 pixels wide and the rows
// begin at 227.
constexpr int kRowsLeft = 3400;
constexpr int kMaskRowHeight = 375;
// Holds the item's index in the model's register list; Qt::UserRole itself holds the register's
// key.
constexpr int kNodeRole = Qt::UserRole + 1;

// Rows as tall as their name: the font's line height leaves out the dots of a capital
// umlaut ("Österreichische Marken"), which the centred text would lose at the row's top.
class RegisterRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        QFont font = option.font;
        if (const QVariant f = index.data(Qt::FontRole); f.isValid()) font = f.value<QFont>();
        const QFontMetrics fm(font);
        // top() is negative above the baseline. A top of -17 with an ascent of 15 gives 2, and a
        // font height of 19 then needs 19 + 2 * 2 = 23. The excess counts twice because the text
        // is centred.
        const int above = -fm.tightBoundingRect(index.data(Qt::DisplayRole).toString()).top() - fm.ascent();
        if (above > 0) size.setHeight(std::max(size.height(), fm.height() + 2 * above));
        return size;
    }
};
} // namespace

ctlSuchmaske2::ctlSuchmaske2(QWidget* parent)
    : QWidget(parent), m_fraSearchform(new QFrame(this)), m_lwBestand(new QTreeWidget(m_fraSearchform)),
      m_chkOnline(new QCheckBox(QStringLiteral("Live Update"), m_fraSearchform)),
      m_cmdAlle(new QPushButton(m_fraSearchform)), m_cmdKeine(new QPushButton(m_fraSearchform)),
      m_lblText(new QLabel(m_fraSearchform)), m_lblWait(new QLabel(this)) {
    setObjectName(QStringLiteral("ctlSuchmaske2"));
    m_fraSearchform->setObjectName(QStringLiteral("fraSearchform"));
    m_fraSearchform->setFrameShape(QFrame::NoFrame);
    m_lwBestand->setObjectName(QStringLiteral("lwBestand"));
    m_lwBestand->setHeaderHidden(true);
    m_lwBestand->setRootIsDecorated(false);
    m_lwBestand->setItemsExpandable(true);
    m_lwBestand->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lwBestand->setItemDelegate(new RegisterRowDelegate(m_lwBestand));
    m_chkOnline->setObjectName(QStringLiteral("chkOnline"));
    m_chkOnline->hide();
    m_cmdAlle->setObjectName(QStringLiteral("cmdAlle"));
    m_cmdKeine->setObjectName(QStringLiteral("cmdKeine"));
    m_lblText->setObjectName(QStringLiteral("lblText"));
    m_lblText->setWordWrap(true);
    m_lblText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblWait->setObjectName(QStringLiteral("lblWait"));
    m_lblWait->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_lblWait->hide();

    connect(m_lwBestand, &QTreeWidget::itemChanged, this, &ctlSuchmaske2::onItemChanged);
    connect(m_cmdAlle, &QPushButton::clicked, &m_model, &MaskModel::allClicked);
    connect(m_cmdKeine, &QPushButton::clicked, &m_model, &MaskModel::noneClicked);
    // setChecked does not emit clicked, so syncRegisters can set the box without calling back into
    // the model.
    connect(m_chkOnline, &QCheckBox::clicked, &m_model, &MaskModel::onlineSwitchClicked);

    connect(&m_model, &MaskModel::rowsChanged, this, &ctlSuchmaske2::syncRows);
    connect(&m_model, &MaskModel::registersChanged, this, &ctlSuchmaske2::syncRegisters);
    connect(&m_model, &MaskModel::presentationChanged, this, &ctlSuchmaske2::syncPresentation);
    connect(&m_model, &MaskModel::ChangeBestand, this, &ctlSuchmaske2::ChangeBestand);
    // Change is passed on first; validityChanged follows only when the validity differs from the
    // value last kept in m_valid.
    connect(&m_model, &MaskModel::Change, this, [this](const QString& s) {
        emit Change(s);
        if (m_model.isValid() != m_valid) {
            m_valid = m_model.isValid();
            emit validityChanged(m_valid);
        }
    });
    resize(px(this, 12000), px(this, 3000));
    syncPresentation();
}

// Left to the QWidget base destructor, the views would be deleted only after the member m_model is
// gone.
ctlSuchmaske2::~ctlSuchmaske2() {
    // The row views watch models the mask model owns; they go first.
    for (ctlSuchzeile2* r : m_rows) delete r;
    m_rows.clear();
}

// Rows are numbered from 1: index 1 gives m_rows[0], and an index out of range gives null.
ctlSuchzeile2* ctlSuchmaske2::Suchzeile(int index) const {
    if (index < 1 || size_t(index) > m_rows.size()) return nullptr;
    return m_rows[size_t(index - 1)];
}

// Counts the model's rows, not the views, and takes a negative count as 0. Four rows at 96 dpi
// need 4 * 25 = 100 pixels.
int ctlSuchmaske2::rowsHeight() const { return std::max<int>(m_model.Rows(), 0) * px(this, kMaskRowHeight); }

void ctlSuchmaske2::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChildren();
}

// ---- Rows ----------------------------------------------------------------------------------

void ctlSuchmaske2::syncRows() {
    // Only adds missing views: with 2 views and 4 model rows it builds rows 3 and 4. Views go
    // again through the destroyed handler below.
    for (int i = int(m_rows.size()) + 1; i <= m_model.Rows(); ++i) {
        RowModel* r = m_model.Eingabezeile(i);
        if (!r) break;
        auto* view = new ctlSuchzeile2(*r, m_fraSearchform);
        view->setObjectName(QStringLiteral("Suchzeile%1").arg(i));
        view->show();
        m_rows.push_back(view);
        // The mask destroys its highest rows first, so the views stay in row order.
        connect(r, &QObject::destroyed, view, [this, view] {
            // The view leaves the list at once, so layoutChildren and Suchzeile no longer meet it.
            // It is hidden because deleteLater deletes it only later, from the event loop.
            std::erase(m_rows, view);
            view->hide();
            view->deleteLater();
        });
    }
    // Row 1 is reached by the focus from outside, not by Tab from the register list.
    // The policy is set while the row has no proxy: Qt hands a policy set later on to the
    // proxy, and the value box would then take the focus neither by click nor by Tab.
    if (!m_rows.empty()) {
        ctlSuchzeile2* first = m_rows.front();
        // From the second call on, the proxy set by the previous call is still there and must come
        // off before the policy changes.
        first->setFocusProxy(nullptr);
        first->setFocusPolicy(Qt::NoFocus);
        first->txtValue()->setFocusPolicy(Qt::StrongFocus);
        first->setFocusProxy(first->txtValue());
    }
    // Building the rows also sets the buttons' captions in the mask's language.
    syncPresentation();
}

// ---- Registers -----------------------------------------------------------------------------

void ctlSuchmaske2::syncRegisters() {
    const RegisterList& list = m_model.registerList();
    m_syncing = true;
    // Items are rebuilt only when the number of keys, a key or their order differs, as from A, B
    // to A, C. Otherwise they are updated in place, which keeps collapsed branches and the scroll
    // position.
    bool rebuild = int(m_items.size()) != list.count();
    for (int i = 0; !rebuild && i < list.count(); ++i)
        rebuild = m_items[size_t(i)]->data(0, Qt::UserRole).toString() != list.node(i).key;
    if (rebuild) {
        m_lwBestand->clear();
        m_items.clear();
        for (int i = 0; i < list.count(); ++i) {
            const auto& n = list.node(i);
            // A parent must come before its children in the list, since its item has to exist
            // already. A parent of -1, or one not built yet, makes the item top-level.
            QTreeWidgetItem* item = n.parent >= 0 && size_t(n.parent) < m_items.size()
                                        ? new QTreeWidgetItem(m_items[size_t(n.parent)])
                                        : new QTreeWidgetItem(m_lwBestand);
            item->setData(0, Qt::UserRole, n.key);
            item->setData(0, kNodeRole, i);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            m_items.push_back(item);
        }
        m_lwBestand->expandAll();
        m_lwBestand->scrollToTop();
    }
    const QColor text = m_lwBestand->palette().color(QPalette::Text);
    const QColor grey = m_lwBestand->palette().color(QPalette::Disabled, QPalette::Text);
    for (int i = 0; i < list.count(); ++i) {
        const auto& n = list.node(i);
        QTreeWidgetItem* item = m_items[size_t(i)];
        if (item->text(0) != n.text) item->setText(0, n.text);
        QFont f = item->font(0);
        if (f.bold() != n.bold) {
            f.setBold(n.bold);
            item->setFont(0, f);
        }
        // Registers searched online show greyed.
        item->setForeground(0, n.ghosted ? grey : text);
        const Qt::CheckState state = n.checked ? Qt::Checked : Qt::Unchecked;
        // checkState() also reports Unchecked when no state was ever set, and Qt draws a box only
        // once the role holds a value. The second test gives a new unchecked item its box.
        if (item->checkState(0) != state || !item->data(0, Qt::CheckStateRole).isValid()) item->setCheckState(0, state);
    }
    m_chkOnline->setChecked(list.onlineChecked);
    m_chkOnline->setEnabled(list.onlineEnabled);
    const bool onlineWas = m_chkOnline->isVisibleTo(this);
    m_chkOnline->setVisible(list.onlineVisible);
    m_syncing = false;
    if (onlineWas != list.onlineVisible) layoutChildren();
}

// itemChanged fires for changes other than the check mark too, so only a check state that differs
// from the model's is passed on.
void ctlSuchmaske2::onItemChanged(QTreeWidgetItem* item) {
    if (m_syncing) return;
    const int node = item->data(0, kNodeRole).toInt();
    const bool checked = item->checkState(0) == Qt::Checked;
    if (node < 0 || node >= m_model.registerList().count()) return;
    if (m_model.registerList().node(node).checked == checked) return;
    m_model.nodeChecked(node, checked);
}

// ---- Presentation --------------------------------------------------------------------------

void ctlSuchmaske2::syncPresentation() {
    m_cmdAlle->setText(m_model.allButtonText());
    m_cmdKeine->setText(m_model.noneButtonText());
    m_lblText->setText(m_model.Text());
    QPalette pal = m_lblText->palette();
    // A system colour falls back to this widget's text colour, not the label's, which may still
    // hold an earlier TextColor.
    pal.setColor(QPalette::WindowText, views::oleColor(m_model.TextColor(), palette().color(QPalette::WindowText)));
    m_lblText->setPalette(pal);
    QFont f = m_lblText->font();
    f.setBold(m_model.TextBold());
    m_lblText->setFont(f);
    m_lblWait->setText(m_model.waitText());
    // The wait label is not a child of the frame, so it can show while the frame is hidden. The
    // frame is switched before layoutChildren, which gives the online box no height while the
    // frame is hidden.
    m_fraSearchform->setVisible(!m_model.isUpdating());
    m_lblWait->setVisible(m_model.isUpdating());
    setEnabled(m_model.Enabled());
    layoutChildren();
}

void ctlSuchmaske2::layoutChildren() {
    const int w = width(), h = height();
    m_fraSearchform->setGeometry(0, 0, w, h);
    m_lblWait->setGeometry(0, px(this, 1500), w, m_lblWait->sizeHint().height());

    const int listWidth = px(this, kRegisterWidth);
    const int buttonHeight = m_cmdAlle->sizeHint().height();
    const int onlineHeight = m_chkOnline->isVisibleTo(this) ? m_chkOnline->sizeHint().height() : 0;
    const int gap = px(this, 50);
    // At 96 dpi the gap is 3. With h = 200 and buttons 25 high, the list gets 172 without the
    // online box; a box 20 high leaves 200 - 25 - 20 - 6 = 149.
    const int listHeight = std::max(0, h - buttonHeight - onlineHeight - (onlineHeight ? 2 * gap : gap));
    m_lwBestand->setGeometry(0, 0, listWidth, listHeight);
    int y = listHeight + gap;
    if (onlineHeight) {
        m_chkOnline->setGeometry(px(this, 30), y, listWidth - px(this, 30), onlineHeight);
        y += onlineHeight + px(this, 20);
    }
    // For a list 220 pixels wide, half is 110 - 1 = 109 and the second button starts at 111, so
    // the pair ends at 220.
    const int half = listWidth / 2 - px(this, 15);
    m_cmdAlle->setGeometry(0, y, half, buttonHeight);
    m_cmdKeine->setGeometry(half + px(this, 30), y, half, buttonHeight);

    const int left = px(this, kRowsLeft);
    const int rowHeight = px(this, kMaskRowHeight);
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setGeometry(left, int(i) * rowHeight, std::max(0, w - left), rowHeight);
    // The text begins 20 pixels below the last row at 96 dpi: four rows of 25 give 120. Its height
    // becomes 0 when the rows leave no room.
    const int textTop = int(m_rows.size()) * rowHeight + px(this, 300);
    m_lblText->setGeometry(left, textTop, std::max(0, w - left), std::max(0, h - textTop));
}

} // namespace hvx
