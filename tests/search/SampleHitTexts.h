#pragma once
// What a search of one register of the sample edition finds, each mark with its hit text.

#include "SampleSearchParams.h"
#include "SqlProbe.h"

#include "search/clsSearch.h"
#include "tests/support/SampleEdition.h"

#include <QHash>
#include <QString>

namespace samplesearch {

// Each mark found with its hit text, the word or name the search names it by; `error` gets
// the code and text of a search that failed.
inline QHash<QString, QString> hitTexts(int code, Path path, const QString& expression, QString* error) {
    hvx::clsSearch s;
    s.setIndexpath(testsupport::sampleEdition());
    s.FileSet(QString::number(code));
    if (path == Path::Join) s.ExecuteJoin(1, expression);
    else s.Execute(1, expression);
    if (s.ErrorCode() != 0) *error = QString::number(s.ErrorCode()) + u' ' + s.ErrorDescription();
    QHash<QString, QString> texts;
    hvx::clsCollection& list = hvx::clsSearchSqlProbe::slot(s, code);
    for (qint32 k = 1; k <= list.Count(); ++k) texts.insert(list.Key(k), list.Value(k).section(u'|', 1, 1));
    return texts;
}

} // namespace samplesearch
