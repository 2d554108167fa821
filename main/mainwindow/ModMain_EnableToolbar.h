#pragma once
// Which of the main window's commands can be chosen, and which check marks show, for the
// current result, settings, result tree and view filter. A pure rule: it keeps nothing
// and touches no widget, so it may run as often as the state changes and a test drives it
// as a table. MainCommands applies its outcome to the actions and tools.

#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace hvx::ModMain {

struct EnableToolbarInput {
    qint16 AnzListen = 0;       // lists of the current result
    QString PgmSprache;         // "DE" or "EN"; anything else checks neither language item
    int batchEntries = 0;       // entries of the batch results combo
    int treeNodes = 0;          // nodes of the result tree
    // Level of the tree's selected node (1 list, 2 register list or group, 3 mark); 0 when
    // no node is selected.
    int selectedLevel = 0;
    // The list number carried by the list node above (or at) the selected node, as the
    // tree returns it. Not a number: reported, and list 0 governs.
    QString listNumberText;
    // hvxGruppierung and hvxSortierung of a list; either may throw hvx::RuntimeError.
    std::function<qint32(qint16 ldx)> gruppierung;
    std::function<qint32(qint16 ldx)> sortierung;
    qint32 filterung = 0;       // hvx_Filterung of the view
};

enum class CommandProperty { Enabled, Checked, Visible };
enum class CommandTarget { Menu, Tool, Combo };

struct CommandSetting {
    CommandTarget target;
    QString name; // the menu item's name, the tool's key or "cboBatchListe"
    CommandProperty property;
    bool value;
};

struct EnableToolbarOutcome {
    // In the order the window is to set them.
    QList<CommandSetting> settings;
    // Steps that failed: number and description, each to be reported.
    struct Failure {
        int number;
        QString description;
    };
    QList<Failure> failures;

    // The value the rule gives, or nothing when it leaves the item as it is.
    std::optional<bool> value(CommandTarget target, const QString& name, CommandProperty property) const;
    std::optional<bool> menuEnabled(const QString& name) const {
        return value(CommandTarget::Menu, name, CommandProperty::Enabled);
    }
    std::optional<bool> menuChecked(const QString& name) const {
        return value(CommandTarget::Menu, name, CommandProperty::Checked);
    }
    std::optional<bool> toolEnabled(const QString& key) const {
        return value(CommandTarget::Tool, key, CommandProperty::Enabled);
    }
};

EnableToolbarOutcome EnableToolbarRule(const EnableToolbarInput& input);

// The menu items and tools the rule governs, for tests and for the view.
QStringList GovernedMenuItems();
QStringList GovernedTools();

} // namespace hvx::ModMain
