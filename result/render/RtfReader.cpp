/*
 * Turns rich text into the content of a QTextDocument in one pass. Braces save and restore a State
 * that holds the formatting and the current destination; control words change that state, and the
 * destination decides whether a character becomes text, a font name, a colour entry or picture
 * data. Text gathers in a run that is inserted when the format changes or the paragraph ends, so
 * tables must come before the text that uses them. A passed limit sets the outcome, which stops
 * the loop and leaves what was read so far in the document.
 */
#include "result/render/RtfReader.h"

#include "result/render/RtfPicture.h"

#include "platform/Ansi.h"

#include <QColor>
#include <QMap>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>

namespace hvx {

namespace {

constexpr int kMaxTableEntries = 4096;
constexpr int kMaxTabStops = 64;
constexpr qint64 kMaxTwips = 31680; // 22 inches: beyond any page
constexpr double kTwipsPerPixel = 15.0; // documents are laid out at 96 DPI

// Says where plain characters go. It is part of State, so the closing brace of a group brings back
// the destination around it.
enum class Dest { Text, Skip, FontTable, ColourTable, Picture };

// Font and colour are numbers into the document's tables, looked up in charFormat; -1 means none
// chosen. Comparing two of these decides where one run ends and the next begins.
struct CharState {
    int font = -1;
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int colour = -1;
    bool operator==(const CharState&) const = default;
};

struct TabStop {
    int twips = 0;
    QTextOption::TabType type = QTextOption::LeftTab;
};

struct ParaState {
    Qt::Alignment align = Qt::AlignLeft;
    int firstIndent = 0;
    int leftIndent = 0;
    int rightIndent = 0;
    QList<TabStop> tabs;
    // The kind of the tab stop that the next \tx sets.
    QTextOption::TabType nextTab = QTextOption::LeftTab;
    bool borderTop = false;
    bool borderBottom = false;
};

struct State {
    CharState ch;
    ParaState para;
    Dest dest = Dest::Text;
    int uc = 1;
    bool ownsPicture = false; // the group that opened the picture ends it
};

struct Picture {
    qint64 scaleX = 100, scaleY = 100;
    qint64 widthHimetric = 0, heightHimetric = 0;
    qint64 goalWidth = 0, goalHeight = 0;
    bool metafile = false;
    QString otherFormat;
    QByteArray bytes;
    // The first hex digit of a pair while it waits for the second, or -1; kept here so that a line
    // break may fall between the two.
    int nibble = -1;
    bool overflow = false;
};

bool isLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
int hexValue(QChar c) {
    if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
    return -1;
}

const QMap<QString, Dest>& destinations() {
    static const QMap<QString, Dest> map = [] {
        QMap<QString, Dest> m;
        m.insert(QStringLiteral("fonttbl"), Dest::FontTable);
        m.insert(QStringLiteral("colortbl"), Dest::ColourTable);
        m.insert(QStringLiteral("pict"), Dest::Picture);
        // A field's instruction is skipped, but its result word is not listed, so the text a field
        // shows is read like other text.
        for (const char* skip : {"stylesheet", "info", "object", "fldinst", "header", "headerl", "headerr", "headerf",
                                 "footer", "footerl", "footerr", "footerf", "footnote", "listtable", "listoverridetable",
                                 "rsidtbl", "xmlnstbl", "themedata", "colorschememapping", "datastore", "latentstyles",
                                 "filetbl", "revtbl", "generator", "pgdsctbl", "pntxta", "pntxtb", "template"})
            m.insert(QString::fromLatin1(skip), Dest::Skip);
        return m;
    }();
    return map;
}

// Keeps references to the text, the document and the limits, so these must outlive it. Made for a
// single run(), since the tables and counters are not reset.
class Parser {
public:
    Parser(const QString& s, QTextDocument& doc, const RtfReadLimits& limits)
        : m_s(s), m_doc(doc), m_cursor(&doc), m_limits(limits) {}

    RtfReadResult run() {
        // One edit: the document's layout and its listeners see the finished text once,
        // not every run as it is added (which made a read quadratic in its runs).
        m_cursor.beginEditBlock();
        qsizetype i = 0;
        const qsizetype n = m_s.size();
        while (i < n && m_result.outcome == RtfReadOutcome::Ok) {
            const QChar c = m_s[i];
            if (c == u'{') {
                m_skipFallback = 0;
                // Tested before the push, so the stack holds at most maxDepth saved states.
                if (m_stack.size() >= m_limits.maxDepth) {
                    m_result.outcome = RtfReadOutcome::TooDeep;
                    m_result.dropped << QStringLiteral("groups nested deeper than %1: the rest is not read")
                                            .arg(m_limits.maxDepth);
                    break;
                }
                m_stack.append(m_st);
                // The inner group inherits formatting and destination, but not the duty to finish
                // a picture; otherwise a nested group inside picture data would end it too early.
                m_st.ownsPicture = false;
                ++i;
            } else if (c == u'}') {
                m_skipFallback = 0;
                endGroup();
                ++i;
            } else if (c == u'\\') {
                i = control(i);
            } else if (c == u'\r' || c == u'\n') {
                ++i;
            } else {
                if (m_skipFallback > 0) --m_skipFallback;
                else character(c);
                ++i;
            }
        }
        // Also reached after an early stop, so a run still waiting when the nesting grew too deep
        // can reach the document.
        finish();
        m_cursor.endEditBlock();
        return m_result;
    }

private:
    // Takes the position of a backslash and returns that of the next unread character. A backslash
    // at the very end returns the length, which ends the loop.
    qsizetype control(qsizetype i) {
        const qsizetype n = m_s.size();
        if (i + 1 >= n) return n;
        const QChar next = m_s[i + 1];
        if (!isLetter(next)) return symbol(i);

        qsizetype j = i + 1;
        while (j < n && isLetter(m_s[j])) ++j;
        const QString word = m_s.mid(i + 1, qMin<qsizetype>(j - i - 1, 32));
        bool negative = false;
        bool hasNumber = false;
        qint64 number = 0;
        const qsizetype numberStart = j;
        if (j < n && m_s[j] == u'-') {
            negative = true;
            ++j;
        }
        while (j < n && isDigit(m_s[j])) {
            // Further digits are consumed but no longer added, so the value stays below 10^12 and
            // cannot overflow before it is clamped to 32 bits.
            if (number < 100000000000LL) number = number * 10 + (m_s[j].unicode() - u'0');
            hasNumber = true;
            ++j;
        }
        if (!hasNumber) {
            // A hyphen without digits is text and not a sign, so reading resumes at the hyphen.
            j = numberStart;
            negative = false;
        }
        // One blank belongs to the control word and disappears; a second one is text.
        if (j < n && m_s[j] == u' ') ++j;
        number = std::clamp<qint64>(negative ? -number : number, -2147483648LL, 2147483647LL);

        if (m_skipFallback > 0) {
            m_skipFallback = 0;
            if (word == u"par" || word == u"tab" || word == u"line") return j; // the fallback of a \u
        }
        // Handled here because it moves the reading position. The raw bytes may contain braces and
        // backslashes, so they are stepped over in skipped groups too.
        if (word == u"bin") return binary(j, hasNumber ? number : 0);
        keyword(word, hasNumber, number);
        return j;
    }

    qsizetype symbol(qsizetype i) {
        const QChar c = m_s[i + 1];
        if (c == u'\'') {
            const int hi = i + 2 < m_s.size() ? hexValue(m_s[i + 2]) : -1;
            const int lo = i + 3 < m_s.size() ? hexValue(m_s[i + 3]) : -1;
            // Without two hex digits just the backslash and the quote are dropped; what follows is
            // read as usual.
            if (hi < 0 || lo < 0) return i + 2;
            if (m_skipFallback > 0) --m_skipFallback;
            else character(fromAnsiChar(uchar(hi * 16 + lo)));
            return i + 4;
        }
        m_skipFallback = 0;
        switch (c.unicode()) {
        case u'\\':
        case u'{':
        case u'}': character(c); break;
        case u'~': character(QChar(0x00A0)); break;
        case u'_': character(QChar(0x2011)); break;
        // Acts on the rest of the group: keyword() returns at once while skipping, so a
        // destination word after the star cannot switch it back.
        case u'*': m_st.dest = Dest::Skip; break; // no starred destination is shown
        case u'\r':
        case u'\n':
            if (m_st.dest == Dest::Text) paragraph();
            break;
        default: break; // \- and the rest show nothing
        }
        return i + 2;
    }

    qsizetype binary(qsizetype from, qint64 count) {
        // Clamped to the text that is left, so a negative count takes nothing and an oversized one
        // stops at the end.
        const qsizetype end = from + qsizetype(std::clamp<qint64>(count, 0, m_s.size() - from));
        if (m_st.dest == Dest::Picture && !m_pict.overflow) {
            for (qsizetype k = from; k < end; ++k) pictureByte(uchar(m_s[k].unicode() & 0xFF));
        }
        return end;
    }

    void keyword(const QString& w, bool hasNumber, qint64 number) {
        // A switch without a number or with a nonzero one turns on, with 0 it turns off: \b and
        // \b1 start bold, \b0 ends it.
        const bool on = !hasNumber || number != 0;
        if (m_st.dest == Dest::Skip) return;
        if (auto d = destinations().constFind(w); d != destinations().cend()) {
            startDestination(*d);
            return;
        }
        switch (m_st.dest) {
        case Dest::FontTable:
            if (w == u"f" && hasNumber) {
                // A new number starts the next entry, so a name not yet closed by a semicolon is
                // stored under the old number first.
                commitFont();
                m_fontNumber = int(number);
            }
            return;
        case Dest::ColourTable:
            if (w == u"red") m_red = int(std::clamp<qint64>(number, 0, 255));
            else if (w == u"green") m_green = int(std::clamp<qint64>(number, 0, 255));
            else if (w == u"blue") m_blue = int(std::clamp<qint64>(number, 0, 255));
            else return;
            m_colourGiven = true;
            return;
        case Dest::Picture: pictureKeyword(w, number); return;
        default: break;
        }

        CharState& ch = m_st.ch;
        ParaState& para = m_st.para;
        auto twips = [number] { return int(qBound(-kMaxTwips, number, kMaxTwips)); };
        if (w == u"par") paragraph();
        else if (w == u"tab") character(u'\t');
        else if (w == u"line") character(QChar(QChar::LineSeparator));
        else if (w == u"plain") ch = CharState{m_defaultFont};
        else if (w == u"b") ch.bold = on;
        else if (w == u"i") ch.italic = on;
        else if (w == u"ul") ch.underline = on;
        else if (w == u"ulnone") ch.underline = false;
        else if (w == u"f") ch.font = int(number);
        else if (w == u"fs") ch.halfPoints = hasNumber ? int(std::clamp<qint64>(number, 2, 3276)) : 24;
        else if (w == u"cf") ch.colour = int(number);
        else if (w == u"ql") para.align = Qt::AlignLeft;
        else if (w == u"qr") para.align = Qt::AlignRight;
        else if (w == u"qc") para.align = Qt::AlignHCenter;
        else if (w == u"qj") para.align = Qt::AlignJustify;
        else if (w == u"fi") para.firstIndent = twips();
        else if (w == u"li") para.leftIndent = twips();
        else if (w == u"ri") para.rightIndent = twips();
        else if (w == u"tqr") para.nextTab = QTextOption::RightTab;
        else if (w == u"tqc") para.nextTab = QTextOption::CenterTab;
        else if (w == u"tqdec") para.nextTab = QTextOption::DelimiterTab;
        else if (w == u"tx") {
            // The kind is given before the position: \tqr\tx3000 makes a right tab at 3000 twips.
            // It then falls back to left, even if the stop itself was not taken.
            if (para.tabs.size() < kMaxTabStops && number > 0) para.tabs.append(TabStop{twips(), para.nextTab});
            para.nextTab = QTextOption::LeftTab;
        } else if (w == u"brdrt") para.borderTop = true;
        else if (w == u"brdrb") para.borderBottom = true;
        else if (w == u"pard") para = ParaState{};
        else if (w == u"u" && hasNumber) {
            // The number is a signed 16-bit value, so codes above 32767 arrive negative: -3913
            // becomes 61623, or 0xF0B7.
            character(QChar(char16_t(quint16(qint16(number)))));
            // Set after the character is added, so that the count applies to what follows it.
            m_skipFallback = m_st.uc;
        } else if (w == u"uc") m_st.uc = int(std::clamp<qint64>(number, 0, 10));
        else if (w == u"deff") m_defaultFont = int(number);
        else if (w == u"emdash") character(QChar(0x2014));
        else if (w == u"endash") character(QChar(0x2013));
        else if (w == u"bullet") character(QChar(0x2022));
        else if (w == u"lquote") character(QChar(0x2018));
        else if (w == u"rquote") character(QChar(0x2019));
        else if (w == u"ldblquote") character(QChar(0x201C));
        else if (w == u"rdblquote") character(QChar(0x201D));
        // every other word is passed over, as readers of this format do
    }

    void startDestination(Dest d) {
        if (d == Dest::Picture) {
            // A repeated \pict inside picture data is passed over, as starting afresh would throw
            // away the bytes already gathered.
            if (m_st.dest == Dest::Picture) return;
            m_pict = Picture{};
            m_st.ownsPicture = true;
        }
        if (d == Dest::FontTable) m_fontNumber = -1;
        m_st.dest = d;
    }

    // A word ending in "blip", such as pngblip, is kept as the format's name, which finishPicture
    // uses in its message when no metafile word was given.
    void pictureKeyword(const QString& w, qint64 number) {
        const qint64 size = std::clamp<qint64>(number, 0, 10000000);
        if (w == u"picscalex") m_pict.scaleX = std::clamp<qint64>(number, 1, 1000);
        else if (w == u"picscaley") m_pict.scaleY = std::clamp<qint64>(number, 1, 1000);
        else if (w == u"picw") m_pict.widthHimetric = size;
        else if (w == u"pich") m_pict.heightHimetric = size;
        else if (w == u"picwgoal") m_pict.goalWidth = size;
        else if (w == u"pichgoal") m_pict.goalHeight = size;
        else if (w == u"wmetafile") m_pict.metafile = true;
        else if (w.endsWith(u"blip") || w == u"wbitmap" || w == u"dibitmap" || w == u"macpict") m_pict.otherFormat = w;
    }

    void pictureByte(uchar b) {
        // The count runs over the whole document and is not reset per picture, so the limit covers
        // the pictures together.
        if (m_pictureBytes >= m_limits.maxPictureBytes) {
            m_pict.overflow = true;
            return;
        }
        m_pict.bytes.append(char(b));
        ++m_pictureBytes;
    }

    void character(QChar c) {
        switch (m_st.dest) {
        case Dest::Text:
            // The order matters: opening the block and flushing both insert the old run under
            // m_runState, which may take the new format only afterwards.
            openPendingBlock();
            if (!(m_st.ch == m_runState)) flush();
            m_runState = m_st.ch;
            m_run += c;
            m_contentInBlock = true;
            break;
        case Dest::FontTable:
            if (c == u';') commitFont();
            else if (m_fontName.size() < 256) m_fontName += c;
            break;
        case Dest::ColourTable:
            if (c == u';') {
                // An entry without any colour word, like the empty first one in many tables, is
                // stored as an invalid colour. It keeps the numbering intact and differs from a
                // black entry written out with zeros.
                if (m_colours.size() < kMaxTableEntries)
                    m_colours.append(m_colourGiven ? QColor(m_red, m_green, m_blue) : QColor());
                m_red = m_green = m_blue = 0;
                m_colourGiven = false;
            }
            break;
        case Dest::Picture: {
            if (m_pict.overflow) break;
            const int v = hexValue(c);
            // Blanks and line breaks between hex digits fall out here without disturbing a waiting
            // first digit.
            if (v < 0) break;
            if (m_pict.nibble < 0) {
                m_pict.nibble = v;
            } else {
                pictureByte(uchar(m_pict.nibble * 16 + v));
                m_pict.nibble = -1;
            }
            break;
        }
        case Dest::Skip: break;
        }
    }

    // Called at a semicolon, before the next font number and at the end of a group. After a
    // semicolon the name is empty, so the later calls store nothing twice.
    void commitFont() {
        const QString name = m_fontName.trimmed();
        if (m_fontNumber >= 0 && !name.isEmpty() && m_fonts.size() < kMaxTableEntries) m_fonts.insert(m_fontNumber, name);
        m_fontName.clear();
    }

    void endGroup() {
        if (m_stack.isEmpty()) return; // a stray closing brace
        // Both steps need the inner state, and finishPicture looks at the top of the stack for the
        // surrounding group, so the state is restored last.
        if (m_st.dest == Dest::FontTable) commitFont();
        if (m_st.ownsPicture) finishPicture();
        m_st = m_stack.takeLast();
    }

    void finishPicture() {
        // Counted before the checks, so a dropped picture uses up a number too and the messages
        // match the order in the text.
        const int number = ++m_pictureCount;
        if (m_pict.overflow) {
            m_result.dropped << QStringLiteral("picture %1: larger than the reader takes").arg(number);
            return;
        }
        if (!m_pict.metafile) {
            m_result.dropped << QStringLiteral("picture %1: format %2 is not read")
                                    .arg(number)
                                    .arg(m_pict.otherFormat.isEmpty() ? QStringLiteral("unknown") : m_pict.otherFormat);
            return;
        }
        QString error;
        const QImage image = rtfpicture::readMetafile(m_pict.bytes, &error);
        if (image.isNull()) {
            m_result.dropped << QStringLiteral("picture %1: %2").arg(number).arg(error);
            return;
        }
        // The shown size: goal size (twips) at the picture's scale, else its physical size.
        auto side = [](qint64 goal, qint64 himetric, int pixels, qint64 scale) {
            // A goal of 3000 twips at scale 50 gives 1500 twips, or 100 pixels. Without a goal, a
            // physical size of 2540 gives 1440 twips, or 96 pixels at scale 100.
            double twips = goal > 0 ? double(goal) : himetric > 0 ? himetric * 1440.0 / 2540.0 : pixels * kTwipsPerPixel;
            return twips * double(scale) / 100.0 / kTwipsPerPixel;
        };
        const QString name = QStringLiteral("rtfpicture:%1").arg(number);
        m_doc.addResource(QTextDocument::ImageResource, QUrl(name), QVariant::fromValue(image));
        QTextImageFormat format;
        format.setName(name);
        format.setWidth(side(m_pict.goalWidth, m_pict.widthHimetric, image.width(), m_pict.scaleX));
        format.setHeight(side(m_pict.goalHeight, m_pict.heightHimetric, image.height(), m_pict.scaleY));
        // The picture belongs to the text around the group that carried it.
        const Dest outer = m_stack.isEmpty() ? Dest::Text : m_stack.last().dest;
        if (outer == Dest::Skip) return;
        openPendingBlock();
        // Puts the text gathered before the picture into the document first; otherwise the picture
        // would land in front of it.
        flush();
        m_cursor.insertImage(format);
        m_contentInBlock = true;
    }

    // False, and the reading ends, when one more paragraph or run would pass the limits.
    bool within(qsizetype count, qsizetype limit, const char* what) {
        if (count < limit) return true;
        // Reports the first stop only: finish() flushes once more after a stop, and a failure
        // there must not replace the outcome or add a second message.
        if (m_result.outcome == RtfReadOutcome::Ok) {
            m_result.outcome = RtfReadOutcome::TooLong;
            m_result.dropped << QStringLiteral("more than %1 %2: the rest is not read").arg(limit).arg(QLatin1String(what));
        }
        return false;
    }

    void paragraph() {
        if (!within(m_paragraphs, m_limits.maxParagraphs, "paragraphs")) return;
        ++m_paragraphs;
        flush();
        // An empty paragraph has had no character to open its block, so it is opened here; two
        // \par in a row thus give two blocks.
        openPendingBlock();
        // Formats the block that ends here, because the properties in force at \par are the ones
        // that count for the paragraph before it.
        m_cursor.setBlockFormat(blockFormat(m_st.para));
        m_pendingBlock = true;
        m_contentInBlock = false;
    }

    void openPendingBlock() {
        if (!m_pendingBlock) return;
        flush();
        // The new block starts with the format of the one before it; paragraph() or finish()
        // replaces that once the paragraph is complete.
        m_cursor.insertBlock();
        m_pendingBlock = false;
    }

    void flush() {
        if (m_run.isEmpty()) return;
        if (within(m_runs, m_limits.maxRuns, "format runs")) {
            ++m_runs;
            m_cursor.insertText(m_run, charFormat(m_runState));
        }
        // Cleared even when the limit refused the run, so that the same text is not tried again.
        m_run.clear();
    }

    void finish() {
        flush();
        // Text after the last \par is a paragraph of its own; a final \par ends the last
        // one and opens none.
        if (!m_pendingBlock && m_contentInBlock) m_cursor.setBlockFormat(blockFormat(m_st.para));
    }

    QTextCharFormat charFormat(const CharState& ch) const {
        QTextCharFormat f;
        // A number missing from the table sets no family, which leaves the document's default font
        // in use.
        if (const auto font = m_fonts.constFind(ch.font); font != m_fonts.cend()) f.setFontFamilies({*font});
        f.setFontPointSize(ch.halfPoints / 2.0);
        f.setFontWeight(ch.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(ch.italic);
        f.setFontUnderline(ch.underline);
        if (ch.colour >= 0 && ch.colour < m_colours.size() && m_colours[ch.colour].isValid())
            f.setForeground(m_colours[ch.colour]);
        return f;
    }

    static QTextBlockFormat blockFormat(const ParaState& p) {
        QTextBlockFormat f;
        f.setAlignment(p.align);
        // Twips become pixels at 15 to one: an indent of 720 gives 48.
        f.setTextIndent(p.firstIndent / kTwipsPerPixel);
        f.setLeftMargin(p.leftIndent / kTwipsPerPixel);
        f.setRightMargin(p.rightIndent / kTwipsPerPixel);
        QList<QTextOption::Tab> tabs;
        for (const TabStop& t : p.tabs) {
            // A decimal stop aligns on the decimal point of the numbers written here.
            const QChar delimiter = t.type == QTextOption::DelimiterTab ? QChar(u'.') : QChar();
            tabs.append(QTextOption::Tab(t.twips / kTwipsPerPixel, t.type, delimiter));
        }
        f.setTabPositions(tabs);
        if (p.borderTop) f.setProperty(RtfBorderTop, true);
        if (p.borderBottom) f.setProperty(RtfBorderBottom, true);
        return f;
    }

    const QString& m_s;
    QTextDocument& m_doc;
    QTextCursor m_cursor;
    const RtfReadLimits& m_limits;
    RtfReadResult m_result;

    QList<State> m_stack;
    // The state of the group being read; m_stack holds those of the groups around it.
    State m_st;
    int m_skipFallback = 0;

    QMap<int, QString> m_fonts;
    int m_defaultFont = 0;
    int m_fontNumber = -1;
    QString m_fontName;
    QList<QColor> m_colours;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colourGiven = false;

    QString m_run;
    // The format of the text in m_run. It can lag behind m_st.ch, as format words change the state
    // alone and the next character compares the two.
    CharState m_runState;
    // True between a \par and the next content. No text is waiting in m_run during that time,
    // since character() opens the block before adding to it.
    bool m_pendingBlock = false;
    bool m_contentInBlock = false;
    qsizetype m_paragraphs = 0;
    qsizetype m_runs = 0;

    Picture m_pict;
    qsizetype m_pictureBytes = 0;
    int m_pictureCount = 0;
};

} // namespace

RtfReadResult RtfReader::read(const QString& rtf, QTextDocument& document, const RtfReadLimits& limits) {
    // Cleared before the size test, so a refused text leaves an empty document and not the
    // previous content.
    document.clear();
    if (rtf.size() > limits.maxInput) {
        RtfReadResult result;
        result.outcome = RtfReadOutcome::TooLarge;
        result.dropped << QStringLiteral("text of %1 characters is larger than the reader takes").arg(rtf.size());
        return result;
    }
    const bool undo = document.isUndoRedoEnabled();
    // Keeps the inserted content out of the undo history; the caller's setting is put back after
    // the run.
    document.setUndoRedoEnabled(false);
    RtfReadResult result = Parser(rtf, document, limits).run();
    document.setUndoRedoEnabled(undo);
    return result;
}

RtfReadResult RtfReader::readBytes(const QByteArray& rtf, QTextDocument& document, const RtfReadLimits& limits) {
    // Tested before the conversion, so oversized input is not converted first. As read() is not
    // reached in that case, the document is cleared here.
    if (rtf.size() > limits.maxInput) {
        document.clear();
        RtfReadResult result;
        result.outcome = RtfReadOutcome::TooLarge;
        result.dropped << QStringLiteral("file of %1 bytes is larger than the reader takes").arg(rtf.size());
        return result;
    }
    return read(fromAnsi(rtf), document, limits);
}

} // namespace hvx
