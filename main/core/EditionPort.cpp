/*
 * Reads the edition's month and year from the second and third fields of the unpacked VTR16.HVX.
 * If the file cannot be read it returns false, leaves both numbers untouched and shows a message
 * only when prompt is set. A file that unpacks but lacks a field still returns true, with 0 for
 * that number.
 */
#include "main/core/EditionPort.h"

#include "common/ProgrammName.h"
#include "common/ZlibString.h"
#include "common/modSprache.h"
#include "platform/ErrorPrompt.h"
#include "platform/SpecialFolders.h"

#include <QFile>

namespace hvx {

bool checkEditionFolder(const QString& folder, bool prompt, qint32& month, qint32& year) {
    QString base = folder;
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QString path = findFileNoCase(base, QStringLiteral("VTR16.HVX"));
    QFile file(path);
    QByteArray plain;
    // The tests stop at the first failure, so nothing is unpacked from a missing or empty file.
    const bool read = file.open(QIODevice::ReadOnly) && file.size() > 0 &&
                      mq::uncompress(file.readAll(), plain) == 0 && !plain.isEmpty();
    if (!read) {
        if (prompt)
            errorPrompt().ask(ProgrammName(), modSprache::GetText(2, 101).replace(QLatin1String("%1"), path),
                              PromptButtons::OK, PromptIcon::Critical);
        return false;
    }
    // One pipe record; group 1 ends at the first 0xBA byte.
    const QByteArray group = plain.left(plain.indexOf('\xBA'));
    const QList<QByteArray> fields = group.split('|');
    // A group "A|3|16" gives month 3 and year 16. Text that is no number converts to 0, the same
    // as a missing field.
    month = fields.size() > 1 ? qRound(fields[1].trimmed().toDouble()) : 0;
    year = fields.size() > 2 ? qRound(fields[2].trimmed().toDouble()) : 0;
    return true;
}

} // namespace hvx
