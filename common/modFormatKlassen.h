#pragma once
// Sets of Nice classes (1 to 45) written as free text: single numbers, ranges with "-",
// anything else as separators, leading zeros allowed, and optionally a lead class in
// front of a ";". Read into a set and written back in one of two normal forms:
//   compact form: runs of three or more classes as a range ("1-3, 5, 9-11");
//   list form:    every class by itself ("1, 2, 3, 5, 9, 10, 11").
// Reading: a number is one or two digits (a third digit starts the next number, so "123"
// is 12 and 3); numbers outside 1 to 45 are ignored; "-" after a number opens a range
// that the next valid number closes. The lead class is removed from the set and written
// first: "9;1-45" gives "9; 1-8, 10-45".

#include <QString>
#include <array>

namespace hvx::modFormatKlassen {

// Flags of the classes 1 to 45; index 0 belongs to no class and is never read.
using KlassenFlags = std::array<bool, 46>;

// The classes of Klassen written in list form (Liste) or compact form, every number with
// two digits (ZweiStellig: "01") or plain, joined by Trenner.
QString FormatKlassen(const QString& Klassen, bool Liste, bool ZweiStellig, const QString& Trenner);

// The classes set in `flags`, written as FormatKlassen writes them. With a lead class
// (`Leitklasse` 1 to 45) the text is headed by it and ";" and the lead class itself is left
// out of the rest; the head stands alone when no other class is set. Every writer of a
// class list goes through here, so that all of them agree on the normal forms.
QString KlassenListe(const KlassenFlags& flags, bool Liste, bool ZweiStellig, const QString& Trenner,
                     int Leitklasse = 0);

// The classes of 1 to 45 that Klassen does not name, in list form joined by ", ";
// empty for an empty text and when every class is named.
QString KlassenKomplement(const QString& Klassen);

// True for a text of exactly one or two decimal digits.
bool IstKlassenNr(const QString& Text);

} // namespace hvx::modFormatKlassen
