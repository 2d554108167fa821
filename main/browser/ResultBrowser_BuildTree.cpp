// The one rebuild of the tree after anything changed the result's lists.

#include "main/browser/CoverSheetView.h"
#include "main/browser/ResultBrowser.h"

#include "common/ProgrammName.h"
#include "main/core/ProgramContext.h"
#include "main/core/clsParam.h"
#include "searchform/views/TreeWidgetSink.h"
#include "platform/RuntimeError.h"
#include "result/tree/TreeBuild.h"

#include <QApplication>
#include <QTreeWidget>

namespace hvx::browser {

namespace {

// The wait cursor for the length of the rebuild, also when a step throws.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

void ResultBrowser::BuildTree(qint16 ldx) {
    // Each step on its own: a failing one is reported (when the setting asks for it) and
    // the rebuild goes on with the next.
    const auto step = [this](const std::function<void()>& action) {
        try {
            action();
        } catch (const RuntimeError& e) {
            reportStepError(QStringLiteral("modSearch.BuildTree"), e.number(), e.description());
        }
    };
    clsResult& r = result();
    clsParam& p = param();
    m_listeKey.clear();
    // The language switch ends in a rebuild: the cover sheet's buttons follow it here.
    m_cover->SetLanguage();
    const QString noFile = MainCaption(ProgrammName(), QString(), m_ctx.TallvueModus, p.IndexQuelle(),
                                       m_ctx.AusgabeMonat, m_ctx.AusgabeJahr);
    if (r.AnzListen() == 0) {
        m_window.setWindowTitle(noFile);
        m_sink->clear();
        m_main.showResultView(false);
        m_main.LoadNewsPage(p.PgmSprache());
        if (BrowserCommands* c = commands()) c->EnableToolbar();
        return;
    }
    m_window.setWindowTitle(r.FileName().trimmed().isEmpty()
                                ? noFile
                                : MainCaption(ProgrammName(), r.FileName(), false, QString(), 0, 0));
    pump();
    WaitCursor wait;

    QString wanted = ldx > 0 ? TreeBuild::listKey(ldx) : QString();
    const int before = m_sink->count();
    m_tree->hide();
    if (wanted.isEmpty() && selectedNode()) wanted = keyOf(selectedNode());
    if (wanted.isEmpty()) wanted = QStringLiteral("L1");
    // The expanded state of the list nodes and their children outlives the rebuild, which
    // opens every list node and closes the nodes below.
    QStringList collapsedLists, expandedChildren;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        const QString key = keyOf(m_tree->topLevelItem(i));
        if (!m_tree->topLevelItem(i)->isExpanded()) collapsedLists << key;
        expandedChildren += m_sink->expandedChildKeys(key);
    }
    pump();
    m_sink->clear();
    // A list grouped by hit word is shown sorted by it. That order is the display's: a
    // file opened (or a language switched) is no change the exit must ask about.
    for (qint16 i = 1; i <= r.AnzListen(); ++i) {
        step([&] {
            if (r.Recherchetyp(i) != 0 && r.Gruppierung(i) == hvx_gruppierung_Treffer) {
                const bool changed = r.Geaendert();
                r.setSortierung(i, hvx_sortierung_Treffer);
                r.setGeaendert(changed);
            }
        });
        pump();
    }

    // The cover sheet of the chosen list shows while the tree is built.
    m_main.showResultView(true);
    step([&] { m_cover->showCover(ldx >= 1 && ldx <= r.AnzListen() ? ldx : 1); });
    pump();
    step([&] { r.BuildTree(*m_sink, p.PgmSprache(), hvx_Filterung(m_filterung), false); });

    for (const QString& key : std::as_const(collapsedLists)) m_sink->setExpanded(key, false);
    for (const QString& key : std::as_const(expandedChildren)) m_sink->setExpanded(key, true);
    const bool found = node(wanted) != nullptr;
    pump();
    if (!found) wanted = ldx > 0 ? TreeBuild::listKey(ldx) : QStringLiteral("L1");

    const int after = m_sink->count();
    if (after == 0) {
        // Only removed lists: nothing is left to show.
        m_main.showResultView(false);
        r.Init();
    } else {
        m_tree->show();
        QTreeWidgetItem* target = node(wanted);
        if (!target) target = m_tree->topLevelItem(0);
        selectNode(target);
        // The hint above the tree names what the selected node offers.
        setHint(level(target));
        if (before > 0 && after != before) r.setGeaendert(true);
        step([&] {
            switch (level(target)) {
            case 1: ShowDeckblatt(target); break;
            case 2: ShowListe(target); break;
            case 3: ShowMarke(target, false); break;
            default: break;
            }
        });
    }
    if (BrowserCommands* c = commands()) c->EnableToolbar();
    pump();
}

void ResultBrowser::BuildTreeList(qint16 ldx) {
    clsResult& r = result();
    if (ldx < 1 || ldx > r.AnzListen() || !node(TreeBuild::listKey(ldx))) {
        BuildTree(0);
        return;
    }
    WaitCursor wait;
    m_listeKey.clear();
    QString wanted = keyOf(selectedNode());
    if (r.Recherchetyp(ldx) != 0 && r.Gruppierung(ldx) == hvx_gruppierung_Treffer) {
        try {
            r.setSortierung(ldx, hvx_sortierung_Treffer);
        } catch (const RuntimeError& e) {
            reportStepError(QStringLiteral("modSearch.BuildTree"), e.number(), e.description());
        }
    }
    try {
        r.BuildTreeList(*m_sink, ldx, param().PgmSprache(), hvx_Filterung(m_filterung));
    } catch (const RuntimeError& e) {
        reportStepError(QStringLiteral("modSearch.BuildTree"), e.number(), e.description());
    }
    QTreeWidgetItem* target = node(wanted);
    if (!target) target = node(TreeBuild::listKey(ldx));
    selectNode(target);
    setHint(level(target));
    try {
        switch (level(target)) {
        case 1: ShowDeckblatt(target); break;
        case 2: ShowListe(target); break;
        case 3: ShowMarke(target, false); break;
        default: break;
        }
    } catch (const RuntimeError& e) {
        reportStepError(QStringLiteral("modSearch.BuildTree"), e.number(), e.description());
    }
    if (BrowserCommands* c = commands()) c->EnableToolbar();
}

} // namespace hvx::browser
