#pragma once
// Opens a web page or a mail address with the handler the desktop has for it.

#include <QString>

namespace hvx::modIExplore {

// Hands `URL` to the desktop's opener and answers whether it took the address. Only
// absolute http, https and mailto addresses are opened; anything else (files, other
// schemes, text that is no address) opens nothing and gives false.
//
// The opener is a program run with the address as its one argument (xdg-open unless
// setOpener named another). It ends at once with a fault code when it finds nothing to
// open the address with, but may run as long as the browser it started: the answer is
// true when it ended without a fault, or still runs after a short wait (the window stays
// responsive meanwhile); false when it could not be started or ended with a fault. Without
// any opener program on the machine the desktop services of Qt are asked instead.
bool OpenURL(const QString& URL);

// The opener program (a path or a name looked up in PATH); empty: xdg-open. For tests,
// which give a stub.
void setOpener(const QString& program);

// The pages the program opens on the user's word, and tells about when no browser took them.
enum class WebPage {
    NewVersion, // the download page of a newer version (the start's update question, the edition check)
    Homepage,   // the maker's home page (Help menu)
    Downloads,  // the maker's download page (Help menu)
    Account,    // the customer's account page (Help menu); its address holds the account code
};

// The box text that tells the user `page` could not be opened, with its address `url` to
// open by hand; English for the language "EN", German for any other. The account page's
// address is never shown (it holds the account code, a secret): its text says why instead.
QString PageNotOpened(WebPage page, const QString& url, const QString& language);

} // namespace hvx::modIExplore
