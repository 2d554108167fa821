#pragma once
// The result browser's rules that need no window: reading node keys back, the main
// caption, the captions of list nodes, the answer pictures of the hit list, the width
// split of its two wide columns, the record sections of a display format and the number
// under which an office shows a mark on its public register site.

#include <QString>
#include <QStringList>
#include <optional>

namespace hvx {

class clsParam;

namespace browser {

struct TreeKey {
    qint16 ldx = 0;
    qint16 bdx = 0;
    qint32 mdx = 0;
};

// The numbers of a key "L<ldx>B<bdx>M<mdx>" as the browser reads them: each the numeric
// value of the text between "L" and the first "B", that "B" and the first "M", and after
// that "M" (a missing part reads as 0).
TreeKey ParseTreeKey(const QString& key);
// The same, but only for a key that the three numbers write back exactly ("L01B15M3" or
// a number beyond its range does not): nullopt otherwise.
std::optional<TreeKey> ExtractTreeKeys(const QString& key);
// The list number of any node key: the number after the leading "L".
qint16 ListOfKey(const QString& key);

// The text without blanks at either end (other white space stays).
QString TrimBlanks(const QString& text);

// The main caption. `fileName` blank: the report viewer and the online edition
// (`indexQuelle` "3") show the product name alone, the others the product name, " - "
// and the edition's month and year ("05 / 2014").
QString MainCaption(const QString& product, const QString& fileName, bool reportViewer, const QString& indexQuelle,
                    qint32 month, qint32 year);

// A list node's caption: the kind of search in `sprache`, a blank, the name in double
// quotes, a blank and the number of marks in parentheses.
QString ListCaption(qint32 recherchetyp, const QString& name, qint32 anzMarken, const QString& sprache);

// The answer picture key of the hit list and the blanks that sort Ja, Hinweis, Nein, rest.
QString AnswerPicture(qint32 antwort);
QString AnswerSortText(qint32 antwort);

// Width of each of the two wide columns for the `rest` of the viewport: half of it in
// whole pixels (a half rounded to the even neighbour) above 500, else 250.
int SplitWidth(int rest);

// Record sections of display format `format` (-4 list, -3 short, -2 middle, -1 long,
// n >= 1 the user's output form n from `param`).
QStringList GetAnzeigeFelder(qint32 format, clsParam& param);
// The display-format combo's entry of `format` and back (entry 0 is the command).
int AnsichtEntry(qint32 format);
qint32 AnsichtFormat(int entry);

// The office register number of a mark from its register code R, registration number N,
// id I and file number A. Nullopt when the rule that applies needs the part of the file
// number before its first "/" and that part is blank: no number can be built then.
std::optional<QString> OfficeRegisterNumber(const QString& R, const QString& N, const QString& I, const QString& A);
// Why no office page opens for a mark without file number, in `sprache`.
QString NoFileNumberText(const QString& sprache);

} // namespace browser
} // namespace hvx
