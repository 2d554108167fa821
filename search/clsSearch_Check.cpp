// The refusals of Execute and ExecuteJoin before any statement runs: both searches and
// CheckSuchstring cut the expression into groups and terms here and ask the same checks,
// so that a caller learns what the search would say before it starts anything that the
// refusal would leave half done.

#include "search/clsSearch.h"

#include "common/ExpressionQuotes.h"
#include "platform/Ansi.h"
#include "platform/Vb.h"
#include "search/SqlBuilderCommon.h"
#include "search/SqlGuard.h"

#include <algorithm>

namespace hvx {

namespace {

const QString kGroupSplit = QStringLiteral(") OR (");

// A mark term written with a list of word groups, as one term per group: "MAR =
// '(ROT BLAU) (!GRUEN)'" gives "MAR = '(ROT BLAU)'" and "MAR = '(!GRUEN)'". The value
// keeps its quote and the spelling inside it (a doubled apostrophe stays doubled), so each
// term parses as its group did. A term with fewer than two groups comes back alone.
QStringList groupTerms(const QString& term) {
    const QList<expressionquotes::Quoted> quoted = expressionquotes::quotedTexts(term);
    if (quoted.isEmpty() || quoted.first().close >= term.size()) return {term};
    const expressionquotes::Quoted& value = quoted.first();
    const QList<QStringList> groups = sqlbuild::groupList(term.mid(value.open + 1, value.close - value.open - 1));
    if (groups.size() < 2) return {term};
    const QString head = term.left(value.open + 1), tail = term.mid(value.close);
    QStringList out;
    for (const QStringList& words : groups) out << head + u'(' + words.join(u' ') + u')' + tail;
    return out;
}

} // namespace

QList<QStringList> clsSearch::andChoices(qint32 Bestand, qsizetype maxTerms) const {
    // The runs of the parse: a term joined by OR stands in the run of the term before it,
    // so A AND B OR C AND D holds the runs A, (B OR C), D, as every statement builder
    // reads it.
    QList<QStringList> runs;
    bool headNamesNothing = false; // the last run holds only a term without a condition here
    for (qint32 t = 1; t <= m_TermAnzahl; ++t) {
        QStringList alternatives;
        if (m_TermFeld.value(t) == sqlbuild::MAR && m_TermOperator.value(t) == QLatin1String("="))
            alternatives = groupTerms(m_TermText.value(t));
        else
            alternatives = {m_TermText.value(t)};
        // In a register where a term names no condition (a country term outside the
        // international register) it drops out of its run, as it drops out of a statement;
        // a run of such terms alone keeps its first, which drops out of its statement.
        const bool restricts = Bestand == 0 || termNamesCondition(t, Bestand) || !termNamesCondition(t, 0);
        if (m_TermVerknuepfung.value(t) == QLatin1String("OR") && !runs.isEmpty()) {
            if (!restricts) continue;
            if (headNamesNothing) runs.last() = alternatives;
            else runs.last() += alternatives;
            headNamesNothing = false;
        } else {
            runs << alternatives;
            headNamesNothing = !restricts;
        }
    }

    QList<QStringList> choices{QStringList{}};
    for (const QStringList& run : std::as_const(runs)) {
        QList<QStringList> grown;
        qsizetype total = 0;
        for (const QStringList& c : std::as_const(choices))
            for (const QString& a : run) {
                grown << c + QStringList{a};
                total += c.size() + 1;
            }
        choices = std::move(grown);
        if (total > maxTerms) {
            QStringList all;
            for (const QStringList& c : std::as_const(choices)) all += c;
            return {all};
        }
    }
    return choices;
}

bool clsSearch::isStatementGroup(const QString& group) { return group.toLower().startsWith(QLatin1String("select ")); }

std::optional<QStringList> clsSearch::JoinGroups(const QString& expression) {
    QStringList groups = OrGroups(expression);
    if (groups.size() > 1) {
        if (!expression.startsWith(u'(') || !expression.endsWith(u')')) return std::nullopt;
        groups.first().remove(0, 1);
        groups.last().chop(1);
    }
    return groups;
}

QList<QStringList> clsSearch::TermGroups(const QString& expression) {
    // The groups are split without regard to case: an expression written with "or" would
    // otherwise run as one group whose terms all narrow each other (AND). A whole text
    // ("==") is never cut: "(Tag) or (Nacht)" may be a mark's text; nor is a mark row's
    // group list, which means the same with ") (" for ") OR (".
    QStringList groups = expressionquotes::splitOutside(MaskQuotedOr(expression), kGroupSplit, Qt::CaseInsensitive,
                                                        expressionquotes::Keep::Exact);
    if (groups.size() >= 2) {
        groups.first().remove(0, 1);
        groups.last().chop(1);
    }
    // Each group is cut into its terms as the parser reads it, brackets and connectives
    // alike. A group the parser refuses stays whole, so that the check reports the
    // parser's own refusal of it.
    const qint32 keptCode = m_ErrorCode;
    const QString keptText = m_ErrorText;
    QList<QStringList> terms;
    for (const QString& group : std::as_const(groups)) {
        m_ErrorCode = 0;
        try {
            QString formel;
            qint32 kind = 0;
            ParseSuchstring(group, formel, kind);
        } catch (const RuntimeError&) {
            m_ErrorCode = err::InvalidProcedureCall;
        }
        if (m_ErrorCode != 0) terms << QStringList{group};
        else terms << andChoices(0, kMaxTerms);
    }
    m_ErrorCode = keptCode;
    m_ErrorText = keptText;
    return terms;
}

bool clsSearch::joinedGroupsAccepted(const QStringList& groups, const QList<int>& registers) {
    QStringList parsedGroups = groups;
    parsedGroups.removeIf(isStatementGroup);
    QList<QStringList> parts;
    for (const QString& g : parsedGroups) parts << QStringList{g};
    if (!everyGroupHoldsATerm(parts) || !everyExpressionParses(parsedGroups) || !everyGroupRestricts(parts, registers))
        return false;
    // Each group runs as one statement per choice of its alternatives (andChoices): as
    // many terms in all as term by term may run.
    for (const QString& g : std::as_const(parsedGroups)) {
        QString formel;
        qint32 kind = 0;
        ParseSuchstring(g, formel, kind);
        const QList<QStringList> choices = andChoices(0, kMaxTerms);
        if (choices.size() == 1 && choices.first().size() > kMaxTerms) {
            m_ErrorCode = ErrExpressionTooLong;
            m_ErrorText = tooLongText(TooLong::Terms);
            return false;
        }
    }
    for (const QString& g : groups) {
        if (!isStatementGroup(g)) continue;
        // A statement from outside runs only as one read-only SELECT over the register's
        // tables. The server reads SQL text by rules of its own (escape strings, dollar
        // quotes, qualified calls, TABLE), so there none runs at all: the register's terms
        // reach it only as literals of the statements built here.
        const QString why = m_ServerDB ? sqlguard::kServerSelectRefused : sqlguard::checkRegisterSelect(g);
        if (why.isEmpty()) continue;
        m_ErrorCode = ErrRawSqlRefused;
        m_ErrorText = QStringLiteral("Abfrage abgelehnt: ") + why;
        return false;
    }
    return true;
}

bool clsSearch::termGroupsAccepted(const QList<QStringList>& groups, const QList<int>& registers) {
    if (!everyGroupHoldsATerm(groups)) return false;
    for (const QStringList& terms : groups)
        if (terms.size() <= kMaxTerms && !everyExpressionParses(terms)) return false;
    if (!everyGroupRestricts(groups, registers)) return false;
    for (const QStringList& terms : groups)
        if (terms.size() > kMaxTerms) {
            m_ErrorCode = ErrExpressionTooLong;
            m_ErrorText = tooLongText(TooLong::Terms);
            return false;
        }
    return true;
}

qint32 clsSearch::CheckSuchstring(const QString& Suchstring, const QList<int>& Bestaende, bool Join) {
    m_ErrorCode = 0;
    m_ErrorText.clear();
    const QList<int> registers = Bestaende.isEmpty() ? QList<int>{0} : Bestaende;
    const auto refuse = [this](qint32 code, const QString& text) {
        m_ErrorCode = code;
        m_ErrorText = text;
        return code;
    };
    try {
        if (Join) {
            QString compact = Suchstring;
            compact.remove(u' ');
            if (UCase(compact).startsWith(QLatin1String("ID="))) return 0;
            if (Suchstring.size() > kMaxExpressionLength)
                return refuse(ErrExpressionTooLong, tooLongText(TooLong::Characters));
            const std::optional<QStringList> groups = JoinGroups(Suchstring);
            if (!groups) return refuse(ErrBracketMismatch, {});
            return joinedGroupsAccepted(*groups, registers) ? 0 : m_ErrorCode;
        }
        const QString expression = vb::Trim(Suchstring);
        if (expression.size() > kMaxExpressionLength)
            return refuse(ErrExpressionTooLong, tooLongText(TooLong::Characters));
        return termGroupsAccepted(TermGroups(expression), registers) ? 0 : m_ErrorCode;
    } catch (const RuntimeError& e) {
        return refuse(e.number(), e.description());
    }
}

} // namespace hvx
