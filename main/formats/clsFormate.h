#pragma once
// The list of print and list formats: per format a German and an English name, the list
// flag, the orientation, the table border style, the kind of hit list it serves and its
// columns. Kept in "Formate.ini" beside the settings file; numbers start at 1.

#include "main/formats/clsFormatFields.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <vector>

namespace hvx {

class clsFormate {
public:
    // Name of the formats file; it lies in the folder of the settings file.
    static QString DateiName() { return QStringLiteral("Formate.ini"); }
    // The program's one format list, created on first use.
    static clsFormate& Instance();

    clsFormate();

    qint16 Anzahl() const { return m_anzahl; }
    void setAnzahl(qint16 value);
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
    // False when no path is known or the file could not be written; `error` says why.
    bool Save(const QString& file = {}, bool loeschen = false, QString* error = nullptr);
    const QString& Pfad() const { return m_pfad; }
    bool NeuSchreiben() const { return m_neuSchreiben; }

    void Init();
    // Later formats move up by one; Default and Current follow the format they named.
    void Remove(qint16 i);

private:
    void grow();
    void checkRead(qint16 i) const;
    void checkWrite(qint16 i);

    qint32 m_capacity = 1;
    qint16 m_anzahl = 0;
    QVector<QString> m_nameDE;
    QVector<QString> m_nameEN;
    QVector<bool> m_liste;
    QVector<bool> m_querformat;
    qint16 m_default = 0;
    qint16 m_current = 0;
    QString m_pfad;
    bool m_neuSchreiben = false;
    QVector<qint32> m_typ;
    QVector<qint32> m_border;
    std::vector<std::unique_ptr<clsFormatFields>> m_fields;
    QStringList m_warnungen;
};

} // namespace hvx
