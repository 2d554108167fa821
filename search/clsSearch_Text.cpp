// Texts of the search object: error descriptions and the helpers that split an
// expression into its OR groups and AND terms without being misled by quoted values.

#include "search/clsSearch.h"

#include "common/ExpressionQuotes.h"
#include "platform/Ansi.h"
#include "platform/Vb.h"

#include <algorithm>

namespace hvx {

namespace {

struct ParseText {
    qint32 code;
    const char16_t* de;
    const char16_t* en;
};

// 101..111 read alike in both languages, as they always have; from 120 on the user reads
// the program's language.
constexpr ParseText kParseTexts[] = {
    {clsSearch::ErrAndOrMissing, u"AND/OR missing", u"AND/OR missing"},
    {clsSearch::ErrInvalidField, u"Invalid field", u"Invalid field"},
    {clsSearch::ErrOperatorMismatch, u"Operator mismatch", u"Operator mismatch"},
    {clsSearch::ErrUnclosedQuote, u"Searchstring not included in <'> or <\">", u"Searchstring not included in <'> or <\">"},
    {clsSearch::ErrBracketMismatch, u"Syntax error \"(\" mismatch \")\"", u"Syntax error \"(\" mismatch \")\""},
    {clsSearch::ErrInvalidOperator, u"Ungültiger Operator", u"Invalid operator"},
    {clsSearch::ErrStarSimilarity, u"<*> bei Ähnlichkeitssuche nicht möglich", u"<*> not possible in a similarity search"},
    {clsSearch::ErrStarRegNr, u"<*> bei Registernummer nicht möglich", u"<*> not possible in a registration number"},
    {clsSearch::ErrStarDate, u"<*> bei Datumsprüfung nicht möglich", u"<*> not possible in a date check"},
    {clsSearch::ErrInvalidDate, u"Ungültiges Datum bei Datumsprüfung", u"Invalid date in a date check"},
    {clsSearch::ErrStarClass, u"<*> bei Klassenprüfung nicht möglich", u"<*> not possible in a class check"},
    {clsSearch::ErrNoValidClass, u"Keine gültige Klassen", u"No valid classes"},
    {clsSearch::ErrStatusRange, u"Status nicht zwischen 0 und 255", u"Status not between 0 and 255"},
    {clsSearch::ErrStarStatus, u"<*> bei Statusprüfung nicht möglich", u"<*> not possible in a status check"},
    {clsSearch::ErrNegatedGroupList,
     u"Wortgruppen in Klammern nur mit dem Operator = möglich; ein Wort schließt \"!\" davor aus, z. B. (ROT !BLAU)",
     u"Word groups in brackets only with the operator =; \"!\" in front of a word excludes it, e.g. (RED !BLUE)"},
    // Whoever writes such a term means the marks similar to any of its words or groups:
    // that is the union of one term per group.
    {clsSearch::ErrBracketsInSimilarity,
     u"Klammern bei der Ähnlichkeitssuche nicht möglich; eine Wortgruppe ohne Klammern schreiben, mehrere als "
     u"Begriffe mit OR verbunden, z. B. MAR ~ 'ROT' OR MAR ~ 'BLAU'",
     u"Brackets not possible in a similarity search; write a word group without brackets, several as terms joined "
     u"by OR, e.g. MAR ~ 'RED' OR MAR ~ 'BLUE'"},
};

// The refusals worded here rather than by code: they name what was written.
struct WordedText {
    clsSearch::Worded id;
    const char16_t* de;
    const char16_t* en;
};

constexpr WordedText kWordedTexts[] = {
    {clsSearch::Worded::TooManyTerms,
     u"Der Suchausdruck hat mehr als %1 Suchbegriffe; bitte weniger Wortgruppen oder Zeilen eingeben oder "
     u"die Suche "
     u"auf mehrere Suchen aufteilen.",
     u"The search expression has more than %1 terms; please enter fewer word groups or rows, or split the "
     u"search "
     u"into several searches."},
    {clsSearch::Worded::TooLong, u"Der Suchausdruck ist zu lang.", u"The search expression is too long."},
    {clsSearch::Worded::NoTerm, u"Mindestens 1 Suchbegriff muß eingegeben werden!",
     u"At least 1 search term must be entered!"},
    {clsSearch::Worded::NoCondition, u"<%1> schränkt die Suche nicht ein",
     u"<%1> does not restrict the search"},
    // A value of characters no word holds: what it lacks is a word, so the user learns
    // why a term typed with letters in mind restricts nothing.
    {clsSearch::Worded::NoWord,
     u"<%1> schränkt die Suche nicht ein: der Wert enthält kein Wort, nach dem gesucht werden kann",
     u"<%1> does not restrict the search: its value holds no word to search"},
    // As the search form refuses such a row: how a group and a "!" are written.
    {clsSearch::Worded::NoWordInGroup,
     u"Ungültiger Suchbegriff <%1>: Jede Wortgruppe in Klammern enthält mindestens ein Wort, und hinter jedem \"!\" "
     u"steht das Wort, das nicht vorkommen soll, z. B. (ROT !BLAU) OR (GELB)",
     u"Invalid term <%1>: each group of words in brackets holds at least one word, and every \"!\" stands in front "
     u"of the word that must not occur, e.g. (RED !BLUE) OR (YELLOW)"},
    // A "!" before a word of a value that only a mark value would leave out: searched, the
    // word itself would be read. The text shows how the word is left out, where it can be.
    {clsSearch::Worded::NotBeforeGoodsWord,
     u"Ungültiger Suchbegriff <%1>: Ein \"!\" schließt in den Waren kein Wort aus; ein Wort, das nicht vorkommen "
     u"soll, wird mit <> gesucht, z. B. WAR = 'KAFFEE' AND WAR <> 'TEE'",
     u"Invalid term <%1>: a \"!\" leaves no word of the goods out; a word that must not occur is searched with <>, "
     u"e.g. WAR = 'COFFEE' AND WAR <> 'TEA'"},
    {clsSearch::Worded::NotBeforeNameWord,
     u"Ungültiger Suchbegriff <%1>: Ein \"!\" schließt nur im Markentext ein Wort aus, z. B. MAR = 'ROT !BLAU', "
     u"ein Wort der Waren schließt <> aus, z. B. WAR <> 'KAFFEE'; bei %2 das Wort ohne \"!\" eingeben",
     u"Invalid term <%1>: a \"!\" leaves a word out only in a mark text, e.g. MAR = 'RED !BLUE', and <> a word of "
     u"the goods, e.g. WAR <> 'COFFEE'; with %2 type the word without \"!\""},
    {clsSearch::Worded::NoConditionIn, u"<%1> schränkt die Suche im Bestand %2 nicht ein",
     u"<%1> does not restrict the search in register %2"},
    {clsSearch::Worded::QueryRefused, u"Abfrage abgelehnt: %1", u"Query refused: %1"},
    {clsSearch::Worded::ErrorNumber, u"Fehler %1", u"Error %1"},
};

bool english(const QString& sprache) { return sprache == QLatin1String("EN"); }

} // namespace

QString clsSearch::wordedText(Worded id, const QStringList& args) const {
    QString text;
    for (const WordedText& t : kWordedTexts)
        if (t.id == id) text = QString::fromUtf16(english(m_Sprache) ? t.en : t.de);
    // In one pass, so that a "%2" the user wrote in a term stays as written.
    if (args.size() == 1) return text.arg(args[0]);
    if (args.size() >= 2) return text.arg(args[0], args[1]);
    return text;
}

QString clsSearch::ErrorDescription() const {
    // A "!" of a goods, owner, representative or colour value is refused naming its term.
    if (m_ErrorCode == ErrNegatedGroupList)
        if (const QString text = notBeforeWordText(); !text.isEmpty()) return text;
    for (const ParseText& t : kParseTexts)
        if (t.code == m_ErrorCode) return QString::fromUtf16(english(m_Sprache) ? t.en : t.de);
    if (!m_ErrorText.isEmpty()) return m_ErrorText;
    if (m_ErrorCode == 0) return {};
    const QString standard = standardDescription(m_ErrorCode);
    return standard.isEmpty() ? QStringLiteral("Application-defined or object-defined error") : standard;
}

QString clsSearch::tooLongText(TooLong why) const {
    return why == TooLong::Terms ? wordedText(Worded::TooManyTerms, {QString::number(kMaxTerms)})
                                 : wordedText(Worded::TooLong);
}

QString clsSearch::ReplaceAnd(const QString& Value, const QString& ReplaceString) {
    static const QString kAnd = QStringLiteral(" AND ");
    const QList<expressionquotes::Quoted> quoted = expressionquotes::quotedTexts(Value);
    QString text;
    qsizetype kept = 0; // Value is copied up to here; a replaced " AND " ends at its last blank
    qsizetype from = 0;
    for (;;) {
        const qsizetype a = Value.indexOf(kAnd, from);
        if (a < 0) break;
        const auto in = std::find_if(quoted.begin(), quoted.end(),
                                     [a](const expressionquotes::Quoted& q) { return a > q.open && a < q.close; });
        if (in != quoted.end()) {
            from = in->close;
            continue;
        }
        // Two " AND " sharing a blank are both replaced, each with a blank before it.
        text += Value.mid(kept, a - kept) + u' ' + ReplaceString;
        kept = from = a + kAnd.size() - 1;
    }
    return text + Value.mid(kept);
}

QString clsSearch::MaskQuotedOr(const QString& text) { return expressionquotes::withGroupListsJoined(text); }

QStringList clsSearch::OrGroups(const QString& expression) {
    return expressionquotes::splitOutside(MaskQuotedOr(expression), QStringLiteral(") OR ("), Qt::CaseSensitive,
                                          expressionquotes::Keep::Exact);
}

QString clsSearch::Vokale(const QString& Value) {
    QString out;
    for (QChar c : Value) {
        const ushort u = c.unicode();
        const QChar upper = (u >= 'a' && u <= 'z') ? QChar(u - 'a' + 'A') : c;
        switch (upper.unicode()) {
        case 'A': case 'E': case 'I': case 'O': case 'U': case 'Y': out += upper; break;
        default: break;
        }
    }
    return out;
}

} // namespace hvx
