/*
 * Spreads each mark over the tables of one index part through one prepared insert per table. The
 * constructor creates the tables, opens the transaction, prepares the inserts and stores the
 * shared goods words; add() then writes the rows of one mark, and finish() commits, indexes and
 * closes. All inserts run in that single transaction, so add() belongs between construction and
 * finish(). Which tables exist depends on the layout, and add() tells the layouts apart by asking
 * whether t_Identisch has an insert.
 */
#include "tools/editionmaker/IndexPartWriter.h"

#include "tools/editionmaker/SyntheticMarks.h"

#include "platform/Database.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <map>

namespace edition {

namespace {

// Only a null string becomes NULL here, an empty one stays an empty text; optionalText() turns
// both into NULL. wordRows() relies on the difference.
QVariant text(const QString& s) { return s.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s); }
QVariant optionalText(const QString& s) { return s.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s); }
QVariant dateValue(const QDate& d) {
    return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant(QMetaType::fromType<QString>());
}
QVariant flag(bool b) { return qint64(b ? -1 : 0); }

} // namespace

// The queries in inserts belong to db and have to go before it is closed.
struct IndexPartWriter::Impl {
    hvx::db::Connection db;
    QList<Table> tables;
    std::map<QString, QSqlQuery> inserts; // by table name
    bool finished = false;

    // Binds by position, so values must match the table's columns in number and order. at() throws
    // for a table the layout does not have, hence the check with has() before the Standard tables
    // are written.
    void insert(const QString& table, const QVariantList& values) {
        QSqlQuery& q = inserts.at(table);
        for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
        if (!q.exec())
            throw hvx::RuntimeError(hvx::db::err::Unspecified,
                                    QStringLiteral("%1: %2").arg(table, q.lastError().text()));
    }
    bool has(const QString& table) const { return inserts.count(table) != 0; }
};

IndexPartWriter::IndexPartWriter(const QString& path, Layout layout) : d(std::make_unique<Impl>()) {
    createDatabaseFile(d->db, path, 32000);
    d->tables = indexPartTables(layout);
    for (const Table& t : d->tables) d->db.executeNative(createStatement(t));
    d->db.beginTransaction();
    for (const Table& t : d->tables) {
        QSqlQuery q(d->db.database());
        if (!q.prepare(insertStatement(t)))
            throw hvx::RuntimeError(hvx::db::err::Unspecified, q.lastError().text());
        d->inserts.emplace(t.name, std::move(q));
    }
    const QStringList& goods = goodsWords();
    // Lfd counts from 1 in the order of goodsWords(). Every part holds the same list, and add()
    // finds the numbers again through the same order.
    for (int i = 0; i < goods.size(); ++i) d->insert("t_WortWaren", {qint64(i + 1), goods[i]});
}

IndexPartWriter::~IndexPartWriter() {
    // Also runs when finish() was never reached; the prepared statements are released before their
    // connection closes.
    d->inserts.clear();
    d->db.close();
}

void IndexPartWriter::add(const SyntheticMark& m) {
    d->insert("t_Marke", {m.id, m.marke, upper(m.marke), m.markenart, optionalText(m.regNr), m.aktenzeichen, m.bestand,
                          m.intKl(), qint64(m.status), dateValue(m.aDatum), dateValue(m.eDatum), dateValue(m.vDatum),
                          dateValue(m.stand), dateValue(m.geaendert), optionalText(m.vJahr), optionalText(m.vHeft),
                          optionalText(m.vSeite), flag(m.dreiD), flag(m.durchgesetzt), flag(m.farbig),
                          flag(m.hoermarke)});

    const QList<WordRow> rows = m.wordRows();
    const bool standard = d->has("t_Identisch");
    for (const WordRow& r : rows) {
        if (standard) {
            d->insert("t_Identisch", {m.id, r.identisch, r.reverse});
            d->insert("t_Ähnlich", {m.id, text(r.aehnlich)});
        }
        d->insert("t_Wort", {m.id, r.identisch, text(r.aehnlich), flag(r.aehnlichBit), optionalText(r.uebersetzung),
                             optionalText(r.synonym)});
    }
    // A mark without words still has its similarity row, without a text.
    if (rows.isEmpty() && standard) d->insert("t_Ähnlich", {m.id, QVariant(QMetaType::fromType<QString>())});

    for (const QString& f : m.farbenWords()) d->insert("t_WortFarben", {m.id, f});
    for (const QString& w : m.inhaberWords()) d->insert("t_WortInhaber", {m.id, w});
    for (const QString& w : m.vertreterWords()) d->insert("t_WortVertreter", {m.id, w});

    // Collects each goods word's number once per mark, even if several terms contain it. A word
    // that is not in the list gives indexOf -1, so n is 0 and it is skipped.
    QList<int> lfd;
    for (const Goods& g : m.waren)
        for (const QString& w : indexWords(g.term)) {
            const int n = int(goodsWords().indexOf(w)) + 1;
            if (n > 0 && !lfd.contains(n)) lfd << n;
        }
    for (int n : lfd) d->insert("t_WortWaren_Id", {m.id, qint64(n)});
    d->insert("t_Waren", {m.id, m.warenText()});

    d->insert("t_Inhaber", {m.id, m.inhaber.name, m.inhaber.strasse, m.inhaber.postleitzahl, m.inhaber.ort});
    if (!m.vertreter.isEmpty()) d->insert("t_Vertreter", {m.id, m.vertreter});

    // ID followed by 45 flags in the order K01 to K45, whatever the order of the mark's own
    // classes.
    QVariantList klassen{m.id};
    for (int k = 1; k <= 45; ++k) klassen << flag(m.klassen.contains(k));
    d->insert("t_Klassen", klassen);

    QVariantList laender{m.id};
    // The group flag is set as soon as one of the mark's countries is a member; it goes in last,
    // as its column does.
    bool group = false;
    for (const QString& c : countryCodes()) {
        laender << flag(m.laender.contains(c));
        group = group || (m.laender.contains(c) && groupCountries().contains(c));
    }
    laender << flag(group);
    d->insert("t_Länder", laender);

    for (const ViennaClass& v : m.wien) {
        d->insert("t_Bild", {m.id, qint64(v.haupt), qint64(v.mittel), qint64(v.unter)});
        // The same class is stored twice: 26, 1, 3 goes into t_Bild as numbers and into t_WienKl
        // as the texts "26", "01", "03".
        auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0')); };
        d->insert("t_WienKl", {m.id, two(v.haupt), two(v.mittel), two(v.unter)});
    }
    if (m.inVantrel) d->insert("t_Vantrel", {m.id, qint64(m.status), kAusgabe});
}

void IndexPartWriter::finish() {
    // The statements are released first, so that none is open when the transaction ends. The
    // indexes follow the commit because building each once over finished rows is cheaper than
    // updating it with every insert.
    d->inserts.clear();
    d->db.commit();
    for (const Table& t : d->tables)
        for (const QString& s : indexStatements(t)) d->db.executeNative(s);
    d->db.close();
}

} // namespace edition
