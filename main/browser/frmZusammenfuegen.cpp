/*
 * Lets the user choose two lists and the regions of two overlapping circles, then hands the choice
 * to ModMerge::Merge. The constructor builds and connects the widgets and ends with load(), which
 * fills in lists and texts. A change of list, name or region box runs ChkOK, which derives the
 * region key, the state of the OK button and the picture from the widgets. A click on the picture
 * only toggles a box and reaches ChkOK through that box's signal. cmdOK_Click takes the region key
 * that ChkOK left in m_pictureKey, so ChkOK must have run after the last change.
 */
#include "main/browser/frmZusammenfuegen.h"

#include "common/modSprache.h"
#include "result/model/clsResult.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace hvx {

namespace {

// VennPicture draws with coordinates laid out for this size, so a change here means changing the
// circles and labels there too.
constexpr int kPictureWidth = 160;
constexpr int kPictureHeight = 120;

QString text(int id, const QString& sprache) { return modSprache::GetText(7, id, sprache); }

} // namespace

// The picture box: remembers where the mouse went down and reports a click there.
class frmZusammenfuegen::Picture : public QWidget {
public:
    explicit Picture(frmZusammenfuegen* owner) : QWidget(owner), m_owner(owner) {
        setObjectName(QStringLiteral("Picture1"));
        setFixedSize(kPictureWidth, kPictureHeight);
    }
    // Hides QWidget::show() for this class: it sets the image and schedules a repaint, and has
    // nothing to do with making the widget visible.
    void show(const QPixmap& pixmap) {
        m_pixmap = pixmap;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawPixmap(0, 0, m_pixmap);
    }
    // The base handler, which would ignore the press, is not called. The press therefore counts as
    // accepted and the matching release comes to this widget. Only x is kept because the regions
    // lie side by side.
    void mousePressEvent(QMouseEvent* e) override { m_mausX = int(e->position().x()); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Letting go outside the picture cancels the click. Inside it, the place of the press
        // decides, even if the mouse has moved to another region since.
        if (rect().contains(e->position().toPoint())) m_owner->pictureClicked(m_mausX);
    }

private:
    // Kept apart from the parent widget, which becomes the group box once the picture is put into
    // its layout.
    frmZusammenfuegen* m_owner;
    QPixmap m_pixmap;
    int m_mausX = 0;
};

frmZusammenfuegen::frmZusammenfuegen(clsResult& result, ErrorPrompt& prompt, const QString& sprache,
                                     ModMerge::BuildTreePort buildTree, QWidget* parent)
    : QDialog(parent), m_result(result), m_prompt(prompt), m_sprache(sprache), m_buildTree(std::move(buildTree)) {
    setObjectName(QStringLiteral("frmZusammenfuegen"));
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    m_lblListe1 = named(new QLabel(this), "lblListe1");
    m_lblListe2 = named(new QLabel(this), "lblListe2");
    m_lblErgebnisliste = named(new QLabel(this), "lblErgebnisliste");
    m_cboListe1 = named(new QComboBox(this), "cboListe1");
    m_cboListe2 = named(new QComboBox(this), "cboListe2");
    m_txtErgebnisliste = named(new QLineEdit(this), "txtErgebnisliste");
    m_chkSort = named(new QCheckBox(this), "chkSort");
    m_optSortText = named(new QRadioButton(this), "optSortText");
    m_optSortRegNr = named(new QRadioButton(this), "optSortRegNr");
    m_chkDelete = named(new QCheckBox(this), "chkDelete");
    m_picture = new Picture(this);
    m_chkA = named(new QCheckBox(QStringLiteral("A"), this), "chkA");
    m_chkB = named(new QCheckBox(QStringLiteral("B"), this), "chkB");
    m_chkC = named(new QCheckBox(QStringLiteral("C"), this), "chkC");
    m_cmdOK = named(new QPushButton(this), "cmdOK");
    m_cmdCancel = named(new QPushButton(this), "cmdCancel");

    auto* frame = new QGroupBox(this);
    auto* grid = new QGridLayout(frame);
    // The widgets were created as children of the dialog; adding them to this layout makes the
    // group box their parent.
    grid->addWidget(m_lblListe1, 0, 0);
    grid->addWidget(m_cboListe1, 0, 1);
    grid->addWidget(m_lblListe2, 1, 0);
    grid->addWidget(m_cboListe2, 1, 1);
    auto* divider = new QFrame(frame);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    grid->addWidget(divider, 2, 0, 1, 2);
    grid->addWidget(m_lblErgebnisliste, 3, 0);
    grid->addWidget(m_txtErgebnisliste, 3, 1);
    grid->addWidget(m_chkSort, 4, 0, 1, 2);
    auto* sortOptions = new QVBoxLayout;
    // The left margin indents the two sort options under the check box that enables them.
    sortOptions->setContentsMargins(20, 0, 0, 0);
    sortOptions->addWidget(m_optSortText);
    sortOptions->addWidget(m_optSortRegNr);
    grid->addLayout(sortOptions, 5, 0, 1, 2);
    grid->addWidget(m_chkDelete, 6, 0, 1, 2);
    auto* venn = new QVBoxLayout;
    venn->addWidget(m_picture, 0, Qt::AlignHCenter);
    auto* regions = new QHBoxLayout;
    regions->addWidget(m_chkA);
    regions->addWidget(m_chkB);
    regions->addWidget(m_chkC);
    venn->addLayout(regions);
    venn->addStretch();
    // Spans the seven rows of settings (0 to 6), so the picture stands beside them as a column of
    // its own.
    grid->addLayout(venn, 0, 2, 7, 1);
    grid->setColumnMinimumWidth(1, 180);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdCancel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(frame);
    main->addLayout(buttons);

    // As siblings in the group box the two radio buttons exclude each other, so this preset stays
    // the choice until the user picks the other. Both start disabled because chkSort starts
    // unticked.
    m_optSortText->setChecked(true);
    m_optSortText->setEnabled(false);
    m_optSortRegNr->setEnabled(false);
    m_cmdOK->setDefault(true);

    connect(m_cboListe1, &QComboBox::currentIndexChanged, this, [this] { ChkOK(); });
    connect(m_cboListe2, &QComboBox::currentIndexChanged, this, [this] { ChkOK(); });
    connect(m_txtErgebnisliste, &QLineEdit::textChanged, this, [this] { ChkOK(); });
    for (QCheckBox* box : {m_chkA, m_chkB, m_chkC}) connect(box, &QCheckBox::toggled, this, [this] { ChkOK(); });
    // Sorting and deleting have no say in whether a merge is possible, so neither is connected to
    // ChkOK.
    connect(m_chkSort, &QCheckBox::toggled, this, [this](bool on) {
        m_optSortText->setEnabled(on);
        m_optSortRegNr->setEnabled(on);
    });
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

    // Comes after the widgets and connections exist: filling the combos already fires ChkOK, which
    // reads the combos, the name, the boxes and the picture.
    load();
}

void frmZusammenfuegen::Show(QWidget* owner, clsResult& result, ErrorPrompt& prompt, const QString& sprache,
                             ModMerge::BuildTreePort buildTree) {
    frmZusammenfuegen dialog(result, prompt, sprache, std::move(buildTree), owner);
    // Blocks until the dialog closes, so the references it holds are needed only for the length of
    // this call.
    dialog.exec();
}

void frmZusammenfuegen::load() {
    // Loading never fails visibly: a list that cannot be read is simply not offered.
    if (m_result.AnzListen() < 2) {
        // With fewer than two lists there is no pair to merge. The combos stay empty at index -1,
        // so the ChkOK call at the end keeps the OK button disabled as well.
        for (QWidget* w : std::initializer_list<QWidget*>{m_cboListe1, m_cboListe2, m_picture, m_chkA, m_chkB, m_chkC,
                                                          m_cmdOK})
            w->setEnabled(false);
    } else {
        for (qint16 ldx = 1; ldx <= m_result.AnzListen(); ++ldx) {
            try {
                if (m_result.Recherchetyp(ldx) == hvx_recherche_None) continue;
                // Reads the name before either combo is touched: if it throws, the list is missing
                // from both, and the two combos keep the same entries in the same order.
                const QString entry = QString::number(ldx) + QStringLiteral(". ") + m_result.Name(ldx);
                // The list number goes along as item data because it can differ from the position:
                // when list 2 is skipped, list 3 stands at index 1.
                m_cboListe1->addItem(entry, int(ldx));
                m_cboListe2->addItem(entry, int(ldx));
            } catch (const std::exception&) {
            }
        }
        m_cboListe1->setCurrentIndex(m_cboListe1->count() > 0 ? 0 : -1);
        // The second entry is preset so that the two choices differ from the start. With only one
        // list on offer nothing is chosen here, which keeps the OK button disabled.
        m_cboListe2->setCurrentIndex(m_cboListe2->count() > 1 ? 1 : -1);
    }
    setWindowTitle(text(0, m_sprache));
    m_lblListe1->setText(text(1, m_sprache));
    m_lblListe2->setText(text(2, m_sprache));
    m_lblErgebnisliste->setText(text(3, m_sprache));
    m_chkSort->setText(text(7, m_sprache));
    m_optSortText->setText(text(8, m_sprache));
    m_optSortRegNr->setText(text(9, m_sprache));
    m_chkDelete->setText(text(10, m_sprache));
    m_cmdOK->setText(text(11, m_sprache));
    m_cmdCancel->setText(text(12, m_sprache));
    m_txtErgebnisliste->setText(text(13, m_sprache));
    // Called outright because the signals come only on a change and cannot be relied on for the
    // first picture and button state.
    ChkOK();
}

void frmZusammenfuegen::ChkOK() {
    auto digit = [](const QCheckBox* box) { return box->isChecked() ? QLatin1Char('1') : QLatin1Char('0'); };
    // With A and C ticked the key is "ABC101".
    m_pictureKey = QStringLiteral("ABC") + digit(m_chkA) + digit(m_chkB) + digit(m_chkC);
    const bool region = m_chkA->isChecked() || m_chkB->isChecked() || m_chkC->isChecked();
    const int i1 = m_cboListe1->currentIndex();
    const int i2 = m_cboListe2->currentIndex();
    // Comparing positions is enough to tell the lists apart, since load() gives both combos the
    // same entries in the same order.
    m_cmdOK->setEnabled(region && i1 >= 0 && i2 >= 0 && i1 != i2 && !m_txtErgebnisliste->text().trimmed().isEmpty());
    m_picture->show(VennPicture(m_pictureKey));
}

void frmZusammenfuegen::pictureClicked(int mausX) {
    // 160 / 5 is 32, so x below 64 means A, 64 to 95 means B and 96 upward means C. The height of
    // the click plays no part.
    const int fifth = m_picture->width() / 5;
    QCheckBox* box = mausX < 2 * fifth ? m_chkA : mausX < 3 * fifth ? m_chkB : m_chkC;
    // The toggled signal runs ChkOK, which redraws the picture; nothing needs refreshing here.
    box->setChecked(!box->isChecked());
}

void frmZusammenfuegen::cmdOK_Click() {
    ModMerge::Input in;
    // The button is enabled only with both combos at a valid index, so there is item data to read;
    // without a choice the number would come out as 0.
    in.liste1 = qint16(m_cboListe1->currentData().toInt());
    in.liste2 = qint16(m_cboListe2->currentData().toInt());
    // Drops the "ABC" prefix: "ABC101" becomes "101", one digit per region.
    in.regionKey = m_pictureKey.mid(3);
    in.name = m_txtErgebnisliste->text().trimmed();
    // While chkSort is unticked, in.sort keeps the default of ModMerge::Input, whichever radio
    // button is marked.
    if (m_chkSort->isChecked())
        in.sort = m_optSortRegNr->isChecked() ? hvx_sortierung_RegNr : hvx_sortierung_Marke;
    in.loeschen = m_chkDelete->isChecked();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_lastOutcome = ModMerge::Merge(m_result, in, m_prompt, m_sprache, m_buildTree);
    QApplication::restoreOverrideCursor();
    if (m_lastOutcome.end == ModMerge::End::Merged) accept();
}

QPixmap frmZusammenfuegen::VennPicture(const QString& key) {
    // The length check comes first so that indexes 3 to 5 exist in the loop and below.
    if (key.size() != 6 || !key.startsWith(QLatin1String("ABC"))) return {};
    for (int i = 3; i < 6; ++i)
        if (key[i] != u'0' && key[i] != u'1') return {};
    const bool a = key[3] == u'1';
    const bool b = key[4] == u'1';
    const bool c = key[5] == u'1';

    QPixmap pixmap(kPictureWidth, kPictureHeight);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal r = 42;
    // The left circle spans x 20 to 104 and the right one 56 to 140, so they overlap from 56 to
    // 104.
    const QPointF c1(62, 66), c2(98, 66);
    QPainterPath left, right;
    left.addEllipse(c1, r, r);
    right.addEllipse(c2, r, r);
    p.setPen(Qt::NoPen);
    // The three paths do not overlap, so no fill covers another and their order does not matter.
    p.fillPath(left.subtracted(right), a ? QColor(0, 160, 0) : QColor(205, 235, 205));
    p.fillPath(left.intersected(right), b ? QColor(240, 210, 0) : QColor(250, 243, 200));
    p.fillPath(right.subtracted(left), c ? QColor(210, 0, 0) : QColor(243, 205, 205));
    // The outlines come after the fills, which would otherwise paint over part of the lines.
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(left);
    p.drawPath(right);
    QFont font = p.font();
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(c1.x() - r, 4, 20, 18), Qt::AlignCenter, QStringLiteral("1"));
    p.drawText(QRectF(c2.x() + r - 20, 4, 20, 18), Qt::AlignCenter, QStringLiteral("2"));
    // The boxes are 20 wide and centre the letters at x 40, 80 and 120, at the height of the
    // circle centres (66); 80 is the middle of the overlap.
    p.drawText(QRectF(30, 57, 20, 18), Qt::AlignCenter, QStringLiteral("A"));
    p.drawText(QRectF(70, 57, 20, 18), Qt::AlignCenter, QStringLiteral("B"));
    p.drawText(QRectF(110, 57, 20, 18), Qt::AlignCenter, QStringLiteral("C"));
    return pixmap;
}

} // namespace hvx
