/*
 * Keeps a set of classes, its tick boxes, the caption colours and the summary line in step. The
 * constructor builds only the frame; rows and texts come from Fill, so Fill has to run before the
 * dialog is of use. A change of a box, by mouse or from Fill, ends in onToggled, which stores it
 * in m_kl and rewrites the summary from there. OK hands on the text of m_kl, so that set, not the
 * boxes, is what counts.
 */
#include "searchform/views/frmKlassen.h"

#include "searchform/Klassentexte.h"
#include "searchform/views/FitText.h"
#include "searchform/views/Twips.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace hvx {

using views::px;

namespace {

constexpr int kClassRowHeight = 1215; // twips
constexpr int kStrip = 195;

// A click on a caption ticks its box as a click on the box does.
class CaptionClick : public QObject {
public:
    CaptionClick(QCheckBox* box, QObject* parent) : QObject(parent), m_box(box) {}
    // Returning true ends the release here, since click() has already done the work; other events
    // return false and reach the label as usual.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            m_box->click();
            return true;
        }
        return false;
    }

private:
    QCheckBox* m_box;
};

} // namespace

frmKlassen::frmKlassen(QWidget* parent)
    : QDialog(parent), m_picOuter(new QScrollArea(this)), m_picInner(new QWidget), m_lblKlassen(new QLabel(this)),
      m_cmdOK(new QPushButton(this)), m_cmdCancel(new QPushButton(this)) {
    setObjectName(QStringLiteral("frmKlassen"));
    // These flags ask for a title bar without a close button, which leaves OK, Cancel and the
    // Escape key; Escape ends in reject as Cancel does.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(px(this, 9210), px(this, 7350));
    m_picOuter->setObjectName(QStringLiteral("picOuter"));
    m_picInner->setObjectName(QStringLiteral("picInner"));
    m_picInner->setAutoFillBackground(true);
    QPalette white = m_picInner->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_picInner->setPalette(white);
    // The scroll area takes ownership here; m_picInner was created without a parent.
    m_picOuter->setWidget(m_picInner);
    // The inner widget keeps the size Fill gives it, so it can be taller than the view and scroll.
    m_picOuter->setWidgetResizable(false);
    m_picOuter->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Shown at all times because Fill takes its width off the rows without asking whether it is
    // visible.
    m_picOuter->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_picOuter->verticalScrollBar()->setObjectName(QStringLiteral("VScroll"));
    m_lblKlassen->setObjectName(QStringLiteral("lblKlassen"));
    m_lblKlassen->setGeometry(px(this, 60), px(this, 6900), px(this, 6315), px(this, 375));
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setGeometry(px(this, 6480), px(this, 6900), px(this, 1275), px(this, 375));
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setGeometry(px(this, 7860), px(this, 6900), px(this, 1275), px(this, 375));
    m_cmdOK->setDefault(true);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmKlassen::accept);
    // Cancel leaves m_kl with the ticks made so far; nothing here restores the earlier set.
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmKlassen::reject);
}

void frmKlassen::Fill(const QString& Sprache) {
    if (!Sprache.isEmpty()) m_sprache = Sprache;
    const int w = width(), h = height();
    const int r = px(this, kClassRowHeight);
    // The 520 twips left free hold the summary and the buttons: 7350 - 520 = 6830, just above
    // their top at 6900.
    m_picOuter->setGeometry(0, 0, w, h - px(this, 520));
    // The viewport has its size only once the dialog is laid out; count it from the frame.
    const int innerWidth =
        m_picOuter->width() - 2 * m_picOuter->frameWidth() - m_picOuter->verticalScrollBar()->sizeHint().width();
    m_picInner->resize(innerWidth, 45 * r);
    m_picOuter->verticalScrollBar()->setSingleStep(r);
    m_picOuter->verticalScrollBar()->setPageStep(m_picOuter->height() - 2 * m_picOuter->frameWidth());

    const int strip = px(this, kStrip);
    // The index is the class number itself, so slot 0 of both arrays stays empty. The heading is
    // looked up under 100 + i, 109 for class 9.
    for (int i = 1; i <= 45; ++i) {
        // Later calls reuse the row; building it again would leave a second box and connection for
        // the same class.
        if (!m_chk[size_t(i)]) {
            auto* row = new QWidget(m_picInner);
            row->setObjectName(QStringLiteral("rowKlasse%1").arg(i));
            row->setAutoFillBackground(true);
            auto* box = new QCheckBox(row);
            box->setObjectName(QStringLiteral("chkKlasse%1").arg(i));
            auto* caption = new QLabel(row);
            caption->setObjectName(QStringLiteral("lblKlasse%1").arg(i));
            caption->setWordWrap(true);
            caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            // The caption owns its filter, so both go away together.
            caption->installEventFilter(new CaptionClick(box, caption));
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(strip, 0, strip, 0);
            layout->addWidget(box, 0, Qt::AlignVCenter);
            layout->addWidget(caption, 1);
            // Uses toggled rather than clicked, so that setChecked in Fill takes the same path as
            // the mouse.
            connect(box, &QCheckBox::toggled, this, [this, i](bool checked) { onToggled(i, checked); });
            m_chk[size_t(i)] = box;
            m_caption[size_t(i)] = caption;
        }
        QWidget* row = m_chk[size_t(i)]->parentWidget();
        row->setGeometry(0, (i - 1) * r, innerWidth, r);
        QPalette pal = row->palette();
        pal.setColor(QPalette::Window, i % 2 ? QColor(248, 248, 248) : QColor(240, 240, 240));
        row->setPalette(pal);
        // A class heading longer than its row ends in "…", whole in the tool tip.
        views::setFittedText(m_caption[size_t(i)], Klassentexte::KlassenText(100 + i, m_sprache));
        // Qt does not show a child added to a parent that is already visible, so a first Fill on
        // an open dialog needs this.
        row->show();
    }
    for (int i = 1; i <= 45; ++i) {
        const bool set = m_kl.Klasse(i);
        // setChecked sends toggled only on a real change, hence the direct call in the other
        // branch. Either way onToggled writes back the value just read, so the loop does not alter
        // m_kl.
        if (m_chk[size_t(i)]->isChecked() != set)
            m_chk[size_t(i)]->setChecked(set);
        else
            onToggled(i, set); // the caption's colour follows the state either way
    }
    m_lblKlassen->setText(m_kl.Klassentext());
    const bool en = m_sprache == QLatin1String("EN");
    setWindowTitle(en ? QStringLiteral("International Classes") : QStringLiteral("Internationale Klassen"));
    m_cmdCancel->setText(en ? QStringLiteral("Cancel") : QStringLiteral("Abbrechen"));
    m_cmdOK->setText(QStringLiteral("OK"));
}

void frmKlassen::onToggled(int i, bool checked) {
    // Comes first, because the summary below is read back from m_kl.
    m_kl.setKlasse(i, checked);
    QPalette pal = m_caption[size_t(i)]->palette();
    pal.setColor(QPalette::WindowText, checked ? QColor(0, 0, 160) : QColor(Qt::black));
    m_caption[size_t(i)]->setPalette(pal);
    m_lblKlassen->setText(m_kl.Klassentext());
}

// When the box is gone, m_txt is null and OK just closes. The text is written before the base
// call, so it is in place when accepted is signalled.
void frmKlassen::accept() {
    if (m_txt) m_txt->setText(m_kl.Klassentext());
    QDialog::accept();
}

} // namespace hvx
