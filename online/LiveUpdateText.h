#pragma once
// Texts of the vendor server protocol that both ends need: the value encoding of request
// texts, the status code of a status line, the server error page test and its readable
// text, and the leading number of a reply line.
//
// Value encoding (client -> server): digits, ASCII letters and ";", "?", "=" pass; every
// other character is taken as its Windows-1252 byte ("?" when the code page lacks it) and
// written "%HH" below 128 and "#HH#" from 128 on (HH upper-case hex). A server decodes both
// groups in one pass (DecodeValue).

#include <QByteArray>
#include <QString>

namespace hvx::liveupdate {

// The encoded form of one value. Never fails; a blank text stays blank.
QString UrlEncode(const QString& text);

// Decodes "%" groups only, restarting at the front after each one, so that a "%25"
// that yields "%" is decoded again with what follows ("%2541" -> "A"). "#HH#" stays.
// A "%" without two hex digits after it stops the decoding there.
QString UrlDecode(const QString& text);

// The server's reading of one encoded value: "%HH" and "#HH#" to their byte, in a single
// left-to-right pass, then Windows-1252 to text. Malformed groups stay as they are.
QString DecodeValue(const QByteArray& encoded);

// The number between the first and the second blank of a status line ("HTTP/1.1 404 Not
// Found" -> 404); to the end of the line when there is no second blank; 0 without a line.
int StatusCode(const QString& statusLine);

// True for a status of 300 or more, or a reply that reads as an HTML page (see .cpp).
bool IsServerError(const QString& statusLine, const QString& reply);

// The readable text of an error page; for a status of 300 or more the status line itself.
QString HtmlToText(const QString& statusLine, const QString& page);

// The leading number of a text as the Basic run time reads it: blanks skipped, a sign,
// digits and one decimal point; 0 when there is none.
double Val(const QString& text);

} // namespace hvx::liveupdate
