#pragma once
// Output files as real readers see them: a PDF read back by poppler's tools, word by word
// with the box each word stands in (pdftotext -bbox), and run by run with the size of its
// font (pdftohtml -xml). Positions judge a layout whatever fonts the machine lays a page
// out in; the layout text's character grid depends on the fonts' widths.

#include <QHash>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <string>

namespace pdfreading {

// The standard output of `program`; empty when it could not run.
inline QString runProgram(const QString& program, const QStringList& args, int timeoutMs = 60000) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(timeoutMs);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString xmlUnescape(QString text) {
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&#34;"), QStringLiteral("\"")).replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    return text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

// A word of a PDF page where a reader puts it, in points from the page's top left.
struct Word {
    QString text;
    double xMin, yMin, xMax, yMax;
};
using Line = QList<Word>;

inline QString lineText(const Line& line) {
    QStringList words;
    for (const Word& w : line) words << w.text;
    return words.join(u' ');
}

// The lines of a PDF as pdftotext's word boxes give them: on each page, words whose boxes
// share their bottom edge within a point and a half, from left to right.
inline QList<Line> pdfLines(const QString& pdf) {
    const QString html = runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([-\\d.]+)\" yMin=\"([-\\d.]+)\" xMax=\"([-\\d.]+)\" yMax=\"([-\\d.]+)\">([^<]*)</word>"));
    QList<Line> lines;
    for (const QString& page : html.split(QStringLiteral("<page "))) {
        QList<Word> words;
        for (auto it = word.globalMatch(page); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            words << Word{xmlUnescape(m.captured(5)), m.captured(1).toDouble(), m.captured(2).toDouble(),
                          m.captured(3).toDouble(), m.captured(4).toDouble()};
        }
        std::stable_sort(words.begin(), words.end(), [](const Word& a, const Word& b) { return a.yMax < b.yMax; });
        const qsizetype first = lines.size();
        for (const Word& w : words) {
            if (lines.size() == first || w.yMax - lines.last().first().yMax > 1.5) lines.append(Line{});
            lines.last() << w;
        }
        for (qsizetype i = first; i < lines.size(); ++i)
            std::sort(lines[i].begin(), lines[i].end(), [](const Word& a, const Word& b) { return a.xMin < b.xMin; });
    }
    return lines;
}

// The lines with each word's box, for a failure message.
inline std::string describe(const QList<Line>& lines) {
    std::string out;
    for (const Line& line : lines) {
        for (const Word& w : line)
            out += QStringLiteral("%1[%2-%3] ").arg(w.text).arg(w.xMin, 0, 'f', 1).arg(w.xMax, 0, 'f', 1).toStdString();
        out += QStringLiteral("@%1\n").arg(line.first().yMax, 0, 'f', 1).toStdString();
    }
    return out;
}

// A run of text on one line of a PDF page in one font, and that font's size in points.
struct SizedText {
    QString text;
    int size = 0;
};

// The runs of a PDF as pdftohtml reads them: a run ends where the font or the line changes.
inline QList<SizedText> pdfSizedTexts(const QString& pdf) {
    const QString xml = runProgram(QStringLiteral("pdftohtml"),
                                   {QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-q"), QStringLiteral("-zoom"),
                                    QStringLiteral("1"), QStringLiteral("-stdout"), pdf});
    static const QRegularExpression fontSpec(QStringLiteral("<fontspec id=\"(\\d+)\" size=\"(\\d+)\""));
    static const QRegularExpression run(QStringLiteral("<text [^>]*font=\"(\\d+)\"[^>]*>(.*)</text>"));
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QHash<QString, int> sizes;
    for (auto it = fontSpec.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        sizes.insert(m.captured(1), m.captured(2).toInt());
    }
    QList<SizedText> out;
    for (auto it = run.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out << SizedText{xmlUnescape(QString(m.captured(2)).remove(tag)), sizes.value(m.captured(1))};
    }
    return out;
}

} // namespace pdfreading
