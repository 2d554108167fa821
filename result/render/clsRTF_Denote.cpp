// Marking of search terms in the finished body of a mark.
#include "result/render/RtfVisibleText.h"
#include "result/render/clsRTF.h"

#include "platform/Vb.h"

#include <optional>

namespace hvx {

namespace {

bool isDelimiter(QChar c) {
    static const QString delimiters = QStringLiteral(" ,.-!?()&+*;:_='\"\\/");
    return delimiters.contains(c);
}

class Marker {
public:
    Marker(QString& body, const QString& opening, const QString& closing)
        : m_body(body), m_opening(opening), m_closing(closing) {}

    // Marks `term` wherever it stands in the visible text from `from` (1-based body
    // position) to `last`; returns the number of marks. `grow` is called with the
    // inserted length after each mark, so that the caller's positions follow.
    template <typename Grow>
    int run(const QString& term, qint32 from, qint32& last, bool wholeWords, bool skipLanguageCodes, Grow grow) {
        int marked = 0;
        qsizetype pos = qMax<qint32>(from, 1);
        for (;;) {
            const QList<rtfvisible::Char> text = rtfvisible::scan(m_body);
            const qsizetype k = findFrom(text, term, pos);
            if (k < 0) return marked;
            const qint32 p = qint32(text[k].begin + 1);
            if (p > last) return marked;
            const qsizetype endK = k + term.size() - 1;
            if ((skipLanguageCodes && term.size() == 2 && languageCodeFollows(text, endK)) ||
                (wholeWords && !wordBounds(text, k, endK, p, last))) {
                pos = p + 1;
                continue;
            }
            const qsizetype begin = text[k].begin;
            const qsizetype end = text[endK].end;
            m_body.insert(end, m_closing);
            m_body.insert(begin, m_opening);
            const qint32 added = qint32(m_opening.size() + m_closing.size());
            last += added;
            grow(added);
            ++marked;
            // One character behind the closing text, as the original search went on.
            pos = end + added + 2;
        }
    }

private:
    // The visible character k..k+n-1 equal to `term` and written without anything
    // between them (a term never spans a paragraph or a formatting change).
    static qsizetype findFrom(const QList<rtfvisible::Char>& text, const QString& term, qsizetype pos) {
        const qsizetype n = term.size();
        for (qsizetype k = 0; k + n <= text.size(); ++k) {
            if (text[k].begin + 1 < pos) continue;
            bool same = true;
            for (qsizetype j = 0; j < n && same; ++j) {
                same = text[k + j].ch == term[j] && (j == 0 || text[k + j - 1].end == text[k + j].begin);
            }
            if (same) return k;
        }
        return -1;
    }

    static bool languageCodeFollows(const QList<rtfvisible::Char>& text, qsizetype endK) {
        static const QString dash = QStringLiteral(" - ");
        for (qsizetype j = 0; j < 3; ++j) {
            const qsizetype k = endK + 1 + j;
            if (k >= text.size() || text[k].ch != dash[j] || text[k - 1].end != text[k].begin) return false;
        }
        return true;
    }

    // The character a reader sees next to the hit: the neighbouring visible character
    // when it is written right there, otherwise the body's own character (the blank that
    // ends a control word, a backslash that starts one).
    QChar before(const QList<rtfvisible::Char>& text, qsizetype k) const {
        if (k > 0 && text[k - 1].end == text[k].begin) return text[k - 1].ch;
        return m_body[text[k].begin - 1];
    }
    std::optional<QChar> after(const QList<rtfvisible::Char>& text, qsizetype endK) const {
        const qsizetype end = text[endK].end;
        if (end >= m_body.size()) return std::nullopt; // the end of the body is no delimiter
        if (endK + 1 < text.size() && text[endK + 1].begin == end) return text[endK + 1].ch;
        return m_body[end];
    }

    bool wordBounds(const QList<rtfvisible::Char>& text, qsizetype k, qsizetype endK, qint32 p, qint32 last) const {
        auto delimitedAfter = [&] {
            const auto c = after(text, endK);
            return c && isDelimiter(*c);
        };
        if (p > 1 && p < last) return isDelimiter(before(text, k)) && delimitedAfter();
        if (p == 1 && p < last) return delimitedAfter();
        if (p > 1) return isDelimiter(before(text, k));
        return false;
    }

    QString& m_body;
    const QString& m_opening;
    const QString& m_closing;
};

} // namespace

void clsRTF::Denote(const QString& terms, bool wholeWords, bool bold, qint32 colour, qint32& start1, qint32& end1,
                    qint32& start2, qint32& end2) {
    if (start1 == 0) start1 = 1;
    if (end1 == 0) end1 = qint32(m_body.size());
    if (end2 == 0 && start2 > 0) end2 = end1;

    m_colours[0] = QStringLiteral("\\red0\\green0\\blue0;");
    m_colours[1] = QStringLiteral("\\red255\\green0\\blue0;");
    m_colours[2] = QStringLiteral("\\red0\\green0\\blue255;");
    m_colours[3] = QStringLiteral("\\red0\\green155\\blue0;");
    m_colours[4] = QStringLiteral("\\red255\\green255\\blue255;");

    QString opening, closing;
    switch (colour) {
    case 0: opening = QStringLiteral("\\cf0"); break;
    case 255: opening = QStringLiteral("\\cf1"); break;
    case 65280: opening = QStringLiteral("\\cf3"); break;
    case 16711680: opening = QStringLiteral("\\cf2"); break;
    case 16777215: opening = QStringLiteral("\\cf4"); break;
    default: break;
    }
    if (!opening.isEmpty()) closing = QStringLiteral("\\cf0");
    if (bold) {
        opening.prepend(QStringLiteral("\\b"));
        closing.prepend(QStringLiteral("\\b0"));
    }
    // Each mark ends with the blank that closes its last control word, so that it never
    // runs into the term ("\bABC") or swallows the blank behind it.
    if (!opening.isEmpty()) opening += u' ';
    if (!closing.isEmpty()) closing += u' ';

    Marker marker(m_body, opening, closing);
    QString rest = terms;
    while (!rest.isEmpty()) {
        QString term;
        const qsizetype comma = rest.indexOf(u',');
        if (comma < 0) {
            term = vb::Trim(rest);
            rest.clear();
        } else {
            term = vb::Trim(rest.left(comma));
            rest = vb::Trim(rest.mid(comma + 1));
        }
        if (term.isEmpty()) continue;

        const int marked = marker.run(term, start1, end1, wholeWords, true, [](qint32) {});
        if (marked == 0 || start2 <= 0) continue;
        marker.run(term, start2, end2, wholeWords, false, [&](qint32 added) {
            start1 += added;
            end1 += added;
        });
    }
}

} // namespace hvx
