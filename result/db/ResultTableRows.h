#pragma once
// The rows of the result tables: which columns each table gets, in which order, and the
// value of each. Values are bound to the statement, never written into its text; their
// kinds keep the literal rules of the tables (a blank text is NULL, texts go in their
// HTML form, numbers as decimal texts with a point, dates as day-first texts
// "dd.mm.yyyy"). The order number goes in unchanged into every table, so rows of one
// order join whatever characters its number holds.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace hvx {
class clsResult;
class clsMarken;
} // namespace hvx

namespace hvx::ResultRows {

enum class Kind {
    Text,   // trimmed; empty → NULL; else its HTML form
    Number, // trimmed; empty or no number → NULL; else the number as a decimal text
    Date,   // trimmed; empty or no date → NULL; else "dd.mm.yyyy"
    Raw     // unchanged: no trimming, never NULL
};

// The bound value of one column: a null QVariant of type QString for NULL, else a QString.
QVariant value(Kind kind, const QString& text);

struct Row {
    QString table;       // as the protocol names it ("t_Result_Trademarks")
    QStringList columns; // as the tables name them ("Veröffentlichung")
    QVariantList values; // one per column

    // "INSERT INTO table (columns) VALUES (?, ?, …)"; names with umlauts go in quotes
    // and lower case, the form the shipped definition gives them.
    QString insertStatement() const;
    // The statement with the values written in as literals, for the protocol only.
    QString displayStatement() const;
};

// The list's row of one register list (slot bdx of list `listIndex`), numbered ldx.
Row resultRow(clsResult& result, qint16 listIndex, int ldx, qint16 bdx);

// What the rows of one mark read from it, gathered once.
struct Mark {
    QString id;
    QString bestand;   // register code of the mark ("IR", "NS", …)
    QString v;         // variable record part, uncompressed, one character per byte
    QByteArray f;      // fixed record part
    QByteArray image;  // all bytes of the logo
    int owners = 0;
    int histories = 0;

    static Mark read(const clsMarken& marken, qint32 mdx);
    QString field(int fieldId) const;
    // The length the image row records: the count of two-byte units of the image.
    int imageLen() const { return int(image.size() / 2); }
};

Row trademarkRow(const QString& auftragsNr, int ldx, qint16 bdx, qint32 mdx, clsMarken& marken, const Mark& mark);
Row ownerRow(const QString& auftragsNr, int ldx, qint16 bdx, qint32 mdx, const Mark& mark, int lfd);
Row historyRow(const QString& auftragsNr, int ldx, qint16 bdx, qint32 mdx, const Mark& mark, int lfd);

// The image row, added or replaced when its bytes or length differ from the mark's;
// `Changed` then takes `changed`. Values: Id, ImageData, ImageLen, Changed.
QString imageStatement();
QVariantList imageValues(const Mark& mark, const QDateTime& changed);

} // namespace hvx::ResultRows
