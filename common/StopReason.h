#pragma once
// The reasons a result list gives for a register that the user's stop left out, or whose
// online part was never asked because another register's failure ended the online part. A
// register list keeps one text per register for why something of it is missing (its online
// part failed, was not bought, or was not searched because the user stopped the run or the
// online part had ended); the cover sheet must read neither a stop nor a register not asked
// as a failure, so those texts are told apart here, in both program languages, whichever
// language the list was made in. The list's file keeps the text as it is: readers that know
// nothing of them still show it whole.

#include <QString>
#include <QStringList>

namespace hvx::stopreason {

// The search dialog's reason for a register not searched at all.
QString NotSearched(const QString& language);
// ... and for a register whose local data were searched but whose LiveUpdate part was not.
QString OnlineNotSearched(const QString& language);

// ... and for a register whose LiveUpdate part was not asked because the online part of
// the run had ended at another register's failure.
QString OnlineNotAsked(const QString& language);

// Whether `reason` (as a register list holds it) is one the user's stop gave: the search
// dialog's two above or a batch run's, in German or English.
bool IsStop(const QString& reason);
// Whether `reason` is OnlineNotAsked's, in German or English.
bool IsNotAsked(const QString& reason);

// A stop's reason, or OnlineNotAsked's, in `language` ("DE" or "EN"); any other reason
// unchanged.
QString InLanguage(const QString& reason, const QString& language);

// What a register's line (the cover sheet's, the result tree's) adds to its count for
// `reason`, in `language`: " (stopped)" for a stop's reason, " (not searched)" for
// OnlineNotAsked's, nothing for any other.
QString LineMark(const QString& reason, const QString& language);

// The line that names the registers a stop, or a failure that ended the online part, left
// unsearched: "Not searched: " and their captions joined by ", ", in `language`.
QString NotSearchedLine(const QStringList& registers, const QString& language);

} // namespace hvx::stopreason
