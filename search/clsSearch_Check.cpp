// The refusals of Execute and ExecuteJoin before any statement runs: both searches and
// CheckSuchstring cut the expression into groups and terms here and ask the same checks,
// so that a caller learns what the search would say before it starts anything that the
// refusal would leave half done.

#include "search/clsSearch.h"

#include "common/ExpressionQuotes.h"
#include "platform/Ansi.h"
#include "platform/Vb.h"
#include "search/SqlGuard.h"

#include <algorithm>

namespace hvx {

namespace {

const QString kGroupSplit = QStringLiteral(") OR (");
// A group is cut into its terms at this marker (ReplaceAnd).
const QString kTermMarker = QStringLiteral("&&&&&*&");

bool isStatementGroup(const QString& group) { return group.toLower().startsWith(QLatin1String("select ")); }

// The term without one pair of brackets that encloses all of it ("(A OR B)").
QString withoutEnclosingBrackets(const QString& term) {
    const QString t = term.trimmed();
    if (!t.startsWith(u'(') || !t.endsWith(u')')) return term;
    const QList<expressionquotes::Quoted> quoted = expressionquotes::quotedTexts(t);
    int depth = 0;
    for (qsizetype k = 0; k < t.size(); ++k) {
        if (std::any_of(quoted.begin(), quoted.end(), [k](const expressionquotes::Quoted& q) { return k >= q.open && k <= q.close; }))
            continue;
        if (t.at(k) == u'(') ++depth;
        else if (t.at(k) == u')' && --depth == 0 && k + 1 < t.size()) return term; // closed before the end
    }
    return depth == 0 ? t.mid(1, t.size() - 2).trimmed() : term;
}

// The alternatives of an OR run: the term cut at each " OR " (in any letter case) that
// stands outside a quoted value.
QStringList orAlternatives(const QString& term) {
    QStringList out = expressionquotes::splitOutside(withoutEnclosingBrackets(term), QStringLiteral(" OR "),
                                                     Qt::CaseInsensitive, expressionquotes::Keep::AllQuoted);
    if (out.size() < 2) return {term};
    for (QString& alternative : out) alternative = alternative.trimmed();
    return out;
}

// The AND terms of a group whose terms may be OR runs, as groups of AND terms alone that
// together find what it finds: (A OR B) AND C gives A AND C, B AND C. The searches run
// term by term narrow with every term and unite only whole groups. Past kMaxTerms terms in
// all, the groups stop growing and come back as one group of every term made so far, which
// the checks refuse as too many conditions.
QList<QStringList> andGroups(const QStringList& terms, qsizetype maxTerms) {
    QList<QStringList> groups{QStringList{}};
    for (const QString& term : terms) {
        const QStringList alternatives = orAlternatives(term);
        QList<QStringList> grown;
        qsizetype total = 0;
        for (const QStringList& g : std::as_const(groups))
            for (const QString& a : alternatives) {
                grown << g + QStringList{a};
                total += g.size() + 1;
            }
        groups = std::move(grown);
        if (total > maxTerms) {
            QStringList all;
            for (const QStringList& g : std::as_const(groups)) all += g;
            return {all};
        }
    }
    return groups;
}

} // namespace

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
    QList<QStringList> terms;
    for (QString group : std::as_const(groups)) {
        if (group.startsWith(u'(') && group.endsWith(u')')) group = group.mid(1, group.size() - 2);
        terms << andGroups(ReplaceAnd(group, kTermMarker).split(u' ' + kTermMarker + u' '), kMaxTerms);
    }
    return terms;
}

bool clsSearch::joinedGroupsAccepted(const QStringList& groups, const QList<int>& registers) {
    QStringList parsedGroups = groups;
    parsedGroups.removeIf(isStatementGroup);
    QList<QStringList> parts;
    for (const QString& g : parsedGroups) parts << QStringList{g};
    if (!everyGroupHoldsATerm(parts) || !everyExpressionParses(parsedGroups) || !everyGroupRestricts(parts, registers))
        return false;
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
            m_ErrorText = QStringLiteral("Der Suchausdruck hat zu viele Bedingungen.");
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
                return refuse(ErrExpressionTooLong, QStringLiteral("Der Suchausdruck ist zu lang."));
            const std::optional<QStringList> groups = JoinGroups(Suchstring);
            if (!groups) return refuse(ErrBracketMismatch, {});
            return joinedGroupsAccepted(*groups, registers) ? 0 : m_ErrorCode;
        }
        const QString expression = vb::Trim(Suchstring);
        if (expression.size() > kMaxExpressionLength)
            return refuse(ErrExpressionTooLong, QStringLiteral("Der Suchausdruck ist zu lang."));
        return termGroupsAccepted(TermGroups(expression), registers) ? 0 : m_ErrorCode;
    } catch (const RuntimeError& e) {
        return refuse(e.number(), e.description());
    }
}

} // namespace hvx
