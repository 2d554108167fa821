// The language switch: puts every caption, tip and hint of the main window into the
// program language, keeps the selections of the combos and rebuilds the result tree on
// the node that was selected.

#include "main/mainwindow/HelpPages.h"
#include "main/mainwindow/MainCommands.h"
#include "main/mainwindow/QtTranslations.h"
#include "main/mainwindow/ResultTreeView.h"

#include "common/modSprache.h"
#include "main/core/clsParam.h"
#include "result/model/clsResult.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QToolBar>
#include <QTreeWidget>

namespace hvx {

namespace {

void setTip(QAction* action, const QString& tip) {
    if (!action) return;
    action->setToolTip(tip);
    action->setText(tip);
}

} // namespace

void MainCommands::SetLanguage() {
    QtTranslations::Use(m_ctx.param.PgmSprache());
    const auto text = [](qint32 gruppe, qint32 nr) { return modSprache::GetText(gruppe, nr); };

    // Main tool bar, in the order open, save, saveas, export, close, liveupdate, tree_open,
    // tree_close, search, batch, preselection, merge, print, quicksearch.
    if (m_toolBar) {
        m_toolBar->setUpdatesEnabled(false);
        const std::pair<const char*, int> tips[] = {
            {"open", 102},      {"save", 103},    {"saveas", 104},     {"export", 105}, {"close", 101},
            {"liveupdate", 310}, {"tree_open", 700}, {"tree_close", 701}, {"search", 301}, {"batch", 250},
            {"preselection", 255}, {"merge", 106}, {"print", 107}};
        for (const auto& [key, nr] : tips) setTip(tool(QString::fromLatin1(key)), text(1, nr));
        setTip(tool(QStringLiteral("quicksearch")), QStringLiteral("Go"));
        m_toolBar->setUpdatesEnabled(true);
    }
    if (m_markBar) {
        m_markBar->setUpdatesEnabled(false);
        setTip(markTool(QStringLiteral("back")), text(1, 860));
        setTip(markTool(QStringLiteral("print")), m_ctx.param.AppPrinter());
        setTip(markTool(QStringLiteral("liveupdate")), text(1, 311));
        setTip(markTool(QStringLiteral("patentamt")), text(1, 209));
        setTip(markTool(QStringLiteral("translate")), text(1, 230));
        m_markBar->setUpdatesEnabled(true);
    }
    if (m_txtQuickSearch) m_txtQuickSearch->setToolTip(text(4, 851));
    // The font boxes of the mark view's bar have no caption of their own: their tips say
    // what they choose.
    if (m_cboFontName) m_cboFontName->setToolTip(text(4, 513));
    if (m_cboFontSize) m_cboFontSize->setToolTip(text(4, 512));

    // The views beside the tree belong to the result browser; they are relabelled when
    // they are there.
    if (auto* lwListe = m_window.findChild<QTreeWidget*>(QStringLiteral("lwListe")))
        lwListe->setHeaderLabels({text(1, 20), text(1, 21), text(1, 22), text(1, 23), text(1, 24)});
    if (auto* cmdPrint = m_window.findChild<QAbstractButton*>(QStringLiteral("cmdPrint")))
        cmdPrint->setText(text(1, 11));
    if (auto* cmdBemerkung = m_window.findChild<QAbstractButton*>(QStringLiteral("cmdBemerkung")))
        cmdBemerkung->setText(text(1, 12));
    auto* pnlTopTree = m_window.findChild<QLabel*>(QStringLiteral("pnlTopTree"));
    if (pnlTopTree) pnlTopTree->setText(text(1, 13));

    setCaptions(true);
    const QString sprache = m_ctx.param.PgmSprache();
    if (QAction* de = action(QStringLiteral("mnuFileLanguageDeutsch"))) de->setChecked(sprache == QLatin1String("DE"));
    if (QAction* en = action(QStringLiteral("mnuFileLanguageEnglisch"))) en->setChecked(sprache == QLatin1String("EN"));
    if (m_lblQuickSearch) m_lblQuickSearch->setText(text(4, 850));

    if (auto* lblWait = m_window.findChild<QLabel*>(QStringLiteral("lblWait"))) lblWait->setText(text(1, 610));

    if (m_ports.fillAnsicht) m_ports.fillAnsicht();
    else FillAnsicht();

    // From here on a step that fails leaves its control as it was.
    if (pnlTopTree && m_tree) {
        const QString selected = m_tree->selectedKey();
        const int level = selected.isEmpty() ? 0 : m_tree->sink().level(selected);
        if (level == 2) pnlTopTree->setText(text(1, 14));
        else if (level == 3) pnlTopTree->setText(text(1, 15));
    }

    if (m_cboSprache && m_cboSprache->count() >= 2) {
        // Only the texts change; the chosen entry stays.
        const QSignalBlocker quiet(m_cboSprache);
        m_cboSprache->setItemText(0, QLatin1Char(' ') + text(9, 71));
        m_cboSprache->setItemText(1, QLatin1Char(' ') + text(9, 72));
    }

    if (m_ctx.result.AnzListen() > 0) rebuildTree();

    m_helpFile = HelpPages::HelpFile(sprache);
}

void MainCommands::rebuildTree() {
    const QString selected = m_tree ? m_tree->selectedKey() : QString();
    if (m_ports.buildTree) {
        m_ports.buildTree();
        if (m_tree && !selected.isEmpty() && m_tree->sink().contains(selected)) m_tree->sink().select(selected);
        return;
    }
    if (!m_tree) return;
    TreeSink& tree = m_tree->sink();
    const auto filter = hvx_Filterung(m_ctx.filterung ? m_ctx.filterung() : 0);
    m_ctx.result.BuildTree(tree, m_ctx.param.PgmSprache(), filter);
    if (!selected.isEmpty() && tree.contains(selected)) tree.select(selected);
    EnableToolbar();
}

} // namespace hvx
