#pragma once
// The columns of one print or list format: per column a German and an English header, a
// width in percent, an alignment and up to ten lines, each line naming a record field by
// its field id. Numbers start at 1; number 0 has storage but is never used.

#include "main/formats/Nummernreihe.h"

#include <QString>
#include <QVector>

#include <array>

namespace hvx {

class clsFormatFields {
public:
    // The fixed grid: field numbers 0..MaxFields, line numbers 0..MaxLines.
    static constexpr int MaxFields = 100;
    static constexpr int MaxLines = 10;

    clsFormatFields();

    qint16 Anzahl() const { return m_spalten.anzahl(); }
    void setAnzahl(qint16 value) { m_spalten.setAnzahl(value); }

    // Reads and writes outside the storage throw RuntimeError(SubscriptOutOfRange).
    qint16 Lines(qint16 i) const;
    // The value is kept as given; a count above MaxLines is accepted but such lines hold no id.
    void setLines(qint16 i, qint16 value);
    qint32 Field(qint16 i, qint16 l) const;
    // Raises the count to i and the line count of i to l when they are lower.
    void setField(qint16 i, qint16 l, qint32 value);
    // "DE" exactly selects the German header, any other text the English one.
    QString Header(qint16 i, const QString& sprache) const;
    void setHeader(qint16 i, const QString& sprache, const QString& value);
    qint32 Breite(qint16 i) const;
    void setBreite(qint16 i, qint32 value);
    qint32 Align(qint16 i) const;
    void setAlign(qint16 i, qint32 value);

    void Init();
    // Later fields move up by one; the old last field is cleared. Out of range: nothing.
    void RemoveField(qint16 i);
    // Later lines of field i move up by one. Out of range: nothing.
    void RemoveLine(qint16 i, qint16 l);

    // The default header of a field id: "DE" or blank gives German, "EN" English (both
    // after trimming), anything else and ids without a text give a blank text.
    static QString GetDefaultText(qint32 id, const QString& sprache);
    // The ids that have a default text, ascending.
    static QVector<qint32> KatalogIds();
    // Whether field `id` holds a date of the record (filing, registration, renewal, data
    // state and the like): the only values a list shows in its language's date form, so a
    // mark text or an owner that merely looks like a date is printed as it stands.
    static bool IsDate(qint32 id);

private:
    struct Spalte {
        qint16 lines = 0;
        QString headerDE;
        QString headerEN;
        qint32 breite = 0;
        qint32 align = 0;
    };

    Nummernreihe<Spalte> m_spalten;
    // The line ids live in a fixed grid beside the growing columns: their bounds are
    // MaxFields and MaxLines, not the column storage.
    std::array<std::array<qint32, MaxLines + 1>, MaxFields + 1> m_field{};
};

} // namespace hvx
