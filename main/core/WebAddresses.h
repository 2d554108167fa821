#pragma once
// The web pages of the Help menu, the account pages of the online functions and the news
// page, as the program data file "Adressen.ini" names them.

#include <QString>

namespace hvx {

// The remote-support item of the Help menu shows only when its address is configured.
struct WebAddresses {
    QString product = QStringLiteral("https://www.vantrel.de"); // the account pages live below it
    QString maker = QStringLiteral("https://www.lumitor.de");
    QString support;                                            // remote-support download; blank: none
    QString news; // the vendor's site with the news page ("/news/?Lang="); blank: none
};

// The web addresses from the program data file "Adressen.ini", section "Web", keys
// "Produkt", "Hersteller", "Fernwartung" and "News"; a key that is missing or blank keeps
// the built-in address (remote support and news page: none).
WebAddresses LoadWebAddresses(const QString& iniFile);

} // namespace hvx
