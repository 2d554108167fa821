/*
 * Runs a two-page modal dialog over the presenter m_p, which holds the state while the widgets
 * only mirror it. The constructor builds both pages, loads the presenter and then paints it with
 * zeigen(). From then on an edit or click goes to the presenter, and zeigen() writes the resulting
 * state back into the widgets. That writing raises widget signals itself, so the flag m_zeigt
 * makes the handlers ignore them. Leaving through speichern() keeps the edits in memory, while
 * leaving through reject() has the presenter undo them.
 */
#include "main/print/frmFormatdefinition.h"

#include "common/ProgrammName.h"
#include "main/print/frmNameDruckFormat.h"
#include "platform/ErrorPrompt.h"

#include "searchform/views/FitText.h"
#include "searchform/views/Twips.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace hvx {

namespace {

using Leiste = FormatSeite::Leiste;

// Positions and sizes are designed in twips; 1440 twips make an inch.

struct Werkzeug {
    // Becomes the action's object name, by which the presenter is told which tool was clicked and
    // asked whether it is enabled.
    const char16_t* id;
    const char16_t* name;
    const char16_t* tip; // none for the caption tools
    QStyle::StandardPixmap bild;
    // Decides how the button looks and whether there is one: Titel is a bold caption without a
    // handler, Versteckt has a handler but is not visible.
    enum Art { Titel, TextUndBild, NurBild, NurText, Versteckt } art;
};

// Marks a tool without an icon. Qt reserves the values from SP_CustomBase up for custom pixmaps,
// so it cannot collide with a built-in icon.
constexpr auto kKeinBild = QStyle::SP_CustomBase;

// The order of the rows is the order on the bar. Ids such as ID_Neu and ID_Kopieren recur in all
// three tables, so an id identifies a tool only together with its Leiste.
const Werkzeug kFormatWerkzeuge[] = {
    {u"ID_Neu", u"Neu", u"Neues Format", kKeinBild, Werkzeug::NurText},
    {u"ID_Löschen", u"Löschen", u"Format löschen", kKeinBild, Werkzeug::NurText},
    {u"ID_Standard", u"Standard", u"als Standardformat setzen", kKeinBild, Werkzeug::NurText},
    {u"ID_Kopieren", u"Kopieren", u"Liste kopieren", kKeinBild, Werkzeug::Versteckt},
    {u"ID_NeuLang", u"NeuLang", u"Neues Langformat", kKeinBild, Werkzeug::Versteckt},
};
const Werkzeug kSpaltenWerkzeuge[] = {
    {u"ID_Spalten", u"Spalten", nullptr, kKeinBild, Werkzeug::Titel},
    {u"ID_Neu", u"Neu", u"Neue Spalte", QStyle::SP_FileIcon, Werkzeug::TextUndBild},
    {u"ID_Löschen", u"Löschen", u"Spalte löschen", QStyle::SP_TrashIcon, Werkzeug::TextUndBild},
    {u"ID_Left", u"nach links verschieben", u"nach links verschieben", QStyle::SP_ArrowLeft, Werkzeug::NurBild},
    {u"ID_Right", u"nach Rechts verschieben", u"nach rechts verschieben", QStyle::SP_ArrowRight, Werkzeug::NurBild},
    {u"ID_BreiteVerteilen", u"BreiteVerteilen", u"Alle Spalten auf 100% verteilen", kKeinBild, Werkzeug::NurText},
    {u"ID_Kopieren", u"Kopieren", u"Spalte kopieren", kKeinBild, Werkzeug::Versteckt},
};
const Werkzeug kZeilenWerkzeuge[] = {
    {u"ID_Zeilen", u"Zeilen", nullptr, kKeinBild, Werkzeug::Titel},
    {u"ID_Neu", u"Neu", u"Neue Zeile", QStyle::SP_FileIcon, Werkzeug::TextUndBild},
    {u"ID_Löschen", u"Löschen", u"Zeile löschen", QStyle::SP_TrashIcon, Werkzeug::TextUndBild},
    {u"ID_Up", u"nach oben verschieben", u"nach oben verschieben", QStyle::SP_ArrowUp, Werkzeug::NurBild},
    {u"ID_Down", u"nach Unten verschieben", u"nach unten verschieben", QStyle::SP_ArrowDown, Werkzeug::NurBild},
    {u"ID_Header", u"Header", u"Feldüberschrift übernehmen", kKeinBild, Werkzeug::NurText},
    {u"ID_Kopieren", u"Kopieren", u"Zeile kopieren", kKeinBild, Werkzeug::Versteckt},
};

QString S(const char16_t* text) { return QString::fromUtf16(text); }

// Makes the list hold exactly `zeilen` (one text per list column) with entry `auswahl`
// (from 1; 0 none) current, reusing the entries it has so that a clicked entry survives.
void fuelle(QTreeWidget* liste, const QVector<QStringList>& zeilen, int auswahl) {
    // Surplus entries go from the end, so the remaining ones keep their index: with 5 entries and
    // 3 rows, indexes 4 and 3 go. takeTopLevelItem hands ownership to the caller, hence the
    // delete.
    while (liste->topLevelItemCount() > zeilen.size())
        delete liste->takeTopLevelItem(liste->topLevelItemCount() - 1);
    while (liste->topLevelItemCount() < zeilen.size())
        liste->addTopLevelItem(new QTreeWidgetItem);
    for (int i = 0; i < zeilen.size(); ++i) {
        QTreeWidgetItem* item = liste->topLevelItem(i);
        for (int k = 0; k < zeilen[i].size(); ++k) {
            if (item->text(k) != zeilen[i][k])
                item->setText(k, zeilen[i][k]);
            // Cells take over the alignment of their column's header, so right-aligning a header
            // item is enough to right-align the numbers below it.
            item->setTextAlignment(k, Qt::Alignment(liste->headerItem()->textAlignment(k)));
        }
    }
    // The selection counts from 1 and the tree from 0: auswahl 1 makes item 0 current. With 3
    // rows, 0 or 4 falls into the other branch and leaves nothing current.
    if (auswahl >= 1 && auswahl <= zeilen.size()) {
        liste->setCurrentItem(liste->topLevelItem(auswahl - 1));
    } else {
        // The current item and the selection are separate states in Qt, so both are cleared.
        liste->setCurrentItem(nullptr);
        liste->clearSelection();
    }
}

// Writes only a differing text. QLineEdit::setText moves the cursor to the end and drops the
// selection, so rewriting an equal text after a keystroke would throw the user out of the middle
// of a word.
void setzeText(QLineEdit* feld, const QString& text) {
    if (feld->text() != text)
        feld->setText(text);
}

// Creates a flat list from pairs of caption and width in twips. The panel becomes the parent and
// so owns the list.
QTreeWidget* neueListe(const QString& name, const QList<QPair<QString, int>>& spalten, QWidget* panel) {
    auto* liste = new QTreeWidget(panel);
    liste->setObjectName(name);
    liste->setRootIsDecorated(false);
    liste->setUniformRowHeights(true);
    liste->setColumnCount(int(spalten.size()));
    QStringList titel;
    for (const auto& s : spalten)
        titel << s.first;
    liste->setHeaderLabels(titel);
    // A header never shows clipped: a column is at least as wide as its caption needs.
    for (int k = 0; k < spalten.size(); ++k)
        liste->setColumnWidth(k, std::max(views::px(panel, spalten[k].second), liste->header()->sectionSizeHint(k)));
    views::tipCutCells(liste);
    return liste;
}

} // namespace

bool frmFormatdefinition::Show(QWidget* parent, int seite) {
    return Show(clsFormate::Instance(), clsParam::Instance(), parent, seite);
}

bool frmFormatdefinition::Show(clsFormate& formate, clsParam& param, QWidget* parent, int seite) {
    // Only the first character of the system's decimal separator is passed on, as the presenter
    // takes a single QChar.
    frmFormatdefinition dlg(formate, param, QLocale::system().decimalPoint().at(0), parent);
    dlg.setSeite(seite);
    dlg.exec();
    // The result comes from Gespeichert() and not from exec(), because speichern() accepts the
    // dialog even when writing failed.
    return dlg.Gespeichert();
}

frmFormatdefinition::frmFormatdefinition(clsFormate& formate, clsParam& param, QChar dezimalzeichen, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_p(formate, param, dezimalzeichen) {
    setObjectName(QStringLiteral("frmFormatdefinition"));
    setModal(true);
    // 12870 by 7290 twips are about 8.9 by 5.1 inches. The page frames end at 420 + 6315 = 6735,
    // which leaves the strip below for the two buttons at 6810.
    setFixedSize(views::px(this, 12870), views::px(this, 7290));
    setWindowTitle(m_p.Text(700));

    m_tab = new QTabBar(this);
    m_tab->setObjectName(QStringLiteral("Tab"));
    for (const QString& t : m_p.Tabs())
        m_tab->addTab(t);
    m_tab->setGeometry(0, 0, width(), views::px(this, 420));
    for (int i = 0; i < 2; ++i) {
        m_seite[i] = new QFrame(this);
        m_seite[i]->setObjectName(QStringLiteral("ctlUniFrame%1").arg(i + 1));
        m_seite[i]->setGeometry(0, views::px(this, 420), views::px(this, 12795), views::px(this, 6315));
    }
    baueSeite1(m_seite[0]);
    baueSeite2(m_seite[1]);
    m_seite[1]->hide();
    // Connected only after the tabs and both frames exist. Adding the first tab already emits
    // currentChanged, and setSeite() would then use frame pointers that are still null.
    connect(m_tab, &QTabBar::currentChanged, this, [this](int i) { setSeite(i + 1); });

    m_cmdOK = new QPushButton(QStringLiteral("Speichern"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setGeometry(views::px(this, 9120), views::px(this, 6810), views::px(this, 1695), views::px(this, 375));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a text field
    // would press one. The page 2 buttons are switched off in the same way, so Enter while typing
    // does not save or cancel.
    m_cmdOK->setAutoDefault(false);
    m_cmdCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setGeometry(views::px(this, 10935), views::px(this, 6810), views::px(this, 1695), views::px(this, 375));
    m_cmdCancel->setAutoDefault(false);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmFormatdefinition::speichern);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmFormatdefinition::reject);

    // Loading precedes the first zeigen(), which needs the widgets of both pages as well as the
    // loaded state.
    m_p.Laden();
    zeigen();
    if (parent)
        move(parent->geometry().center() - rect().center());
}

void frmFormatdefinition::setSeite(int seite) {
    // Anything other than 2 selects page 1. For page 2 the index i is 1, so frame 0 is hidden and
    // frame 1 shown.
    const int i = seite == 2 ? 1 : 0;
    {
        // Changing the tab index would emit currentChanged and call this method again, so the tab
        // bar is silenced until the end of the block.
        const QSignalBlocker block(m_tab);
        m_tab->setCurrentIndex(i);
    }
    m_seite[1 - i]->hide();
    m_seite[i]->show();
}

// Builds one tool bar from the table that belongs to `leiste` and registers its tools in
// m_werkzeuge. zeigeSeite1() later goes through that list to enable or disable them.
QToolBar* frmFormatdefinition::baueLeiste(Leiste leiste, const QString& name, QWidget* panel) {
    auto* bar = new QToolBar(panel);
    bar->setObjectName(name);
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const Werkzeug* von = leiste == Leiste::Format ? std::begin(kFormatWerkzeuge)
                          : leiste == Leiste::Spalten ? std::begin(kSpaltenWerkzeuge)
                                                      : std::begin(kZeilenWerkzeuge);
    const Werkzeug* bis = leiste == Leiste::Format ? std::end(kFormatWerkzeuge)
                          : leiste == Leiste::Spalten ? std::end(kSpaltenWerkzeuge)
                                                      : std::end(kZeilenWerkzeuge);
    for (const Werkzeug* w = von; w != bis; ++w) {
        auto* tool = new QAction(S(w->name), bar);
        tool->setObjectName(S(w->id));
        if (w->tip)
            tool->setToolTip(S(w->tip));
        if (w->bild != kKeinBild)
            tool->setIcon(style()->standardIcon(w->bild));
        if (w->art == Werkzeug::Versteckt) {
            // Defined but not on the bar, as the tool set has always had them.
            bar->QWidget::addAction(tool);
            // The tool bar makes a button for an action added this way too, so it is the
            // invisibility that keeps it out of sight. The action is still registered and
            // connected below.
            tool->setVisible(false);
        } else {
            bar->addAction(tool);
        }
        // The button exists only once the action is on the bar, so its style is set afterwards.
        // TextUndBild needs no case here, since it is the style set for the whole bar.
        if (auto* knopf = qobject_cast<QToolButton*>(bar->widgetForAction(tool))) {
            if (w->art == Werkzeug::NurBild)
                knopf->setToolButtonStyle(Qt::ToolButtonIconOnly);
            if (w->art == Werkzeug::NurText || w->art == Werkzeug::Titel)
                knopf->setToolButtonStyle(Qt::ToolButtonTextOnly);
            if (w->art == Werkzeug::Titel) {
                QFont f = knopf->font();
                f.setBold(true);
                knopf->setFont(f);
                knopf->setAutoRaise(true);
            }
        }
        if (w->art == Werkzeug::Titel)
            continue; // a heading, no action
        // The bar is stored with the action because the id alone would not tell a new format from
        // a new column or a new line.
        m_werkzeuge.append({leiste, tool});
        connect(tool, &QAction::triggered, this, [this, leiste, tool] { werkzeug(leiste, tool); });
    }
    return bar;
}

void frmFormatdefinition::baueSeite1(QFrame* seite) {
    // Makes a panel with a tool bar above a list and stores the list in the member passed by
    // reference. The list's object name is picked by the panel's name, so a new panel needs its
    // own case there.
    auto panel = [&](const QString& name, QTreeWidget*& liste, Leiste leiste, const QString& leistenName,
                     const QList<QPair<QString, int>>& spalten) {
        auto* p = new QWidget(seite);
        p->setObjectName(name);
        auto* layout = new QVBoxLayout(p);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(baueLeiste(leiste, leistenName, p));
        liste = neueListe(name == u"picLeft"     ? QStringLiteral("lwFormate")
                          : name == u"picSpalten" ? QStringLiteral("lwSpalten")
                                                  : QStringLiteral("lwZeilen"),
                          spalten, p);
        layout->addWidget(liste);
        return p;
    };
    m_picLeft = panel(QStringLiteral("picLeft"), m_lwFormate, Leiste::Format, QStringLiteral("ToolbarFormat"),
                      {{QStringLiteral("Format"), 2600}, {QStringLiteral("Typ"), 800}});
    // The five widths add up to 7700 twips, the same as the single column of the lines list, and
    // fit the 9040 twips that Resize() gives both panels.
    m_picSpalten = panel(QStringLiteral("picSpalten"), m_lwSpalten, Leiste::Spalten, QStringLiteral("ToolbarSpalten"),
                         {{QStringLiteral("Überschrift deutsch"), 2000},
                          {QStringLiteral("Überschrift englisch"), 2000},
                          {QStringLiteral("Breite"), 650},
                          {QStringLiteral("Ausrichtung"), 1050},
                          {QStringLiteral("Felder"), 2000}});
    // Column 2 is the width column. fuelle() copies this alignment to its cells, so it has to be
    // set before the first zeigen().
    m_lwSpalten->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    m_picZeilen = panel(QStringLiteral("picZeilen"), m_lwZeilen, Leiste::Zeilen, QStringLiteral("ToolbarZeilen"),
                        {{QStringLiteral("Feld"), 7700}});

    // The input fields start right of the format list, which is 3555 twips wide, after a gap of
    // 100. Resize() computes the same edge for the lists and must be changed along with it.
    const int left = views::px(seite, 3555 + 100);
    auto label = [&](const QString& name, const QString& text, int x, int y, int w = 1850) {
        auto* l = new QLabel(text, seite);
        l->setObjectName(name);
        // A label gets the same y as its field but sits 45 twips lower and is 255 high, so it ends
        // 15 above the bottom edge of the 315 high field.
        l->setGeometry(left + views::px(seite, x), views::px(seite, y + 45), views::px(seite, w), views::px(seite, 255));
        return l;
    };
    auto edit = [&](const QString& name, int x, int y, int w) {
        auto* e = new QLineEdit(seite);
        e->setObjectName(name);
        e->setGeometry(left + views::px(seite, x), views::px(seite, y), views::px(seite, w), views::px(seite, 315));
        // Routes the field's focus events through eventFilter(), which selects the text.
        e->installEventFilter(this);
        return e;
    };
    auto combo = [&](const QString& name, const QStringList& eintraege, int x, int y, int w) {
        auto* c = new QComboBox(seite);
        c->setObjectName(name);
        c->addItems(eintraege);
        c->setCurrentIndex(0);
        c->setGeometry(left + views::px(seite, x), views::px(seite, y), views::px(seite, w), views::px(seite, 315));
        return c;
    };
    label(QStringLiteral("lblNameDE"), QStringLiteral("Name deutsch"), 0, 60);
    m_txtNameDE = edit(QStringLiteral("txtNameDE"), 1900, 60, 2550);
    label(QStringLiteral("lblNameEN"), QStringLiteral("Name englisch"), 4520, 60);
    m_txtNameEN = edit(QStringLiteral("txtNameEN"), 6370, 60, 2550);
    label(QStringLiteral("lblBorder"), QStringLiteral("Ränder"), 0, 450);
    m_cboBorder = combo(QStringLiteral("cboBorder"), FormatSeite::BorderTexte(), 1900, 450, 2550);
    label(QStringLiteral("lblOriantation"), QStringLiteral("Format"), 4520, 450);
    m_cboOriantation = combo(QStringLiteral("cboOriantation"), FormatSeite::OrientierungTexte(), 6370, 450, 2550);

    // The widgets that make sense only with columns, collected so that Resize() can show or hide
    // them together. A braced list is evaluated from left to right, so the member pointers are set
    // in this order and the tab order follows the creation order.
    m_spaltenFelder = {
        label(QStringLiteral("lblHeaderDE"), QStringLiteral("Überschrift deutsch"), 0, 2970),
        m_txtHeaderDE = edit(QStringLiteral("txtHeaderDE"), 1900, 2970, 2550),
        label(QStringLiteral("lblHeaderEN"), QStringLiteral("Überschrift englisch"), 4520, 2970),
        m_txtHeaderEN = edit(QStringLiteral("txtHeaderEN"), 6370, 2970, 2550),
        label(QStringLiteral("lblBreite"), QStringLiteral("Breite"), 0, 3360),
        m_txtBreite = edit(QStringLiteral("txtBreite"), 1900, 3360, 900),
        label(QStringLiteral("lblProzent"), QStringLiteral("%"), 2850, 3360, 300),
        label(QStringLiteral("lblAlign"), QStringLiteral("Ausrichtung"), 4520, 3360),
        m_cboAlign = combo(QStringLiteral("cboAlign"), FormatSeite::AlignTexte(), 6370, 3360, 2550),
    };
    label(QStringLiteral("lblFeld"), QStringLiteral("Feld"), 0, 5640);
    m_cboFeld = combo(QStringLiteral("cboFeld"), m_p.Formate().FeldTexte(), 1900, 5640, 4500);
    m_cboFeld->setMaxVisibleItems(20);

    // The handlers below keep using this reference after the method has returned, so it must refer
    // to something that lives as long as the dialog.
    FormatSeite& s = m_p.Formate();
    // Wraps a handler so that it does nothing while zeigen() is writing the widgets and otherwise
    // repaints after the presenter has taken the change. Without the check, filling a list or a
    // combo box would come back as a user's choice and start another zeigen().
    auto nachher = [this](auto&& f) {
        return [this, f](auto&&... a) {
            if (m_zeigt)
                return;
            f(a...);
            zeigen();
        };
    };
    // Turns a tree item into the presenter's count from 1: the first entry has index 0 and gives
    // 1, and no current item gives 0. This is the reverse of the step in fuelle().
    auto zeile = [](QTreeWidget* liste, QTreeWidgetItem* item) { return item ? liste->indexOfTopLevelItem(item) + 1 : 0; };
    connect(m_lwFormate, &QTreeWidget::currentItemChanged, this,
            nachher([&s, this, zeile](QTreeWidgetItem* i, QTreeWidgetItem*) { s.FormatGeklickt(zeile(m_lwFormate, i)); }));
    connect(m_lwSpalten, &QTreeWidget::currentItemChanged, this,
            nachher([&s, this, zeile](QTreeWidgetItem* i, QTreeWidgetItem*) { s.SpalteGeklickt(zeile(m_lwSpalten, i)); }));
    connect(m_lwZeilen, &QTreeWidget::currentItemChanged, this,
            nachher([&s, this, zeile](QTreeWidgetItem* i, QTreeWidgetItem*) { s.ZeileGeklickt(zeile(m_lwZeilen, i)); }));
    // textEdited is emitted for the user's typing and not for setText(), so the presenter sees
    // each keystroke but not the texts that zeigeSeite1() writes.
    connect(m_txtNameDE, &QLineEdit::textEdited, this, nachher([&s](const QString& t) { s.NameDEGeaendert(t); }));
    connect(m_txtNameEN, &QLineEdit::textEdited, this, nachher([&s](const QString& t) { s.NameENGeaendert(t); }));
    connect(m_txtHeaderDE, &QLineEdit::textEdited, this, nachher([&s](const QString& t) { s.HeaderDEGeaendert(t); }));
    connect(m_txtHeaderEN, &QLineEdit::textEdited, this, nachher([&s](const QString& t) { s.HeaderENGeaendert(t); }));
    connect(m_txtBreite, &QLineEdit::textEdited, this, nachher([&s](const QString& t) { s.BreiteGeaendert(t); }));
    // Unlike textEdited, currentIndexChanged also fires when code sets the index, so the combo
    // boxes depend on the m_zeigt check in the wrapper.
    connect(m_cboBorder, &QComboBox::currentIndexChanged, this, nachher([&s](int i) { s.BorderGewaehlt(i); }));
    connect(m_cboOriantation, &QComboBox::currentIndexChanged, this,
            nachher([&s](int i) { s.OrientierungGewaehlt(i); }));
    connect(m_cboAlign, &QComboBox::currentIndexChanged, this, nachher([&s](int i) { s.AlignGewaehlt(i); }));
    connect(m_cboFeld, &QComboBox::currentIndexChanged, this, nachher([&s](int i) { s.FeldGewaehlt(i); }));
}

void frmFormatdefinition::baueSeite2(QFrame* seite) {
    auto* fraFormate = new QGroupBox(m_p.Text(701), seite);
    fraFormate->setObjectName(QStringLiteral("fraFormate"));
    fraFormate->setGeometry(views::px(seite, 120), views::px(seite, 120), views::px(seite, 4800), views::px(seite, 6000));
    m_lstFormate = new QListWidget(fraFormate);
    m_lstFormate->setObjectName(QStringLiteral("lstFormate"));
    m_lstFormate->setGeometry(views::px(seite, 120), views::px(seite, 300), views::px(seite, 4560), views::px(seite, 5000));
    // The buttons are 1440 wide and start at 120, 1680 and 3240, which leaves gaps of 120 and ends
    // at 4680, flush with the list above.
    auto knopf = [&](const QString& name, qint32 nr, int x) {
        auto* k = new QPushButton(m_p.Text(nr), fraFormate);
        k->setObjectName(name);
        k->setAutoDefault(false);
        k->setGeometry(views::px(seite, x), views::px(seite, 5450), views::px(seite, 1440), views::px(seite, 375));
        return k;
    };
    m_cmdFormatNew = knopf(QStringLiteral("cmdFormatNew"), 704, 120);
    m_cmdFormatRename = knopf(QStringLiteral("cmdFormatRename"), 703, 1680);
    m_cmdFormatDelete = knopf(QStringLiteral("cmdFormatDelete"), 702, 3240);

    auto* fraFelder = new QGroupBox(m_p.Text(705), seite);
    fraFelder->setObjectName(QStringLiteral("fraFormatFelder"));
    fraFelder->setGeometry(views::px(seite, 5040), views::px(seite, 120), views::px(seite, 7635), views::px(seite, 6000));
    const auto& abschnitte = AusgabeformSeite::Abschnitte();
    // The index k links the table of sections, the box in m_boxen and the presenter's section, so
    // the three must keep the same order.
    for (int k = 0; k < AusgabeformSeite::AnzahlAbschnitte; ++k) {
        auto* box = new QCheckBox(m_p.Text(abschnitte[size_t(k)].textNr), fraFelder);
        box->setObjectName(S(abschnitte[size_t(k)].box));
        // Two columns of nine: k = 8 lies at x 240, y 400 + 8 * 600 = 5200, and k = 9 starts the
        // second column at x 3900, y 400. An index of 18 or more would land on a box of the second
        // column.
        box->setGeometry(views::px(seite, k < 9 ? 240 : 3900), views::px(seite, 400 + (k % 9) * 600), views::px(seite, 3600),
                         views::px(seite, 315));
        m_boxen[size_t(k)] = box;
        // clicked comes from the user only, not from the setChecked() in zeigeSeite2(), so no
        // m_zeigt check is needed here.
        connect(box, &QCheckBox::clicked, this, [this, k](bool an) {
            m_p.Ausgabeformen().AbschnittGeklickt(k, an);
            zeigen();
        });
    }
    connect(m_lstFormate, &QListWidget::currentRowChanged, this, [this](int zeile) {
        // Setting the row in zeigeSeite2() emits this signal as well. The row counts from 0 here,
        // unlike the lists of page 1, and is -1 when none is current.
        if (m_zeigt)
            return;
        m_p.Ausgabeformen().FormGeklickt(zeile);
        zeigen();
    });
    connect(m_cmdFormatNew, &QPushButton::clicked, this, &frmFormatdefinition::neueForm);
    connect(m_cmdFormatRename, &QPushButton::clicked, this, &frmFormatdefinition::umbenennen);
    connect(m_cmdFormatDelete, &QPushButton::clicked, this, [this] {
        m_p.Ausgabeformen().Loeschen();
        zeigen();
    });
}

// Arranges page 1 for the kind of the current format. It runs with each zeigeSeite1(), since
// choosing another format can switch between the two layouts.
void frmFormatdefinition::Resize() {
    QWidget* seite = m_seite[0];
    const bool liste = m_p.Formate().FormatArt() == u"Liste";
    m_picLeft->setGeometry(0, 0, views::px(seite, 3555), seite->height() - views::px(seite, 10));
    const int left = m_picLeft->width() + views::px(seite, 100);
    // 12795 - 3555 - 200 = 9040 twips, which leaves a margin of 100 on either side of the panels.
    const int breite = seite->width() - m_picLeft->width() - views::px(seite, 200);
    m_picSpalten->setVisible(liste);
    for (QWidget* w : m_spaltenFelder)
        w->setVisible(liste);
    if (liste) {
        // The column list ends at 840 + 2055 = 2895, just above the column fields at 2970 and
        // 3360. The lines list runs from 3780 to 5535, above the field box at 5640.
        m_picSpalten->setGeometry(left, views::px(seite, 840), breite, views::px(seite, 2055));
        m_picZeilen->setGeometry(left, views::px(seite, 3780), breite, views::px(seite, 1755));
    } else {
        // A long format has lines only: they take the room of both lists.
        m_picZeilen->setGeometry(left, views::px(seite, 840), breite, views::px(seite, 3780 + 1755 - 840));
    }
}

void frmFormatdefinition::zeigen() {
    // A plain flag, not a counter: a nested zeigen() would clear it too early. The handlers that
    // check it return before they could start one.
    m_zeigt = true;
    zeigeSeite1();
    zeigeSeite2();
    m_zeigt = false;
}

void frmFormatdefinition::zeigeSeite1() {
    FormatSeite& s = m_p.Formate();
    QVector<QStringList> formate;
    // value(i) gives an empty type if the list of types is shorter than the list of texts, where
    // an index access would be out of range.
    for (int i = 0; i < s.FormatTexte().size(); ++i)
        formate.append({s.FormatTexte()[i], s.FormatTypen().value(i)});
    fuelle(m_lwFormate, formate, s.AuswahlFormat());
    QVector<QStringList> spalten;
    for (const auto& sp : s.Spalten())
        spalten.append({sp.headerDE, sp.headerEN, sp.breite, sp.ausrichtung, sp.felder});
    fuelle(m_lwSpalten, spalten, s.AuswahlSpalte());
    QVector<QStringList> zeilen;
    for (const QString& z : s.Zeilen())
        zeilen.append({z});
    fuelle(m_lwZeilen, zeilen, s.AuswahlZeile());

    setzeText(m_txtNameDE, s.NameDE());
    setzeText(m_txtNameEN, s.NameEN());
    setzeText(m_txtHeaderDE, s.HeaderDE());
    setzeText(m_txtHeaderEN, s.HeaderEN());
    setzeText(m_txtBreite, s.Breite());
    m_cboBorder->setCurrentIndex(s.Border());
    m_cboOriantation->setCurrentIndex(s.Orientierung());
    m_cboAlign->setCurrentIndex(s.Align());
    m_cboFeld->setCurrentIndex(s.Feld());
    // The presenter decides from its current state which tools can be used, so this has to be
    // asked again after each change.
    for (const auto& [leiste, tool] : m_werkzeuge)
        tool->setEnabled(s.WerkzeugAktiv(leiste, tool->objectName()));
    Resize();
    if (s.NimmFokusNameDE()) {
        // setFocus() on a field that already has the focus sends no focus event. Going through the
        // list first makes the name field receive the focus anew.
        m_lwFormate->setFocus();
        m_txtNameDE->setFocus();
        // Selects at most the first 999 characters: a name of 12 is selected whole, one of 1500
        // only up to 999.
        m_txtNameDE->setSelection(0, int(std::min<qsizetype>(m_txtNameDE->text().size(), 999)));
    }
}

// Matches the number of entries first and sets the texts and the row afterwards, because item(i)
// and the selected row must exist by then. Entries are reused, as on page 1.
void frmFormatdefinition::zeigeSeite2() {
    AusgabeformSeite& s = m_p.Ausgabeformen();
    while (m_lstFormate->count() > s.Formen().size())
        delete m_lstFormate->takeItem(m_lstFormate->count() - 1);
    while (m_lstFormate->count() < s.Formen().size())
        m_lstFormate->addItem(QString());
    for (int i = 0; i < s.Formen().size(); ++i)
        m_lstFormate->item(i)->setText(s.Formen()[i]);
    m_lstFormate->setCurrentRow(s.Auswahl());
    m_cmdFormatNew->setEnabled(s.NeuAktiv());
    m_cmdFormatRename->setEnabled(s.UmbenennenAktiv());
    m_cmdFormatDelete->setEnabled(s.LoeschenAktiv());
    for (int k = 0; k < AusgabeformSeite::AnzahlAbschnitte; ++k) {
        m_boxen[size_t(k)]->setChecked(s.Angekreuzt(k));
        m_boxen[size_t(k)]->setEnabled(s.AbschnitteAktiv());
    }
}

bool frmFormatdefinition::eventFilter(QObject* watched, QEvent* event) {
    // A text field that gets the focus shows its text selected, ready to be typed over.
    if (event->type() == QEvent::FocusIn) {
        if (auto* feld = qobject_cast<QLineEdit*>(watched)) {
            // The delay of 0 runs the selection once the event loop is reached again. If a mouse
            // click gave the focus, its press is handled first and would otherwise clear the
            // selection. With `feld` as context, the call is dropped if the field is gone by then.
            QTimer::singleShot(0, feld, [feld] {
                feld->setSelection(0, int(std::min<qsizetype>(feld->text().size(), 999)));
            });
        }
    }
    // The event is passed on, so the field still does its own focus handling.
    return QDialog::eventFilter(watched, event);
}

void frmFormatdefinition::werkzeug(Leiste leiste, QAction* tool) {
    m_p.Formate().Werkzeug(leiste, tool->objectName());
    zeigen();
}

void frmFormatdefinition::neueForm() {
    AusgabeformSeite& s = m_p.Ausgabeformen();
    if (!s.NeuAktiv())
        return;
    // The count must be taken before the name dialog runs, since that dialog adds the form to the
    // store itself. NachNeu() gets the old count in place of the dialog's result, which is not
    // looked at.
    const int vorher = int(s.Formen().size());
    frmNameDruckFormat dlg(m_p.param(), QString(), this);
    dlg.exec();
    s.NachNeu(vorher);
    zeigen();
}

void frmFormatdefinition::umbenennen() {
    AusgabeformSeite& s = m_p.Ausgabeformen();
    // Without a selected form there is no old name, and the name dialog would take an empty one as
    // the order to create a new form.
    if (s.Auswahl() < 0)
        return;
    frmNameDruckFormat dlg(m_p.param(), s.AuswahlName(), this);
    dlg.exec();
    // The name dialog has written to the store directly, so the presenter is made to refresh its
    // forms before they are shown. This also happens after a cancel, where the store is unchanged.
    s.ShowFormate();
    zeigen();
}

void frmFormatdefinition::speichern() {
    QString meldung;
    // Kept in the member because Show() reads it after the dialog has closed.
    m_gespeichert = m_p.Speichern(&meldung);
    if (!m_gespeichert)
        errorPrompt().ask(ProgrammName(), meldung, PromptButtons::OK, PromptIcon::Critical);
    // The dialog closes in any case; what was edited stays in memory for a later save.
    accept();
}

void frmFormatdefinition::reject() {
    // The presenter restores the state before the base class closes the dialog, so the caller of
    // Show() already finds the old state when exec() returns.
    m_p.Abbrechen();
    QDialog::reject();
}

} // namespace hvx
