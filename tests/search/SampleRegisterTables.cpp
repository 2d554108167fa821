/*
 * Loads the tables of one register from its ten index files into a Register and evaluates search
 * values against those rows without SQL. sampleRegister is the way in: the first request for a
 * code runs read, later ones get the same object. read settles the word layout first, then sends
 * one query after another through eachRow and files the rows under the mark's ID. For matching,
 * carriesList splits the value with wordList and tests the entries through anyLike, which relies
 * on like; searchedWords picks a mark's words from either word table.
 */
#include "SampleRegisterTables.h"

#include "platform/Database.h"
#include "tests/support/SampleEdition.h"

#include <QMutex>
#include <map>
#include <memory>

namespace sampletables {

namespace {

QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }
// NULL and zero are unset, and any other number is set, so -1 counts as well as 1.
bool flag(const QVariant& v) { return !v.isNull() && v.toLongLong() != 0; }

// Runs the same statement in each part by itself, so a join meets only rows of one part and an
// aggregate would come once per part. The callback must not move the recordset, because the loop
// does.
template <class Row>
void eachRow(const Register& r, const QString& sql, Row row) {
    for (int part = 0; part <= 9; ++part) {
        hvx::db::Connection c;
        c.openFile(testsupport::sampleEdition() + QStringLiteral("IDX%1I%2.HVX").arg(r.code).arg(part));
        for (hvx::db::Recordset rs = c.execute(sql); !rs.eof(); rs.moveNext()) row(rs);
    }
}

// Part 0 alone is asked and stands for all ten.
bool hasTable(int code, const QString& table) {
    hvx::db::Connection c;
    c.openFile(testsupport::sampleEdition() + QStringLiteral("IDX%1I0.HVX").arg(code));
    return c.execute(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '%1'").arg(table))
               .value(0)
               .toInt() > 0;
}

std::unique_ptr<Register> read(int code) {
    auto r = std::make_unique<Register>();
    r->code = code;
    // Must be known before the t_Identisch query below, which would otherwise run on a table the
    // register does not have.
    r->wordLayout = !hasTable(code, QStringLiteral("t_Identisch"));
    eachRow(*r,
            QStringLiteral("SELECT ID, Marke, Markenart, RegNr, Aktenzeichen, Status, ADatum, EDatum, VDatum, Stand, "
                           "Geändert, VJahr, VHeft, VSeite, DreiD, Durchgesetzt, Farbig, Hörmarke FROM t_Marke"),
            [&](const hvx::db::Recordset& rs) {
                Mark m;
                m.id = text(rs.value(0));
                m.marke = text(rs.value(1));
                m.markenart = text(rs.value(2));
                m.regnr = text(rs.value(3));
                m.aktenzeichen = text(rs.value(4));
                m.status = rs.value(5).toInt();
                m.adatum = text(rs.value(6));
                m.edatum = text(rs.value(7));
                m.vdatum = text(rs.value(8));
                m.stand = text(rs.value(9));
                m.geaendert = text(rs.value(10));
                m.vjahr = text(rs.value(11));
                m.vheft = text(rs.value(12));
                m.vseite = text(rs.value(13));
                m.dreiD = flag(rs.value(14));
                m.durchgesetzt = flag(rs.value(15));
                m.farbig = flag(rs.value(16));
                m.hoermarke = flag(rs.value(17));
                // One entry per ID: should an ID come again, the later row replaces the earlier
                // one.
                r->marks.insert(m.id, m);
            });
    if (!r->wordLayout)
        eachRow(*r, QStringLiteral("SELECT ID, Identisch FROM t_Identisch"),
                [&](const hvx::db::Recordset& rs) { r->identisch[text(rs.value(0))] << text(rs.value(1)); });
    eachRow(*r, QStringLiteral("SELECT ID, Identisch, Übersetzung, Synonym FROM t_Wort"), [&](const hvx::db::Recordset& rs) {
        r->wort[text(rs.value(0))].append({text(rs.value(1)), text(rs.value(2)), text(rs.value(3))});
    });
    const auto words = [&](const QString& sql, QHash<QString, QStringList>& into) {
        eachRow(*r, sql, [&](const hvx::db::Recordset& rs) { into[text(rs.value(0))] << text(rs.value(1)); });
    };
    words(QStringLiteral("SELECT i.ID, w.Ware FROM t_WortWaren_Id i INNER JOIN t_WortWaren w ON i.LfdWaren = w.Lfd"),
          r->goodsWords);
    words(QStringLiteral("SELECT ID, Waren FROM t_Waren"), r->goodsTexts);
    words(QStringLiteral("SELECT ID, Farbe FROM t_WortFarben"), r->colours);
    words(QStringLiteral("SELECT ID, Inhaber FROM t_WortInhaber"), r->ownerWords);
    words(QStringLiteral("SELECT ID, Vertreter FROM t_WortVertreter"), r->agentWords);
    words(QStringLiteral("SELECT ID, Name FROM t_Vertreter"), r->agents);
    eachRow(*r, QStringLiteral("SELECT ID, Name, Strasse, Postleitzahl, Ort FROM t_Inhaber"), [&](const hvx::db::Recordset& rs) {
        r->owners[text(rs.value(0))].append({text(rs.value(1)), text(rs.value(2)), text(rs.value(3)), text(rs.value(4))});
    });
    eachRow(*r, QStringLiteral("SELECT * FROM t_Klassen"), [&](const hvx::db::Recordset& rs) {
        // Taking the reference creates the entry, so a mark with a row but no class set has an
        // empty set here.
        QSet<int>& set = r->classes[text(rs.value(QStringLiteral("ID")))];
        // The number is padded to two digits: 9 reads column K09.
        for (int k = 1; k <= 45; ++k)
            if (flag(rs.value(QStringLiteral("K%1").arg(k, 2, 10, QChar(u'0'))))) set.insert(k);
    });
    eachRow(*r, QStringLiteral("SELECT * FROM t_Länder"), [&](const hvx::db::Recordset& rs) {
        QSet<QString>& set = r->countries[text(rs.value(QStringLiteral("ID")))];
        for (int f = 0; f < rs.fieldCount(); ++f) {
            const QString name = rs.fieldName(f);
            // A set column LDE would give "DE"; the length test passes over ID and longer names.
            if (name.size() == 3 && name.startsWith(u'L') && flag(rs.value(f))) set.insert(name.mid(1));
        }
    });
    const auto groups = [&](const QString& table, QHash<QString, QList<std::array<int, 3>>>& into) {
        eachRow(*r, QStringLiteral("SELECT ID, Hauptgruppe, Mittelgruppe, Untergruppe FROM ") + table,
                [&](const hvx::db::Recordset& rs) {
                    into[text(rs.value(0))].append({rs.value(1).toInt(), rs.value(2).toInt(), rs.value(3).toInt()});
                });
    };
    groups(QStringLiteral("t_WienKl"), r->vienna);
    groups(QStringLiteral("t_Bild"), r->images);
    return r;
}

} // namespace

// The lock is held while reading, so two threads cannot load the same code twice. The reference
// stays valid while others are added, since entries are never removed. If read throws, the slot
// stays empty and the next call tries again.
const Register& sampleRegister(int code) {
    static QMutex mutex;
    static std::map<int, std::unique_ptr<Register>> registers;
    QMutexLocker lock(&mutex);
    auto& slot = registers[code];
    if (!slot) slot = read(code);
    return *slot;
}

// The pattern must cover the whole text: "ROT*" meets "Rotkohl", "ROT" does not. Other characters
// are escaped, so a dot in the value meets only a dot.
bool like(const QString& stored, const QString& value) {
    QString pattern;
    for (QChar c : value) {
        if (c == u'*') pattern += QStringLiteral(".*");
        else if (c == u'?') pattern += u'.';
        else pattern += QRegularExpression::escape(QString(c));
    }
    const QRegularExpression re(QRegularExpression::anchoredPattern(pattern), QRegularExpression::CaseInsensitiveOption);
    return re.match(stored).hasMatch();
}

bool anyLike(const QStringList& texts, const QString& value) {
    return std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return like(t, value); });
}

QStringList wordList(const QString& value) {
    const QString upper = hvx::UCase(value);
    if (!upper.contains(u' ')) return {upper};
    QString joined = upper;
    joined.remove(u' ');
    return QStringList{joined} + upper.split(u' ');
}

bool carriesList(const QStringList& words, const QString& value) {
    const QStringList list = wordList(value);
    if (anyLike(words, list.first())) return true;
    // Without this a one-word value would reach all_of with an empty range, which is true, and
    // every mark would carry it.
    if (list.size() < 2) return false;
    return std::all_of(list.begin() + 1, list.end(), [&](const QString& w) { return anyLike(words, w); });
}

QStringList searchedWords(const Register& r, bool joined, const Mark& m) {
    if (joined && !r.wordLayout) return r.identisch.value(m.id);
    QStringList words;
    // Empty fields are left out, as a mark without translation or synonym would otherwise offer an
    // empty word that "*" meets.
    for (const auto& row : r.wort.value(m.id))
        for (const QString& w : row)
            if (!w.isEmpty()) words << w;
    return words;
}

} // namespace sampletables
