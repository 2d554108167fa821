/*
 * Builds the modal options dialog in code: eight page frames lie on the same rectangle below a tab
 * bar, with a link, OK and Cancel under them. The constructor first has bauen create the widgets,
 * page by page through the bauSeite functions, then calls verbinden, and last passes the values
 * loaded by the presenter to zeigen. Related fields sit in arrays whose slot numbers carry
 * meaning, so the small tables and loops that fill them fix the order for the rest of the class.
 * Show wraps the whole life of one dialog and reports whether it was accepted.
 */
#include "main/options/frmParameter.h"

#include "common/modSprache.h"
#include "main/core/ProgramContext.h"
#include "main/core/clsParam.h"
#include "main/options/FileEdit.h"
#include "searchform/views/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace hvx {

namespace {

// Returns the same pointer with its concrete type, so a widget can be created, named and assigned
// in one expression. The object name is what findChild and style sheet selectors go by; ownership
// stays with the parent given to the widget's constructor.
template <class W>
W* named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

QGroupBox* rahmen(QWidget* parent, const QString& name, const QString& caption) {
    return named(new QGroupBox(caption, parent), name);
}

QLabel* label(QWidget* parent, const QString& name, const QString& caption) {
    return named(new QLabel(caption, parent), name);
}

// Callers pass only the horizontal part of the alignment. Vertical centring is added here, so
// AlignRight for a margin field becomes right and vertically centred.
QLineEdit* feld(QWidget* parent, const QString& name, Qt::Alignment align = Qt::AlignLeft) {
    auto* e = named(new QLineEdit(parent), name);
    e->setAlignment(align | Qt::AlignVCenter);
    return e;
}

QComboBox* liste(QWidget* parent, const QString& name, bool editierbar = false) {
    auto* c = named(new QComboBox(parent), name);
    c->setEditable(editierbar);
    return c;
}

FileEdit* ordnerFeld(QWidget* parent, const QString& name) {
    auto* f = named(new FileEdit(parent), name);
    f->setDialogType(2);
    // The floor is the preferred height of the inner text box plus two pixels, so that a crowded
    // page layout cannot squeeze the box until its text is cut.
    f->setMinimumHeight(f->txtFileName()->sizeHint().height() + 2);
    return f;
}

// The button is checkable because its pressed state is the setting itself. An empty face is
// allowed: the alignment buttons pass one and get an icon afterwards.
QToolButton* knopf(QWidget* parent, const QString& name, const QString& face, const QString& tooltip) {
    auto* b = named(new QToolButton(parent), name);
    b->setCheckable(true);
    b->setText(face);
    b->setToolTip(tooltip);
    b->setFixedSize(24, 22);
    return b;
}

// The face of an alignment button: lines of text set left (0), centred (1) or right (2).
QIcon ausrichtungsBild(int art) {
    QPixmap bild(16, 16);
    // A new pixmap has undefined content, so it is cleared before the lines are drawn; the
    // transparent ground lets the button's own colour show through.
    bild.fill(Qt::transparent);
    QPainter maler(&bild);
    maler.setPen(QPen(QColor(40, 40, 40), 1));
    const int breiten[] = {14, 9, 14, 7};
    for (int i = 0; i < 4; ++i) {
        const int b = breiten[i];
        // Keeps one pixel free at either side of the 16 pixel face. A line of 9 starts at 1 when
        // left, at (16 - 9) / 2 = 3 when centred and at 15 - 9 = 6 when right, where it ends at
        // 14. A line of 14 starts at 1 in all three cases, so only the shorter lines show the
        // alignment. Any value other than 0 and 1 counts as right.
        const int x = art == 0 ? 1 : art == 1 ? (16 - b) / 2 : 15 - b;
        maler.drawLine(x, 3 + i * 3, x + b - 1, 3 + i * 3);
    }
    return QIcon(bild);
}

QFrame* linie(QWidget* parent) {
    auto* l = new QFrame(parent);
    l->setFrameShape(QFrame::HLine);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

} // namespace

frmParameter::frmParameter(ProgramContext& context, options::OptionsPorts ports, const QString& website,
                           QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_ctx(context), m_presenter(context, std::move(ports)), m_sprache(context.param.PgmSprache()),
      m_website(website) {
    setObjectName(QStringLiteral("frmParameter"));
    setModal(true);
    // Show keeps the dialog on the stack and reads its result after exec. With this attribute set,
    // closing would make Qt delete an object that was not created with new.
    setAttribute(Qt::WA_DeleteOnClose, false);
    bauen();
    verbinden();
    zeigen(m_presenter.Laden());
}

// Looks up the text in the language read once in the constructor, so all captions fetched here
// agree even if the program's language setting changes while the dialog is open.
QString frmParameter::text(int gruppe, int nr) const { return modSprache::GetText(gruppe, nr, m_sprache); }

void frmParameter::bauen() {
    setFixedSize(views::px(this, 10065), views::px(this, 6345));
    setWindowTitle(text(4, 1));

    m_tab = named(new QTabBar(this), QStringLiteral("Tab"));
    m_tab->setGeometry(views::px(this, 60), views::px(this, 60), views::px(this, 9915), views::px(this, 375));
    m_tab->setExpanding(false);
    // The page frames have borders of their own, so the tab bar draws no base line; with
    // setExpanding(false) the tabs keep their natural width instead of filling the bar.
    m_tab->setDrawBase(false);
    // Page n is stored in slot n - 1. Only page 1 starts visible, since the frames cover one
    // another completely and two visible ones would overlap.
    for (int n = 1; n <= 8; ++n) {
        auto* p = named(new QFrame(this), QStringLiteral("ctlUniFrameXP1_%1").arg(n));
        // The top edge moves down by four pixels to clear the tab bar and the height shrinks by
        // the same four, so the bottom edge stays where it was above the buttons.
        p->setGeometry(views::px(this, 60), views::px(this, 360) + 4, views::px(this, 9915), views::px(this, 5415) - 4);
        p->setFrameShape(QFrame::StyledPanel);
        p->setVisible(n == 1);
        m_pages[size_t(n - 1)] = p;
    }

    m_hyperlink = named(new QLabel(this), QStringLiteral("vbwHyperlink1"));
    m_hyperlink->setGeometry(views::px(this, 120), views::px(this, 5880), views::px(this, 3935), views::px(this, 240));
    // With an empty address the label stays empty and no link is set up. It is still created,
    // because the tab order below includes it.
    if (!m_website.isEmpty()) {
        // The link target keeps the whole address while the visible text drops the leading http or
        // https scheme. Both are escaped, so that an ampersand or a quotation mark cannot break
        // the markup. They go in through one arg call with two values; in two chained calls, a
        // percent sequence inside the address could be taken for the second place marker.
        m_hyperlink->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                                 .arg(m_website.toHtmlEscaped(), QString(m_website).remove(QRegularExpression(QStringLiteral("^https?://"))).toHtmlEscaped()));
        m_hyperlink->setOpenExternalLinks(true);
        // A taller desktop font gets the line's height; the buttons beside it leave it room.
        m_hyperlink->resize(m_hyperlink->width(), qMax(m_hyperlink->height(), m_hyperlink->sizeHint().height()));
    }
    m_cmdOK = named(new QPushButton(text(4, 2), this), QStringLiteral("cmdOK"));
    m_cmdOK->setGeometry(views::px(this, 7020), views::px(this, 5880), views::px(this, 1395), views::px(this, 375));
    m_cmdOK->setDefault(true);
    m_cmdCancel = named(new QPushButton(text(4, 3), this), QStringLiteral("cmdCancel"));
    m_cmdCancel->setGeometry(views::px(this, 8580), views::px(this, 5880), views::px(this, 1395), views::px(this, 375));

    // Tabs 1 to 6, and the data stand of a local edition as tab 7.
    for (int nr : {11, 13, 15, 16, 18, 20}) m_tab->addTab(text(4, nr));
    // Source 3 gets no seventh tab. Text that is not a number converts to 0 and therefore does get
    // it. Page 7 is built in either case, so its labels exist whether or not the tab does. The
    // caption numbers do not follow the tab order: tab 6 uses text 20 and tab 7 uses text 19. No
    // tab is added here for page 8.
    if (m_ctx.param.IndexQuelle().toInt() != 3) m_tab->addTab(text(4, 19));

    // All pages are filled at once, not when their tab is first opened, so code that loads or
    // stores settings can use the fields of pages the user has not visited.
    bauSeite1();
    bauSeite2();
    bauSeite3();
    bauSeite4();
    bauSeite5();
    bauSeite6();
    bauSeite7();
    bauSeite8();

    // Each call puts its second widget directly after its first, so the calls follow the chain
    // from its start: Cancel, OK, link, tab bar. They come after the pages are built because new
    // widgets join the end of the focus chain.
    setTabOrder(m_cmdCancel, m_cmdOK);
    setTabOrder(m_cmdOK, m_hyperlink);
    setTabOrder(m_hyperlink, m_tab);
}

void frmParameter::bauSeite1() {
    QFrame* s = page(1);
    auto* panel = named(new QFrame(s), QStringLiteral("SSPanel2"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setLineWidth(2);
    panel->setGeometry(views::px(this, 960), views::px(this, 540), views::px(this, 7875), views::px(this, 4215));
    auto* g = new QGridLayout(panel);
    g->setContentsMargins(24, 24, 24, 24);
    m_lblTallvue = label(panel, QStringLiteral("lblTallvue"), QStringLiteral("h.v.x. - Tallvue  "));
    m_lblTallvue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Shares row 2 of the grid with lblTxtAusgabe and lblAusgabe. Whoever shows this label has to
    // hide that pair, or the texts are drawn over each other.
    m_lblTallvue->hide();
    m_lblTxtAusgabe = label(panel, QStringLiteral("lblTxtAusgabe"), text(4, 101));
    m_lblAusgabe = label(panel, QStringLiteral("lblAusgabe"), QString());
    QFont gross = m_lblAusgabe->font();
    gross.setBold(true);
    gross.setPointSize(gross.pointSize() + 4);
    m_lblAusgabe->setFont(gross);
    m_lblTxtStand = label(panel, QStringLiteral("lblTxtStand"), text(4, 102));
    m_lblTxtStand->hide();
    // No fixed release line beside the version label: the page names one version, the
    // program's own.
    m_pnlServicePack = label(panel, QStringLiteral("pnlServicePack"), QString());
    m_pnlServicePack->setAlignment(Qt::AlignCenter);
    m_pnlServicePack->setFont(gross);
    m_pnlServicePack->hide();
    m_lblVersion = label(panel, QStringLiteral("lblVersion"), QString());
    m_lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(m_pnlServicePack, 0, 0, 1, 2);
    // Rows 1 and 4 take the spare height in equal parts. This holds the edition lines in the
    // middle of the panel and pushes the version to its lower edge, whichever labels are hidden.
    g->setRowStretch(1, 1);
    g->addWidget(m_lblTxtAusgabe, 2, 0);
    g->addWidget(m_lblAusgabe, 2, 1);
    g->addWidget(m_lblTallvue, 2, 0, 1, 2);
    g->addWidget(m_lblTxtStand, 3, 0);
    g->setRowStretch(4, 1);
    g->addWidget(m_lblVersion, 5, 0, 1, 2);
    g->setColumnStretch(1, 1);
}

// Three frames stand one below the other: export, temporary folder and data source. A fourth frame
// for the logos is created outside the page's layout.
void frmParameter::bauSeite2() {
    QFrame* s = page(2);
    auto* v = new QVBoxLayout(s);
    v->setContentsMargins(8, 4, 8, 4);
    v->setSpacing(2);

    auto* fraExport = rahmen(s, QStringLiteral("fraPfadExport"), text(4, 303));
    auto* ge = new QGridLayout(fraExport);
    ge->setContentsMargins(9, 4, 9, 4);
    QLabel* formatLabel = label(fraExport, QStringLiteral("lblExportFormat"), text(4, 333));
    ge->addWidget(formatLabel, 0, 0);
    m_cboExportformat = liste(fraExport, QStringLiteral("cboExportformat"));
    ge->addWidget(m_cboExportformat, 0, 1);
    ge->addWidget(label(fraExport, QStringLiteral("lblExportPfad"), text(4, 332)), 1, 0);
    m_txtPfadExport = ordnerFeld(fraExport, QStringLiteral("txtPfadExport"));
    ge->addWidget(m_txtPfadExport, 1, 1);
    ge->setColumnStretch(1, 1);
    v->addWidget(fraExport);

    auto* fraTemp = rahmen(s, QStringLiteral("fraPfadTemp"), text(4, 304));
    auto* gt = new QGridLayout(fraTemp);
    gt->setContentsMargins(9, 4, 9, 4);
    QLabel* tempLabel = label(fraTemp, QStringLiteral("lblTempPfad"), text(4, 332));
    tempLabel->setMinimumWidth(formatLabel->sizeHint().width()); // the fields of both frames in line
    gt->addWidget(tempLabel, 0, 0);
    m_txtPfadTemp = ordnerFeld(fraTemp, QStringLiteral("txtPfadTemp"));
    gt->addWidget(m_txtPfadTemp, 0, 1);
    gt->setColumnStretch(1, 1);
    v->addWidget(fraTemp);

    // The data source can be changed here: without it a data folder that lost its edition
    // could never be corrected in the program.
    auto* fraMarken = rahmen(s, QStringLiteral("fraPfadMarken"), text(4, 301));
    auto* gm = new QGridLayout(fraMarken);
    gm->setVerticalSpacing(1);
    gm->setContentsMargins(9, 4, 9, 4);
    // Makes the small explanation under a choice: indented, one and a half points smaller than the
    // normal font, and with the full text as a tooltip in case the line is wider than the frame.
    const auto erklaerung = [&](const QString& name, int nr) {
        QLabel* l = label(fraMarken, name, text(4, nr));
        l->setIndent(20);
        l->setToolTip(l->text());
        QFont f = l->font();
        f.setPointSizeF(f.pointSizeF() - 1.5);
        l->setFont(f);
        return l;
    };
    // The three source buttons exclude one another because they share fraMarken as parent; no
    // button group is needed. A button moved to another parent would drop out of the choice. Rows
    // 0, 2 and 4 hold the choices, and the row under each holds its explanation.
    m_optIndexGO = named(new QRadioButton(QStringLiteral("VantrelGO!"), fraMarken), QStringLiteral("optIndexGO"));
    m_lblIndexGO = erklaerung(QStringLiteral("lblIndexGO"), 339);
    m_optIndexDVD = named(new QRadioButton(text(4, 311), fraMarken), QStringLiteral("optIndexDVD"));
    m_cboCDROMIndex = liste(fraMarken, QStringLiteral("cboCDROMIndex"));
    m_optIndexPfad = named(new QRadioButton(text(4, 312), fraMarken), QStringLiteral("optIndexPfad"));
    m_txtPfadIndex = ordnerFeld(fraMarken, QStringLiteral("txtPfadIndex"));
    gm->addWidget(m_optIndexGO, 0, 0, 1, 2);
    gm->addWidget(m_lblIndexGO, 1, 0, 1, 2);
    gm->addWidget(m_optIndexDVD, 2, 0);
    gm->addWidget(m_cboCDROMIndex, 2, 1);
    gm->addWidget(erklaerung(QStringLiteral("lblIndexDVD"), 340), 3, 0, 1, 2);
    gm->addWidget(m_optIndexPfad, 4, 0);
    gm->addWidget(m_txtPfadIndex, 4, 1);
    gm->addWidget(erklaerung(QStringLiteral("lblIndexPfad"), 341), 5, 0, 1, 2);
    // The data folder of the running program changes only at the next start.
    QLabel* warnung = label(fraMarken, QStringLiteral("lblWarnungPfad"), text(4, 331));
    gm->addWidget(warnung, 6, 0, 1, 2);
    auto* install = named(new QPushButton(text(4, 315), fraMarken), QStringLiteral("cmdInstallIndex"));
    install->hide();
    gm->setColumnStretch(1, 1);
    v->addWidget(fraMarken);

    // The logos follow the data settings on OK; their frame stays hidden.
    auto* fraLogos = rahmen(s, QStringLiteral("fraPfadLogos"), text(4, 302));
    auto* gl = new QGridLayout(fraLogos);
    // These buttons have fraLogos as parent and so form a choice of their own, independent of the
    // data source buttons above.
    m_optLogoCDROM = named(new QRadioButton(text(4, 321), fraLogos), QStringLiteral("optLogoCDROM"));
    m_cboCDROM = liste(fraLogos, QStringLiteral("cboCDROM"));
    m_optLogoPfad = named(new QRadioButton(text(4, 322), fraLogos), QStringLiteral("optLogoPfad"));
    m_txtPfadLogo = ordnerFeld(fraLogos, QStringLiteral("txtPfadLogo"));
    m_optLogoKeine = named(new QRadioButton(text(4, 323), fraLogos), QStringLiteral("optLogoKeine"));
    gl->addWidget(m_optLogoCDROM, 0, 0);
    gl->addWidget(m_cboCDROM, 0, 1);
    gl->addWidget(m_optLogoPfad, 1, 0);
    gl->addWidget(m_txtPfadLogo, 1, 1);
    gl->addWidget(m_optLogoKeine, 2, 0);
    named(new QPushButton(text(4, 325), fraLogos), QStringLiteral("cmdInstallLogo"))->hide();
    // The frame is not added to the page's layout, so it takes no room. Merely showing it would
    // put it in the top left corner over the other frames; it would have to be added to the layout
    // as well.
    fraLogos->hide();
    v->addStretch(1);
}

void frmParameter::bauSeite3() {
    QFrame* s = page(3);
    auto* v = new QVBoxLayout(s);
    v->setContentsMargins(8, 6, 8, 6);
    auto* fra = rahmen(s, QStringLiteral("fraPrtEinstellungen"), text(4, 501));
    auto* g = new QGridLayout(fra);
    m_chkDeckblatt = named(new QCheckBox(text(4, 510), fra), QStringLiteral("chkDeckblatt"));
    m_chkDeckblattKosten = named(new QCheckBox(text(4, 516), fra), QStringLiteral("chkDeckblattKosten"));
    g->addWidget(m_chkDeckblatt, 0, 0, 1, 4);
    // The indent of 20 pixels marks this box as a detail of the cover sheet box above it. A layout
    // of its own is used because a grid cell spanning all columns has no indent.
    auto* einzug = new QHBoxLayout;
    einzug->addSpacing(20);
    einzug->addWidget(m_chkDeckblattKosten);
    g->addLayout(einzug, 1, 0, 1, 4);
    // Qt's initial focus order is the order of creation. The lists are therefore created in the
    // order in which they stand in the grid, row by row: printer, size, font, language, output
    // form. Creating them in another order would make the Tab key jump about.
    m_cboPrinter = liste(fra, QStringLiteral("cboPrinter"));
    m_cboFontSize = liste(fra, QStringLiteral("cboFontSize"));
    m_cboPrinterFont = liste(fra, QStringLiteral("cboPrinterFont"));
    m_cboDruckSprache = liste(fra, QStringLiteral("cboDruckSprache"));
    m_cboAusgabeform = liste(fra, QStringLiteral("cboAusgabeform"));
    g->addWidget(label(fra, QStringLiteral("lblPrtDrucker"), text(4, 511)), 2, 0);
    g->addWidget(m_cboPrinter, 2, 1);
    g->addWidget(label(fra, QStringLiteral("lblPrtGröße"), text(4, 512)), 2, 2);
    g->addWidget(m_cboFontSize, 2, 3);
    g->addWidget(label(fra, QStringLiteral("lblPrtSchriftart"), text(4, 513)), 3, 0);
    g->addWidget(m_cboPrinterFont, 3, 1);
    g->addWidget(label(fra, QStringLiteral("lblPrtSprache"), text(4, 514)), 3, 2);
    g->addWidget(m_cboDruckSprache, 3, 3);
    g->addWidget(label(fra, QStringLiteral("lblPrtAusgabeformat"), text(4, 515)), 4, 0);
    g->addWidget(m_cboAusgabeform, 4, 1);
    m_chkFortlaufend = named(new QCheckBox(text(9, 17), fra), QStringLiteral("chkFortlaufend"));
    g->addWidget(m_chkFortlaufend, 5, 0, 1, 4);
    g->setColumnStretch(1, 1);
    // The size is chosen in the list; the percentage box is kept only for its value.
    m_txtFontSize = feld(fra, QStringLiteral("txtFontSize"));
    // Created without a place in the grid, so hiding it leaves no gap.
    m_txtFontSize->hide();
    label(fra, QStringLiteral("Label14"), QStringLiteral("%  (50% - 150%)"))->hide();
    v->addWidget(fra);

    auto* raender = rahmen(s, QStringLiteral("fraPrtRänder"), text(4, 502));
    auto* h = new QHBoxLayout(raender);
    // This order fixes the slots of m_txtMargin: 0 top, 1 bottom, 2 left, 3 right. Captions and
    // object names run along with it. For i = 2 the loop makes lblPrtMarginLeft with text 523, the
    // field txtPrtMarginLeft and the unit label Label11. Reordering the names alone would put
    // captions and fields out of step.
    static const char* const kRand[] = {"Top", "Bottom", "Left", "Right"};
    for (int i = 0; i < 4; ++i) {
        h->addWidget(label(raender, QStringLiteral("lblPrtMargin%1").arg(QLatin1String(kRand[i])), text(4, 521 + i)));
        m_txtMargin[size_t(i)] =
            feld(raender, QStringLiteral("txtPrtMargin%1").arg(QLatin1String(kRand[i])), Qt::AlignRight);
        m_txtMargin[size_t(i)]->setFixedWidth(50);
        h->addWidget(m_txtMargin[size_t(i)]);
        h->addWidget(label(raender, QStringLiteral("Label%1").arg(9 + i), QStringLiteral("mm")));
        h->addSpacing(12);
    }
    h->addStretch(1);
    v->addWidget(raender);
    v->addStretch(1);
}

void frmParameter::bauSeite4() {
    QFrame* s = page(4);
    auto* v = new QVBoxLayout(s);
    v->setContentsMargins(8, 6, 8, 6);
    // Builds one header frame with two text lines. The parameter erste is the slot of the first
    // line, and the second line takes the next slot, so the two calls fill 0 and 1, then 2 and 3,
    // of m_txtHeader, m_ribBold and m_cboHeaderSize. The letters in art and gruppe only go into
    // object names; they differ within one frame, as the second call gives txtPrtHeader1E and
    // ribKopfBLeft.
    const auto kopf = [&](const QString& frame, int caption, const QString& art, int erste,
                          std::array<QToolButton*, 3>& ausrichtung, const QString& gruppe, const QString& sizeLabel) {
        auto* fra = rahmen(s, frame, text(4, caption));
        auto* g = new QGridLayout(fra);
        g->setVerticalSpacing(3);
        m_txtHeader[size_t(erste)] = feld(fra, QStringLiteral("txtPrtHeader1") + art);
        m_txtHeader[size_t(erste + 1)] = feld(fra, QStringLiteral("txtPrtHeader2") + art);
        g->addWidget(m_txtHeader[size_t(erste)], 0, 0, 1, 3);
        g->addWidget(m_txtHeader[size_t(erste + 1)], 1, 0, 1, 3);
        auto* knoepfe = new QHBoxLayout;
        static const char* const kName[] = {"Left", "Center", "Right"};
        for (int i = 0; i < 3; ++i) {
            ausrichtung[size_t(i)] = knopf(fra, QStringLiteral("ribKopf%1%2").arg(gruppe, QLatin1String(kName[i])),
                                           QString(), text(4, 621 + i));
            ausrichtung[size_t(i)]->setIcon(ausrichtungsBild(i));
            // Tool buttons do not exclude one another by default. With this set, the three under
            // the same parent behave like radio buttons, while the bold button beside them, which
            // lacks it, can be switched independently.
            ausrichtung[size_t(i)]->setAutoExclusive(true);
            knoepfe->addWidget(ausrichtung[size_t(i)]);
        }
        knoepfe->addSpacing(10);
        m_ribBold[size_t(erste)] = knopf(fra, QStringLiteral("ribPrtHeader1%1FontBold").arg(art), QStringLiteral("F"),
                                         text(4, 624));
        QFont fett = m_ribBold[size_t(erste)]->font();
        fett.setBold(true);
        m_ribBold[size_t(erste)]->setFont(fett);
        knoepfe->addWidget(m_ribBold[size_t(erste)]);
        knoepfe->addStretch(1);
        g->addLayout(knoepfe, 2, 0);
        g->addWidget(label(fra, sizeLabel, text(4, 611)), 2, 1, Qt::AlignRight);
        // The list is editable, so a size that is not among its entries can be typed in.
        m_cboHeaderSize[size_t(erste)] = liste(fra, QStringLiteral("cboPrtHeader1%1FontSize").arg(art), true);
        m_cboHeaderSize[size_t(erste)]->setFixedWidth(60);
        g->addWidget(m_cboHeaderSize[size_t(erste)], 2, 2);
        // The second line takes the first line's alignment; its own size and bold stay hidden.
        m_cboHeaderSize[size_t(erste + 1)] = liste(fra, QStringLiteral("cboPrtHeader2%1FontSize").arg(art), true);
        // The hidden widgets still fill slot erste + 1, so a loop over all four header lines finds
        // no null pointer. Neither this list nor the bold button below is put into the grid.
        m_cboHeaderSize[size_t(erste + 1)]->hide();
        m_ribBold[size_t(erste + 1)] = named(new QToolButton(fra), QStringLiteral("ribPrtHeader2%1FontBold").arg(art));
        m_ribBold[size_t(erste + 1)]->setCheckable(true);
        m_ribBold[size_t(erste + 1)]->hide();
        g->setColumnStretch(0, 1);
        v->addWidget(fra);
    };
    kopf(QStringLiteral("fraPrtHeaderL"), 601, QStringLiteral("L"), 0, m_ribKopfA, QStringLiteral("A"),
         QStringLiteral("lblFontSizeHeaderL"));
    // The start slot 2 leaves slots 0 and 1 to the first frame; a smaller value would overwrite
    // its pointers.
    kopf(QStringLiteral("fraPrtHeaderV"), 602, QStringLiteral("E"), 2, m_ribKopfB, QStringLiteral("B"),
         QStringLiteral("lblFontSizeHeaderV"));

    auto* fra = rahmen(s, QStringLiteral("fraPrtFooter"), text(4, 603));
    auto* g = new QGridLayout(fra);
    m_txtPrtFooter = feld(fra, QStringLiteral("txtPrtFooter"));
    g->addWidget(m_txtPrtFooter, 0, 0, 1, 4);
    m_chkDatum = named(new QCheckBox(text(9, 25), fra), QStringLiteral("chkDatum"));
    m_chkSeitenzahl = named(new QCheckBox(text(9, 26), fra), QStringLiteral("chkSeitenzahl"));
    g->addWidget(m_chkDatum, 1, 0);
    g->addWidget(m_chkSeitenzahl, 1, 1);
    g->addWidget(label(fra, QStringLiteral("lblFontSizeFooter"), text(4, 611)), 1, 2, Qt::AlignRight);
    m_cboPrtFooterFontSize = liste(fra, QStringLiteral("cboPrtFooterFontSize"), true);
    m_cboPrtFooterFontSize->setFixedWidth(60);
    g->addWidget(m_cboPrtFooterFontSize, 1, 3);
    g->setColumnStretch(1, 1);
    v->addWidget(fra);
    v->addStretch(1);
}

void frmParameter::bauSeite5() {
    QFrame* s = page(5);
    auto* v = new QVBoxLayout(s);
    v->setContentsMargins(8, 6, 8, 6);

    auto* fraInternet = rahmen(s, QStringLiteral("fraInternet"), text(4, 802));
    auto* hi = new QHBoxLayout(fraInternet);
    hi->addWidget(label(fraInternet, QStringLiteral("lblTimeout"), text(4, 335)));
    m_txtTimeout = feld(fraInternet, QStringLiteral("txtTimeout"), Qt::AlignHCenter);
    m_txtTimeout->setFixedWidth(50);
    hi->addWidget(m_txtTimeout);
    hi->addWidget(label(fraInternet, QStringLiteral("lblTimeoutSek"), text(4, 336)));
    hi->addSpacing(20);
    m_optVantrelLU = named(new QRadioButton(QStringLiteral("Vantrel LiveUpdate Server"), fraInternet),
                           QStringLiteral("optVantrelLU"));
    m_opthvxNetLU = named(new QRadioButton(QStringLiteral("Vantrel Backup Server"), fraInternet),
                          QStringLiteral("opthvxNetLU"));
    hi->addWidget(m_optVantrelLU);
    hi->addWidget(m_opthvxNetLU);
    hi->addStretch(1);
    // Kept hidden in the same option group; nothing reads them.
    m_optUseHvxNet = named(new QRadioButton(text(4, 800), fraInternet), QStringLiteral("optUseHvxNet"));
    m_optDontUseHvxNet = named(new QRadioButton(text(4, 801), fraInternet), QStringLiteral("optDontUseHvxNet"));
    // These two are siblings of the visible server buttons and belong to the same exclusive
    // choice. Checking one of them from code would therefore clear the visible selection.
    m_optUseHvxNet->hide();
    m_optDontUseHvxNet->hide();
    v->addWidget(fraInternet);

    auto* fraProxy = named(new QGroupBox(s), QStringLiteral("fraProxy"));
    auto* gp = new QGridLayout(fraProxy);
    gp->setVerticalSpacing(3);
    // The frame has no title of its own; this check box in the first row stands in for it. The
    // firewall frame below is built in the same way.
    m_chkProxy = named(new QCheckBox(text(4, 810), fraProxy), QStringLiteral("chkProxy"));
    // Means the proxy of the system's environment, which the connection then takes.
    m_chkUseWinInet = named(new QCheckBox(QStringLiteral("Proxy-Einstellungen des Systems verwenden"), fraProxy),
                            QStringLiteral("chkUseWinInet"));
    gp->addWidget(m_chkProxy, 0, 0);
    gp->addWidget(m_chkUseWinInet, 0, 1, 1, 3);
    static const char* const kProxy[] = {"Server", "Port", "User", "Password", "Authorization"};
    const QString proxyCaption[] = {text(4, 811), text(4, 812), text(4, 813), text(4, 814),
                                    QStringLiteral("Authorization")};
    for (int i = 0; i < 5; ++i) {
        m_lblProxy[size_t(i)] = label(fraProxy, QStringLiteral("lblProxy%1").arg(QLatin1String(kProxy[i])), proxyCaption[i]);
        m_txtProxy[size_t(i)] = feld(fraProxy, QStringLiteral("txtProxy%1").arg(QLatin1String(kProxy[i])));
        // Puts two label and field pairs in each row below the check boxes. Server and port (0 and
        // 1) go to row 1, user and password (2 and 3) to row 2, the fifth pair alone to row 3. The
        // column is that of the label, 0 or 2, and the field follows at col + 1: i = 3 gives row
        // 2, label in column 2, field in column 3.
        const int row = 1 + (i < 2 ? 0 : i < 4 ? 1 : 2);
        const int col = i < 4 ? (i % 2) * 2 : 0;
        gp->addWidget(m_lblProxy[size_t(i)], row, col);
        gp->addWidget(m_txtProxy[size_t(i)], row, col + 1);
    }
    // Slot 3 is the password because of its place in kProxy. If the names are reordered this index
    // has to move too, or the password would appear as plain text.
    m_txtProxy[3]->setEchoMode(QLineEdit::Password);
    gp->setColumnStretch(1, 1);
    gp->setColumnStretch(3, 1);
    v->addWidget(fraProxy);

    auto* fraFirewall = named(new QGroupBox(s), QStringLiteral("Frame2"));
    auto* gf = new QGridLayout(fraFirewall);
    gf->setVerticalSpacing(3);
    m_chkFirewall = named(new QCheckBox(QStringLiteral("Firewall"), fraFirewall), QStringLiteral("chkFirewall"));
    gf->addWidget(m_chkFirewall, 0, 0, 1, 2);
    static const char* const kFirewall[] = {"Server", "Port", "User", "Password"};
    static const char* const kFirewallCaption[] = {"Firewall Host", "Firewall Port", "User", "Password"};
    for (int i = 0; i < 4; ++i) {
        m_lblFirewall[size_t(i)] = label(fraFirewall, QStringLiteral("lblFirewall%1").arg(QLatin1String(kFirewall[i])),
                                         QLatin1String(kFirewallCaption[i]));
        m_txtFirewall[size_t(i)] = feld(fraFirewall, QStringLiteral("txtFirewall%1").arg(QLatin1String(kFirewall[i])));
        // Same pattern as for the proxy, in shorter form because there are exactly two full rows:
        // i / 2 selects the row and i % 2 the left or right pair. Port, with i = 1, lands in row 1
        // with its label in column 2.
        gf->addWidget(m_lblFirewall[size_t(i)], 1 + i / 2, (i % 2) * 2);
        gf->addWidget(m_txtFirewall[size_t(i)], 1 + i / 2, (i % 2) * 2 + 1);
    }
    m_txtFirewall[3]->setEchoMode(QLineEdit::Password);
    // The type has a label in the fifth slot but a list instead of a text field. Hence
    // m_lblFirewall is filled up to slot 4 and m_txtFirewall only up to slot 3.
    m_lblFirewall[4] = label(fraFirewall, QStringLiteral("lblFirewallTyp"), QStringLiteral("Typ"));
    m_cboFirewallTyp = liste(fraFirewall, QStringLiteral("cboFirewallTyp"));
    gf->addWidget(m_lblFirewall[4], 3, 0);
    gf->addWidget(m_cboFirewallTyp, 3, 1);
    gf->setColumnStretch(1, 1);
    gf->setColumnStretch(3, 1);
    v->addWidget(fraFirewall);
    v->addStretch(1);
}

void frmParameter::bauSeite6() {
    QFrame* s = page(6);
    auto* v = new QVBoxLayout(s);
    v->setContentsMargins(8, 6, 8, 6);
    auto* fra = rahmen(s, QStringLiteral("frmErweitert"), QStringLiteral("Erweiterte Einstellungen"));
    auto* fv = new QVBoxLayout(fra);
    m_chkMultiSession = named(new QCheckBox(QStringLiteral("Mehrere gleichzeitige Vantrel Sitzungen zulassen"), fra),
                              QStringLiteral("chkMultiSession"));
    m_chkDebug = named(new QCheckBox(QStringLiteral("Debuginformationen anzeigen (zur Problemanalyse)"), fra),
                       QStringLiteral("chkDebug"));
    m_chkPreSearch = named(new QCheckBox(text(4, 338), fra), QStringLiteral("chkPreSearch"));
    fv->addWidget(m_chkMultiSession);
    fv->addWidget(m_chkDebug);
    fv->addWidget(m_chkPreSearch);
    v->addWidget(fra);

    // Two frames kept hidden; OK writes their settings back all the same.
    auto* methode = rahmen(s, QStringLiteral("frmSuchmethode"), QStringLiteral("Suchmethode"));
    auto* mv = new QVBoxLayout(methode);
    // The search method and the file format below are two separate choices, because each pair of
    // buttons has its own frame as parent. Putting all four under one parent would leave just one
    // of them checked.
    m_optExecuteJoin = named(new QRadioButton(QStringLiteral("ExecuteJoin (empfohlen)"), methode),
                             QStringLiteral("optExecuteJoin"));
    m_optExecute = named(
        new QRadioButton(QStringLiteral("Execute (meist langsamer aber dafür nicht so Speicherintensiv)"), methode),
        QStringLiteral("optExecute"));
    mv->addWidget(m_optExecuteJoin);
    mv->addWidget(m_optExecute);
    mv->addWidget(label(methode, QStringLiteral("lblCacheSize"), text(4, 337)));
    m_txtCacheSize = feld(methode, QStringLiteral("txtCacheSize"), Qt::AlignHCenter);
    mv->addWidget(m_txtCacheSize);
    // Hiding the frame hides everything in it. Like the frame after it, it stays out of the page's
    // layout and takes no space there.
    methode->hide();
    auto* listen = rahmen(s, QStringLiteral("frmListen"), QStringLiteral("Dateiformat für gespeicherte Recherchen"));
    auto* lv = new QVBoxLayout(listen);
    m_optDateiformatNeu = named(new QRadioButton(QStringLiteral("Version 3.2 (empfohlen)"), listen),
                                QStringLiteral("optDateiformatNeu"));
    m_optDateiformatAlt =
        named(new QRadioButton(QStringLiteral("Version 3.0 (benötigt längere Lade- und Speicherzeit)"), listen),
              QStringLiteral("optDateiformatAlt"));
    lv->addWidget(m_optDateiformatNeu);
    lv->addWidget(m_optDateiformatAlt);
    listen->hide();
    v->addStretch(1);
}

void frmParameter::bauSeite7() {
    QFrame* s = page(7);
    auto* v = new QVBoxLayout(s);
    v->setContentsMargins(8, 6, 8, 6);
    auto* fra = named(new QGroupBox(s), QStringLiteral("Frame1"));
    auto* g = new QGridLayout(fra);
    // Rows in the order DE, DEU, NS, IR, EU, EUU; the labels are kept in edition order.
    static const struct {
        const char* name;
        int titel;
        // The slot in m_lblStand, which differs from the row on screen: NS is shown third but kept
        // in slot 5, and IR is shown fourth but kept in slot 2. Code that fills the labels has to
        // go by the slot, not by the visible order.
        int stand;
    } kZeilen[] = {{"DE", 101, 0}, {"DEU", 106, 1}, {"NS", 112, 5}, {"IR", 102, 2}, {"EU", 104, 3}, {"EUU", 108, 4}};
    int row = 0;
    for (const auto& z : kZeilen) {
        // A dividing line goes before each entry except the first. The counter moves on once for
        // the line and once for the entry, so entries fall on rows 0, 2, 4, 6, 8 and 10 and lines
        // on the odd rows between them.
        if (row > 0) g->addWidget(linie(fra), row++, 0, 1, 2);
        g->addWidget(label(fra, QStringLiteral("lblStandHdr%1").arg(QLatin1String(z.name)), text(0, z.titel)), row, 0);
        m_lblStand[size_t(z.stand)] = label(fra, QStringLiteral("lblStand%1").arg(QLatin1String(z.name)), QString());
        g->addWidget(m_lblStand[size_t(z.stand)], row++, 1);
    }
    g->setColumnStretch(1, 1);
    v->addWidget(fra);
    v->addStretch(1);
}

void frmParameter::bauSeite8() {
    QFrame* s = page(8);
    auto* v = new QVBoxLayout(s);
    auto* fra = rahmen(s, QStringLiteral("fraBestände"), text(4, 401));
    auto* g = new QGridLayout(fra);
    static const struct {
        const char* name;
        // Only the screen position comes from row and col; the slot in m_chkSuche is the position
        // in the table. The entry chkEU is sixth and so has slot 5, yet stands in row 0 of the
        // second column beside chkDE.
        int titel, row, col;
    } kChecks[] = {{"chkDE", 101, 0, 0},  {"chkDEU", 106, 1, 0}, {"chkNS", 112, 2, 0}, {"chkIR1", 113, 3, 0},
                   {"chkIR2", 107, 4, 0}, {"chkEU", 104, 0, 1},  {"chkEUU", 108, 1, 1}, {"chkUpdate", 199, 2, 1}};
    // The bound has to match the number of table entries and the size of m_chkSuche.
    for (size_t i = 0; i < 8; ++i) {
        m_chkSuche[i] = named(new QCheckBox(text(0, kChecks[i].titel), fra), QLatin1String(kChecks[i].name));
        g->addWidget(m_chkSuche[i], kChecks[i].row, kChecks[i].col);
    }
    // Slot 4 is chkIR2. It is hidden rather than left out, so the boxes after it keep slots 5 to
    // 7; its grid row closes up while nothing in it is visible.
    m_chkSuche[4]->hide();
    v->addWidget(fra);
    auto* art = rahmen(s, QStringLiteral("fraStandardsuche"), text(4, 402));
    auto* h = new QHBoxLayout(art);
    m_optSucheIdent = named(new QRadioButton(text(4, 411), art), QStringLiteral("optSucheIdent"));
    m_optSucheAehnlich = named(new QRadioButton(text(4, 412), art), QStringLiteral("optSucheÄhnlich"));
    h->addWidget(m_optSucheIdent);
    h->addWidget(m_optSucheAehnlich);
    v->addWidget(art);
    v->addStretch(1);
}

// Blocks until the dialog is closed. Cancel, Escape and the close button are expected to end in a
// result other than Accepted and give false.
bool frmParameter::Show(ProgramContext& context, options::OptionsPorts ports, const QString& website,
                        QWidget* parent, int tab) {
    frmParameter dialog(context, std::move(ports), website, parent);
    // The tabs exist once the constructor is done, so the choice is made here, before exec puts
    // the dialog on screen.
    dialog.selectTab(tab);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace hvx
