// ExecuteJoin: each OR group of the expression goes to the database as one joined
// statement per register and index part, so the database performs the AND; a group of OR
// runs as one statement per alternative (per combination of the runs a term ties), composed
// from them (search/GroupRuns.h). Besides
// expressions it takes an ID list ("ID=DE1,IR2"), which fills the slots directly, and
// groups that are SQL statements, which run only when they are one read-only SELECT over
// the register's tables.

#include "search/clsSearch.h"

#include "common/modUmwandlung.h"
#include "platform/Ansi.h"
#include "platform/Database.h"
#include "platform/Vb.h"
#include "result/model/clsResult.h"
#include "search/SqlText.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace hvx {

namespace {

// The register of an ID by its prefix; anything else counts as German.
int registerOfId(const QString& id) {
    if (id.startsWith(QLatin1String("IR"))) return 35;
    if (id.startsWith(QLatin1String("EU"))) return 45;
    if (id.startsWith(QLatin1String("CH"))) return 55;
    if (id.startsWith(QLatin1String("AT"))) return 65;
    return 15;
}

} // namespace

bool clsSearch::TestDatabase(qint16 Bestand) {
    bool ok = false;
    try {
        db::Connection fresh;
        if (db::Connection* connection = partConnection(QString(), Bestand, 0, fresh, false)) {
            connection->execute(QStringLiteral("select top 1 * from t_identisch"));
            ok = true;
        }
    } catch (const RuntimeError& e) {
        // A table that is there and may not be read marks no older edition: the other
        // layout's tables would find other marks. The login's missing right ends the search.
        if (e.number() == db::err::PermissionDenied) throw;
        ok = false;
    }
    m_OhneIdentisch = !ok;
    m_WortLayout = !ok;
    return ok;
}

qint32 clsSearch::joinedStatements(qint32 i, const QString& group) {
    if (isStatementGroup(group)) return 1;
    QString formel;
    qint32 kind = 0;
    ParseSuchstring(group, formel, kind);
    const composition::GroupRuns runs = andRuns(i);
    qint32 n = 0;
    for (const composition::Block& block : runs.blocks()) n += qint32(block.combinations);
    return std::max<qint32>(n, 1);
}

namespace {

// Ids in the order a server statement of an order sorts them (letters and digits, without
// regard to case).
bool idBefore(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; }

// The `cap` marks of the lowest ids, in the order they stand.
clsCollection lowestIds(const clsCollection& hits, qint32 cap) {
    QStringList ids;
    ids.reserve(hits.Count());
    for (qint32 k = 1; k <= hits.Count(); ++k) ids << hits.Key(k);
    std::sort(ids.begin(), ids.end(), idBefore);
    const QSet<QString> kept(ids.cbegin(), ids.cbegin() + std::min<qsizetype>(cap, ids.size()));
    clsCollection out;
    for (qint32 k = 1; k <= hits.Count(); ++k)
        if (kept.contains(hits.Key(k))) out.Add(hits.Value(k), hits.Key(k));
    return out;
}

} // namespace

void clsSearch::runGroupJoined(qint32 i, qint16 ldx, const QString& group, bool ranBefore) {
    if (isStatementGroup(group)) {
        runJoinedGroup(i, ldx, group, ranBefore);
        return;
    }
    QString formel;
    qint32 kind = 0;
    ParseSuchstring(group, formel, kind);
    const composition::GroupRuns runs = andRuns(i);
    const QList<composition::Block> blocks = runs.blocks();
    if (blocks.isEmpty()) {
        // A group of AND terms alone is searched as it stands; where a term dropped out in
        // this register, without it.
        runJoinedGroup(i, ldx, runs.writtenTerms() == m_TermAnzahl ? group : runs.singles(), ranBefore);
        return;
    }

    // The register's hits so far stay aside: each alternative is searched into empty lists.
    std::vector<clsCollection> kept;
    for (int p = 0; p <= m_MaxIndexTeil && i + p <= kMaxBestand; ++p) {
        kept.emplace_back();
        std::swap(kept.back(), Ergebnis(i + p));
    }
    const int parts = int(kept.size());
    const bool capWas = m_NetCapReached[i];
    const PartSteps stepsBefore = m_PartSteps;
    // In server mode each alternative's statement finds at most the cap: the group's marks
    // are then whole only where no alternative reached it. Otherwise the group is read
    // again in pages of ids, and keeps its lowest ids, as one statement of it would.
    bool alternativeCapped = false;
    std::vector<QList<composition::RunUnion>> unions;
    std::vector<PageRead> firstPages;
    const auto searchAlternatives = [&] {
        unions.assign(std::size_t(parts), QList<composition::RunUnion>(blocks.size()));
        for (qsizetype j = 0; j < blocks.size(); ++j) {
            for (qsizetype c = 0; c < blocks[j].combinations; ++c) {
                if (m_Abbruch.isCancelled()) return;
                for (int p = 0; p < parts; ++p) Ergebnis(i + p).Clear();
                m_NetCapReached[i] = false;
                m_NetPageEnd.clear();
                runJoinedGroup(i, ldx, runs.blockStatement(blocks, j, c), false);
                alternativeCapped = alternativeCapped || m_NetCapReached[i];
                if (m_NetModus) firstPages.push_back({Ergebnis(i), m_NetPageEnd});
                for (int p = 0; p < parts; ++p) unions[std::size_t(p)][j].add(int(c), Ergebnis(i + p));
            }
        }
    };
    searchAlternatives();
    // Whether a combination's own statement reads a hit text: its shape (the tables it
    // joins) decides, which no statement of a block shows.
    std::map<std::vector<int>, bool> hitRead;
    const std::function<bool(const std::vector<int>&)> readsHit = [&](const std::vector<int>& choice) {
        auto at = hitRead.find(choice);
        if (at == hitRead.end()) at = hitRead.emplace(choice, statementReadsHit(i, runs.statement(choice))).first;
        return at->second;
    };
    std::optional<clsCollection> paged;
    if (m_NetModus && alternativeCapped && !m_Abbruch.isCancelled()) {
        m_PartSteps = stepsBefore;
        paged = groupByIdPages(i, ldx, runs, blocks, readsHit, std::move(firstPages));
    }
    m_NetCapReached[i] = capWas;
    const bool whole = !m_Abbruch.isCancelled();
    for (int p = 0; p < parts; ++p) {
        clsCollection& slot = Ergebnis(i + p);
        slot.Clear();
        std::swap(slot, kept[std::size_t(p)]);
        if (!whole) continue;
        clsCollection found = paged && p == 0 ? std::move(*paged)
                                              : composition::intersectRuns(runs, blocks, unions[std::size_t(p)], readsHit);
        if (m_NetModus && found.Count() > kNetResultCap) {
            found = lowestIds(found, kNetResultCap);
            m_NetCapReached[i] = true;
        }
        slot.AddAll(std::move(found));
    }
}

clsCollection clsSearch::groupByIdPages(qint32 i, qint16 ldx, const composition::GroupRuns& runs,
                                        const QList<composition::Block>& blocks,
                                        const std::function<bool(const std::vector<int>&)>& readsHit,
                                        std::vector<PageRead>&& firstPages) {
    // One alternative's statement as it is read: the entries read and not yet composed, and
    // how far it is known: the last id of its last page (none once read to its end).
    struct Source {
        QString group;
        clsCollection held;
        QString end;
        bool whole = false;
    };
    std::vector<std::vector<Source>> sources(std::size_t(blocks.size()));
    for (qsizetype j = 0; j < blocks.size(); ++j)
        for (qsizetype c = 0; c < blocks[j].combinations; ++c)
            sources[std::size_t(j)].push_back({runs.blockStatement(blocks, j, c), {}, {}, false});

    struct PageScope {
        clsSearch& search;
        ~PageScope() {
            search.m_NetPageIds.clear();
            search.m_NetPageEnd.clear();
        }
    } scope{*this};
    const auto sameId = [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) == 0; };
    const auto quoted = [](const QString& id) { return u'\'' + sqltext::literal(id) + u'\''; };
    // Reads an alternative's statement with its capped marks narrowed by `ids` (see
    // sqljoin::markCapForNet) and adds the entries `keep` admits, up to the last id its
    // cap kept: a statement without the cap (a similarity pass beside it) finds the marks
    // beyond that again with the next page.
    const auto read = [&](Source& s, const QString& ids, const auto& keep) {
        clsCollection& scratch = Ergebnis(i);
        scratch.Clear();
        m_NetPageIds = ids;
        m_NetPageEnd.clear();
        runJoinedGroup(i, ldx, s.group, false);
        m_NetPageIds.clear();
        s.end = m_NetPageEnd;
        s.whole = s.end.isEmpty();
        for (qint32 k = 1; k <= scratch.Count(); ++k) {
            const QString id = scratch.Key(k);
            if (keep(id) && (s.whole || !idBefore(s.end, id))) s.held.Add(scratch.Value(k), id);
        }
        scratch.Clear();
    };
    // The page of the marks after `after` (from the lowest id when empty).
    const auto readAfter = [&](Source& s, const QString& after) {
        read(s, after.isEmpty() ? QString() : QStringLiteral(" > ") + quoted(after),
             [&](const QString& id) { return after.isEmpty() || idBefore(after, id); });
        // A page that does not move past the last one would be read for ever.
        if (!s.whole && !after.isEmpty() && !idBefore(after, s.end))
            throw RuntimeError(db::err::Unspecified,
                               QStringLiteral("A capped statement of the group does not read further than ") + after,
                               QStringLiteral("groupByIdPages"));
    };
    // The alternative's marks among `candidates` (in id order), a slice of ids at a time,
    // each slice no more than the cap; its other marks stay unread.
    constexpr qsizetype kIdSlice = 1000;
    static_assert(kIdSlice <= kNetResultCap);
    const auto readAmong = [&](Source& s, const QStringList& candidates) {
        for (qsizetype from = 0; from < candidates.size() && !m_Abbruch.isCancelled(); from += kIdSlice) {
            const QStringList slice = candidates.mid(from, kIdSlice);
            QStringList listed;
            for (const QString& id : slice) listed << quoted(id);
            const QSet<QString> asked(slice.cbegin(), slice.cend());
            read(s, QStringLiteral(" IN (") + listed.join(QStringLiteral(", ")) + u')',
                 [&](const QString& id) { return asked.contains(id); });
            if (!s.whole)
                throw RuntimeError(db::err::Unspecified, QStringLiteral("A slice of ids of the group reached the cap"),
                                   QStringLiteral("groupByIdPages"));
        }
    };

    // The first pages are those the alternatives' capped statements read.
    std::size_t next = 0;
    for (auto& run : sources)
        for (Source& s : run) {
            if (m_Abbruch.isCancelled()) return {};
            if (next >= firstPages.size()) {
                readAfter(s, QString());
                continue;
            }
            PageRead& first = firstPages[next++];
            s.end = std::move(first.end);
            s.whole = s.end.isEmpty();
            for (qint32 k = 1; k <= first.hits.Count(); ++k)
                if (s.whole || !idBefore(s.end, first.hits.Key(k))) s.held.Add(first.hits.Value(k), first.hits.Key(k));
            first.hits.Clear();
        }
    // How far a run is known: to the lowest last id of its pages; open: not to its end.
    const auto reach = [&](const std::vector<Source>& run, QString& end) {
        bool open = false;
        for (const Source& s : run)
            if (!s.whole && (!open || idBefore(s.end, end))) {
                end = s.end;
                open = true;
            }
        return open;
    };
    // The block known furthest leads: it alone is read page by page, and the group's marks
    // up to where it is known are among its marks there, so the statements of the other
    // blocks not read to their end are asked for those marks alone.
    std::size_t lead = 0;
    QString leadEnd;
    bool leadOpen = true;
    for (std::size_t j = 0; j < sources.size(); ++j) {
        QString end;
        const bool open = reach(sources[j], end);
        if (j == 0 || (leadOpen && (!open || idBefore(leadEnd, end)))) {
            lead = j;
            leadEnd = end;
            leadOpen = open;
        }
    }

    clsCollection found;
    while (!m_Abbruch.isCancelled()) {
        leadOpen = reach(sources[lead], leadEnd);
        const auto known = [&](const QString& id) { return !leadOpen || !idBefore(leadEnd, id); };
        QStringList candidates;
        for (const Source& s : sources[lead])
            for (qint32 k = 1; k <= s.held.Count(); ++k)
                if (known(s.held.Key(k))) candidates << s.held.Key(k);
        std::sort(candidates.begin(), candidates.end(), idBefore);
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        QList<composition::RunUnion> unions(blocks.size());
        for (std::size_t j = 0; j < sources.size(); ++j)
            for (std::size_t a = 0; a < sources[j].size(); ++a) {
                Source& s = sources[j][a];
                if (j != lead && !s.whole) {
                    s.held.Clear();
                    readAmong(s, candidates);
                    s.whole = false;
                }
                clsCollection now, later;
                for (qint32 k = 1; k <= s.held.Count(); ++k) {
                    const QString id = s.held.Key(k);
                    (known(id) ? now : later).Add(s.held.Value(k), id);
                }
                unions[qsizetype(j)].add(int(a), now);
                s.held = std::move(later);
            }
        if (m_Abbruch.isCancelled()) break;
        found.AddAll(composition::intersectRuns(runs, blocks, unions, readsHit));
        if (!leadOpen || found.Count() > kNetResultCap) break;
        for (Source& s : sources[lead])
            if (!s.whole && sameId(s.end, leadEnd) && !m_Abbruch.isCancelled()) readAfter(s, leadEnd);
    }
    if (m_Abbruch.isCancelled()) return {};
    return found;
}

void clsSearch::runJoinedGroup(qint32 i, qint16 ldx, const QString& group, bool ranBefore) {
    m_Suchstring = group;
    QString identical, statement;
    bool similarityGroup = false, vowelGroup = false;
    m_RawStatement = isStatementGroup(group);
    if (m_RawStatement) {
        identical = statement = group;
    } else {
        QString working;
        qint32 kind = 0;
        QString equalized = group;
        equalized.replace(u'~', u'=');
        ParseSuchstring(equalized, working, kind);
        identical = SQLStringJoin(i);
        ParseSuchstring(group, m_TermFormel, kind);
        statement = SQLStringJoin(i);
        similarityGroup = termsHaveSimilarity();
        vowelGroup = termsHaveVowels();
        const hvxRecherchetyp current = m_result->Recherchetyp(ldx);
        if (current == hvx_recherche_None || current == hvx_recherche_Identisch)
            m_result->setRecherchetyp(ldx, hvxRecherchetyp(kind));
    }
    // The word-table layout has no identical pass: its similarity statement finds the
    // identical words too, and the first one of the register starts its hits afresh.
    const bool append = !m_OhneIdentisch || ranBefore;
    if (similarityGroup && startSimilarityAhead(i, statement)) {
        // The similarity passes of every part run on the other cores from the register's
        // index: meanwhile this thread runs the parts' identical searches. Each part's hits
        // keep their order (the identical ones first), as each part has its own list.
        for (int p = 0; p <= m_MaxIndexTeil && i + p <= kMaxBestand; ++p) {
            if (m_Abbruch.isCancelled() || m_OhneIdentisch) continue;
            SearchSQL(i, qint16(p), identical, false, false, vowelGroup, QString(), QString());
            DoEvents();
        }
        for (int p = 0; p <= m_MaxIndexTeil && i + p <= kMaxBestand; ++p) {
            partStep(p);
            if (m_Abbruch.isCancelled()) continue;
            SearchSQLSimilarity(i, qint16(p), statement, false, append);
            DoEvents();
        }
        endSimilarityAhead();
        ++m_PartSteps.done;
        m_RawStatement = false;
        return;
    }
    for (int p = 0; p <= m_MaxIndexTeil && i + p <= kMaxBestand; ++p) {
        partStep(p);
        if (m_Abbruch.isCancelled()) continue;
        if (similarityGroup) {
            if (!m_OhneIdentisch) SearchSQL(i, qint16(p), identical, false, false, vowelGroup, QString(), QString());
            SearchSQLSimilarity(i, qint16(p), statement, false, append);
        } else {
            SearchSQL(i, qint16(p), statement, false, false, vowelGroup, QString(), QString());
        }
        DoEvents();
    }
    ++m_PartSteps.done;
    m_RawStatement = false;
}

void clsSearch::ExecuteJoin(qint16 ldx, const QString& Suchstring, Progress* Progressbar, const QVariant& Label) {
    (void)Label;
    m_ErrorCode = 0;
    m_ErrorText.clear();
    m_Abbruch.reset();
    GuardedRun guarded(*this);
    const QString expression = Suchstring;
    PrintLog(QStringLiteral("START EXECUTEJOIN (PID=") + QString::number(m_PID) + QStringLiteral(") ->  ") + expression);
    m_Progressbar = nullptr;

    try {
        EnableCancelButton();

        // ID list: the slots get the IDs themselves; no database is opened.
        QString compact = expression;
        compact.remove(u' ');
        if (UCase(compact).startsWith(QLatin1String("ID="))) {
            for (int i = 1; i <= kMaxBestand; ++i) Ergebnis(i).Clear();
            compact.remove(u'\'');
            const QStringList ids = UCase(compact.mid(3)).split(u',');
            for (const QString& id : ids) {
                // "ID=DE1," lists no mark after its comma: no entry without an id.
                if (id.isEmpty()) continue;
                const int code = registerOfId(id);
                m_File[code] = true;
                Ergebnis(code).Add(id + u'|' + id + QStringLiteral("|10"), id);
            }
            EnableCancelButton();
            m_ErrorCode = 0;
            CreateResult();
            m_ListIndex = ldx;
            m_Suchstring = expression;
            return;
        }

        if (expression.size() > kMaxExpressionLength) {
            m_ErrorCode = ErrExpressionTooLong;
            m_ErrorText = tooLongText(TooLong::Characters);
            clearSelectedHits();
            m_Progressbar = nullptr;
            return;
        }
        progressStart(Progressbar);
        m_ErrorCode = 0;
        CreateResult();
        m_ListIndex = ldx;
        m_Suchstring = expression;

        const std::optional<QStringList> cut = JoinGroups(m_Suchstring);
        if (!cut) {
            m_ErrorCode = ErrBracketMismatch;
            clearSelectedHits();
            m_Progressbar = nullptr;
            return;
        }
        const QStringList groups = *cut;
        if (groups.size() > 1) m_Suchstring = m_Suchstring.mid(1, m_Suchstring.size() - 2);
        const QString searched = m_Suchstring;
        // A refused group is not searched without what was refused, nor beside the others:
        // nothing of the expression runs, ErrorCode says why, and no hit of the selected
        // registers stays. Refused are a term the parser refuses (its code), a group that
        // would find every mark of a selected register (ErrNoCondition) and a statement
        // group that may not run.
        const bool parsed = joinedGroupsAccepted(groups, selectedRegisters());
        if (!parsed) {
            PrintLog(QStringLiteral("ERROR IN EXECUTEJOIN ->  ") + ErrorDescription());
            clearSelectedHits();
        }

        if (parsed && !m_Abbruch.isCancelled()) {
            // The simple path: one group of one similarity term with at most a status and a
            // class term.
            bool simple = false;
            QString word, klassen, status, land;
            if (m_UseSimple && groups.size() == 1) {
                QString formel;
                qint32 kind = 0;
                ParseSuchstring(MaskQuotedOr(m_Suchstring), formel, kind);
                int similar = 0, voc = 0, sts = 0, cry = 0, cla = 0;
                bool other = false;
                for (qint32 t = 1; t <= m_TermAnzahl; ++t) {
                    const qint32 f = m_TermFeld.value(t);
                    if (f == 0 && m_TermOperator.value(t) == QLatin1String("~")) {
                        word = m_TermWert.value(t);
                        ++similar;
                    } else if (f == 20) {
                        ++voc;
                    } else if (f == 15) {
                        status = m_TermOperator.value(t) + u' ' + m_TermWert.value(t);
                        ++sts;
                    } else if (f == 18) {
                        land = m_TermWert.value(t);
                        ++cry;
                    } else if (f == 10) {
                        klassen = m_TermWert.value(t);
                        ++cla;
                    } else {
                        other = true;
                    }
                }
                // Its terms narrow each other: a term joined by OR is no such narrowing.
                const bool orRun = m_TermVerknuepfung.indexOf(QStringLiteral("OR")) > 0;
                simple = !other && !orRun && similar == 1 && voc == 0 && sts <= 1 && cry == 0 && cla <= 1;
            }

            m_result->setSuchstring(ldx, m_Suchstring);
            int selected = 0;
            for (int i = 1; i <= kMaxBestand; ++i) selected += m_File[i] ? 1 : 0;
            int searchedCount = 0;

            for (int i = 1; i <= kMaxBestand; ++i) {
                if (!m_File[i]) continue;
                TestDatabase(qint16(i));
                PrintLog(QStringLiteral("Suche Bestand ") + QString::number(i) + QStringLiteral(" wird gestartet."));
                const qint32 base = qint32(vb::roundHalfEven(double(searchedCount) * 1000.0 / selected));
                const qint32 share = qint32(vb::roundHalfEven(1000.0 / selected));
                ++searchedCount;
                if (simple) {
                    if (m_Progressbar) SearchSimilaritySimple(i, word, klassen, status, land, m_Progressbar, base, share);
                    else SearchSimilaritySimple(i, word, klassen, status, land, nullptr, 0, 100);
                    continue;
                }
                // Whether a statement of this register ran before: the word-table layout's
                // similarity pass of the first starts the register's hits afresh.
                bool ranBefore = false;
                m_PartSteps = {};
                for (const QString& group : groups) m_PartSteps.total += joinedStatements(i, group);
                for (const QString& group : groups) {
                    runGroupJoined(i, ldx, group, ranBefore);
                    ranBefore = true;
                }
                m_PartSteps = {};
            }
        }

        // Read stage: each register's parts gathered into the slot of its code, also
        // after a cancel, so that the hits found so far are kept.
        for (int i = 1; i <= kMaxBestand; ++i) {
            if (!m_File[i]) continue;
            PrintLog(QStringLiteral("Ergebnis vom Bestand ") + QString::number(i) + QStringLiteral(" wird gelesen."));
            qsizetype total = Ergebnis(i).Count();
            for (int p = 1; p <= m_MaxIndexTeil && i + p <= kMaxBestand; ++p) total += Ergebnis(i + p).Count();
            Ergebnis(i).reserve(total);
            for (int p = 1; p <= m_MaxIndexTeil && i + p <= kMaxBestand; ++p) {
                progressStep((p + 1) * 10);
                Ergebnis(i).AddAll(std::move(Ergebnis(i + p)));
            }
            PrintLog(QStringLiteral("Ergebnisse bei Bestand ") + QString::number(i) + QStringLiteral(": ") +
                     QString::number(Ergebnis(i).Count()));
        }
        if (m_Abbruch.isCancelled() && m_ErrorCode != db::err::Timeout) {
            m_ErrorCode = ErrCancelled;
            m_ErrorText = QStringLiteral("Die Suche wurde abgebrochen.");
        }
        PrintLog(QStringLiteral("ENDE EXECUTEJOIN ->   ") + expression);
        (void)searched;
    } catch (const RuntimeError& e) {
        // An unexpected error ends the call without a box; the caller reads ErrorCode.
        m_ErrorCode = e.number();
        m_ErrorText = e.description();
    } catch (const std::bad_alloc&) {
        m_ErrorCode = db::err::OutOfMemory;
        m_ErrorText = QStringLiteral("Out of memory");
    }
    m_RawStatement = false;
    m_Progressbar = nullptr;
}

} // namespace hvx
