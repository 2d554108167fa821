// The refusals of Execute and ExecuteJoin without the search: the checks both run before
// any statement, in the same order and with the same cuts of the expression into groups
// and terms, so that a caller learns what the search would say before it starts anything
// that the refusal would leave half done.

#include "search/clsSearch.h"

#include "platform/Ansi.h"
#include "platform/Vb.h"
#include "search/ExactValues.h"
#include "search/SqlGuard.h"

namespace hvx {

namespace {

const QString kGroupSplit = QStringLiteral(") OR (");
// Execute cuts a group into its terms at this marker (ReplaceAnd).
const QString kTermMarker = QStringLiteral("&&&&&*&");

bool isStatementGroup(const QString& group) { return group.toLower().startsWith(QLatin1String("select ")); }

} // namespace

qint32 clsSearch::CheckSuchstring(const QString& Suchstring, const QList<int>& Bestaende, bool Join) {
    m_ErrorCode = 0;
    m_ErrorText.clear();
    const auto refuse = [this](qint32 code, const QString& text) {
        m_ErrorCode = code;
        m_ErrorText = text;
        return code;
    };
    // As the search's own check over the registers it was given (FileSet).
    const auto everyRegisterRestricted = [&](const QList<QStringList>& groups) {
        for (const int code : Bestaende.isEmpty() ? QList<int>{0} : Bestaende)
            for (const QStringList& parts : groups)
                if (const QString why = groupRefusal(parts, code); !why.isEmpty()) {
                    refuse(ErrNoCondition, why);
                    return false;
                }
        return true;
    };
    try {
        if (Join) {
            QString compact = Suchstring;
            compact.remove(u' ');
            if (UCase(compact).startsWith(QLatin1String("ID="))) return 0;
            if (Suchstring.size() > kMaxExpressionLength)
                return refuse(ErrExpressionTooLong, QStringLiteral("Der Suchausdruck ist zu lang."));
            QStringList groups = OrGroups(Suchstring);
            if (groups.size() > 1) {
                if (!Suchstring.startsWith(u'(') || !Suchstring.endsWith(u')')) return refuse(ErrBracketMismatch, {});
                groups.first().remove(0, 1);
                groups.last().chop(1);
            }
            QStringList parsedGroups = groups;
            parsedGroups.removeIf(isStatementGroup);
            QList<QStringList> parts;
            for (const QString& g : parsedGroups) parts << QStringList{g};
            if (!everyGroupHoldsATerm(parts) || !everyExpressionParses(parsedGroups) || !everyRegisterRestricted(parts))
                return m_ErrorCode;
            for (const QString& g : groups) {
                if (!isStatementGroup(g)) continue;
                const QString why = m_ServerDB ? sqlguard::kServerSelectRefused : sqlguard::checkRegisterSelect(g);
                if (!why.isEmpty()) return refuse(ErrRawSqlRefused, QStringLiteral("Abfrage abgelehnt: ") + why);
            }
            return 0;
        }

        const QString expression = vb::Trim(Suchstring);
        if (expression.size() > kMaxExpressionLength)
            return refuse(ErrExpressionTooLong, QStringLiteral("Der Suchausdruck ist zu lang."));
        QStringList groups = exactvalues::splitOutsideExact(expression, kGroupSplit, Qt::CaseInsensitive);
        if (groups.size() >= 2) {
            groups.first().remove(0, 1);
            groups.last().chop(1);
        }
        QList<QStringList> parts;
        for (QString group : std::as_const(groups)) {
            if (group.startsWith(u'(') && group.endsWith(u')')) group = group.mid(1, group.size() - 2);
            parts << ReplaceAnd(group, kTermMarker).split(u' ' + kTermMarker + u' ');
        }
        if (!everyGroupHoldsATerm(parts)) return m_ErrorCode;
        for (const QStringList& terms : std::as_const(parts))
            if (terms.size() <= kMaxTerms && !everyExpressionParses(terms)) return m_ErrorCode;
        if (!everyRegisterRestricted(parts)) return m_ErrorCode;
        for (const QStringList& terms : std::as_const(parts))
            if (terms.size() > kMaxTerms)
                return refuse(ErrExpressionTooLong, QStringLiteral("Der Suchausdruck hat zu viele Bedingungen."));
        return 0;
    } catch (const RuntimeError& e) {
        return refuse(e.number(), e.description());
    }
}

} // namespace hvx
