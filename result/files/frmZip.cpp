/*
 * Holds the library's shared compression object and the last error reported to it.
 */
#include "result/files/frmZip.h"

#include "platform/SpecialFolders.h"

namespace hvx {

frmZip& frmZip::instance() {
    static frmZip host;
    return host;
}

void frmZip::onError(int number, const QString& description) {
    // A report of 0 doesn't clear an earlier error; m_Error keeps it.
    if (number <= 0) return;
    m_Error = number;
    m_ErrorDescription = description;
}

QString frmZip::GetSystemTempFolder() const {
    QString folder = systemTempFolder();
    if (!folder.endsWith(u'/')) folder += u'/';
    return folder;
}

} // namespace hvx
