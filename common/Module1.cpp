/*
 * Strips one repeated character from the ends of a text by moving two indexes inward and copying
 * once.
 */
#include "common/Module1.h"

namespace hvx::Module1 {

QString TrimChar(const QString& text, QString& seite, QString& zeichen) {
    if (seite.isEmpty()) seite = QStringLiteral("B");
    seite = seite.toUpper();
    if (seite != u"L" && seite != u"T" && seite != u"B") return text;
    if (zeichen.isEmpty()) zeichen = QStringLiteral(" ");
    if (zeichen.size() != 1) return text;
    const QChar c = zeichen.at(0);
    // `end` is exclusive: "xxaxx" with "x" and "B" stops at 2 and 3, giving "a".
    qsizetype begin = 0, end = text.size();
    if (seite != u"T")
        while (begin < end && text.at(begin) == c) ++begin;
    if (seite != u"L")
        while (end > begin && text.at(end - 1) == c) --end;
    return text.mid(begin, end - begin);
}

} // namespace hvx::Module1
