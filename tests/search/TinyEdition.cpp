/*
 * Writes a small set of SQLite index files once per process and returns their folder. The first
 * folder() call runs writePart for each register and part; that creates the tables and inserts
 * rows for the marks whose id ends in the part's digit. The rows come from the same marks() lists
 * that idsWhere filters, so expected results and stored data cannot drift apart. A statement that
 * fails to prepare or execute ends the program through qFatal.
 */
#include "TinyEdition.h"

#include "common/SearchFold.h"
#include "platform/Database.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>

namespace tinyedition {

namespace {

// Reverses by UTF-16 unit, enough for the characters used in the marks below: "ROT" becomes "TOR".
QString reversed(const QString& s) {
    QString r;
    for (qsizetype i = s.size() - 1; i >= 0; --i) r += s.at(i);
    return r;
}

// JETTEXT is not built into SQLite, so a connection that compares or sorts these columns needs the
// collation registered.
const char* kTextType = "TEXT COLLATE JETTEXT";

// One arg() call replaces each %1 in its statement, so all text columns share the type. Without
// the standard layout, t_Identisch and "t_Ähnlich" are left out and t_Wort alone holds the words
// of the marks.
QStringList createStatements(bool standard) {
    QStringList s;
    const QString T = QLatin1String(kTextType);
    s << QStringLiteral("CREATE TABLE t_Marke (ID %1, Marke %1, MarkePA %1, Markenart %1, RegNr %1, Aktenzeichen %1, "
                        "Status INTEGER, ADatum TEXT, EDatum TEXT, VDatum TEXT, Stand TEXT, \"Geändert\" TEXT, "
                        "VJahr %1, VHeft %1, vSeite %1, DreiD INTEGER, Durchgesetzt INTEGER, Farbig INTEGER, "
                        "\"Hörmarke\" INTEGER)")
             .arg(T);
    if (standard) {
        s << QStringLiteral("CREATE TABLE t_Identisch (ID %1, Identisch %1, Reverse %1)").arg(T);
        s << QStringLiteral("CREATE TABLE \"t_Ähnlich\" (ID %1, \"Ähnlich\" %1)").arg(T);
    }
    s << QStringLiteral("CREATE TABLE t_Wort (ID %1, Identisch %1, \"Übersetzung\" %1, Synonym %1, \"Ähnlich\" %1, "
                        "\"Ähnlich_Bit\" INTEGER)")
             .arg(T);
    s << QStringLiteral("CREATE TABLE t_WortFarben (ID %1, Farbe %1)").arg(T);
    s << QStringLiteral("CREATE TABLE t_WortInhaber (ID %1, Inhaber %1)").arg(T);
    s << QStringLiteral("CREATE TABLE t_WortVertreter (ID %1, Vertreter %1)").arg(T);
    s << QStringLiteral("CREATE TABLE t_WortWaren_Id (ID %1, LfdWaren INTEGER)").arg(T);
    s << QStringLiteral("CREATE TABLE t_WortWaren (Lfd INTEGER, Ware %1)").arg(T);
    s << QStringLiteral("CREATE TABLE t_Waren (ID %1, Waren %1)").arg(T);
    s << QStringLiteral("CREATE TABLE t_Inhaber (ID %1, Name %1, Strasse %1, Postleitzahl %1, Ort %1)").arg(T);
    s << QStringLiteral("CREATE TABLE t_Vertreter (ID %1, Name %1)").arg(T);
    QString klassen = QStringLiteral("CREATE TABLE t_Klassen (ID %1").arg(T);
    // Class numbers are padded to two digits, so 9 gives K09. The insert in writePart names no
    // columns and relies on this ascending order after ID.
    for (int k = 1; k <= 45; ++k) klassen += QStringLiteral(", K%1 INTEGER").arg(k, 2, 10, QLatin1Char('0'));
    s << klassen + u')';
    s << QStringLiteral("CREATE TABLE \"t_Länder\" (ID %1, LDE INTEGER, LFR INTEGER, LEWR INTEGER)").arg(T);
    s << QStringLiteral("CREATE TABLE t_Bild (ID %1, Hauptgruppe INTEGER, Mittelgruppe INTEGER, Untergruppe INTEGER)").arg(T);
    s << QStringLiteral("CREATE TABLE t_WienKl (ID %1, Hauptgruppe %1, Mittelgruppe %1, Untergruppe %1)").arg(T);
    s << QStringLiteral("CREATE TABLE t_Vantrel (ID %1, Status %1, Ausgabe %1)").arg(T);
    return s;
}

// Values are bound by position, so their order must match the question marks in the statement.
void exec(QSqlQuery& q, const QString& sql, const QVariantList& values = {}) {
    if (!q.prepare(sql)) qFatal("prepare failed: %s", qPrintable(sql));
    for (const QVariant& v : values) q.addBindValue(v);
    if (!q.exec()) qFatal("exec failed: %s", qPrintable(sql));
}

// Tables are created before any mark is looked at, so a part without marks is still a complete,
// queryable file. Register 35, for example, has rows only in parts 1, 2 and 3.
void writePart(const QString& path, int code, int part) {
    const bool standard = code != 45;
    hvx::db::Connection c;
    c.openFile(path, hvx::db::Connection::OpenMode::ReadWriteCreate);
    c.beginTransaction();
    QSqlQuery q(c.database());
    for (const QString& s : createStatements(standard)) exec(q, s);
    for (const Mark& m : marks(code)) {
        // DE1001 and DE1011 both go to part 1, DE1020 to part 0.
        if (m.id.right(1).toInt() != part) continue;
        // Dropping the two-letter prefix turns DE1001 into 1001 for both number columns. EDatum,
        // VDatum and "Geändert" are not listed and stay NULL.
        exec(q, QStringLiteral("INSERT INTO t_Marke (ID, Marke, MarkePA, Markenart, RegNr, Aktenzeichen, Status, ADatum, "
                               "Stand, VJahr, VHeft, vSeite, DreiD, Durchgesetzt, Farbig, \"Hörmarke\") "
                               "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
             {m.id, m.marke, m.marke, QStringLiteral("W"), m.id.mid(2), m.id.mid(2), m.status,
              QStringLiteral("2005-01-31"), QStringLiteral("2026-11-30"), QStringLiteral("2005"), QStringLiteral("0003"),
              QStringLiteral("12"), 0, 0, 0, 0});
        QString text = m.marke;
        // The figure marker stays in t_Marke but must not become a searchable word. The blank in
        // front belongs to the match, so a marker at the very start of a text would not be
        // removed.
        text.remove(QStringLiteral(" <FIG>"));
        // The word rows as every edition writes them: in search form.
        for (const QString& w : hvx::searchfold::words(text)) {
            if (standard) {
                exec(q, QStringLiteral("INSERT INTO t_Identisch VALUES (?,?,?)"), {m.id, w, reversed(w)});
                exec(q, QStringLiteral("INSERT INTO \"t_Ähnlich\" VALUES (?,?)"), {m.id, w});
            }
            // Written for both layouts, with the word in the Identisch and the "Ähnlich" column,
            // since register 45 has no other table with a row per word of the mark.
            exec(q, QStringLiteral("INSERT INTO t_Wort VALUES (?,?,?,?,?,?)"), {m.id, w, QString(), QString(), w, -1});
        }
        exec(q, QStringLiteral("INSERT INTO t_Inhaber VALUES (?,?,?,?,?)"),
             {m.id, m.inhaber, QStringLiteral("HAUPTSTRASSE 1"), QStringLiteral("10115"), m.ort});
        for (const QString& w : hvx::searchfold::words(m.inhaber))
            exec(q, QStringLiteral("INSERT INTO t_WortInhaber VALUES (?,?)"), {m.id, w});
        QString klassenSql = QStringLiteral("INSERT INTO t_Klassen VALUES (?");
        QVariantList values{m.id};
        // Splitting into whole numbers keeps class 29 from also claiming 2 or 9. "9 25" sets K09
        // and K25 to -1 and the other 43 columns to 0. The comparison uses unpadded numbers, so
        // "09" in the data would match nothing.
        const QStringList claimed = m.klassen.split(u' ', Qt::SkipEmptyParts);
        for (int k = 1; k <= 45; ++k) {
            klassenSql += QStringLiteral(",?");
            values << (claimed.contains(QString::number(k)) ? -1 : 0);
        }
        exec(q, klassenSql + u')', values);
        const QStringList countries = m.laender.split(u' ', Qt::SkipEmptyParts);
        // "DE FR" stores -1, -1, 0; LEWR is 0 for every mark. Marks without countries still get a
        // row, all zeros.
        exec(q, QStringLiteral("INSERT INTO \"t_Länder\" VALUES (?,?,?,?)"),
             {m.id, countries.contains(QStringLiteral("DE")) ? -1 : 0, countries.contains(QStringLiteral("FR")) ? -1 : 0, 0});
    }
    // All tables and rows of the part sit in one transaction, so the commit has to come before the
    // connection closes or they would be lost.
    c.commit();
    c.close();
}

} // namespace

namespace {
// Decodes as UTF-8 so that umlauts such as the one in ROTKÄPPCHEN survive. The town is not a
// parameter and keeps the default from Mark.
Mark mark(const char* id, const char* marke, const char* klassen, const char* inhaber, const char* laender = "",
          int status = 10) {
    Mark m;
    m.id = QString::fromUtf8(id);
    m.marke = QString::fromUtf8(marke);
    m.klassen = QString::fromUtf8(klassen);
    m.inhaber = QString::fromUtf8(inhaber);
    m.laender = QString::fromUtf8(laender);
    m.status = status;
    return m;
}
} // namespace

// The lists are function statics, so the returned reference stays valid between calls. An unknown
// code yields an empty list rather than an error.
const QList<Mark>& marks(int code) {
    // Several entries are near pairs: "ROT BLAU" is two words where "ROTBLAU" is one, and 100%,
    // A#1 and A_B stand beside 100X, A11 and AXB, which a search would also return if it took the
    // special character as a wildcard. DE1006 is the only mark with a status other than 10.
    static const QList<Mark> de = {
        mark("DE1001", "ROT BLAU", "9", "ALPHA GMBH"),
        mark("DE1002", "ROTBLAU", "25", "BETA AG"),
        mark("DE1003", "ROT", "9 25", "ALPHA GMBH"),
        mark("DE1004", "BLAU", "3", "GAMMA KG"),
        mark("DE1005", "ROTKÄPPCHEN <FIG>", "9", "BETA AG"),
        mark("DE1006", "ANANAS", "29", "DELTA", "", 60),
        mark("DE1007", "BANANE", "29", "DELTA"),
        mark("DE1008", "HIMMELBLAU", "9", "GAMMA KG"),
        mark("DE1009", "O'NEIL", "9", "O'NEIL LTD"),
        mark("DE1010", "ONEIL", "9", "ONEIL"),
        mark("DE1011", "' OR '1'='1", "9", "X"),
        mark("DE1012", "100%", "9", "X"),
        mark("DE1013", "100X", "9", "X"),
        mark("DE1014", "A#1", "9", "X"),
        mark("DE1015", "A11", "9", "X"),
        mark("DE1016", "X]Y", "9", "X"),
        mark("DE1017", "A_B", "9", "X"),
        mark("DE1018", "AXB", "9", "X"),
        mark("DE1020", "ROT GRUEN", "9", "ALPHA GMBH"),
    };
    // One mark for DE, one for FR and one for both, so a country filter on either should find two
    // of the three.
    static const QList<Mark> ir = {
        mark("IR2001", "ROT", "9", "ALPHA", "DE"),
        mark("IR2002", "ROT", "9", "BETA", "FR"),
        mark("IR2013", "BLAU", "9", "BETA", "DE FR"),
    };
    static const QList<Mark> eu = {
        mark("EU3001", "ROT BLAU", "9", "ALPHA"),
        mark("EU3002", "ROT", "25", "BETA"),
        mark("EU3004", "BANANE", "9", "BETA"),
    };
    static const QList<Mark> none;
    return code == 15 ? de : code == 35 ? ir : code == 45 ? eu : none;
}

QString folder() {
    // The static pointer keeps the folder alive until the program ends; QTemporaryDir then deletes
    // it with its contents.
    static std::unique_ptr<QTemporaryDir> dir;
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        // Three registers with ten parts each give 30 files, from IDX15I0.HVX to IDX45I9.HVX.
        for (int code : {15, 35, 45})
            for (int part = 0; part <= 9; ++part)
                writePart(dir->filePath(QStringLiteral("IDX%1I%2.HVX").arg(code).arg(part)), code, part);
    }
    // path() ends without a separator; the added slash lets callers append a file name directly.
    return dir->path() + u'/';
}

} // namespace tinyedition
