#pragma once
// Rich text of what a view's text box shows, for the clipboard and for printing: the
// rendered source while the box is unchanged, else the box's content written anew.

#include <QString>
#include <QTextEdit>

class QMimeData;
class QTextDocumentFragment;

namespace hvx::browser {

// A fragment as rich text: paragraphs, font, size, bold, italic, underline and colour;
// characters beyond ASCII as \uN with a "?" fallback. Pictures are left out.
QString fragmentToRtf(const QTextDocumentFragment& fragment);

// The box's whole rich text: `source` unless the user changed the box.
QString currentRichText(const QTextEdit* box, const QString& source);

// Copy: the selection, or the whole box when nothing is selected, as text/rtf, text/html
// and text/plain. False when the clipboard is not there.
bool copyRichText(const QTextEdit* box, const QString& source);

// The fragment without its text in the paper's colour: the cover sheet's white filler
// digits push a count to the right on the page but are no part of what a reader takes.
QTextDocumentFragment withoutPaperText(const QTextDocumentFragment& fragment);

// A text box whose copy (keys, pop-up menu, drag) carries what the reader sees: rich
// text, HTML and plain text of the selection without the text in the paper's colour.
class ReaderTextEdit : public QTextEdit {
public:
    using QTextEdit::QTextEdit;

protected:
    QMimeData* createMimeDataFromSelection() const override;
};

} // namespace hvx::browser
