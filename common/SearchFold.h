#pragma once
// The fold table of the search form of a text: what every character of the Windows-1252
// code page becomes when a value is brought into the form the indexes are written in.
// Lower- and upper-case letters fold to the plain capital ("é" and "É" give "E"), the
// German umlauts and ligatures are spelled out ("Ä" "AE", "ß" "SS", "Œ" "AE", "Å" "AA"),
// superscripts and fractions become digits ("½" "12"), apostrophes, accents, the soft
// hyphen and the en and em dashes are dropped, and the other punctuation marks and
// symbols become a blank. The wildcards "*" and "?", the blank, the control characters
// below 33 and every character outside the code page are left to the caller.
//
// The search row's search form, the expression builder's normaliser and the search
// engine's normal form all read this one table; each states its own rule for the
// characters the table leaves alone and for the few it treats differently.

#include <QChar>
#include <QLatin1StringView>

namespace hvx::searchfold {

// The replacement of `c` (possibly empty), or a null view when the table leaves `c` alone.
QLatin1StringView replacement(QChar c);

} // namespace hvx::searchfold
