#pragma once
// Groups of rows joined by AND, each row an OR run of terms or a mark row's list of word
// groups, written as the search form writes them or typed as raw expressions: the
// compositions of word prefixes, dates and the valid status that the search once refused as
// "too many conditions" although they hold far fewer than 500 written terms, and the shape
// the benchmark times. Each alternative says what it asks of a mark, so that a test can
// count a composition against the edition's own texts and against its rows searched alone.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace compositions {

struct Alternative {
    enum Kind { WordPrefix, FiledAfter, ValidStatus };
    Kind kind = WordPrefix;
    QString value; // the prefix ("A"), the date ("2010-01-01"); nothing for the status

    // The term as a row or an OR run writes it.
    QString term() const {
        switch (kind) {
        case WordPrefix: return QStringLiteral("MAR = '%1*'").arg(value);
        case FiledAfter:
            return QStringLiteral("ADA > ") + QDate::fromString(value, Qt::ISODate).toString(QStringLiteral("dd.MM.yyyy"));
        case ValidStatus: return QStringLiteral("STS <= '20'");
        }
        return {};
    }
};

struct Row {
    QList<Alternative> alternatives;
    // A mark row's list of word groups, MAR = '(A*) OR (B*)', rather than an OR run of terms.
    bool groupList = false;

    QString text() const {
        if (groupList) {
            QStringList groups;
            for (const Alternative& a : alternatives) groups << u'(' + a.value + QStringLiteral("*)");
            return QStringLiteral("MAR = '") + groups.join(QStringLiteral(" OR ")) + u'\'';
        }
        QStringList terms;
        for (const Alternative& a : alternatives) terms << a.term();
        return terms.join(QStringLiteral(" OR "));
    }
};

struct Composition {
    QString name;
    QList<Row> rows;

    QString expression() const {
        QStringList texts;
        for (const Row& r : rows) texts << r.text();
        return texts.join(QStringLiteral(" AND "));
    }
    // The rows as the search form keeps them ("and/or|field|operator|value", UND between
    // them), when the form writes each of them: lists of word groups and the status row
    // "Alle gültigen". Nothing for a composition of OR runs, which is typed.
    QStringList saveStrings() const {
        QStringList out;
        for (const Row& r : rows) {
            const QString join = out.isEmpty() ? QString() : QStringLiteral("0");
            if (r.groupList) out << join + QStringLiteral("|MAR|=|") + r.text().section(u'\'', 1, 1);
            else if (r.alternatives.size() == 1 && r.alternatives.first().kind == Alternative::ValidStatus)
                out << join + QStringLiteral("|STS|<=|1");
            else return {};
        }
        return out;
    }
    // Terms as written: each group of a list and each term of a run counts once.
    int writtenTerms() const {
        int n = 0;
        for (const Row& r : rows) n += int(r.alternatives.size());
        return n;
    }
    // Alternatives combined, one of each row: what the search once ran one by one.
    qint64 choices() const {
        qint64 n = 1;
        for (const Row& r : rows) n *= r.alternatives.size();
        return n;
    }
};

// A row of word groups, one per letter from `first` to `last`.
inline Row letters(char first, char last) {
    Row r{{}, true};
    for (char c = first; c <= last; ++c) r.alternatives << Alternative{Alternative::WordPrefix, QString(QChar(c))};
    return r;
}

inline Row validStatus() { return Row{{Alternative{Alternative::ValidStatus, {}}}, false}; }

// The compositions the search refused before it composed runs: a status row "Alle
// gültigen" with two rows of 13 groups, three rows of 8, seven rows of two, three rows of
// 6, two rows of 16 without the status, and a raw group of seven OR runs of a word and a
// date. Rows overlap in their letters (and share `common`, a frequent first letter), so
// that their intersection holds marks.
inline QList<Composition> formerlyRefused(char common = 'A') {
    QList<Composition> out;
    out << Composition{QStringLiteral("status, 13 and 13 groups"), {validStatus(), letters('A', 'M'), letters('N', 'Z')}};
    out << Composition{QStringLiteral("three rows of 8 groups"), {validStatus(), letters('A', 'H'), letters('E', 'L'), letters('H', 'O')}};
    Composition seven{QStringLiteral("seven rows of 2 groups"), {validStatus()}};
    for (char c = 'B'; c <= 'H'; ++c) {
        Row r = letters(c, c);
        r.alternatives << Alternative{Alternative::WordPrefix, QString(QChar(common))};
        seven.rows << r;
    }
    out << seven;
    out << Composition{QStringLiteral("three rows of 6 groups"), {validStatus(), letters('A', 'F'), letters('D', 'I'), letters('F', 'K')}};
    out << Composition{QStringLiteral("two rows of 16 groups"), {letters('A', 'P'), letters('K', 'Z')}};
    Composition raw{QStringLiteral("seven OR runs of a word and a date"), {}};
    const char runs[] = {'S', 'E', 'V', 'G', 'B', 'K', 'A'};
    for (int k = 0; k < 7; ++k)
        raw.rows << Row{{Alternative{Alternative::WordPrefix, QString(QChar(runs[k]))},
                         Alternative{Alternative::FiledAfter, QStringLiteral("20%1-01-01").arg(10 + k)}},
                        false};
    out << raw;
    return out;
}

// Three rows of five word groups: the shape the composition benchmark times.
inline Composition threeRowsOfFive() {
    return Composition{QStringLiteral("three rows of 5 groups"), {letters('A', 'E'), letters('C', 'G'), letters('E', 'I')}};
}

} // namespace compositions
