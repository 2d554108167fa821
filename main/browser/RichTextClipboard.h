#pragma once
// Rich text of what a view's text box shows, for the clipboard and for printing: the
// rendered source while the box is unchanged, else the box's content written anew.

#include <QString>

class QTextDocumentFragment;
class QTextEdit;

namespace hvx::browser {

// A fragment as rich text: paragraphs, font, size, bold, italic, underline and colour;
// characters beyond ASCII as \uN with a "?" fallback. Pictures are left out.
QString fragmentToRtf(const QTextDocumentFragment& fragment);

// The box's whole rich text: `source` unless the user changed the box.
QString currentRichText(const QTextEdit* box, const QString& source);

// Copy: the selection, or the whole box when nothing is selected, as text/rtf, text/html
// and text/plain. False when the clipboard is not there.
bool copyRichText(const QTextEdit* box, const QString& source);

} // namespace hvx::browser
