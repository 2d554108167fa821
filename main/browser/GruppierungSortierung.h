#pragma once
// The Group, Sort and View commands of the result browser and their pop-up twins, without
// the menus: which item stands for which value, the list a command acts on, and what a
// command changes before the tree is rebuilt.
//
// Grouping or sorting a list by the value it already has does nothing, no rebuild
// included; the view filter rebuilds the tree whatever it was before.

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace hvx {

class clsResult;

namespace GruppierungSortierung {

enum class Befehl { Gruppierung, Sortierung, Filterung };

struct Item {
    Befehl befehl;
    qint32 value;
};

// The command of a menu or pop-up item ("mnuGroupFile", "mnuPopSortOwner", "mnuViewYes"
// ...); none for every other item.
std::optional<Item> ItemOf(const QString& name);

// The items that carry the check mark of a sort value in both sort menus (2 and 8 both
// "nach Inhaber"), of a view filter value in the View menu, and of a grouping in both
// group menus (0 and 1 "nach Bestand"); empty for a value no item stands for.
QStringList SortItems(qint32 value);
QString ViewItem(qint32 value);
QStringList GroupItems(qint32 value);

// All items of the sort menus, the View menu and the group menus.
QStringList AllSortItems();
QStringList AllViewItems();
QStringList AllGroupItems();

// The list number of a tree node key ("L3", "L3B15", "L3B15M7", a group node's "L3F2T1",
// "L3I…", "L3T…"): the digits right after "L"; 0 when the key has not that form.
qint16 ListeOfKey(const QString& key);

struct Ports {
    std::function<void()> buildTree;                           // rebuild keeping the selected node
    std::function<void()> blankListeKey;                       // forget the hit list's node key
    std::function<void(const QString& item, bool on)> check;   // a menu item's check mark
    std::function<void(qint16 ldx)> buildTreeList;             // buildTree for one list's nodes (may be unset)
};

// The commands. Each returns true when it rebuilt the tree. Grouping and sorting raise
// what the result raises for a list it does not hold.
bool SetGruppierung(clsResult& result, qint16 ldx, qint32 value, const Ports& ports);
bool SetSortierung(clsResult& result, qint16 ldx, qint32 value, const Ports& ports);
bool SetFilterung(qint32& gFilterung, qint32 value, const Ports& ports);

} // namespace GruppierungSortierung
} // namespace hvx
