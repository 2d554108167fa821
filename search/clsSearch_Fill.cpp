// Hit assembly: the hits a search left in the hit lists become marks of the result
// object, with their index rows, hit words, hit codes and, by fill level, their full-text
// records and logos.

#include "search/clsSearch.h"

#include "common/clsKlassen.h"
#include "platform/Database.h"
#include "platform/Vb.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "search/BoundQuery.h"
#include "search/ConnectionString.h"
#include "search/SearchRun.h"

#include <QDate>
#include <QRegularExpression>
#include <vector>

namespace hvx {

namespace {

// Ids per statement: one statement per index part and batch instead of one per mark.
constexpr int kIdsPerStatement = 200;

// Runs one step of a row; a failing step is passed over and the next one runs.
template <class Step>
void passOver(Step&& step) {
    // Only RuntimeError is absorbed; another exception, such as std::bad_alloc, still leaves the
    // fill. What the step had assigned before it threw stays, and a variable it did not reach
    // keeps its initial value, which the row loop relies on when it tests marken and mdx.
    try {
        step();
    } catch (const RuntimeError&) {
    }
}

// A whole number from a text as the run time converts it; raises TypeMismatch for text
// that is no number.
double numberOf(const QString& text) {
    // Empty text counts as no number, and the conversion does not depend on the locale: "12.5" is
    // taken, "12,5" raises TypeMismatch.
    bool ok = false;
    const double d = vb::Trim(text).toDouble(&ok);
    if (!ok) throw RuntimeError(err::TypeMismatch);
    return d;
}

// Dates come from the databases as ISO text; the program shows them the German way.
QString dateText(const QString& value) {
    // "2004-03-17" becomes "17.03.2004". Only the shape is tested, not the calendar, and text of
    // another shape, for example with a time behind the date, is returned unchanged.
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const auto m = iso.match(value);
    if (!m.hasMatch()) return value;
    return m.captured(3) + u'.' + m.captured(2) + u'.' + m.captured(1);
}

} // namespace

// The entry points differ in the level alone, which decides how much of each mark's record is read
// and kept; the last argument has no effect.
void clsSearch::FillResult(qint16 ldx, Progress* ProgBar) { FillResultLevel(ldx, ProgBar, FillFull, false); }
void clsSearch::FillResultFull(qint16 ldx, Progress* ProgBar) { FillResultLevel(ldx, ProgBar, FillFull, false); }
void clsSearch::FillResultShort(qint16 ldx, Progress* ProgBar) { FillResultLevel(ldx, ProgBar, FillShort, true); }
void clsSearch::FillResultListe(qint16 ldx, Progress* ProgBar) {
    FillResultLevel(ldx, ProgBar, FillListeOhneText, true);
}
void clsSearch::FillResultList(qint16 ldx, Progress* ProgBar) { FillResultLevel(ldx, ProgBar, FillListe, true); }

void clsSearch::FillResultLevel(qint16 ldx, Progress* ProgBar, qint32 level, bool setMax) {
    // The progress port has no maximum; the bar's scale stays the caller's (setMax).
    (void)setMax;
    GuardedRun guarded(*this);
    m_ErrorCode = 0;
    m_ErrorText.clear();
    if (!m_result) CreateResult();
    if (!m_result) throw RuntimeError(err::ObjectVariableNotSet);
    for (int i = 0; i <= kMaxBestand; ++i) Ergebnis(i); // every list exists from here on
    if (ProgBar) {
        ProgBar->setValue(0);
        ProgBar->setVisible(true);
    }
    // A cancel ends the loop between registers, and the marks already added to the result stay.
    // The bar below is still reset, as the loop is left by break and not by return.
    for (int i = 0; i <= kMaxBestand; ++i) {
        if (!m_File[i]) continue;
        if (m_Abbruch.isCancelled()) break;
        FillResultBestand(ldx, i, level == FillFull ? Ergebnis(i).Count() : 0, ProgBar, level);
    }
    if (ProgBar) {
        ProgBar->setValue(0);
        ProgBar->setVisible(false);
    }
}

// Turns one register's hit list into marks: the ids are taken in batches, sorted by index part,
// and looked up in t_Marke with one statement per part. A mark is created per row returned, so an
// id without a row gives no mark, and the marks of a part follow the order of the rows, not that
// of the hit list.
void clsSearch::FillResultBestand(qint16 ldx, qint32 Bestand, qint32 count, Progress* ProgBar, qint32 level) {
    (void)count;
    const QString procedure = QStringLiteral("FillResultBestand");
    closeVolltextFile();
    m_VolltextDatei.clear();
    // The main register selects the databases to open, while the code given stays the key for the
    // hit list and the slot.
    const qint32 main = MainBestand(Bestand);
    if (main == 0) return;
    // Everything opened here closes when the routine ends, also on Abort.
    struct CloseFile {
        clsSearch* s;
        ~CloseFile() { s->closeVolltextFile(); }
    } closeFile{this};

    const QString mainText = QString::number(main);
    db::Connection position;
    guard(position);
    if (!Trap(procedure, [&] {
            position.open(m_ServerDB ? ConnectionString(mainText, 0, true, QString(), false)
                                     : ConnectionString(QStringLiteral("15"), 0, true, PositionDatabasePath(main), false));
        }))
        return;
    // One connection per index part, at the index of its part number. The vector gets its final
    // size before its elements are handed to guard; growing it later could move them.
    std::vector<db::Connection> parts(size_t(m_MaxIndexTeil) + 1);
    for (db::Connection& part : parts) guard(part);
    for (int k = 0; k <= m_MaxIndexTeil; ++k)
        if (!Trap(procedure, [&] { parts[size_t(k)].open(ConnectionString(mainText, qint16(k), false, QString(), false)); }))
            return;

    std::shared_ptr<clsBestand> bestand;
    if (!Trap(procedure, [&] { bestand = m_result->Bestand(ldx); }) || !bestand) return;
    // Codes of a register's second kind are not shown by the callers; their marks go to
    // the slot of the code given, so that they stay reachable.
    const qint16 slot = qint16(Bestand);
    // This stands before the test for an empty hit list, so a main register becomes active even
    // without hits. Another code becomes active only with its first row, in the loop below.
    if (searchrun::isMainRegister(Bestand) &&
        !Trap(procedure, [&] {
            bestand->setIsAktiv(slot, true);
            bestand->setBestandsIndex(slot, qint16(Bestand));
        }))
        return;

    clsCollection& hits = Ergebnis(Bestand);
    const qint32 entries = hits.Count();
    if (entries == 0) return;
    const bool exactWords = m_Suchstring.contains(QStringLiteral("INH ==")) || m_Suchstring.contains(QStringLiteral("VER =="));

    QByteArray stringFix, stringVar, logo;
    qint32 i = 0;
    // i counts from 1 and is raised before each entry is read. 450 entries give the batches 1 to
    // 200, 201 to 400 and 401 to 450, the last one leaving i at 451. With exactly 400 entries a
    // third pass finds nothing, and its empty id lists cause no statement.
    while (i <= entries) {
        std::vector<QVariantList> ids(parts.size());
        clsCollection words, codes;
        for (int n = 1; n <= kIdsPerStatement; ++n) {
            ++i;
            if (i > entries) break;
            // An entry reads id|words|code, for example "DE1|DE1|10" from an ID list. A field that
            // is absent comes back as empty text.
            const QStringList entry = hits.Item(i).split(u'|');
            const QString id = entry.value(0);
            words.Add(entry.value(1), id);
            codes.Add(entry.value(2), id);
            // On the server all ids go to part 0; otherwise the id itself decides its part. An id
            // whose part has no connection is left out of the lookup.
            const int k = m_ServerDB ? 0 : IndexTeilOf(id);
            if (k < int(ids.size())) ids[size_t(k)] << id;
        }
        raiseSearchInUse(true);

        for (int k = 0; k <= m_MaxIndexTeil; ++k) {
            if (m_Abbruch.isCancelled()) break;
            const QVariantList& partIds = ids[size_t(k)];
            if (partIds.isEmpty()) continue;
            QSqlQuery rows;
            // Set only once the select has returned, so that a part whose statement did not come
            // through is passed over instead of being read.
            bool opened = false;
            if (!Trap(procedure, [&] {
                    rows = boundquery::select(parts[size_t(k)],
                                              QStringLiteral("SELECT * FROM t_Marke WHERE ") +
                                                  boundquery::orList(QStringLiteral("[ID]"), partIds.size()),
                                              partIds);
                    opened = true;
                }))
                return;
            if (!opened) continue;
            raiseSearchInUse(false);

            while (!m_Abbruch.isCancelled() && rows.next()) {
                // The percentage moves with the part, not with the rows: part 0 shows 10, part 3
                // shows 40.
                const int percent = (k + 1) * 10;
                if (ProgBar) {
                    ProgBar->setValue(percent);
                    ProgBar->setToolTip(QString::number(percent) + QStringLiteral(" %"));
                }
                DoEvents();

                std::shared_ptr<clsMarken> marken;
                passOver([&] { marken = bestand->Marken(slot); });
                if (!marken) continue;
                // The new mark's index is one past the slot's present count. It stays 0 when the
                // count cannot be read, and the row is then skipped.
                qint32 mdx = 0;
                passOver([&] { mdx = marken->AnzMarken() + 1; });
                if (mdx == 0) continue;
                auto column = [&rows](const char* name) {
                    return NullTrim(boundquery::field(rows, QString::fromLatin1(name)));
                };

                QString id, treffer, weitere;
                passOver([&] { id = column("ID"); });
                passOver([&] {
                    // A tab parts the hit words from the further ones: "Haus\tMaus" gives "Haus"
                    // and "Maus", while text without a tab leaves the further words empty.
                    const QStringList w = (words.ItemKey(id) + u'\t').split(u'\t');
                    treffer = w.value(0);
                    weitere = w.value(1);
                    if (!exactWords) treffer = RemoveDuplicateWords(treffer);
                });
                passOver([&] {
                    bestand->setIsAktiv(slot, true);
                    bestand->setBestandsIndex(slot, qint16(Bestand));
                    // The list counts in 16 bits: past 32,767 the count stays where it
                    // is rather than wrapping to a negative number.
                    const qint32 count = qint32(m_result->AnzMarken(ldx)) + 1;
                    // This count covers the whole result ldx, whereas mdx counts within the slot.
                    // The throw ends this step alone; the steps below still run for the row.
                    if (count > clsMarken::kMaxMarken) throw RuntimeError(err::Overflow);
                    m_result->setAnzMarken(ldx, qint16(count));
                });

                // Each property has a step of its own, so a column that fails costs the mark that
                // property and not the rest.
                passOver([&] { marken->setAntwort(mdx, hvx_Antwort(m_Antwort)); });
                passOver([&] { marken->setBestand(mdx, column("Bestand")); });
                passOver([&] { marken->setRegNr(mdx, column("RegNr")); });
                passOver([&] { marken->setMarke(mdx, column("Marke")); });
                passOver([&] { marken->setMarkenart(mdx, column("Markenart")); });
                passOver([&] { marken->setTreffer(mdx, treffer); });
                passOver([&] { marken->setWeitereTreffer(mdx, weitere); });
                passOver([&] {
                    clsKlassen klassen;
                    klassen.setKlassentext(column("IntKl"));
                    marken->setKlassen(mdx, klassen.Klassentext());
                });
                passOver([&] { marken->setStand(mdx, dateText(column("Stand"))); });
                // Declared outside its step because the record is patched with it further down; it
                // stays 0 when the column holds no number.
                qint32 status = 0;
                passOver([&] {
                    status = vb::CLng(numberOf(column("Status")));
                    marken->setStatus(mdx, hvx_Status(status));
                });
                passOver([&] { marken->setFundstelle(mdx, QString()); });
                passOver([&] { marken->setId(mdx, id); });
                passOver([&] { marken->setFilter(mdx, vb::CInt(numberOf(codes.ItemKey(id)))); });

                // Every mark starts without record: a mark without a position row must
                // not keep the record of the mark read before it.
                stringFix.clear();
                stringVar.clear();
                logo.clear();
                hvx_Search_Format format = Search_Format_ListView;
                if (level != FillListeOhneText) {
                    readVolltext(position, Bestand, id, stringFix, stringVar, logo);
                    // The full level keeps the record as read. The filters run before the bytes
                    // are patched, so the size tests below apply to the filtered record.
                    if (level == FillListe || level == FillShort) {
                        stringFix = FilterFixString(stringFix, level);
                        stringVar = FilterVarString(stringVar, level);
                    }
                    // At this level the mark therefore reports no image, even where a logo was
                    // read.
                    if (level == FillListe) logo.clear();
                    format = level == FillFull ? Search_Format_FullView
                                               : (level == FillShort ? Search_Format_ShortView : Search_Format_ListView);
                    // Writes the register code given, not the main one, into the 73rd byte; a
                    // shorter or empty record is left alone.
                    if (stringFix.size() >= 73) stringFix[72] = char(Bestand);
                    // A status that does not fit into one byte leaves the record's own value
                    // standing.
                    if (stringFix.size() >= 98 && status >= 0 && status <= 255) stringFix[97] = char(status);
                }
                passOver([&] { marken->setFormat(mdx, format); });
                passOver([&] { marken->setStringVar(mdx, stringVar); });
                passOver([&] { marken->setStringFix(mdx, stringFix); });
                passOver([&] {
                    // Data and flag share one step: if storing the image raises an error, the flag
                    // is not set to true.
                    if (!logo.isEmpty()) marken->setImageData(mdx, logo);
                    marken->setImageExist(mdx, !logo.isEmpty());
                });
            }
        }
    }
}

// Keeps the first occurrence of each word and empties the later ones; the comparison is
// case-sensitive, so "Haus" and "HAUS" both stay.
QString clsSearch::RemoveDuplicateWords(const QString& Text) {
    QStringList pieces = Text.split(u' ');
    if (pieces.size() <= 1) return vb::Trim(Text);
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        if (pieces[i].isEmpty()) continue;
        for (qsizetype j = i + 1; j < pieces.size(); ++j)
            if (pieces[j] == pieces[i]) pieces[j].clear();
    }
    // Emptied pieces leave runs of blanks: "Haus Haus Maus" joins to "Haus", two blanks, "Maus".
    // One replacement only halves a longer run, four blanks becoming two, hence the loop.
    QString joined = pieces.join(u' ');
    while (joined.contains(QStringLiteral("  "))) joined.replace(QStringLiteral("  "), QStringLiteral(" "));
    return joined;
}

} // namespace hvx
