/*
 * Supplies the German and English wording of a search row and works out the day offset of a date
 * placeholder. Constant tables hold the messages, statuses and mark kinds, and the functions build
 * new QStrings from them for the caller. Fehlertext finds a message by its key and fills in the
 * row and the word, while StatusList and MarkKindList both turn their table into ListEntry values
 * through listOf. PlaceholderOffset uses no table: it parses text, and SuchstringBuilder adds the
 * resulting days to its reference date. The order of table entries matters, since the first
 * matching key wins and the lists keep the order of their tables.
 */
#include "searchform/RowTexts.h"

#include <QRegularExpression>

namespace hvx::RowTexts {

namespace {

// One message in both languages. Either text may hold {Zeile} and {Wort}; a marker the text lacks
// is simply not filled in, so "Datum" ignores the word passed with it.
struct Message {
    // Must stay plain ASCII: Fehlertext compares it as Latin-1, and upper and lower case differ.
    const char* key;
    // Both texts are UTF-8 and decoded as such; read as Latin-1, an umlaut would come out as two
    // wrong characters.
    const char* de;
    const char* en;
};

// Used by the two keys "Bild" and "Wien", so a change of wording here reaches both.
constexpr const char kBildDe[] = "Ungültige Bildklasse in Zeile {Zeile}. Bitte wählen Sie eine gültige Bildklasse "
                                 "durch Klicken auf das neben der Zeile stehende Symbol.";
constexpr const char kBildEn[] = "Invalid value in row {Zeile}. Please select a valid classification by clicking "
                                 "on the icon shown next to the line.";

// Each key may stand here once, as a second entry with the same key would never be reached. An
// entry needs both texts, because neither language falls back to the other.
constexpr Message kMessages[] = {
    // The mask reads dates in the German form, also where the English program shows them
    // otherwise: the English message names the form it reads.
    {"Datum", "Ungültiges Datum in Zeile {Zeile}", "Invalid date in row {Zeile}. Please enter the date as DD.MM.YYYY."},
    {"Text", "Ungültiger Suchstring in Zeile {Zeile}", "Invalid searchstring in row {Zeile}"},
    {"Stopwort",
     "Bei dem Wort \"{Wort}\" in Zeile {Zeile} handelt es sich um ein Stoppwort. Verwenden Sie für die Suche nach "
     "Stoppwörtern den == Operator.",
     "The word \"{Wort}\" in row {Zeile} is not searchable. Please use the == operator."},
    {"Stopworte",
     "Bei dem Wörtern \"{Wort}\" in Zeile {Zeile} handelt es sich um Stoppwörter. Verwenden Sie für die Suche nach "
     "Stoppwörtern den == Operator.",
     "The words \"{Wort}\" in row {Zeile} are not searchable. Please use the == operator."},
    {"Bild", kBildDe, kBildEn},
    {"Wien", kBildDe, kBildEn},
    {"Land", "Ungültiger Wert in Zeile {Zeile}", "Invalid value in row {Zeile}"},
    // A value the search's cleaning empties would give no term, and the other rows would be
    // searched alone in its place.
    {"KeinBegriff",
     "Ungültiger Suchstring in Zeile {Zeile}: \"{Wort}\" enthält kein Zeichen, nach dem gesucht werden kann. "
     "Bitte geben Sie mindestens einen Buchstaben oder eine Ziffer ein.",
     "Invalid searchstring in row {Zeile}: \"{Wort}\" holds no character that can be searched for. Please enter "
     "at least one letter or digit."},
    {"KeinBegriffExakt",
     "Ungültiger Suchstring in Zeile {Zeile}: \"{Wort}\" enthält kein Zeichen, nach dem gesucht werden kann. "
     "Bitte geben Sie mindestens einen Buchstaben oder eine Ziffer ein oder verwenden Sie den == Operator, um "
     "genau diesen Text zu suchen.",
     "Invalid searchstring in row {Zeile}: \"{Wort}\" holds no character that can be searched for. Please enter "
     "at least one letter or digit, or use the == operator to search for exactly this text."},
    {"KeinVokal",
     "Ungültiger Suchstring in Zeile {Zeile}: \"{Wort}\" enthält keinen Vokal. Bitte geben Sie die Vokale der "
     "Marke ein (A, E, I, O, U, Y).",
     "Invalid searchstring in row {Zeile}: \"{Wort}\" holds no vowel. Please enter the vowels of the mark (A, E, "
     "I, O, U, Y)."},
    // Brackets in a mark row stand for word groups: where the row refuses them, it says how
    // they are written, or what the operator takes instead.
    {"Wortgruppen",
     "Ungültiger Suchstring in Zeile {Zeile}: Jede Wortgruppe steht in eigenen Klammern und enthält mindestens ein "
     "Wort; zwischen den Gruppen steht OR mit einem Leerzeichen davor und danach, z. B. (ROT WEISS) OR (BLAU).",
     "Invalid searchstring in row {Zeile}: each group of words stands in brackets of its own and holds at least one "
     "word; between the groups stands OR with a blank before and after it, e.g. (RED WHITE) OR (BLUE)."},
    {"KlammernAehnlich",
     "Ungültiger Suchstring in Zeile {Zeile}: Klammern sind bei der Ähnlichkeitssuche nicht möglich. Bitte geben Sie "
     "die Wörter ohne Klammern ein; mehrere Wortgruppen in der Profirecherche jede in einer eigenen Zeile mit ~, "
     "die Zeilen mit ODER verbunden.",
     "Invalid searchstring in row {Zeile}: brackets are not possible in a similarity search. Please enter the words "
     "without brackets; several groups of words in the professional search each in a row of its own with ~, the "
     "rows joined by OR."},
    {"KlammernUngleich",
     "Ungültiger Suchstring in Zeile {Zeile}: Wortgruppen in Klammern sind nur mit dem Operator = möglich; ein Wort "
     "schließen Sie mit \"!\" davor aus, z. B. (ROT !BLAU).",
     "Invalid searchstring in row {Zeile}: word groups in brackets are only possible with the operator =; exclude a "
     "word with \"!\" in front of it, e.g. (RED !BLUE)."},
    // A "!" leaves out the word right behind it, and only "=" leaves words out: the row
    // says how it is written, rather than search the word itself or an empty one.
    {"Nicht",
     "Ungültiger Suchstring in Zeile {Zeile}: Ein \"!\" steht direkt vor dem Wort, das nicht vorkommen soll, und nur "
     "mit dem Operator =, z. B. ROT !BLAU.",
     "Invalid searchstring in row {Zeile}: a \"!\" stands right in front of the word that must not occur, and only "
     "with the operator =, e.g. RED !BLUE."},
    // Only a mark row leaves out the word behind a "!"; a goods, owner, representative or
    // colour row says how the word is written instead of searching it.
    {"NichtWaren",
     "Ungültiger Suchstring in Zeile {Zeile}: Ein \"!\" schließt in den Waren kein Wort aus. Ein Wort, das nicht "
     "vorkommen soll, geben Sie ohne \"!\" in einer eigenen Zeile mit dem Operator <> ein.",
     "Invalid searchstring in row {Zeile}: a \"!\" leaves no word of the goods out. Enter a word that must not occur "
     "without \"!\" in a row of its own with the operator <>."},
    {"NichtWort",
     "Ungültiger Suchstring in Zeile {Zeile}: Ein \"!\" schließt nur im Markentext ein Wort aus. Bitte geben Sie das "
     "Wort ohne \"!\" ein.",
     "Invalid searchstring in row {Zeile}: a \"!\" leaves a word out only in the trademark text. Please enter the "
     "word without \"!\"."},
    {"NichtWortExakt",
     "Ungültiger Suchstring in Zeile {Zeile}: Ein \"!\" schließt nur im Markentext ein Wort aus. Bitte geben Sie das "
     "Wort ohne \"!\" ein oder verwenden Sie den == Operator, um genau diesen Text zu suchen.",
     "Invalid searchstring in row {Zeile}: a \"!\" leaves a word out only in the trademark text. Please enter the "
     "word without \"!\", or use the == operator to search for exactly this text."},
    {"Klassen",
     "Ungültige Klassen in Zeile {Zeile}. Bitte wählen Sie die gewünschten Klassen durch Klicken auf das neben der "
     "Zeile stehende Symbol.",
     "Invalid classes in row {Zeile}. Please select the desired classes by clicking on the icon shown next to the "
     "line."},
};

// A caption with the condition behind it. Operator and value stay apart because
// SuchstringBuilder::TermText takes them as separate arguments: "<=" and "20" for the field STS
// become STS <= '20'.
struct Item {
    const char* de;
    const char* en;
    // Read as Latin-1, like the value, so both must stay ASCII; umlauts belong in the captions
    // alone.
    const char* op;
    const char* value;
};

// Five of these pairs ("=" 50, "<=" 50, ">=" 50, "=" 99 and "=" 100) also stand as literal text in
// SuchstringBuilder::StatusOffen, which decides by them whether the online edition is needed. A
// changed operator or value has to be changed there too.
constexpr Item kStatus[] = {
    {"", "", "=", ""},
    {"Alle gültigen", "All valid", "<=", "20"},
    {"Gültige und Schutzversagte", "Valid and refused", "<=", "50"},
    {"Anmeldung", "Applications", "<", "20"},
    {"Eintragung", "Registrations", "=", "20"},
    {"Versagung", "Refusals", "=", "50"},
    {"Widerspruch", "Opposition", "=", "15"},
    {"Beschwerde", "Appeal", "=", "16"},
    {"Unterbrechung", "Interruption", "=", "17"},
    {"Zurückgezogen", "Withdrawal", "=", "99"},
    {"Gelöscht", "Deleted", "=", "100"},
    {"Alle ungültige", "All not valid", ">=", "50"},
};

// The colour mark has to stay the last entry: MarkKindList leaves it out by passing a count that
// is one short, so a kind added behind it would be dropped in its place.
constexpr Item kMarkKinds[] = {
    {"", "", "=", ""},
    {"Wortmarke", "Word", "=", "W"},
    {"Wort-/Bildmarke", "Word-/Device", "=", "C"},
    {"Bildmarke", "Device", "=", "B"},
    {"Dreidimensional", "3D", "=", "3D"},
    {"Durchgesetzt", "Prevailed", "=", "D"},
    {"Farbig", "Color", "=", "F"},
    {"Hörmarke", "Soundmark", "=", "H"},
    {"Farbmarke", "Colormark", "=", "FM"},
};

// N comes from the array itself, while `count` lets a caller take only the front part of a table.
// Positions in the result equal positions in the table.
template <size_t N>
QList<ListEntry> listOf(const Item (&items)[N], size_t count, bool english) {
    QList<ListEntry> out;
    // The second condition keeps the index inside the array even if `count` is larger than the
    // table.
    for (size_t i = 0; i < count && i < N; ++i)
        out.append({QString::fromUtf8(english ? items[i].en : items[i].de), QLatin1String(items[i].op),
                    QLatin1String(items[i].value)});
    return out;
}

} // namespace

// Scans the table from the top and returns at the first match, working on a fresh copy, so the
// table texts keep their markers for the next call.
QString Fehlertext(const QString& language, const QString& key, const QString& word, int row) {
    const bool german = language == QLatin1String("DE");
    for (const Message& m : kMessages) {
        if (key != QLatin1String(m.key)) continue;
        QString text = QString::fromUtf8(german ? m.de : m.en);
        // The row number goes in before the word. The other way round, a word that itself contains
        // "{Zeile}" would have that part replaced by the number; in this order it is shown as it
        // was typed.
        text.replace(QStringLiteral("{Zeile}"), QString::number(row));
        text.replace(QStringLiteral("{Wort}"), word);
        return text;
    }
    // Reached only when no key matched; a caller can tell this null text from a real message with
    // isEmpty().
    return {};
}

QList<ListEntry> StatusList(bool english) { return listOf(kStatus, std::size(kStatus), english); }

QList<ListEntry> MarkKindList(bool english, bool onlyBlue) {
    // The table has nine entries: with `onlyBlue` all nine are returned, otherwise the first
    // eight, which end with the sound mark.
    return listOf(kMarkKinds, onlyBlue ? std::size(kMarkKinds) : std::size(kMarkKinds) - 1, english);
}

// No value means that the text is no placeholder, which differs from an offset of 0. Blanks and
// lower case do not match here; resolvePlaceholder in SuchstringBuilder removes blanks and
// upper-cases the text before it calls.
std::optional<int> PlaceholderOffset(const QString& key) {
    // Built once, on the first call. The anchored form demands that the whole key matches, so
    // "%LASTRUN%+5X" is refused instead of being read as 5. "+0", "+007" and "+1000" fail as well,
    // because the number needs a first digit from 1 to 9 and has at most three digits.
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("%LASTRUN%(?:([-+])([1-9][0-9]{0,2}))?")));
    const auto m = re.match(key);
    if (!m.hasMatch()) return std::nullopt;
    // The sign and number are one optional group, so an empty sign means that the bare placeholder
    // was given.
    if (m.capturedLength(1) == 0) return 0;
    // The conversion cannot fail or overflow, since the pattern lets through one to three ASCII
    // digits only.
    const int n = m.captured(2).toInt();
    // For "%LASTRUN%-7" the captures are "-" and "7", and the result is -7.
    return m.captured(1) == QLatin1String("-") ? -n : n;
}

} // namespace hvx::RowTexts
