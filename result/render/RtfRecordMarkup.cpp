#include "result/render/RtfRecordMarkup.h"

#include <QSet>

namespace hvx::rtfmarkup {

namespace {

constexpr int kMaxDepth = 16;

bool isSafeWord(const QString& word) {
    static const QSet<QString> safe = {
        QStringLiteral("par"), QStringLiteral("line"), QStringLiteral("tab"),    QStringLiteral("b"),
        QStringLiteral("i"),   QStringLiteral("ul"),   QStringLiteral("ulnone"), QStringLiteral("fi"),
        QStringLiteral("li"),  QStringLiteral("ri"),   QStringLiteral("ql"),     QStringLiteral("qr"),
        QStringLiteral("qc"),  QStringLiteral("qj"),   QStringLiteral("fs"),     QStringLiteral("u"),
        QStringLiteral("sa"),  QStringLiteral("sb"),   QStringLiteral("tx"),
    };
    return safe.contains(word);
}

// Control words that open a group whose content is not text to show.
bool isDestination(const QString& word) {
    static const QSet<QString> destinations = {
        QStringLiteral("object"),   QStringLiteral("pict"),       QStringLiteral("fldinst"),
        QStringLiteral("fonttbl"),  QStringLiteral("colortbl"),   QStringLiteral("stylesheet"),
        QStringLiteral("info"),     QStringLiteral("header"),     QStringLiteral("footer"),
        QStringLiteral("footnote"), QStringLiteral("objdata"),    QStringLiteral("datafield"),
        QStringLiteral("xmlnstbl"), QStringLiteral("listtable"),  QStringLiteral("themedata"),
        QStringLiteral("nonshppict"), QStringLiteral("shppict"), QStringLiteral("result"),
    };
    return destinations.contains(word);
}

bool isLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

struct Token {
    enum Kind { Text, Open, Close, Word, Symbol } kind;
    qsizetype begin;
    qsizetype end;   // one past the token, delimiter blank included
    QString word;    // control word name, or the symbol character
    qint64 param = 0;
};

class Lexer {
public:
    explicit Lexer(const QString& s) : m_s(s) {}
    bool atEnd() const { return m_i >= m_s.size(); }
    Token next() {
        const qsizetype n = m_s.size();
        const qsizetype b = m_i;
        const QChar c = m_s.at(m_i);
        if (c == u'{') return {Token::Open, b, ++m_i, {}};
        if (c == u'}') return {Token::Close, b, ++m_i, {}};
        if (c != u'\\') {
            ++m_i;
            return {Token::Text, b, m_i, {}};
        }
        if (m_i + 1 >= n) return {Token::Symbol, b, ++m_i, {}};
        const QChar d = m_s.at(m_i + 1);
        if (!isLetter(d)) {
            m_i += 2;
            if (d == u'\'') m_i = qMin(m_i + 2, n);
            return {Token::Symbol, b, m_i, QString(d)};
        }
        qsizetype j = m_i + 1;
        while (j < n && isLetter(m_s.at(j)) && j - m_i <= 32) ++j;
        Token t{Token::Word, b, j, m_s.mid(m_i + 1, j - m_i - 1)};
        bool negative = false;
        if (j < n && m_s.at(j) == u'-') {
            negative = true;
            ++j;
        }
        const qsizetype digits = j;
        while (j < n && m_s.at(j).isDigit() && j - digits < 10) t.param = t.param * 10 + (m_s.at(j++).unicode() - u'0');
        if (negative) t.param = -t.param;
        if (j < n && m_s.at(j) == u' ') ++j;
        t.end = m_i = j;
        return t;
    }
    // Passes over `count` characters (the data of \bin).
    void skip(qint64 count) { m_i = qMin<qsizetype>(m_s.size(), m_i + qsizetype(qMax<qint64>(0, count))); }

private:
    const QString& m_s;
    qsizetype m_i = 0;
};

} // namespace

QString safeSubset(const QString& markup) {
    QString out;
    out.reserve(markup.size());
    Lexer lex(markup);
    int depth = 0;
    int skipUntil = -1;     // inside a dropped group: the depth at which it closes
    bool groupStart = false; // the last token opened a group
    bool openShown = false;  // the dropped group's opening brace is in the output
    while (!lex.atEnd()) {
        const Token t = lex.next();
        const QStringView raw = QStringView(markup).mid(t.begin, t.end - t.begin);
        const bool first = groupStart;
        groupStart = false;
        switch (t.kind) {
        case Token::Open:
            ++depth;
            groupStart = true;
            if (skipUntil < 0 && depth > kMaxDepth) {
                skipUntil = depth;
                openShown = false;
            }
            if (skipUntil < 0) out += raw;
            break;
        case Token::Close:
            if (depth == 0) break; // an unbalanced brace shows nothing
            if (skipUntil < 0) out += raw;
            if (depth == skipUntil) {
                if (openShown) out += raw;
                skipUntil = -1;
            }
            --depth;
            break;
        case Token::Text:
            if (skipUntil < 0) out += raw;
            break;
        case Token::Symbol:
            if (t.word == u"*" && first && skipUntil < 0) {
                skipUntil = depth;
                out.chop(1); // the group's opening brace
                openShown = false;
            } else if (skipUntil < 0 && (t.word == u"\\" || t.word == u"{" || t.word == u"}" || t.word == u"'" ||
                                          t.word == u"~" || t.word == u"-" || t.word == u"_")) {
                out += raw;
            }
            break;
        case Token::Word:
            if (t.word == u"bin") {
                lex.skip(t.param);
            } else if (skipUntil < 0 && isDestination(t.word)) {
                // The group goes as a whole: its opening brace is taken back when it
                // stands right before, else the rest of the group goes and its closing
                // brace stays. At the top level everything after it goes.
                skipUntil = depth;
                openShown = !first && depth > 0;
                if (first) out.chop(1);
            } else if (skipUntil < 0 && isSafeWord(t.word)) {
                out += raw;
            }
            break;
        }
    }
    return out;
}

} // namespace hvx::rtfmarkup
