// Terms that restrict nothing. A term whose field and value name no condition drops out of
// the statement built for it; a group left without any condition would find every mark of
// the register and report that as success. Such a group is refused before any statement
// of the search runs, with a text that names the term as the user wrote it.

#include "search/clsSearch.h"

#include "common/SearchFold.h"
#include "platform/Ansi.h"
#include "platform/Vb.h"
#include "search/SearchRun.h"
#include "search/SqlBuilderCommon.h"

#include <algorithm>

namespace hvx {

namespace {

using namespace sqlbuild;

// The mark forms a TYP term can name (trimmed, upper case).
bool isMarkKind(const QString& value) {
    for (const char* kind : {"W", "C", "B", "3D", "D", "F", "H"})
        if (value == QLatin1String(kind)) return true;
    return false;
}

// Only blanks and brackets: no term at all.
bool holdsNoTerm(const QString& text) {
    for (QChar c : text)
        if (!c.isSpace() && c != u'(' && c != u')') return false;
    return true;
}

QString registerText(qint32 code) {
    const QString iso = searchrun::registerIso(code);
    return iso.isEmpty() ? QString::number(code) : iso;
}

} // namespace

bool clsSearch::termNamesCondition(qint32 i, qint32 Bestand) const {
    const QString op = m_TermOperator.value(i);
    // The expression ended after the field code.
    if (op.isEmpty()) return false;
    switch (m_TermFeld.value(i)) {
    case GES: return false;
    case TYP: return isMarkKind(UCase(vb::Trim(m_TermWert.value(i))));
    case VHE: return isComparison(op);
    // A vowel term finds the words whose vowels are the value's; a value without vowels
    // would take every word.
    case VOC: return !Vokale(vb::Trim(m_TermWert.value(i))).isEmpty();
    // Designated countries exist in the international register only.
    case CRY: return Bestand == 0 || (Bestand >= 35 && Bestand <= 44);
    // A word value left without a character once the characters no word holds went
    // ("&", "..."): it would ask for an empty word and find nothing as if there were none.
    // So would a mark value's group or "!" whose word went ("(ROT) OR (&)", "ROT !&"); and
    // a group without a word holds for every mark.
    case MAR: case WAR: case INH: case VER: case FAR: return !missingWordOf(i);
    default: return true;
    }
}

std::optional<clsSearch::Worded> clsSearch::missingWordOf(qint32 i) const {
    const qint32 field = m_TermFeld.value(i);
    if (!readsWordTable(field, m_TermOperator.value(i))) return std::nullopt;
    const QString v = vb::Trim(m_TermWert.value(i));
    if (v.isEmpty()) return Worded::NoWord;
    if (field == MAR && searchfold::missingWord(v) != searchfold::MissingWord::None) return Worded::NoWordInGroup;
    return std::nullopt;
}

QString clsSearch::noConditionText(qint32 i) const {
    return wordedText(missingWordOf(i).value_or(Worded::NoCondition), {m_TermText.value(i)});
}

QString clsSearch::notBeforeWordText() const {
    const qint32 field = m_NotBeforeWordField;
    if (field == WAR) return wordedText(Worded::NotBeforeGoodsWord, {m_NotBeforeWordTerm});
    const char* code = field == INH ? "INH" : field == VER ? "VER" : field == FAR ? "FAR" : nullptr;
    if (code) return wordedText(Worded::NotBeforeNameWord, {m_NotBeforeWordTerm, QLatin1String(code)});
    return {};
}

QString clsSearch::groupRefusal(const QStringList& parts, qint32 Bestand) {
    if (std::all_of(parts.begin(), parts.end(), holdsNoTerm)) return wordedText(Worded::NoTerm);

    const qint32 keptCode = m_ErrorCode;
    const QString keptText = m_ErrorText;
    bool restricts = false;
    QString dropped; // a term that restricts other registers only
    QString refusal;
    for (const QString& part : parts) {
        QString formel;
        qint32 kind = 0;
        m_ErrorCode = 0;
        ParseSuchstring(part, formel, kind);
        // What the parser refuses, the caller reports with the parser's code.
        if (m_ErrorCode != 0) continue;
        for (qint32 t = 1; t <= m_TermAnzahl && refusal.isEmpty(); ++t) {
            if (termNamesCondition(t, Bestand)) {
                restricts = true;
            } else if (termNamesCondition(t, 0)) {
                if (dropped.isEmpty()) dropped = m_TermText.value(t);
            } else {
                refusal = noConditionText(t);
            }
        }
        if (!refusal.isEmpty()) break;
    }
    m_ErrorCode = keptCode;
    m_ErrorText = keptText;
    if (!refusal.isEmpty() || restricts) return refusal;
    if (!dropped.isEmpty()) return wordedText(Worded::NoConditionIn, {dropped, registerText(Bestand)});
    return wordedText(Worded::NoTerm);
}

bool clsSearch::everyGroupHoldsATerm(const QList<QStringList>& groups) {
    for (const QStringList& parts : groups)
        if (std::all_of(parts.begin(), parts.end(), holdsNoTerm)) {
            m_ErrorCode = ErrNoCondition;
            m_ErrorText = wordedText(Worded::NoTerm);
            return false;
        }
    return true;
}

QList<int> clsSearch::selectedRegisters() const {
    QList<int> registers;
    for (int i = 1; i <= kMaxBestand; ++i)
        if (m_File[i]) registers << i;
    return registers;
}

bool clsSearch::everyGroupRestricts(const QList<QStringList>& groups, const QList<int>& registers) {
    for (const int i : registers) {
        for (const QStringList& parts : groups) {
            const QString why = groupRefusal(parts, i);
            if (why.isEmpty()) continue;
            m_ErrorCode = ErrNoCondition;
            m_ErrorText = why;
            return false;
        }
    }
    return true;
}

void clsSearch::clearSelectedHits() {
    for (int i = 1; i <= kMaxBestand; ++i) {
        if (!m_File[i]) continue;
        for (int p = 0; p <= m_MaxIndexTeil && i + p <= kMaxBestand; ++p) Ergebnis(i + p).Clear();
    }
}

bool clsSearch::termsHaveSimilarity() const {
    for (qint32 t = 1; t <= m_TermAnzahl; ++t)
        if (m_TermFeld.value(t) == MAR && m_TermOperator.value(t) == QLatin1String("~")) return true;
    return false;
}

bool clsSearch::termsHaveVowels() const {
    for (qint32 t = 1; t <= m_TermAnzahl; ++t)
        if (m_TermFeld.value(t) == VOC) return true;
    return false;
}

QString clsSearch::NetExpressionRefusal(const QString& Suchstring, const QList<int>& Bestaende,
                                        const QString& Sprache) {
    // Each OR group runs as a statement of its own: one without a condition finds every
    // mark however many conditions the others hold. Asked as ExecuteJoin would refuse it.
    clsSearch probe;
    probe.setSprache(Sprache);
    return probe.CheckSuchstring(Suchstring, Bestaende, true) == ErrNoCondition ? probe.ErrorDescription() : QString();
}

} // namespace hvx
