#pragma once
// The edition check as the start sequence calls it: reads month and year of the data
// edition in `folder` (ending in "/") from its VTR16.HVX.

#include <QString>

namespace hvx {

bool checkEditionFolder(const QString& folder, bool prompt, qint32& month, qint32& year);

} // namespace hvx
