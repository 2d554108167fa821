/*
 * Supplies the fixed description from which buildMenus creates the actions and setCaptions later
 * fills in their texts. Small helper functions build the rows, so that each row states just what
 * sets it apart, and the finished list is shared by reference. Rows refer to their menu by name,
 * and buildMenus walks them once from top to bottom, so a menu must stand before its items. The
 * names also tie the table to runCommand and to the rule that enables and ticks the commands.
 */
#include "main/mainwindow/MenuTable.h"

namespace hvx {

namespace {

constexpr MenuKind M = MenuKind::Menu;
constexpr MenuKind P = MenuKind::Popup;
constexpr MenuKind S = MenuKind::SubMenu;
constexpr MenuKind I = MenuKind::Item;
constexpr MenuKind X = MenuKind::Separator;

// Leaves the fixed caption null, so the text comes from the catalogue by key. Key 0 means no
// caption at all: MenuCaption returns an empty text and setCaptions passes the row by.
MenuItem item(const char* name, const char* parent, MenuKind kind, int key, const char* shortcut = nullptr,
              bool checkable = false) {
    return {name, parent, kind, key, nullptr, shortcut, checkable, false};
}
// The key stays 0 because MenuCaption looks at the fixed text first. setCaptions skips these rows,
// so a language switch doesn't change them; buildMenus sets their text once.
MenuItem fixed(const char* name, const char* parent, const char16_t* caption) {
    return {name, parent, I, 0, caption, nullptr, false, false};
}
// Separators are named too, so that one can be found again later: applySupportAddress hides
// "mnuHelpSep4" by its name.
MenuItem sep(const char* name, const char* parent) { return {name, parent, X, 0, nullptr, nullptr, false, false}; }
// Works on its own copy of the row and hands it back marked. The mark keeps the row out of
// setCaptions(false), which the menu set-up uses, until a call with true gives the pop-ups their
// captions.
MenuItem pop(MenuItem m) {
    m.popup = true;
    return m;
}

} // namespace

// The list is built on the first call and lives until the program ends. Names must be unique,
// since they are the keys under which buildMenus files menus and actions; a repeated one would
// replace the earlier entry. Catalogue keys may repeat: 601 captions both "mnuViewYes" and
// "mnuPopAnwerYes". Names in the Group and Sort menus and their pop-ups are put together elsewhere
// from prefix and ending, as "mnuPopSort" + "Owner", so they have to keep that pattern.
const QList<MenuItem>& menuTable() {
    static const QList<MenuItem> table = {
        item("mnuFile", "", M, 100),
        item("mnuFileOpen", "mnuFile", I, 102, "Ctrl+O"),
        item("mnuFileSave", "mnuFile", I, 103, "Ctrl+S"),
        item("mnuFileSaveAs", "mnuFile", I, 104),
        item("mnuFileClose", "mnuFile", I, 101),
        sep("mnuFileSep1", "mnuFile"),
        item("mnuFilePrint", "mnuFile", I, 107, "Ctrl+P"),
        item("mnuFileExport", "mnuFile", I, 105),
        item("mnuFileMerge", "mnuFile", I, 106),
        sep("mnuFileSep2", "mnuFile"),
        fixed("mnuFileFormat", "mnuFile", u"Formate..."),
        item("mnuFileOption", "mnuFile", I, 109),
        item("mnuFileLanguage", "mnuFile", S, 110),
        item("mnuFileLanguageDeutsch", "mnuFileLanguage", I, 111, nullptr, true),
        item("mnuFileLanguageEnglisch", "mnuFileLanguage", I, 112, nullptr, true),
        sep("mnuFileSep3", "mnuFile"),
        item("mnuFileQuit", "mnuFile", I, 120, "Ctrl+Q"),
        item("mnuSearch", "", M, 300),
        item("mnuSearchSearch", "mnuSearch", I, 301, "Ctrl+F"),
        item("mnuSearchBatch", "mnuSearch", I, 250, "Ctrl+B"),
        sep("mnuSearchSep1", "mnuSearch"),
        item("mnuSearchPreselection", "mnuSearch", I, 255, "Ctrl+M"),
        item("mnuView", "", M, 605),
        item("mnuViewAll", "mnuView", I, 606, nullptr, true),
        sep("mnuViewSep1", "mnuView"),
        item("mnuViewUnsigned", "mnuView", I, 604, nullptr, true),
        item("mnuViewYes", "mnuView", I, 601, nullptr, true),
        item("mnuViewNo", "mnuView", I, 602, nullptr, true),
        item("mnuViewUncertain", "mnuView", I, 603, nullptr, true),
        item("mnuGroup", "", M, 520),
        item("mnuGroupFile", "mnuGroup", I, 521, nullptr, true),
        item("mnuGroupHit", "mnuGroup", I, 527, nullptr, true),
        item("mnuGroupSimilarity", "mnuGroup", I, 523, nullptr, true),
        item("mnuGroupOwner", "mnuGroup", I, 525, nullptr, true),
        item("mnuSort", "", M, 500),
        item("mnuSortDefault", "mnuSort", I, 505, nullptr, true),
        sep("mnuSortSep1", "mnuSort"),
        item("mnuSortAnswer", "mnuSort", I, 504, nullptr, true),
        item("mnuSortHit", "mnuSort", I, 506, nullptr, true),
        item("mnuSortRegNo", "mnuSort", I, 502, nullptr, true),
        item("mnuSortTrademark", "mnuSort", I, 501, nullptr, true),
        item("mnuSortClasses", "mnuSort", I, 508, nullptr, true),
        item("mnuSortFundstelle", "mnuSort", I, 507, nullptr, true),
        sep("mnuSortSep2", "mnuSort"),
        item("mnuSortOwner", "mnuSort", I, 503, nullptr, true),
        item("mnuHelp", "", M, 400),
        item("mnuHelpHelp", "mnuHelp", I, 401),
        item("mnuHelpAGB", "mnuHelp", I, 405),
        sep("mnuHelpSep1", "mnuHelp"),
        fixed("mnuHelpSelfcare", "mnuHelp", u"Kontoverwaltung"),
        sep("mnuHelpSep2", "mnuHelp"),
        item("mnuHelpHomepage", "mnuHelp", I, 406),
        item("mnuHelpUpdate", "mnuHelp", I, 404),
        sep("mnuHelpSep3", "mnuHelp"),
        fixed("mnuHelpTeamViewer", "mnuHelp", u"Teamviewer Sitzung starten"),
        sep("mnuHelpSep4", "mnuHelp"),
        item("mnuHelpAbout", "mnuHelp", I, 402),

        pop(item("mnuPopAnswer", "", P, 0)),
        pop(item("mnuPopAnwerUnsigned", "mnuPopAnswer", I, 604)),
        pop(item("mnuPopAnwerYes", "mnuPopAnswer", I, 601)),
        pop(item("mnuPopAnwerNo", "mnuPopAnswer", I, 602)),
        pop(item("mnuPopAnwerUncertain", "mnuPopAnswer", I, 603)),
        pop(sep("mnuPopAnswerSep1", "mnuPopAnswer")),
        pop(fixed("mnuPopLiveUpdate", "mnuPopAnswer", u"Vantrel - LiveUpdate")),
        pop(item("mnuPopGroup", "", P, 520)),
        pop(item("mnuPopGroupFile", "mnuPopGroup", I, 521, nullptr, true)),
        pop(item("mnuPopGroupHit", "mnuPopGroup", I, 527, nullptr, true)),
        pop(item("mnuPopGroupSimilarity", "mnuPopGroup", I, 523, nullptr, true)),
        pop(item("mnuPopGroupOwner", "mnuPopGroup", I, 525, nullptr, true)),
        pop(sep("mnuPopGroupSep1", "mnuPopGroup")),
        pop(item("mnuPopGroupRemove", "mnuPopGroup", I, 703)),
        pop(item("mnuPopSort", "", P, 500)),
        pop(item("mnuPopSortDefault", "mnuPopSort", I, 505, nullptr, true)),
        pop(sep("mnuPopSortSep1", "mnuPopSort")),
        pop(item("mnuPopSortAnswer", "mnuPopSort", I, 504, nullptr, true)),
        pop(item("mnuPopSortHit", "mnuPopSort", I, 506, nullptr, true)),
        pop(item("mnuPopSortRegNo", "mnuPopSort", I, 502, nullptr, true)),
        pop(item("mnuPopSortTrademark", "mnuPopSort", I, 501, nullptr, true)),
        pop(item("mnuPopSortClasses", "mnuPopSort", I, 508, nullptr, true)),
        pop(item("mnuPopSortFundstelle", "mnuPopSort", I, 507, nullptr, true)),
        pop(sep("mnuPopSortSep2", "mnuPopSort")),
        pop(item("mnuPopSortOwner", "mnuPopSort", I, 503, nullptr, true)),
        pop(item("mnuPopCopy", "", P, 0)),
        pop(item("mnuPopCopyCopy", "mnuPopCopy", I, 650)),
    };
    // For example, "mnuFileLanguageDeutsch" arrives with parent "mnuFileLanguage", key 111, no
    // shortcut and checkable set; its parent row stands just above, so the submenu already exists
    // when the item is added.
    return table;
}

} // namespace hvx
