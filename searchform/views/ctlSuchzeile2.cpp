/*
 * Shows one search row and keeps its editors in step with the RowModel that holds the state. The
 * user's choices go from the boxes to the model's setters; on presentationChanged, refresh copies
 * the model's state back into the widgets and lays them out. m_refreshing marks that copying, so
 * text written by refresh is not handed back as typed input. When the model is destroyed,
 * m_modelGone is set, and the event filter, the layout and the picker code test it before they
 * touch the model.
 */
#include "searchform/views/ctlSuchzeile2.h"

#include "searchform/views/Twips.h"
#include "searchform/views/TypedBlanks.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace hvx {

using views::px;

namespace {

// Design places in twips: and/or, field, operator and value start; buttons 355 square.
constexpr int kAndOrLeft = 0, kAndOrWidth = 915;
// Columns stand 45 twips apart: and/or ends at 915 and the field begins at 960, the field ends at
// 2835 and the operator begins at 2880, the operator ends at 3615 and the value begins at 3660.
constexpr int kFieldLeft = 960, kFieldWidth = 1875;
constexpr int kOperatorLeft = 2880, kOperatorWidth = 735;
constexpr int kValueLeft = 3660;
constexpr int kButton = 355;
constexpr int kGap = 10;

// Object names of the picker buttons, in the order of RowModel::Picker.
const char* const kButtonNames[] = {"cmdKlassen", "cmdMonthView", "cmdBildView", "cmdWienView", "cmdLänder", "cmdMarke"};

// Refills a box only when its list differs, since clear() drops the current choice and addItems()
// on an emptied box selects entry 0. The index must therefore be set again right afterwards, as
// refresh does.
void setItems(QComboBox* box, const QStringList& items) {
    QStringList now;
    for (int i = 0; i < box->count(); ++i) now << box->itemText(i);
    if (now == items) return;
    box->clear();
    box->addItems(items);
}

} // namespace

ctlSuchzeile2::ctlSuchzeile2(RowModel& model, QWidget* parent)
    : QWidget(parent), m_model(model), m_cboAndOr(new QComboBox(this)), m_cboField(new QComboBox(this)),
      m_cboOperator(new QComboBox(this)), m_cboStatus(new QComboBox(this)), m_txtValue(new QLineEdit(this)),
      m_lblText(new QLabel(this)) {
    setObjectName(QStringLiteral("Suchzeile"));
    m_cboAndOr->setObjectName(QStringLiteral("cboAndOr"));
    m_cboField->setObjectName(QStringLiteral("cboField"));
    m_cboOperator->setObjectName(QStringLiteral("cboOperator"));
    m_cboStatus->setObjectName(QStringLiteral("cboStatus"));
    m_txtValue->setObjectName(QStringLiteral("txtValue"));
    m_lblText->setObjectName(QStringLiteral("lblText"));
    for (QComboBox* box : {m_cboAndOr, m_cboField, m_cboOperator, m_cboStatus}) {
        box->setMaxVisibleItems(25);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
    // The field box's size hint names the width of its longest caption (layoutEditors).
    m_cboField->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_txtValue->setMaxLength(32767);
    views::takeBlanksAsTyped(m_txtValue);
    m_txtValue->installEventFilter(this);
    for (int p = 0; p < RowModel::PickerCount; ++p) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromUtf8(kButtonNames[p]));
        b->setText(QStringLiteral("…"));
        b->setFocusPolicy(Qt::NoFocus);
        b->hide();
        connect(b, &QToolButton::clicked, this, [this, p] { runPicker(RowModel::Picker(p)); });
        m_buttons[size_t(p)] = b;
    }

    // activated is raised by the user's choice only, not by setCurrentIndex, so refresh can set
    // the boxes without calling the model back.
    connect(m_cboAndOr, &QComboBox::activated, this, [this](int i) { m_model.setAndOrIndex(i); });
    connect(m_cboField, &QComboBox::activated, this, [this](int i) { m_model.setFieldIndex(i); });
    connect(m_cboOperator, &QComboBox::activated, this, [this](int i) { m_model.setOperatorIndex(i); });
    connect(m_cboStatus, &QComboBox::activated, this, [this](int i) { m_model.setStatusIndex(i); });
    // Every change of the text, by the user or a picker, checks and reports the line.
    connect(m_txtValue, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_refreshing) m_model.setValueText(text);
    });
    connect(&m_model, &RowModel::presentationChanged, this, &ctlSuchzeile2::refresh);
    connect(&m_model, &QObject::destroyed, this, [this] { m_modelGone = true; });
    connect(&m_model, &RowModel::focusValueRequested, this, [this] {
        // A visible row whose value box is hidden leaves the focus where it is. In a row not yet
        // on screen the box is asked all the same, and Qt gives it the focus once it is shown.
        if (m_txtValue->isVisible() || !isVisible()) m_txtValue->setFocus(Qt::OtherFocusReason);
    });

    resize(px(this, 7995), px(this, 375));
    refresh();
}

ctlSuchzeile2::~ctlSuchzeile2() {
    // The picker is a child widget, deleted only in the base destructor. Cut off here, it cannot
    // call pickerFinished on a row whose own part is already gone.
    if (m_picker) m_picker->disconnect(this);
}

QDialog* ctlSuchzeile2::openPicker() const { return m_picker; }

// Tells the model when the value box gets the focus. Focus moved while refresh shows, hides or
// disables widgets does not count. The event is passed on, so the box still handles it.
bool ctlSuchzeile2::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_txtValue && event->type() == QEvent::FocusIn && !m_refreshing && !m_modelGone)
        m_model.valueFocused();
    return QWidget::eventFilter(watched, event);
}

void ctlSuchzeile2::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutEditors();
}

void ctlSuchzeile2::layoutEditors() {
    if (m_modelGone || m_model.IsUpdating()) return;
    const int h = px(this, kButton);
    const int b = px(this, kButton);
    // A field caption longer than the design width ("Eintragungsdatum") widens the field
    // box; the operator and the value move right by as much.
    const int fieldWidth = std::max(px(this, kFieldWidth), m_cboField->sizeHint().width());
    const int extra = fieldWidth - px(this, kFieldWidth);
    const int left = px(this, kValueLeft) + extra;
    // The value takes what is left, so the button ends at the row's right edge: with a row 500
    // pixels wide, left 250, b 24 and a gap of 1, width is 225 and the button spans 476 to 500. A
    // row too narrow gives 0, not a negative width.
    const int width = std::max(0, this->width() - left - b - px(this, kGap));
    m_cboAndOr->setGeometry(px(this, kAndOrLeft), 0, px(this, kAndOrWidth), h);
    m_cboField->setGeometry(px(this, kFieldLeft), 0, fieldWidth, h);
    m_cboOperator->setGeometry(px(this, kOperatorLeft) + extra, 0, px(this, kOperatorWidth), h);
    m_txtValue->setGeometry(left, 0, width, h);
    m_cboStatus->setGeometry(left, 0, width, h);
    m_lblText->setGeometry(px(this, 60), 0, px(this, 3195), h);
    for (QToolButton* btn : m_buttons) btn->setGeometry(left + width + px(this, kGap), 0, b, h);
}

void ctlSuchzeile2::refresh() {
    m_refreshing = true;
    setItems(m_cboAndOr, m_model.andOrItems());
    m_cboAndOr->setCurrentIndex(m_model.AndOrIdx());
    setItems(m_cboField, m_model.fieldItems());
    m_cboField->setCurrentIndex(m_model.FieldIndex());
    setItems(m_cboOperator, m_model.operatorItems());
    m_cboOperator->setCurrentIndex(m_model.operatorIndex());
    setItems(m_cboStatus, m_model.statusItems());
    m_cboStatus->setCurrentIndex(m_model.statusIndex());
    // setText puts the cursor at the end, so an equal text is left alone; otherwise typing in the
    // middle of a value would lose its place when the model answers with a refresh.
    if (m_txtValue->text() != m_model.valueText()) m_txtValue->setText(m_model.valueText());
    m_lblText->setText(m_model.labelText());

    m_cboAndOr->setVisible(m_model.andOrVisible() && m_model.choosersVisible());
    m_cboAndOr->setEnabled(m_model.choosersEnabled());
    m_cboField->setVisible(m_model.choosersVisible());
    m_cboField->setEnabled(m_model.choosersEnabled());
    m_cboOperator->setVisible(m_model.choosersVisible());
    m_cboOperator->setEnabled(m_model.choosersEnabled());
    m_lblText->setVisible(m_model.labelVisible());
    m_txtValue->setVisible(m_model.valueBoxVisible());
    m_cboStatus->setVisible(m_model.statusBoxVisible());
    for (int p = 0; p < RowModel::PickerCount; ++p)
        m_buttons[size_t(p)]->setVisible(m_model.pickerVisible(RowModel::Picker(p)));

    // A refused value shows the row's error colours, with its message as the box's tip.
    QPalette pal = m_txtValue->palette();
    // Taken from the row because the box's own palette may still hold the error colours of an
    // earlier refusal.
    const QPalette normal = palette();
    if (m_model.valueRefused()) {
        pal.setColor(QPalette::Base, views::oleColor(m_model.ErrorBackColor(), QColor(255, 240, 240)));
        pal.setColor(QPalette::Text, views::oleColor(m_model.ErrorForeColor(), QColor(128, 64, 64)));
        m_txtValue->setToolTip(m_model.Errordescription());
    } else {
        pal.setColor(QPalette::Base, normal.color(QPalette::Base));
        pal.setColor(QPalette::Text, normal.color(QPalette::Text));
        m_txtValue->setToolTip(QString());
    }
    m_txtValue->setPalette(pal);
    // The row's own back colour, where the mask gives a plain one.
    const quint32 back = m_model.backColor();
    // 0 and values with the top bit set, which marks a system colour in OLE colours, leave the row
    // unfilled: 0x00C0FFFF is painted, 0x80000005 is not.
    setAutoFillBackground(back != 0 && !(back & 0x80000000u));
    if (autoFillBackground()) {
        QPalette own = palette();
        own.setColor(QPalette::Window, views::oleColor(back, own.color(QPalette::Window)));
        setPalette(own);
    }
    setEnabled(m_model.isEnabled());
    // Comes after the field list is filled, because the layout reads the field box's size hint.
    layoutEditors();
    m_refreshing = false;
}

// Runs after OK and Cancel alike. m_picker is cleared first because the dialog deletes itself on
// closing and runPicker refuses to open another while it is set.
void ctlSuchzeile2::pickerFinished() {
    m_picker = nullptr;
    if (m_modelGone) return;
    m_txtValue->setFocus(Qt::OtherFocusReason);
    m_model.pickerClosed();
}

} // namespace hvx
