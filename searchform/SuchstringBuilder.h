#pragma once
// The search expression of the mask's rows, as the search engine parses it: every used row
// a term FIELD OPERATOR 'VALUE' (or several, one per word), rows of one field joined by OR
// collected as alternatives, and the alternatives multiplied out into a disjunction of
// bracketed conjunctions: rows "MAR = Rot; OR MAR = Blau; AND INH = Alpha" give
// "(MAR = 'ROT' AND INH = 'ALPHA') OR (MAR = 'BLAU' AND INH = 'ALPHA')".
//
// An apostrophe of a value (only "==" keeps one) is written twice inside the value's quotes
// ("MAR == 'L''Arbre'"), so the quotes still pair up; every bracket rewrite looks only at
// text outside quotes.

#include <QDate>
#include <QList>
#include <QString>

namespace hvx {

class SuchstringBuilder {
public:
    // Room of the row table; rows beyond it are left out.
    static constexpr int kMaxGroups = 100;
    static constexpr int kMaxAlternatives = 100;
    // Above this many conjunctions the expression is refused (see tooManyMessage).
    static constexpr int kMaxCombinations = 100;

    // What the builder reads of one row.
    struct Row {
        QString errordescription; // empty when the row's value passed its check
        bool used = false;
        QString andOr; // "AND" or "OR"
        QString field, op, value;
    };

    struct Result {
        QString expression; // empty when no row is used, or when too many combinations
        QString errors;     // the rows' messages (and the combination message), each + CR LF
        bool tooManyCombinations = false;
    };

    // With this reference date, date placeholders stay in the text (jobs being edited).
    static QDate keepPlaceholdersDate() { return QDate(1903, 5, 5); }

    // `english` chooses the language of the combination message.
    static Result Build(const QList<Row>& rows, const QDate& referenceDate, bool english);

    // The term text of one row: its terms joined by " AND "; empty when cleaning leaves no word.
    static QString TermText(const QString& field, const QString& op, const QString& value,
                            const QDate& referenceDate);

    // The value of a row with any operator but "==", "IN" and "NOT IN" as its terms search
    // it, before it is cut into words: placeholders resolved, the characters no word holds
    // gone, folded (a word row's as searchfold::wordValue gives it, a mark row keeping its
    // operators), blanks made one and trimmed.
    static QString CleanValue(const QString& field, const QString& value, const QDate& referenceDate);

    // Whether the editions' word tables hold the words of `field`'s values: the mark, goods,
    // owner, representative and colour fields, whose values are cleaned as their words are.
    static bool IsWordField(const QString& field);

    // Whether a row's value gives at least one term when it is searched: false when the
    // cleaning leaves no word ("!!", "&", "+ -" in a text row, "#" in a list; a mark row's
    // "!" and brackets are no word, so "!&" and "(&)" give none either). Date
    // placeholders count as resolved, as a run resolves them.
    static bool GivesTerm(const QString& field, const QString& op, const QString& value);

    // StatusOffen of an expression: false only when it has a status condition and that
    // condition admits no refused, withdrawn or deleted mark; true otherwise (no status
    // condition at all included), which forces the online switch on.
    static bool StatusOffen(const QString& expression);

    static QString tooManyMessage(bool english);

private:
    static QString Tidy(QString r);
};

} // namespace hvx
