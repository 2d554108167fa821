#pragma once
// The result the live update wizard's tests work on: marks of the sample edition placed
// into register slots with stale local data (a blank fixed part, the text "alt"), and the
// records the local server holds for them.

#include "LiveServerEdition.h"

#include "common/clsBestaende.h"
#include "main/core/clsParam.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "tests/support/SampleEdition.h"

#include <QHash>
#include <gtest/gtest.h>

namespace wizardtest {

using Mark = hvx::LiveServer::Edition::Mark;

// List 1 holds three German marks and one international mark answered "Ja" beside
// unanswered ones; list 2 two German slots and a register without letters, all "Ja".
struct Placed {
    qint16 ldx, slot;
    const char* id;
    bool ja;
};
inline constexpr Placed kMarks[] = {
    {1, 15, "DE3020000000", true},  {1, 15, "DE3020000010", true}, {1, 15, "DE3020000030", true},
    {1, 15, "DE3020000040", false}, {1, 35, "IR800000", true},     {1, 35, "IR800010", false},
    {1, 45, "EU18000000", false},   {1, 55, "CH500020", false},    {1, 65, "AT250000", false},
    {2, 15, "DE3020000000", true},  {2, 16, "DE3020000010", true}, {2, 16, "DE3020000030", true},
    {2, 65, "AT250010", true},
};

// The server's records of the placed marks, by id. Call through ASSERT_NO_FATAL_FAILURE.
inline void readServed(const std::shared_ptr<const hvx::clsBestaende>& catalogue, QHash<QString, Mark>& served) {
    QStringList ids;
    for (const Placed& p : kMarks) ids << QString::fromLatin1(p.id);
    ids.removeDuplicates();
    hvx::LiveServer::Edition edition(testsupport::sampleEdition(), catalogue);
    QList<Mark> marks;
    QString error;
    ASSERT_TRUE(edition.byIds(ids, true, marks, error)) << error.toStdString();
    for (const Mark& m : marks) served.insert(m.id, m);
    ASSERT_EQ(served.size(), ids.size());
}

// Lists 1 and 2 of `r` with the placed marks; the result reads unchanged afterwards.
inline void fillResult(hvx::clsResult& r, const QHash<QString, Mark>& served) {
    r.setName(1, "Weltmarke");
    r.setName(2, "Zwei Bestände");
    for (qint16 ldx : {1, 2}) r.setRecherchetyp(ldx, hvx::hvx_recherche_Identisch);
    for (const Placed& p : kMarks) {
        auto b = r.Bestand(p.ldx);
        b->setIsAktiv(p.slot, true);
        b->setBestandsIndex(p.slot, p.slot);
        auto m = b->Marken(p.slot);
        const qint32 mdx = m->AnzMarken() + 1;
        m->setAnzMarken(qint16(mdx));
        const QString id = QString::fromLatin1(p.id);
        m->setId(mdx, id);
        m->setBestand(mdx, id.left(2));
        m->setRegNr(mdx, served.value(id).regNr);
        m->setMarke(mdx, "alt");
        m->setStringFix(mdx, QByteArray(100, ' '));
        if (p.ja) m->setAntwort(mdx, hvx::hvx_antwort_Ja);
        r.setAnzMarken(p.ldx, qint16(r.AnzMarken(p.ldx) + 1));
    }
    r.setGeaendert(false);
}

} // namespace wizardtest
