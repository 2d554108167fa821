#pragma once
// The items of the main window's menu bar and pop-up menus in display order: name,
// place, catalogue key (group 1) or fixed caption, shortcut.

#include <QList>
#include <QString>

namespace hvx {

enum class MenuKind { Menu, Popup, SubMenu, Item, Separator };

struct MenuItem {
    const char* name;
    const char* parent;      // the menu the item lies in; "" for menus of the bar and pop-ups
    MenuKind kind;
    int key;                 // catalogue entry of group 1; 0: none
    const char16_t* fixed;   // caption that never changes, or null
    const char* shortcut;    // or null
    bool checkable;
    bool popup;              // part of a pop-up menu
};

const QList<MenuItem>& menuTable();
// The caption of `item` in `sprache` (empty: the program language).
QString MenuCaption(const MenuItem& item, const QString& sprache);

} // namespace hvx
