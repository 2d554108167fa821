#pragma once
// The watch the online batch tests run: a project of one professional job for the mark text
// "ROTBLAU" over the German, international and Community registers, not marked for
// LiveUpdate (the settings' online switch decides).

#include "main/core/clsBatch.h"
#include "tests/support/TestSupport.h"

#include <QChar>
#include <QString>

namespace watchtest {

// Sets `batch` up as that project named `name`, its files in `folder`.
inline void oneJob(hvx::clsBatch& batch, const testsupport::TempDir& folder, const QString& name) {
    batch.Init();
    batch.setName(name);
    batch.setPfad(folder.file(name));
    batch.setFileName(folder.file(name + QStringLiteral(".vtp")));
    batch.setUseLastRun(QStringLiteral("0"));
    batch.AddAuftrag(QStringLiteral("DE, IR, EU"), false, QStringLiteral("MAR = 'ROTBLAU'"), QStringLiteral("ROTBLAU"),
                     QStringLiteral("Professional") + QChar(250) + QStringLiteral("0|MAR|=|ROTBLAU"));
}

} // namespace watchtest
