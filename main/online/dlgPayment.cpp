/*
 * Shows a presenter's state in a modal dialog and hands the user's clicks back to that presenter;
 * prices, texts and visibility are decided there, not here. Showing runs activation, then
 * refresh(), then the modal loop. refresh() copies the presenter's view into the widgets and ends
 * with place(), which needs the new texts and visibility to work out heights. The widgets are
 * built once, at design places in twips that px() turns into pixels, and are moved later if a
 * description needs more room. Option clicks and a refused OK refresh the dialog again.
 */
#include "main/online/dlgPayment.h"

#include "searchform/views/FitText.h"
#include "searchform/views/Twips.h"

#include <QCheckBox>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace hvx {

using views::px;

namespace {

using Option = PaymentPresenter::Option;

// Twips, like the other design sizes here. The frames are 8925 - 2 * 120 = 8685 wide; within them
// the unit price spans 5400 to 6900 and the total 7000 to 8500, so the two price columns stay 100
// apart.
constexpr int kWidth = 8925;
constexpr int kFrameLeft = 120;
constexpr int kFrameWidth = kWidth - 2 * kFrameLeft;
constexpr int kUnitLeft = 5400, kTotalLeft = 7000, kPriceWidth = 1500;

// The parent owns the label, so the raw pointers kept in the dialog are never deleted by hand.
QLabel* label(QWidget* parent, const char* name, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(align);
    return l;
}

QFrame* frame(QWidget* parent, const char* name) {
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    return f;
}

} // namespace

// Builds the widgets and connections but fills in no presenter text; that waits for the first
// refresh(). The presenter is held by reference and must outlive the dialog. The window flags ask
// for a title bar without a close button, so the ways out are the buttons and Escape.
dlgPayment::dlgPayment(PaymentPresenter& presenter, std::function<void(const QString&)> openUrl, QWidget* parent)
    : QDialog(parent), m_p(presenter), m_openUrl(std::move(openUrl)) {
    setObjectName(QStringLiteral("dlgPayment"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    const auto at = [this](QWidget* w, int left, int top, int width, int height) {
        w->setGeometry(px(this, left), px(this, top), px(this, width), px(this, height));
    };
    m_header = label(this, "lblHeader");
    QFont big = m_header->font();
    big.setPointSize(12);
    big.setBold(true);
    m_header->setFont(big);
    at(m_header, kFrameLeft, 120, kFrameWidth, 360);

    m_fraContingent1 = frame(this, "fraContingent1");
    m_lblContingent = label(m_fraContingent1, "lblContingent");
    m_priceContingent = label(m_fraContingent1, "lblPriceContingent", Qt::AlignRight | Qt::AlignVCenter);
    at(m_lblContingent, 0, 0, 5000, 315);
    at(m_priceContingent, kTotalLeft, 0, kPriceWidth, 315);

    m_fraIdentisch = frame(this, "fraIdentisch");
    m_head2 = label(m_fraIdentisch, "lblHeader2");
    m_einzel = label(m_fraIdentisch, "lblEinzelpreis", Qt::AlignRight | Qt::AlignVCenter);
    m_gesamt = label(m_fraIdentisch, "lblGesamtpreis", Qt::AlignRight | Qt::AlignVCenter);
    m_fraAehnlich = frame(this, "fraÄhnlich");
    m_head3 = label(m_fraAehnlich, "lblHeader3");
    m_einzel2 = label(m_fraAehnlich, "lblEinzelpreis2", Qt::AlignRight | Qt::AlignVCenter);
    m_gesamt2 = label(m_fraAehnlich, "lblGesamtpreis2", Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* h : {m_head2, m_head3, m_einzel, m_einzel2, m_gesamt, m_gesamt2}) {
        QFont f = h->font();
        f.setBold(true);
        h->setFont(f);
    }
    at(m_head2, 0, 0, 5000, 300);
    at(m_head3, 0, 0, 5000, 300);
    at(m_einzel, kUnitLeft, 0, kPriceWidth, 300);
    at(m_einzel2, kUnitLeft, 0, kPriceWidth, 300);
    at(m_gesamt, kTotalLeft, 0, kPriceWidth, 300);
    at(m_gesamt2, kTotalLeft, 0, kPriceWidth, 300);
    // A hidden partner for the visible options of this frame. Radio buttons under one parent
    // exclude each other and the checked one cannot simply be unchecked, so refresh() shows
    // "nothing chosen" by checking this one. It has no price or description labels, which is why
    // the loops over the rows start at optList.
    auto* none = new QRadioButton(m_fraIdentisch);
    none->setObjectName(QStringLiteral("optNone"));
    none->hide();
    m_opt[PaymentPresenter::optNone] = none;
    // Rows stand 675 twips apart, exactly what one takes: the description starts 270 below the
    // row's top and is 405 high. The last one ends at 2385 + 675 = 3060, inside the frame's 3135.
    buildRow(m_fraIdentisch, PaymentPresenter::optList, 360, "List");
    buildRow(m_fraIdentisch, PaymentPresenter::optShort, 1035, "Short");
    buildRow(m_fraIdentisch, PaymentPresenter::optFull, 1710, "Full");
    buildRow(m_fraIdentisch, PaymentPresenter::optLogo, 2385, "Logo");
    buildRow(m_fraAehnlich, PaymentPresenter::optAehnlich, 360, "Ähnlich");

    m_fraContingent2 = frame(this, "fraContingent2");
    m_lblContingentNeu = label(m_fraContingent2, "lblContingentNeu");
    m_link = label(m_fraContingent2, "vbwGuthaben");
    m_link->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    m_link->setCursor(Qt::PointingHandCursor);
    m_link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // The address is asked of the presenter at the moment of the click, so the link's own target
    // is not used. Without a callback or with an empty address the click does nothing.
    connect(m_link, &QLabel::linkActivated, this, [this](const QString&) {
        if (m_openUrl && !m_p.url().isEmpty()) m_openUrl(m_p.url());
    });
    m_priceContingentNeu = label(m_fraContingent2, "lblPriceContingentNeu", Qt::AlignRight | Qt::AlignVCenter);
    at(m_lblContingentNeu, 0, 0, 2900, 315);
    at(m_link, 2900, 0, 4000, 315);
    at(m_priceContingentNeu, kTotalLeft, 0, kPriceWidth, 315);

    m_fraRechnung = frame(this, "fraRechnung");
    m_lblRechnung = label(m_fraRechnung, "lblRechnung");
    QFont bold = m_lblRechnung->font();
    bold.setBold(true);
    m_lblRechnung->setFont(bold);
    m_priceRechnung = label(m_fraRechnung, "lblPriceRechnung", Qt::AlignRight | Qt::AlignVCenter);
    m_priceRechnung->setFont(bold);
    auto* line = new QFrame(m_fraRechnung);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    m_chkAlle = new QCheckBox(m_fraRechnung);
    m_chkAlle->setObjectName(QStringLiteral("chkAlle"));
    m_ok = new QPushButton(QStringLiteral("OK"), m_fraRechnung);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(m_fraRechnung);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    at(m_lblRechnung, 0, 0, 5000, 315);
    at(m_priceRechnung, kTotalLeft, 0, kPriceWidth, 315);
    at(line, 0, 360, kFrameWidth, 30);
    // The check box's text is long in German: the buttons leave it the room it needs.
    at(m_chkAlle, 0, 480, 6100, 375);
    // Cancel spans 6185 to 7385 and OK 7485 to 8685, the frame's right edge. The check box ends at
    // 6100, 85 before Cancel, so widening any of the three means moving the others.
    at(m_cancel, kFrameWidth - 2 * 1200 - 100, 480, 1200, 375);
    at(m_ok, kFrameWidth - 1200, 480, 1200, 375);

    // toggled also fires when code changes the box, unlike clicked; refresh() therefore blocks the
    // box's signals while it sets it.
    connect(m_chkAlle, &QCheckBox::toggled, this, [this](bool on) { m_p.setChkAlle(on); });
    // The presenter decides whether OK counts. If it refuses, the dialog stays open and is
    // redrawn, since the attempt may have changed the view.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (m_p.cmdOK_Click()) accept();
        else refresh();
    });
    // Ends with accept() although it is a cancel: reject() is overridden to call cmdCancel_Click()
    // itself, so the presenter would be told twice. Show() ignores the result code, so the caller
    // sees no difference.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_p.cmdCancel_Click();
        accept();
    });
}

// Creates one option with its unit price, total and description and files them under index `o`,
// where refresh() and placeRows() find them. The object names come from `name`: "List" gives
// optList, lblPriceList_E for the unit price, lblPriceList for the total and lblList.
void dlgPayment::buildRow(QFrame* parent, Option o, int top, const char* name) {
    const QString n = QString::fromUtf8(name);
    auto* opt = new QRadioButton(parent);
    opt->setObjectName(QStringLiteral("opt") + n);
    m_opt[o] = opt;
    m_unit[o] = label(parent, "", Qt::AlignRight | Qt::AlignVCenter);
    m_unit[o]->setObjectName(QStringLiteral("lblPrice") + n + QStringLiteral("_E"));
    m_total[o] = label(parent, "", Qt::AlignRight | Qt::AlignVCenter);
    m_total[o]->setObjectName(QStringLiteral("lblPrice") + n);
    m_desc[o] = label(parent, "", Qt::AlignLeft | Qt::AlignTop);
    m_desc[o]->setObjectName(QStringLiteral("lbl") + n);
    m_desc[o]->setWordWrap(true);
    // Two lines of description fit between one option and the next; below the prices the
    // description has the frame's whole width, which the longest text needs for two lines.
    QFont small = m_desc[o]->font();
    small.setPointSizeF(small.pointSizeF() - 1);
    m_desc[o]->setFont(small);
    const auto at = [this](QWidget* w, int left, int t, int width, int height) {
        w->setGeometry(px(this, left), px(this, t), px(this, width), px(this, height));
    };
    // Kept in twips and never changed afterwards: placeRows() starts from this design place on
    // each pass, so growth from an earlier pass does not add up.
    m_rowTop[o] = top;
    at(opt, 0, top, 5200, 300);
    at(m_unit[o], kUnitLeft, top, kPriceWidth, 300);
    at(m_total[o], kTotalLeft, top, kPriceWidth, 300);
    at(m_desc[o], 300, top + 270, kFrameWidth - 300, 405);
    // clicked answers the user and not setChecked(), so the refresh() that follows can set the
    // buttons without coming back here. The refresh also puts the button right if the presenter
    // chose differently.
    connect(opt, &QRadioButton::clicked, this, [this, o] {
        m_p.Click(o);
        refresh();
    });
}

// The rows of a format frame from their design places down; a description that the
// desktop's font makes longer than its two lines pushes the rows below it down. Gives the
// pixels the frame grew by.
int dlgPayment::placeRows(QFrame* frame) {
    // Sum of the extra pixels of the rows handled so far. With a design height of 27 and a
    // description that needs 40, each later row of this frame moves down by 13. This relies on the
    // enum order being the order from top to bottom.
    int grown = 0;
    for (int i = PaymentPresenter::optList; i < PaymentPresenter::kOptions; ++i) {
        const auto o = Option(i);
        // The arrays hold the rows of both format frames; the parent tells which frame a row
        // belongs to.
        if (m_opt[o]->parentWidget() != frame) continue;
        const int top = px(this, m_rowTop[o]) + grown;
        for (QWidget* w : {static_cast<QWidget*>(m_opt[o]), static_cast<QWidget*>(m_unit[o]),
                           static_cast<QWidget*>(m_total[o])})
            w->move(w->x(), top);
        QLabel* d = m_desc[o];
        const int height = px(this, 405);
        // isVisibleTo() rather than isVisible(): the first layout runs before exec(), when nothing
        // is on screen yet. It answers whether the label would show if the dialog did, so hidden
        // rows, and all rows of a hidden frame, ask for no extra height.
        const int need = d->isVisibleTo(this) ? d->heightForWidth(d->width()) : 0;
        d->setGeometry(d->x(), top + px(this, 270), d->width(), qMax(height, need));
        // Growth counts only beyond the design height; a description that needs less leaves the
        // rows below where they are.
        grown += qMax(0, need - height);
    }
    return grown;
}

// Must run after the texts and visibility are set, because both enter into the growth. It works
// from the design places each time and can be repeated freely.
void dlgPayment::place() {
    const PaymentPresenter::View& v = m_p.view();
    // The long header (a register's long name) keeps its one line.
    views::setFittedText(m_header, v.header);
    // Only the growth of the frame on show moves what lies below. The other frame is laid out too,
    // but its result is dropped.
    const int grown = placeRows(v.aehnlich ? m_fraAehnlich : m_fraIdentisch);
    placeRows(v.aehnlich ? m_fraIdentisch : m_fraAehnlich);
    const auto at = [this](QWidget* w, int top, int height, int extra = 0) {
        w->setGeometry(px(this, kFrameLeft), px(this, top) + extra, px(this, kFrameWidth), px(this, height) + extra);
    };
    // In the compact form the first contingent row is hidden and the format frame moves up into
    // its place, from 900 to 540. The invoice frame follows: 540 + 3135 + 50 = 3725 instead of
    // 4400.
    const int formats = v.compact ? 540 : 900;
    at(m_fraContingent1, 540, 315);
    at(m_fraIdentisch, formats, 3135);
    at(m_fraAehnlich, formats, 3135);
    // Both format frames get the same height, as they occupy the same place and just one is shown.
    // The growth is added in pixels after the conversion from twips, here and for the frames
    // below.
    m_fraIdentisch->resize(m_fraIdentisch->width(), px(this, 3135) + grown);
    m_fraAehnlich->resize(m_fraAehnlich->width(), px(this, 3135) + grown);
    at(m_fraContingent2, 4080, 315);
    m_fraContingent2->move(m_fraContingent2->x(), m_fraContingent2->y() + grown);
    at(m_fraRechnung, v.compact ? formats + 3135 + 50 : 4400, 915);
    m_fraRechnung->move(m_fraRechnung->x(), m_fraRechnung->y() + grown);
    // The window grows by the same pixels as the rows, so the buttons pushed down stay inside it.
    setFixedSize(px(this, kWidth), px(this, v.heightTwips) + grown);
}

// Writes the whole view each time instead of tracking changes, so it may be called after any
// change in the presenter. Texts and visibility come first, place() last.
void dlgPayment::refresh() {
    const PaymentPresenter::View& v = m_p.view();
    setWindowTitle(v.caption);
    m_head2->setText(v.formatHead);
    m_head3->setText(v.formatHead);
    m_einzel->setText(v.einzelpreis);
    m_einzel2->setText(v.einzelpreis);
    m_gesamt->setText(v.gesamtpreis);
    m_gesamt2->setText(v.gesamtpreis);
    m_lblContingent->setText(v.contingent);
    m_lblContingentNeu->setText(v.contingentNeu);
    m_lblRechnung->setText(v.rechnung);
    // The caption is escaped so that characters such as & or < show as text. The anchor around it
    // is what makes the label emit linkActivated; its target "topup" is just a filler.
    m_link->setText(QStringLiteral("<a href=\"topup\" style=\"color: blue;\">") + v.link.toHtmlEscaped() +
                    QStringLiteral("</a>"));
    m_priceContingent->setText(v.priceContingent);
    m_priceContingentNeu->setText(v.priceContingentNeu);
    m_priceRechnung->setText(v.priceRechnung);
    m_chkAlle->setText(v.chkAlleCaption);
    m_cancel->setText(v.cancelCaption);
    {
        // Without the block, setting the box would emit toggled and call setChkAlle() on the
        // presenter in the middle of showing its state.
        const QSignalBlocker block(m_chkAlle);
        m_chkAlle->setChecked(v.chkAlle);
    }
    m_chkAlle->setVisible(v.chkAlleVisible);
    m_fraContingent1->setVisible(!v.compact);
    m_fraContingent2->setVisible(!v.compact);
    // These labels have a flag of their own besides the frames' one: they show when
    // contingentVisible is set and the form is not compact. The link between them follows
    // linkVisible alone within its frame.
    for (QWidget* w : {static_cast<QWidget*>(m_lblContingent), static_cast<QWidget*>(m_priceContingent),
                       static_cast<QWidget*>(m_lblContingentNeu), static_cast<QWidget*>(m_priceContingentNeu)})
        w->setVisible(v.contingentVisible);
    m_link->setVisible(v.linkVisible);
    m_lblRechnung->setVisible(v.rechnungVisible);
    m_priceRechnung->setVisible(v.rechnungVisible);
    m_fraAehnlich->setVisible(v.aehnlich);
    m_fraIdentisch->setVisible(!v.aehnlich);
    for (int i = PaymentPresenter::optList; i < PaymentPresenter::kOptions; ++i) {
        const auto o = Option(i);
        const PaymentPresenter::Row& r = v.rows[o];
        m_opt[o]->setText(r.option);
        m_desc[o]->setText(r.description);
        m_unit[o]->setText(r.unit);
        m_total[o]->setText(r.total);
        // Option and prices are switched separately, so a row can stand there without prices;
        // likewise the option can be disabled while its description stays enabled.
        m_opt[o]->setVisible(r.visible);
        m_desc[o]->setVisible(r.visible);
        m_unit[o]->setVisible(r.pricesVisible);
        m_total[o]->setVisible(r.pricesVisible);
        m_opt[o]->setEnabled(r.optionEnabled);
        m_desc[o]->setEnabled(r.descriptionEnabled);
    }
    // Checking one button clears its neighbours in the same frame; with optNone it is the hidden
    // button that takes the mark and leaves the visible ones empty.
    m_opt[v.selected]->setChecked(true);
    // A lone option button cannot be cleared while it is exclusive.
    QRadioButton* aehnlich = m_opt[PaymentPresenter::optAehnlich];
    // Exclusivity is lifted just for this one change and then restored. aehnlichSelected has the
    // last word here, even over the line above.
    aehnlich->setAutoExclusive(false);
    aehnlich->setChecked(v.aehnlichSelected);
    aehnlich->setAutoExclusive(true);
    place();
}

// Activation comes before refresh(), so that the texts and the window size come from the state it
// leaves. The call returns when the modal loop has ended; the outcome is read from the presenter,
// not from a return value.
void dlgPayment::Show() {
    m_p.Form_Activate();
    refresh();
    exec();
}

// Reached by Escape and by a close request from the window system, not by the Cancel button. The
// presenter learns of the cancel before the dialog hides.
void dlgPayment::reject() {
    m_p.cmdCancel_Click();
    QDialog::reject();
}

// Each call builds a fresh dialog that lives until the modal loop ends; what must last stays in
// the presenter. The callback is copied, so the port can show further dialogs.
void PaymentDialogPort::Show(PaymentPresenter& dialog) {
    dlgPayment d(dialog, m_openUrl, m_parent);
    d.Show();
}

} // namespace hvx
