// The search expression parser: field code, operator and value per term, AND within and
// OR between bracketed groups. It leaves its result in the term arrays and the formula,
// where the SQL builders and the searches read it.

#include "search/clsSearch.h"

#include "common/Blanks.h"
#include "common/ExpressionQuotes.h"
#include "common/SearchFold.h"
#include "common/clsKlassen.h"
#include "result/model/clsDefinitionen.h"
#include "platform/Ansi.h"
#include "platform/FormatService.h"
#include "platform/Vb.h"
#include "search/SqlBuilderCommon.h"

#include <QDate>
#include <algorithm>
#include <initializer_list>

namespace hvx {

namespace {

using namespace sqlbuild;

// The codes by field number (sqlbuild::Field); the first five numbers equal searchFeld.
constexpr const char* kFieldCodes[] = {
    "MAR", "WAR", "FAR", "VER", "GES", "REG", "INH", "ADA", "EDA", "VDA", "CLA", "STA",
    "INS", "INP", "INO", "STS", "WKL", "IMG", "CRY", "AKT", "VOC", "TYP", "VHE", "GEA",
};

// Longer operators come before their prefixes: the first match wins.
struct Operator {
    const char* written;
    const char* stored;
};
constexpr Operator kOperators[] = {
    {"NOT IN", "NOTIN"}, {"NOTIN", "NOTIN"}, {"<=", "<="}, {">=", ">="}, {"<>", "<>"}, {"IN", "IN"},
    {"==", "=="},        {"~", "~"},         {"=", "="},   {"<", "<"},   {">", ">"},
};

bool isOneOf(const QString& op, std::initializer_list<const char*> allowed) {
    for (const char* a : allowed)
        if (op == QLatin1String(a)) return true;
    return false;
}

bool starAtEnds(const QString& v) { return v.startsWith(u'*') || v.endsWith(u'*'); }

// The whole number at the front of a text as Val reads it (blanks skipped, an optional
// sign), as decimal digits without leading zeros; "0" when there is none. Kept as text so
// that no length of digits can overflow.
QString leadingInteger(const QString& text) {
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && (text.at(i) == u' ' || text.at(i) == u'\t' || text.at(i) == u'\n' ||
                                   text.at(i) == u'\r'))
            ++i;
    };
    skipBlanks();
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    QString digits;
    for (;;) {
        skipBlanks();
        if (i >= text.size() || text.at(i) < u'0' || text.at(i) > u'9') break;
        if (!(digits.isEmpty() && text.at(i) == u'0')) digits += text.at(i);
        ++i;
    }
    if (digits.isEmpty()) return QStringLiteral("0");
    return negative ? u'-' + digits : digits;
}

// A status value: the signed decimal number ("." as point) at the front of the text, 0 when
// there is none, as plain text without leading zeros or trailing fraction zeros. Empty
// when it lies outside 0 to 255. Read as text, so no length of digits can overflow.
QString statusNumber(const QString& text) {
    const QString t = vb::LTrim(text);
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+')) negative = t.at(i++) == u'-';
    auto digitsFrom = [&](qsizetype& k) {
        const qsizetype start = k;
        while (k < t.size() && t.at(k) >= u'0' && t.at(k) <= u'9') ++k;
        return t.mid(start, k - start);
    };
    QString whole = digitsFrom(i);
    QString fraction;
    if (i < t.size() && t.at(i) == u'.') {
        ++i;
        fraction = digitsFrom(i);
    }
    while (whole.startsWith(u'0')) whole.remove(0, 1);
    while (fraction.endsWith(u'0')) fraction.chop(1);
    if (whole.isEmpty()) whole = QStringLiteral("0");
    const bool zero = whole == u"0" && fraction.isEmpty();
    if (negative && !zero) return {};
    if (whole.size() > 3 || whole.toInt() > 255 || (whole.toInt() == 255 && !fraction.isEmpty())) return {};
    return fraction.isEmpty() ? whole : whole + u'.' + fraction;
}

// The value with n characters "0" in front, cut to its last n characters.
QString zeroPad(const QString& value, int n) { return vb::Right(QString(n, u'0') + value, n); }

// What the date fields accept: the German short date that the search form writes (also
// with one-digit day and month or a two-digit year) and ISO dates.
QDate parseSearchDate(const QString& value) {
    const QString v = vb::Trim(value);
    QDate d = FormatService::german().parseDate(v);
    if (!d.isValid()) d = QDate::fromString(v, Qt::ISODate);
    return d;
}

// The word tables hold their words with the letters in search form (common/SearchFold.h),
// while an expression may come as typed ("ZUCKERGÜSSE", "Jürgen"). Its letters are folded
// alike; every other character stays as written, so that wildcards, the mark operators and
// a quote or pattern character reach the statement as given. A value already in search
// form comes back unchanged.
QString lettersInSearchForm(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        const QLatin1StringView r = searchfold::replacement(c);
        if (!r.isEmpty() && QChar(r.front()).isLetterOrNumber()) out += r;
        else out += c;
    }
    return out;
}

// The value of a term that reads a word table. The edition writes its word rows as the
// search form makes a typed value into words (common/SearchFold.h): characters no word
// holds ("&", dots, commas, brackets, apostrophes …) go, a word made only of them drops
// out. The expression's value goes the same way, from the text as written (`typed`), so
// that "SCHMELZEND GMBH & CO. KG" finds what the form finds for that name; a tab, a line
// break or another blank pasted with it is a blank, as in the form's rows. A value that
// holds none of them keeps the letters' folding alone, and with it its statement.
QString wordTableValue(const QString& parsed, const QString& typed, bool markRow) {
    const QString letters = lettersInSearchForm(parsed);
    if (searchfold::wordValue(blanks::asTyped(parsed), markRow) == letters) return letters;
    return searchfold::wordValue(blanks::asTyped(typed), markRow);
}

// Whether a field takes an operator: any other is refused (120), whether a value follows
// or the expression ends after the operator.
bool operatorAllowed(qint32 field, const QString& op) {
    switch (field) {
    case MAR: return isOneOf(op, {"=", "==", "<>", "~"});
    case WAR: return isOneOf(op, {"=", "<>", "=="});
    case FAR: case VER: case GES: case INH: case INS: case INP: case INO: return isOneOf(op, {"=", "=="});
    case REG: return isOneOf(op, {"=", "IN"});
    case ADA: case EDA: case VDA: case STA: case GEA: case STS: return isOneOf(op, {"=", "<", "<=", ">", ">=", "<>"});
    case TYP: return isOneOf(op, {"=", "<>"});
    case CLA: return isOneOf(op, {"IN", "NOTIN"});
    // A class either is among a mark's image classes or not: no other operator has a
    // condition, and any would find the marks that carry the class.
    case WKL: case IMG: return op == QLatin1String("=");
    // A list of countries: designated in one of them ("IN", or "=" as for register
    // numbers) or in none ("NOTIN"). Any other operator would find the marks designated
    // in them.
    case CRY: return isOneOf(op, {"IN", "NOTIN", "="});
    // Only comparisons make a condition on the file number; any other operator would drop
    // the term and widen the search unseen. Its "==" is the comparison of the whole number.
    case AKT: return isOneOf(op, {"=", "==", "<", "<=", ">", ">=", "<>"});
    // The vowel sequence of the marks' words: "=" is its only operator.
    case VOC: return op == QLatin1String("=");
    default: return true; // VHE: as read
    }
}

void applyKind(qint32 field, const QString& op, qint32& kind) {
    auto narrow = [&kind](qint32 k) { kind = (kind == 0 || kind == k) ? k : hvx_recherche_Erweitert; };
    switch (field) {
    case MAR: narrow(isOneOf(op, {"==", "=", "<>"}) ? hvx_recherche_Identisch : hvx_recherche_Aehnlich); break;
    case INH: case INS: case INP: case INO: narrow(hvx_recherche_Inhaber); break;
    case VER: narrow(hvx_recherche_Vertreter); break;
    case WAR: narrow(hvx_recherche_Waren); break;
    case CLA: case WKL: case IMG: break;
    default: kind = hvx_recherche_Erweitert; break;
    }
}

} // namespace

qint32 clsSearch::FieldNumber(const QString& code) {
    for (qint32 i = 0; i < qint32(std::size(kFieldCodes)); ++i)
        if (code == QLatin1String(kFieldCodes[i])) return i;
    return -1;
}

QString clsSearch::CutToken(QString& text, qint16 n, bool cut) {
    const QString trimmed = vb::Trim(text);
    const qsizetype len = n < 0 ? 0 : n;
    const QString token = trimmed.left(len);
    if (cut) text = vb::Trim(trimmed.mid(len));
    return token;
}

namespace {

// The value that starts at `pos` of `t` (no blank there), unquoted as ReadValue describes;
// `pos` moves past it. Raises RuntimeError(InvalidProcedureCall) for an unclosed quote.
QString readValueAt(const QString& t, qsizetype& pos) {
    const bool singleQuoted = pos < t.size() && t.at(pos) == u'\'';
    QString value;
    if (singleQuoted) {
        // A doubled quote belongs to the value (and stays doubled there); the first quote
        // not followed by another closes it.
        qsizetype from = pos + 1;
        qsizetype close = -1;
        for (;;) {
            const qsizetype q = t.indexOf(u'\'', from);
            if (q < 0) break;
            if (q + 1 < t.size() && t.at(q + 1) == u'\'') {
                from = q + 2;
                continue;
            }
            close = q;
            break;
        }
        if (close < 0) throw RuntimeError(err::InvalidProcedureCall);
        value = t.mid(pos + 1, close - pos - 1);
        pos = close + 1;
    } else if (pos < t.size() && t.at(pos) == u'"') {
        const qsizetype close = t.indexOf(u'"', pos + 1);
        if (close < 0) throw RuntimeError(err::InvalidProcedureCall);
        value = t.mid(pos + 1, close - pos - 1);
        pos = close + 1;
    } else {
        const qsizetype blank = t.indexOf(u' ', pos);
        value = blank < 0 ? t.mid(pos) : t.mid(pos, blank - pos);
        pos = blank < 0 ? t.size() : blank + 1;
    }
    // Inside apostrophes every apostrophe is one of a doubled pair, a character of the
    // value ("'''S HUIS'''" is the text 'S HUIS'): only a bare or double-quoted value
    // loses a pair of apostrophes around it.
    value = vb::Trim(value);
    if (value.size() >= 2 && ((!singleQuoted && value.startsWith(u'\'') && value.endsWith(u'\'')) ||
                              (value.startsWith(u'"') && value.endsWith(u'"'))))
        value = vb::Trim(value.mid(1, value.size() - 2));
    return value;
}

} // namespace

QString clsSearch::ReadValue(QString& text, bool cut) {
    const QString t = vb::Trim(text);
    qsizetype pos = 0;
    const QString value = readValueAt(t, pos);
    if (cut) text = vb::Trim(t.mid(pos));
    return value;
}

QString clsSearch::DateLiteral(const QString& datum) const {
    const QString year = vb::Mid(datum, 1, 4), month = vb::Mid(datum, 5, 2), day = vb::Mid(datum, 7, 2);
    if (m_ServerDB) return u'\'' + day + u'.' + month + u'.' + year + u'\'';
    return u'#' + month + u'/' + day + u'/' + year + u'#';
}

QString clsSearch::StripLeadingZeros(const QString& value) { return sqlbuild::withoutLeadingZeros(value); }

void clsSearch::ParseSuchstring(const QString& suchstring, QString& formel, qint32& kind) {
    enum class State { TermStart, Operator, Value, AfterTerm };

    m_TermAnzahl = 0;
    kind = 0;
    QString connective = QStringLiteral("AND");
    int depth = 0;
    bool similar = false;
    QString formula;

    const auto fail = [this](qint32 code) { m_ErrorCode = code; };
    // Text from batch files and saved defaults can be of any length; the statements built
    // from it can not.
    if (suchstring.size() > kMaxExpressionLength) {
        m_ErrorText = tooLongText(TooLong::Characters);
        return fail(ErrExpressionTooLong);
    }

    // Every bracket becomes a token of its own, quoted values included, but for the
    // quoted value of a "==" term: a whole text keeps its brackets as written ("HALLO
    // (WELT)" is no "HALLO ( WELT )"). Runs of blanks become one. `origin` keeps where each
    // character stood in the expression (-1 for a blank put in), so that a term can be
    // named as it was written.
    const QString upper = UCase(suchstring);
    QString text;
    QList<qsizetype> origin;
    {
        text.reserve(upper.size() * 2);
        origin.reserve(upper.size() * 2);
        const auto put = [&](QChar c, qsizetype from) {
            text += c;
            origin << from;
        };
        const QList<expressionquotes::Quoted> quoted = expressionquotes::quotedTexts(upper);
        auto nextExact = std::find_if(quoted.begin(), quoted.end(), [](const auto& q) { return q.exact; });
        for (qsizetype k = 0; k < upper.size(); ++k) {
            const QChar c = upper.at(k);
            if (nextExact != quoted.end() && k > nextExact->close)
                nextExact = std::find_if(nextExact + 1, quoted.end(), [](const auto& q) { return q.exact; });
            const bool whole = nextExact != quoted.end() && k > nextExact->open && k < nextExact->close;
            if ((c == u'(' || c == u')') && !whole) {
                if (!text.endsWith(u' ')) put(u' ', -1);
                put(c, k);
                put(u' ', -1);
            } else if (c != u' ' || !text.endsWith(u' ')) {
                put(c, k);
            }
        }
        qsizetype lead = 0, tail = text.size();
        while (lead < tail && text.at(lead) == u' ') ++lead;
        while (tail > lead && text.at(tail - 1) == u' ') --tail;
        text = text.mid(lead, tail - lead);
        origin = origin.mid(lead, tail - lead);
    }
    // Two bracket pairs around the whole expression go before scanning.
    qsizetype pos = 0, end = text.size();
    while (end - pos >= 7 && QStringView(text).mid(pos, end - pos).startsWith(u"( ( ") &&
           QStringView(text).mid(pos, end - pos).endsWith(u" ) )")) {
        pos += 3;
        end -= 3;
        while (pos < end && text.at(pos) == u' ') ++pos;
        while (end > pos && text.at(end - 1) == u' ') --end;
    }
    text.truncate(end);

    // The scan moves through the text once: a token is looked at where it stands.
    auto skipBlanks = [&] {
        while (pos < text.size() && text.at(pos) == u' ') ++pos;
    };
    auto peek = [&](qsizetype n) { return QStringView(text).mid(pos, n); };
    auto take = [&](qsizetype n) {
        pos += n;
        skipBlanks();
    };
    skipBlanks();

    State state = State::TermStart;
    qint32 n = 0;
    qsizetype termStart = 0;
    // Term n as written: from its field code to `to` (exclusive) of the prepared text.
    const auto writeTermText = [&](qsizetype to) {
        qsizetype a = termStart, b = std::min(to, text.size()) - 1;
        while (a <= b && origin.at(a) < 0) ++a;
        while (b >= a && origin.at(b) < 0) --b;
        m_TermText[n] = a <= b ? suchstring.mid(origin.at(a), origin.at(b) - origin.at(a) + 1) : QString();
    };
    while (pos < text.size()) {
        switch (state) {
        case State::TermStart: {
            if (peek(1) == u"(") {
                take(1);
                formula += QStringLiteral(" (");
                ++depth;
                break;
            }
            const qint32 field = FieldNumber(peek(3).toString());
            if (field < 0) return fail(ErrInvalidField);
            if (m_TermAnzahl >= kMaxTerms) {
                m_ErrorText = tooLongText(TooLong::Terms);
                return fail(ErrExpressionTooLong);
            }
            termStart = pos;
            take(3);
            n = ++m_TermAnzahl;
            m_TermVerknuepfung.resize(n + 1);
            m_TermFeld.resize(n + 1);
            m_TermOperator.resize(n + 1);
            m_TermWert.resize(n + 1);
            m_TermText.resize(n + 1);
            writeTermText(termStart + 3);
            m_TermVerknuepfung[n] = connective;
            m_TermFeld[n] = field;
            m_TermOperator[n].clear();
            m_TermWert[n].clear();
            // Two digits: the formula of a 100th term repeats "00", which no expression
            // of the search form reaches.
            formula += u' ' + zeroPad(QString::number(n), 2);
            state = State::Operator;
            break;
        }
        case State::Operator: {
            const Operator* found = nullptr;
            for (const Operator& op : kOperators) {
                const QLatin1StringView written(op.written);
                if (peek(written.size()) == written) {
                    writeTermText(pos + written.size());
                    take(written.size());
                    found = &op;
                    break;
                }
            }
            if (!found) return fail(ErrOperatorMismatch);
            m_TermOperator[n] = QLatin1String(found->stored);
            if (m_TermOperator[n] == QLatin1String("~")) similar = true;
            applyKind(m_TermFeld[n], m_TermOperator[n], kind);
            state = State::Value;
            break;
        }
        case State::Value: {
            QString value, typed;
            try {
                const qsizetype from = pos;
                value = readValueAt(text, pos);
                writeTermText(pos);
                // The same value as the expression wrote it, without the blanks put
                // around its brackets: a word value loses its brackets as the form's does.
                // It starts at a character of the expression and ends at its last one
                // before `pos` (only blanks were put in).
                qsizetype to = pos - 1;
                while (to > from && text.at(to) == u' ') --to;
                qsizetype p = 0;
                typed = readValueAt(upper.mid(origin.at(from), origin.at(to) - origin.at(from) + 1), p);
                skipBlanks();
            } catch (const RuntimeError&) {
                // A quote without its closing quote: reported as a parse error of its own
                // rather than as a run-time failure of the calling search.
                return fail(ErrUnclosedQuote);
            }
            m_TermWert[n] = value;
            if (const qint32 code = checkValue(n, typed); code != 0) {
                // A word field's "!" is refused naming the term and how to write it; the
                // mark value's refusals keep the code's own text.
                if (code == ErrNegatedGroupList) {
                    m_NotBeforeWordTerm = m_TermText[n];
                    m_NotBeforeWordField = m_TermFeld[n];
                }
                return fail(code);
            }
            state = State::AfterTerm;
            break;
        }
        case State::AfterTerm:
            if (peek(1) == u")") {
                take(1);
                formula += QStringLiteral(" )");
                --depth;
            } else if (peek(2) == u"OR") {
                take(2);
                formula += QStringLiteral(" OR");
                connective = QStringLiteral("OR");
                state = State::TermStart;
            } else if (peek(3) == u"AND") {
                take(3);
                formula += QStringLiteral(" AND");
                connective = QStringLiteral("AND");
                state = State::TermStart;
            } else {
                return fail(ErrAndOrMissing);
            }
            break;
        }
    }

    // A file-number or class term that the text ends before its operator would restrict
    // nothing (or everything) without telling: refused like a wrong operator.
    if (state == State::Operator && (m_TermFeld[n] == AKT || m_TermFeld[n] == CLA))
        return fail(ErrInvalidOperator);
    // An operator the field does not take is refused whether a value follows or not (a
    // file number's "==" is its "=" either way).
    if (state == State::Value) {
        if (!operatorAllowed(m_TermFeld[n], m_TermOperator[n])) return fail(ErrInvalidOperator);
        if (m_TermFeld[n] == AKT) checkValue(n);
    }

    formula = vb::Trim(formula);
    if (kind == 0) kind = hvx_recherche_Erweitert;
    if (similar) kind = hvx_recherche_Aehnlich;
    if (depth != 0) return fail(ErrBracketMismatch);
    formel = formula;
}

bool clsSearch::everyExpressionParses(const QStringList& expressions) {
    const qint32 kept = m_ErrorCode;
    for (const QString& expression : expressions) {
        QString formel;
        qint32 kind = 0;
        m_ErrorCode = 0;
        ParseSuchstring(expression, formel, kind);
        if (m_ErrorCode != 0) return false;
    }
    m_ErrorCode = kept;
    return true;
}

qint32 clsSearch::checkValue(qint32 n, const QString& typed) {
    const QString op = m_TermOperator[n];
    QString& v = m_TermWert[n];
    // A similarity term reads one word or phrase: a bracket in it is refused as written,
    // before the word value would take it out.
    const bool bracketInSimilarity =
        m_TermFeld[n] == MAR && op == QLatin1String("~") && (v.contains(u'(') || v.contains(u')'));
    if (readsWordTable(m_TermFeld[n], op)) v = wordTableValue(v, typed, m_TermFeld[n] == MAR);
    if (!operatorAllowed(m_TermFeld[n], op)) return ErrInvalidOperator;
    switch (m_TermFeld[n]) {
    case MAR:
        if (op == QLatin1String("~") && starAtEnds(v)) return ErrStarSimilarity;
        if (bracketInSimilarity) return ErrBracketsInSimilarity;
        // A "!" in front of a word leaves that word out wherever it is written: the mark
        // editor writes a lone word it leaves out without brackets ("!ROT"), and the form a
        // row "Rot !Blau" as one term a word. Words with one are read as the one group they
        // make; only "=" reads groups. (The word value kept a "!" only at a word's start.)
        if (readsWordTable(MAR, op) && v.contains(u'!') && !searchfold::isGroupList(v)) {
            if (op != QLatin1String("=")) return ErrNegatedGroupList;
            v = u'(' + v + u')';
        }
        if (op == QLatin1String("<>") && searchfold::isGroupList(v)) return ErrNegatedGroupList;
        break;
    case WAR: case INH: case VER: case FAR:
        // Only a mark value leaves out the word behind a "!"; here the word table would be
        // read for the word itself and find the very marks it was to leave out.
        if (readsWordTable(m_TermFeld[n], op) && searchfold::notBeforeWord(blanks::asTyped(typed)))
            return ErrNegatedGroupList;
        break;
    case REG:
        if (starAtEnds(v)) return ErrStarRegNr;
        break;
    case ADA: case EDA: case VDA: case STA: case GEA: {
        if (starAtEnds(v)) return ErrStarDate;
        const QDate d = parseSearchDate(v);
        if (!d.isValid()) return ErrInvalidDate;
        v = d.toString(QStringLiteral("yyyyMMdd"));
        break;
    }
    case STS: {
        if (starAtEnds(v)) return ErrStarStatus;
        const QString number = statusNumber(v);
        if (number.isEmpty()) return ErrStatusRange;
        v = number;
        break;
    }
    case TYP:
        if (starAtEnds(v)) return ErrStarStatus;
        v = vb::Trim(v);
        break;
    case CLA: {
        if (v.contains(u'*')) return ErrStarClass;
        clsKlassen klassen;
        klassen.setKlassentext(v);
        const QString list = klassen.Klassentext();
        if (list.isEmpty()) return ErrNoValidClass;
        v = list == QLatin1String("1-45") ? m_AlleKlassen : klassen.Binary();
        break;
    }
    case WKL: case IMG: {
        const QString t = vb::Trim(v);
        const qsizetype p1 = t.indexOf(u'.');
        const qsizetype p2 = p1 < 0 ? -1 : t.indexOf(u'.', p1 + 1);
        QStringList parts;
        if (p1 < 0) parts = {t};
        else if (p2 < 0) parts = {t.left(p1), t.mid(p1 + 1)};
        else parts = {t.left(p1), t.mid(p1 + 1, p2 - p1 - 1), t.mid(p2 + 1)};
        QStringList groups;
        for (int i = 0; i < 3; ++i)
            groups << (i < parts.size() ? zeroPad(leadingInteger(parts[i]), 3) : QStringLiteral("000"));
        v = groups.join(u'.');
        break;
    }
    case CRY:
        v = UCase(v);
        break;
    case AKT:
        // The exact search the form offers is the comparison of the whole number.
        if (op == QLatin1String("==")) m_TermOperator[n] = QStringLiteral("=");
        break;
    default: // GES, INS, INP, INO, VOC and VHE: as read
        break;
    }
    return 0;
}

} // namespace hvx
