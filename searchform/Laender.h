#pragma once
// The countries the country picker offers: the designated countries of international
// registrations and "EM" for the office of the Community trade mark, in the picker's order.

#include <QString>
#include <span>

namespace hvx::Laender {

struct Land {
    const char* code;     // two capitals
    const char16_t* name; // German
    const char16_t* nameEN;
};

// The 90 countries in list order.
std::span<const Land> Tabelle();

// The display name in German, or English for exactly "EN".
QString Name(const Land& land, const QString& Sprache);

} // namespace hvx::Laender
