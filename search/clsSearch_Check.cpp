// The refusals of Execute and ExecuteJoin before any statement runs: both searches and
// CheckSuchstring cut the expression into groups and terms here and ask the same checks,
// so that a caller learns what the search would say before it starts anything that the
// refusal would leave half done.

#include "search/clsSearch.h"

#include "common/ExpressionQuotes.h"
#include "platform/Ansi.h"
#include "platform/Vb.h"
#include "search/SqlGuard.h"

namespace hvx {

namespace {

const QString kGroupSplit = QStringLiteral(") OR (");
// A group is cut into its terms at this marker (ReplaceAnd).
const QString kTermMarker = QStringLiteral("&&&&&*&");

bool isStatementGroup(const QString& group) { return group.toLower().startsWith(QLatin1String("select ")); }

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
        terms << ReplaceAnd(group, kTermMarker).split(u' ' + kTermMarker + u' ');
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
