/*
 * Builds the input of a merge and makes its outcome comparable by value. addList writes the hits
 * into the slots of one list and keeps the list's mark total in step; hitsOf walks the active
 * slots of a list. Slots and marks both count from 1.
 */
#pragma once
// Small results for the merge tests: lists made of (slot, id, answer) hits, and the new
// list read back as "slot:id:answer" texts.

#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"

#include <QStringList>
#include <algorithm>

namespace mergetest {

struct Hit {
    Hit(qint16 slot_, const QString& id_, hvx::hvx_Antwort antwort_ = hvx::hvx_antwort_Unbeantwortet,
        const QString& stand_ = {}, bool online_ = false, const QString& marke_ = {})
        : slot(slot_), id(id_), antwort(antwort_), stand(stand_), online(online_), marke(marke_) {}
    qint16 slot;
    QString id;
    hvx::hvx_Antwort antwort;
    QString stand;
    bool online;
    QString marke; // empty: the id
};

inline void addList(hvx::clsResult& r, qint16 ldx, const QString& name, const QList<Hit>& hits,
                    hvx::hvxRecherchetyp typ = hvx::hvx_recherche_Aehnlich) {
    r.setName(ldx, name);
    r.setRecherchetyp(ldx, typ);
    auto b = r.Bestand(ldx);
    for (const Hit& h : hits) {
        b->setIsAktiv(h.slot, true);
        b->setBestandsIndex(h.slot, h.slot);
        b->setStand(h.slot, QStringLiteral("Stand %1").arg(h.slot));
        auto m = b->Marken(h.slot);
        // Taken once, so that all setters below write to the same mark: the first hit of an empty
        // slot gets 1, the next 2.
        const qint32 k = m->AnzMarken() + 1;
        m->setAntwort(k, h.antwort);
        m->setId(k, h.id);
        m->setStand(k, h.stand);
        m->setOnlineUpdate(k, h.online);
        m->setFundstelle(k, QStringLiteral("1/2005"));
        m->setMarke(k, h.marke.isEmpty() ? h.id : h.marke);
        // The list's total runs across its slots and is a qint16, so a list must stay within 32767
        // hits.
        r.setAnzMarken(ldx, qint16(r.AnzMarken(ldx) + 1));
    }
}

// Every hit of list ldx as "slot:id:answer", sorted.
inline QStringList hitsOf(hvx::clsResult& r, qint16 ldx) {
    QStringList out;
    auto b = r.Bestand(ldx);
    for (qint16 s = 1; s <= b->AnzBestaende(); ++s) {
        if (!b->IsAktiv(s)) continue;
        auto m = b->Marken(s);
        for (qint32 i = 1; i <= m->AnzMarken(); ++i)
            out << QStringLiteral("%1:%2:%3").arg(s).arg(m->Id(i)).arg(int(m->Antwort(i)));
    }
    // Sorted as text, not by number: "10:a:0" comes before "2:a:0", and expected lists have to
    // follow that order.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace mergetest
