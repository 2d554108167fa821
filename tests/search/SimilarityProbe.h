/*
 * Forwards calls from the tests to members of clsSearch and keeps no state of its own. What a call
 * changes stays in the search object passed in, so settings such as the word layout or the
 * speed-ups have to be made before the search they are meant for.
 */
#pragma once
// Reaches the search object's similarity searches, presearch lists and hit lists.

#include "search/SimilarityState.h"
#include "search/clsSearch.h"

namespace hvx {

class clsSearchSimilarityProbe {
public:
    static qint32 parse(clsSearch& s, const QString& expression) {
        // Cleared first, so that the code returned belongs to this parse and not to an earlier
        // call.
        s.m_ErrorCode = 0;
        QString formel;
        qint32 kind = 0;
        s.ParseSuchstring(expression, formel, kind);
        return s.m_ErrorCode;
    }
    static void similarity(clsSearch& s, qint32 b, qint16 p, const QString& sql, bool restrict, bool append) {
        s.SearchSQLSimilarity(b, p, sql, restrict, append);
    }
    static void simple(clsSearch& s, qint32 b, const QString& word, const QString& klassen = {},
                       const QString& status = {}, const QString& land = {}, Progress* bar = nullptr) {
        s.SearchSimilaritySimple(b, word, klassen, status, land, bar, 0, 100);
    }
    static void simpleFile(clsSearch& s, qint32 b, const QString& word, const QString& klassen) {
        s.SearchSimilaritySimple_FILE(b, word, klassen, QString(), QString(), nullptr, 0, 100);
    }
    static bool klassenMatch(const QString& a, const QString& b) { return clsSearch::KlassenMatch(a, b); }
    // The search's own list, not a copy: clearing it through this reference empties the hits
    // before the next run.
    static clsCollection& slot(clsSearch& s, int i) { return s.Ergebnis(i); }
    static void setWortLayout(clsSearch& s, bool v) { s.m_WortLayout = v; }
    static void setMaxIndexTeil(clsSearch& s, qint16 v) { s.m_MaxIndexTeil = v; }
    static void setSpeedUps(clsSearch& s, bool v) { s.similarityState().speedUps = v; }
    // Lets a run start without entries left by an earlier one on the same object, so that runs
    // with and without speed-ups can be compared.
    static void clearCache(clsSearch& s) { s.similarityState().cache.clear(); }
    static qint32 errorCode(const clsSearch& s) { return s.m_ErrorCode; }
    static const QStringList& stopwortListe(const clsSearch& s, int b) { return s.m_StopwortListe[b]; }
    static clsPresearchResult& presearch(clsSearch& s, int i) { return s.presearchList(i); }
    static QString sqlJoin(clsSearch& s, qint32 b) { return s.SQLStringJoin(b); }
};

} // namespace hvx
