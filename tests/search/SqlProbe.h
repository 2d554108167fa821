/*
 * Forwards static calls to members of the clsSearch passed in and keeps no state of its own, so
 * whatever a call changes stays in that object for the next one. The term arrays and the formula
 * that parse leaves behind are what sqlString works from, so parse has to run first on the same
 * object.
 */
#pragma once
// Reaches the search object's SQL builders, searches and hit lists for the tests.

#include "search/clsSearch.h"

namespace hvx {

class clsSearchSqlProbe {
public:
    // Parses an expression into the term arrays; returns the parser's error code.
    static qint32 parse(clsSearch& s, const QString& expression) {
        // Cleared first because the return value is read from this member afterwards; a code left
        // by an earlier call could otherwise be reported for this expression.
        s.m_ErrorCode = 0;
        QString formel;
        qint32 kind = 0;
        s.ParseSuchstring(expression, formel, kind);
        // Stored even when the parser reports an error, so check the returned code before using
        // sqlString. The kind is dropped.
        s.m_TermFormel = formel;
        return s.m_ErrorCode;
    }
    static QString sqlString(clsSearch& s) { return s.SQLString(s.m_TermFormel); }
    static QString sqlJoin(clsSearch& s, qint32 bestand) { return s.SQLStringJoin(bestand); }
    static bool aehnlichSQL(const clsSearch& s) { return s.m_AehnlichSQL; }
    static QString termWert(const clsSearch& s, int i) { return s.m_TermWert.value(i); }
    static void setOhneIdentisch(clsSearch& s, bool v) { s.m_OhneIdentisch = v; }
    static void setNetModus(clsSearch& s, bool v) { s.m_NetModus = v; }
    // Stands in for the international register's country columns.
    static void setLaender(clsSearch& s, const QStringList& codes) {
        s.m_LaenderDictionary = QSet<QString>(codes.begin(), codes.end());
        s.m_LaenderGeladen = true;
    }
    static bool testDatabase(clsSearch& s, qint16 bestand) { return s.TestDatabase(bestand); }
    static bool ohneIdentisch(const clsSearch& s) { return s.m_OhneIdentisch; }
    static qint32 countSQL(clsSearch& s, qint16 b, qint16 p, const QString& sql) { return s.CountSQL(b, p, sql); }
    static void searchSQL(clsSearch& s, qint32 b, qint16 p, const QString& sql, bool restrict, bool vowels = false) {
        s.SearchSQL(b, p, sql, restrict, false, vowels, QString(), QString());
    }
    static void intersect(clsSearch& s, const clsCollection& a, const clsCollection& n, clsCollection& r) {
        s.IntersectTreffer(a, n, r);
    }
    static clsCollection& slot(clsSearch& s, int i) { return s.Ergebnis(i); }
    static clsPresearchResult& presearch(clsSearch& s, int i) {
        // An empty slot is filled on first access and an existing result is kept, so repeated
        // calls for one index reach the same object.
        if (!s.m_PresearchListe[i]) s.m_PresearchListe[i] = std::make_unique<clsPresearchResult>();
        return *s.m_PresearchListe[i];
    }
    static void setMaxIndexTeil(clsSearch& s, qint16 v) { s.m_MaxIndexTeil = v; }
};

} // namespace hvx
