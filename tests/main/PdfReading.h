#pragma once
// Output files as real readers see them: a PDF read back by poppler's tools, word by word
// with the box each word stands in (pdftotext -bbox), and the size a word was set in, read
// from its box and its font's metrics. Positions judge a layout whatever fonts the machine
// lays a page out in; the layout text's character grid depends on the fonts' widths.

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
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

// The words of each page of a PDF, with their boxes, as pdftotext gives them.
inline QList<QList<Word>> pdfPageWords(const QString& pdf) {
    const QString html = runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([-\\d.]+)\" yMin=\"([-\\d.]+)\" xMax=\"([-\\d.]+)\" yMax=\"([-\\d.]+)\">([^<]*)</word>"));
    QList<QList<Word>> pages;
    const QStringList parts = html.split(QStringLiteral("<page "));
    for (qsizetype i = 1; i < parts.size(); ++i) {
        QList<Word> words;
        for (auto it = word.globalMatch(parts[i]); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            words << Word{xmlUnescape(m.captured(5)), m.captured(1).toDouble(), m.captured(2).toDouble(),
                          m.captured(3).toDouble(), m.captured(4).toDouble()};
        }
        pages << words;
    }
    return pages;
}

// The lines of a PDF as pdftotext's word boxes give them: on each page, words whose boxes
// share their bottom edge within a point and a half, from left to right.
inline QList<Line> pdfLines(const QString& pdf) {
    QList<Line> lines;
    for (QList<Word> words : pdfPageWords(pdf)) {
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

// The width in points of the first page of a PDF; 0 when it cannot be read.
inline double pdfPageWidth(const QString& pdf) {
    const QString html = runProgram(QStringLiteral("pdftotext"),
                                    {QStringLiteral("-bbox"), QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    static const QRegularExpression page(QStringLiteral("<page width=\"([\\d.]+)\""));
    return page.match(html).captured(1).toDouble();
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

// The size in points at which a reader set `word` in `family`: the width of the word's box
// over the width the family's own metrics give the text at one point. pdftotext measures a
// box by the advances of its glyphs, whatever kind of font the reader embedded (a browser
// embeds an OpenType CFF font as a Type 3 font, whose size other tools read by their own
// measure), so this reads the size the reader laid the word out in. Some readers kern pairs
// of glyphs ("11" in some families) and some do not: of the two readings, the one nearer
// `expected`. 0 when `family` is not installed here.
inline double sizeByWidth(const Word& word, const QString& family, double expected) {
    QFont font(family);
    font.setPixelSize(1000);
    font.setHintingPreference(QFont::PreferNoHinting);
    // The font database names a family that the machine has from two foundries with the
    // foundry in brackets after it.
    if (QFontInfo(font).family().section(QStringLiteral(" ["), 0, 0) != family) return 0;
    QString text = word.text;
    text.replace(QChar(QChar::Nbsp), u' ');
    double best = 0;
    for (bool kerning : {true, false}) {
        font.setKerning(kerning);
        const double em = QFontMetricsF(font).horizontalAdvance(text) / 1000;
        const double size = em > 0 ? (word.xMax - word.xMin) / em : 0;
        if (qAbs(size - expected) < qAbs(best - expected)) best = size;
    }
    return best;
}

} // namespace pdfreading
