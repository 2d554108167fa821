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
#include "search/GroupRuns.h"

#include <algorithm>

namespace hvx {

namespace {

const QString kGroupSplit = QStringLiteral(") OR (");

// What the statement of a term alone gives its marks as their hit text.
composition::HitRank rankOfGroup(const QStringList& words) {
    const bool aWord = std::any_of(words.begin(), words.end(), [](const QString& w) { return !w.startsWith(u'!'); });
    return aWord ? composition::HitRank::Word : composition::HitRank::None;
}

// A mark term written with a list of word groups, as one term per group: "MAR =
// '(ROT BLAU) (!GRUEN)'" gives "MAR = '(ROT BLAU)'" and "MAR = '(!GRUEN)'". The value
// keeps its quote and the spelling inside it (a doubled apostrophe stays doubled), so each
// term parses as its group did. A term with fewer than two groups comes back alone, with
// no alternatives.
QList<composition::Alternative> groupTerms(const QString& term) {
    const QList<expressionquotes::Quoted> quoted = expressionquotes::quotedTexts(term);
    if (quoted.isEmpty() || quoted.first().close >= term.size()) return {};
    const expressionquotes::Quoted& value = quoted.first();
    const QList<QStringList> groups = sqlbuild::groupList(term.mid(value.open + 1, value.close - value.open - 1));
    if (groups.size() < 2) return {};
    const QString head = term.left(value.open + 1), tail = term.mid(value.close);
    QList<composition::Alternative> out;
    for (const QStringList& words : groups)
        out << composition::Alternative{head + u'(' + words.join(u' ') + u')' + tail, rankOfGroup(words),
                                        rankOfGroup(words) == composition::HitRank::Word ? composition::WordRows
                                                                                         : composition::NoRows};
    return out;
}

} // namespace

composition::HitRank clsSearch::hitRank(qint32 t) const {
    using composition::HitRank;
    const QString op = m_TermOperator.value(t);
    switch (m_TermFeld.value(t)) {
    case sqlbuild::MAR:
        if (op == QLatin1String("~")) return HitRank::Similar;
        if (op != QLatin1String("=")) return HitRank::None;
        if (const QList<QStringList> groups = sqlbuild::groupList(m_TermWert.value(t)); !groups.isEmpty()) {
            for (const QStringList& words : groups)
                if (rankOfGroup(words) == HitRank::Word) return HitRank::Word;
            return HitRank::None;
        }
        return HitRank::Word;
    case sqlbuild::VOC: return HitRank::Word;
    case sqlbuild::INH: return op == QLatin1String("==") || op == QLatin1String("=") ? HitRank::Name : HitRank::None;
    case sqlbuild::VER:
        if (op == QLatin1String("==")) return HitRank::Name;
        return op == QLatin1String("=") ? HitRank::AgentWord : HitRank::None;
    default: return HitRank::None;
    }
}

void clsSearch::termRows(qint32 t, unsigned& reads, unsigned& binds) const {
    // The families of composition::RowFamily, as the joined statements read them.
    using namespace composition;
    const QString op = m_TermOperator.value(t);
    reads = binds = NoRows;
    switch (m_TermFeld.value(t)) {
    case sqlbuild::MAR:
        if (op == QLatin1String("~")) {
            // Its identical pass is a word term; the word-table layout rates the first
            // word row of the statement, not one of its own.
            reads = WordRows | SimilarRows | StatementKind;
            binds = SimilarRows | (m_WortLayout ? WordRows : NoRows);
        } else if (op == QLatin1String("==")) {
            // The whole text takes a word alias that no condition names: the word terms
            // after it move to the next ones, and the statement's first word row, the one
            // its head reads, may be any word of the mark.
            binds = WordRows;
        } else if (op == QLatin1String("=")) {
            const QList<QStringList> groups = sqlbuild::groupList(m_TermWert.value(t));
            const bool aWord = groups.isEmpty() || std::any_of(groups.begin(), groups.end(), [](const QStringList& g) {
                                   return rankOfGroup(g) == HitRank::Word;
                               });
            reads = aWord ? WordRows : NoRows;
        }
        break;
    case sqlbuild::VOC:
        reads = WordRows;
        binds = WordRows | StatementKind;
        break;
    case sqlbuild::INH:
        if (op == QLatin1String("==")) reads = OwnerRow;
        break;
    case sqlbuild::INS: case sqlbuild::INP: case sqlbuild::INO:
        reads = binds = OwnerRow;
        break;
    default:
        break;
    }
}

composition::GroupRuns clsSearch::andRuns(qint32 Bestand) const {
    // The runs of the parse: a term joined by OR stands in the run of the term before it,
    // so A AND B OR C AND D holds the runs A, (B OR C), D, as every statement builder
    // reads it.
    composition::GroupRuns group;
    QList<composition::Run>& runs = group.runs;
    bool headNamesNothing = false; // the last run holds only a term without a condition here
    for (qint32 t = 1; t <= m_TermAnzahl; ++t) {
        QList<composition::Alternative> alternatives;
        if (m_TermFeld.value(t) == sqlbuild::MAR && m_TermOperator.value(t) == QLatin1String("="))
            alternatives = groupTerms(m_TermText.value(t));
        if (alternatives.isEmpty()) {
            composition::Alternative a{m_TermText.value(t), hitRank(t)};
            termRows(t, a.reads, a.binds);
            alternatives = {a};
        }
        // In a register where a term names no condition (a country term outside the
        // international register) it drops out of its run, as it drops out of a statement;
        // a run of such terms alone keeps its first, which drops out of its statement.
        const bool restricts = Bestand == 0 || termNamesCondition(t, Bestand) || !termNamesCondition(t, 0);
        if (m_TermVerknuepfung.value(t) == QLatin1String("OR") && !runs.isEmpty()) {
            if (!restricts) continue;
            if (headNamesNothing) runs.last().alternatives = alternatives;
            else runs.last().alternatives += alternatives;
            headNamesNothing = false;
        } else {
            runs << composition::Run{alternatives};
            headNamesNothing = !restricts;
        }
    }
    return group;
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

QList<clsSearch::TermGroup> clsSearch::TermGroups(const QString& expression) {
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
    // Each group is cut into its runs of terms as the parser reads it, brackets and
    // connectives alike. A group the parser refuses stays whole, so that the check
    // reports the parser's own refusal of it.
    const qint32 keptCode = m_ErrorCode;
    const QString keptText = m_ErrorText;
    QList<TermGroup> out;
    for (const QString& group : std::as_const(groups)) {
        m_ErrorCode = 0;
        try {
            QString formel;
            qint32 kind = 0;
            ParseSuchstring(group, formel, kind);
        } catch (const RuntimeError&) {
            m_ErrorCode = err::InvalidProcedureCall;
        }
        if (m_ErrorCode != 0) out << TermGroup{group, {{composition::Run{{{group, composition::HitRank::None}}}}}};
        else out << TermGroup{group, andRuns(0)};
    }
    m_ErrorCode = keptCode;
    m_ErrorText = keptText;
    return out;
}

bool clsSearch::refuseTooManyTerms(const composition::GroupRuns& group) {
    // The cap counts the terms written; the search's work grows with them alone, however
    // many combinations of alternatives they allow.
    if (group.writtenTerms() <= kMaxTerms) return false;
    m_ErrorCode = ErrExpressionTooLong;
    m_ErrorText = tooLongText(TooLong::Terms);
    return true;
}

bool clsSearch::joinedGroupsAccepted(const QStringList& groups, const QList<int>& registers) {
    QStringList parsedGroups = groups;
    parsedGroups.removeIf(isStatementGroup);
    QList<QStringList> parts;
    for (const QString& g : parsedGroups) parts << QStringList{g};
    if (!everyGroupHoldsATerm(parts) || !everyExpressionParses(parsedGroups) || !everyGroupRestricts(parts, registers))
        return false;
    for (const QString& g : std::as_const(parsedGroups)) {
        QString formel;
        qint32 kind = 0;
        ParseSuchstring(g, formel, kind);
        if (refuseTooManyTerms(andRuns(0))) return false;
    }
    for (const QString& g : groups) {
        if (!isStatementGroup(g)) continue;
        // A statement from outside runs only as one read-only SELECT over the register's
        // tables. The server reads SQL text by rules of its own (escape strings, dollar
        // quotes, qualified calls, TABLE), so there none runs at all: the register's terms
        // reach it only as literals of the statements built here.
        const QString why = m_ServerDB ? sqlguard::serverSelectRefused(m_Sprache)
                                       : sqlguard::checkRegisterSelect(g, m_Sprache);
        if (why.isEmpty()) continue;
        m_ErrorCode = ErrRawSqlRefused;
        m_ErrorText = wordedText(Worded::QueryRefused, {why});
        return false;
    }
    return true;
}

bool clsSearch::termGroupsAccepted(const QList<TermGroup>& groups, const QList<int>& registers) {
    // Each group is checked whole, as the joined search checks it: a country term that
    // drops out of a register leaves the group's other terms to restrict it.
    QList<QStringList> texts;
    for (const TermGroup& g : groups) texts << QStringList{g.text};
    if (!everyGroupHoldsATerm(texts)) return false;
    for (const TermGroup& g : groups) {
        if (g.runs.writtenTerms() > kMaxTerms) continue;
        QStringList terms;
        for (const composition::Run& r : g.runs.runs)
            for (const composition::Alternative& a : r.alternatives) terms << a.text;
        if (!everyExpressionParses(terms)) return false;
    }
    if (!everyGroupRestricts(texts, registers)) return false;
    for (const TermGroup& g : groups)
        if (refuseTooManyTerms(g.runs)) return false;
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
