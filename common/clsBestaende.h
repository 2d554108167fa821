#pragma once
// The register catalogue: per data register its ISO code, its database index (the register
// code under which index files, records and results know it, 15 for German marks), its
// German and its English name.
//
// String form (file VTR00.HVX, LoadedString, and what the program hands to the result
// library and the search form): Windows-1252 text, one entry per line, lines separated by
// CR LF, four fields separated by "|":
//
//   database index (decimal) | ISO code | German name | English name
//
// A line with any other number of fields is not an entry. An entry whose ISO code is "R"
// plus a group number and whose database index is 0 is a group heading; it stays in its
// place among the registers and is looked up like any other entry.

#include <QList>
#include <QString>
#include <QtGlobal>

namespace hvx {

class EventPump;

class clsBestaende {
public:
    clsBestaende();

    // Entry count 0, columns cleared. The loaded string is kept.
    void Init();
    qint16 Count() const { return qint16(m_entries.size()); }
    // The text of the last LoadFile or LoadDatabase, exactly as read.
    QString LoadedString() const { return m_loaded; }

    // Reads the whole file (Windows-1252), keeps it as the loaded string and parses it.
    // A missing file is not an error: 0, catalogue and loaded string untouched. A file that
    // cannot be read (or is absurdly large) is reported through errorPrompt() and leaves
    // the catalogue as it was.
    qint16 LoadFile(const QString& path);
    // Builds the catalogue from the in-house server's register view, with a group heading
    // before each group. 0 and nothing changed while no in-house server is installed.
    qint16 LoadDatabase();
    // Replaces the catalogue with the entries of `Value`; the first line of an ISO code
    // wins. A database index that is not a 16-bit number is reported through errorPrompt()
    // and the entry is kept with index 0. Returns the entry count.
    qint16 LoadString(const QString& Value);

    // Entry at a position 1..Count; "" or 0 outside.
    QString ISO(qint16 pos) const;
    qint16 DBIndex(qint16 pos) const;
    QString Deutsch(qint16 pos) const;
    QString Englisch(qint16 pos) const;

    // Lookups by ISO code, exact and case-sensitive. "DD" is looked up as "DE", and the
    // reference overloads write "DE" back into the caller's variable. They answer for the
    // last entry with the code; 0 or "" when absent.
    qint16 IndexFromISO(QString& iso) const;
    qint16 IndexFromISO(const QString& iso) const;
    qint16 DBIndexFromISO(QString& iso) const;
    qint16 DBIndexFromISO(const QString& iso) const;
    QString DeutschFromISO(QString& iso) const;
    QString DeutschFromISO(const QString& iso) const;
    QString EnglischFromISO(QString& iso) const;
    QString EnglischFromISO(const QString& iso) const;

    // Lookups by database index: the last entry with that index answers, except
    // IndexFromDBIndex, which gives the first. Group headings share index 0.
    QString ISOFromDBIndex(qint16 dbIndex) const;
    QString DeutschFromDBIndex(qint16 dbIndex) const;
    QString EnglischFromDBIndex(qint16 dbIndex) const;
    qint16 IndexFromDBIndex(qint16 dbIndex) const;

    // Lets the window repaint while a long text is parsed; may be null (the default).
    void setEventPump(EventPump* pump) { m_pump = pump; }

private:
    struct Entry {
        QString iso;
        qint16 dbIndex = 0;
        QString deutsch;
        QString englisch;
    };

    const Entry* at(qint16 pos) const;
    const Entry* lastByDBIndex(qint16 dbIndex) const;
    void pump() const;

    QList<Entry> m_entries; // position p is m_entries[p - 1]
    QString m_loaded;
    EventPump* m_pump = nullptr;
};

} // namespace hvx
