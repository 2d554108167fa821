#include "search/SqlExactText.h"

#include "common/SearchFold.h"
#include "search/SqlText.h"

#include <QStringList>

namespace hvx::sqlbuild {

namespace {

// Beyond this many characters a value's ranges would make the statement too deep for the
// engine; such a value is compared with every text that holds an apostrophe.
constexpr qsizetype kMaxRangedValue = 100;

struct Texts {
    QString table, column;
};

Texts textsOf(ExactText kind) {
    switch (kind) {
    case ExactText::Marke:
        return {QStringLiteral("t_Marke"), QStringLiteral("t_Marke.Marke")};
    case ExactText::Inhaber:
        return {QStringLiteral("t_Inhaber"), QStringLiteral("t_Inhaber.Name")};
    case ExactText::Vertreter:
        return {QStringLiteral("t_Vertreter"), QStringLiteral("t_Vertreter.Name")};
    }
    return {};
}

// The texts of `column` that begin with the value's first k characters and an apostrophe,
// for every k, and meet `same`: each a range of the column's index, from that beginning up
// to the same beginning with "(", the character after "'" (the local text order compares
// characters by their upper case). The ranges joined by " OR ".
QString ranges(const QString& column, const QString& value, const QString& same) {
    QStringList out;
    for (qsizetype k = 0; k <= value.size(); ++k) {
        const QString head = sqltext::literal(value.left(k));
        out << u'(' + column + QStringLiteral(" >= '") + head + QStringLiteral("''' AND ") + column +
                   QStringLiteral(" < '") + head + QStringLiteral("(' AND ") + same + u')';
    }
    return out.join(QStringLiteral(" OR "));
}

} // namespace

QString apostropheFreeMatch(ExactText kind, const QString& value, bool server, const QString& markWords) {
    if (value.isEmpty() || value.contains(u'\'') || sqltext::hasWildcard(value)) return {};
    const Texts texts = textsOf(kind);
    QString stripped = QStringLiteral("replace(") + texts.column + QStringLiteral(", '''', '')");
    // The server compares a function's text with regard to case; its columns do not.
    if (server) stripped = QStringLiteral("CAST(") + stripped + QStringLiteral(" AS citext)");
    QStringList forms{value};
    if (kind == ExactText::Marke) forms << value + QStringLiteral(" <FIG>");
    QStringList tests;
    for (const QString& form : forms)
        tests << stripped + QStringLiteral(" LIKE '") + sqltext::likePattern(form) + u'\'';
    const QString same = u'(' + tests.join(QStringLiteral(" OR ")) + u')';

    // The runs read the statement's text: they replace its " WHERE ", add their hit column
    // after its " FROM <table>" and take one that names "t_Wort " for a search of mark
    // words. So a sub-select's key words are in lower case and a word table is in brackets.
    if (!server && value.size() <= kMaxRangedValue) {
        // The mark text is compared through its index: the ranges stand beside that test.
        // A name is compared by LIKE, which reads every row: the ranges are read once,
        // ahead of that.
        if (kind == ExactText::Marke) return QStringLiteral(" OR ") + ranges(texts.column, value, same);
        return QStringLiteral(" OR ") + texts.table + QStringLiteral(".rowid IN (select rowid from ") +
               texts.table + QStringLiteral(" where ") + ranges(texts.column, value, same) + u')';
    }
    if (server && kind == ExactText::Marke) {
        // The server orders text by its own rules; the words of the mark text narrow it.
        QString word;
        for (const QString& w : searchfold::words(value))
            if (w.size() > word.size()) word = w;
        if (!word.isEmpty())
            return QStringLiteral(" OR (t_Marke.ID IN (select ID from [") + markWords +
                   QStringLiteral("] where Identisch = '") + sqltext::literal(word) +
                   QStringLiteral("') AND ") + same + u')';
    }
    const QString anyApostrophe = (server ? QStringLiteral("strpos(") : QStringLiteral("instr(")) +
                                  texts.column + QStringLiteral(", '''') > 0");
    return QStringLiteral(" OR (") + anyApostrophe + QStringLiteral(" AND ") + same + u')';
}

QString exactNameCondition(ExactText kind, const QString& value, bool server) {
    return u'(' + textsOf(kind).column + QStringLiteral(" LIKE '") + sqltext::likePattern(value) + u'\'' +
           apostropheFreeMatch(kind, value, server) + u')';
}

} // namespace hvx::sqlbuild
