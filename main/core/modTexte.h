#pragma once
// The main program's own fixed texts in German and English: the record label its online
// goods translation writes and looks for, the procedure status texts (the result
// library's table, hvx::modTexte::StatusText) and the column headers of the lists of
// firms, titles, domains, slogans and marks. Compiled in; nothing is read from files.
//
// The namespace keeps these apart from the result library's captions of the same names:
// label 80 here is a different text from the library's caption 80.

#include <QString>
#include <QtGlobal>

namespace hvx::vantrel::modTexte {

// Language trimmed of blanks: "DE" or "" German, "EN" English, else "". Unknown numbers "".
QString FeldText(qint16 number, const QString& language);
// Exactly "DE" German; every other language, "" included, English.
QString StatusText(qint32 code, const QString& language);
// Exactly "DE" or "EN", else "". Column number = list kind * 10 + position.
QString SpaltenText(qint32 column, const QString& language);

} // namespace hvx::vantrel::modTexte
