/*
 * Static forwarders let a test call one private step of a clsSearch, or read one private field,
 * without running a whole search. Where an object is needed the test passes it in, and the probe
 * keeps no state of its own, so what a call changes, such as the error code, stays in that object
 * for the next call. Term fields are read with value(), which gives a default for a missing index.
 */
#pragma once
// Reaches the search object's private parser and state for the tests.

#include "search/clsSearch.h"

namespace hvx {

class clsSearchProbe {
public:
    struct Parse {
        QString formel;
        // Starts at -1 so that a parse which leaves the kind unset differs from one that sets 0.
        qint32 kind = -1;
        qint32 errorCode = 0;
    };

    // Parses with the formula preset to a marker, so that an untouched formula shows.
    static Parse parse(clsSearch& s, const QString& expression, const QString& previous = QStringLiteral("<old>")) {
        Parse p;
        p.formel = previous;
        // The parse result is read back from the object's own field, so an error left by an
        // earlier call would otherwise show up as this one's.
        s.m_ErrorCode = 0;
        s.ParseSuchstring(expression, p.formel, p.kind);
        p.errorCode = s.m_ErrorCode;
        return p;
    }
    static qint32 termAnzahl(const clsSearch& s) { return s.m_TermAnzahl; }
    static QString verknuepfung(const clsSearch& s, int i) { return s.m_TermVerknuepfung.value(i); }
    // -99 marks an index without a term; a plain value(i) would give 0, which could pass for a
    // field number.
    static qint32 feld(const clsSearch& s, int i) { return s.m_TermFeld.value(i, -99); }
    static QString op(const clsSearch& s, int i) { return s.m_TermOperator.value(i); }
    static QString wert(const clsSearch& s, int i) { return s.m_TermWert.value(i); }
    static QString alleKlassen(const clsSearch& s) { return s.m_AlleKlassen; }
    static qint16 maxIndexTeil(const clsSearch& s) { return s.m_MaxIndexTeil; }
    static qint32 pid(const clsSearch& s) { return s.m_PID; }
    static bool abbruch(const clsSearch& s) { return s.m_Abbruch.isCancelled(); }
    static bool hasResult(const clsSearch& s) { return s.m_HasResult; }
    // Hands out the list itself, so a test can fill it in place. The slot must hold a list, which
    // hasTrefferliste tells.
    static clsCollection& trefferliste(clsSearch& s, int i) { return *s.m_Trefferliste.at(i); }
    static bool hasTrefferliste(const clsSearch& s, int i) { return bool(s.m_Trefferliste.at(i)); }
    static void setErrorCode(clsSearch& s, qint32 code, const QString& text = {}) {
        s.m_ErrorCode = code;
        s.m_ErrorText = text;
    }

    static QString dateLiteral(const clsSearch& s, const QString& d) { return s.DateLiteral(d); }
    static QString stripLeadingZeros(const QString& v) { return clsSearch::StripLeadingZeros(v); }
    static QString cutToken(QString& t, qint16 n, bool cut) { return clsSearch::CutToken(t, n, cut); }
    static QString readValue(QString& t, bool cut) { return clsSearch::ReadValue(t, cut); }
    static qint32 fieldNumber(const QString& c) { return clsSearch::FieldNumber(c); }
    static QString maskQuotedOr(const QString& t) { return clsSearch::MaskQuotedOr(t); }
    static QStringList orGroups(const QString& t) { return clsSearch::OrGroups(t); }
    static void printLog(const clsSearch& s, const QString& t) { s.PrintLog(t); }
    static void loadLaender(clsSearch& s) { s.LoadLaender(); }
    static bool landExists(const clsSearch& s, const QString& l) { return s.LandExists(l); }
    static int laenderCount(const clsSearch& s) { return int(s.m_LaenderDictionary.size()); }

    // Forwarding keeps an lvalue step an lvalue, so the probe itself makes no copy of it.
    template <class Step>
    static bool trap(clsSearch& s, const QString& proc, Step&& step) { return s.Trap(proc, std::forward<Step>(step)); }
};

} // namespace hvx
