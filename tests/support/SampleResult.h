#pragma once
// A result filled from the sample edition the build writes, as the program's search fills
// it: for tests that need real marks of several registers. Header only, for test programs
// that link the search library and define VANTREL_BINARY_DIR.

#include "platform/Database.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "search/clsSearch.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

namespace sampleresult {

inline QString sample() { return QStringLiteral(VANTREL_BINARY_DIR "/edition/sample/"); }

// The most frequent word of a register's first part.
inline QString frequentWord(qint16 code) {
    hvx::db::Connection c;
    c.openFile(sample() + QStringLiteral("IDX%1I0.HVX").arg(code));
    hvx::db::Recordset rs = c.execute(QStringLiteral("SELECT Identisch, COUNT(*) AS n FROM t_Wort WHERE length(Identisch) > 2 "
                                                     "GROUP BY Identisch ORDER BY n DESC, Identisch"));
    return rs.eof() ? QString() : rs.value(0).toString();
}

// One list per register, in the order given: the marks whose text begins with the first
// letter of the register's most frequent word, logos on, named "Register <code>". Call it
// through ASSERT_NO_FATAL_FAILURE.
inline void fillRegisterLists(const std::shared_ptr<hvx::clsResult>& result, std::initializer_list<qint16> codes) {
    qint16 ldx = 0;
    for (qint16 code : codes) {
        const QString word = frequentWord(code);
        ASSERT_FALSE(word.isEmpty()) << code;
        ++ldx;
        hvx::clsSearch s;
        s.setIndexpath(sample());
        s.setImagePath(sample());
        s.setResult(result);
        s.FileSet(QString::number(code));
        s.setActivateLogo(code, true);
        s.ExecuteJoin(ldx, QStringLiteral("MAR = '%1*'").arg(word.left(1)));
        ASSERT_EQ(s.ErrorCode(), 0) << s.ErrorDescription().toStdString();
        s.FillResult(ldx);
        ASSERT_EQ(s.ErrorCode(), 0) << s.ErrorDescription().toStdString();
        result->setName(ldx, QStringLiteral("Register %1").arg(code));
    }
}

// The ids of the marks of list `ldx`, over all its registers, sorted.
inline QStringList markIds(hvx::clsResult& result, qint16 ldx) {
    QStringList out;
    const std::shared_ptr<hvx::clsBestand> bestand = result.Bestand(ldx);
    for (qint16 code = 1; code <= hvx::clsBestand::kMaxBestaende; ++code) {
        if (!bestand->IsAktiv(code)) continue;
        const std::shared_ptr<hvx::clsMarken> marken = bestand->Marken(code);
        for (qint32 m = 1; m <= marken->AnzMarken(); ++m) out << marken->Id(m);
    }
    out.sort();
    return out;
}

} // namespace sampleresult
