/*
 * Builds an RTF document by string appending. Text passes through convertSelText and appendText,
 * formatting members append bare control words, and fonts and colours get slot numbers whose
 * tables are written out only when the document is read. Pictures stay beside the body in
 * m_pictures and replace their placeholders on output. TextRTF and TextRTF_Historie first clean
 * the stored body, then assemble the result around it. Init must come before any layout, since it
 * clears slots, tab stops, selection and pictures together.
 */
#include "result/render/clsRTF.h"

#include "result/render/RtfPicture.h"

#include "platform/Ansi.h"
#include "platform/FormatService.h"
#include "platform/RuntimeError.h"
#include "platform/Vb.h"

#include <algorithm>
#include <iterator>

namespace hvx {

namespace {

// Each entry ends with the semicolon that closes it in the colour table. The strings also serve as
// keys: colourSlot finds an entry by comparing the whole text.
const QString kBlack = QStringLiteral("\\red0\\green0\\blue0;");
const QString kRed = QStringLiteral("\\red255\\green0\\blue0;");
const QString kBlue = QStringLiteral("\\red0\\green0\\blue255;");
const QString kGreen = QStringLiteral("\\red0\\green255\\blue0;");
const QString kWhite = QStringLiteral("\\red255\\green255\\blue255;");

// Takes the first row whose limit is not below the size: 13 points falls to the row for 14 and
// gives "\fs28". Zero writes nothing, so the current size stays; negative sizes and those above 29
// give "\fs60".
QString halfPoints(qint16 points) {
    if (points == 0) return QString();
    static const struct {
        qint16 upTo;
        int halfPoints;
    } table[] = {{4, 6},   {5, 10},  {7, 12},  {8, 16},  {9, 18},  {10, 20}, {11, 22},
                 {12, 24}, {14, 28}, {16, 30}, {18, 36}, {20, 40}, {22, 42}, {24, 48},
                 {26, 52}, {28, 54}, {29, 58}};
    if (points > 0) {
        for (const auto& row : table) {
            if (points <= row.upTo) return QStringLiteral("\\fs") + QString::number(row.halfPoints);
        }
    }
    return QStringLiteral("\\fs60");
}

// A date in one of the forms a user of either language writes: German, English day first
// as the program writes it, or English month first as older texts have it.
bool readsAsDate(const QString& text) {
    const QString t = text.trimmed();
    return FormatService::german().parseDate(t).isValid() || FormatService::english().parseDate(t).isValid() ||
           FormatService::parseMonthFirstDate(t).isValid();
}

// A document is stored and read as Windows-1252 bytes: a character the code page lacks
// goes in as its \u code (with "?" for readers that skip it), so it is never lost.
QString withUnicodeEscapes(const QString& s) {
    // toAnsiChar answers "?" for a character the code page lacks, so plain ASCII is tested first;
    // otherwise a real question mark would be escaped too. Text that needs no escape is returned
    // unchanged.
    qsizetype i = 0;
    while (i < s.size() && (s.at(i).unicode() < 0x80 || toAnsiChar(s.at(i)) != '?')) ++i;
    if (i == s.size()) return s;
    QString out = s.left(i);
    for (; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c.unicode() < 0x80 || toAnsiChar(c) != '?') out += c;
        else out += QStringLiteral("\\u") + QString::number(qint16(c.unicode())) + u'?';
    }
    return out;
}

} // namespace

clsRTF::clsRTF() {
    Init();
}

// Fills slots 0 to 4 in a fixed order that Denote relies on when it writes "\cf0" to "\cf4"
// directly. Font numbers handed out by fontWord before this call no longer name an entry
// afterwards.
void clsRTF::Init() {
    m_body.clear();
    for (QString& f : m_fonts) f.clear();
    for (QString& c : m_colours) c.clear();
    m_colours[0] = kBlack;
    m_colours[1] = kRed;
    m_colours[2] = kBlue;
    m_colours[3] = kGreen;
    m_colours[4] = kWhite;
    m_currentColour.clear();
    std::fill(std::begin(m_tabs), std::end(m_tabs), qint16(0));
    m_selStart = 0;
    m_selLength = 0;
    m_pictures.clear();
    m_language = QStringLiteral("DE");
    m_selCodepage.clear();
    m_selRTF.clear();
    m_fontname.clear();
    m_fontSize = 0;
    m_tabCount = 0;
}

// The blank closes a control word that may stand at the end of the body.
void clsRTF::appendText(const QString& converted) {
    if (!m_body.endsWith(u' ')) m_body += u' ';
    m_body += converted;
}

QString clsRTF::convertSelText(const QString& value) const {
    QString s;
    if (m_unicode) {
        // Every character as its code, the backslash included: doubling it first would
        // make readers show two.
        s.reserve(value.size() * 7);
        for (QChar c : value) {
            if (c == u'\r' || c == u'\n' || c == u'\t') {
                s += c;
            } else {
                s += QStringLiteral("\\u") + QString::number(qint16(c.unicode())) + u'G';
            }
        }
    } else {
        // The backslash is doubled before the braces are escaped; in the other order the backslash
        // of "\{" would itself be doubled and the brace would open a group.
        s = value;
        s.replace(u'\\', QStringLiteral("\\\\"));
        s.replace(u'{', QStringLiteral("\\{"));
        s.replace(u'}', QStringLiteral("\\}"));
        s = withUnicodeEscapes(s);
    }
    // Runs after escaping, so that the backslashes of these control words are not doubled. The
    // pair "\r\n" must go before the single "\n": the pair gives a plain paragraph, a lone line
    // feed one that starts with a tab.
    s.replace(u'\t', QStringLiteral("\\tab "));
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\\par "));
    s.replace(u'\n', QStringLiteral("\r\n\\par\\tab "));
    return s;
}

void clsRTF::setSelText(const QString& value) {
    appendText(convertSelText(value));
}

void clsRTF::setTextRTF(const QString& value) {
    if (value.isEmpty()) {
        // The append after Init leaves one blank, so the body is not empty and TextRTF returns a
        // document instead of "".
        Init();
        appendText(QString());
        return;
    }
    QString s = value;
    s.replace(u'\t', QStringLiteral("\\tab "));
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\r\n\\par "));
    s.replace(u'\r', QStringLiteral("\r\n\\par "));
    s.replace(u'\n', QStringLiteral("\r\n\\par "));
    appendText(s);
}

// Goes in without escaping and without a separating blank. After an open control word such as
// "\b", a value starting with a letter would be read as part of that word.
void clsRTF::setSelRTF(const QString& value) {
    m_selRTF = value;
    m_body += value;
}

void clsRTF::setSelFontname(const QString& value) {
    m_body += fontWord(value);
}

// Slots fill from 0 without gaps, so an empty slot means the name is not yet entered and it takes
// that place. Names are compared exactly: "Arial" and "arial" occupy two slots.
QString clsRTF::fontWord(const QString& value) {
    if (vb::Trim(value).isEmpty()) return {};
    for (int i = 0; i < 10; ++i) {
        if (m_fonts[i].isEmpty()) m_fonts[i] = value;
        if (m_fonts[i] == value) return QStringLiteral("\\f") + QString::number(i);
    }
    return {};
}

void clsRTF::setSelFontsize(qint16 value) {
    m_body += halfPoints(value);
}

// "\fi" moves only the first line of a paragraph, measured from the left indent that
// setSelHangingIndent writes as "\li". A negative value lets the first line start further left.
void clsRTF::setSelIndent(qint16 twips) {
    m_body += QStringLiteral("\\fi") + QString::number(twips);
}

void clsRTF::setSelTabs(qint16 index, qint16 twips) {
    if (index < 0 || index > 10) throw RuntimeError(err::SubscriptOutOfRange);
    m_tabs[index] = twips;
}

void clsRTF::setSelRightIndent(qint16 twips) {
    m_body += QStringLiteral("\\ri") + QString::number(twips);
}

void clsRTF::setSelHangingIndent(qint16 twips) {
    m_body += QStringLiteral("\\li") + QString::number(twips);
}

// Wraps the selection when there is one and value is true; otherwise the control word is appended
// at the end. With body "abcdef", start 3 and length 2 the result is "ab\b cd\b0 ef".
void clsRTF::setSelBold(bool value) {
    if (value && m_selStart > 0 && m_selLength > 0) {
        const qsizetype at = m_selStart - 1;
        m_body = m_body.left(at) + QStringLiteral("\\b ") + m_body.mid(at, m_selLength) + QStringLiteral("\\b0 ") +
                 m_body.mid(at + m_selLength);
        // The three characters of "\b " now stand before the selection. Start 3 becomes 6, which
        // is again the "c", so a following setSelColor wraps the same text.
        m_selStart += 3;
        return;
    }
    // No blank follows the word here; appendText adds it before the next text, and without it "\b"
    // and "ABC" would merge into "\bABC".
    m_body += value ? QStringLiteral("\\b") : QStringLiteral("\\b0");
}

void clsRTF::setSelItalic(bool value) {
    m_body += value ? QStringLiteral("\\i") : QStringLiteral("\\i0");
}

void clsRTF::setSelUnderline(bool value) {
    m_body += value ? QStringLiteral("\\ul") : QStringLiteral("\\ul0");
}

void clsRTF::setSelAlignment(qint32 value) {
    switch (value) {
    case 0: m_body += QStringLiteral("\\ql"); break;
    case 1: m_body += QStringLiteral("\\qr"); break;
    case 2: m_body += QStringLiteral("\\qc"); break;
    default: break;
    }
}

// Returns the table index of the entry, adding it in the first empty slot if it is new, or -1 when
// all ten are taken by others. After Denote has put its darker green in slot 3, the green of this
// file lands in slot 5.
int clsRTF::colourSlot(const QString& entry) {
    for (int i = 0; i < 10; ++i) {
        if (m_colours[i].isEmpty()) m_colours[i] = entry;
        if (m_colours[i] == entry) return i;
    }
    return -1;
}

// The number holds red in its low byte and blue in its high one, so 255 is red and 16711680 (hex
// FF0000) is blue.
void clsRTF::setSelColor(const QString& value) {
    if (value == u"255") m_currentColour = kRed;
    else if (value == u"65280") m_currentColour = kGreen;
    else if (value == u"16711680") m_currentColour = kBlue;
    else if (value == u"16777215") m_currentColour = kWhite;
    else if (value == u"0") m_currentColour = kBlack;
    else return; // a colour the table cannot hold would name no entry, or a wrong one
    const int slot = colourSlot(m_currentColour);
    if (slot < 0) return;
    const QString word = QStringLiteral("\\cf") + QString::number(slot);
    if (m_selStart > 0 && m_selLength > 0) {
        const qsizetype at = m_selStart - 1;
        // "\plain" ends the colour by resetting all character formatting, so bold or a font size
        // set before the selection does not continue behind it.
        m_body = m_body.left(at) + word + u' ' + m_body.mid(at, m_selLength) + QStringLiteral("\\plain ") +
                 m_body.mid(at + m_selLength);
        m_selStart += qint32(word.size() + 1);
        return;
    }
    m_body += word;
}

// Without a selection this is the position just behind the last character, where the next write
// goes.
qint32 clsRTF::SelStart() const {
    return m_selStart == 0 ? qint32(m_body.size() + 1) : m_selStart;
}

void clsRTF::setSelLength(qint32 value) {
    // Checked before the cast, which would otherwise turn 40000 into a negative length.
    if (value < -32768 || value > 32767) throw RuntimeError(err::Overflow);
    m_selLength = qint16(value);
}

// An empty code is stored but leaves the Unicode mode as it was.
void clsRTF::setSelCodepage(const QString& value) {
    if (value == u"BG" || value == u"EL" || value == u"GR") m_unicode = true;
    else if (!value.isEmpty()) m_unicode = false;
    m_selCodepage = value;
}

// Formats line by line according to what stands at the third character. "EN: text" gets a bold
// italic head of three characters, "EN - text" one of two, and a line such as "EN - 01.02.2020" is
// written plainly because a date follows the dash.
void clsRTF::setSelTextAutoFormat(const QString& value) {
    const bool unicodeBefore = m_unicode;
    QString v = value;
    v.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // One pass only, so a blank line disappears but three line feeds in a row still leave two.
    v.replace(QStringLiteral("\n\n"), QStringLiteral("\n"));
    v = vb::Trim(v);
    const QStringList lines = v.split(u'\n');
    auto boldItalic = [this](const QString& head) {
        setSelBold(true);
        setSelItalic(true);
        setSelText(head);
        setSelItalic(false);
        setSelBold(false);
    };
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString& line = lines[n];
        const bool dash = line.mid(2, 3) == u" - ";
        if (dash && readsAsDate(line.mid(5, 10))) {
            setSelText(vb::Trim(line));
        } else if (line.mid(2, 1) == u":") {
            setSelAlignment(0);
            boldItalic(line.left(3));
            setSelText(line.mid(3));
        } else if (dash) {
            // "DE - A1: text" has its colon at index 7, so the head takes the first nine
            // characters including the blank behind the colon; otherwise only the two-letter code
            // is emphasised.
            const int head = line.mid(7, 1) == u":" ? 9 : 2;
            setSelAlignment(0);
            setSelBold(true);
            setSelItalic(true);
            if (n > 0) setSelText(QStringLiteral("\n"));
            setSelText(line.left(head));
            setSelItalic(false);
            setSelBold(false);
            const QString code = line.left(2);
            // Holds for the rest of this line and for the following lines until another line of
            // this form sets it anew. The head above is still written in the previous mode.
            m_unicode = !(code == u"ES" || code == u"FR" || code == u"EN" || code == u"DE");
            setSelText(line.mid(head));
        } else if (line.endsWith(u':') && line.size() > 10 && n > 0) {
            // The added line feed and the separator at the end of the loop together leave an empty
            // paragraph behind such a line.
            setSelText(vb::Trim(line) + u'\n');
        } else {
            setSelText(vb::Trim(line));
        }
        if (n + 1 < lines.size()) setSelText(QStringLiteral("\n"));
    }
    // Later writes by the caller must not inherit the mode of the last code in this text.
    m_unicode = unicodeBefore;
}

// Compares candidates in exact case and moves the selection to the hit, so setSelBold and
// setSelColor can work on it next.
qint32 clsRTF::Find(const QString& text, qint32& start, qint32& end, qint32) {
    if (vb::Trim(text).isEmpty()) {
        m_selStart = 0;
        m_selLength = 0;
        return 0;
    }
    if (start == 0) start = 1;
    if (end == 0) end = qint32(m_body.size());
    // The offset counts from the current selection: with the selection at 5 and start 1 the search
    // begins at position 6, behind the previous hit's first character. The sum is written back, so
    // a caller reusing the variable for another search must set it again.
    start = m_selStart + start;
    qsizetype from = qMax<qsizetype>(start - 1, 0);
    qint32 hit = 0;
    while (from <= m_body.size()) {
        const qsizetype at = m_body.indexOf(text, from, Qt::CaseInsensitive);
        if (at < 0) break;
        if (QStringView(m_body).mid(at, text.size()) == text) {
            hit = qint32(at + 1);
            break;
        }
        from = at + 1;
    }
    // m_selLength has 16 bits, so a longer text counts as not found. Only the beginning of the hit
    // is held against end.
    if (hit > 0 && hit <= end && text.size() <= 32767) {
        m_selStart = hit;
        m_selLength = qint16(text.size());
        return hit;
    }
    m_selStart = 0;
    m_selLength = 0;
    return 0;
}

bool clsRTF::InsertPicture(const QImage& picture) {
    const QString group = rtfpicture::pictureGroup(picture, 100);
    if (group.isEmpty()) return false;
    // withPictures pairs groups and placeholders by count alone, so both must be appended together
    // and in the same order.
    m_pictures.append(group);
    m_body += kPicturePlaceholder;
    return true;
}

// Opens the outer group that TextRTF closes with its final brace. Every non-empty language other
// than English, in any letter case, gets the German language number 1031.
QString clsRTF::header() const {
    if (m_language.isEmpty()) return QStringLiteral("{\\rtf1\\uc1 \\deff0 \\ansi\\ftnbj\\sectd\\plain");
    if (m_language.toUpper() == u"EN") return QStringLiteral("{\\rtf1\\deflang1033\\uc1 \\deff0 \\ansi\\ftnbj\\sectd\\plain");
    return QStringLiteral("{\\rtf1\\deflang1031\\uc1 \\deff0 \\ansi\\ftnbj\\sectd\\plain");
}

QString clsRTF::tabStops() const {
    QString s;
    for (int i = 1; i <= 10; ++i) {
        // Zero and negative positions write no stop, which is how unused entries stay out.
        if (m_tabs[i] > 0) s += QStringLiteral("\\tx") + QString::number(m_tabs[i]);
    }
    return s;
}

// The index printed here must equal the number fontWord returned. Colours carry no number in RTF;
// their order in the table is their number, so the entries are joined in slot order.
QString clsRTF::tablesAndTabs() const {
    QString s;
    QString fonts;
    for (int i = 0; i < 10; ++i) {
        if (m_fonts[i].isEmpty()) continue;
        fonts += QStringLiteral("{\\f") + QString::number(i) + QStringLiteral(" \\fswiss \\fcharset0 ") + m_fonts[i] +
                 QStringLiteral(";}");
    }
    if (!fonts.isEmpty()) s += QStringLiteral("{\\fonttbl") + fonts + u'}';
    QString colours;
    for (const QString& c : m_colours) colours += c;
    if (!colours.isEmpty()) s += QStringLiteral("{\\colortbl") + colours + u'}';
    return s + tabStops();
}

// "\b\b0" (bold switched on and straight off again) goes, but only as control words: an
// escaped backslash followed by "b" and a "\b0" is text and stays.
void clsRTF::removeEmptyBold() {
    static const QString pair = QStringLiteral("\\b\\b0");
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = m_body.indexOf(pair, from);
        if (at < 0) return;
        qsizetype slashes = 0;
        while (at - slashes > 0 && m_body[at - slashes - 1] == u'\\') ++slashes;
        const qsizetype after = at + pair.size();
        // With a digit behind it the word is not "\b0" but "\b" with a longer number, and cutting
        // the pair out would leave that digit as text.
        const bool digitFollows = after < m_body.size() && m_body[after].isDigit();
        if (slashes % 2 == 0 && !digitFollows) {
            m_body.remove(at, pair.size());
            from = at;
        } else {
            from = at + 1;
        }
    }
}

// A body that begins with a digit would run into the last tab stop's number.
QString clsRTF::bodyAfterTabs(const QString& body) const {
    if (!tabStops().isEmpty() && !body.isEmpty() && body.front().isDigit()) return u' ' + body;
    return body;
}

// The line breaks are listed twice because removing "\tab" and "\par" can expose more of them:
// "text\r\n\par\tab" loses "\tab", then "\par", and only the second round removes "\r\n".
void clsRTF::cleanBody() {
    removeEmptyBold();
    m_body = vb::Trim(m_body);
    static const QString endings[] = {QStringLiteral("\r\n"), QStringLiteral("\n"),     QStringLiteral("\r"),
                                      QStringLiteral("\\tab"), QStringLiteral("\\par"), QStringLiteral("\r\n"),
                                      QStringLiteral("\n"),    QStringLiteral("\r")};
    for (const QString& e : endings) {
        while (m_body.endsWith(e)) {
            m_body.chop(e.size());
            // Control words are written with a closing blank, which would hide the next ending
            // from the comparison.
            m_body = vb::Trim(m_body);
        }
    }
}

// The n-th placeholder takes the n-th picture; a placeholder beyond them (written as
// text by a caller) is dropped.
QString clsRTF::withPictures(const QString& body) const {
    if (!body.contains(kPicturePlaceholder)) return body;
    QString out;
    out.reserve(body.size());
    qsizetype from = 0;
    qsizetype n = 0;
    for (;;) {
        const qsizetype at = body.indexOf(kPicturePlaceholder, from);
        if (at < 0) break;
        out += QStringView(body).mid(from, at - from);
        if (n < m_pictures.size()) out += m_pictures[n];
        ++n;
        from = at + kPicturePlaceholder.size();
    }
    out += QStringView(body).mid(from);
    return out;
}

// The empty test comes before the cleaning, so a body of blanks still gives a document with one
// empty paragraph. Pictures are put into a copy; the stored body keeps its short placeholders and
// can be written to further.
QString clsRTF::TextRTF() {
    if (m_body.isEmpty()) return QString();
    const QString head = header() + tablesAndTabs();
    cleanBody();
    return head + bodyAfterTabs(withPictures(m_body)) + QStringLiteral("\\par}");
}

// Carries no font or colour table, so "\f" and "\cf" numbers in the body refer to the tables of
// the document that receives it.
QString clsRTF::TextRTF_Historie() {
    if (m_body.isEmpty()) return QString();
    cleanBody();
    return tabStops() + bodyAfterTabs(withPictures(m_body)) + QStringLiteral("\\par");
}

} // namespace hvx
