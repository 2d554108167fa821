/*
 * Turns a snapshot of the window's state into an ordered list of settings, without applying them.
 * Enabled states follow from the number of lists and of batch entries; the tick marks follow from
 * the language, the view filter and the grouping and sorting of the selected list. The two
 * callbacks may throw, and such a failure is recorded beside the settings while the remaining
 * steps go on. Order matters, because a later setting for the same target overrides an earlier
 * one.
 */
#include "main/mainwindow/ModMain_EnableToolbar.h"

#include "platform/RuntimeError.h"
#include "platform/Vb.h"

namespace hvx::ModMain {

namespace {

// Three of these names are whole menus, so an empty result greys Group, Sort and View as a unit.
const QStringList kResultMenuItems = {
    QStringLiteral("mnuFileClose"), QStringLiteral("mnuFileExport"), QStringLiteral("mnuFileMerge"),
    QStringLiteral("mnuFilePrint"), QStringLiteral("mnuFileSave"),   QStringLiteral("mnuFileSaveAs"),
    QStringLiteral("mnuGroup"),     QStringLiteral("mnuSort"),       QStringLiteral("mnuView"),
    QStringLiteral("mnuSearchPreselection")};

const QStringList kResultTools = {
    QStringLiteral("save"),     QStringLiteral("saveas"),     QStringLiteral("export"),
    QStringLiteral("close"),    QStringLiteral("tree_open"),  QStringLiteral("tree_close"),
    QStringLiteral("merge"),    QStringLiteral("print"),      QStringLiteral("liveupdate"),
    QStringLiteral("preselection")};

// Endings rather than full names: the rule puts a menu's prefix in front, so one list serves both
// the menu bar and the pop-up.
const QStringList kGroupItems = {QStringLiteral("File"), QStringLiteral("Hit"), QStringLiteral("Owner"),
                                 QStringLiteral("Similarity")};
const QStringList kSortItems = {QStringLiteral("Answer"),     QStringLiteral("Default"),   QStringLiteral("Owner"),
                                QStringLiteral("Fundstelle"), QStringLiteral("Classes"),   QStringLiteral("Trademark"),
                                QStringLiteral("RegNo"),      QStringLiteral("Hit")};
const QStringList kViewItems = {QStringLiteral("mnuViewAll"), QStringLiteral("mnuViewUncertain"),
                                QStringLiteral("mnuViewUnsigned"), QStringLiteral("mnuViewYes"),
                                QStringLiteral("mnuViewNo")};

// Merging needs two lists; every other result command one.
bool needsTwoLists(const QString& name) {
    return name == QLatin1String("mnuFileMerge") || name == QLatin1String("merge");
}

// The list number the tree carries as text, converted as the Basic run time converts a
// text to a 16-bit integer.
qint16 listNumber(const QString& text) {
    // Text that is empty or not a number fails the conversion and raises a type mismatch, which
    // the rule catches. Reading a double first lets a text like "2.0" pass and leaves the
    // narrowing to vb::CInt.
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok) throw RuntimeError(err::TypeMismatch);
    return vb::CInt(value);
}

QString groupItemFor(qint32 gruppierung) {
    switch (gruppierung) {
    case 0: // Default shows as Bestand
    case 1: return QStringLiteral("File");
    case 2: return QStringLiteral("Owner");
    case 3: return QStringLiteral("Similarity");
    case 4: return QStringLiteral("Hit");
    // An unknown grouping gives an empty name, which makes the rule leave the Group ticks as they
    // are. Sorting and filter below fall back to a default item instead.
    default: return {};
    }
}

QString sortItemFor(qint32 sortierung) {
    switch (sortierung) {
    case 1: return QStringLiteral("Answer");
    case 2: // FirstInhaber shows as Inhaber
    case 8: return QStringLiteral("Owner");
    case 3: return QStringLiteral("Trademark");
    case 4: return QStringLiteral("RegNo");
    case 5: return QStringLiteral("Hit");
    case 6: return QStringLiteral("Fundstelle");
    case 7: return QStringLiteral("Classes");
    default: return QStringLiteral("Default");
    }
}

QString viewItemFor(qint32 filterung) {
    switch (filterung) {
    case 1: return QStringLiteral("mnuViewYes");
    case 2: return QStringLiteral("mnuViewNo");
    case 3: return QStringLiteral("mnuViewUncertain");
    case 4: return QStringLiteral("mnuViewUnsigned");
    default: return QStringLiteral("mnuViewAll");
    }
}

// Appends to the outcome in call order and drops no duplicates. It holds a reference, so the
// outcome must outlive it.
class Builder {
public:
    explicit Builder(EnableToolbarOutcome& out) : m_out(out) {}
    void menu(const QString& name, CommandProperty property, bool value) {
        m_out.settings.append({CommandTarget::Menu, name, property, value});
    }
    void check(const QString& name, bool value) { menu(name, CommandProperty::Checked, value); }
    void tool(const QString& key, bool value) {
        m_out.settings.append({CommandTarget::Tool, key, CommandProperty::Enabled, value});
    }
    void combo(CommandProperty property, bool value) {
        m_out.settings.append({CommandTarget::Combo, QStringLiteral("cboBatchListe"), property, value});
    }

private:
    EnableToolbarOutcome& m_out;
};

} // namespace

std::optional<bool> EnableToolbarOutcome::value(CommandTarget target, const QString& name,
                                                CommandProperty property) const {
    // The search runs to the end on purpose, since the last setting wins. The rule first clears
    // "mnuSortOwner" and may then tick it; stopping at the first match would report false.
    std::optional<bool> last;
    for (const CommandSetting& s : settings)
        if (s.target == target && s.property == property && s.name == name) last = s.value;
    return last;
}

QStringList GovernedMenuItems() { return kResultMenuItems; }
QStringList GovernedTools() { return kResultTools; }

EnableToolbarOutcome EnableToolbarRule(const EnableToolbarInput& input) {
    EnableToolbarOutcome out;
    Builder set(out);
    const qint16 n = input.AnzListen;

    // With one list Save is enabled and Merge is not; with two both are; with none neither is.
    for (const QString& name : kResultMenuItems)
        set.menu(name, CommandProperty::Enabled, needsTwoLists(name) ? n > 1 : n > 0);
    set.check(QStringLiteral("mnuFileLanguageDeutsch"), input.PgmSprache == QLatin1String("DE"));
    set.check(QStringLiteral("mnuFileLanguageEnglisch"), input.PgmSprache == QLatin1String("EN"));
    set.combo(CommandProperty::Enabled, input.batchEntries > 0);
    set.combo(CommandProperty::Visible, input.batchEntries > 0);
    for (const QString& key : kResultTools)
        set.tool(key, needsTwoLists(key) ? n > 1 : n > 0);

    if (input.treeNodes <= 0) {
        // No tree: the marks go back to Bestand, Standard and Alle; the sort pop-up keeps its own.
        for (const QString& prefix : {QStringLiteral("mnuGroup"), QStringLiteral("mnuPopGroup")})
            for (const QString& item : kGroupItems) set.check(prefix + item, item == QLatin1String("File"));
        set.check(QStringLiteral("mnuSortDefault"), true);
        for (const QString& item : kSortItems)
            if (item != QLatin1String("Default")) set.check(QStringLiteral("mnuSort") + item, false);
        for (const QString& name : kViewItems) set.check(name, name == QLatin1String("mnuViewAll"));
        // Returning here means the grouping and sorting callbacks are not asked when there is no
        // tree.
        return out;
    }

    // List 0 stands in when no node on levels 1 to 3 is selected or the list number can't be read.
    qint16 ldx = 0;
    if (input.selectedLevel >= 1 && input.selectedLevel <= 3) {
        try {
            ldx = listNumber(input.listNumberText);
        } catch (const RuntimeError& e) {
            out.failures.append({e.number(), e.description()});
            ldx = 0;
        }
    }

    try {
        // A callback that is not set counts as 0, which ticks File. If the callback throws, no
        // Group setting is added and the present ticks stay.
        const QString group = groupItemFor(input.gruppierung ? input.gruppierung(ldx) : 0);
        if (!group.isEmpty())
            for (const QString& prefix : {QStringLiteral("mnuGroup"), QStringLiteral("mnuPopGroup")})
                for (const QString& item : kGroupItems) set.check(prefix + item, item == group);
    } catch (const RuntimeError& e) {
        out.failures.append({e.number(), e.description()});
    }

    // Cleared before the callback is asked, so when it throws no sort item stays ticked. Otherwise
    // exactly one is ticked again in each menu: a sorting of 8 gives "Owner", hence "mnuSortOwner"
    // and "mnuPopSortOwner".
    for (const QString& prefix : {QStringLiteral("mnuSort"), QStringLiteral("mnuPopSort")})
        for (const QString& item : kSortItems) set.check(prefix + item, false);
    try {
        const QString sort = sortItemFor(input.sortierung ? input.sortierung(ldx) : 0);
        set.check(QStringLiteral("mnuSort") + sort, true);
        set.check(QStringLiteral("mnuPopSort") + sort, true);
    } catch (const RuntimeError& e) {
        out.failures.append({e.number(), e.description()});
    }

    for (const QString& name : kViewItems) set.check(name, false);
    // viewItemFor always yields a name, so after the clearing exactly one filter item is ticked: 2
    // ticks "mnuViewNo", and an unknown value ticks "mnuViewAll".
    set.check(viewItemFor(input.filterung), true);
    return out;
}

} // namespace hvx::ModMain
