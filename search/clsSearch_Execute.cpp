// Execute: the expression cut into OR groups and each group into runs of AND terms, a run
// the union of its alternatives; within a group the cheapest run fills the hit list of
// each register part and every further run only narrows it, and a group of OR runs then
// gives each mark the entry its first combination gives it searched alone; the groups are
// united per slot; at the end each register's parts are gathered into the slot of its code.

#include "search/clsSearch.h"

#include "common/modUmwandlung.h"
#include "platform/Ansi.h"
#include "platform/Database.h"
#include "platform/Vb.h"
#include "result/model/clsResult.h"
#include "search/SearchRun.h"

#include <QDateTime>
#include <QFile>
#include <QScopeGuard>
#include <algorithm>
#include <optional>

namespace hvx {

namespace {

constexpr qint64 kCostSimilarity = 10000000;
constexpr qint64 kCostVowels = 11000000;

} // namespace

clsCollection& clsSearch::Ergebnis(int slot) {
    checkedBestand(slot);
    if (!m_Trefferliste[slot]) m_Trefferliste[slot] = std::make_unique<clsCollection>();
    return *m_Trefferliste[slot];
}

void clsSearch::ClearErgebnisse() {
    for (int i = 0; i <= kMaxBestand; ++i) Ergebnis(i).Clear();
}

void clsSearch::CreateResult() {
    if (m_HasResult) return;
    m_result = std::make_shared<clsResult>();
    m_HasResult = true;
    m_ListIndex = 1;
}

QString clsSearch::NullTrim(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return {};
    return vb::Trim(value.toString());
}

void clsSearch::raiseSearchInUse(bool value) {
    if (!m_SearchInUse) return;
    bool v = value;
    m_SearchInUse(v);
}

void clsSearch::progressStart(Progress* bar) {
    m_Progressbar = bar;
    if (!m_Progressbar) return;
    m_Progressbar->setValue(0);
    m_Progressbar->setToolTip(QString());
    m_Progressbar->setVisible(true);
}

void clsSearch::progressStep(int value) {
    if (!m_Progressbar) return;
    m_Progressbar->setValue(value);
    m_Progressbar->setToolTip(QString::number(value) + QStringLiteral(" %"));
    DoEvents();
}

void clsSearch::partStep(int p) {
    const qint32 total = std::max<qint32>(m_PartSteps.total, 1);
    const qint32 done = std::min(m_PartSteps.done, total - 1);
    progressStep(int(qint64(done * (m_MaxIndexTeil + 1) + p + 1) * 10 / total));
}

qint32 clsSearch::CountSQL(qint16 Bestand, qint16 Teil, const QString& SQL) {
    QString sql = SQL;
    if (Bestand != 35) sql = searchrun::withoutCountryConditions(sql);
    if (!searchrun::isMainRegister(Bestand)) return 0;
    qint32 count = 0;
    try {
        // The part kept open for the search's statements: a group of many alternatives
        // counts each of them, and opening a part costs more than its count. Where it
        // cannot be opened, the open's own error is the count's.
        db::Connection fresh;
        db::Connection* connection = partConnection(QString(), Bestand, Teil, fresh, false);
        if (!connection) {
            guard(fresh);
            fresh.setConnectionTimeout(300);
            fresh.open(ConnectionString(modUmwandlung::ZeroPad(Bestand, 2), Teil, false, QString(), false));
            connection = &fresh;
        }
        db::Recordset rs = connection->execute(sql);
        if (!rs.eof()) count = qint32(rs.value(0).toLongLong());
    } catch (const RuntimeError& e) {
        // Silent: the count only orders the terms; the search reports its own errors.
        m_ErrorCode = e.number();
        m_ErrorText = e.description();
    }
    return count;
}

void clsSearch::Execute(qint16 ldx, const QString& Suchstring, const QString& Klassen, Progress* Progressbar,
                        const QVariant& Label) try {
    (void)Label;
    m_Abbruch.reset();
    GuardedRun guarded(*this);
    EnableCancelButton();
    progressStart(Progressbar);
    m_ErrorCode = 0;
    m_ErrorText.clear();
    CreateResult();
    if (!vb::Trim(Klassen).isEmpty()) m_Klassen = vb::Trim(Klassen);
    if (vb::Trim(m_Klassen).isEmpty()) m_Klassen = QStringLiteral("1-45");
    if (!vb::Trim(Suchstring).isEmpty()) m_Suchstring = vb::Trim(Suchstring);
    const QString expression = m_Suchstring;
    m_ListIndex = ldx;
    if (expression.size() > kMaxExpressionLength) {
        m_ErrorCode = ErrExpressionTooLong;
        m_ErrorText = tooLongText(TooLong::Characters);
        clearSelectedHits();
        m_Progressbar = nullptr;
        return;
    }

    QFile log;
    if (m_Log) {
        log.setFileName(m_LogFile);
        if (log.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            const QString head = QStringLiteral("Suche gestartet am ") +
                                 QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) +
                                 QStringLiteral("\r\nldx:        ") + QString::number(ldx) +
                                 QStringLiteral("\r\nSuchstring: ") + m_Suchstring + QStringLiteral("\r\n");
            log.write(toAnsi(head));
        }
    }

    // The hits earlier calls left in the slots are carried through the search and come
    // back at its end, also when it is cancelled or aborted (the original lost them then).
    PerBestand<clsCollection> acc;
    for (int i = 1; i <= kMaxBestand; ++i) {
        std::swap(acc[i], Ergebnis(i));
        Ergebnis(i).Clear();
    }
    auto restore = [&](bool keepSlots) {
        for (int i = 1; i <= kMaxBestand; ++i) {
            clsCollection& list = Ergebnis(i);
            if (keepSlots) acc[i].AddAll(std::move(list));
            list.Clear();
            std::swap(list, acc[i]);
            acc[i].Clear();
        }
    };
    auto gatherParts = [&] {
        for (int i = 1; i <= kMaxBestand; ++i) {
            if (!m_File[i]) continue;
            for (int p = 1; p <= m_MaxIndexTeil && i + p <= kMaxBestand; ++p) {
                progressStep((p + 1) * 10);
                Ergebnis(i).AddAll(std::move(Ergebnis(i + p)));
            }
        }
    };
    // A cancel or an abort: the groups completed so far and the earlier hits stay (the
    // group that was running is incomplete and dropped), gathered per register.
    bool finished = false;
    auto stop = [&](bool cancelled) {
        restore(false);
        gatherParts();
        if (cancelled && m_ErrorCode != db::err::Timeout) {
            m_ErrorCode = ErrCancelled;
            m_ErrorText = QStringLiteral("Die Suche wurde abgebrochen.");
        }
        finished = true;
    };

    const QList<TermGroup> groups = TermGroups(m_Suchstring);
    if (m_Abbruch.isCancelled()) stop(true);
    auto trap = [&](auto&& step) { return Trap(QStringLiteral("Execute"), step); };
    if (!finished && !trap([&] { m_result->setSuchstring(ldx, m_Suchstring); })) stop(false);

    // A term the parser refuses would run without its condition, a group without any
    // condition in a selected register would find every mark, a group of too many terms
    // cannot be joined: nothing of the expression runs then, ErrorCode keeps the parser's
    // code, ErrNoCondition or ErrExpressionTooLong, and no hit of the selected registers
    // stays behind.
    if (!finished) {
        bool accepted = true;
        if (!trap([&] { accepted = termGroupsAccepted(groups, selectedRegisters()); })) {
            stop(false);
        } else if (!accepted) {
            stop(false);
            clearSelectedHits();
        }
    }

    m_PartSteps = {};
    for (const TermGroup& g : groups) m_PartSteps.total += qint32(g.runs.writtenTerms());
    for (qsizetype gi = 0; !finished && gi < groups.size(); ++gi) {
        // The group's runs of AND terms, each the union of its alternatives: the cheapest
        // run fills the hit list of each register part, every further run narrows it, each
        // of its alternatives from the same list, their lists united.
        const QList<composition::Run>& runs = groups[gi].runs.runs;
        QVector<qint64> cost(runs.size(), 0);
        std::array<bool, kMaxBestand + 1> filled{};
        // A group of OR runs keeps what each alternative wrote, so that at its end each
        // mark gets the entry its first combination gives it: the entries the runs leave
        // come from whichever alternative and run wrote them last.
        std::optional<composition::FirstCombinationHits> firstHits;
        if (runs.size() >= 2 && !groups[gi].runs.compositeRuns().isEmpty()) firstHits.emplace(groups[gi].runs);

        auto prepare = [&](const QString& term, QString& sql) {
            return trap([&] {
                m_Suchstring = term;
                qint32 kind = 0;
                ParseSuchstring(m_Suchstring, m_TermFormel, kind);
                m_result->setRecherchetyp(ldx, hvxRecherchetyp(kind));
                sql = SQLString(m_TermFormel);
            });
        };

        // Cost estimate: the number of marks a run's terms find in part 0 of the selected
        // registers; similarity and vowel terms last, a single run needs none.
        for (qsizetype r = 0; !finished && r < runs.size(); ++r) {
            for (qsizetype a = 0; a < runs[r].alternatives.size(); ++a) {
                QString sql;
                if (!prepare(runs[r].alternatives[a].text, sql)) {
                    stop(false);
                    break;
                }
                qint64 termCost = 0;
                for (int i = 1; i <= kMaxBestand && !finished; ++i) {
                    raiseSearchInUse(false);
                    if (!m_File[i] || m_Abbruch.isCancelled()) continue;
                    if (runs.size() == 1) {
                        termCost = 1;
                        continue;
                    }
                    if (termsHaveSimilarity()) {
                        termCost = kCostSimilarity;
                    } else if (termsHaveVowels()) {
                        termCost = kCostVowels;
                    } else {
                        if (m_Progressbar) DoEvents();
                        if (m_Abbruch.isCancelled()) {
                            stop(true);
                            break;
                        }
                        EnableCancelButton();
                        QString count = sql;
                        count.replace(QStringLiteral("DISTINCT [ID]"), QStringLiteral("COUNT(*)"));
                        termCost += CountSQL(qint16(i), 0, count);
                        EnableCancelButton();
                    }
                }
                if (finished) break;
                cost[r] += termCost;
                if (firstHits) firstHits->setCost(int(r), int(a), termCost);
            }
        }
        if (finished) break;
        if (m_Abbruch.isCancelled()) {
            stop(true);
            break;
        }
        const QList<int> order = composition::cheapestFirst(cost);

        for (qsizetype o = 0; !finished && o < order.size(); ++o) {
            const int r = order[o];
            const QList<composition::Alternative>& alternatives = runs[r].alternatives;
            const bool alone = alternatives.size() == 1;
            // A run of alternatives starts each from the list the run narrows (none where
            // it fills), and leaves the union of their lists.
            std::array<bool, kMaxBestand + 1> searched{};
            std::vector<clsCollection> from, united;
            if (!alone) {
                from.resize(kMaxBestand + 1);
                united.resize(kMaxBestand + 1);
                for (int s = 1; s <= kMaxBestand; ++s)
                    if (filled[s]) from[std::size_t(s)] = Ergebnis(s);
            }
            for (qsizetype a = 0; a < alternatives.size(); ++a) {
                QString sql;
                if (!prepare(alternatives[a].text, sql)) {
                    stop(false);
                    break;
                }
                const bool similarity = termsHaveSimilarity();
                const bool vowels = termsHaveVowels();
                // A term that gives hit words writes its own entry over the earlier one
                // where it narrows a list (IntersectTreffer keeps the new list's entries);
                // any other keeps the earlier entry.
                const bool replaces = similarity || vowels || searchrun::readsWordRows(sql);
                for (int i = 1; i <= kMaxBestand && !finished; ++i) {
                    raiseSearchInUse(false);
                    if (!m_File[i]) continue;
                    // A country term applies to the international register only. A class
                    // term of all classes runs like any other: alone it finds every mark
                    // with a class, as the joined statement does.
                    if (m_TermFeld.value(1) == 18 && i != 35) continue;
                    for (int p = 0; p <= m_MaxIndexTeil && i + p <= kMaxBestand; ++p) {
                        partStep(p);
                        if (m_Abbruch.isCancelled()) continue;
                        const int s = i + p;
                        const bool narrow = filled[s];
                        searched[s] = true;
                        if (!alone) Ergebnis(s) = narrow ? from[std::size_t(s)] : clsCollection();
                        if (narrow && Ergebnis(s).Count() == 0) continue;
                        EnableCancelButton();
                        clsCollection filling;
                        if (similarity) {
                            SearchSQLSimilarity(i, qint16(p), sql, narrow, false);
                        } else {
                            m_FillingEntries = firstHits && narrow && !replaces ? &filling : nullptr;
                            const auto unset = qScopeGuard([this] { m_FillingEntries = nullptr; });
                            SearchSQL(i, qint16(p), sql, narrow, false, vowels, QString(), QString());
                        }
                        EnableCancelButton();
                        if (!alone) united[std::size_t(s)].AddAll(Ergebnis(s));
                        // What the term wrote as it writes it filling a list: the list it
                        // left, but where it narrowed keeping the earlier entries.
                        if (firstHits) {
                            if (narrow && !replaces) firstHits->add(r, int(a), s, std::move(filling), replaces);
                            else if (alone) firstHits->add(r, int(a), s, Ergebnis(s), replaces);
                            else firstHits->add(r, int(a), s, std::move(Ergebnis(s)), replaces);
                        }
                    }
                }
                ++m_PartSteps.done;
            }
            if (finished) break;
            for (int s = 1; s <= kMaxBestand; ++s) {
                if (!searched[s]) continue;
                if (!alone) Ergebnis(s) = std::move(united[std::size_t(s)]);
                filled[s] = true;
            }
        }
        if (finished) break;
        if (m_Abbruch.isCancelled()) {
            stop(true);
            break;
        }
        if (firstHits)
            for (int s = 1; s <= kMaxBestand; ++s)
                if (filled[s]) firstHits->apply(s, Ergebnis(s));
        // Union of the group: a mark found by an earlier group keeps that group's entry.
        for (int i = 1; i <= kMaxBestand; ++i) {
            progressStep(i);
            acc[i].AddAll(Ergebnis(i));
            Ergebnis(i).Clear();
        }
    }

    if (!finished) {
        restore(false);
        if (m_Progressbar) DoEvents();
        // The result list's kind of search is that of the whole expression searched.
        trap([&] {
            qint32 kind = 0;
            ParseSuchstring(expression, m_TermFormel, kind);
            m_result->setRecherchetyp(ldx, hvxRecherchetyp(kind));
        });
        gatherParts();
        // The groups ran, but the whole expression is not one the parser takes.
        if (isParseError(m_ErrorCode)) clearSelectedHits();
        if (m_Progressbar) {
            m_Progressbar->setValue(0);
            m_Progressbar->setVisible(false);
            DoEvents();
        }
    }
    m_PartSteps = {};
    m_Progressbar = nullptr;
    if (log.isOpen()) log.close();
} catch (const std::bad_alloc&) {
    // The hits of this search are lost; the program goes on.
    m_ErrorCode = db::err::OutOfMemory;
    m_ErrorText = QStringLiteral("Out of memory");
    m_Progressbar = nullptr;
}

} // namespace hvx
