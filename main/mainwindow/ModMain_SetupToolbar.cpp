// The main tool bar and the mark view tool bar: buttons as actions named by their keys,
// the hosted combos and the quick check, and the four combos of the mark view with their
// current values selected.

#include "main/mainwindow/MainCommands.h"
#include "main/mainwindow/ToolbarRules.h"

#include "common/modSprache.h"
#include "main/core/clsParam.h"
#include "main/core/clsAusgabeform.h"
#include "platform/RuntimeError.h"
#include "searchform/views/TypedBlanks.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QStyle>
#include <QToolBar>
#include <QWidgetAction>

namespace hvx {

namespace {

// 1/15 inch per twip at the 96 dots per inch the program is laid out for.
int twips(int value) { return value * 96 / 1440; }

// The pictures of the image list: the style's own where it has one, else a drawn mark.
QIcon toolIcon(const QString& imageKey) {
    QStyle* style = QApplication::style();
    // Both tables are built on the first call and kept. A key found here takes the style's
    // picture, and the letters below are not consulted.
    static const QHash<QString, QStyle::StandardPixmap> standard = {
        {QStringLiteral("open"), QStyle::SP_DialogOpenButton},
        {QStringLiteral("save"), QStyle::SP_DialogSaveButton},
        {QStringLiteral("close"), QStyle::SP_DialogCloseButton},
        {QStringLiteral("back"), QStyle::SP_ArrowBack},
        {QStringLiteral("liveupdate"), QStyle::SP_BrowserReload},
        {QStringLiteral("go"), QStyle::SP_MediaPlay},
        {QStringLiteral("search"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("batch"), QStyle::SP_FileDialogListView},
    };
    if (standard.contains(imageKey)) return style->standardIcon(standard.value(imageKey));
    static const QHash<QString, QString> letters = {
        {QStringLiteral("saveas"), QStringLiteral("A")}, {QStringLiteral("print"), QStringLiteral("P")},
        {QStringLiteral("export"), QStringLiteral("E")},  {QStringLiteral("tree_open"), QStringLiteral("+")},
        {QStringLiteral("tree_closed"), QStringLiteral("−")}, {QStringLiteral("merge"), QStringLiteral("∪")},
        {QStringLiteral("preselection"), QStringLiteral("V")}, {QStringLiteral("patentamt"), QStringLiteral("§")},
        {QStringLiteral("translate"), QStringLiteral("Ü")},
    };
    // A key in neither table raises an error. The button builders catch it, so a missing picture
    // costs the icon and not the button.
    if (!letters.contains(imageKey))
        throw RuntimeError(35601, QStringLiteral("Element nicht gefunden"));
    QPixmap picture(16, 16);
    // A new pixmap has undefined content, so it is cleared before the rounded corners leave parts
    // of it unpainted.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(40, 70, 130));
    painter.setBrush(QColor(225, 232, 245));
    // The half-pixel inset puts the middle of the one-pixel outline on pixel centres, from 0.5 to
    // 15.5, which keeps it sharp and inside the picture.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont font = painter.font();
    // Sized in pixels, not points, so the letter fits the 16-pixel picture whatever the screen
    // resolution.
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, letters.value(imageKey));
    return QIcon(picture);
}

// Key and picture are separate because they can differ: "tree_close" shows the picture
// "tree_closed". In the button table a null key marks a separator.
struct ToolItem {
    const char* key;
    const char* image;
    const char16_t* tip;
};

QComboBox* dropDownList(QWidget* parent, const QString& name, int widthTwips) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(false);
    // Widths are given in twips: 2175 becomes 2175 * 96 / 1440 = 145 pixels.
    combo->setFixedWidth(twips(widthTwips));
    return combo;
}

} // namespace

// The order of the calls here is the order on the bar, from left to right. Icons that can't be
// found are reported one by one, so the rest of the bar is still built.
void MainCommands::buildMainBar() {
    m_toolBar = new QToolBar(&m_window);
    m_toolBar->setObjectName(QStringLiteral("ctlToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setFixedHeight(twips(405));
    m_window.addToolBar(Qt::TopToolBarArea, m_toolBar);

    auto button = [this](const ToolItem& item) {
        const QString key = QString::fromLatin1(item.key);
        auto* action = new QAction(m_toolBar);
        action->setObjectName(key);
        action->setToolTip(QString::fromUtf16(item.tip));
        action->setText(QString::fromUtf16(item.tip));
        // The action is registered, placed and connected before its icon is looked up; a failing
        // icon therefore leaves a working button that shows its text. The key is captured by
        // value, since the connection outlives this call.
        m_tools.insert(key, action);
        m_toolBar->addAction(action);
        connect(action, &QAction::triggered, this, [this, key] { ctlToolBar_Click(key); });
        try {
            action->setIcon(toolIcon(QString::fromLatin1(item.image)));
        } catch (const RuntimeError& e) {
            reportSetupError(QStringLiteral("modMain.SetupToolbar"), e.number(), e.description());
        }
    };
    auto hosted = [this](QWidget* widget, const QString& key) {
        // Qt wraps a hosted widget in an action, and that action gets the key as its name, while
        // the widget keeps its own: "lblSearch" holds "lblQuickSearch".
        QAction* item = m_toolBar->addWidget(widget);
        item->setObjectName(key);
        return item;
    };

    const ToolItem first[] = {
        {"open", "open", u"Datei öffnen..."},        {"save", "save", u"Datei speichern..."},
        {"saveas", "saveas", u"Datei speichern unter..."}, {"close", "close", u"Datei schließen"},
        {nullptr, nullptr, nullptr},
        {"print", "print", u"Drucken..."},            {"export", "export", u"Datei exportieren..."},
        {nullptr, nullptr, nullptr},
        {"tree_open", "tree_open", u"Alles aufklappen"}, {"tree_close", "tree_closed", u"Alles zuklappen"},
        {nullptr, nullptr, nullptr},
        {"liveupdate", "liveupdate", u"Marken über LiveUpdate aktualisieren..."},
        {"merge", "merge", u"Listen mischen..."},
        {nullptr, nullptr, nullptr},
        {"search", "search", u"Marken suchen..."},    {"preselection", "preselection", u"Manuelle Vorauswahl..."},
        {nullptr, nullptr, nullptr},
        {"batch", "batch", u"Batchrecherche..."},
    };
    // The helper reads the key as a C string, so a null entry must go to addSeparator and not
    // reach it.
    for (const ToolItem& item : first) {
        if (item.key) button(item);
        else m_toolBar->addSeparator();
    }

    m_cboBatchListe = dropDownList(m_toolBar, QStringLiteral("cboBatchListe"), 2175);
    // Starts disabled because the combo is still empty; the rule for the tool bar enables it once
    // there is at least one batch entry.
    m_cboBatchListe->setEnabled(false);
    // The wrapping action is kept because a widget in a tool bar has to be shown and hidden
    // through its action; hiding the combo itself is not enough.
    m_cboBatchListeItem = hosted(m_cboBatchListe, QStringLiteral("cboBatchListe"));
    // activated is emitted for a choice by the user, not when code sets the index, so refilling
    // the combo does not trigger the handler.
    connect(m_cboBatchListe, &QComboBox::activated, this, [this] { cboBatchListe_Click(); });

    auto* spacer = new QWidget(m_toolBar);
    // Already in pixels, unlike the widths that go through twips().
    spacer->setFixedWidth(89);
    m_toolBar->addWidget(spacer);

    m_lblQuickSearch = new QLabel(m_toolBar);
    m_lblQuickSearch->setObjectName(QStringLiteral("lblQuickSearch"));
    hosted(m_lblQuickSearch, QStringLiteral("lblSearch"));
    m_txtQuickSearch = new QLineEdit(m_toolBar);
    m_txtQuickSearch->setObjectName(QStringLiteral("txtQuickSearch"));
    m_txtQuickSearch->setFixedWidth(twips(1335));
    hosted(m_txtQuickSearch, QStringLiteral("txtSearch"));
    // A mark text copied from a web page brings its no-break spaces along; the box shows
    // and sends them as the blanks the user sees.
    views::takeBlanksAsTyped(m_txtQuickSearch);
    connect(m_txtQuickSearch, &QLineEdit::returnPressed, this, [this] {
        // The port is tested at each press of Return, so it may be set after the bar has been
        // built.
        if (m_ports.quickSearch) m_ports.quickSearch();
    });
    button({"quicksearch", "go", u"Go"});
    m_lblQuickSearchMsg = new QLabel(m_toolBar);
    m_lblQuickSearchMsg->setObjectName(QStringLiteral("lblQuickSearchMsg"));
    hosted(m_lblQuickSearchMsg, QStringLiteral("lblSearchMsg"));
    m_lblQuickSearchMsg->setText(QString());
}

void MainCommands::buildMarkBar() {
    // The mark view places the bar at the top of its pane; until it exists the bar waits
    // hidden inside the window.
    QWidget* pane = m_window.findChild<QWidget*>(QStringLiteral("pnlRTF"));
    // The pane is looked up by name once, at build time. A bar that falls back to the main window
    // is hidden below, so that it doesn't lie over the window's content.
    m_markBar = new QToolBar(pane ? pane : &m_window);
    m_markBar->setObjectName(QStringLiteral("ctlToolBarMarke"));
    m_markBar->setIconSize(QSize(16, 16));
    m_markBar->setFixedHeight(twips(375));
    if (!pane) m_markBar->hide();

    auto button = [this](const QString& key, const QString& image, const QString& tip) {
        auto* action = new QAction(m_markBar);
        action->setObjectName(key);
        action->setToolTip(tip);
        action->setText(tip);
        // A map of its own is needed, because "print" and "liveupdate" are keys on both bars and
        // would overwrite each other in m_tools.
        m_markTools.insert(key, action);
        m_markBar->addAction(action);
        connect(action, &QAction::triggered, this, [this, key] {
            if (m_ports.markToolCommand) m_ports.markToolCommand(key);
        });
        // Evaluated once while the bar is built, so the port has to be set before SetupToolbar for
        // the button to start enabled.
        action->setEnabled(bool(m_ports.markToolCommand));
        try {
            action->setIcon(toolIcon(image));
        } catch (const RuntimeError& e) {
            reportSetupError(QStringLiteral("modMain.SetupToolbar"), e.number(), e.description());
        }
    };
    auto hosted = [this](QWidget* widget, const QString& key) { m_markBar->addWidget(widget)->setObjectName(key); };

    button(QStringLiteral("back"), QStringLiteral("back"), QStringLiteral("Zurück"));
    m_markBar->addSeparator();
    // The four combos come from SetupToolbar, and adding them here moves them from the window to
    // this bar. They have to exist by now, as a null widget can't be hosted.
    hosted(m_cboSprache, QStringLiteral("cboSprache"));
    hosted(m_cboAnsicht, QStringLiteral("cboAnsicht"));
    m_markBar->addSeparator();
    hosted(m_cboFontName, QStringLiteral("cboFontname"));
    hosted(m_cboFontSize, QStringLiteral("cboFontsize"));
    m_markBar->addSeparator();
    // The tip is the name of the printer in the settings, which is why this helper takes run-time
    // strings instead of the literals used for the main bar.
    button(QStringLiteral("print"), QStringLiteral("print"), m_ctx.param.AppPrinter());
    m_markBar->addSeparator();
    button(QStringLiteral("liveupdate"), QStringLiteral("liveupdate"), QStringLiteral("diese Marke aktualisieren..."));
    button(QStringLiteral("patentamt"), QStringLiteral("patentamt"), QStringLiteral("zum Patentamt..."));
    button(QStringLiteral("translate"), QStringLiteral("translate"), QStringLiteral("Warenverzeichnis übersetzen..."));
}

// Each combo is emptied before it is filled, so a repeated call doesn't double the entries.
void MainCommands::fillMarkCombos() {
    m_cboFontName->clear();
    QStringList fonts = m_ctx.fonts ? m_ctx.fonts() : QStringList();
    // Sorted before the index is looked up, since that index is used as the row in the combo.
    fonts.sort(Qt::CaseInsensitive);
    m_cboFontName->addItems(fonts);
    const int index = ToolbarRules::FontIndex(fonts, m_ctx.param.AnzeigeFont());
    if (index >= 0) {
        m_cboFontName->setCurrentIndex(index);
    } else {
        // A font this machine lacks ("Arial" on a fresh Linux desktop) shows as the font
        // drawn in its place; the setting itself stays until the user chooses.
        const QSignalBlocker quiet(m_cboFontName);
        // Qt resolves the missing font to the family it really draws with, and that family is
        // looked up in the same list.
        m_cboFontName->setCurrentIndex(
            ToolbarRules::FontIndex(fonts, QFontInfo(QFont(m_ctx.param.AnzeigeFont())).family()));
    }

    m_cboFontSize->clear();
    m_cboFontSize->addItems(ToolbarRules::FontSizes());
    m_cboFontSize->setCurrentIndex(ToolbarRules::FontSizeIndex(m_ctx.param.AnzeigeFontGroesse()));

    m_cboSprache->clear();
    // The entries must stay in this order, because PrintLanguageIndex returns a position, not a
    // text.
    m_cboSprache->addItem(QLatin1Char(' ') + modSprache::GetText(9, 71));
    m_cboSprache->addItem(QLatin1Char(' ') + modSprache::GetText(9, 72));
    m_cboSprache->setCurrentIndex(ToolbarRules::PrintLanguageIndex(m_ctx.param.PrtSprache()));

    FillAnsicht();
}

void MainCommands::FillAnsicht() {
    // Also called after the format and options dialogs, where the combo may not have been created
    // yet.
    if (!m_cboAnsicht) return;
    // Clearing and refilling changes the current index several times; without the blocker,
    // handlers of the combo would take that for a change of view.
    const QSignalBlocker quiet(m_cboAnsicht);
    m_cboAnsicht->clear();
    // The five built-in views fill positions 0 to 4, and the formats of the settings follow, so
    // format 1 sits at position 5 and format i at 4 + i.
    for (int id : {201, 205, 202, 203, 204}) m_cboAnsicht->addItem(modSprache::GetText(1, id));
    for (qint32 i = 1; i <= m_ctx.param.AnzahlAusgabeFormate(); ++i) {
        const clsAusgabeform* form = m_ctx.param.AusgabeFormat(i);
        // A missing format still gets an empty row; skipping it would shift the formats after it
        // to wrong positions.
        m_cboAnsicht->addItem(form ? form->FormatName() : QString());
    }
    // The index is worked out last because it depends on the final number of entries.
    m_cboAnsicht->setCurrentIndex(ToolbarRules::AnsichtIndex(m_ctx.anzeigeformat, m_cboAnsicht->count()));
}

void MainCommands::SetupToolbar() {
    if (m_toolsBuilt) return;
    // Set before the work starts, so a second call does nothing even if a step failed; building
    // again would add the bars twice.
    m_toolsBuilt = true;
    // The combos are made ahead of the steps because two steps need them: one fills them, the
    // other places them. The window owns them until the mark bar takes them over.
    m_cboSprache = dropDownList(&m_window, QStringLiteral("cboSprache"), 1455);
    m_cboAnsicht = dropDownList(&m_window, QStringLiteral("cboAnsicht"), 2175);
    m_cboFontName = dropDownList(&m_window, QStringLiteral("cboFontName"), 2175);
    m_cboFontSize = dropDownList(&m_window, QStringLiteral("cboFontSize"), 675);
    // Each step has its own catch, so a RuntimeError in one is reported and the next still runs;
    // other exceptions pass through.
    const auto step = [this](const std::function<void()>& action) {
        try {
            action();
        } catch (const RuntimeError& e) {
            reportSetupError(QStringLiteral("modMain.SetupToolbar"), e.number(), e.description());
        }
    };
    step([this] { buildMainBar(); });
    step([this] { fillMarkCombos(); });
    step([this] { buildMarkBar(); });
}

} // namespace hvx
