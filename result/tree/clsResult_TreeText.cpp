// Text comparisons of the grouping by search check. Every replacement runs over the
// whole text, left to right, and compares characters exactly.

#include "platform/Ansi.h"
#include "platform/Vb.h"
#include "result/model/clsResult.h"
#include "result/tree/TreeBuild.h"

namespace hvx {

namespace {

// Steps 1 to 3 of the vowel sequence; blanks stay.
QString reduceToVowels(const QString& text) {
    QString s;
    s.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool upperConsonant =
            u >= u'A' && u <= u'Z' && u != u'A' && u != u'E' && u != u'I' && u != u'O' && u != u'U';
        if (upperConsonant || (u >= u'0' && u <= u'9') || u == u'ß') continue;
        if (u == u'Ü')
            s += QStringLiteral("UE");
        else if (u == u'Ö')
            s += QStringLiteral("OE");
        else if (u == u'Ä')
            s += QStringLiteral("AE");
        else
            s += c;
    }
    return s;
}

} // namespace

QString clsResult::NormalizeMarke(const QString& text) {
    QString s = UCase(text);
    s.remove(QStringLiteral("<FIG>"));
    s.replace(u'Ü', QStringLiteral("UE"));
    s.replace(u'Ö', QStringLiteral("OE"));
    s.replace(u'Ä', QStringLiteral("AE"));
    s.replace(u'ß', QStringLiteral("SS"));
    static const QString removed = QStringLiteral("'-,:;.?!$§%&/()=\\{}[]*+~#<>|^°");
    s.removeIf([](QChar c) { return removed.contains(c); });
    // One pass only: three blanks in a row become two.
    s.replace(QStringLiteral("  "), QStringLiteral(" "));
    return vb::Trim(s);
}

QString clsResult::GetVokalfolge(const QString& text) {
    QString s = reduceToVowels(text);
    s.remove(u' ');
    return s;
}

bool clsResult::IsGleicheVokalfolge(const QString& first, const QString& second) {
    const QString a = reduceToVowels(first);
    const QString b = reduceToVowels(second);
    return a.size() > 1 && vb::Trim(a) == vb::Trim(b);
}

} // namespace hvx
