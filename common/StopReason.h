#pragma once
// The reasons a result list gives for a register that the user's stop left out. A register
// list keeps one text per register for why something of it is missing (its online part
// failed, was not bought, or was not searched because the user stopped the run); the cover
// sheet must not read a stop as a failure, so the texts of a stop are told apart here, in
// both program languages, whichever language the list was made in. The list's file keeps
// the text as it is: readers that know nothing of stops still show it whole.

#include <QString>

namespace hvx::stopreason {

// The search dialog's reason for a register not searched at all.
QString NotSearched(const QString& language);
// ... and for a register whose local data were searched but whose LiveUpdate part was not.
QString OnlineNotSearched(const QString& language);

// Whether `reason` (as a register list holds it) is one the user's stop gave: the search
// dialog's two above or a batch run's, in German or English.
bool IsStop(const QString& reason);

// A stop's reason in `language` ("DE" or "EN"); any other reason unchanged.
QString InLanguage(const QString& reason, const QString& language);

} // namespace hvx::stopreason
