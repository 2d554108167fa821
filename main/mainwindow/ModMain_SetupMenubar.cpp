// The menu bar: six menus, the four pop-up menus and their items as QActions named after
// the items. Captions come from group 1 of the text catalogue; three items keep their
// fixed German captions in both languages.

#include "main/mainwindow/MainCommands.h"
#include "main/mainwindow/MenuTable.h"

#include "common/modSprache.h"
#include "platform/RuntimeError.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace hvx {

namespace {

// Qt reads "&" as the mark of an access key; the captions have none.
QString plainCaption(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return out;
}

} // namespace

QString MenuCaption(const MenuItem& item, const QString& sprache) {
    if (item.fixed) return QString::fromUtf16(item.fixed);
    if (item.key == 0) return {};
    return sprache.isEmpty() ? modSprache::GetText(1, item.key) : modSprache::GetText(1, item.key, sprache);
}

QAction* MainCommands::addAction(QMenu* menu, const QString& name, bool separator) {
    QAction* action = separator ? menu->addSeparator() : menu->addAction(QString());
    action->setObjectName(name);
    m_actions.insert(name, action);
    m_actionOrder << name;
    return action;
}

void MainCommands::buildMenus() {
    if (m_menusBuilt) return;
    m_menusBuilt = true;
    QMenuBar* bar = m_window.menuBar();
    bar->setObjectName(QStringLiteral("ctlMenubar"));
    for (const MenuItem& item : menuTable()) {
        const QString name = QString::fromLatin1(item.name);
        const QString parentName = QString::fromLatin1(item.parent);
        switch (item.kind) {
        case MenuKind::Menu:
        case MenuKind::Popup:
        case MenuKind::SubMenu: {
            QMenu* parentMenu = item.kind == MenuKind::SubMenu ? m_menus.value(parentName) : nullptr;
            auto* menu = new QMenu(parentMenu ? static_cast<QWidget*>(parentMenu) : static_cast<QWidget*>(&m_window));
            menu->setObjectName(name);
            menu->menuAction()->setObjectName(name);
            m_menus.insert(name, menu);
            m_actions.insert(name, menu->menuAction());
            m_actionOrder << name;
            if (item.kind == MenuKind::Menu) bar->addMenu(menu);
            else if (parentMenu) parentMenu->addMenu(menu);
            // The ticks of Group and Sort show the list of the node selected when the menu
            // opens, not the list regrouped or right-clicked last.
            if (name == QLatin1String("mnuGroup") || name == QLatin1String("mnuSort"))
                connect(menu, &QMenu::aboutToShow, this, [this] { EnableToolbar(); });
            // Pop-up menus never appear in the bar; the result browser opens them.
            break;
        }
        case MenuKind::Item:
        case MenuKind::Separator: {
            QAction* action = addAction(m_menus.value(parentName), name, item.kind == MenuKind::Separator);
            if (item.kind == MenuKind::Separator) break;
            if (item.shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
            if (item.checkable) action->setCheckable(true);
            if (item.fixed) action->setText(plainCaption(QString::fromUtf16(item.fixed)));
            connect(action, &QAction::triggered, this, [this, name] { runCommand(name); });
            break;
        }
        }
    }
}

void MainCommands::setCaptions(bool withPopups) {
    for (const MenuItem& item : menuTable()) {
        if (item.kind == MenuKind::Separator || item.fixed || item.key == 0) continue;
        if (item.popup && !withPopups) continue;
        QAction* action = m_actions.value(QString::fromLatin1(item.name));
        if (!action) continue;
        const QString text = plainCaption(MenuCaption(item, QString()));
        action->setText(text);
        if (QMenu* menu = m_menus.value(QString::fromLatin1(item.name))) menu->setTitle(text);
    }
}

void MainCommands::SetupMenubar() {
    try {
        buildMenus();
        applySupportAddress();
        installHelpKey();
    } catch (const RuntimeError& e) {
        reportSetupError(QStringLiteral("modMain.SetupMenubar"), e.number(), e.description());
    }
    // The pop-up menus get their captions from the language switch.
    try {
        setCaptions(false);
    } catch (const RuntimeError& e) {
        reportSetupError(QStringLiteral("modMain.SetupMenubar"), e.number(), e.description());
    }
}

} // namespace hvx
