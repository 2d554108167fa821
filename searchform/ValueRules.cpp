/*
 * Judges the value of a search row by kind and draws dates and vowels from it. The functions share
 * no changing state and can run in any order. An empty text passes each of the Ok checks, so a
 * caller that needs a value must test for one itself.
 */
#include "searchform/ValueRules.h"

#include "platform/Ansi.h"
#include "platform/FormatService.h"
#include "platform/Vb.h"
#include "searchform/RowTexts.h"
#include "searchform/SuchString.h"

#include <QRegularExpression>
#include <QStringList>

namespace hvx::ValueRules {

namespace {

// Compares with '0' to '9' because QChar::isDigit would also accept digits of other scripts.
bool allDigits(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

} // namespace

bool KlassenOk(const QString& text) {
    QString t = UCase(text);
    // A range is not expanded: "3-12" becomes the pieces "3" and "12", each checked alone.
    t.replace(u',', u' ').replace(u'-', u' ');
    for (const QString& raw : t.split(u' ')) {
        const QString piece = vb::Trim(raw);
        if (piece.isEmpty()) continue;
        if (!allDigits(piece)) return false;
        // Leading zeros are allowed; anything longer than that is far above 45.
        QString n = piece;
        while (n.size() > 1 && n.startsWith(u'0')) n.remove(0, 1);
        // With at most two digits left, toInt cannot overflow; "007" arrives as "7", "00" as "0",
        // which the next check refuses.
        if (n.size() > 2) return false;
        const int value = n.toInt();
        if (value == 0 || value > 45) return false;
    }
    return true;
}

QDate DateOf(const QString& text) { return FormatService::german().parseDate(text); }

bool DateOk(const QString& text) {
    if (DateOf(text).isValid()) return true;
    if (vb::Trim(text).isEmpty()) return true;
    QString key = text;
    key.remove(u' ');
    return RowTexts::PlaceholderOffset(vb::Trim(UCase(key))).has_value();
}

bool VokaleOk(const QString& trimmed) {
    return !trimmed.contains(u'?') && !trimmed.contains(u'*') && !trimmed.contains(u' ');
}

bool ClassCodeOk(const QString& trimmed) {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+(?:\\.[0-9]+){0,2}")));
    return trimmed.isEmpty() || re.match(trimmed).hasMatch();
}

bool LandOk(const QString& trimmed) {
    if (trimmed.contains(u'?') || trimmed.contains(u'*')) return false;
    QString t = UCase(trimmed);
    t.replace(u',', u' ');
    for (const QString& piece : t.split(u' ')) {
        if (piece.isEmpty()) continue;
        // Only blanks and commas separate, so "DE-AT" is one piece of five characters and fails.
        if (piece.size() != 2) return false;
        for (QChar c : piece)
            if (c < u'A' || c > u'Z') return false;
    }
    return true;
}

bool OrGroupOk(const QString& value) {
    if (!value.contains(u'(') && !value.contains(u')')) return true;
    // Runs of blanks shrink to one, since the separator is compared with exactly one blank around
    // OR.
    QString v = value;
    while (v.contains(QStringLiteral("  "))) v.replace(QStringLiteral("  "), QStringLiteral(" "));
    if (!v.startsWith(u'(') || !v.endsWith(u')')) return false;
    bool inGroup = true;
    int count = 0;
    // Starts behind the first bracket. In "(A) OR (B)" the ")" at 2 ends the group, and the five
    // characters " OR (" lead from 3 to 8, where B is counted.
    qsizetype i = 1;
    while (i < v.size()) {
        const QChar c = v.at(i);
        if (inGroup) {
            if (c == u')') {
                if (count == 0) return false;
                inGroup = false;
            } else if (c == u'(') {
                return false;
            } else if (!vb::Trim(GetSuchString(QString(c))).isEmpty()) {
                ++count;
            }
            ++i;
        } else {
            if (UCase(v.mid(i, 5)) != QLatin1String(" OR (")) return false;
            i += 5;
            inGroup = true;
            count = 0;
        }
    }
    return !inGroup;
}

QString Vokale(const QString& value) {
    QString out;
    for (QChar c : UCase(value))
        if (QStringLiteral("AEIOUY").contains(c)) out += c;
    return out;
}

} // namespace hvx::ValueRules
