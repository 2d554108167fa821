#pragma once
// Names and texts of the sample edition as a user types them into an expression: owners and
// representatives with "&", dots, commas and brackets, mark texts and goods with their
// punctuation, colours listed with commas and "&"; the word rows of each kind, by mark, read
// from the edition's own tables; and which marks a term of such a value must find, typed as
// one term or written by the search form as one term a word. Header only, for test programs
// that link the common library and define VANTREL_BINARY_DIR.

#include "common/SearchFold.h"
#include "platform/Database.h"
#include "tests/support/NameVariants.h"
#include "tests/support/SampleEdition.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>

namespace typednames {

struct Typed {
    QString field; // INH, VER, MAR, WAR or FAR
    QString value; // as typed, in the case the edition writes it
};

// Whether a value holds a character that no word of the word tables holds.
inline bool holdsPunctuation(const QString& value) {
    for (QChar c : value)
        if (!c.isLetterOrNumber() && c != u' ') return true;
    return false;
}

// A mark row's list of word groups ("(Tag) or (Nacht)"), which is no name.
inline bool isGroupList(const QString& value) {
    const QString t = value.trimmed();
    return t.startsWith(u'(') && t.endsWith(u')');
}

// A mark text with a "!" that begins a word ("!Ahoi"): typed, it leaves that word out.
inline bool leavesAWordOut(const QString& value) { return hvx::searchfold::wordValue(value, true).contains(u'!'); }

// The values of one column over the ten index parts of a register, each once, in order.
inline QStringList columnValues(int code, const QString& sql) {
    QStringList out;
    for (int part = 0; part <= 9; ++part) {
        hvx::db::Connection c;
        c.openFile(testsupport::sampleEdition() + QStringLiteral("IDX%1I%2.HVX").arg(code).arg(part));
        for (hvx::db::Recordset rs = c.execute(sql); !rs.eof(); rs.moveNext()) out << rs.value(0).toString();
    }
    out.removeDuplicates();
    out.sort();
    return out;
}

// Whether the register has the table of its marks' own words (else the word-table layout).
inline bool hasIdentisch(int code) {
    return !columnValues(code, QStringLiteral("SELECT name FROM sqlite_master WHERE name = 't_Identisch'")).isEmpty();
}

// Word rows by mark: `sql` selects id and word.
inline QHash<QString, QStringList> wordRows(int code, const QString& sql) {
    QHash<QString, QStringList> out;
    for (int part = 0; part <= 9; ++part) {
        hvx::db::Connection c;
        c.openFile(testsupport::sampleEdition() + QStringLiteral("IDX%1I%2.HVX").arg(code).arg(part));
        for (hvx::db::Recordset rs = c.execute(sql); !rs.eof(); rs.moveNext())
            out[rs.value(0).toString()] << rs.value(1).toString();
    }
    return out;
}

// The word rows a term of the field reads in a register: a mark term joined reads the mark's
// own words where the register has t_Identisch, term by term (and in the word-table layout)
// its words with their translations and synonyms.
inline QHash<QString, QStringList> rowsOf(int code, const QString& field, bool joined, bool wordLayout) {
    if (field == QLatin1String("INH")) return wordRows(code, QStringLiteral("SELECT ID, Inhaber FROM t_WortInhaber"));
    if (field == QLatin1String("VER")) return wordRows(code, QStringLiteral("SELECT ID, Vertreter FROM t_WortVertreter"));
    if (field == QLatin1String("FAR")) return wordRows(code, QStringLiteral("SELECT ID, Farbe FROM t_WortFarben"));
    if (field == QLatin1String("WAR"))
        return wordRows(code, QStringLiteral("SELECT t_WortWaren_Id.ID, Ware FROM t_WortWaren_Id INNER JOIN t_WortWaren "
                                             "ON t_WortWaren_Id.LfdWaren = t_WortWaren.Lfd"));
    if (joined && !wordLayout) return wordRows(code, QStringLiteral("SELECT ID, Identisch FROM t_Identisch"));
    QHash<QString, QStringList> out = wordRows(code, QStringLiteral("SELECT ID, Identisch FROM t_Wort"));
    for (const char* column : {"\"Übersetzung\"", "Synonym"})
        for (auto [id, words] : wordRows(code, QStringLiteral("SELECT ID, %1 FROM t_Wort").arg(QLatin1String(column))).asKeyValueRange())
            for (const QString& w : words)
                if (!w.isEmpty()) out[id] << w;
    return out;
}

// The values of the table for a register: every owner and representative name with
// punctuation (some again with commas between the words and the legal form in brackets),
// the mark texts with punctuation that are no group lists and leave no word out, goods of
// several words listed with commas, and the colours of a few marks listed with a comma and
// "&".
inline QList<Typed> table(int code, int perKind = 8) {
    QList<Typed> out;
    const auto add = [&](const char* field, const QStringList& values) {
        int n = 0;
        for (const QString& v : values)
            if (holdsPunctuation(v) && !isGroupList(v) && n < perKind) {
                out << Typed{QLatin1String(field), v};
                ++n;
            }
    };
    // The names with most punctuation first, so that brackets and commas are among them.
    const auto byPunctuation = [](QStringList names) {
        const auto marks = [](const QString& s) {
            return std::count_if(s.begin(), s.end(), [](QChar c) { return !c.isLetterOrNumber() && c != u' '; });
        };
        std::stable_sort(names.begin(), names.end(), [&](const QString& a, const QString& b) { return marks(a) > marks(b); });
        return names;
    };
    const QStringList owners = byPunctuation(columnValues(code, QStringLiteral("SELECT Name FROM t_Inhaber")));
    const QStringList agents = byPunctuation(columnValues(code, QStringLiteral("SELECT Name FROM t_Vertreter")));
    add("INH", owners);
    add("VER", agents);
    QStringList respelled;
    for (const QStringList* names : {&owners, &agents}) {
        for (const QString& name : names->mid(0, 2)) {
            QStringList words = name.split(u' ', Qt::SkipEmptyParts);
            if (words.size() < 2) continue;
            const QString last = words.takeLast();
            respelled << words.join(QStringLiteral(", ")) + QStringLiteral(" (") + last + u')';
        }
        add(names == &owners ? "INH" : "VER", respelled);
        respelled.clear();
    }
    // A figurative mark's text without the suffix the register adds to it.
    QStringList texts = columnValues(code, QStringLiteral("SELECT Marke FROM t_Marke"));
    for (QString& text : texts) text.remove(QStringLiteral(" <FIG>"));
    texts.removeDuplicates();
    texts.removeIf(leavesAWordOut);
    add("MAR", byPunctuation(texts));
    QStringList goods;
    for (const QString& text : columnValues(code, QStringLiteral("SELECT Waren FROM t_Waren")))
        for (const QString& part : text.split(u';'))
            if (const QString g = part.section(u':', 1).trimmed(); g.contains(u','))
                if (!goods.contains(g)) goods << g;
    add("WAR", goods.mid(0, perKind));
    QStringList colours;
    const QHash<QString, QStringList> rows = wordRows(code, QStringLiteral("SELECT ID, Farbe FROM t_WortFarben"));
    QStringList ids = rows.keys();
    ids.sort();
    for (const QString& id : ids) {
        QStringList c = rows.value(id);
        c.removeDuplicates();
        if (c.size() < 3 || colours.size() >= 4) continue;
        colours << c.at(0).toLower() + QStringLiteral(", ") + c.at(1).toLower() + QStringLiteral(" & ") + c.at(2).toLower();
        colours << c.at(1) + u'/' + c.at(0) + QStringLiteral(".");
    }
    add("FAR", colours);
    return out;
}

// A value's words as the edition's word rows are written.
inline QStringList wordsOf(const Typed& t) { return hvx::searchfold::words(t.value); }

// The marks a typed term finds: those whose rows hold the value's words without blanks
// joined as one word, or every one of them.
inline QSet<QString> typedFinds(const QHash<QString, QStringList>& rows, const Typed& t) {
    QSet<QString> ids;
    const QString words = wordsOf(t).join(u' ');
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        if (namevariants::holds(it.value(), words)) ids.insert(it.key());
    return ids;
}

// The marks the form's terms find, one term a word: those whose rows hold every word.
inline QSet<QString> formFinds(const QHash<QString, QStringList>& rows, const Typed& t) {
    QSet<QString> ids;
    const QStringList words = wordsOf(t);
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        if (std::all_of(words.begin(), words.end(), [&](const QString& w) { return namevariants::meets(it.value(), w); }))
            ids.insert(it.key());
    return ids;
}

// The expression of a typed value: one term, its apostrophes doubled.
inline QString typedExpression(const Typed& t) {
    QString v = t.value;
    v.replace(u'\'', QStringLiteral("''"));
    return t.field + QStringLiteral(" = '") + v + u'\'';
}

// The form's row of the value, as the form keeps it ("and/or|field|operator|value").
inline QString formRow(const Typed& t) { return QStringLiteral("|") + t.field + QStringLiteral("|=|") + t.value; }

} // namespace typednames
