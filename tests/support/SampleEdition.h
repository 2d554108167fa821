#pragma once
// The sample edition the build writes and its register catalogue. Header only, for test
// programs that link the result library and define VANTREL_BINARY_DIR.

#include "common/clsBestaende.h"
#include "result/model/clsResult.h"

#include <QString>

namespace testsupport {

// The folder of the sample edition, with a closing "/".
inline QString sampleEdition() { return QStringLiteral(VANTREL_BINARY_DIR "/edition/sample/"); }

// Makes the register catalogue of the edition in `folder` (with a closing "/") the one
// clsResult::Bestaende answers from in this thread. A folder without one leaves it empty.
inline void loadCatalogue(const QString& folder = sampleEdition()) {
    hvx::clsBestaende catalogue;
    catalogue.LoadFile(folder + QStringLiteral("VTR00.HVX"));
    hvx::clsResult::LoadBestaende(catalogue.LoadedString());
}

} // namespace testsupport
