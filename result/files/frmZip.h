#pragma once
// The library's compression host: one zlib string control for the whole library and the
// last error either compression control reported. It is never shown; the original needed
// a hidden form to hold its controls, here it is a plain object.

#include "common/ZlibString.h"

#include <QString>

namespace hvx {

class frmZip {
public:
    static frmZip& instance();

    ZlibString& BWZlib() { return m_zlib; }

    // The controls' error event: kept when the number is above 0, ignored otherwise.
    void onError(int number, const QString& description);
    qint32 m_Error = 0;
    QString m_ErrorDescription;

    // The zip control's system temp folder, with a trailing "/".
    QString GetSystemTempFolder() const;

private:
    frmZip() = default;
    ZlibString m_zlib;
};

} // namespace hvx
