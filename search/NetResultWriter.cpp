/*
 * Stores the hits of one searched register in a PostgreSQL result database, within a single
 * transaction. FillResultBestandNet resets the state, opens the source connections and works
 * through the hit list in batches; each batch is split by index part, counted, read from t_Marke
 * and turned into rows mark by mark. Depending on the mode a mark gives one short row, a full row
 * with owners, histories and logo, or just a raised counter. The counters gathered on the way are
 * written last, as one summary row per register code, and then the commit follows. Work is wrapped
 * in small steps that log and count a RuntimeError and let the rest go on, until GiveUp ends the
 * call and the rollback drops what the transaction held.
 */
#include "search/NetResultWriter.h"

#include "common/ZlibString.h"
#include "common/modFormatKlassen.h"
#include "common/modUmwandlung.h"
#include "platform/Ansi.h"
#include "platform/Database.h"
#include "platform/FormatService.h"
#include "platform/RuntimeError.h"
#include "platform/ServerDatabase.h"
#include "platform/Vb.h"
#include "result/db/ResultTableRows.h"
#include "result/model/modVolltext.h"
#include "search/BoundQuery.h"
#include "search/ConnectionString.h"
#include "search/clsSearch.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <optional>

namespace hvx {

namespace {

using ResultRows::Kind;
using ResultRows::value;

// The writer gives up: thrown past the steps at the eleventh failure.
struct GiveUp {};

constexpr int kCodes = 100; // counters are indexed by register code 0..99

// A null that still carries the string type, so the column is bound as NULL and not as an empty
// text.
QVariant nullValue() { return QVariant(QMetaType::fromType<QString>()); }
QString num(qint64 n) { return QString::number(n); }

// The hit code goes into an integer column: a missing code is no value.
QVariant hitCodeValue(const QString& code) { return code.isEmpty() ? nullValue() : QVariant(code); }

// Null counts as not set, and so does text that is no number, because toLongLong gives 0 for it.
bool flagSet(const QVariant& v) { return !v.isNull() && v.toLongLong() != 0; }

// One counting statement and the slot its result goes to. The lead ends inside an open
// parenthesis; countPart appends the list of ids and closes it, so a new lead must end the same
// way.
struct CountQuery {
    int counter; // index into Counters::schutz (0..15), 16 logos DE, 17 logos CH, 18 logos
    // True when the lead joins t_position: both tables then have an id column, and the id
    // condition must name its table.
    bool joined;
    const char* lead;
};

// Protection counts of the international register, the two logo counts per country and
// the logo total. The German group and most member states also count a mark protected
// in the Community (LEM).
const CountQuery kCounts[] = {
    {0, false, "select count(*) from t_länder where (lde<>0 or ldd<>0 or ldt<>0 or ldl<>0 or lem<>0) and ("},
    {1, false, "select count(*) from t_länder where (LCH<>0) and ("},
    {2, false, "select count(*) from t_länder where (LBX<>0 OR LEM<>0) and ("},
    {3, false, "select count(*) from t_länder where (LBG<>0) and ("},
    {4, false, "select count(*) from t_länder where (LDK<>0 OR LEM<>0) and ("},
    {5, false, "select count(*) from t_länder where (LEE<>0 OR LEM<>0) and ("},
    {6, false, "select count(*) from t_länder where (LFR<>0 OR LEM<>0) and ("},
    {7, false, "select count(*) from t_länder where (LGB<>0 OR LEM<>0) and ("},
    {8, false, "select count(*) from t_länder where (LLT<>0 OR LEM<>0) and ("},
    {9, false, "select count(*) from t_länder where (LRO<>0) and ("},
    {10, false, "select count(*) from t_länder where (LSK<>0 OR LEM<>0) and ("},
    {11, false, "select count(*) from t_länder where (LSI<>0 OR LEM<>0) and ("},
    {12, false, "select count(*) from t_länder where (LCZ<>0 OR LEM<>0) and ("},
    {13, false, "select count(*) from t_länder where (LHU<>0 OR LEM<>0) and ("},
    {14, false, "select count(*) from t_länder where (LCY<>0 OR LEM<>0) and ("},
    {15, false, "select count(*) from t_länder where (LUS<>0) and ("},
    {16, true,
     "select count(*) from t_länder inner join t_position on t_länder.id=t_position.id where (Logodatei is not null) "
     "and (lde<>0 or ldd<>0 or ldt<>0 or ldl<>0 or lem<>0) and ("},
    {17, true,
     "select count(*) from t_länder inner join t_position on t_länder.id=t_position.id where (Logodatei is not null) "
     "and (LCH<>0) and ("},
};
// Kept apart from kCounts because it runs for each register, while the others run for 35 and 36
// alone.
const CountQuery kLogoTotal{18, false, "select count(*) from t_position where (Logodatei is not null) and ("};

// The position is the counter number: entry i names the column for counter i of kCounts, and
// summaryRows pairs the two by index. Inserting or moving an entry here means renumbering there,
// or counts land under the wrong country.
const char16_t* const kSchutzColumns[16] = {u"AnzahlSchutzDE", u"AnzahlSchutzCH", u"AnzahlSchutzBX", u"AnzahlSchutzBG",
                                            u"AnzahlSchutzDK", u"AnzahlSchutzEE", u"AnzahlSchutzFR", u"AnzahlSchutzGB",
                                            u"AnzahlSchutzLT", u"AnzahlSchutzRO", u"AnzahlSchutzSK", u"AnzahlSchutzSI",
                                            u"AnzahlSchutzCZ", u"AnzahlSchutzHU", u"AnzahlSchutzCY", u"AnzahlSchutzUS"};

// A column of a mark record, found without regard to case; raises like a missing field.
QVariant fieldOf(const QSqlRecord& record, const QString& name) {
    const int i = record.indexOf(name);
    if (i < 0) throw RuntimeError(db::err::ItemNotFound, QStringLiteral("Feld nicht gefunden: ") + name);
    return record.value(i);
}

// Registers whose marks are split over two codes: a mark with Status 50 is filed under the code
// plus one, so 35 shares its marks with 36.
bool isMainWithRefused(qint32 b) { return b == 15 || b == 35 || b == 45 || b == 55; }

} // namespace

// ---------------------------------------------------------------- state

struct NetResultWriter::Counters {
    // Marks stored per register code. During a call -1 means the code takes no part and gets no
    // summary row, while 0 gives a row with the number 0.
    std::array<qint32, kCodes> anzahl{};
    // First index is the counter, second the register code. countPart files under the searched
    // register, not under the code a single mark is moved to.
    std::array<std::array<qint32, kCodes>, 19> counts{}; // 0..15 protection, 16 logos DE, 17 logos CH, 18 logos
};

// Carries what processMark has gathered about one mark to the methods that write its rows. A new
// one is made per mark, so a value whose step failed stays empty and cannot come from the mark
// before.
struct NetResultWriter::Mark {
    QString id;
    // bdx is the register code the mark is filed under and mdx its running number within that
    // code, from 1. The owner and history rows repeat both, which ties them to the row of their
    // mark.
    qint16 bdx = 0;
    qint32 mdx = 0;
    QString treffer;
    QString hitCode;
    QString bestand; // t_Marke.Bestand, trimmed
    // As readVolltext delivers them: var is still compressed here and is unpacked into text.
    QByteArray fix, var, logo;
    QString text;    // the variable part uncompressed
    qint16 owners = 0, histories = 0;
    QString business, reason;
    QByteArray image; // logo bytes, padded to an even count
    // Counts pairs of bytes, not bytes: a logo of 5 bytes is padded to 6 and gives 3. Zero means
    // there is no image to store.
    qint32 imageLen = 0;
    QString klassen, fundstelle;
    QString field(int n) const { return modVolltext::FeldWert(text, fix, n); }
};

NetResultWriter::NetResultWriter(clsSearch& search, db::ServerConnection& result, const QString& connectionText)
    : s(search), m_result(result), m_connectionText(connectionText), m_counters(std::make_unique<Counters>()) {}

// Defined here and not in the header because the unique_ptr to Counters needs the complete type to
// delete it.
NetResultWriter::~NetResultWriter() = default;

// Lists the table rights a call in the given mode needs; it must be kept in line with the
// statements below. The list mode is tested first, as in processMark, so countOnly changes nothing
// when bNurListe is set. Counting alone needs just t_result, for the summary rows.
QList<db::TableRight> NetResultWriter::resultRights(bool bNurListe, bool countOnly) {
    const QString select = QStringLiteral("SELECT"), insert = QStringLiteral("INSERT");
    QList<db::TableRight> rights{{QStringLiteral("t_result"), select}, {QStringLiteral("t_result"), insert}};
    if (bNurListe) {
        // Its columns name the countries of the short rows.
        rights << db::TableRight{QStringLiteral("t_result_trademarks_short"), select}
               << db::TableRight{QStringLiteral("t_result_trademarks_short"), insert};
    } else if (!countOnly) {
        // INSERT is enough for these three, as their rows are never read back or changed here.
        for (const char* table : {"t_result_trademarks", "t_result_trademarks_inhaber", "t_result_trademarks_historie"})
            rights << db::TableRight{QString::fromLatin1(table), insert};
        // A logo already stored is refreshed in place when it changed.
        for (const char* privilege : {"SELECT", "INSERT", "UPDATE"})
            rights << db::TableRight{QStringLiteral("t_result_images"), QString::fromLatin1(privilege)};
    }
    return rights;
}

// ---------------------------------------------------------------- error handling

template <class F>
void NetResultWriter::step(F&& f) {
    // Runs one unit of work and turns a RuntimeError into a counted failure, so the caller goes on
    // with the next unit. Results assigned inside keep their earlier value on failure, so they
    // need a sensible default before the step. GiveUp is no RuntimeError and passes through. Steps
    // may be nested: a failure in the inner one is counted there and does not end the outer one.
    try {
        f();
    } catch (const RuntimeError& e) {
        fail(e.number(), e.description());
    }
}

// Logs and counts a failure, then decides whether the call may go on. The search object keeps the
// latest error, m_firstError the first of the call. Since it can throw GiveUp, callers must not
// rely on code after it being reached.
void NetResultWriter::fail(int number, const QString& description) {
    s.m_ErrorCode = number;
    s.m_ErrorText = description;
    // Tested before the counter is raised below, so it holds for the first failure alone.
    if (m_errors == 0) m_firstError = description;
    s.PrintLog(QStringLiteral("* Fehler #") + num(number) + QStringLiteral(" (") + description +
               QStringLiteral(") im Sub FillResultBestandNet. ldx=") + num(m_ldx) + QStringLiteral(", Bestand=") +
               num(m_Bestand) + QStringLiteral(", bNurListe=") +
               (m_NurListe ? QStringLiteral("True") : QStringLiteral("False")));
    s.PrintLog(QStringLiteral("* SQL=") + m_lastStatement);
    s.PrintLog(QStringLiteral("* ConnectionString=") + m_connectionText);
    s.PrintLog(QStringLiteral("* hvxsearch - Version ") + clsSearch::Version());
    ++m_errors;
    // A missing right ends the call at once, however few failures there were, and its text is kept
    // apart from the other errors.
    if (number == db::err::PermissionDenied) {
        m_missingRight = description;
        throw GiveUp{};
    }
    // The counter already includes this failure: kMaxErrors of them are tolerated and the next one
    // ends the call.
    if (m_errors > kMaxErrors) throw GiveUp{};
}

// The readable statement is noted before the row is executed, so that fail logs the very row that
// was refused.
void NetResultWriter::insert(const ResultRows::Row& row) {
    m_lastStatement = row.displayStatement();
    executeRow(row.insertStatement(), row.values);
}

// Executes one writing statement so that its failure costs that statement alone. The error still
// reaches the caller, which has to run this inside a step for it to be counted.
void NetResultWriter::executeRow(const QString& sql, const QVariantList& values) {
    // PostgreSQL ends the whole transaction at a failed statement; the savepoint keeps
    // the rows before it.
    m_result.execute(QStringLiteral("SAVEPOINT hvx_row"));
    try {
        m_result.execute(sql, values);
    } catch (const RuntimeError&) {
        // On a lost connection the rollback fails too, without a word: the row's own
        // error is the one that says why.
        try {
            m_result.execute(QStringLiteral("ROLLBACK TO SAVEPOINT hvx_row"));
        } catch (const RuntimeError&) {
        }
        // Passed on after the rollback: swallowed here, the row would be missing with no trace in
        // the log or the failure count.
        throw;
    }
    // Drops the savepoint but keeps the row in the transaction. Without it a savepoint would pile
    // up for each row until the commit.
    m_result.execute(QStringLiteral("RELEASE SAVEPOINT hvx_row"));
}

// ---------------------------------------------------------------- the call

void NetResultWriter::FillResultBestandNet(qint16 ldx, qint32 Bestand, bool bNurListe) {
    // The same writer can serve several registers one after another, so the state of the previous
    // call is cleared first, even before the early return below. After that return neither
    // m_gaveUp nor m_committed is set.
    m_ldx = ldx;
    m_Bestand = Bestand;
    m_NurListe = bNurListe;
    m_errors = 0;
    m_gaveUp = false;
    m_committed = false;
    m_firstError.clear();
    m_missingRight.clear();
    m_lastStatement.clear();
    m_shortCountries.clear();
    *m_counters = Counters{};

    const qint32 main = clsSearch::MainBestand(Bestand);
    if (main == 0) return;
    try {
        // Done before the transaction begins: a failed plain select inside it would end it, as no
        // savepoint guards reads. Other registers have no country columns to fill.
        if (bNurListe && (Bestand == 35 || Bestand == 36)) step([&] { readShortCountries(); });
        // The open full-text file belongs to the search object and may stem from an earlier
        // register, so it is closed and its name forgotten before readVolltext is used for this
        // one.
        s.closeVolltextFile();
        s.m_VolltextDatei.clear();
        openConnections(main);

        auto& anzahl = m_counters->anzahl;
        // Codes start as not taking part. Summary rows come from codes set to 0 below or raised
        // later by processMark.
        for (int c = 1; c < kCodes; ++c) anzahl[c] = -1;
        // A search in 35 sets 35 and 36 to 0, so both get a summary row even without a hit. A
        // search in 36 itself presets nothing, and without a hit writes no summary row.
        if (isMainWithRefused(Bestand)) anzahl[Bestand] = anzahl[Bestand + 1] = 0;
        else if (Bestand == 65) anzahl[65] = 0;

        step([&] { m_result.beginTransaction(); });
        // The order is fixed: the summary rows need the final counters, and the commit must come
        // after them so that marks and totals appear together.
        runBatches();
        summaryRows();
        finish();
    } catch (const GiveUp&) {
        // Reached from whatever depth GiveUp was thrown. The rollback removes the marks already
        // written for this register, so no partial list remains.
        m_gaveUp = true;
        // Left open, the transaction would take every later register of the run with it.
        try {
            if (m_result.inTransaction()) m_result.rollback();
        } catch (const RuntimeError&) {
            // The server ends it with the session.
        }
        s.PrintLog(QStringLiteral("* ROLLBACK Bestand=") + num(Bestand) + QStringLiteral(", ldx=") + num(ldx));
        // finish did not run to its end, so the source connections and the full-text file are
        // released here instead.
        m_data.clear();
        m_position.reset();
        s.closeVolltextFile();
    }
}

// Derives the country list from the columns of the short table, so a country is added by adding a
// column. One row at most is fetched, because the column names are wanted and are there even when
// the table is empty.
void NetResultWriter::readShortCountries() {
    QSqlQuery q = m_result.query(QStringLiteral("SELECT * FROM t_Result_Trademarks_Short LIMIT 1"));
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        const QString name = rec.fieldName(i);
        // Three letters beginning with C: a column CDE gives the country DE. shortRow then reads
        // the flag LDE and writes CDE.
        if (name.size() == 3 && name.at(0).toUpper() == u'C') m_shortCountries << name.mid(1).toUpper();
    }
}

// Opens the position connection and one data connection for each index part from 0 to
// m_MaxIndexTeil. Each open is its own step, so one that fails does not keep the others from being
// tried.
void NetResultWriter::openConnections(qint32 main) {
    const QString mainText = QString::number(main);
    m_position = std::make_unique<db::Connection>();
    s.guard(*m_position);
    m_position->setConnectionTimeout(300);
    step([&] {
        m_position->open(s.ConnectionString(mainText, 0, true, s.m_ServerDB ? QString() : s.PositionDatabasePath(main),
                                            false));
    });
    m_data.clear();
    for (int k = 0; k <= s.m_MaxIndexTeil; ++k) {
        auto c = std::make_unique<db::Connection>();
        s.guard(*c);
        c->setConnectionTimeout(300);
        step([&] { c->open(s.ConnectionString(mainText, qint16(k), false, QString(), false)); });
        // Added even if the open failed: the index in m_data is the part number, and leaving one
        // out would send the ids of later parts to the wrong database.
        m_data.push_back(std::move(c));
    }
}

// Cuts the hit list into batches, which bounds the number of ids bound into one statement, and
// sorts each batch by index part. The hit texts and codes are held for the current batch alone.
void NetResultWriter::runBatches() {
    clsCollection& hits = s.Ergebnis(m_Bestand);
    const qint32 n = hits.Count();
    if (n == 0) return;
    // Number of the last hit taken; the list counts from 1. With 3 hits and a larger batch size, 1
    // to 3 are read, then 4 leaves the inner loop and ends the outer one.
    qint32 position = 0;
    while (n >= position) {
        std::vector<QStringList> ids(m_data.size());
        m_hitText.clear();
        m_hitCode.clear();
        for (int i = 0; i < kBatchSize; ++i) {
            ++position;
            if (position > n) break;
            // An entry has the form id|text|code. A missing text or code is a counted failure, but
            // the id is still searched for: an entry with no bar at all counts as two failures.
            const QStringList fields = hits.Item(position).split(u'|');
            const QString id = fields.value(0);
            if (fields.size() < 2) fail(err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
            else if (!m_hitText.contains(id)) m_hitText.insert(id, fields.at(1));
            if (fields.size() < 3) fail(err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
            else if (!m_hitCode.contains(id)) m_hitCode.insert(id, fields.at(2));
            // With a server database part 0 takes all ids; otherwise the id decides the part,
            // whose number is also the index into m_data.
            const int k = s.m_ServerDB ? 0 : IndexTeilOf(id);
            if (k < int(ids.size())) ids[size_t(k)] << id;
        }
        s.raiseSearchInUse(true);
        for (size_t k = 0; k < ids.size(); ++k)
            if (!ids[k].isEmpty()) processPart(int(k), ids[k]);
    }
}

// Handles the ids of one index part on that part's connection: counts first, then the marks
// themselves. A failed count is tolerated, a failed select of the marks is not.
void NetResultWriter::processPart(int teil, const QStringList& ids) {
    db::Connection& data = *m_data[size_t(teil)];
    countPart(data, ids);
    std::optional<QSqlQuery> marks;
    step([&] {
        // One value per id, matching the number of terms orList is asked for.
        QVariantList values;
        for (const QString& id : ids) values << id;
        marks = boundquery::select(data, QStringLiteral("select * from t_Marke where ") +
                                             boundquery::orList(QStringLiteral("[id]"), ids.size()),
                                   values);
    });
    s.raiseSearchInUse(false);
    // Marks that cannot be read would leave the register's list short of them, stored
    // as if it were whole.
    if (!marks) throw GiveUp{};
    // Read out first: the look-ups of the short rows run on the same connection, and a
    // new statement there would end this one's reading.
    QList<QSqlRecord> records;
    while (marks->next()) records << marks->record();
    marks.reset();
    for (const QSqlRecord& record : records) {
        processMark(data, record);
        s.DoEvents();
    }
}

// Adds up the protection and logo counts for one group of ids. Each query is its own step, so a
// failure leaves just that counter short.
void NetResultWriter::countPart(db::Connection& data, const QStringList& ids) {
    QVariantList values;
    for (const QString& id : ids) values << id;
    auto run = [&](const CountQuery& q) {
        step([&] {
            const QString clause = boundquery::orList(q.joined ? QStringLiteral("t_Länder.id") : QStringLiteral("[id]"),
                                                      ids.size());
            // The closing parenthesis matches the one left open in the lead. It keeps the
            // alternatives for the ids together under the AND; without it the flag condition would
            // bind to the first id alone.
            QSqlQuery r = boundquery::select(data, QString::fromUtf8(q.lead) + clause + u')', values);
            // Added, not assigned, because the call runs once per part and batch and the totals
            // span them all.
            if (r.next()) m_counters->counts[size_t(q.counter)][size_t(m_Bestand)] += r.value(0).toInt();
        });
    };
    if (m_Bestand == 35 || m_Bestand == 36)
        for (const CountQuery& q : kCounts) run(q);
    run(kLogoTotal);
}

// Files one mark: settles its register code and running number, gathers the values both row forms
// share, then writes the rows the mode asks for. The counter is raised before anything is written,
// so a row that fails later still counts as a mark and leaves a gap in the numbers.
void NetResultWriter::processMark(db::Connection& data, const QSqlRecord& record) {
    Mark m;
    qint32 reg = m_Bestand;
    step([&] {
        if (isMainWithRefused(m_Bestand)) {
            const QVariant status = fieldOf(record, QStringLiteral("Status"));
            // In register 35 a mark with Status 50 goes to 36. A null or unreadable status leaves
            // it in the searched register.
            if (!status.isNull() && status.toLongLong() == 50) reg = m_Bestand + 1;
        }
    });
    auto& anzahl = m_counters->anzahl;
    // The code indexes the counter arrays, so one outside 0 to 99 must not get past this point.
    if (reg < 0 || reg >= kCodes) return;
    // A code that took no part so far goes from -1 straight to 1; adding one would give 0 and
    // number the first mark wrongly.
    anzahl[size_t(reg)] = anzahl[size_t(reg)] == -1 ? 1 : anzahl[size_t(reg)] + 1;
    m.bdx = qint16(reg);
    m.mdx = anzahl[size_t(reg)];
    step([&] { m.id = clsSearch::NullTrim(fieldOf(record, QStringLiteral("ID"))); });
    // Needs m.id from the step above, since the hit maps are keyed by it; an unknown id gives an
    // empty text. Just the piece before the first tab is used.
    m.treffer = clsSearch::RemoveDuplicateWords(m_hitText.value(m.id).section(u'\t', 0, 0));
    m.hitCode = m_hitCode.value(m.id);
    step([&] { m.bestand = clsSearch::NullTrim(fieldOf(record, QStringLiteral("Bestand"))); });
    step([&] {
        const QVariant intKl = fieldOf(record, QStringLiteral("IntKl"));
        const QString k = intKl.isNull() ? QString() : intKl.toString();
        if (!k.isEmpty()) m.klassen = modFormatKlassen::FormatKlassen(k, false, false, QStringLiteral(", "));
    });
    // Year, issue and page are put together in one step: if one of the fields is missing, the
    // whole reference stays empty and no half of it is stored.
    step([&] {
        auto part = [&](const char* name) {
            return clsSearch::NullTrim(fieldOf(record, QString::fromUtf8(name)));
        };
        m.fundstelle = modUmwandlung::ZeroPad(part("VJahr"), 4) + u'/' + modUmwandlung::ZeroPad(part("VHeft"), 3) +
                       u'/' + modUmwandlung::ZeroPad(part("VSeite"), 5);
    });

    // Tested before the count-only switch, so list mode writes its short rows even when that
    // switch is set.
    if (m_NurListe) {
        shortRow(data, m, record);
        return;
    }
    prepareRecord(m, record);
    // In count-only mode the mark has already been counted above, and that number is what
    // summaryRows stores; no row of its own is written.
    if (s.m_NetCountOnly) return;
    fullRow(m, record);
    ownerRows(m);
    historyRows(m);
    // Comes after the rows and in a step of its own, so a logo that cannot be stored leaves the
    // mark's rows in place.
    if (m.imageLen > 0) step([&] { storeImage(m); });
}

// ---------------------------------------------------------------- rows of a mark

namespace {

ResultRows::Row makeRow(const char* table) {
    ResultRows::Row row;
    row.table = QString::fromLatin1(table);
    return row;
}

// Columns and values are matched by position, so they are appended in pairs here and never singly.
void add(ResultRows::Row& row, const QString& column, const QVariant& v) {
    row.columns << column;
    row.values << v;
}

// The publication: date, then year/issue and page as far as the record has them.
QString publicationText(const QString& d, const QString& y, const QString& h, const QString& p) {
    // Without a date there is no text at all. Date 12.03.1998, year 1998, issue 7 and page 123
    // give "12.03.1998 - 1998/007 - 123"; without the page the last piece is left off.
    if (d.isEmpty()) return {};
    auto h3 = [&] {
        bool ok = false;
        const qint64 n = h.trimmed().toLongLong(&ok);
        // Pads a numeric issue to three digits, 7 to 007; anything else, such as 7a, is kept as it
        // is.
        return ok ? QString::number(n).rightJustified(3, u'0') : h;
    };
    if (!y.isEmpty() && !h.isEmpty() && !p.isEmpty()) return d + QStringLiteral(" - ") + y + u'/' + h3() + QStringLiteral(" - ") + p;
    if (!y.isEmpty() && !h.isEmpty()) return d + QStringLiteral(" - ") + y + u'/' + h3();
    // Reached when the year or the issue is missing. If an issue is there, the year is taken from
    // the date, provided the date can be parsed.
    const QDate date = FormatService::german().parseDate(d);
    // Must stand before the next test, which would accept these issues too. Up to four characters
    // count as a plain issue, so 12.03.1998 and 7 give "12.03.1998 - 1998/007"; a longer text is
    // appended unchanged. The page is not used in either case.
    if (!h.isEmpty() && h.size() <= 4 && date.isValid()) return d + QStringLiteral(" - ") + QString::number(date.year()) + u'/' + h3();
    if (!h.isEmpty() && date.isValid()) return d + QStringLiteral(" - ") + h;
    return d;
}

} // namespace

// Writes the one row of list mode from t_Marke and two look-ups, without touching the full text.
// Each value is read in its own step, so an unreadable field is stored empty and the row is still
// written.
void NetResultWriter::shortRow(db::Connection& data, const Mark& m, const QSqlRecord& record) {
    ResultRows::Row row = makeRow("t_Result_Trademarks_Short");
    QString markenart, status, stand, regNr, marke, refNr, aktenzeichen;
    step([&] { markenart = clsSearch::NullTrim(fieldOf(record, QStringLiteral("Markenart"))); });
    auto field = [&](const char* name) {
        QString v;
        step([&] { v = clsSearch::NullTrim(fieldOf(record, QString::fromUtf8(name))); });
        return v;
    };
    regNr = field("RegNr");
    marke = field("Marke");
    status = field("Status");
    stand = field("Stand");
    refNr = field("RefNr");
    aktenzeichen = field("Aktenzeichen");

    // A look-up that fails leaves the flag off: never a value read for another mark.
    bool logo = false;
    // For this kind the look-up is saved and the logo flag stays 0. A kind that could not be read
    // is empty and does lead to the look-up.
    if (markenart != u"W")
        step([&] {
            QSqlQuery q = boundquery::select(data, QStringLiteral("Select Logodatei from t_Position where id=?"), {m.id});
            logo = q.next() && !q.value(0).isNull();
        });
    QStringList countries;
    if (m_Bestand == 35 || m_Bestand == 36)
        step([&] {
            QSqlQuery q = boundquery::select(data, QStringLiteral("Select * from t_Länder where id=?"), {m.id});
            if (!q.next()) return;
            for (const QString& code : m_shortCountries) {
                bool set = false;
                // A step inside a step: if one country's flag cannot be read, that country is left
                // out and the loop goes on with the rest.
                step([&] { set = flagSet(boundquery::field(q, u'L' + code)); });
                if (set) countries << code;
            }
        });

    add(row, QStringLiteral("AuftragsNr"), value(Kind::Raw, s.m_NetAuftragsNr));
    add(row, QStringLiteral("ldx"), value(Kind::Raw, num(m_ldx)));
    add(row, QStringLiteral("bdx"), value(Kind::Raw, num(m.bdx)));
    add(row, QStringLiteral("mdx"), value(Kind::Raw, num(m.mdx)));
    add(row, QStringLiteral("Id"), value(Kind::Text, m.id));
    add(row, QStringLiteral("Antwort"), value(Kind::Text, num(s.m_Antwort)));
    add(row, QStringLiteral("Bestand"), value(Kind::Text, m.bestand));
    add(row, QStringLiteral("RegNr"), value(Kind::Text, regNr));
    add(row, QStringLiteral("Treffer"), value(Kind::Text, m.treffer));
    add(row, QStringLiteral("Marke"), value(Kind::Text, marke));
    add(row, QStringLiteral("Klassen"), value(Kind::Text, m.klassen));
    add(row, QStringLiteral("Fundstelle"), value(Kind::Text, m.fundstelle));
    add(row, QStringLiteral("Status"), value(Kind::Number, status));
    add(row, QStringLiteral("Stand"), value(Kind::Date, stand));
    add(row, QStringLiteral("RefNr"), value(Kind::Text, refNr));
    add(row, QStringLiteral("Aktenzeichen"), value(Kind::Text, aktenzeichen));
    add(row, QStringLiteral("Filter"), hitCodeValue(m.hitCode));
    add(row, QStringLiteral("ImageExist"), logo ? QStringLiteral("1") : QStringLiteral("0"));
    // The column list differs from mark to mark: a country without protection is not named, so its
    // column takes the default of the table. The names are known to exist because m_shortCountries
    // was read from this table.
    for (const QString& code : countries) add(row, u'C' + code, QStringLiteral("1"));
    step([&] { insert(row); });
}

void NetResultWriter::prepareRecord(Mark& m, const QSqlRecord& record) {
    // Cleared for every mark: a mark without a position row must not carry the record
    // of the mark before it.
    m.fix.clear();
    // The compressed part and the logo are cleared for the same reason as the fixed part.
    m.var.clear();
    m.logo.clear();
    s.readVolltext(*m_position, m_Bestand, m.id, m.fix, m.var, m.logo);
    if (!m.fix.isEmpty())
        step([&] {
            // The highest byte written below is index 97, so at least 98 bytes are needed. A
            // shorter record counts as a failure and stays unpatched.
            if (m.fix.size() < 98)
                throw RuntimeError(err::InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"));
            // The register code and status of this run replace the stored bytes before any field
            // is read, because Mark::field works on this buffer as well. The code is below 100 and
            // fits into one byte.
            m.fix[72] = char(m.bdx);
            const QVariant status = fieldOf(record, QStringLiteral("Status"));
            m.fix[97] = status.isNull() ? char(0) : char(status.toInt());
        });
    QByteArray plain;
    // If unpacking fails, the text stays empty; this is not counted as a failure, and the mark is
    // still stored.
    if (!m.var.isEmpty() && mq::uncompress(m.var, plain) == 0) m.text = fromAnsi(plain);
    if (m.bestand != u"NS") {
        m.business = m.field(6);
        m.reason = m.field(21);
    } else {
        // For these marks field 6 does not go into the business column, which stays empty, but
        // behind the reason: R and B become "R^^B".
        m.reason = m.field(21) + QStringLiteral("^^") + m.field(6);
    }
    m.owners = modVolltext::AnzInhaber(m.text);
    m.histories = modVolltext::AnzHistorien(m.text);
    // "#" is what the record reader gives for a logo file that is missing: no image.
    if (!m.logo.isEmpty() && m.logo != QByteArrayLiteral("#")) {
        m.image = m.logo;
        // The length is kept in pairs of bytes, so an odd logo gets one zero byte first; otherwise
        // the division would lose the last byte.
        if (m.image.size() % 2) m.image.append('\0');
        m.imageLen = qint32(m.image.size() / 2);
    }
}

// Writes the main row of a mark from two sources: columns of t_Marke through the field helper,
// numbered fields of the full-text record through the text helper. The second source depends on
// prepareRecord having run.
void NetResultWriter::fullRow(const Mark& m, const QSqlRecord& record) {
    ResultRows::Row row = makeRow("t_Result_Trademarks");
    auto field = [&](const char* name) {
        QString v;
        step([&] { v = clsSearch::NullTrim(fieldOf(record, QString::fromUtf8(name))); });
        return v;
    };
    auto text = [&](int n) { return value(Kind::Text, m.field(n)); };
    add(row, QStringLiteral("AuftragsNr"), value(Kind::Raw, s.m_NetAuftragsNr));
    add(row, QStringLiteral("ldx"), value(Kind::Raw, num(m_ldx)));
    add(row, QStringLiteral("bdx"), value(Kind::Raw, num(m.bdx)));
    add(row, QStringLiteral("mdx"), value(Kind::Raw, num(m.mdx)));
    add(row, QStringLiteral("Id"), value(Kind::Text, m.id));
    add(row, QStringLiteral("Antwort"), value(Kind::Text, num(s.m_Antwort)));
    add(row, QStringLiteral("Bestand"), value(Kind::Text, m.bestand));
    add(row, QStringLiteral("RegNr"), value(Kind::Text, field("RegNr")));
    add(row, QStringLiteral("Treffer"), value(Kind::Text, m.treffer));
    add(row, QStringLiteral("Marke"), value(Kind::Text, field("Marke")));
    add(row, QStringLiteral("Klassen"), value(Kind::Text, m.klassen));
    add(row, QStringLiteral("Fundstelle"), value(Kind::Text, m.fundstelle));
    add(row, QStringLiteral("Status"), value(Kind::Number, field("Status")));
    add(row, QStringLiteral("Stand"), value(Kind::Date, field("Stand")));
    // The country is filled for IR marks alone, from the first two characters of field 10; for
    // others the column is null.
    add(row, QStringLiteral("Land"), m.bestand == u"IR" ? value(Kind::Text, m.field(10).left(2)) : nullValue());
    add(row, QStringLiteral("RefNr"), text(23));
    add(row, QStringLiteral("Aktenzeichen"), text(4));
    add(row, QStringLiteral("Anmeldung"), text(102));
    add(row, QStringLiteral("Bekanntmachung"), text(110));
    add(row, QStringLiteral("BekanntmachungJahr"), text(19));
    add(row, QStringLiteral("Eintragung"), text(104));
    add(row, QStringLiteral("Veröffentlichung"),
        value(Kind::Text, publicationText(m.field(103), m.field(109), m.field(107), m.field(108))));
    // Year, issue and page are already part of the text above, so these three columns are left
    // null.
    add(row, QStringLiteral("VeröffentlichungJahr"), nullValue());
    add(row, QStringLiteral("VeröffentlichungHeft"), nullValue());
    add(row, QStringLiteral("VeröffentlichungSeite"), nullValue());
    add(row, QStringLiteral("Verlängerung"), text(114));
    add(row, QStringLiteral("KollektivDatum"), text(111));
    add(row, QStringLiteral("Basisanmeldung"), text(14));
    add(row, QStringLiteral("Basiseintragung"), text(15));
    add(row, QStringLiteral("Schutzdauer"), text(20));
    add(row, QStringLiteral("Sprache"), text(16));
    add(row, QStringLiteral("Wortmarke"), text(126));
    add(row, QStringLiteral("Bildmarke"), text(124));
    add(row, QStringLiteral("Kombimarke"), text(125));
    add(row, QStringLiteral("DreiD"), text(120));
    add(row, QStringLiteral("Farbig"), text(119));
    add(row, QStringLiteral("Graustufen"), text(118));
    add(row, QStringLiteral("Hörmarke"), text(121));
    add(row, QStringLiteral("Schnelleintragung"), text(127));
    add(row, QStringLiteral("Beschreibend"), text(122));
    add(row, QStringLiteral("Durchgesetzt"), text(123));
    add(row, QStringLiteral("PrioAusstellung"), text(11));
    add(row, QStringLiteral("PrioTeil"), text(12));
    add(row, QStringLiteral("PrioUnion"), text(13));
    add(row, QStringLiteral("Geschäftsbetrieb"), value(Kind::Text, m.business));
    add(row, QStringLiteral("Gebührenklassen"), text(8));
    add(row, QStringLiteral("WienKl"), text(17));
    add(row, QStringLiteral("Farben"), text(9));
    add(row, QStringLiteral("Suchworte"), text(26));
    add(row, QStringLiteral("Übersetzung"), text(18));
    add(row, QStringLiteral("Verfahrensstand"), text(22));
    add(row, QStringLiteral("Verfahrensgrund"), value(Kind::Text, m.reason));
    add(row, QStringLiteral("Vertreter"), text(5));
    add(row, QStringLiteral("Zustellanschrift"), text(27));
    add(row, QStringLiteral("Waren"), text(7));
    add(row, QStringLiteral("Länder1"), text(30));
    add(row, QStringLiteral("Länder2"), text(31));
    add(row, QStringLiteral("AnzInhaber"), value(Kind::Number, num(m.owners)));
    add(row, QStringLiteral("AnzHistorien"), value(Kind::Number, num(m.histories)));
    add(row, QStringLiteral("ImageExist"), m.imageLen > 0 ? QStringLiteral("1") : QStringLiteral("0"));
    add(row, QStringLiteral("Filter"), hitCodeValue(m.hitCode));
    step([&] { insert(row); });
}

// Writes one row per owner, numbered from 1 in Lfd. A row that fails is counted and the next owner
// is still tried.
void NetResultWriter::ownerRows(const Mark& m) {
    for (int lfd = 1; lfd <= m.owners; ++lfd) {
        auto part = [&](int n) { return value(Kind::Text, modVolltext::GetInhaber(m.text, qint16(lfd), n)); };
        ResultRows::Row row = makeRow("t_Result_Trademarks_Inhaber");
        // The order number as the caller gave it, as in every row of the order, so that
        // the rows of one order join whatever characters its number holds.
        add(row, QStringLiteral("AuftragsNr"), value(Kind::Raw, s.m_NetAuftragsNr));
        add(row, QStringLiteral("ldx"), value(Kind::Number, num(m_ldx)));
        add(row, QStringLiteral("bdx"), value(Kind::Number, num(m.bdx)));
        add(row, QStringLiteral("mdx"), value(Kind::Number, num(m.mdx)));
        add(row, QStringLiteral("Lfd"), value(Kind::Number, num(lfd)));
        // The part numbers do not follow the column order, town being 2 and street 4, so a column
        // and its number must be moved together.
        add(row, QStringLiteral("Name"), part(1));
        add(row, QStringLiteral("Strasse"), part(4));
        add(row, QStringLiteral("PLZ"), part(3));
        add(row, QStringLiteral("Ort"), part(2));
        add(row, QStringLiteral("Land"), part(5));
        step([&] { insert(row); });
    }
}

// Works like ownerRows, for the history entries. Here the helper returns plain text, because the
// date and the page need a different kind of value than the rest.
void NetResultWriter::historyRows(const Mark& m) {
    for (int lfd = 1; lfd <= m.histories; ++lfd) {
        auto part = [&](int n) { return modVolltext::GetHistorie(m.text, qint16(lfd), n); };
        ResultRows::Row row = makeRow("t_Result_Trademarks_Historie");
        add(row, QStringLiteral("AuftragsNr"), value(Kind::Raw, s.m_NetAuftragsNr));
        add(row, QStringLiteral("ldx"), value(Kind::Number, num(m_ldx)));
        add(row, QStringLiteral("bdx"), value(Kind::Number, num(m.bdx)));
        add(row, QStringLiteral("mdx"), value(Kind::Number, num(m.mdx)));
        add(row, QStringLiteral("Lfd"), value(Kind::Number, num(lfd)));
        add(row, QStringLiteral("Satzart"), value(Kind::Text, part(1)));
        add(row, QStringLiteral("Datum"), value(Kind::Date, part(3)));
        add(row, QStringLiteral("Heft"), value(Kind::Text, part(4)));
        add(row, QStringLiteral("Seite"), value(Kind::Number, part(5)));
        add(row, QStringLiteral("Überschrift"), value(Kind::Text, part(2)));
        add(row, QStringLiteral("Historie"), value(Kind::Text, part(6)));
        step([&] { insert(row); });
    }
}

// The row is keyed by the mark's Id alone, without the order number, so orders that hit the same
// mark share one image. Sending the same logo again changes nothing, as its length is equal.
void NetResultWriter::storeImage(const Mark& m) {
    // One statement: a new row is added; an existing one is rewritten only when its
    // length differs (a row without length is left alone).
    const QString sql = QStringLiteral(
        "INSERT INTO t_Result_Images (Id, ImageData, ImageLen, Changed) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (Id) DO UPDATE SET ImageData = EXCLUDED.ImageData, ImageLen = EXCLUDED.ImageLen, "
        "Changed = EXCLUDED.Changed WHERE t_Result_Images.ImageLen IS NOT NULL "
        "AND t_Result_Images.ImageLen <> EXCLUDED.ImageLen");
    // Uses executeRow directly because the conflict clause does not fit the plain insert of a Row;
    // the savepoint protects the rows before it just the same.
    executeRow(sql, {m.id, m.image, num(m.imageLen),
                     QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
}

// ---------------------------------------------------------------- the end of the call

void NetResultWriter::summaryRows() {
    const auto& c = *m_counters;
    const QString expression = s.m_NetSuchstring;
    // The spaces belong to the test: a tilde without a blank on both sides leaves the type at 1.
    const QString typ = expression.contains(QStringLiteral(" ~ ")) ? QStringLiteral("2") : QStringLiteral("1");
    for (int code = 1; code < kCodes; ++code) {
        // Skips the codes that took no part. With three marks found in 35, one of them with Status
        // 50, code 35 gets a row with 2 and code 36 one with 1.
        if (c.anzahl[size_t(code)] < 0) continue;
        ResultRows::Row row = makeRow("t_Result");
        auto count = [&](int counter) { return value(Kind::Number, num(c.counts[size_t(counter)][size_t(code)])); };
        add(row, QStringLiteral("AuftragsNr"), value(Kind::Raw, s.m_NetAuftragsNr));
        add(row, QStringLiteral("ldx"), value(Kind::Number, num(m_ldx)));
        add(row, QStringLiteral("bdx"), value(Kind::Number, num(code)));
        add(row, QStringLiteral("Typ"), value(Kind::Number, typ));
        add(row, QStringLiteral("Anzahl"), value(Kind::Number, num(c.anzahl[size_t(code)])));
        add(row, QStringLiteral("AnzahlLogos"), count(18));
        add(row, QStringLiteral("AnzahlLogosDE"), count(16));
        add(row, QStringLiteral("AnzahlLogosCH"), count(17));
        // The loop index is both the counter number and the position of the column name, which is
        // why the two tables must keep the same order.
        for (int i = 0; i < 16; ++i) add(row, QString::fromUtf16(kSchutzColumns[i]), count(i));
        add(row, QStringLiteral("Auftragstext"), nullValue());
        add(row, QStringLiteral("Klassen"), nullValue());
        add(row, QStringLiteral("Suchstring"), value(Kind::Text, expression));
        add(row, QStringLiteral("Stand"), nullValue());
        add(row, QStringLiteral("Datum"), value(Kind::Date, QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))));
        step([&] { insert(row); });
    }
}

// Commits, then releases the source connections. A failed commit is an ordinary counted failure:
// m_committed stays false, while m_gaveUp is set only if that failure ends the call.
void NetResultWriter::finish() {
    step([&] {
        m_result.commit();
        m_committed = true;
    });
    for (auto& c : m_data) c->close();
    m_data.clear();
    if (m_position) m_position->close();
    m_position.reset();
    s.closeVolltextFile();
}

} // namespace hvx
