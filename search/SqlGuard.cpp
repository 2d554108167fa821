/*
 * Decides what a search statement may touch, in two independent ways. checkRegisterSelect judges
 * the text of a statement: tokenize cuts it into words, symbols and literals, then one pass over
 * the tokens follows bracket depth and open FROM lists, and stops at the first thing it refuses.
 * registerGuard judges nothing itself; it fills a guard object with tables, functions and limits
 * for a connection to apply. The text check uses the lower-case sets of the unnamed namespace and
 * the guard uses registerTables and registerFunctions, so a change to one pair does not reach the
 * other.
 */
#include "search/SqlGuard.h"

#include <QSet>
#include <QStringList>

namespace hvx::sqlguard {

namespace {

// Tables of an index part (both layouts), compared in lower case.
const QSet<QString>& registerTableSet() {
    // Entries must be lower case, because tokenize lowers each word before the lookup; a capital
    // here would never match. The set is narrower than registerTables: t_Position and the
    // t_Marke_Wort tables are missing, so a raw SELECT that names one after FROM is refused.
    static const QSet<QString> tables = {
        QStringLiteral("t_marke"),       QStringLiteral("t_identisch"),    QStringLiteral("t_ähnlich"),
        QStringLiteral("t_wort"),        QStringLiteral("t_wortfarben"),   QStringLiteral("t_wortinhaber"),
        QStringLiteral("t_wortvertreter"), QStringLiteral("t_wortwaren_id"), QStringLiteral("t_wortwaren"),
        QStringLiteral("t_waren"),       QStringLiteral("t_inhaber"),      QStringLiteral("t_vertreter"),
        QStringLiteral("t_klassen"),     QStringLiteral("t_länder"),       QStringLiteral("t_bild"),
        QStringLiteral("t_wienkl"),      QStringLiteral("t_vantrel"),
    };
    return tables;
}

// Words that only a statement other than a plain read would hold.
const QSet<QString>& forbiddenWords() {
    // Looked up for each word token, bracketed names and columns included, wherever it stands.
    // Quoted text is exempt, since tokenize drops its content: "wort = 'update'" passes, while a
    // column written [update] is refused. "replace" stands here although registerFunctions lists
    // it, so a raw SELECT cannot call it.
    static const QSet<QString> words = {
        QStringLiteral("insert"), QStringLiteral("update"),   QStringLiteral("delete"),  QStringLiteral("drop"),
        QStringLiteral("create"), QStringLiteral("alter"),    QStringLiteral("attach"),  QStringLiteral("detach"),
        QStringLiteral("pragma"), QStringLiteral("replace"),  QStringLiteral("vacuum"),  QStringLiteral("reindex"),
        QStringLiteral("analyze"), QStringLiteral("into"),    QStringLiteral("exec"),    QStringLiteral("execute"),
        QStringLiteral("begin"),  QStringLiteral("commit"),   QStringLiteral("rollback"), QStringLiteral("savepoint"),
        QStringLiteral("release"), QStringLiteral("grant"),   QStringLiteral("with"),    QStringLiteral("transaction"),
        QStringLiteral("load_extension"), QStringLiteral("readfile"), QStringLiteral("writefile"),
    };
    return words;
}

// Functions a search statement may call; any other name followed by "(" is refused.
const QSet<QString>& allowedCalls() {
    // The check sees only a word followed by "(", so it cannot tell "in (" from a function call.
    // That is why key words belong in the same set: without "and", a condition such as "a = 1 and
    // (b = 2)" would be refused as a call of AND.
    static const QSet<QString> words = {
        // key words that stand before a bracket
        QStringLiteral("in"), QStringLiteral("exists"), QStringLiteral("from"), QStringLiteral("join"),
        QStringLiteral("on"), QStringLiteral("and"), QStringLiteral("or"), QStringLiteral("not"),
        QStringLiteral("where"), QStringLiteral("select"), QStringLiteral("as"), QStringLiteral("by"),
        QStringLiteral("having"), QStringLiteral("like"), QStringLiteral("distinct"),
        // functions
        QStringLiteral("count"), QStringLiteral("len"), QStringLiteral("length"), QStringLiteral("ucase"),
        QStringLiteral("lcase"), QStringLiteral("upper"), QStringLiteral("lower"), QStringLiteral("min"),
        QStringLiteral("max"), QStringLiteral("sum"), QStringLiteral("avg"), QStringLiteral("abs"),
        QStringLiteral("trim"), QStringLiteral("ltrim"), QStringLiteral("rtrim"), QStringLiteral("mid"),
        QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("substr"),
    };
    return words;
}

// Why a statement is refused, in the search's language.
enum class Why {
    OpenText,
    OpenName,
    TwoStatements,
    OnlySelect,
    Word,
    EngineTables,
    Table,
    Function,
    Brackets,
    NoTable
};

// One reason in both languages. "%1" marks the place of the offending word, which the caller fills
// in with arg().
struct WhyText {
    Why id;
    const char16_t* de;
    const char16_t* en;
};

// Each value of Why needs a row here. For a value without one said() returns an empty text, and an
// empty answer of checkRegisterSelect means that the statement may run.
constexpr WhyText kWhyTexts[] = {
    {Why::OpenText, u"Die Abfrage enthält einen nicht geschlossenen Text.",
     u"The query holds a text that is not closed."},
    {Why::OpenName, u"Die Abfrage enthält einen nicht geschlossenen Namen.",
     u"The query holds a name that is not closed."},
    {Why::TwoStatements, u"Die Abfrage enthält mehr als eine Anweisung oder einen Kommentar.",
     u"The query holds more than one statement or a comment."},
    {Why::OnlySelect, u"Nur eine SELECT-Abfrage ist erlaubt.", u"Only one SELECT query is allowed."},
    {Why::Word, u"Die Abfrage enthält das nicht erlaubte Wort \"%1\".",
     u"The query holds the word \"%1\", which is not allowed."},
    {Why::EngineTables, u"Die Abfrage liest Tabellen der Datenbank selbst.",
     u"The query reads the database's own tables."},
    {Why::Table, u"Die Tabelle \"%1\" gehört nicht zum Register.",
     u"The table \"%1\" is not one of the register."},
    {Why::Function, u"Die Funktion \"%1\" ist nicht erlaubt.", u"The function \"%1\" is not allowed."},
    {Why::Brackets, u"Die Klammern der Abfrage passen nicht.", u"The brackets of the query do not match."},
    {Why::NoTable, u"Die Abfrage nennt keine Tabelle des Registers.",
     u"The query names no table of the register."},
};

QString said(Why id, bool english) {
    for (const WhyText& t : kWhyTexts)
        if (t.id == id) return QString::fromUtf16(english ? t.en : t.de);
    return {};
}

// One piece of the statement. Literals keep no text, so nothing inside quotes can be taken for a
// key word or a table.
struct Token {
    enum Kind { Word, Symbol, Literal } kind;
    QString text; // words in lower case
};

// Letters are judged by Unicode, so "t_Ähnlich" stays one word. Digits count too: a number such as
// 5000 becomes a Word token.
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// Splits the statement; false when it cannot be read safely (an open literal or bracket
// name, a comment, a statement separator).
bool tokenize(const QString& sql, QList<Token>& out, QString& why, bool english) {
    const qsizetype n = sql.size();
    // The loop header does not advance i: each branch must move it on by at least one character or
    // return.
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            for (;;) {
                if (j >= n) {
                    why = said(Why::OpenText, english);
                    return false;
                }
                if (sql.at(j) == c) {
                    // A doubled quote stands for one quote inside the text: 'O''Neil' is a single
                    // literal, not two.
                    if (j + 1 < n && sql.at(j + 1) == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            // Double quotes end up here as well, so a table name written in them is a literal and
            // is refused after FROM.
            out.append({Token::Literal, QString()});
            i = j + 1;
        } else if (c == u'[') {
            const qsizetype j = sql.indexOf(u']', i + 1);
            if (j < 0) {
                why = said(Why::OpenName, english);
                return false;
            }
            // The brackets are dropped and the rest becomes an ordinary word, so [t_Marke] is
            // matched like t_Marke. Spaces inside the brackets stay part of the name.
            out.append({Token::Word, sql.mid(i + 1, j - i - 1).toLower()});
            i = j + 1;
        } else if (isWordChar(c)) {
            qsizetype j = i;
            while (j < n && isWordChar(sql.at(j))) ++j;
            out.append({Token::Word, sql.mid(i, j - i).toLower()});
            i = j;
        } else if (c == u';' || (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') ||
                   (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*')) {
            // Even a semicolon at the very end is refused. Quoted text and bracketed names were
            // consumed by the branches above, so a ";" or "--" inside them does not get here.
            // "1--2" is refused, "1 - -2" is not.
            why = said(Why::TwoStatements, english);
            return false;
        } else {
            // Symbols are single characters: "<>" gives two tokens, and the check can compare
            // brackets, commas and dots one by one.
            out.append({Token::Symbol, QString(c)});
            ++i;
        }
    }
    return true;
}

} // namespace

const QStringList& registerTables() {
    static const QStringList tables = {
        QStringLiteral("t_Marke"),       QStringLiteral("t_Identisch"),       QStringLiteral("t_Ähnlich"),
        QStringLiteral("t_Wort"),        QStringLiteral("t_WortFarben"),      QStringLiteral("t_WortInhaber"),
        QStringLiteral("t_WortVertreter"), QStringLiteral("t_WortWaren_Id"),  QStringLiteral("t_WortWaren"),
        QStringLiteral("t_Waren"),       QStringLiteral("t_Inhaber"),         QStringLiteral("t_Vertreter"),
        QStringLiteral("t_Klassen"),     QStringLiteral("t_Länder"),          QStringLiteral("t_Bild"),
        QStringLiteral("t_WienKl"),      QStringLiteral("t_Vantrel"),         QStringLiteral("t_Marke_Wort"),
        QStringLiteral("t_Marke_Wort_Identisch"), QStringLiteral("t_Marke_Wort_Ähnlich"),
        QStringLiteral("t_Position"),
    };
    return tables;
}

const QStringList& registerFunctions() {
    // Nothing that makes values of a chosen size (randomblob, zeroblob, printf, format):
    // printf's width and precision loops run for seconds inside one call, where no
    // progress handler is asked.
    static const QStringList functions = {
        QStringLiteral("like"),  QStringLiteral("count"), QStringLiteral("length"), QStringLiteral("upper"),
        QStringLiteral("lower"), QStringLiteral("min"),   QStringLiteral("max"),    QStringLiteral("sum"),
        QStringLiteral("avg"),   QStringLiteral("abs"),   QStringLiteral("trim"),   QStringLiteral("ltrim"),
        QStringLiteral("rtrim"), QStringLiteral("substr"), QStringLiteral("instr"), QStringLiteral("coalesce"),
        QStringLiteral("ifnull"), QStringLiteral("replace"),
    };
    return functions;
}

std::shared_ptr<db::StatementGuard> registerGuard(const CancelToken* cancel, std::chrono::milliseconds budget,
                                                  std::function<void()> pump) {
    auto guard = std::make_shared<db::StatementGuard>();
    guard->tables = registerTables();
    guard->functions = registerFunctions();
    // Only the pointer is passed on; nothing here extends the life of the token, so its owner must
    // keep it for as long as the guard may consult it.
    guard->cancel = cancel;
    // The time runs from the making of the guard, not from the start of a statement, so statements
    // that share the guard share the budget. Zero or less leaves the deadline as the guard was
    // constructed.
    if (budget.count() > 0) guard->deadline = std::chrono::steady_clock::now() + budget;
    guard->memoryBudget = kMemoryBudget;
    guard->pump = std::move(pump);
    return guard;
}

QString checkRegisterSelect(const QString& sql, const QString& sprache) {
    // The comparison is exact: "en" gets the German texts.
    const bool english = sprache == QLatin1String("EN");
    QList<Token> tokens;
    QString why;
    if (!tokenize(sql, tokens, why, english)) return why;
    // Text that is empty or only spaces gives no tokens and is refused here too, which also makes
    // first() valid.
    if (tokens.isEmpty() || tokens.first().kind != Token::Word || tokens.first().text != QLatin1String("select"))
        return said(Why::OnlySelect, english);

    // Bracket depth at which a FROM list is open: after FROM, JOIN or a comma of that list
    // the next name must be one of the register's tables (or a bracket).
    QList<int> fromDepths;
    int depth = 0;
    bool expectTable = false;
    bool bracketAfterFrom = false;
    // Example: "select id from t_marke where id in (select id from t_wort)". The first FROM stores
    // depth 0, WHERE removes it, the inner FROM stores 1, and the last bracket lowers the depth to
    // 0 and drops that entry.
    for (qsizetype k = 0; k < tokens.size(); ++k) {
        const Token& t = tokens.at(k);
        // A word after a dot is a qualified name such as the column in "t_marke.id", so it is not
        // tested as a function call.
        const bool dotted = k > 0 && tokens.at(k - 1).kind == Token::Symbol && tokens.at(k - 1).text == u'.';
        if (t.kind == Token::Word) {
            if (forbiddenWords().contains(t.text)) return said(Why::Word, english).arg(t.text.toUpper());
            if (t.text.startsWith(QLatin1String("sqlite_"))) return said(Why::EngineTables, english);
            if (expectTable || bracketAfterFrom) {
                // After FROM or JOIN (also inside the brackets of a nested join): one of
                // the register's tables, or a sub-select.
                const bool subSelect = bracketAfterFrom && t.text == QLatin1String("select");
                // SELECT is accepted only after a bracket: "from (select" opens a sub-select,
                // "from select" is refused as an unknown table.
                if (!subSelect && !registerTableSet().contains(t.text))
                    return said(Why::Table, english).arg(t.text);
                expectTable = false;
                bracketAfterFrom = false;
                // A table name is finished here. SELECT goes on to the tests below like any other
                // word.
                if (!subSelect) continue;
            }
            const bool call = k + 1 < tokens.size() && tokens.at(k + 1).kind == Token::Symbol &&
                              tokens.at(k + 1).text == u'(';
            if (call && !dotted && !allowedCalls().contains(t.text))
                return said(Why::Function, english).arg(t.text.toUpper());
            if (t.text == QLatin1String("from")) {
                fromDepths.append(depth);
                expectTable = true;
            } else if (t.text == QLatin1String("join")) {
                // JOIN stores no depth, because it extends a FROM list that is already open.
                expectTable = true;
            } else if (!fromDepths.isEmpty() && fromDepths.last() == depth &&
                       (t.text == QLatin1String("where") || t.text == QLatin1String("group") ||
                        t.text == QLatin1String("order") || t.text == QLatin1String("having") ||
                        t.text == QLatin1String("union") || t.text == QLatin1String("limit") ||
                        t.text == QLatin1String("top"))) {
                // The list ends with these words, so the commas of "order by a, b" no longer ask
                // for tables.
                fromDepths.removeLast();
            }
        } else if (t.kind == Token::Symbol) {
            if (t.text == u'(') {
                ++depth;
                // Only a word clears this flag, so in "from ((t_marke inner join" it outlasts the
                // second bracket and t_marke is still checked.
                if (expectTable) bracketAfterFrom = true; // a sub-select or a nested join
                expectTable = false;
            } else if (t.text == u')') {
                // Checked at each closing bracket, so ")(" is refused although its counts match.
                // Lists opened inside the closed bracket end with it.
                if (--depth < 0) return said(Why::Brackets, english);
                while (!fromDepths.isEmpty() && fromDepths.last() > depth) fromDepths.removeLast();
            } else if (t.text == u',' && !fromDepths.isEmpty() && fromDepths.last() == depth) {
                // Only a comma at the depth of the list separates tables; one inside the brackets
                // of a call lies deeper and is ignored.
                expectTable = true;
            } else if (expectTable || bracketAfterFrom) {
                return said(Why::NoTable, english);
            }
        } else if (expectTable || bracketAfterFrom) {
            // A literal cannot stand where a table is due, as in "from 'x'".
            return said(Why::NoTable, english);
        }
    }
    if (depth != 0) return said(Why::Brackets, english);
    // Reached when the text stops after FROM, JOIN or a list comma, as in "select id from".
    if (expectTable) return said(Why::NoTable, english);
    return {};
}

} // namespace hvx::sqlguard
