#pragma once
// The table behind modSprache::GetText. One row answers one number or a range of numbers
// of a group in both languages; rows are sorted by group and first number and never overlap.

#include <cstddef>

namespace hvx::modSprache {

// Stands in a text for the product name at the time of the lookup.
constexpr char16_t kProgrammNameZeichen = u'\uE000';

struct Eintrag {
    int gruppe;
    int von;
    int bis;
    const char16_t* de;
    const char16_t* en;
};

extern const Eintrag kEintraege[];
extern const std::size_t kAnzahlEintraege;

} // namespace hvx::modSprache
