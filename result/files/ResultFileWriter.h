#pragma once
// Writing a result into a result file of version 1.5 (the current one) or 1.0. The layout
// is in ResultFileFormat.h. Both writers go through a temporary file beside the target
// that replaces it only when everything was written, so a cancelled or failed save never
// touches the old file and leaves no temporary file behind.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace hvx {
class clsResult;
class clsBestand;
class clsMarken;
class Progress;
} // namespace hvx

namespace hvx::resultfile {

enum class Version { V10, V15 };

// The fields of one record as the writer puts them into the file (before joining).
QStringList listRecordFields(clsResult& result, qint16 ldx, Version version);
QStringList registerRecordFields(clsBestand& bestand, qint16 ldx, qint16 bdx, Version version);
// `number` goes into field 3: the mark's running number among the written marks.
QStringList markRecordFields(clsMarken& marken, qint16 ldx, qint16 bdx, qint32 mdx, qint32 number,
                             Version version);
// The encoded field part of markRecordFields, written without the list.
QByteArray markRecordFieldPart(clsMarken& marken, qint16 ldx, qint16 bdx, qint32 mdx, qint32 number,
                               Version version);
// Field part, line feed and the three raw parts of a mark.
QByteArray markRecordText(clsMarken& marken, const QStringList& fields, qint32 mdx);

struct SaveOptions {
    QString sprache;                 // "EN" gives English captions
    Progress* progressbar = nullptr; // the caller's bar; none: the library's window
    bool withoutDuplicates = false;  // 1.5 only: the last list leaves out what the file holds (below)
};

// Which marks of the result's last list a save without duplicates writes. Every earlier
// list is written whole: they are what the file held, with the user's answers and remarks,
// and a list of changed marks holds ids an earlier list holds too. The last list (the one
// a watch of new marks adds) leaves out each mark whose id an earlier list, or an earlier
// register of its own, holds; ids compare exactly, as they were written.
struct NewMarks {
    qint16 liste = 0;                    // the last list; 0: the result has none
    std::vector<std::vector<char>> keep; // [bdx][mdx], 1: written; empty for an inactive slot
    qint32 count = 0;                    // the marks written, over every register
    bool kept(qint16 bdx, qint32 mdx) const;
};
NewMarks newMarksOfLastList(clsResult& result);

// clsResult.SaveToFile / SaveToFileWithoutDuplicates. Every failure is shown through
// hvx::errorPrompt(); returns true when the file was written.
bool saveVersion15(clsResult& result, const QString& sFileName, const SaveOptions& options);
// clsResult.SaveToFile_V1.
bool saveVersion10(clsResult& result, const QString& sFileName, const SaveOptions& options);

} // namespace hvx::resultfile
