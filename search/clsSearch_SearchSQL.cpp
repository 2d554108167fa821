// SearchSQL: one statement on one index part of one register; every mark it returns
// becomes a hit entry "id|hit text|code" in slot register + part. A restricted run keeps
// only the marks that were already in the slot (AND between the terms of a group).

#include "search/clsSearch.h"

#include "common/modUmwandlung.h"
#include "platform/Ansi.h"
#include "platform/Database.h"
#include "platform/Vb.h"
#include "search/SearchRun.h"
#include "search/SqlText.h"
#include "similarity/Similarity.h"

#include <QRegularExpression>
#include <algorithm>

namespace hvx {

namespace {

using searchrun::hitText;
using searchrun::isMainRegister;
using searchrun::readsWordRows;
using searchrun::withoutCountryConditions;

// The hit-word column TREFFER, by the first rule whose test holds, in the outermost select
// list only: a capped server statement names the same table or hit word again in its id
// subquery and its sort order, which must keep their one column.
QString withHitColumn(QString sql) {
    // The first FROM ends the outermost select list; a statement without one is returned
    // unchanged.
    const qsizetype from = sql.indexOf(QLatin1String(" FROM "), 0, Qt::CaseInsensitive);
    if (from < 0) return sql;
    const QString selectList = sql.left(from);
    const QString outerFrom = sql.mid(from);
    // Inserts just before " FROM ", so "SELECT t_Marke.ID FROM" becomes "SELECT t_Marke.ID,
    // V01.Vertreter AS TREFFER FROM".
    const auto addColumn = [&](const QString& column) {
        sql.insert(from, QStringLiteral(", ") + column + QStringLiteral(" AS TREFFER"));
    };
    if (outerFrom.startsWith(QLatin1String(" FROM t_Inhaber "))) {
        static const char* columns[] = {"Name", "Ort", "Strasse", "Postleitzahl"};
        // The order decides: a statement that mentions both Name and Ort shows the name. If none
        // of the four occurs, the statement stays without a hit column, and the rules below are
        // not tried.
        for (const char* c : columns) {
            if (sql.contains(QStringLiteral("t_Inhaber.%1 ").arg(QLatin1String(c)))) {
                addColumn(QStringLiteral("t_Inhaber.") + QLatin1String(c));
                break;
            }
        }
        return sql;
    }
    // The column is already selected here and only needs its alias.
    if (selectList.endsWith(QLatin1String(" I01.Inhaber"))) {
        sql.insert(from, QStringLiteral(" AS TREFFER"));
    } else if (sql.contains(QLatin1String("V01.Vertreter "))) {
        // Only a select list with nothing but the mark id gets the column. Any other list stays as
        // it is, and the later rules are not tried for it.
        if (selectList == QLatin1String("SELECT t_Marke.ID")) addColumn(QStringLiteral("V01.Vertreter"));
    } else if (outerFrom.startsWith(QLatin1String(" FROM t_WortInhaber "))) {
        addColumn(QStringLiteral("t_WortInhaber.Inhaber"));
    } else if (outerFrom.startsWith(QLatin1String(" FROM t_WortVertreter "))) {
        addColumn(QStringLiteral("t_WortVertreter.Vertreter"));
    }
    return sql;
}

bool isIdentifier(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

} // namespace

// Tells whether the statement for this group would deliver hit words, without running it: it
// builds the statement and applies the same column rules as SearchSQL. The m_Term fields describe
// this group afterwards.
bool clsSearch::statementReadsHit(qint32 Bestand, const QString& group) {
    QString formel;
    qint32 kind = 0;
    ParseSuchstring(group, formel, kind);
    // A similarity or vowel statement rates words: every mark it finds has one.
    if (termsHaveSimilarity() || termsHaveVowels()) return true;
    QString sql = SQLStringJoin(Bestand);
    // A statement without a capped form falls back to itself.
    if (m_NetModus) sql = m_NetCapForms.value(sql, sql);
    sql = withHitColumn(sql);
    return sql.contains(QLatin1String("AS TREFFER")) || sql.contains(QLatin1String("W01.Identisch")) ||
           readsWordRows(sql);
}

// Gives the upper-case words under which PreSearch stored its pairs: "rot blau" yields ROTBLAU,
// ROT and BLAU. The extra word, which may be empty, is treated like a term's value.
QStringList clsSearch::presearchSearchWords(const QString& extra) const {
    QStringList words;
    auto addValue = [&words](const QString& value) {
        const QString v = UCase(vb::Trim(value));
        if (v.isEmpty()) return;
        if (v.contains(u' ')) {
            QString joined = v;
            joined.remove(u' ');
            words << joined;
        }
        for (const QString& w : v.split(u' ', Qt::SkipEmptyParts)) words << w;
    };
    for (qint32 i = 1; i <= m_TermAnzahl; ++i)
        if (m_TermFeld.value(i) == 0) addValue(m_TermWert.value(i));
    addValue(extra);
    return words;
}

bool clsSearch::PresearchIgnores(const QString& word, const QStringList& searchWords) const {
    const clsPresearchResult* list = m_PresearchListe[0].get();
    // Without a list 0 nothing was chosen, so no word is left out.
    if (!list) return false;
    const QString key = UCase(vb::Trim(word));
    if (list->Ignore(key)) return true;
    // The presearch lists its findings as "search word~similar word"; the user's choice
    // is kept under that pair.
    for (const QString& s : searchWords)
        if (list->Ignore(s + u'~' + key)) return true;
    return false;
}

// Prepares the statement, runs it and turns each row into an entry keyed by mark id. An
// unrestricted run adds to what the slot already holds; a restricted one sets the old entries
// aside in "earlier" and leaves only the marks common to both. The rows are read in one of three
// ways: similarity, vowel sequence or plain.
void clsSearch::SearchSQL(qint32 Bestand, qint16 Teil, const QString& SQL, bool Einschraenken, bool Aehnlichkeit,
                          bool VokalSuche, const QString& Wort, const QString& Suchtext) {
    const int slot = Bestand + Teil;
    if (slot < 0 || slot > kMaxBestand) return;
    clsCollection earlier;
    if (Einschraenken) {
        // This comes before the register check, so a restricted run on a register that is not a
        // main one leaves its slot empty.
        std::swap(earlier, Ergebnis(slot));
        Ergebnis(slot).Clear();
    }
    if (!isMainRegister(Bestand)) return;
    // Nothing to narrow: the intersection is empty whatever the statement finds.
    if (Einschraenken && earlier.Count() == 0) return;

    const QString proc = QStringLiteral("SearchSQL");
    // A statement from outside runs as it was given: cutting pieces from it could change
    // what its quotes enclose.
    // An order's capped statement runs in the form that cuts the same marks on every run.
    QString source = SQL;
    bool capped = false;
    if (m_NetModus)
        if (const auto form = m_NetCapForms.constFind(SQL); form != m_NetCapForms.cend()) {
            source = *form;
            capped = true;
        }
    QString sql = Bestand == 35 || m_RawStatement ? source : withoutCountryConditions(source);
    db::Connection fresh;
    db::Connection* part = partConnection(proc, Bestand, Teil, fresh);
    if (!part) return;
    db::Connection& connection = *part;

    sql = withHitColumn(sql);

    QString searchWord, vowels;
    if (m_AehnlichSQL) {
        // There is no break, so with several "~" terms the last one supplies the search word, and
        // likewise the last term of field 20 the vowels.
        for (qint32 t = 1; t <= m_TermAnzahl; ++t) {
            if (m_TermOperator.value(t) == QLatin1String("~")) searchWord = UCase(m_TermWert.value(t));
            if (m_TermFeld.value(t) == 20) vowels = modUmwandlung::VokalFolge(UCase(m_TermWert.value(t)));
        }
    }
    // A word passed by the caller takes precedence over the one from the terms and is used as
    // written.
    if (!vb::Trim(Wort).isEmpty()) searchWord = Wort;
    if (VokalSuche)
        for (qint32 t = 1; t <= m_TermAnzahl; ++t)
            if (m_TermFeld.value(t) == 20) vowels = modUmwandlung::VokalFolge(UCase(m_TermWert.value(t)));
    const QStringList searchWords = presearchSearchWords(Wort);

    raiseSearchInUse(true);

    if (VokalSuche) {
        // The vowel branch reads word columns that the statement does not name, so all columns are
        // selected. "SELECT DISTINCT [ID]" first becomes "SELECT *, DISTINCT [ID]", which is not
        // valid SQL; the next replacement makes it "SELECT *, [ID]".
        sql.replace(QStringLiteral("SELECT "), QStringLiteral("SELECT *, "));
        sql.replace(QStringLiteral("DISTINCT [ID]"), QStringLiteral("[ID]"));
    }
    const bool wordTable = readsWordRows(sql);
    if (wordTable && !VokalSuche) {
        // Adds the word next to the id, but at every " [ID] " in the text. The next two
        // replacements take it back around a subquery, since "[ID] IN (Select [ID] ..." allows one
        // column on either side. A vowel search needs none of this, as it selects all columns.
        sql.replace(QStringLiteral(" [ID] "), QStringLiteral(" [ID], Identisch "));
        sql.replace(QStringLiteral(" IN (Select [ID], Identisch "), QStringLiteral(" IN (Select [ID] "), Qt::CaseInsensitive);
        sql.replace(QStringLiteral(" [ID], Identisch IN (Select "), QStringLiteral(" [ID] IN (Select "), Qt::CaseInsensitive);
    }
    QString restriction = QStringLiteral(" WHERE ");
    // Fewer than 250 earlier marks are written into the statement, so the database returns less.
    // With more, the whole result is read; in both cases IntersectTreffer does the final
    // narrowing.
    if (Einschraenken && earlier.Count() < 250) {
        QString qualifier;
        // Takes the table name between the first blank and ".ID": "SELECT t_Marke.ID" gives
        // "t_Marke.". From "SELECT DISTINCT t_Marke.ID" comes "DISTINCT t_Marke", which is no
        // identifier, so the id stays unqualified.
        if (const qsizetype dotId = sql.indexOf(QLatin1String(".ID")); dotId >= 0) {
            const qsizetype blank = sql.indexOf(u' ');
            const QString q = blank >= 0 && blank < dotId ? sql.mid(blank + 1, dotId - blank - 1) : QString();
            if (isIdentifier(q)) qualifier = q + u'.';
        }
        QStringList ids;
        for (qint32 k = 1; k <= earlier.Count(); ++k) {
            const QString id = earlier.Value(k).section(u'|', 0, 0);
            ids << qualifier + QStringLiteral("id='") + sqltext::literal(id) + u'\'';
        }
        // Marks 5 and 9 give " WHERE (t_Marke.id='5' or t_Marke.id='9') and ". The brackets hold
        // at least one id, because an empty "earlier" has already returned above.
        restriction = QStringLiteral(" WHERE (") + ids.join(QStringLiteral(" or ")) + QStringLiteral(") and ");
    }
    // An empty bracket would be a syntax error in the statement.
    sql.remove(QStringLiteral("AND ()"));
    sql = vb::Trim(sql);
    sql.replace(QStringLiteral(".Geändert"), QStringLiteral(".Stand"));
    sql.replace(QStringLiteral(" WHERE "), restriction);

    db::Recordset rs;
    if (!Trap(proc, [&] { rs = connection.execute(sql); })) return;
    raiseSearchInUse(false);

    clsCollection& list = Ergebnis(slot);
    const bool similarityMode = Aehnlichkeit && m_AehnlichSQL;
    // Tested on the finished statement, since the rewriting above decides which columns the rows
    // have.
    const bool hasTreffer = sql.contains(QLatin1String("AS TREFFER"));
    const bool hasW01Word = sql.contains(QLatin1String("W01.Identisch"));
    const QString tab = QStringLiteral("\t");
    // The capped form brings the rows of one mark together, lowest id first, and one mark
    // more than the cap when more match: reading stops there.
    QString capLastId;
    qint32 capMarks = 0;
    bool capReached = false;
    ++m_Reads.statements;
    qint64 statementRows = 0;

    while (!rs.eof()) {
        if (m_Abbruch.isCancelled()) return;
        ++m_Reads.rows;
        m_Reads.largest = std::max(m_Reads.largest, ++statementRows);
        // A return inside this function ends the current row only, and the loop goes on with the
        // next one. Reaching the cap therefore has to be passed out through capReached.
        const bool ok = Trap(proc, [&] {
            if (capped) {
                const QString id = NullTrim(rs.value(QStringLiteral("ID")));
                if (id != capLastId) {
                    // The first row of the mark after the cap stops the reading before capLastId
                    // changes, so capLastId still names the last mark taken in full.
                    if (++capMarks > kNetResultCap) {
                        capReached = true;
                        return;
                    }
                    capLastId = id;
                }
            }
            if (similarityMode) {
                const QString id = NullTrim(rs.value(QStringLiteral("ID")));
                const QString w = NullTrim(rs.value(m_WortLayout ? QStringLiteral("Identisch") : QStringLiteral("Ähnlich")));
                // The search word is added to the list because it can come from a "~" term whose
                // field is not 0 and which presearchSearchWords therefore leaves out.
                if (PresearchIgnores(w, searchWords + QStringList{UCase(vb::Trim(searchWord))})) return;
                // The word itself is a full hit with code 10, as in PreSearch, and needs no
                // rating.
                if (w == searchWord) {
                    list.Add(id + u'|' + hitText(w) + tab + Suchtext + QStringLiteral("|10"), id);
                    return;
                }
                QString c;
                // In this layout a flag says whether the row's word is a candidate; null or 0
                // skips the row. Otherwise the candidate is the text of the column Ähnlich.
                if (m_AehnlichBit && m_WortLayout) {
                    const QVariant bit = rs.value(QStringLiteral("Ähnlich_Bit"));
                    c = (!bit.isNull() && bit.toLongLong() != 0) ? w : QString();
                } else {
                    c = NullTrim(rs.value(QStringLiteral("Ähnlich")));
                }
                if (c.isEmpty()) return;
                if (!m_SimilarityServer) m_SimilarityServer = std::make_shared<::Similarity>();
                const qint32 code = m_SimilarityServer->Filter(c, searchWord, m_SimTyp);
                if (code < 1) return;
                QString earlierWords;
                // Carries the hit words of the earlier term along. With the earlier entry "7|ROT",
                // a tab and "ROT|10", the new word BLAU gives the hit text "ROT BLAU". An earlier
                // entry without a tab contributes no words.
                if (earlier.Exist(id)) {
                    const QString e = earlier.ItemKey(id);
                    const qsizetype bar = e.indexOf(u'|'), t = e.indexOf(u'\t');
                    if (t >= 0 && bar >= 0 && bar < t) earlierWords = e.mid(bar + 1, t - bar - 1);
                }
                list.Add(id + u'|' + hitText(vb::Trim(vb::Trim(earlierWords) + u' ' + c)) + tab + Suchtext + u'|' +
                             QString::number(code),
                         id);
            } else if (VokalSuche) {
                const QString w = NullTrim(rs.value(QStringLiteral("Identisch")));
                // The statement only preselects; a row counts when its word has exactly the vowel
                // sequence of the search term.
                if (PresearchIgnores(w, searchWords) || modUmwandlung::VokalFolge(w) != vowels) return;
                if (m_WortLayout) {
                    // A row whose synonym or translation equals the word itself is skipped. A
                    // column that cannot be read counts as different, so the row stays.
                    auto same = [&](const char* column) {
                        try {
                            return NullTrim(rs.value(QString::fromUtf8(column))) == w;
                        } catch (const RuntimeError&) {
                            return false;
                        }
                    };
                    if (same("Synonym") || same("Übersetzung")) return;
                }
                QString id;
                // The id column may carry its table prefix in the result, so the second name is
                // tried when the first cannot be read.
                try {
                    id = NullTrim(rs.value(QStringLiteral("ID")));
                } catch (const RuntimeError&) {
                    id = NullTrim(rs.value(QStringLiteral("W01.ID")));
                }
                list.Add(id + u'|' + hitText(w) + tab + Suchtext + QStringLiteral("|10"), id);
            } else {
                const QString id = NullTrim(rs.value(QStringLiteral("ID")));
                QString hit;
                // An explicit hit column goes before the indexed word; with neither, the hit text
                // stays empty.
                if (hasTreffer) hit = NullTrim(rs.value(QStringLiteral("TREFFER")));
                else if (hasW01Word) hit = NullTrim(rs.value(QStringLiteral("Identisch")));
                if (wordTable) {
                    const QString w = NullTrim(rs.value(QStringLiteral("Identisch")));
                    if (PresearchIgnores(w, searchWords)) return;
                    list.Add(id + u'|' + hitText(w) + tab + Suchtext + QStringLiteral("|10"), id);
                } else if (Einschraenken) {
                    // Keeps the earlier entry with its hit text. A mark that was not there before
                    // gets a bare "id||10" and drops out in the intersection.
                    list.Add(earlier.Exist(id) ? earlier.ItemKey(id) : id + QStringLiteral("||10"), id);
                    // The hit of this statement would be lost with the earlier entry kept, so it
                    // is also collected in m_FillingEntries when the caller has set one.
                    if (m_FillingEntries && earlier.Exist(id) && !(hasW01Word && PresearchIgnores(hit, searchWords)))
                        m_FillingEntries->Add(id + u'|' + hitText(hit) + QStringLiteral("|10"), id);
                } else {
                    // A word the user left out in the presearch finds nothing here either.
                    if (hasW01Word && PresearchIgnores(hit, searchWords)) return;
                    list.Add(id + u'|' + hitText(hit) + QStringLiteral("|10"), id);
                }
            }
        });
        if (!ok) return;
        if (capReached) {
            // Several statements can reach their cap, and the lowest last id wins, because beyond
            // it at least one of them was not read to its end.
            m_NetCapReached[Bestand] = true;
            // The marks up to this id are whole; a page further on starts after it.
            if (m_NetPageEnd.isEmpty() || QString::compare(capLastId, m_NetPageEnd, Qt::CaseInsensitive) < 0)
                m_NetPageEnd = capLastId;
            break;
        }
        if (!Trap(proc, [&] { rs.moveNext(); })) return;
        DoEvents();
    }
    rs.close();
    // Runs after a stop at the cap as well, so a capped restricted run is also narrowed to the
    // common marks.
    if (Einschraenken) {
        clsCollection common;
        IntersectTreffer(earlier, list, common);
        std::swap(list, common);
    }
}

// Puts the marks found in both collections into Ergebnis and chooses whose entries survive. The
// new ones are kept when they carry hit words or are fewer, otherwise the old ones: with one entry
// each, "5|ROT|10" before and "5||10" now, the old entry stays and ROT is not lost. The order
// follows the collection that is kept.
void clsSearch::IntersectTreffer(const clsCollection& Alt, const clsCollection& Neu, clsCollection& Ergebnis) {
    try {
        bool hitWords = false;
        // The first entry stands for all the others: if its hit text is empty, the new collection
        // counts as having no hit words.
        if (Neu.Count() >= 1) {
            const QStringList fields = Neu.Value(1).split(u'|');
            hitWords = fields.size() >= 2 && !vb::Trim(fields.at(1)).isEmpty();
        }
        if (Alt.Count() > Neu.Count() || hitWords) {
            for (qint32 k = 1; k <= Neu.Count(); ++k)
                if (Alt.Exist(Neu.Key(k))) {
                    Ergebnis.Add(Neu.Value(k), Neu.Key(k));
                    DoEvents();
                }
        } else {
            for (qint32 k = 1; k <= Alt.Count(); ++k)
                if (Neu.Exist(Alt.Key(k))) {
                    Ergebnis.Add(Alt.Value(k), Alt.Key(k));
                    DoEvents();
                }
        }
    } catch (const RuntimeError&) {
    }
}

} // namespace hvx
