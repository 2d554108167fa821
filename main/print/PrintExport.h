#pragma once
// The rich-text and HTML exports of a print run: the same flow of blocks that was laid
// out into pages, written by our writers. Rich text in the flow is written anew from what
// our reader made of it, as the print laid it out (indents, tab stops, no hidden text);
// user text is escaped wherever it goes. Files are written through a temporary file that is renamed
// into place only when the whole export succeeded; a cancelled or failed export leaves
// no file.

#include "main/print/PrintDocument.h"

#include <QString>
#include <functional>

namespace hvx::print {

// Text for a rich-text document: "\", "{" and "}" escaped, characters outside ASCII as
// "\uN?"; line breaks are left to the caller.
QString rtfEscape(const QString& text);

// Text for an HTML page: "&", "<", ">" and '"' as entities, line breaks as "<br>", tabs
// as blanks; other characters stay (the page is UTF-8).
QString htmlEscape(const QString& text);

// A font family as documents name it: a font list's " [foundry]" after the family dropped
// ("Nimbus Sans [urw]" is "Nimbus Sans"), for no reader knows the family by that name.
QString documentFontFamily(const QString& family);

// The whole document as rich text, with the page header and footer groups when given
// (already rich text, escaped).
QString exportRtf(const PrintDocument& doc, const QString& rtfHeader, const QString& rtfFooter,
                  const QString& sprache);
// The whole document as an HTML page; pictures go as PNG files into `imagesFolder`
// (relative links "Images/...").
QString exportHtml(const PrintDocument& doc, const QString& imagesFolder);

// Writes `file` atomically; `keepGoing` is asked before the bytes are written and after.
// False with `error` set when it was cancelled or could not be written.
bool writeExport(const QString& file, const std::function<QByteArray()>& content,
                 const std::function<bool()>& keepGoing, QString* error);

} // namespace hvx::print
