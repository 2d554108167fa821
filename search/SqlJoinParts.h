#pragma once
// Pieces the two joined statements (standard and word-table layout) share: the tables and
// numbered aliases a statement joins on the mark ID, the FROM clause they give, the
// brackets of a term's connective and the finishing of the statement text.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace hvx::sqljoin {

// One table joined under numbered aliases (W01, W02, …): one alias per word that must
// occur in the same mark.
struct Family {
    QChar letter;
    const char* table; // UTF-8
    int counter = 0;
    bool on = false;
    QString alias(int n) const;
    QString current() const { return alias(counter); }
    QString next() { return alias(++counter); }
};

// What a joined statement names: the alias families, the plain tables and the table or
// alias every other one is joined to (`root`, "t_Marke" until a term asks for another).
struct Joined {
    explicit Joined(const char* wordTable) : W{u'W', wordTable} {}
    Family W, A{u'A', "t_Ähnlich"}, F{u'F', "t_WortFarben"}, I{u'I', "t_WortInhaber"}, V{u'V', "t_WortVertreter"},
        B{u'B', "t_Bild"}, E{u'E', "t_WienKl"};
    bool marke = false, klassen = false, laender = false, inhaber = false, vertreter = false, waren = false;
    int subSelects = 0; // aliases of the word lists' sub-selects (wordListOnRows)
    QString root = QStringLiteral("t_Marke");

    // The run of the term being written (a term joined by AND starts the next one).
    int run = 0;
    void startTerm(const QString& connective) {
        if (connective != QLatin1String("OR")) ++run;
    }
    // The whole name `condition` of an owner or representative (`table`) as the current
    // run asks it: the table is joined once, and a name of a later run than the first that
    // names one asks any of the mark's rows of it, so that a mark of two owners is found
    // by both names, as term by term finds it.
    QString wholeName(const QString& table, const QString& condition);


    // Records the condition a term wrote into the WHERE clause (none: nothing to record);
    // `orRun` when its connective is OR, which puts it into the run of the term before.
    void wrote(const QString& condition, bool orRun);
    // The same for a condition made of alternatives joined by OR (the groups of a list of
    // word groups): each is recorded as an alternative of the run.
    void wroteAlternatives(const QStringList& alternatives, bool orRun);

    // An inner join keeps only the marks that have a row in every table joined. That is
    // what the WHERE clause asks when each table is named by every alternative of some OR
    // run (or by a term of its own), but an OR run whose alternatives name different
    // tables, or a negation that names none, holds for marks that lack such rows: a mark
    // without words for "MAR = 'ROT' OR MAR <> 'BLAU'". Then the statement is rooted on
    // t_Marke, unless every matching mark has a row of the root's own table, and each
    // table a matching mark may lack is joined LEFT; every join is then made on the root's
    // ID. Returns whether it changed anything: a statement without an OR run, or whose
    // tables every matching mark has, keeps its inner joins and its root.
    bool keepMarksWithoutRows();

    // The FROM clause: the root, then every alias and table named, each joined on the ID
    // of the one before, bracketed pairwise as Jet wants nested joins. A statement with
    // no other table names t_Marke.
    QString from();

private:
    // The tables the OR runs of the WHERE clause name so far: for each run, the tables
    // every alternative of it names (the intersection), none while the run is empty.
    QList<QSet<QString>> m_runs;
    bool m_orRun = false; // some run has two alternatives or more
    // Tables (by name) joined LEFT, after keepMarksWithoutRows.
    QSet<QString> m_mayLack;
    QHash<QString, int> m_firstNameRun; // the first run that names a whole name, by table
    // The table behind a name a condition qualifies a column with (an alias or a table).
    QString tableOf(const QString& name) const;
};

// The head "SELECT <root>.ID, … FROM " of a statement whose root keepMarksWithoutRows
// moved from `was` to `now`: the mark ID comes from the new root, the other columns (the
// hit word) stay as they were.
QString headOnRoot(const QString& head, const QString& was, const QString& now);

// The brackets around term i's condition in the WHERE clause: a run of OR terms after an
// AND stands in brackets, so that AND binds first. `connective` is the term's "AND" or
// "OR", `next` the following term's ("" for the last term).
struct Connective {
    QString prefix; // " AND (" or " OR " … written before the condition
    QString open;   // "(" when this term opens an OR run
    QString close;  // ")" when it ends one
};
Connective connective(const QString& connective, const QString& next, bool last);

// The test of one row of a word table, named `alias`, for one entry of a word list (a word,
// or a pattern with "*" and "?").
using RowTest = std::function<QString(const QString& alias, const QString& word)>;

// A word list (the joined form of a value, then its words) on the rows of a family's table:
// "(" e0 " OR (" e1 " AND " e2 … ")", ")" after three entries or more. The joined form and
// the first word test the rows of `alias`; each further word is the set of marks that hold
// it, a sub-select on an alias of its own (<family letter>X01, X02 …, counted in
// `subSelects` over the statement). A further alias joined per word made the database pair
// every row of a mark with every other one (the OR keeps the word index from those joins),
// so each word multiplied the time; a correlated existence test per row fared no better, as
// the engine looks its rows up by the word, not by the mark. The sets are read once each, so a name costs what
// its words cost, in whatever order they come. The sub-selects write their key words in
// lower case, so that a run that narrows the statement by replacing " WHERE " leaves them
// alone.
QString wordListOnRows(const QStringList& list, const QString& alias, const Family& f, int& subSelects,
                       const RowTest& test);

// The flat word list (colours, agent and owner words) on the family's next alias, as
// wordListOnRows writes it, each test "<alias>.<column>" `eq` "<entry>'" or a LIKE of the
// entry's pattern. `eq` is the equality as the layout writes it ("='" or " = '").
QString flatList(const QStringList& list, Family& f, const QString& column, const QString& eq, int& subSelects);

// The WHERE clause without the connective of its first term; "(0=0)" when nothing
// restricts (every mark).
QString whereClause(QString where);

// The statement without the ")" that stands before its first "(" (the closing bracket of
// the innermost join when it has no opening one left).
void dropStrayClose(QString& sql);

// In net mode the statement returns at most 5000 marks: plain mark statements as a
// sub-select, those with word columns by TOP.
QString limitedForNet(const QString& sql);

// The statement that runs in place of limitedForNet's, so that the cap counts marks and
// cuts the same marks on every run: the rows of the `cap` + 1 matching marks with the
// lowest ids, ordered by id first, so that a reader stops at the first mark beyond the cap
// and knows the list was cut. Its outermost select list is always the statement's own
// (t_Marke's for a statement rooted there), so a column added to the first select list
// (the hit word) lands in the rows read, never in the id subquery. `head` is "SELECT <columns> FROM ", the first column the
// root's ID; `body` the FROM list, " WHERE " and the conditions; `order` the statement's
// own " Order By …" or nothing. `ids`, when given, narrows the marks counted to those whose
// id passes it: the condition after the id column, " > 'DE1'" or " IN ('DE1', 'DE2')", so
// that one group of a search can be read page by page, never whole.
QString markCapForNet(const QString& head, const QString& body, const QString& order, qint32 cap,
                      const QString& ids = QString());

} // namespace hvx::sqljoin
