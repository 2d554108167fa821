/*
 * Static forwarders give the tests a way to private functions and fields of clsSearch, which must
 * grant this class access under this name and namespace. The class holds no state: each call works
 * on its arguments. The hit list comes back by reference, so a test can plant hits without running
 * a search, while the file pointer serves for comparing identity.
 */
#pragma once
// Reaches the hit assembly's private members for the tests.

#include "search/clsSearch.h"

namespace hvx {

class clsSearchFillProbe {
public:
    static clsCollection& hits(clsSearch& s, int code) { return s.Ergebnis(code); }
    // CreateResult comes first so that there is a result object for the register's fill to write
    // into.
    static void fillBestand(clsSearch& s, qint16 ldx, qint32 code, qint32 level, Progress* bar = nullptr) {
        s.CreateResult();
        s.FillResultBestand(ldx, code, 0, bar, level);
    }
    static QByteArray filterFix(const QByteArray& fix, qint32 level) { return clsSearch::FilterFixString(fix, level); }
    static QByteArray filterVar(clsSearch& s, const QByteArray& var, qint32 level) {
        return s.FilterVarString(var, level);
    }
    static void clearBit(qint16 n, QByteArray& text) { clsSearch::ClearBit(n, text); }
    static QString fileText(const QVariant& v) { return clsSearch::VolltextFileText(v); }
    static QString volltextDatei(const clsSearch& s) { return s.m_VolltextDatei; }
    static bool volltextOpen(const clsSearch& s) { return s.m_VolltextFileNr != 0; }
    static const void* volltextFile(const clsSearch& s) { return s.m_VolltextFile.get(); }
    static void setErrorCode(clsSearch& s, qint32 code) { s.m_ErrorCode = code; }
    static QString errorText(const clsSearch& s) { return s.m_ErrorText; }
    static void setServerDB(clsSearch& s, bool v) { s.setServerDB(v); }
    static qint16 maxIndexTeil(const clsSearch& s) { return s.m_MaxIndexTeil; }
    static bool fileNet(const clsSearch& s, int code) { return s.m_FileNet[size_t(code)]; }
    static QString dbUser(const clsSearch& s, int code) { return s.m_DBUser[size_t(code)]; }
};

} // namespace hvx
