// The groupings by owner and by hit word: a group node per owner (folded for the key)
// or per hit word, in the order their first mark is met; groups whose marks the answer
// filter hides are dropped at the end.

#include "platform/TreeSink.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "result/model/modString.h"
#include "result/tree/TreeBuild.h"

namespace hvx {

namespace {

// The owner as a group shows it: without the delivery-address labels, "?" when nothing
// else is there.
QString ownerGroupText(const QString& inhaber) {
    QString s = inhaber;
    s = trimBlanks(s.remove(QStringLiteral("Zustellanschrift:")));
    s = trimBlanks(s.remove(QStringLiteral("Correspondence:")));
    return s.isEmpty() ? QStringLiteral("?") : s;
}

} // namespace

void clsResult::BuildTree_Inhaber(TreeBuild& build, qint16 ldx) {
    buildTextGroups(build, ldx, true);
}

void clsResult::BuildTree_Treffer(TreeBuild& build, qint16 ldx) {
    buildTextGroups(build, ldx, false);
}

void clsResult::buildTextGroups(TreeBuild& build, qint16 ldx, bool byOwner) {
    TreeSink& tree = build.tree;
    const ListData& list = storedList(ldx);
    const qint32 color = secondLevelColor(list.hidden, list.recherchetyp);
    const bool vantrelGo = list.vantrelGo;
    const std::shared_ptr<clsBestand> bestand = Bestand(ldx);
    const QString listKey = TreeBuild::listKey(ldx);
    const QString groupPrefix = listKey + (byOwner ? u'I' : u'T');
    QStringList groups; // this list's group keys, in the order they were made

    const qint16 anzBestaende = bestand->AnzBestaende();
    for (qint16 bdx = 1; bdx <= anzBestaende; ++bdx) {
        try {
            if (!bestand->IsAktiv(bdx) || bestand->AnzMarken(bdx) < 1) continue;
            const std::shared_ptr<clsMarken> marken = bestand->Marken(bdx);
            const qint16 anz = marken->AnzMarken();
            for (qint32 mdx = 1; mdx <= anz; ++mdx) {
                try {
                    const QString groupText =
                        byOwner ? ownerGroupText(marken->InhaberName(mdx)) : marken->Treffer(mdx);
                    const QString groupKey =
                        groupPrefix + (byOwner ? modString::SortKey(groupText) : groupText);
                    if (tree.add(listKey, groupKey, groupText, QVariant(groupText))) {
                        build.styleGroup(groupKey, color);
                        groups.append(groupKey);
                    }

                    const hvx_Antwort antwort = marken->Antwort(mdx);
                    if (build.passes(antwort)) {
                        const QString markKey = TreeBuild::markKey(ldx, bdx, mdx);
                        if (tree.add(groupKey, markKey, marken->Marke(mdx), QVariant(mdx))) {
                            build.markImage(markKey, antwort);
                            build.onlineColor(markKey, *marken, mdx, vantrelGo);
                        }
                    }

                    const QString count = QString::number(tree.childCount(groupKey));
                    if (!byOwner && groupText.isEmpty())
                        tree.setText(groupKey, count + QStringLiteral(" - ohne Treffer -"));
                    else
                        tree.setText(groupKey, count + QStringLiteral(" - ") + groupText);
                } catch (const std::exception&) {
                    // A mark that cannot be read is left out.
                }
                build.yield();
            }
        } catch (const std::exception&) {
            // A register that cannot be read is left out.
        }
        build.yield();
    }

    // Only this list's groups: nodes of the lists built before stay as they are.
    for (const QString& key : groups)
        if (tree.childCount(key) == 0) tree.remove(key);
}

} // namespace hvx
