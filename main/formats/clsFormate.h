#pragma once
// The list of print and list formats: per format a German and an English name, the list
// flag, the orientation, the table border style, the kind of hit list it serves and its
// columns. Kept in "Formate.ini" beside the settings file; numbers start at 1.

#include "main/formats/Nummernreihe.h"
#include "main/formats/clsFormatFields.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace hvx {

class clsFormate {
public:
    // Name of the formats file; it lies in the folder of the settings file.
    static QString DateiName() { return QStringLiteral("Formate.ini"); }
    // The program's one format list, created on first use.
    static clsFormate& Instance();

    clsFormate();
    // Copies hold their own column sets: a copy taken before editing restores the list.
    clsFormate(const clsFormate&) = default;
    clsFormate& operator=(const clsFormate&) = default;

    qint16 Anzahl() const { return m_formate.anzahl(); }
    void setAnzahl(qint16 value) { m_formate.setAnzahl(value); }
    // Writes above the count raise the count; reads outside the storage and negative
    // writes throw RuntimeError(SubscriptOutOfRange).
    qint32 Border(qint16 i) const;
    void setBorder(qint16 i, qint32 value);
    qint16 Default() const { return m_default; }
    void setDefault(qint16 value);
    qint16 Current() const { return m_current; }
    void setCurrent(qint16 value);
    // "DE" exactly selects the German name, any other text the English one.
    QString Name(qint16 i, const QString& sprache) const;
    void setName(qint16 i, const QString& sprache, const QString& value);
    bool Liste(qint16 i) const;
    void setListe(qint16 i, bool value);
    qint32 Typ(qint16 i) const;
    void setTyp(qint16 i, qint32 value);
    bool Querformat(qint16 i) const;
    void setQuerformat(qint16 i, bool value);
    // The columns of format i, created empty on first access; the count is not changed.
    clsFormatFields& Fields(qint16 i);

    // Fills the list from the file (blank: the remembered path). True also for a missing
    // file; false when no path is known. Values that do not fit (counts beyond 16 bits,
    // more than 100 columns, more than 10 lines) are left out and listed in LoadWarnungen().
    bool Load(const QString& file = {});
    // What the last Load() left out of a hand-edited file; empty when everything fitted.
    const QStringList& LoadWarnungen() const { return m_warnungen; }
    // Writes the list into the file through a temporary file renamed into place (blank:
    // the remembered path). With `loeschen`, or after Remove(), the file is written anew.
    // False when no path is known or the file could not be written (also when it would be
    // larger than ProfileFile::MaxFileSize: it is then left as it was); `error` says why.
    bool Save(const QString& file = {}, bool loeschen = false, QString* error = nullptr);
    const QString& Pfad() const { return m_pfad; }
    bool NeuSchreiben() const { return m_neuSchreiben; }

    void Init();
    // Later formats move up by one; Default and Current follow the format they named.
    void Remove(qint16 i);

private:
    struct Format {
        QString nameDE;
        QString nameEN;
        bool liste = false;
        bool querformat = false;
        qint32 typ = 0;
        qint32 border = 0;
        // Created on first access; a pointer so that references handed out by Fields()
        // survive the growth of the list.
        std::unique_ptr<clsFormatFields> fields;

        Format() = default;
        Format(Format&&) = default;
        Format& operator=(Format&&) = default;
        Format(const Format& o);
        Format& operator=(const Format& o);
    };

    Nummernreihe<Format> m_formate;
    qint16 m_default = 0;
    qint16 m_current = 0;
    QString m_pfad;
    bool m_neuSchreiben = false;
    QStringList m_warnungen;
};

} // namespace hvx
