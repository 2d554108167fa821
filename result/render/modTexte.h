#pragma once
// The fixed captions the result library writes into its output, in German and English:
// record-field captions, gazette names, cover-sheet captions, register names, search
// kinds, procedure states and hit-code groups. Plain lookups without state; only
// BestandText reads the library's register catalogue (clsResult::Bestaende()).
//
// Language codes are compared exactly and case-sensitively ("de" is no language). Each
// lookup has its own rule for other codes, written at its declaration. A zero-length
// result means "no caption". None of them fails.

#include <QString>
#include <QtGlobal>

namespace hvx::modTexte {

// Captions of the rendered mark, its lists and summaries. The code is trimmed of spaces
// (only U+0020): "DE" or "" German, "EN" English, anything else "".
QString FeldText(qint16 number, const QString& language);
// Name of an official gazette, the same in both languages; code trimmed like FeldText,
// "DE", "" and "EN" give the name, any other code "".
QString BlattText(qint16 code, const QString& language);
// Captions of the cover sheet, search information, result overview and fee lines;
// language rule as FeldText.
QString DeckblattText(qint16 number, const QString& language);
// Name of a register. The catalogue's name wins: "DE" gives its German name, every other
// code (blank and unknown ones too) its English name. Without a catalogue name the fixed
// table answers for "DE" and "EN" ("- unbekannt -" / "- unknown -" for an unlisted code)
// and gives "" for any other code. An empty catalogue is asked to load itself from the
// in-house register database once per thread, not on every lookup.
QString BestandText(qint32 code, const QString& language);
// Search kinds and further texts of the cover sheet; exactly "DE" or "EN", else "".
QString RecherchetypText(qint32 number, const QString& language);
// Procedure status; exactly "DE" German, any other code (blank included) English.
QString StatusText(qint32 code, const QString& language);
// Hit-code group captions; exactly "DE" or "EN", else "". An undefined code gives
// "Filter <code> nicht definiert" / "Filter <code> not defined".
QString FilterText(qint32 code, const QString& language);

// Lets tests run the once-per-thread loading attempt of BestandText again.
void resetCatalogueLoadAttempt();

} // namespace hvx::modTexte
