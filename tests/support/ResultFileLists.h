#pragma once
// A result file read back list by list from its records, without the loader: what each
// list record states and what really follows it, so a test sees a header whose count no
// longer matches its marks (the loader counts the marks it reads and would hide that).

#include "result/files/ResultFileParser.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

namespace testsupport {

struct FileList {
    QString name;          // field 5 of the list record
    qint32 stated = 0;     // field 7: the marks the list record says it holds
    qint32 registers = 0;  // the sum of field 9 of its register records
    QStringList ids;       // the ids (field 15) of the mark records that follow, in order
    QList<int> answers;    // their answers (field 4), in the same order
};

// The lists of the result file `path`; empty when it does not read as a whole.
inline QList<FileList> fileLists(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QList<FileList> lists;
    try {
        hvx::resultfile::ResultFileParser parser(file.readAll());
        parser.open();
        while (!parser.atEnd()) {
            const hvx::resultfile::ParsedRecord& record = parser.next();
            if (record.isBlank()) continue;
            const QStringList& f = record.fields;
            const auto field = [&](int n) { return f.value(n - 1); };
            if (field(2) == u"0" && field(3) == u"0") {
                lists.append(FileList{field(5), field(7).toInt(), 0, {}, {}});
            } else if (lists.isEmpty()) {
                return {};
            } else if (field(3) == u"0") {
                lists.last().registers += field(9).toInt();
            } else {
                lists.last().ids << field(15);
                lists.last().answers << field(4).toInt();
            }
        }
    } catch (const hvx::RuntimeError&) {
        return {};
    }
    return lists;
}

} // namespace testsupport
