#pragma once
// The texts of a search row: its messages for refused values, the status list and the mark
// kind list of its choice box, and the date placeholders a date value may hold.

#include <QString>
#include <QStringList>
#include <optional>

namespace hvx::RowTexts {

// The message of `key` with "{Zeile}" replaced by the row number and then "{Wort}" by the
// word; German for exactly "DE", English for any other language text. A key the table
// does not hold gives a null text. Keys: "Datum", "Text", "Stopwort", "Stopworte", "Bild",
// "Wien", "Land", "Klassen", and for a value that gives no term "KeinBegriff",
// "KeinBegriffExakt" (the row offers "==") and "KeinVokal" (a vowel row); for brackets in a
// mark row "Wortgruppen" (not in the form of word groups), "KlammernAehnlich" (with "~")
// and "KlammernUngleich" (with "<>"); for a mark row's "!" without its word, or under an
// operator other than "=", "Nicht"; for a "!" before a word of a goods row "NichtWaren", of
// an owner, representative or colour row "NichtWort" and "NichtWortExakt" (the row offers
// "==").
QString Fehlertext(const QString& language, const QString& key, const QString& word, int row);

// One entry of a value list: its caption and the operator and value it stands for.
struct ListEntry {
    QString caption;
    QString op;
    QString value;
};

// The status list (position 0 the blank entry, then eleven statuses).
QList<ListEntry> StatusList(bool english);
// The mark kind list (position 0 blank, seven kinds, the colour mark only with `onlyBlue`).
QList<ListEntry> MarkKindList(bool english, bool onlyBlue);

// The day offset of a date placeholder: "%LASTRUN%" 0, "%LASTRUN%-n" -n and "%LASTRUN%+n"
// n for n from 1 to 999 written without leading zeros. The key is compared exactly.
std::optional<int> PlaceholderOffset(const QString& key);

} // namespace hvx::RowTexts
