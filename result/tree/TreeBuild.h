#pragma once
// The state of one build of the result tree, shared by the builders of the groupings:
// the target, the caller's language and answer filter, the throttled event pump and
// the rules every builder applies to its nodes.

#include "platform/TreeSink.h"
#include "result/model/clsDefinitionen.h"

#include <QElapsedTimer>
#include <QString>

namespace hvx {

class EventPump;
class clsMarken;

class TreeBuild {
public:
    TreeBuild(TreeSink& tree, const QString& sprache, hvx_Filterung filterung, bool expand, EventPump* pump);

    TreeSink& tree;
    const QString sprache;
    const hvx_Filterung filterung;
    const bool expand;

    // Lets pending events run at the first call and then whenever some time has passed,
    // so that a long build stays responsive without paying for a pump per mark.
    void yield();

    // Whether a mark with this answer is shown under the answer filter.
    bool passes(hvx_Antwort antwort) const;
    // The count a register caption shows under the answer filter.
    qint16 registerCount(const clsMarken& marken) const;

    // "L2", "L2B3", "L2B3M17".
    static QString listKey(qint16 ldx);
    static QString registerKey(qint16 ldx, qint16 bdx);
    static QString markKey(qint16 ldx, qint16 bdx, qint32 mdx);

    // A second-level node as every grouping shows it: folder images, the list's colour,
    // collapsed.
    void styleGroup(const QString& key, qint32 secondLevelColor);
    // The picture of a mark by its answer; other answers than 0 to 3 show the picture of
    // that number unless `numberedForOthers` is false.
    void markImage(const QString& key, hvx_Antwort antwort, bool numberedForOthers = true);
    // The colour of a mark brought up to date online.
    void onlineColor(const QString& key, const clsMarken& marken, qint32 mdx, bool vantrelGo);

private:
    EventPump* m_pump;
    QElapsedTimer m_sincePump;
};


// Grey for hidden and presearch lists, black otherwise.
qint32 secondLevelColor(bool hidden, hvxRecherchetyp typ);

} // namespace hvx
