// The groupings by owner and by hit word: a group node per owner (folded for the key)
// or per hit word, in the order their first mark is met; groups whose marks the answer
// filter hides all are not shown.

#include "platform/TreeSink.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "result/model/modString.h"
#include "result/tree/TreeBuild.h"

#include <QHash>
#include <algorithm>
#include <utility>
#include <vector>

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

    // The groups are gathered first and each enters the tree once, with its marks and its
    // caption: the caption counts the group's marks, and setting it again for every mark
    // cost more than the marks themselves.
    struct Group {
        QString key;
        QString value;   // the text of the group's first mark
        QString caption; // the text of its last mark
        std::vector<std::pair<qint16, qint32>> marks; // the marks the answer filter shows
    };
    std::vector<Group> groups; // in the order their first mark is met
    QHash<QString, size_t> groupOf;
    const qint16 anzBestaende = bestand->AnzBestaende();
    std::vector<std::shared_ptr<clsMarken>> registers(size_t(std::max<qint16>(anzBestaende, 0)) + 1);

    for (qint16 bdx = 1; bdx <= anzBestaende; ++bdx) {
        try {
            if (!bestand->IsAktiv(bdx) || bestand->AnzMarken(bdx) < 1) continue;
            registers[size_t(bdx)] = bestand->Marken(bdx);
            clsMarken& marken = *registers[size_t(bdx)];
            const qint16 anz = marken.AnzMarken();
            groupOf.reserve(groupOf.size() + anz); // owners are mostly one mark each
            for (qint32 mdx = 1; mdx <= anz; ++mdx) {
                try {
                    const QString groupText =
                        byOwner ? ownerGroupText(marken.InhaberName(mdx)) : marken.Treffer(mdx);
                    const QString groupKey =
                        groupPrefix + (byOwner ? modString::SortKey(groupText) : groupText);
                    auto found = groupOf.constFind(groupKey);
                    if (found == groupOf.cend()) {
                        found = groupOf.insert(groupKey, groups.size());
                        groups.push_back({groupKey, groupText, {}, {}});
                    }
                    Group& group = groups[*found];
                    group.caption = groupText;
                    if (build.passes(marken.Antwort(mdx))) group.marks.emplace_back(bdx, mdx);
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

    // A group whose marks the answer filter hides all is not shown. The group keys carry
    // this list's key, so no other node has them.
    for (const Group& group : groups) {
        if (group.marks.empty()) continue;
        if (tree.add(listKey, group.key, group.caption, QVariant(group.value))) build.styleGroup(group.key, color);
        for (const auto& [bdx, mdx] : group.marks) {
            try {
                const clsMarken& marken = *registers[size_t(bdx)];
                const QString markKey = TreeBuild::markKey(ldx, bdx, mdx);
                if (tree.add(group.key, markKey, marken.Marke(mdx), QVariant(mdx))) {
                    build.markImage(markKey, marken.Antwort(mdx));
                    build.onlineColor(markKey, marken, mdx, vantrelGo);
                }
            } catch (const std::exception&) {
                // A mark that cannot be read is left out.
            }
        }
        const QString count = QString::number(tree.childCount(group.key));
        if (!byOwner && group.caption.isEmpty())
            tree.setText(group.key, count + QStringLiteral(" - ohne Treffer -"));
        else
            tree.setText(group.key, count + QStringLiteral(" - ") + group.caption);
        build.yield();
    }
}

} // namespace hvx
