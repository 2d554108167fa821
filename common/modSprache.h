#pragma once
// The bilingual text catalogue: every text the program shows, by group and entry number,
// in German ("DE") or English ("EN"). The catalogue never fills in the placeholders
// ("%1", "%2", "%s", "<Lfd>", "{Count}") of its texts; callers replace them.

#include <QString>
#include <QVariant>

#include <functional>

namespace hvx::modSprache {

// The text of entry `nr` of group `gruppe` in the program language (asked anew at every
// call). A language other than exactly "DE" or "EN", a group without a table or a number
// the group does not list gives an empty text; group 17 answers unlisted numbers with
// "nicht definiert" / "not defined". Texts that name the product show the current
// ProgrammName().
QString GetText(qint32 gruppe, qint32 nr);
// The same in the given language; a number passed as language is taken as its digits.
QString GetText(qint32 gruppe, qint32 nr, const QString& sprache);
QString GetText(qint32 gruppe, qint32 nr, const QVariant& sprache);
inline QString GetText(qint32 gruppe, qint32 nr, const char* sprache) {
    return GetText(gruppe, nr, QString::fromLatin1(sprache));
}

// Where the program language comes from: the settings store installs its PgmSprache.
// Without a source the program language is empty, so lookups without a language are empty.
void setProgrammSpracheQuelle(std::function<QString()> quelle);

// How many numbers the catalogue answers (ranges counted number by number), and how many
// table rows it has: a check that no entry was lost.
std::size_t AnzahlNummern();
std::size_t AnzahlZeilen();

} // namespace hvx::modSprache
