#pragma once
// The rich-text writer of the renderers. It keeps one growing body of raw rich text:
// every write of a formatting member appends its control word at once (no model of runs
// or paragraphs), text goes in escaped, and TextRTF wraps the body with header, font and
// colour tables and tab stops. A selection (Find, SelStart/SelLength) lets SelBold and
// SelColor wrap text already written. One writer lives for one rendering and one thread.
//
// Positions (SelStart, Find, Denote ranges) are 1-based character positions in the body.

#include <QImage>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace hvx {

class clsRTF {
public:
    // The text that stands in the body where a picture belongs; TextRTF puts the
    // picture group there.
    static constexpr QStringView kPicturePlaceholder = u"!XXXXXXXIMGXXXXXXXX!";

    clsRTF();
    clsRTF(const clsRTF&) = delete;
    clsRTF& operator=(const clsRTF&) = delete;

    // Resets body, slots, tab stops, selection, pictures and stored values; Language
    // becomes "DE"; Unicode stays.
    void Init();

    // The body as it is now; writing replaces it.
    QString Text() const { return m_body; }
    void setText(const QString& value) { m_body = value; }
    // The whole document, "" for an empty body. Reading cleans the stored body (trailing
    // breaks, blanks and "\b\b0" go) and appending continues from the cleaned body.
    QString TextRTF();
    // "" resets the writer (the body then holds one blank); any other text is appended
    // as raw rich text with its line breaks turned into paragraphs.
    void setTextRTF(const QString& value);
    // Tab stops, cleaned body and "\par", for pasting into another document.
    QString TextRTF_Historie();

    void setFontname(const QString& value) { m_fontname = value; }
    void setFontSize(qint16 value) { m_fontSize = value; }
    void setSelFontname(const QString& value);
    // The control word that selects the font `value` ("\f2"), entered into the font table
    // as setSelFontname enters it; nothing is written. Blank for a blank name and when the
    // table is full.
    QString fontWord(const QString& value);
    // Points; written in half points with the writer's own rounding table.
    void setSelFontsize(qint16 value);
    void setSelIndent(qint16 twips);
    void setSelTabCount(qint16 value) { m_tabCount = value; }
    // Index 0..10 (0 is kept but never written); RuntimeError 9 outside.
    void setSelTabs(qint16 index, qint16 twips);
    void setSelRightIndent(qint16 twips);
    void setSelHangingIndent(qint16 twips);
    void setSelBold(bool value);
    void setSelItalic(bool value);
    void setSelUnderline(bool value);
    // 0 left, 1 right, 2 centre; other values write nothing.
    void setSelAlignment(qint32 value);
    void setSelText(const QString& value);
    void setSelTextAutoFormat(const QString& value);
    // The colour as the decimal text of an OLE colour ("255" red, "65280" green,
    // "16711680" blue, "16777215" white, "0" black); any other text writes nothing.
    void setSelColor(const QString& value);

    qint32 SelStart() const;
    void setSelStart(qint32 value) { m_selStart = value; }
    qint32 SelLength() const { return m_selLength; }
    // RuntimeError 6 (overflow) outside the 16-bit range.
    void setSelLength(qint32 value);
    QString SelRTF() const { return m_selRTF; }
    void setSelRTF(const QString& value);
    QString Language() const { return m_language; }
    void setLanguage(const QString& value) { m_language = value; }
    QString SelCodepage() const { return m_selCodepage; }
    // "BG", "EL", "GR" switch Unicode on, any other non-empty code off.
    void setSelCodepage(const QString& value);
    bool Unicode() const { return m_unicode; }
    void setUnicode(bool value) { m_unicode = value; }

    // Appends the placeholder of a new picture group (the image as a metafile at 100 %).
    // Each call keeps its own picture. A null or oversized image inserts nothing and
    // gives false.
    bool InsertPicture(const QImage& picture);

    // Finds `text` (exact case) from the selection start plus `start`; a hit starting at or
    // before `end` becomes the selection and its position is returned, else the selection
    // is cleared and 0 returned. 0 for start/end means 1 and the body length; both are
    // written back. `options` is not used.
    qint32 Find(const QString& text, qint32& start, qint32& end, qint32 options = 0);

    // Colours (and with `bold` embolds) every occurrence of the comma-separated `terms`
    // in the visible text of the body between start1 and end1, and, for terms marked
    // there, between start2 and end2 (start2 <= 0: none). Control words, escapes and
    // picture placeholders are never matched into. The four positions are moved along
    // with the inserted marks and written back.
    void Denote(const QString& terms, bool wholeWords, bool bold, qint32 colour, qint32& start1, qint32& end1,
                qint32& start2, qint32& end2);

private:
    void appendText(const QString& converted);
    QString convertSelText(const QString& value) const;
    QString header() const;
    QString tablesAndTabs() const;
    QString tabStops() const;
    void cleanBody();
    void removeEmptyBold();
    QString bodyAfterTabs(const QString& body) const;
    QString withPictures(const QString& body) const;
    int colourSlot(const QString& entry);

    QString m_body;
    QString m_fonts[10];
    QString m_colours[10];
    QString m_currentColour;
    qint16 m_tabs[11] = {};
    qint32 m_selStart = 0;
    qint16 m_selLength = 0;
    QList<QString> m_pictures; // one group per placeholder, in body order
    QString m_language;
    QString m_selCodepage;
    bool m_unicode = false;
    QString m_selRTF;

    // Stored without effect on the output.
    QString m_fontname;
    qint16 m_fontSize = 0;
    qint16 m_tabCount = 0;
};

} // namespace hvx
