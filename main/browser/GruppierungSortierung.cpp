/*
 * Translates between menu item names and command values, and carries out the group, sort and view
 * commands on a result. One table links each base name to a command and value; ItemOf searches it,
 * and the All... lists are drawn from it, while the switches lead back from a value to its item
 * names. The setters store the new value before they rebuild through the caller's ports, so a tree
 * built there can already read it. Grouping and sorting touch one list; the view filter is a
 * single value outside any list and rebuilds the whole tree.
 */
#include "main/browser/GruppierungSortierung.h"

#include "result/model/clsResult.h"

#include <QHash>

namespace hvx::GruppierungSortierung {

namespace {

struct Named {
    const char* name;
    Befehl befehl;
    qint32 value;
};

// Menu items; each has a pop-up twin "mnuPop..." (not the View menu).
constexpr Named kItems[] = {
    {"GroupFile", Befehl::Gruppierung, 1},   {"GroupHit", Befehl::Gruppierung, 4},
    {"GroupSimilarity", Befehl::Gruppierung, 3}, {"GroupOwner", Befehl::Gruppierung, 2},
    {"SortDefault", Befehl::Sortierung, 0},  {"SortAnswer", Befehl::Sortierung, 1},
    {"SortHit", Befehl::Sortierung, 5},      {"SortRegNo", Befehl::Sortierung, 4},
    {"SortTrademark", Befehl::Sortierung, 3}, {"SortClasses", Befehl::Sortierung, 7},
    {"SortFundstelle", Befehl::Sortierung, 6}, {"SortOwner", Befehl::Sortierung, 8},
    {"ViewAll", Befehl::Filterung, 0},       {"ViewUnsigned", Befehl::Filterung, 4},
    {"ViewYes", Befehl::Filterung, 1},       {"ViewNo", Befehl::Filterung, 2},
    {"ViewUncertain", Befehl::Filterung, 3},
};

QString itemName(const char* base, bool popup) {
    return (popup ? QStringLiteral("mnuPop") : QStringLiteral("mnu")) + QLatin1String(base);
}

// Menu names come first in table order, then the pop-up names in the same order; without pop-ups
// the second pass ends at once.
QStringList namesOf(Befehl befehl, bool withPopups) {
    QStringList out;
    for (bool popup : {false, true}) {
        if (popup && !withPopups) break;
        for (const Named& n : kItems)
            if (n.befehl == befehl) out << itemName(n.name, popup);
    }
    return out;
}

QStringList bothOf(const char* base) { return {itemName(base, false), itemName(base, true)}; }

// Reports every item of the group, on or off, so the mark of the earlier value goes away. An empty
// `on` clears them all.
void setChecks(const Ports& ports, const QStringList& all, const QStringList& on) {
    if (!ports.check) return;
    for (const QString& item : all) ports.check(item, on.contains(item));
}

void rebuild(const Ports& ports) {
    if (ports.buildTree) ports.buildTree();
    if (ports.blankListeKey) ports.blankListeKey();
}

// Grouping and order belong to one list: only its nodes are built again where the
// front end can do that.
void rebuildList(const Ports& ports, qint16 ldx) {
    // Without a port for single lists the whole tree is rebuilt, which covers this list too.
    if (!ports.buildTreeList) {
        rebuild(ports);
        return;
    }
    ports.buildTreeList(ldx);
    if (ports.blankListeKey) ports.blankListeKey();
}

} // namespace

std::optional<Item> ItemOf(const QString& name) {
    for (const Named& n : kItems) {
        if (name == itemName(n.name, false)) return Item{n.befehl, n.value};
        // View items have no twin, so "mnuPopViewAll" yields nothing, while "mnuPopSortHit" gives
        // Sortierung with 5.
        if (n.befehl != Befehl::Filterung && name == itemName(n.name, true)) return Item{n.befehl, n.value};
    }
    return std::nullopt;
}

QStringList SortItems(qint32 value) {
    switch (value) {
    case 0: return bothOf("SortDefault");
    case 1: return bothOf("SortAnswer");
    // The table only ever issues 8 for the owner order; a list that holds 2 still gets the same
    // mark.
    case 2:
    case 8: return bothOf("SortOwner");
    case 3: return bothOf("SortTrademark");
    case 4: return bothOf("SortRegNo");
    case 5: return bothOf("SortHit");
    case 6: return bothOf("SortFundstelle");
    case 7: return bothOf("SortClasses");
    default: return {};
    }
}

QString ViewItem(qint32 value) {
    switch (value) {
    case 0: return QStringLiteral("mnuViewAll");
    case 1: return QStringLiteral("mnuViewYes");
    case 2: return QStringLiteral("mnuViewNo");
    case 3: return QStringLiteral("mnuViewUncertain");
    case 4: return QStringLiteral("mnuViewUnsigned");
    default: return {};
    }
}

QStringList GroupItems(qint32 value) {
    switch (value) {
    case 0:
    case 1: return bothOf("GroupFile");
    case 2: return bothOf("GroupOwner");
    case 3: return bothOf("GroupSimilarity");
    case 4: return bothOf("GroupHit");
    default: return {};
    }
}

QStringList AllSortItems() { return namesOf(Befehl::Sortierung, true); }
QStringList AllViewItems() { return namesOf(Befehl::Filterung, false); }
QStringList AllGroupItems() { return namesOf(Befehl::Gruppierung, true); }

qint16 ListeOfKey(const QString& key) {
    if (!key.startsWith(QLatin1Char('L'))) return 0;
    // Register, mark and group keys ("L2B15", "L2F3T1", "L3I…", "L2T…") all carry the list
    // number right after the "L"; whatever letter follows ends it.
    qsizetype end = 1;
    while (end < key.size() && end <= 6 && key.at(end).isDigit() && key.at(end).unicode() < 128) ++end;
    bool ok = false;
    // At most six digits get here, so toInt cannot overflow. "L12B3" stops at the "B" and gives
    // 12; a bare "L" leaves an empty text, which fails and ends as 0.
    const int ldx = key.mid(1, end - 1).toInt(&ok);
    // The range test comes before the narrowing: "L40000" gives 0 instead of a wrapped qint16.
    return ok && ldx > 0 && ldx <= 32767 ? qint16(ldx) : qint16(0);
}

bool SetGruppierung(clsResult& result, qint16 ldx, qint32 value, const Ports& ports) {
    // Compares the plain numbers, so going from 0 to 1 still rebuilds although both share one menu
    // item.
    if (result.Gruppierung(ldx) == value) return false;
    result.setGruppierung(ldx, hvxGruppierung(value));
    rebuildList(ports, ldx);
    return true;
}

bool SetSortierung(clsResult& result, qint16 ldx, qint32 value, const Ports& ports) {
    if (result.Sortierung(ldx) == value) return false;
    setChecks(ports, AllSortItems(), SortItems(value));
    result.setSortierung(ldx, hvxSortierung(value));
    rebuildList(ports, ldx);
    return true;
}

bool SetFilterung(qint32& gFilterung, qint32 value, const Ports& ports) {
    // A value without an item gives an empty name; all view marks are then cleared, yet the value
    // is stored and the tree rebuilt.
    const QString on = ViewItem(value);
    setChecks(ports, AllViewItems(), on.isEmpty() ? QStringList() : QStringList{on});
    gFilterung = value;
    rebuild(ports);
    return true;
}

} // namespace hvx::GruppierungSortierung
