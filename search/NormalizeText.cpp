#include "search/NormalizeText.h"

#include "common/SearchFold.h"

#include <QStringList>

namespace hvx::modUmwandlung {

namespace {

// The search form's fold table, except that the wildcards and the euro sign become blanks:
// the single-mark check compares words, not patterns, and its word index was written with
// the euro sign as a separator. Characters outside the table stay as they are.
void appendFolded(QString& s, QChar ch) {
    if (ch == u'*' || ch == u'?' || ch == QChar(0x20AC)) {
        s += u' ';
        return;
    }
    const QLatin1StringView r = searchfold::replacement(ch);
    if (r.isNull()) s += ch;
    else s += r;
}

} // namespace

QString NormalizeText(const QString& text, bool join) {
    QString s;
    s.reserve(text.size());
    for (QChar ch : text) appendFolded(s, ch);
    auto trimBlanks = [](const QString& v) {
        qsizetype a = 0, e = v.size();
        while (a < e && v.at(a) == u' ') ++a;
        while (e > a && v.at(e - 1) == u' ') --e;
        return v.mid(a, e - a);
    };
    s = trimBlanks(s);
    while (s.contains(QLatin1String("  "))) s.replace(QStringLiteral("  "), QStringLiteral(" "));
    if (join) {
        QString out;
        qsizetype previous = 0;
        for (const QString& w : s.split(u' ')) {
            if (w.size() == 1 && previous == 1) out += w;
            else out += u' ' + w;
            previous = w.size();
        }
        s = trimBlanks(out);
    }
    s = u' ' + s + u' ';
    s.replace(QStringLiteral(" \x01 "), QStringLiteral(" "));
    return trimBlanks(s);
}

} // namespace hvx::modUmwandlung
